// Every command of a document window's menus, tool palettes and page list, chosen as a user would in a
// window showing a small document: the program survives, no modal dialog stays open, and the document
// saves the same unless the command changes it. The commands run in a child run of this program, so that
// a crash or a hang fails one check here and names the command, instead of ending the whole test program.
#include "ProgramWorldT.h"
#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "app/pvs_vocabulary.h"
#include "command/CmdVenturiC.h"
#include "command/pvs_command_availability.h"
#include "model/PVdefaultsI.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "ui/ApplicationC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "ui/WinMenusC.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStringList>
#include <QTemporaryDir>
#include <QTimer>
#include <QWidget>
#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <iterator>
#include <memory>
#include <set>
#include <string>
#include <vector>

namespace {

const char* const kWalkChildEnv = "PVS_WINDOW_WALK_CHILD";
constexpr int32_t kMenuFileSave = 8;
constexpr int32_t kMenuFilePageSetup = 14;

enum EffectE {
    KeepsE,   // the document saves as it did before
    ChangesE, // the document saves differently
    ClosesE,  // the document and its window are gone
};

struct CommandCaseT {
    const char* name;
    int code;
    EffectE effect;
    // The title of the modal dialog the command opens (the walk closes it), or null.
    const char* dialog;
};

// Every code the window's menus, palettes and page list carry, in menu order.
const CommandCaseT kCommands[] = {
    {"FileNew", 5, KeepsE, nullptr},
    {"FileOpen", 6, KeepsE, "Open"},
    {"FileSave", 8, KeepsE, nullptr},
    {"FileSaveAs", 9, KeepsE, "Save As"},
    {"FileSaveCopyAs", 10, KeepsE, "Save a Copy As"},
    {"FileSaveAsTemplate", 11, KeepsE, "Plotview - Save As Template"},
    {"FileDeleteDataset", 13, KeepsE, nullptr},
    {"FileManageDatasetAliases", 12, KeepsE, nullptr},
    {"FileWriteDataToFile", 15, KeepsE, nullptr},
    {"FileWriteDataToCSV", 211, KeepsE, nullptr},
    {"FileExportSvg", 224, KeepsE, "Export SVG"},
    {"FileExportEmf", 229, KeepsE, "Export EMF"},
    {"FilePageSetup", 14, KeepsE, "Page Setup"},
    {"FilePrintSetup", 19, KeepsE, "Print Setup"},
    {"FilePrint", 16, KeepsE, "Print"},
    {"FilePrintSelected", 17, KeepsE, nullptr},
    {"FilePrintAllPages", 191, KeepsE, "Print"},
    {"EditUndo", 22, KeepsE, nullptr},
    {"EditRedo", 23, KeepsE, nullptr},
    {"EditCut", 25, KeepsE, nullptr},
    {"EditCopy", 26, KeepsE, nullptr},
    {"EditPaste", 27, KeepsE, nullptr},
    {"EditDelete", 30, KeepsE, nullptr},
    {"EditSelectAll", 31, KeepsE, nullptr},
    {"EditItem", 24, KeepsE, nullptr},
    {"EditGroup", 32, KeepsE, nullptr},
    {"EditUngroup", 33, KeepsE, nullptr},
    {"EditFindEquation", 247, KeepsE, nullptr},
    {"EditPreferences", 35, KeepsE, nullptr},
    {"ArrangeMoveToFront", 36, KeepsE, nullptr},
    {"ArrangeSendToBack", 37, KeepsE, nullptr},
    {"ArrangeMoveForward", 38, KeepsE, nullptr},
    {"ArrangeMoveBackward", 39, KeepsE, nullptr},
    {"AlignLeftSides", 111, KeepsE, nullptr},
    {"AlignRightSides", 112, KeepsE, nullptr},
    {"AlignTops", 113, KeepsE, nullptr},
    {"AlignBottoms", 114, KeepsE, nullptr},
    {"AlignCentersVertical", 115, KeepsE, nullptr},
    {"AlignCentersHorizontal", 116, KeepsE, nullptr},
    {"ViewZoomAll", 134, KeepsE, nullptr},
    {"ViewRestoreLastView", 225, KeepsE, nullptr},
    // Without a screen the named-view dialogs count as cancelled and do not show.
    {"ViewSaveNamedView", 226, KeepsE, nullptr},
    {"ViewRestoreNamedView", 227, KeepsE, nullptr},
    {"ViewDeleteNamedViews", 228, KeepsE, nullptr},
    {"ViewPlotAutoscale", 147, KeepsE, nullptr},
    {"ViewPlotZoomIn", 148, KeepsE, nullptr},
    {"ViewPlotZoomOut", 149, KeepsE, nullptr},
    // Like the window's zoom rectangle, the tool turns snapping off until its rectangle is drawn.
    {"ViewPlotZoomRectangle", 150, ChangesE, nullptr},
    {"ViewScrollData", 55, KeepsE, nullptr},
    {"ViewNewWindow", 44, KeepsE, nullptr},
    {"ViewRedraw", 174, KeepsE, nullptr},
    {"InsertPlot", 63, KeepsE, nullptr},
    {"InsertTrace", 64, KeepsE, nullptr},
    {"InsertSliderPlot", 223, KeepsE, nullptr},
    {"InsertEquation", 65, KeepsE, nullptr},
    {"InsertText", 70, KeepsE, nullptr},
    {"InsertLine", 66, KeepsE, nullptr},
    {"InsertRectangle", 218, KeepsE, nullptr},
    {"InsertCircle", 67, KeepsE, nullptr},
    {"InsertPolygon", 68, KeepsE, nullptr},
    {"InsertPolyline", 69, KeepsE, nullptr},
    {"InsertPicture", 233, KeepsE, "Open Picture File"},
    {"InsertTemplate", 71, KeepsE, "Plotview - Insert Template"},
    {"InsertViewBox", 72, KeepsE, nullptr},
    {"InsertLegend", 177, KeepsE, nullptr},
    {"InsertSelectLegendOwner", 178, KeepsE, nullptr},
    {"InsertLegendNormal", 179, KeepsE, nullptr},
    {"InsertLegendIndented", 180, KeepsE, nullptr},
    // The mask and limit-line tools, like the zoom rectangle, turn snapping off until the shape is drawn.
    {"MaskRectangle", 182, ChangesE, nullptr},
    {"MaskLine", 183, ChangesE, nullptr},
    {"MaskPolygon", 184, ChangesE, nullptr},
    {"MaskPolyline", 185, ChangesE, nullptr},
    {"MaskPointer", 186, ChangesE, nullptr},
    {"MaskCircle", 193, ChangesE, nullptr},
    {"MaskLimitLineOutside", 238, ChangesE, nullptr},
    {"MaskLimitLineInside", 239, ChangesE, nullptr},
    {"MaskLimitLineGreaterThan", 240, ChangesE, nullptr},
    {"MaskLimitLineLessThan", 241, ChangesE, nullptr},
    {"PageNew", 75, KeepsE, nullptr},
    {"PageDelete", 76, KeepsE, nullptr},
    {"PageNext", 77, KeepsE, nullptr},
    {"PagePrevious", 78, KeepsE, nullptr},
    {"PageArrangeAndEdit", 79, KeepsE, nullptr},
    {"PageGoTo", 80, KeepsE, nullptr},
    {"DataAddMemoryTraces", 176, KeepsE, nullptr},
    {"DataDeleteMemoryTraces", 175, KeepsE, nullptr},
    {"DataHistoryOn", 194, KeepsE, nullptr},
    {"DataHistoryOff", 195, KeepsE, nullptr},
    {"DataHistoryOffSelected", 222, KeepsE, nullptr},
    {"DataHistoryPause", 196, KeepsE, nullptr},
    {"DataValueToolTips", 232, KeepsE, nullptr},
    {"DataHideAllPlotLogos", 234, KeepsE, nullptr},
    {"DataHidePlotLogo", 235, KeepsE, nullptr},
    {"DataShowPlotLogo", 236, KeepsE, nullptr},
    {"DataLinkServer", 169, KeepsE, nullptr},
    {"DataLinkLibrary", 170, KeepsE, nullptr},
    {"DataLinkDebug", 171, KeepsE, nullptr},
    {"DataVariableData", 172, KeepsE, nullptr},
    {"DataQuickVariableData", 173, KeepsE, nullptr},
    {"MarkerNew", 87, KeepsE, nullptr},
    {"MarkerNewPeak", 197, KeepsE, nullptr},
    {"MarkerNewValley", 198, KeepsE, nullptr},
    {"MarkerNewMaximum", 199, KeepsE, nullptr},
    {"MarkerNewMinimum", 200, KeepsE, nullptr},
    {"MarkerNewLine", 217, KeepsE, nullptr},
    {"MarkerDeltaOn", 88, KeepsE, nullptr},
    {"MarkerDeltaOff", 89, KeepsE, nullptr},
    {"MarkerOffsetOn", 201, KeepsE, nullptr},
    {"MarkerMove", 90, KeepsE, nullptr},
    {"MarkerMoveNext", 203, KeepsE, nullptr},
    {"MarkerMovePrevious", 204, KeepsE, nullptr},
    {"MarkerOptions", 91, KeepsE, nullptr},
    // With nothing selected the font and size entries change the defaults of new texts only.
    {"TextFont", 95, KeepsE, nullptr},
    {"Text6", 98, KeepsE, nullptr},
    {"Text8", 99, KeepsE, nullptr},
    {"Text10", 100, KeepsE, nullptr},
    {"Text12", 101, KeepsE, nullptr},
    {"Text14", 102, KeepsE, nullptr},
    {"Text16", 103, KeepsE, nullptr},
    {"Text20", 104, KeepsE, nullptr},
    {"Text24", 105, KeepsE, nullptr},
    {"TextLarger", 96, KeepsE, nullptr},
    {"TextSmaller", 97, KeepsE, nullptr},
    {"TextPlain", 107, KeepsE, nullptr},
    {"TextBold", 108, KeepsE, nullptr},
    {"TextItalic", 109, KeepsE, nullptr},
    {"HelpTopics", 57, KeepsE, nullptr},
    {"HelpIndex", 59, KeepsE, nullptr},
    {"HelpManuals", 61, KeepsE, nullptr},
    {"HelpQuickStart", 243, KeepsE, nullptr},
    {"HelpAbout", 62, KeepsE, nullptr},
    {"PaletteRectangularPlot", 118, KeepsE, nullptr},
    {"PalettePolar", 120, KeepsE, nullptr},
    {"PaletteSmith", 119, KeepsE, nullptr},
    {"PaletteAntenna", 220, KeepsE, nullptr},
    {"PaletteList", 121, KeepsE, nullptr},
    {"PaletteStack", 122, KeepsE, nullptr},
    {"PaletteEquation", 123, KeepsE, nullptr},
    {"PaletteSelect", 117, KeepsE, nullptr},
    {"PaletteLine", 124, KeepsE, nullptr},
    {"PaletteRectangle", 125, KeepsE, nullptr},
    {"PaletteCircle", 126, KeepsE, nullptr},
    {"PalettePolygon", 127, KeepsE, nullptr},
    {"PalettePolyline", 128, KeepsE, nullptr},
    {"PaletteText", 129, KeepsE, nullptr},
    {"PaletteZoomIn", 130, KeepsE, nullptr},
    {"PaletteZoomOut", 131, KeepsE, nullptr},
    {"PaletteActualSize", 132, KeepsE, nullptr},
    // The tool turns snapping off until its rectangle is drawn; a save while it waits writes that.
    {"PaletteZoomRectangle", 133, ChangesE, nullptr},
    {"PaletteAddProbedTrace", 167, KeepsE, nullptr},
    {"PaletteScrollDataToStart", 141, KeepsE, nullptr},
    {"PaletteScrollDataLeftPage", 142, KeepsE, nullptr},
    {"PaletteScrollDataLeft", 143, KeepsE, nullptr},
    {"PaletteScrollDataRight", 146, KeepsE, nullptr},
    {"PaletteScrollDataRightPage", 145, KeepsE, nullptr},
    {"PaletteScrollDataToEnd", 144, KeepsE, nullptr},
    {"PaletteInstrumentServer", 138, KeepsE, nullptr},
    {"PaletteDataFileTool", 139, KeepsE, nullptr},
    {"FileClose", 210, ClosesE, nullptr},
    {"FileExit", 20, KeepsE, nullptr},
};

ProgramWorldT& WalkWorld() {
    return pvs_program_world();
}

bool StartWalkWorld() {
    return pvs_start_program_world();
}

std::string WalkSend(const std::string& command) {
    return pvs_send_parent_command(command);
}

bool IsOpen(const PVobjC* document) {
    for (const auto& d : PVsysC::Root()->Documents())
        if (d.get() == document) return true;
    return false;
}

WinInstC* WindowOf(const PVobjC* document) {
    for (const auto& w : PVsysC::Root()->Windows())
        if (w->Document() == document) return ui::ToWindow(static_cast<const AvalT*>(w->WinInst()));
    return nullptr;
}

// The text a save of the document writes, without the line that holds the time of the save.
std::string SavedText(PVobjC* document) {
    const QString path = WalkWorld().folder.filePath("saved.pvs");
    QFile::remove(path);
    // A save runs with the save command as the last operation, which the writers read.
    const PVvalT kept = pvs_get_default(-1, "SysOperation");
    pvs_defaults_registry()->SetGlobalDefault("SysOperation", PVvalT::InitInt(kMenuFileSave));
    AvalT* args[] = {aval_copy_string(path.toLocal8Bit().constData()),
                     PVsysC::Root()->MakeHandle(document, "Object")};
    AvalT* done = nullptr;
    EXPECT_TRUE(autil_callv(kPvsVocabularyName, "PVOSnapShot", &done, 2, args));
    aval_free_values(2, args);
    aval_free_value(done);
    pvs_defaults_registry()->SetGlobalDefault("SysOperation", kept);
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<not written>";
    std::string text;
    for (const QByteArray& line : file.readAll().split('\n'))
        if (!line.contains("\"FileModifiedDateAndTime\"")) text += line.toStdString() + "\n";
    return text;
}

// Closes the modal dialogs that open while it runs, and notes their titles.
class ModalCloserC {
public:
    ModalCloserC() {
        timer_.setInterval(20);
        QObject::connect(&timer_, &QTimer::timeout, [this] {
            QWidget* modal = QApplication::activeModalWidget();
            if (!modal) return;
            titles.push_back(modal->windowTitle().toStdString());
            if (auto* dialog = qobject_cast<QDialog*>(modal))
                dialog->reject();
            else
                modal->close();
        });
        timer_.start();
    }
    std::vector<std::string> titles;

private:
    QTimer timer_;
};

void WalkSettle(int ms) {
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < ms)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

// Closes every document (answering No to the save question) and every other top-level window.
void CloseEverything() {
    ModalCloserC closer;
    PvsMessageAnswererT saved =
        pvs_set_message_answerer([](PvsMessageKindE, const QString&, const QString&) { return 0; });
    AvalT* result = nullptr;
    autil_callv(kPvsVocabularyName, "pvs_closeAllPVOs", &result, 0, nullptr);
    aval_free_value(result);
    pvs_set_message_answerer(std::move(saved));
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible()) top->close();
    WalkSettle(50);
}

