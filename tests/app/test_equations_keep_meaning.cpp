// Equations keep their meaning through what the user does to them: the Expression Manager's export writes
// every equation after the equations it reads, one undo of a Replace All gives every equation back its
// value, and a template inserted beside the page it was saved from reads its own marker and equations.
// The program runs whole in a child run of this test program, on a private X display when there is one.
#include "ProgramWorldT.h"
#include "VoutDataset.h"
#include "XvfbChild.h"
#include "app/pvs_vocabulary.h"
#include "command/CmdVenturiC.h"
#include "data/pvs_expression_ids.h"
#include "dialogs/equations/FindEquationDialog.h"
#include "expr/aexpr.h"
#include "model/PVgocC.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QStandardItemModel>
#include <QTabWidget>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kMeaningChildEnv = "PVS_EQUATION_MEANING_CHILD";
constexpr int32_t kShowExpressionManager = 247;
constexpr int32_t kUndoStep = 22;
constexpr int32_t kRedoStep = 23;
constexpr int32_t kChangePageByName = 80;

void Pause(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// What the manager lists of one equation: its text and its status.
struct RowT {
    std::string text;
    std::string status;
    bool operator==(const RowT& o) const { return text == o.text && status == o.status; }
};
std::ostream& operator<<(std::ostream& out, const RowT& r) {
    return out << r.text << " [" << r.status << "]";
}

// Three equations in a chain whose text order runs against the order they read each other.
const char* const kChainDocument = R"zsl(defun pvs_load_document()
{
	set(pvoId, "Path", pvs_get_exec_path(what_file(0)));
	set(pvoId, "Name", pvs_get_exec_file(what_file(0)));
pageId = get(pvoId, "CurrentPage");
if (pageId == NULL) pageId = get_first(pvoId, "Page");
if (pageId == NULL) pageId = get_new(pvoId, "Page");
goId0 = get_new(pageId, "Equation");
	set(goId0, "Expression", "a = b * 2");
	set(goId0, "Left", 500); set(goId0, "Top", 250); set(goId0, "Right", 3000); set(goId0, "Bottom", 500);
goId0 = get_new(pageId, "Equation");
	set(goId0, "Expression", "c = 1");
	set(goId0, "Left", 500); set(goId0, "Top", 750); set(goId0, "Right", 3000); set(goId0, "Bottom", 1000);
goId0 = get_new(pageId, "Equation");
	set(goId0, "Expression", "b = c + 1");
	set(goId0, "Left", 500); set(goId0, "Top", 1250); set(goId0, "Right", 3000); set(goId0, "Bottom", 1500);
}
pvs_load_document();
)zsl";

// A page over v(out) with a marker m1 on its trace, equations that read the marker and each other, and a
// text that shows them.
const char* const kMarkerDocument = R"zsl(defun pvs_load_document()
{
	set(pvoId, "Path", pvs_get_exec_path(what_file(0)));
	set(pvoId, "Name", pvs_get_exec_file(what_file(0)));
	set(pvoId, "DefaultDatasetPath", pvs_get_exec_path(what_file(0)) + "/data");
	set(pvoId, "DefaultDataset", "rising");
pageId = get(pvoId, "CurrentPage");
if (pageId == NULL) pageId = get_first(pvoId, "Page");
if (pageId == NULL) pageId = get_new(pvoId, "Page");
	set(pageId, "Name", "First");
goId0 = get_new(pageId, "Plot");
	set(goId0, "Left", 500); set(goId0, "Top", 1000); set(goId0, "Right", 7000); set(goId0, "Bottom", 5000);
	get_new(goId0, "Axis", 1, "X Axis");
	get_new(goId0, "Axis", 2, "Y Axis");
	traceID = get_new(goId0, "Trace", "v(out)", "X Axis", "Y Axis");
	set(goId0, "InitPlot", 0);
	markerID = get_new(traceID, "MarkerNew", "m1", "0.002", 0, "", "", 1, "");
goId0 = get_new(pageId, "Equation");
	set(goId0, "Expression", "z1 = zin(m1)");
	set(goId0, "Left", 500); set(goId0, "Top", 5500); set(goId0, "Right", 3000); set(goId0, "Bottom", 5750);
goId0 = get_new(pageId, "Equation");
	set(goId0, "Expression", "y1 = 1 / z1");
	set(goId0, "Left", 500); set(goId0, "Top", 6000); set(goId0, "Right", 3000); set(goId0, "Bottom", 6250);
goId0 = get_new(pageId, "Text");
	set(goId0, "String", "Z @z1, Y @y1 at @m1 (m1)");
	set(goId0, "Left", 500); set(goId0, "Top", 6500); set(goId0, "Right", 5000); set(goId0, "Bottom", 6750);
}
pvs_load_document();
)zsl";

