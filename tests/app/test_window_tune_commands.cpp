// Parent commands on windows, dialogs, hot keys, help books and the optimiser's tune mode, run in-process
// on a root: their replies, their errors, and what they leave behind.
#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "command/CmdVenturiC.h"
#include "dialogs/templates/ComponentTableView.h"
#include "dialogs/templates/LibraryBrowserWidget.h"
#include "dialogs/templates/TemplateDialog.h"
#include "guikit/QtHelp.h"
#include "model/GraphObjC.h"
#include "system/PVdefaultsC.h"
#include "system/PVmemoryTraceI.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QMessageBox>
#include <QSettings>
#include <QTemporaryDir>
#include <QTimer>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// Folds a null text into an empty one so that replies compare as strings. A test that cares about
// the difference has to look at Text() itself.
std::string tuneReplyText(const GemxReplyT& reply) {
    return reply.Text() ? reply.Text() : "";
}

std::string zslText(const char* expression) {
    AvalT* value = nullptr;
    const std::string call = std::string("pvs_test_value = ") + expression + ";";
    if (!autil_perform("PVS_ZSL", call.c_str())) return "<error>";
    autil_callv("PVS_ZSL", "pvs_test_read", &value, 0, nullptr);
    const std::string text = value && aval_string_data(value) ? aval_string_data(value) : "<none>";
    aval_free_value(value);
    return text;
}

class WindowTuneCommands : public testing::Test {
protected:
    void SetUp() override {
        savedDefaults_ = std::exchange(pvs_defaults_registry(), new PVdefaultsC());
        savedRoot_ = PVsysC::Root();
        root_ = std::make_unique<PVsysC>();
        root_->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::InstallRoot(root_.get());
        // zslText depends on this variable and its reader, so they are declared before any test
        // body runs.
        ASSERT_TRUE(autil_perform("PVS_ZSL",
                                  "decl pvs_test_value; defun pvs_test_read() { return pvs_test_value; }"));
    }
    void TearDown() override {
        // The saved root is installed again before the fixture's own is destroyed, and the
        // defaults registry is swapped back last, so it is still in place while the root and its
        // documents go.
        PVsysC::InstallRoot(savedRoot_);
        root_.reset();
        delete std::exchange(pvs_defaults_registry(), savedDefaults_);
    }
    std::unique_ptr<GemxReplyT> Run(const std::string& command) {
        return pvs_parse_gemx_command(command.c_str(), 3);
    }
    static int32_t TuneMode() { return PVbaseC::GlobalDefault("OptimizationTuneMode").AsInt(); }
    // The returned pointer is borrowed from the root, so it is good only until TearDown. The check
    // is EXPECT_TRUE because ASSERT_TRUE cannot be used in a function that returns a value.
    PVobjC* AddDocument() {
        IterIdC it;
        EXPECT_TRUE(root_->GetNew("Object", it, PVvalT::Null()));
        return root_->CurrentDocument();
    }

    std::unique_ptr<PVsysC> root_;

private:
    PVdefaultsC* savedDefaults_ = nullptr;
    PVsysC* savedRoot_ = nullptr;
};

// Answers the next message box with OK once it is up, keeping its text.
void answerNextMessageBox(QString* text) {
    // The timer fires only when events are processed, which happens inside the message box's own
    // modal loop. It must therefore be armed before the command that blocks, and the string it
    // writes to must outlive the box. While no message box is the active modal widget, it arms
    // itself again.
    QTimer::singleShot(0, [text] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return answerNextMessageBox(text);
        // The text is read before accept, which ends the box's loop and lets its owner destroy it.
        if (text) *text = box->text();
        box->accept();
    });
}

