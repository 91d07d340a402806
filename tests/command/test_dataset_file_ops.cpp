// The File menu's dataset operations on a document whose data folder holds real datasets: deleting
// (what stayed is handed back and the user told why), the alias manager's answer, and RDX files made
// into datasets through a stand-in translator on the PATH, from the Run menu and by opening the file.
#include "FileOpsTest.h"
#include "RdxStandIn.h"
#include "VoutDataset.h"

#include "command/PVopResultE.h"
#include "data/PVdssObjC.h"
#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/pvs_dataset_dialog_words.h"
#include "model/pvs_text_utils.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>

#include <functional>
#include <string>
#include <vector>

using testsupport::RdxStandIn;

namespace {

// Menu command numbers, given to RunOp beside the operation's name or to Action alone. Several
// tests pass 0 to RunOp instead, to cover a run that has no window to ask the user in.
constexpr int32_t kDeleteDataset = 13;
constexpr int32_t kManageAliases = 12;
constexpr int32_t kRunRdxTranslator = 237;
constexpr int32_t kFileOpen = 6;

// Gives each test a scratch folder whose data subfolder is the document's dataset folder. A test
// puts dataset files there, decides what the dialog answers, either by redefining its script
// function or through the dialog open hook, then runs the operation and compares the result code,
// the files on disk, the document's state and the recorded messages.
class DatasetFileOps : public FileOpsTest {
protected:
    void SetUp() override {
        FileOpsTest::SetUp();
        ASSERT_NE(pvs_register_dataset_dialog_words(), 0);
        // The in-process dataset link: it deletes and renames real files.
        SetDefault("DssTransferMode", PVvalT::InitInt(1));
        ASSERT_TRUE(QDir(scratch.path()).mkpath("data"));
        // The folder has to exist by now, because canonicalFilePath gives an empty string for a
        // missing path. The canonical form matters since tests compare this path with the text of
        // messages and dialog fields.
        data = QFileInfo(scratch.filePath("data")).canonicalFilePath().toStdString();
        UseDataFolder(Document());
    }
    void TearDown() override {
        // The hooks capture local variables of the test body by reference, and those are gone once
        // TearDown runs, so the hook is dropped before the base class closes anything.
        pvs_set_dialog_open_hook({});
        FileOpsTest::TearDown();
    }
    // Reads the data member, so it may be called only after that is set.
    void UseDataFolder(PVobjC* document) {
        PVdssObjC* dss = document->PageOwner()->GetDatasetObject();
        dss->CreateDatasetLink(StringC(data), StringC());
        dss->MonitorDatasetDirectory(StringC(data), StringC());
    }
    PVdssObjC* Dss() { return Document()->PageOwner()->GetDatasetObject(); }
    void MakeDataset(const std::string& name) {
        testsupport::WriteVoutDataset(data + "/" + name + ".ds", 0, 1);
    }
    // Looks at the disk, not at the document's dataset object, so a deletion counts only when the
    // file is really gone.
    bool HasDataset(const std::string& name) {
        return QFileInfo::exists(QString::fromStdString(data + "/" + name + ".ds"));
    }
    bool Modified() { return Document()->State() & PVobjC::ModifiedE; }