class WindowWalkChild : public ::testing::TestWithParam<CommandCaseT> {
protected:
    void SetUp() override {
        if (!qEnvironmentVariableIsSet(kWalkChildEnv)) GTEST_SKIP() << "runs only inside the walk's child";
        ASSERT_TRUE(StartWalkWorld());
        // Each row starts from an idle command engine: a tool an earlier row left waiting for a click on
        // its page would otherwise take this row's command.
        PVsysC::Root()->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::Root()->Set("UnlockCurrentContext", PVvalT::InitInt(1));
        const QString path = WalkWorld().folder.filePath("walk.pvs");
        QFile::remove(path);
        ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/app/walk_document.pvs", path));
        WalkSend("OPEN_FILE " + path.toStdString());
        WalkSend("MAP_WIN");
        // The first drawing fits the text frames to their texts.
        WalkSettle(100);
        document = PVsysC::Root()->CurrentDocument();
        ASSERT_NE(document, nullptr);
        window = WindowOf(document);
        ASSERT_NE(window, nullptr);
        WalkWorld().messages.clear();
    }
    void TearDown() override {
        if (qEnvironmentVariableIsSet(kWalkChildEnv)) CloseEverything();
    }

    PVobjC* document = nullptr;
    WinInstC* window = nullptr;
};