TEST_F(WindowTuneCommands, HotkeyRunsTheStatementOfItsWordInAnyCase) {
    // These script functions stand in for the real ones and only note which of them ran, so the
    // test sees the dispatch without any hot key being changed.
    ASSERT_TRUE(autil_perform(
        "PVS_ZSL", "decl hotkeyRun, PVS_WINDOW; hotkeyRun = \"\";"
                   "defun pvs_redefine_menu_accel() { hotkeyRun = \"redefine\"; }"
                   "defun api_reset_hotkeys_to_default_by_window_type(kind) { hotkeyRun = \"reset\"; }"));
    // The replies spell the word in capitals however it was typed, and a wrong or absent word must
    // leave the run mark empty.
    const struct {
        const char* command;
        int32_t category;
        const char* reply;
        const char* run;
    } cases[] = {
        {"HOTKEY REDEFINE", GemxReplyT::kDone, "HOTKEY REDEFINE HANDLED", "redefine"},
        {"HOTKEY reset", GemxReplyT::kDone, "HOTKEY RESET HANDLED", "reset"},
        {"HOTKEY Redefine", GemxReplyT::kDone, "HOTKEY REDEFINE HANDLED", "redefine"},
        {"HOTKEY RESTORE", GemxReplyT::kError,
         "The HOTKEY GEMX command failed. Required either \"REDEFINE\" or \"RESET\" argument.", ""},
        {"HOTKEY", GemxReplyT::kError,
         "The HOTKEY GEMX command failed. Required either \"REDEFINE\" or \"RESET\" argument.", ""},
    };
    for (const auto& c : cases) {
        // Cleared for each row, so that a mark left by the row before cannot pass for this one's.
        ASSERT_TRUE(autil_perform("PVS_ZSL", "hotkeyRun = \"\";"));
        const auto reply = Run(c.command);
        EXPECT_EQ(reply->category, c.category) << c.command;
        EXPECT_EQ(tuneReplyText(*reply), c.reply) << c.command;
        EXPECT_EQ(zslText("hotkeyRun"), c.run) << c.command;
    }
}

TEST_F(WindowTuneCommands, TuneModeStartsAndEndsOnceAndNotesRepeats) {
    AddDocument();
    // The rows build on each other and must stay in this order. END_TUNE_MODE answers alike in
    // both states and leaves the mode as it finds it: 1 in the fourth row, 0 in the last.
    const struct {
        const char* command;
        const char* reply;
        int32_t mode;
    } steps[] = {
        {"END_OPTIMIZATION_TUNE", "NOTE: Not in optimization tune mode. Command ignored", 0},
        {"START_OPTIMIZATION_TUNE", "", 1},
        {"START_OPTIMIZATION_TUNE", "NOTE: Already in optimization tune mode. Command ignored", 1},
        {"END_TUNE_MODE", "", 1},
        {"END_OPTIMIZATION_TUNE", "", 0},
        {"END_TUNE_MODE", "", 0},
    };
    for (const auto& step : steps) {
        const auto reply = Run(step.command);
        // An ignored repeat still counts as done; only the note in its text tells it apart.
        EXPECT_EQ(reply->category, GemxReplyT::kDone) << step.command;
        EXPECT_EQ(tuneReplyText(*reply), step.reply) << step.command;
        EXPECT_EQ(TuneMode(), step.mode) << step.command;
    }
}

// A plot that writes down the memory traces it was told to hide or delete.
class HidingPlotC : public GraphObjC, public PVmemoryTraceI {
public:
    // The log is borrowed from the test, which reads it after the commands have run.
    explicit HidingPlotC(std::vector<std::string>* log) : log_(log) { SetGoTypeId(9); }
    int AddMemoryTraces(const StringC&, const StringC&) override { return 1; }
    int DeleteMemoryTrace(const StringC&) override { return 1; }
    int ShowMemoryTrace(const StringC&) override { return 1; }
    int HideMemoryTrace(const StringC& name) override {
        log_->push_back("hide " + name.str());
        return 1;
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // Noted and then passed on to the base class, so the plot still handles the operation as a
        // GraphObjC does.
        if (name == StringC("DeleteAllMemoryTraces")) log_->push_back("delete all");
        return GraphObjC::Set(name, value, arg, aux);
    }

private:
    std::vector<std::string>* log_;
};