    std::string data;
};

TEST_F(DatasetFileOps, DeletingHandsBackOnlyWhatStayedAndSaysWhy) {
    // A real dataset one level above the data folder, so that ../outside names an existing file
    // and its refusal cannot come from the file being absent.
    testsupport::WriteVoutDataset(Path("outside.ds"), 0, 1);
    ASSERT_TRUE(Run("decl chosen = NULL, dialogArgs2 = NULL, stayed = NULL, stayedCalls = 0;"
                    "defun pvs_delete_dataset_dialog(w, d) { dialogArgs2 = list(is_null(w), type_name(d));"
                    "  return chosen; }"
                    "defun pvs_datasets_not_deleted(w, l) { stayed = l; stayedCalls = stayedCalls + 1; }"));
    // Each case gives the dialog's answer, the list expected back as identify_value writes it, and
    // the one-letter names of the datasets that must be gone. In the second case a and c go
    // although missing, which stands between them, fails: one failure does not end the run.
    const struct {
        const char* what;
        const char* chosen;
        const char* stayed;
        const char* gone;
    } cases[] = {
        {"cancelled", "NULL", "NULL", ""},
        {"the second of three fails", "list(\"a\", \"missing\", \"c\")", "list(\"missing\")", "ac"},
        {"an item that is no name stays as it was", "list(7)", "list(7)", ""},
        // Only datasets of the data folder are deleted: a path elsewhere is refused.
        {"a path outside the data folder", "list(\"../outside\")", "list(\"../outside\")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Made anew for each case, because the second case deletes both.
        MakeDataset("a");
        MakeDataset("c");
        ASSERT_TRUE(Run(std::string("stayed = NULL; stayedCalls = 0; chosen = ") + c.chosen + ";"));
        EXPECT_EQ(RunOp("FILEDELETEDATASET", Document(), kDeleteDataset, ""), PVopNullE);
        // The 0 is the answer of is_null for the window, so a window was passed; the document
        // arrives as a script handle.
        EXPECT_EQ(Eval("dialogArgs2"), "list(0, \"pvsZSLidType\")");
        EXPECT_EQ(Eval("identify_value(stayed)"), c.stayed);
        // The report is made once with the whole list, not once per dataset, and not at all after
        // a cancel.
        EXPECT_EQ(Eval("stayedCalls"), std::string(c.stayed) == "NULL" ? "0" : "1");
        // A name is expected to be gone when its letter occurs in gone: "ac" covers both, and an
        // empty text means both files must still be there.
        for (const char* name : {"a", "c"})
            EXPECT_EQ(HasDataset(name), std::string(c.gone).find(name) == std::string::npos) << name;
    }
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(Path("outside.ds"))));
    // Without a window there is nobody to ask.
    ASSERT_TRUE(Run("dialogArgs2 = NULL;"));
    // dialogArgs2 was set back to NULL just before, so finding it still NULL shows that the dialog
    // function was not called.
    EXPECT_EQ(RunOp("FILEDELETEDATASET", Document(), 0, ""), PVopNullE);
    EXPECT_EQ(Eval("dialogArgs2"), "NULL");
}

TEST_F(DatasetFileOps, TheUserSeesWhichDatasetStayedAndWhy) {
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_dataset_files.zsl"), 0);
    // Replaces just the dialog, after the library is read so that this definition is the one in
    // force. The report itself is left alone and ends in the recorded messages.
    ASSERT_TRUE(Run("defun pvs_delete_dataset_dialog(w, d) { return list(\"missing\"); }"));
    EXPECT_EQ(RunOp("FILEDELETEDATASET", Document(), kDeleteDataset, ""), PVopNullE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, int(PvsMessageKindE::WarningE));
    EXPECT_EQ(messages[0].title, "Delete Dataset");
    EXPECT_EQ(messages[0].text,
              "This dataset was not deleted:\n\n    missing: there is no such dataset in " + data);
}

TEST_F(DatasetFileOps, TheAliasManagersAnswerMarksTheDocumentModified) {
    ASSERT_TRUE(Run("decl managerAnswer = NULL, managerArgs = NULL;"
                    "defun dataset_manager_dialog(d, w) { managerArgs = list(type_name(d), is_null(w));"
                    "  return managerAnswer; }"));
    // What counts is NULL against an answer, not false against true: 0 also marks the document
    // modified. The operation returns PVopDoneE either way.
    const struct {
        const char* answer;
        bool modified;
    } cases[] = {{"NULL", false}, {"TRUE", true}, {"0", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.answer);
        // Each case starts from state 0; otherwise the mark left by the TRUE case would let the 0
        // case pass without the operation setting it.
        Document()->Set("PVOstateSet", PVvalT::InitInt(0));
        ASSERT_TRUE(Run(std::string("managerAnswer = ") + c.answer + ";"));
        EXPECT_EQ(RunOp("FILEMANAGEDATASETALIASES", Document(), kManageAliases, ""), PVopDoneE);
        EXPECT_EQ(Eval("managerArgs"), "list(\"pvsZSLidType\", 0)");
        EXPECT_EQ(Modified(), c.modified);
    }
    EXPECT_EQ(RunOp("FILEMANAGEDATASETALIASES", Document(), 0, ""), PVopNullE);
}