class EquationMeaningChild : public ::testing::Test {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kMeaningChildEnv)) GTEST_SKIP() << "runs only inside its child run";
        ASSERT_TRUE(pvs_start_program_world());
        // The program's start makes the equations' functions known: dB, max, zin, marker ...
        genfunlib_init(1);
        amisc_initialize();
        PVsysC::Root()->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::Root()->Set("UnlockCurrentContext", PVvalT::InitInt(1));
        saved = pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
            messages.push_back(title.toStdString() + ": " + text.toStdString());
            return 0;
        });
        pvs_expression_manager_run_state() = {};
        pvs_expression_manager_run_state().exportNoticeShown = true;
    }
    void TearDown() override {
        if (!qEnvironmentVariableIsSet(kMeaningChildEnv)) return;
        if (FindEquationDialog* manager = pvs_expression_manager()) manager->close();
        FindEquationDialog::SetExportFileAsker(nullptr);
        AvalT* result = nullptr;
        autil_callv(kPvsVocabularyName, "pvs_closeAllPVOs", &result, 0, nullptr);
        aval_free_value(result);
        pvs_set_message_answerer(std::move(saved));
        Pause(50);
    }

    // Opens a document written into the run's folder, beside a "data" folder of v(out) datasets.
    void Open(const std::string& name, const std::string& text) {
        const QString folder = pvs_program_world().folder.path();
        ASSERT_TRUE(QDir(folder).mkpath("data"));
        testsupport::WriteVoutDataset((folder + "/data/rising.ds").toStdString(), 0.1, 0.6);
        // The band-pass example reads its own dataset; the same v(out) serves it.
        testsupport::WriteVoutDataset((folder + "/data/rlc_bandpass.ds").toStdString(), 0.1, 0.6);
        const QString path = folder + "/" + QString::fromStdString(name);
        QFile::remove(path);
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.c_str());
        file.close();
        pvs_send_parent_command("OPEN_FILE " + path.toStdString());
        pvs_send_parent_command("MAP_WIN");
        Pause(200);
        document = PVsysC::Root()->CurrentDocument();
        ASSERT_NE(document, nullptr);
        for (const auto& w : PVsysC::Root()->Windows())
            if (w->Document() == document) window = dynamic_cast<PVwinC*>(w.get());
        ASSERT_NE(window, nullptr);
    }
    void OpenExample(const char* name) {
        QFile example(QString(PVS_EXAMPLES "/") + name);
        ASSERT_TRUE(example.open(QIODevice::ReadOnly));
        Open(name, example.readAll().toStdString());
    }

    int Action(int32_t command, const char* name = "") {
        ActionInC action(command, pvs_win_inst(window->WinInst()), ZslWinInstC(), StringC(name), nullptr);
        const int answer = PVsysC::Root()->DispatchActionEvent(action);
        Pause(100);
        return answer;
    }
    FindEquationDialog* ShowManager() {
        Action(kShowExpressionManager);
        FindEquationDialog* manager = pvs_expression_manager();
        if (manager) manager->jumpBox()->setChecked(false);
        return manager;
    }
    // Every equation of the document as the manager lists it, in document order.
    static std::vector<RowT> Equations() {
        AvalT* list = pvs_get_object_id_list();
        std::vector<RowT> rows;
        for (const ExpressionEntryT& e : pvs_expression_entries(list))
            if (e.typeId == kPvsEquationType) rows.push_back({e.expression.toStdString(), e.status.toStdString()});
        aval_free_value(list);
        return rows;
    }
    // The objects of that type on a page of the document, in page order.
    std::vector<PVbaseC*> Kids(const char* page, int32_t type) const {
        std::vector<PVbaseC*> out;
        for (PVpageC* p : document->PageOwner()->Pages()) {
            if (!(p->Name() == StringC(page))) continue;
            IterIdC it;
            for (int ok = p->GetFirst("Kid", it); ok && it.IsValid(); ok = p->GetNext(it))
                if (PVbaseC* kid = it.GetObject(); kid && !kid->IsDeleted() && kid->GoTypeId() == type)
                    out.push_back(kid);
        }
        return out;
    }
    static std::string Text(PVbaseC* object, const char* property) {
        PVvalT value;
        object->Get(property, value);
        return value.AsString().str();
    }

    PVobjC* document = nullptr;
    PVwinC* window = nullptr;
    std::vector<std::string> messages;
    PvsMessageAnswererT saved;
};