TEST_F(WindowTuneCommands, MemoryTracesAreHiddenByNameAndGoAtTheEndOfTuning) {
    PVobjC* document = AddDocument();
    std::vector<std::string> log;
    ASSERT_FALSE(document->PageOwner()->Pages().front()->AddKid(new HidingPlotC(&log)).IsEmpty());
    // The name holds a space, so the log entry also shows that everything after the command word
    // is taken as one name.
    EXPECT_EQ(Run("HIDE_MEMORY_TRACE State 1")->category, GemxReplyT::kDone);
    EXPECT_EQ(Run("END_TUNE_MODE")->category, GemxReplyT::kDone);
    // Comparing the whole log fixes the order too, and would catch a trace hidden twice or a
    // deletion that came with the hide command.
    EXPECT_EQ(log, (std::vector<std::string>{"hide State 1", "delete all"}));
}

TEST_F(WindowTuneCommands, UnmapWinAnswersDoneWithoutWindows) {
    const auto reply = Run("UNMAP_WIN");
    EXPECT_EQ(reply->category, GemxReplyT::kDone);
    // Checked directly, since tuneReplyText would show a null text and an empty one alike.
    EXPECT_EQ(reply->Text(), nullptr);
}

TEST_F(WindowTuneCommands, OpenBookNeedsABookAndATopic) {
    const std::pair<const char*, const char*> cases[] = {
        {"OPEN_BOOK", "The OPEN_BOOK command requires a book and help topic to execute."},
        {"OPEN_BOOK manuals", "The OPEN_BOOK command requires two arguments a book and help topic."},
    };
    for (const auto& [command, text] : cases) {
        const auto reply = Run(command);
        EXPECT_EQ(reply->category, GemxReplyT::kError) << command;
        EXPECT_EQ(tuneReplyText(*reply), text) << command;
    }
}

TEST_F(WindowTuneCommands, OpenBookShowsAKnownTopicWithoutTheHelpServer) {
    // Registered first, so that the topic is found among the known ones and the help server is not
    // needed.
    qt_help_add_topic("pvs_test_topic", "pvs_test_topic.html");
    ASSERT_TRUE(autil_perform("PVS_ZSL", "decl helpFailed; helpFailed = \"\";"
                                         "defun pvHelpFailsDialog(text) { helpFailed = text; }"));
    // The book is no plain name, so asking the help server would fail.
    const auto reply = Run("OPEN_BOOK no book;pvs_test_topic");
    EXPECT_EQ(reply->category, GemxReplyT::kDone);
    EXPECT_EQ(reply->Text(), nullptr);
    EXPECT_EQ(zslText("helpFailed"), "");
}

TEST_F(WindowTuneCommands, OpenBookReportsTheHelpServerFailureForAnUnknownTopic) {
    ASSERT_TRUE(autil_perform("PVS_ZSL", "decl helpFailed; helpFailed = \"\";"
                                         "defun pvHelpFailsDialog(text) { helpFailed = text; }"));
    QString warning;
    // Armed before the command, because Run does not return until the warning box has been
    // answered.
    answerNextMessageBox(&warning);
    const auto reply = Run("OPEN_BOOK no book;no_such_topic");
    EXPECT_EQ(warning, "QT Help Topic Not Valid: \"no_such_topic\"");
    const std::string why = zslText("helpFailed");
    // The reply below is compared with this same text, so without this check an empty reason on
    // both sides would pass.
    EXPECT_FALSE(why.empty());
    EXPECT_EQ(reply->category, GemxReplyT::kError);
    EXPECT_EQ(tuneReplyText(*reply),
              "The OPEN_BOOK command failed to open the help server.\n\tError Message = " + why);
}