// The script library's alias manager over the real dialog: a refused alias keeps the dialog open, and the
// aliases the user leaves are the document's afterwards.
TEST_F(DatasetFileOps, TheAliasManagerChangesTheDocumentsAliases) {
    ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_dataset_files.zsl"), 0);
    // Alias first, then its file. This one entry fills row 1 of the dialog, which is why the row
    // added in the hook is called row 2 in the expected message.
    PVvalT fields[] = {PVvalT::InitString("old"), PVvalT::InitString("/runs/old.ds")};
    IterIdC it;
    ASSERT_TRUE(
        Dss()->GetNew("DatasetAlias", it, PVvalT::InitList({&fields[0], &fields[1]}), PVvalT::Null()));
    int opened = 0;
    pvs_set_dialog_open_hook([this, &opened](QDialog* dialog) {
        ++opened;
        auto* table = dialog->findChild<QObject*>("ui_AliasTable");
        ASSERT_NE(table, nullptr);
        // First a row without a name: refused, the dialog stays; then a good one.
        QMetaObject::invokeMethod(dialog, "AddPressed");
        dialog->accept();
        EXPECT_TRUE(dialog->isVisible());
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].text, "The alias of row 2 is empty. Every dataset file needs an alias.");
        // The slots are called by their names as text, so renaming one breaks this test when it
        // runs, not when it is built.
        QMetaObject::invokeMethod(dialog, "RemovePressed");
        // Table rows count from 0, so this is row 1 of the messages. Column 0 holds the alias; the
        // file is left as it was, which gives "renamed /runs/old.ds" at the end.
        dialog->findChild<QTableWidget*>("ui_AliasTable")->item(0, 0)->setText("renamed");
        dialog->accept();
    });
    // Cleared after the alias was added above, so that the mark checked below comes from the
    // dialog's change.
    Document()->Set("PVOstateSet", PVvalT::InitInt(0));
    EXPECT_EQ(RunOp("FILEMANAGEDATASETALIASES", Document(), kManageAliases, ""), PVopDoneE);
    EXPECT_EQ(opened, 1);
    EXPECT_TRUE(Modified());
    std::vector<std::string> aliases;
    for (int ok = Dss()->GetFirst("DatasetAlias", it); ok && it.IsValid(); ok = Dss()->GetNext(it)) {
        PVvalT name, file;
        it.GetObject()->Get("expName", name);
        it.GetObject()->Get("DatasetAliasFile", file);
        aliases.push_back(name.AsString().str() + " " + file.AsString().str());
    }
    EXPECT_EQ(aliases, std::vector<std::string>{"renamed /runs/old.ds"});
}

// The RDX dialog as the hook finds it: fills what the case wants, then OK.
struct RdxEntryT {
    QString alias; // empty: leave the proposal
    bool useAlias = true;
};

// Works the dialog from inside the open hook. The click returns after the translation has run, so
// the dialog's visibility then tells whether OK was accepted.
void pressOk(QDialog* dialog, const RdxEntryT& entry) {
    auto* aliasBox = dialog->findChild<QCheckBox*>("ui_DsAliasCheckBox");
    auto* alias = dialog->findChild<QLineEdit*>("ui_DsAliasLineEdit");
    ASSERT_TRUE(aliasBox && alias);
    aliasBox->setChecked(entry.useAlias);
    if (!entry.alias.isEmpty()) {
        // As typed by the user.
        alias->setText(entry.alias);
        // QLineEdit::setText sends textChanged but not textEdited, so code that waits for typing
        // would miss the new alias without this.
        emit alias->textEdited(entry.alias);
    }
    dialog->findChild<QPushButton*>("ui_OkButton")->click();
    // A dialog still open after OK was refused or failed: it ends as Cancel does.
    if (dialog->isVisible()) dialog->reject();
}

TEST_F(DatasetFileOps, OpeningAnRdxFileMakesADatasetTheDocumentCanPlot) {
    RdxStandIn standIn;
    MakeDataset("source");
    const std::string results = scratch.filePath("results").toStdString();
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(results)));
    RdxStandIn::WriteRdx(QString::fromStdString(results + "/run.1.rdx"),
                         QByteArray::fromStdString(data + "/source.ds"));
    QString proposed;
    pvs_set_dialog_open_hook([&proposed](QDialog* dialog) {
        proposed = dialog->findChild<QLineEdit*>("ui_DsLineEdit")->text();
        pressOk(dialog, {});
    });
    const std::string directory = results + "/";
    // Success gives PVopNullE here; the failing tests below get PVopErrorE.
    EXPECT_EQ(RunOp("PVOBJECTREAD", Document(), kFileOpen, "run.1.rdx", &directory), PVopNullE);
    // The blank document took it: run.ds in the data folder, used by its name.
    EXPECT_EQ(proposed.toStdString(), data + "/run.ds");
    EXPECT_TRUE(HasDataset("run"));
    EXPECT_EQ(Dss()->DefaultDataset().str(), "run");
    // Files starting with __dstmp are the translation's temporary ones; after the rename none may
    // remain in the data folder.
    EXPECT_TRUE(QDir(QString::fromStdString(data)).entryList({"__dstmp*"}).isEmpty());
    EXPECT_TRUE(messages.empty()) << messages.front().text;
}