TEST_P(WindowWalkChild, CommandLeavesTheProgramSound) {
    const CommandCaseT& c = GetParam();
    QAction* action = window->menus()->FindAction(c.code);
    ASSERT_NE(action, nullptr) << "no menu item or button carries " << c.code;
    window->menus()->Refresh();
    const bool enabled = action->isEnabled();
    const std::string before = SavedText(document);
    std::vector<std::string> dialogs;
    {
        ModalCloserC closer;
        // A user cannot choose a disabled entry (QAction::trigger would run it all the same).
        if (enabled) action->trigger();
        WalkSettle(100);
        dialogs = closer.titles;
    }
    std::printf("%s (%d): %s; dialogs %zu; messages:", c.name, c.code, enabled ? "enabled" : "disabled",
                dialogs.size());
    for (const std::string& m : WalkWorld().messages)
        std::printf(" [%s]", m.c_str());
    std::printf("\n");

    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    // A command that cannot run in this build is offered disabled, with the reason; Page Setup's entry
    // does its work in the script library instead of sending its code.
    const std::string reason = c.code == kMenuFilePageSetup ? "" : pvs_command_unavailable_reason(c.code);
    if (!reason.empty()) {
        EXPECT_FALSE(enabled);
        EXPECT_NE(action->statusTip().toStdString().find(reason), std::string::npos) << reason;
    }
    if (c.dialog)
        EXPECT_EQ(dialogs, std::vector<std::string>{c.dialog});
    else
        EXPECT_TRUE(dialogs.empty()) << dialogs.front();
    if (c.effect == ClosesE) {
        EXPECT_FALSE(IsOpen(document));
        return;
    }
    ASSERT_TRUE(IsOpen(document));
    EXPECT_NE(WindowOf(document), nullptr);
    if (c.effect == KeepsE)
        EXPECT_EQ(SavedText(document), before);
    else
        EXPECT_NE(SavedText(document), before);
}

