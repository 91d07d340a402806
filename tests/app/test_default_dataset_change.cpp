// Choosing another default dataset for an open document, each way there is: the window's dataset
// pull-down picked from the keyboard, the parent's SET_DEFAULT_DATASET command, and the controller's
// change-default-dataset command. Each time the plot's trace and the equation read the new dataset and the
// window shows them; an empty document shows the display the chosen dataset carries. The program runs whole (script library, real windows) in a child run of this
// program, as a user has it.
#include "ProgramWorldT.h"
#include "VoutDataset.h"
#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "app/pvs_vocabulary.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "plot/PVaxisC.h"
#include "plot/RcsC.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_user_messages.h"
#include "trace/PVtraceC.h"
#include "ui/ApplicationC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "ui/WinPulldownC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <QApplication>
#include <QComboBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QKeyEvent>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <string>
#include <vector>

namespace {

const char* const kChildEnv = "PVS_DEFAULT_DATASET_CHILD";
constexpr int32_t kChangeDefaultDataset = 135;
constexpr int32_t kGoTypeEquation = 8;

// Two datasets with the same variable over the same time points: "rising" goes from 0 to 1, "falling"
// from 10 down to 5, so that both the values and the drawn shape tell them apart.
struct DatasetT {
    const char* name;
    double first;
    double last;
};
const DatasetT kRising{"rising", 0, 1};
const DatasetT kFalling{"falling", 10, 5};

void WriteDataset(const QString& folder, const DatasetT& d, const std::string& displayStatement = "") {
    testsupport::WriteVoutDataset((folder + "/" + d.name + ".ds").toStdString(), d.first, d.last, displayStatement);
}

// A page with an equation of v(out) (its value is the first point's) and a rectangular plot of v(out), reading "rising".
const std::string kDocument = testsupport::VoutDocument("start = v(out)");

ProgramWorldT& World() {
    return pvs_program_world();
}

bool StartWorld() {
    return pvs_start_program_world();
}

std::string Send(const std::string& command) {
    return pvs_send_parent_command(command);
}

void Settle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Plots on the current page of the document.
std::vector<RcsC*> PlotsOf(PVobjC* document) {
    std::vector<RcsC*> plots;
    PVvalT page;
    if (!document || !document->Get("CurrentPage", page) || !page.IterPtr()) return plots;
    PVbaseC* container = page.IterPtr()->GetObject();
    IterIdC it;
    for (int more = container->GetFirst("Kid", it); more; more = container->GetNext(it))
        if (auto* plot = dynamic_cast<RcsC*>(it.GetObject())) plots.push_back(plot);
    return plots;
}

class DefaultDatasetChild : public testing::Test {
public:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "runs only inside the child run";
        ASSERT_TRUE(StartWorld());
        const QString folder = World().folder.path();
        ASSERT_TRUE(QDir(folder).mkpath("data"));
        WriteDataset(folder + "/data", kRising);
        WriteDataset(folder + "/data", kFalling);
        QFile file(folder + "/two.pvs");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kDocument.c_str());
        file.close();
        Send("OPEN_FILE " + file.fileName().toStdString());
        Send("MAP_WIN");
        Settle(200);
        document = PVsysC::Root()->CurrentDocument();
        ASSERT_NE(document, nullptr);
        for (const auto& w : PVsysC::Root()->Windows())
            if (w->Document() == document) window = dynamic_cast<PVwinC*>(w.get());
        ASSERT_NE(window, nullptr);
        ASSERT_NE(window->ViewWidget(), nullptr);
        dataset = document->PageOwner()->GetDatasetObject();
        ASSERT_NE(dataset, nullptr);
        ASSERT_NE(Plot(), nullptr);
        World().messages.clear();
    }

    RcsC* Plot() const {
        const std::vector<RcsC*> plots = PlotsOf(document);
        return plots.empty() ? nullptr : plots.front();
    }
    PVtraceC* Trace() const {
        const std::vector<GraphObjC*> traces = Plot()->Traces();
        return traces.empty() ? nullptr : dynamic_cast<PVtraceC*>(traces.front());
    }
    PVaxisC* YAxis() const { return Plot()->FindAxisByName("Y Axis"); }
    // The equation's value as the equation list shows it, asked for after the equation was evaluated.
    std::string Equation() const {
        PVvalT page, error;
        if (document->Get("CurrentPage", page) && page.IterPtr()) {
            PVbaseC* container = page.IterPtr()->GetObject();
            IterIdC it;
            for (int more = container->GetFirst("Kid", it); more; more = container->GetNext(it))
                if (it.GetObject() && it.GetObject()->GoTypeId() == kGoTypeEquation)
                    it.GetObject()->Get("ErrorMessage", error);
        }
        PVexpressC* top = dataset->FindExpression("start");
        PVvalT value;
        if (!top || !top->Get("formattedValue", value, PVvalT::InitInt(0))) return "<none>";
        return value.AsString().str();
    }
    QImage Picture() const { return window->ViewWidget()->grab().toImage(); }

    // The pull-down entry picked from the keyboard, one arrow step at a time, as a user does.
    void PickInPulldown(const char* name) {
        WinInstC* ui = ui::ToWindow(static_cast<const AvalT*>(window->WinInst()));
        ASSERT_NE(ui, nullptr);
        WinPulldownC* pulldown = WinPulldownC::Find(ui, "DefaultDataset");
        ASSERT_NE(pulldown, nullptr) << "the window shows no dataset pull-down";
        QComboBox* combo = pulldown->Combo();
        const int wanted = combo->findText(name);
        ASSERT_GE(wanted, 0) << name << " is not offered";
        ASSERT_TRUE(combo->isEnabled());
        for (int guard = 0; combo->currentIndex() != wanted && guard < combo->count(); ++guard) {
            const int key = combo->currentIndex() < wanted ? Qt::Key_Down : Qt::Key_Up;
            QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier);
            QKeyEvent release(QEvent::KeyRelease, key, Qt::NoModifier);
            QApplication::sendEvent(combo, &press);
            QApplication::sendEvent(combo, &release);
        }
        ASSERT_EQ(combo->currentIndex(), wanted);
    }

    PVobjC* document = nullptr;
    PVwinC* window = nullptr;
    PVdssObjC* dataset = nullptr;
};