TEST_F(DatasetFileOps, AnRdxDatasetOutsideTheDataFolderIsUsedByItsAlias) {
    RdxStandIn standIn;
    MakeDataset("source");
    // The translation goes beside the RDX file: no data folder to take it.
    Document()->Set("DefaultDatasetPath",
                    PVvalT::InitString(StringC(scratch.filePath("none").toStdString())));
    RdxStandIn::WriteRdx(scratch.filePath("sweep.rdx"), QByteArray::fromStdString(data + "/source.ds"));
    // The typed alias differs from the file's own name, sweep, so the $swept found below can only
    // come from the entry. The dollar sign marks a default dataset given by alias, where the test
    // above has the plain name run.
    pvs_set_dialog_open_hook([](QDialog* dialog) { pressOk(dialog, {"swept"}); });
    EXPECT_EQ(RunOp("PVOBJECTREAD", Document(), kFileOpen, "sweep.rdx"), PVopNullE);
    EXPECT_TRUE(QFileInfo::exists(scratch.filePath("sweep.ds")));
    EXPECT_EQ(Dss()->DefaultDataset().str(), "$swept");
}

TEST_F(DatasetFileOps, AFailedRdxTranslationMakesNothingAndLeavesNoWindow) {
    RdxStandIn standIn;
    RdxStandIn::WriteRdx(scratch.filePath("bad.rdx"), "exit 2");
    AddBox(); // the document is not blank: a window is opened for the dataset
    // Counted before the operation, so an equal number afterwards shows that the window opened for
    // the dataset was closed again.
    const size_t windows = sys->Windows().size();
    int opened = 0;
    pvs_set_dialog_open_hook([&opened](QDialog* dialog) {
        ++opened;
        pressOk(dialog, {});
    });
    EXPECT_EQ(RunOp("PVOBJECTREAD", Document(), kFileOpen, "bad.rdx"), PVopErrorE);
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(sys->Windows().size(), windows);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].text, "ERROR: The translation of the RDX file \"" +
                                    QFileInfo(scratch.filePath("bad.rdx")).canonicalFilePath().toStdString() +
                                    "\" has failed.");
    EXPECT_FALSE(HasDataset("bad"));
    EXPECT_TRUE(QDir(QString::fromStdString(data)).entryList({"__dstmp*"}).isEmpty());
}

// The translator ends well but leaves no dataset the link can take: the rename fails, the user is told,
// the temporary file goes and the dialog keeps its entries for another try.
TEST_F(DatasetFileOps, AFailedRenameAfterAGoodTranslationSaysSoAndLeavesNoTemporaryFile) {
    RdxStandIn standIn;
    WriteFile("not_a_dataset.txt", "plain text");
    RdxStandIn::WriteRdx(scratch.filePath("odd.rdx"), QByteArray::fromStdString(Path("not_a_dataset.txt")));
    QString aliasAfter;
    bool stayedOpen = false;
    // Does not use pressOk, which would reject the dialog at once: visibility and alias have to be
    // read between OK and the reject.
    pvs_set_dialog_open_hook([&](QDialog* dialog) {
        auto* alias = dialog->findChild<QLineEdit*>("ui_DsAliasLineEdit");
        dialog->findChild<QPushButton*>("ui_OkButton")->click();
        stayedOpen = dialog->isVisible();
        aliasAfter = alias->text();
        dialog->reject();
    });
    EXPECT_EQ(RunOp("PVOBJECTREAD", Document(), kFileOpen, "odd.rdx"), PVopErrorE);
    EXPECT_TRUE(stayedOpen);
    EXPECT_EQ(aliasAfter.toStdString(), "odd");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "RDX to DS Translation Error");
    // rfind from position 0 tests for a beginning. The source is a temporary name the test cannot
    // foretell, so just the start and the destination are compared.
    EXPECT_EQ(messages[0].text.rfind("Rename of dataset failed. Source = ", 0), 0u) << messages[0].text;
    EXPECT_NE(messages[0].text.find(", Destination = " + data + "/odd.ds"), std::string::npos)
        << messages[0].text;
    EXPECT_FALSE(HasDataset("odd"));
    EXPECT_TRUE(QDir(QString::fromStdString(data)).entryList({"__dstmp*"}).isEmpty());
}

