// The controller stack under the root: the root hands it input for its windows, scripts reach its
// command dictionary as the root's "Command" kids, and documents that ask for it get a log of commands
// and mouse events that repeats the same work when it is run.
#include "RootCommandTest.h"

#include "command/pvs_command_log.h"
#include "view/PVobjC.h"
#include "zsl/Autil.h"

#include <QTemporaryDir>
#include <fstream>
#include <sstream>

namespace {

using RootCommands = RootCommandTest;

TEST_F(RootCommands, ScriptsWalkTheCommandNamesAndRedefineOpLists) {
    EXPECT_EQ(Eval("get(get_first(sysId, \"Command\"), \"Name\")"), "DefaultCmd");
    ASSERT_TRUE(Run("n = 0; c = get_first(sysId, \"Command\"); while (c) { n = n + 1; c = get_next(c); }"));
    EXPECT_EQ(Eval("n"), "230");
    // A command that is running keeps running its old lists; the new ones apply when it starts again.
    ASSERT_TRUE(Redefine("DefaultCmd", "Lclk", "~recordEffect"));
    ASSERT_TRUE(Venturi().Dictionary().ResetDefaultCommand());
    Mouse(MouseInC::LeftClickE, 5, 6);
    EXPECT_EQ(Eval("effects"), "list()");
    ASSERT_TRUE(Redefine("MenuEditCopy", "Lclk", "~recordEffect"));
    ASSERT_TRUE(Redefine("MenuEditCopy", "Init", "noOp"));
    EXPECT_FALSE(Redefine("MenuEditCopy", "Resume", "noOp"));
    Action(26);
    EXPECT_EQ(Venturi().GetContext().commandIds, (std::vector<int32_t>{26, 0}));
    Mouse(MouseInC::LeftClickE, 5, 6);
    EXPECT_EQ(Eval("effects"), "list(list(5, 6, 0, 1, 0))");
    // A window without views keeps the point when the context lookup maps it.
    MouseInC raw;
    raw.winInst = pvs_win_inst(sys->CurrentWindow()->WinInst());
    raw.eventType = MouseInC::LeftClickE, raw.x = 8, raw.y = 9;
    EXPECT_EQ(sys->DispatchMouseEvent(raw), 1);
    EXPECT_EQ(Eval("effects"), "list(list(5, 6, 0, 1, 0), list(8, 9, 0, 1, 0))");
    EXPECT_EQ(Venturi().CurrentDocument(), Document());
    EXPECT_FALSE(Venturi().IsDragging());
}

TEST_F(RootCommands, ACommandReplacedByAScriptWhileItIsBeingStartedStaysWhole) {
    // The default Action list redefines the command the action is about to start.
    ASSERT_TRUE(Run("defun redefineCopy() { c = get_first(sysId, \"Command\");"
                    " while (get(c, \"Name\") != \"MenuEditCopy\") c = get_next(c);"
                    " set(c, \"Init\", \"~recordEffect Cancel\"); c = NULL; }"));
    ASSERT_TRUE(Redefine("DefaultCmd", "Act", "~redefineCopy SuspendPush"));
    ASSERT_EQ(Venturi().PushCtrl(std::make_unique<CtrlC>(Venturi().Dictionary())), 1);
    Action(26);
    // The command started is the one looked up for the action; the new lists apply next time.
    EXPECT_EQ(Eval("effects"), "list()");
    EXPECT_EQ(Venturi().Top().Depth(), 1u);
    Action(26);
    EXPECT_EQ(Eval("effects"), "list(list(0, 0, 26, 0, 0))");
    EXPECT_NE(Venturi().PopCtrl(), nullptr);
    EXPECT_EQ(Venturi().PopCtrl(), nullptr);
}

TEST_F(RootCommands, ScriptItemsGetTheWindowValueAndTheCurrentDocumentsHandle) {
    ASSERT_TRUE(Run("seen = list(); defun recordDocument(w, d, x, y, c, t, k) {"
                    " seen = append(seen, list(w, get(d, \"Name\"), c)); }"));
    ASSERT_TRUE(Document()->Set("Name", PVvalT::InitChars("doc")));
    ASSERT_TRUE(Redefine("MenuEditCopy", "Init", "~recordDocument Cancel"));
    Action(26);
    EXPECT_EQ(Eval("seen"), "list(list(\"win\", \"doc\", 26))");
    EXPECT_EQ(Venturi().GetContext().commandIds, std::vector<int32_t>{0});
}

TEST_F(RootCommands, ALoggedSessionReplaysTheSameEffectsOnAFreshDocument) {
    QTemporaryDir dir;
    const std::string log = dir.filePath("session.zsl").toStdString();
    ASSERT_TRUE(Redefine("MenuFileNew", "Init", "~recordEffect Cancel"));
    ASSERT_TRUE(Redefine("MenuEditCopy", "Init", "noOp"));
    ASSERT_TRUE(Redefine("MenuEditCopy", "LeftClick", "~recordEffect"));
    ASSERT_TRUE(Redefine("MenuEditCopy", "LeftDragStop", "~recordEffect"));
    ASSERT_TRUE(Redefine("MenuEditCopy", "LeftDrag", "~recordEffect"));
    ASSERT_TRUE(Redefine("MenuEditCopy", "Esc", "Cancel"));
    ASSERT_TRUE(Document()->Set("LogFileName", PVvalT::InitChars(log.c_str())));
    ASSERT_TRUE(Document()->Set("PVOstateSet", PVvalT::InitInt(0x100)));

    Action(5);
    Action(26);
    Mouse(MouseInC::MoveE, 1, 1);
    Mouse(MouseInC::LeftClickE, 1200, 3400);
    Mouse(MouseInC::LeftDragE, 1300, 3500);
    Mouse(MouseInC::LeftDragStopE, 1400, 3600, MouseInC::ShiftE);
    Key(KeyInC::EscapeE);
    PVvalT open;
    ASSERT_TRUE(Document()->Get("PVOstate", open, PVvalT::InitInt(0x200)));
    EXPECT_EQ(open.AsInt(), 1);
    Document()->Set("PVOstateClear", PVvalT::InitInt(0x100));

    EXPECT_EQ(FileText(log), "\t set(sysId, \"Command\", 5);\n"
                             "\t set(sysId, \"Command\", 26);\n"
                             "\t set(sysId, \"Event\", 1, list(1200, 3400, 0));\n"
                             "\t set(sysId, \"Event\", 5, list(1400, 3600, 1));\n");
    const std::string session = Eval("effects");
    EXPECT_EQ(session, "list(list(0, 0, 5, 0, 0), list(1200, 3400, 0, 1, 0), list(1300, 3500, 0, 4, 0), "
                       "list(1400, 3600, 0, 5, 0))");

    // A fresh document in a new window, without logging, runs the log.
    PVobjC* logged = Document();
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    sys->CloseObject(logged);
    ASSERT_EQ(sys->Documents().size(), 1u);
    ASSERT_TRUE(Run("effects = list();"));
    ASSERT_NE(autil_read_file("PVS_ZSL", log.c_str()), 0);
    // The drag movement was not logged, so it is not repeated; everything else is.
    EXPECT_EQ(Eval("effects"),
              "list(list(0, 0, 5, 0, 0), list(1200, 3400, 0, 1, 0), list(1400, 3600, 0, 5, 0))");
}

TEST_F(RootCommands, LoggingFollowsTheDocumentsBitsAndNeverLogsKeysOrMoves) {
    QTemporaryDir dir;
    const std::string log = dir.filePath("bits.zsl").toStdString();
    ASSERT_TRUE(Document()->Set("LogFileName", PVvalT::InitChars(log.c_str())));
    struct {
        int32_t bits;
        int32_t type;
        bool logged;
    } cases[] = {
        {0, 1, false},    {0x100, 0, false}, {0x100, 4, false}, {0x100, 9, false}, {0x500, 4, true},
        {0x500, 9, true}, {0x100, 1, true},  {0x100, 2, true},  {0x100, 3, true},  {0x100, 5, true},
        {0x100, 6, true}, {0x100, 7, true},  {0x100, 8, true},  {0x100, 10, true}, {0x100, 17, true},
    };
    for (const auto& c : cases) {
        // Switching logging off would close the log: only the drag bit changes between cases.
        Document()->Set("PVOstateClear", PVvalT::InitInt(0x400));
        Document()->Set("PVOstateSet", PVvalT::InitInt(c.bits));
        MouseInC mouse;
        mouse.eventType = c.type, mouse.x = 7, mouse.y = -8;
        EXPECT_EQ(pvs_log_event(Document(), mouse), c.logged ? 1 : 0) << c.bits << " " << c.type;
    }
    // Keys never reach the log.
    Key('a');
    Key(KeyInC::EscapeE);
    EXPECT_EQ(pvs_log_command(nullptr, 5), 0);
    // Switching logging off closes the log.
    Document()->Set("PVOstateClear", PVvalT::InitInt(0x100));
    EXPECT_EQ(pvs_log_command(Document(), 5), 0);
    std::string expected;
    for (const auto& c : cases)
        if (c.logged)
            expected += "\t set(sysId, \"Event\", " + std::to_string(c.type) + ", list(7, -8, 0));\n";
    EXPECT_EQ(FileText(log), expected);
    // An action for an id without a row is logged with that id.
    EXPECT_EQ(pvs_command_log_line(251), "\t set(sysId, \"Command\", 251);");
}

TEST_F(RootCommands, BaseContextOnlyCommandsSetAndClearTheRootsMode) {
    ASSERT_TRUE(Redefine("MenuEditSelectAll", "Init", "noOp"));
    ASSERT_TRUE(Redefine("MenuEditSelectAll", "Esc", "Cancel"));
    sys->SetContextFlags(0);
    Action(31);
    EXPECT_EQ(sys->Contexts().Flags() & PVctxStackT::kBaseOnly, PVctxStackT::kBaseOnly);
    Key(KeyInC::EscapeE);
    EXPECT_EQ(sys->Contexts().Flags() & PVctxStackT::kBaseOnly, 0);
}

} // namespace