std::string ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : "<none>";
}

// The manager's "Export to File" over a real document: each equation comes after those it reads, whatever
// the text order says; unrelated ones keep the text order.
TEST_F(EquationMeaningChild, TheExportWritesEachEquationAfterTheEquationsItReads) {
    const QString out = pvs_program_world().folder.filePath("equations.txt");
    FindEquationDialog::SetExportFileAsker(
        [out](QWidget*, const QString&, const QString&, const QString&) { return out; });
    const struct {
        const char* what;
        const char* name;
        const char* document; // null: the example of that name
        const char* file;
    } cases[] = {
        {"a chain of three against text order", "chain.pvs", kChainDocument, "zsle c = 1;b = c + 1;a = b * 2;\n"},
        {"the band-pass example", "bandpass.pvs", nullptr,
         "zsle center_frequency = indep(marker_max(v(out),,,,));"
         "expected_center = 1 / (2 * 3.14159265 * sqrt(10e-06 * 2.533e-09));gain = dB(v(out));"
         "gain_at_100kHz = dB(marker(v(out), 1e+05));gain_at_1MHz = dB(marker(v(out), 1e+06));"
         "peak_gain = max(gain);points = size(v(out));\n"},
    };
    for (const auto& c : cases) {
        if (c.document)
            Open(c.name, c.document);
        else
            OpenExample(c.name);
        FindEquationDialog* manager = ShowManager();
        ASSERT_NE(manager, nullptr) << c.what;
        QFile::remove(out);
        std::unique_ptr<QMenu> menu(manager->BuildContextMenu());
        QAction* exportAction = nullptr;
        for (QAction* a : menu->actions())
            if (a->text() == "Export to File") exportAction = a;
        ASSERT_NE(exportAction, nullptr) << c.what;
        exportAction->trigger();
        EXPECT_EQ(ReadAll(out), c.file) << c.what;
        manager->close();
        AvalT* result = nullptr;
        autil_callv(kPvsVocabularyName, "pvs_closeAllPVOs", &result, 0, nullptr);
        aval_free_value(result);
        Pause(50);
    }
    EXPECT_TRUE(messages.empty()) << messages.front();
}