// File > Open through the controller, the file dialog answering an RDX file.
TEST_F(DatasetFileOps, FileOpenOfAnRdxFileOpensTheDialogWithIt) {
    RdxStandIn standIn;
    RdxStandIn::WriteRdx(scratch.filePath("amp.rdx"), "exit 0");
    // Sets the file dialog's answer as file name and folder; the folder is quoted so that its
    // characters survive inside the script text.
    ASSERT_TRUE(Run("openAnswer = list(\"amp.rdx\", " +
                    quoteZslString(StringC(scratch.path().toStdString() + "/")).str() + ");"));
    QString shown;
    pvs_set_dialog_open_hook([&shown](QDialog* dialog) {
        shown = dialog->findChild<QLineEdit*>("ui_RdxLineEdit")->text();
        dialog->reject();
    });
    Action(kFileOpen);
    EXPECT_EQ(shown, QFileInfo(scratch.filePath("amp.rdx")).canonicalFilePath());
    EXPECT_EQ(sys->Windows().size(), 1u);
}

TEST_F(DatasetFileOps, TheRunMenuTranslationNeedsAWindowAndAContext) {
    RdxStandIn standIn;
    int opened = 0;
    pvs_set_dialog_open_hook([&opened](QDialog* dialog) {
        ++opened;
        EXPECT_TRUE(dialog->findChild<QLineEdit*>("ui_RdxLineEdit")->text().isEmpty());
        dialog->reject();
    });
    EXPECT_EQ(RunOp("RUNRDXTODSTRANSLATOR", Document(), kRunRdxTranslator, ""), PVopErrorE);
    EXPECT_EQ(opened, 1);
    // The result is the same as for the cancelled dialog above, so it is the unchanged count that
    // shows no dialog opened.
    EXPECT_EQ(RunOp("RUNRDXTODSTRANSLATOR", Document(), 0, ""), PVopErrorE);
    EXPECT_EQ(opened, 1);
}

} // namespace

namespace {

// A list plot's trace reads v(out) of the dataset the user then deletes: the document is updated and
// redrawn without it, and nothing breaks.
TEST_F(DatasetFileOps, APlotOverADeletedDatasetIsRedrawnWithoutACrash) {
    pvs_register_plot_kinds();
    MakeDataset("a");
    // Names a as the dataset, because the trace's expression v(out) does not say which one it
    // reads. The file must already exist.
    Dss()->MonitorDatasetDirectory(StringC(data), StringC("a"));
    ASSERT_TRUE(Run("decl q, g, t; q = get_first(get(get_pvs(), \"CurrentObject\"), \"Page\");"
                    "g = get_new(q, \"Listing\"); set(g, \"Right\", 3000); set(g, \"Bottom\", 1500);"
                    "t = get_new(g, \"Trace\", \"v(out)\", \"\", \"\"); set(g, \"InitPlot\", 0);"
                    "set(get(get_pvs(), \"CurrentObject\"), \"UpdateAllExpressions\", TRUE);"));
    ASSERT_EQ(EvalZsl("get(t, \"Name\")"), "v(out)");
    ASSERT_TRUE(Run("defun pvs_delete_dataset_dialog(w, d) { return list(\"a\"); }"));
    EXPECT_EQ(RunOp("FILEDELETEDATASET", Document(), kDeleteDataset, ""), PVopNullE);
    EXPECT_FALSE(HasDataset("a"));
    ASSERT_TRUE(Run("set(get(get_pvs(), \"CurrentObject\"), \"UpdateAllExpressions\", TRUE);"));
    Action(174); // View > Redraw
    // Asks through the handle kept in t, which shows that the trace outlives its data.
    EXPECT_EQ(EvalZsl("get(t, \"Uid\") > 0"), "1");
    // Lets go of the script's handles to page, plot and trace before the document is torn down.
    ASSERT_TRUE(Run("q = NULL; g = NULL; t = NULL;"));
}

} // namespace