struct WayT {
    const char* name;
    const DatasetT* to;
    std::function<void(DefaultDatasetChild&, const DatasetT&)> choose;
};

// One after another from "rising": each way switches to the other dataset.
TEST_F(DefaultDatasetChild, EveryWayOfChoosingReReadsTraceAndEquationAndRedraws) {
    ASSERT_EQ(dataset->DefaultDataset(), StringC("rising"));
    ASSERT_NE(Trace(), nullptr);
    EXPECT_EQ(Equation(), "0.000000");
    EXPECT_DOUBLE_EQ(Trace()->GetYMax(), 1);
    const std::vector<WayT> ways = {
        {"window pull-down", &kFalling,
         [](DefaultDatasetChild& t, const DatasetT& d) { t.PickInPulldown(d.name); }},
        {"parent command", &kRising,
         [](DefaultDatasetChild&, const DatasetT& d) {
             EXPECT_EQ(Send(std::string("SET_DEFAULT_DATASET ") + d.name), "");
         }},
        {"controller command", &kFalling,
         [](DefaultDatasetChild& t, const DatasetT& d) {
             ActionInC action(kChangeDefaultDataset, pvs_win_inst(t.window->WinInst()), ZslWinInstC(),
                              StringC(d.name));
             PVsysC::Root()->DispatchActionEvent(action);
         }},
    };
    for (const WayT& way : ways) {
        SCOPED_TRACE(way.name);
        const QImage before = Picture();
        document->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
        way.choose(*this, *way.to);
        Settle(200);
        const DatasetT& d = *way.to;
        EXPECT_EQ(dataset->DefaultDataset(), StringC(d.name));
        ASSERT_NE(Trace(), nullptr);
        const double high = std::max(d.first, d.last), low = std::min(d.first, d.last);
        EXPECT_DOUBLE_EQ(Trace()->GetYMax(), high);
        EXPECT_DOUBLE_EQ(Trace()->GetYMin(), low);
        // The auto-scaled y axis was laid out again around the new points.
        EXPECT_LE(YAxis()->Minimum(), low);
        EXPECT_GE(YAxis()->Maximum(), high);
        EXPECT_GT(YAxis()->Minimum(), low - (high - low));
        char text[32];
        std::snprintf(text, sizeof text, "%f", d.first);
        EXPECT_EQ(Equation(), text);
        EXPECT_NE(Picture(), before) << "the window was not drawn again";
        EXPECT_TRUE(document->State() & PVobjC::ModifiedE);
        EXPECT_TRUE(World().messages.empty()) << World().messages.front();
    }
}