// The parent hears the template chosen, name and folder, or an empty name after a cancel.
TEST_F(WindowTuneCommands, TemplateBrowserAnswersTheChosenTemplate) {
    QTemporaryDir dir;
    // The temporary QFile creates an empty amp.pvt and closes it at the end of the statement; the
    // browser then has one template, in row 0.
    QFile(dir.path() + "/amp.pvt").open(QIODevice::WriteOnly);
    setenv("QY_TEMPLATE_BROWSER_PATH", ("User|" + dir.path()).toLocal8Bit().constData(), 1);
    // The reply is the command, the name and the folder, each followed by a tab. A cancel leaves
    // both fields empty, hence three tabs in a row.
    const struct {
        const char* what;
        bool choose;
        std::string reply;
    } cases[] = {
        {"OK", true, "OPEN_TEMPLATE_BROWSER\tamp\t" + dir.path().toStdString() + "/\t"},
        {"Cancel", false, "OPEN_TEMPLATE_BROWSER\t\t\t"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        bool raised = false;
        // Runs inside the browser's modal loop while Run is still waiting, so the captured
        // references are valid when it fires.
        QTimer::singleShot(0, [&c, &raised] {
            auto* browser = qobject_cast<pvsTemplateBrowser::TemplateDialog*>(QApplication::activeModalWidget());
            if (!browser) return ADD_FAILURE() << "the browser did not open";
            // Read before the click, which closes the browser.
            raised = browser->isVisible();
            if (c.choose) browser->browser()->table_view()->selectRow(0);
            (c.choose ? browser->Template_Ok : browser->Template_Cancel)->click();
        });
        const auto reply = Run("OPEN_TEMPLATE_BROWSER");
        EXPECT_TRUE(raised);
        EXPECT_EQ(reply->category, GemxReplyT::kDone);
        EXPECT_EQ(tuneReplyText(*reply), c.reply);
    }
    // The environment belongs to the whole process and the settings outlive it, so both are
    // cleared for the tests and runs that follow.
    unsetenv("QY_TEMPLATE_BROWSER_PATH");
    QSettings().remove("Template Browser");
}

// A titled modal dialog, shown.
std::unique_ptr<QDialog> openDialog(const char* title) {
    auto dialog = std::make_unique<QDialog>();
    dialog->setWindowTitle(title);
    // Together with show, this makes the dialog modal without exec, so the call returns and the
    // test can go on to send its command.
    dialog->setWindowModality(Qt::ApplicationModal);
    dialog->show();
    return dialog;
}

TEST_F(WindowTuneCommands, AskToCloseAnswersAtOnceWithoutDialogsOrForAFileDialog) {
    EXPECT_EQ(tuneReplyText(*Run("ASK_TO_CLOSE_MODAL_DIALOG")), "0;Plotview has no open modal dialogs");
    QFileDialog files;
    files.setWindowTitle("Open");
    // Makes Qt build the dialog from its own widgets. The command still gives the answer for a
    // native one, so it goes by the kind of dialog.
    files.setOption(QFileDialog::DontUseNativeDialog);
    files.setWindowModality(Qt::ApplicationModal);
    files.show();
    // The file dialog is still open here and nothing will close it, so a command that waited would
    // never return.
    const auto reply = Run("ASK_TO_CLOSE_MODAL_DIALOG");
    EXPECT_EQ(reply->category, GemxReplyT::kDone);
    EXPECT_EQ(
        tuneReplyText(*reply),
        "-1;Plotview has a native modal dialog open but is unable to identify when the dialog has closed");
}

TEST_F(WindowTuneCommands, AskToCloseNamesEveryDialogAndRepliesOnceAllAreClosed) {
    std::unique_ptr<QDialog> first = openDialog("Plot Properties");
    std::unique_ptr<QDialog> second = openDialog("Marker Properties");
    QString warning;
    // The command first puts up a warning that blocks; unless it is answered, the wait for the
    // dialogs does not begin.
    answerNextMessageBox(&warning);
    // The dialogs close 200 ms apart while Run waits. A command that replied after the first close
    // would leave the second one visible, and the last check would fail.
    QTimer::singleShot(300, [&] { first->close(); });
    QTimer::singleShot(500, [&] { second->close(); });
    const auto reply = Run("ASK_TO_CLOSE_MODAL_DIALOG");
    EXPECT_EQ(tuneReplyText(*reply), "1;The user has closed all open modal dialogs in Plotview");
    // The application lists its windows in no set order.
    const auto named = [](const char* a, const char* b) {
        // The first name fills %1 and the second %2, so swapping the arguments gives the text for
        // the other window order.
        return QString("Please close the open Plotview dialogs named:\n\n     \"%1\"\n     \"%2\"\n\n"
                       "The current command is unable to continue until these dialogs are closed.")
            .arg(a, b);
    };
    EXPECT_TRUE(warning == named("Plot Properties", "Marker Properties") ||
                warning == named("Marker Properties", "Plot Properties"))
        << warning.toStdString();
    EXPECT_TRUE(first->isHidden() && second->isHidden());
}

} // namespace