// Replace All of a name in the manager, then one undo and one redo: every equation is back as it was
// before each step, its value included, in the table and in the document.
TEST_F(EquationMeaningChild, UndoAndRedoOfAReplaceAllGiveEveryEquationItsValueBack) {
    OpenExample("bandpass.pvs");
    FindEquationDialog* manager = ShowManager();
    ASSERT_NE(manager, nullptr);
    const std::vector<RowT> before = Equations();
    ASSERT_EQ(before.size(), 7u);
    ASSERT_EQ(before[1], (RowT{"peak_gain = max(gain)", "Valid"}));

    manager->tabs()->setCurrentIndex(1);
    manager->replaceFindBox()->setEditText("gain");
    manager->replaceWithBox()->setEditText("2e+05");
    ASSERT_TRUE(manager->replaceAllButton()->isEnabled());
    manager->replaceAllButton()->click();
    Pause(100);
    const std::vector<RowT> replaced = Equations();
    ASSERT_NE(replaced, before);
    EXPECT_NE(replaced[1].text.find("max(2e+05)"), std::string::npos) << replaced[1];

    Action(kUndoStep);
    EXPECT_EQ(Equations(), before) << "one undo gives back every text and every value";
    Action(kRedoStep);
    EXPECT_EQ(Equations(), replaced) << "the redo gives back what the replace made";
    Action(kUndoStep);
    EXPECT_EQ(Equations(), before);
    // The table shows what the document holds.
    for (int r = 0; r < manager->rowModel()->rowCount(); ++r) {
        const QStandardItem* item = manager->rowModel()->item(r, 0);
        if (item->data(KindRole).toString() != "Equation") continue;
        EXPECT_EQ(manager->rowModel()->item(r, 2)->text().toStdString(), "Valid") << item->text().toStdString();
    }
}

// A page saved as a template and inserted on a new page of the same document: the marker and the
// equations take free names, and the inserted equations and text read the inserted ones.
TEST_F(EquationMeaningChild, AnInsertedTemplateReadsItsOwnMarkerAndEquations) {
    Open("markers.pvs", kMarkerDocument);
    const QString templatePath = pvs_program_world().folder.filePath("marked.pvt");
    QFile::remove(templatePath);
    EXPECT_EQ(pvs_send_parent_command("SAVE_AS_TEMPLATE " + templatePath.toStdString()), "");
    ASSERT_TRUE(QFile::exists(templatePath));
    ASSERT_TRUE(autil_perform(kPvsVocabularyName, "decl p = get_new(get(get_pvs(), \"CurrentObject\"), \"Page\");"
                                                  " set(p, \"Name\", \"Second\");"));
    Action(kChangePageByName, "Second");
    pvs_send_parent_command("INSERT_TEMPLATE " + templatePath.toStdString());
    Pause(200);

    std::vector<std::string> equations;
    for (PVbaseC* e : Kids("Second", kPvsEquationType))
        equations.push_back(Text(e, "Expression"));
    EXPECT_EQ(equations, (std::vector<std::string>{"z2 = zin(m2)", "y2 = 1 / z2"}));
    const std::vector<PVbaseC*> inserted = Kids("Second", kPvsEquationType);
    ASSERT_EQ(inserted.size(), 2u);
    EXPECT_EQ(Text(inserted[0], "UsedExpressions"), "m2,") << "it reads the inserted marker";
    const std::vector<PVbaseC*> texts = Kids("Second", 4);
    ASSERT_EQ(texts.size(), 1u);
    EXPECT_EQ(Text(texts[0], "String"), "Z @z2, Y @y2 at @m2 (m1)") << "a name in running text is no reference";
    // The first page is untouched.
    std::vector<std::string> first;
    for (PVbaseC* e : Kids("First", kPvsEquationType))
        first.push_back(Text(e, "Expression"));
    EXPECT_EQ(first, (std::vector<std::string>{"z1 = zin(m1)", "y1 = 1 / z1"}));
    for (const RowT& row : Equations())
        EXPECT_EQ(row.status, "Valid") << row;
    EXPECT_TRUE(messages.empty()) << messages.front();
}

TEST(EquationMeaning, EveryCaseInAChildRun) {
    if (qEnvironmentVariableIsSet(kMeaningChildEnv)) GTEST_SKIP() << "the child runs only its own tests";
    const QString filter = "EquationMeaningChild.*";
    if (pvsXvfbAvailable()) {
        const XvfbChildRunT run = pvsRunUnderXvfb(filter, kMeaningChildEnv, "1");
        ASSERT_TRUE(run.serverUp) << "Xvfb did not start";
        EXPECT_EQ(run.status, QProcess::NormalExit) << run.output.toStdString();
        EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
        EXPECT_TRUE(run.output.contains("[  PASSED  ] 3 tests")) << run.output.toStdString();
        return;
    }
    pvs_expect_child_passed(pvs_run_child_tests(kMeaningChildEnv, filter, 180000), 3);
}

} // namespace