// An empty document shows the display a dataset carries when that dataset is chosen in its window.
TEST_F(DefaultDatasetChild, ChoosingADatasetWithItsOwnDisplayFillsAnEmptyDocument) {
    const QString folder = World().folder.path() + "/empty";
    ASSERT_TRUE(QDir(folder).mkpath("data"));
    WriteDataset(folder + "/data", kRising);
    WriteDataset(folder + "/data", {"shown", 2, 4}, "pvsProbeCircuit(\"v(out)\", \"plot\", \"Shown\", 4);");
    Send("CHDIR " + folder.toStdString());
    Send("NEW_WIN");
    Settle(200);
    PVobjC* empty = PVsysC::Root()->CurrentDocument();
    ASSERT_NE(empty, nullptr);
    ASSERT_NE(empty, document);
    ASSERT_TRUE(PlotsOf(empty).empty());
    PVwinC* emptyWindow = nullptr;
    for (const auto& w : PVsysC::Root()->Windows())
        if (w->Document() == empty) emptyWindow = dynamic_cast<PVwinC*>(w.get());
    ASSERT_NE(emptyWindow, nullptr);
    window = emptyWindow;
    document = empty;
    dataset = empty->PageOwner()->GetDatasetObject();
    ASSERT_EQ(dataset->DefaultDataset(), StringC("rising"));
    PickInPulldown("shown");
    Settle(200);
    EXPECT_EQ(dataset->DefaultDataset(), StringC("shown"));
    const std::vector<RcsC*> plots = PlotsOf(empty);
    ASSERT_EQ(plots.size(), 1u);
    PVvalT title;
    plots[0]->Get("Title", title);
    EXPECT_EQ(title.AsString(), StringC("Shown"));
    const std::vector<GraphObjC*> traces = plots[0]->Traces();
    ASSERT_EQ(traces.size(), 1u);
    EXPECT_DOUBLE_EQ(dynamic_cast<PVtraceC*>(traces[0])->GetYMax(), 4);
}

// The user deletes the dataset the plot shows (File > Delete Dataset): the dataset server's change notice
// reaches the trace, which then reads as invalid instead of keeping the data of a file that is gone.
TEST_F(DefaultDatasetChild, DeletingTheShownDatasetLeavesItsTraceInvalid) {
    constexpr int32_t kDeleteDataset = 13;
    ASSERT_NE(Trace(), nullptr);
    PVvalT name;
    ASSERT_TRUE(Trace()->Get("Name", name));
    ASSERT_EQ(name.AsString(), StringC("v(out)"));
    // The document may be showing either dataset after the tests before.
    const std::string shown = dataset->DefaultDataset().str();
    ASSERT_EQ(autil_perform(kPvsVocabularyName,
                            ("defun pvs_delete_dataset_dialog(w, d) { return list(\"" + shown + "\"); }").c_str()),
              1);
    ActionInC action(kDeleteDataset, pvs_win_inst(window->WinInst()), ZslWinInstC(), StringC());
    PVsysC::Root()->DispatchActionEvent(action);
    Settle(200);
    EXPECT_FALSE(QFile::exists(World().folder.path() + "/data/" + QString::fromStdString(shown) + ".ds"));
    ASSERT_NE(Trace(), nullptr);
    ASSERT_TRUE(Trace()->Get("Name", name));
    EXPECT_EQ(name.AsString().str(), "v(out) <invalid>");
    PVvalT points;
    Trace()->Get("NumPoints", points);
    EXPECT_EQ(points.AsInt(), 0);
    EXPECT_NE(Equation(), "0.000000");
    // The window is drawn over the invalid trace without trouble.
    EXPECT_FALSE(Picture().isNull());
}

TEST(DefaultDatasetChange, InAChildRun) {
    if (qEnvironmentVariableIsSet(kChildEnv)) GTEST_SKIP() << "the child runs only its own tests";
    // The program's world is not torn down at the child's exit, as in the other whole-program runs.
    const ChildRunT child = pvs_run_child_tests(kChildEnv, "DefaultDatasetChild.*", 120000, false);
    pvs_expect_child_passed(child, 3);
}

} // namespace