INSTANTIATE_TEST_SUITE_P(Table, WindowWalkChild, ::testing::ValuesIn(kCommands),
                         [](const auto& info) { return std::string(info.param.name); });

using WindowWalkCoverage = WindowWalkChild;

// A menu item or button added later needs its row in the table above.
TEST_F(WindowWalkCoverage, TableHoldsEveryCodeTheWindowCarries) {
    std::set<int> listed;
    for (const CommandCaseT& c : kCommands)
        listed.insert(c.code);
    for (int code = 0; code < 1000; ++code)
        if (window->menus()->FindAction(code)) {
            EXPECT_TRUE(listed.count(code)) << "no row for code " << code;
        }
}

// The table is walked in a few child runs, each over a run of consecutive rows, so that the shards ctest
// runs this program in take one each.
constexpr int kWalkParts = 4;

class WindowWalk : public ::testing::TestWithParam<int> {};

TEST_P(WindowWalk, EveryCommandInAChildRun) {
    if (qEnvironmentVariableIsSet(kWalkChildEnv)) GTEST_SKIP() << "the child runs only its own tests";
    const int rows = int(std::size(kCommands));
    const int first = rows * GetParam() / kWalkParts, end = rows * (GetParam() + 1) / kWalkParts;
    QStringList filter;
    for (int i = first; i < end; ++i)
        filter << QString("Table/WindowWalkChild.CommandLeavesTheProgramSound/") + kCommands[i].name;
    if (GetParam() == 0) filter << "WindowWalkCoverage.*";
    const ChildRunT child = pvs_run_child_tests(kWalkChildEnv, filter.join(':'), 300000);
    pvs_expect_child_passed(child, int(filter.size()));
}

INSTANTIATE_TEST_SUITE_P(Parts, WindowWalk, ::testing::Range(0, kWalkParts));

} // namespace
