// The controller: inputs run the op list of their slot in the top command, and the answers steer the
// stack of commands (start, end, drag push and hand-down, follow-ups), never without end.
#include "CtrlHarness.h"

#include "app/pvs_vocabulary.h"
#include "command/OpContextT.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "zsl/Autil.h"

#include <algorithm>

namespace {

using Controller = CtrlHarness;

TEST_F(Controller, AMenuActionStartsItsCommandWhichRunsItsListsUntilItEnds) {
    Fake("EditUndo");
    Fake("ZoomBox");
    Fake("HitSelect");
    Fake("DragCleanUp");
    Fake("BoxRubberNoScaleInit");
    Define("pvsToolZoomRect", "LeftClick", "ZoomBox");
    Build();
    EXPECT_EQ(Stack(), "DefaultCmd");

    // One-shot: the Initialize list ends with Cancel, so only the default command stays.
    EXPECT_EQ(Action(22), PVopCancelE);
    EXPECT_EQ(Ran(), "DragCleanUp:a22 EditUndo:a22");
    EXPECT_EQ(Stack(), "DefaultCmd");

    // A tool stays active and its LeftClick list takes the click.
    EXPECT_EQ(Action(133), PVopNullE);
    EXPECT_EQ(Stack(), "DefaultCmd pvsToolZoomRect");
    EXPECT_EQ(ctrl->Ids().front(), 133);
    Ran();
    Mouse(MouseInC::LeftClickE, 50, 60);
    EXPECT_EQ(Ran(), "ZoomBox:m1@50,60");
    // Keys: a character goes to KeyHit, Escape to the Escape list, which cancels the tool.
    Key('a');
    EXPECT_EQ(Stack(), "DefaultCmd pvsToolZoomRect");
    EXPECT_EQ(Key(KeyInC::EscapeE), PVopCancelE);
    EXPECT_EQ(Stack(), "DefaultCmd");
    EXPECT_EQ(Ran(), "DragCleanUp:k-1000");

    // The default command's LeftClick list.
    Mouse(MouseInC::LeftClickE, 1, 2);
    EXPECT_EQ(Ran(), "DragCleanUp:m1@1,2 HitSelect:m1@1,2");
    EXPECT_EQ(ctrl->TopContext()->point.x, 1);
}

TEST_F(Controller, MouseTypesRunTheirSlotsAndTypesWithoutOneRunNothing) {
    const char* lists[] = {"MouseMove", "LeftClick",    "LeftDoubleClick",  "LeftDragStart",
                           "LeftDrag",  "LeftDragStop", "LeftPressAndHold", "RightClick"};
    const char* ops[] = {"ZoomInX2", "ZoomOutX2",     "ZoomScale1",     "ZoomBox",
                         "ZoomAll",  "ViewNewWindow", "ViewRedrawView", "ViewNextPage"};
    for (size_t i = 0; i < 8; ++i) {
        Fake(ops[i]);
        Define("DefaultCmd", lists[i], ops[i]);
    }
    Build();
    struct {
        int32_t type;
        const char* ran;
    } cases[] = {
        {0, "ZoomInX2:m0@3,4"},
        {1, "ZoomOutX2:m1@3,4"},
        {2, "ZoomScale1:m2@3,4"},
        {3, "ZoomBox:m3@3,4"},
        {17, "ZoomBox:m17@3,4"},
        {4, "ZoomAll:m4@3,4"},
        {5, "ViewNewWindow:m5@3,4"},
        {6, "ViewRedrawView:m6@3,4"},
        {7, "ViewNextPage:m7@3,4"},
        {8, ""},
        {9, ""},
        {10, ""},
        {-1, ""},
    };
    for (const auto& c : cases) {
        Mouse(c.type, 3, 4);
        EXPECT_EQ(Ran(), c.ran) << c.type;
        EXPECT_EQ(Stack(), "DefaultCmd");
    }
}

TEST_F(Controller, AnotherActionEndsTheActiveCommandAndStartsTheNewOne) {
    Fake("EditUndo");
    Fake("DragCleanUp");
    Build();
    // An id without a row starts the null command, which stays until the next action.
    EXPECT_EQ(Action(3), PVopNullE);
    EXPECT_EQ(Stack(), "DefaultCmd pvsNullCmd");
    EXPECT_EQ(Action(22), PVopCancelE);
    EXPECT_EQ(Ran(), "DragCleanUp:a3 EditUndo:a22");
    EXPECT_EQ(Stack(), "DefaultCmd");
    // Ids no command serves start nothing.
    ActionInC action(300, ZslWinInstC(), ZslWinInstC());
    EXPECT_EQ(ctrl->ActionIn(action, dict->CmdById(300)), PVopNullE);
    EXPECT_EQ(Stack(), "DefaultCmd");
}

TEST_F(Controller, FollowUpCodesRunTheListsOfTheCurrentCommand) {
    // An action list answering a left click: the empty mouse input becomes a left click at the
    // command's last point.
    Fake("ZoomBox", {PVopDoLclkE});
    Fake("ZoomAll");
    Fake("ViewNewWindow", {PVopDoEscE});
    Fake("ViewRedrawView");
    Define("pvsToolZoomRect", "Action", "ZoomBox");
    Define("pvsToolZoomRect", "LeftClick", "ZoomAll");
    Define("pvsToolZoomRect", "KeyHit", "ViewNewWindow");
    Define("pvsToolZoomRect", "Escape", "ViewRedrawView");
    Define("pvsToolZoomRect", "Initialize", "noOp");
    Build();
    Action(133);
    Mouse(MouseInC::MoveE, 70, 80);
    Ran();
    EXPECT_EQ(Action(134), PVopNullE);
    EXPECT_EQ(Ran(), "ZoomBox:a134 ZoomAll:m1@70,80a134");
    // A key answering the Escape follow-up runs the Escape list with the key it came with.
    Key('x');
    EXPECT_EQ(Ran(), "ViewNewWindow:k120 ViewRedrawView:k120");
}

TEST_F(Controller, ACycleOfFollowUpsEndsWithAnErrorInsteadOfLoopingForever) {
    Fake("ZoomBox", {PVopDoInitE});
    Fake("ZoomAll", {PVopDoDoE});
    Define("pvsToolZoomRect", "Initialize", "ZoomBox");
    Define("pvsToolZoomAll", "Initialize", "noOp");
    Define("pvsToolZoomAll", "Do", "ZoomAll");
    Define("pvsToolZoomAll", "LeftClick", "ZoomAll");
    Build();
    EXPECT_EQ(Action(133), PVopErrorE);
    const std::string ran = Ran();
    EXPECT_EQ(std::count(ran.begin(), ran.end(), ':'), CtrlC::kMaxFollowUps + 1);
    // The controller still works afterwards.
    EXPECT_EQ(Stack(), "DefaultCmd pvsToolZoomRect");
    EXPECT_EQ(Key(KeyInC::EscapeE), PVopCancelE);
    EXPECT_EQ(Action(134), PVopNullE);
    EXPECT_EQ(Stack(), "DefaultCmd pvsToolZoomAll");
    EXPECT_EQ(Mouse(MouseInC::LeftClickE), PVopErrorE);
}

TEST_F(Controller, ADragPushesTheDragCommandAndHandsTheStopBackDown) {
    Fake("DragCleanUp");
    Fake("DragInit");
    Fake("HitSelect");
    Fake("HitDefaultDragStart");
    Fake("DragSelectedOrAreaSelectSetup", {PVopPushDragCmdE});
    Fake("DragInitialEntry");
    Fake("FreezeDragContextOnDragStart");
    Fake("DragHandOff", {PVopNullE, PVopDragDoneE});
    Fake("HitDefaultDragStop");
    Fake("MoveDoOrAreaSelect");
    Fake("DragDone", {PVopDragDoneE});
    Fake("DragHandleAction", {PVopDragDoneE});
    Build();

    Mouse(MouseInC::LeftDragStartE, 10, 20);
    EXPECT_EQ(Stack(), "DefaultCmd DragCmd");
    EXPECT_EQ(Ran(), "DragCleanUp:m3@10,20 DragInit:m3@10,20 HitSelect:m3@10,20 "
                     "HitDefaultDragStart:m3@10,20 DragSelectedOrAreaSelectSetup:m3@10,20 "
                     "DragInitialEntry:m3@10,20");
    OpContextT* shared = ctrl->TopContext();
    EXPECT_EQ(shared->flags & OpContextT::SharedWithDragE, OpContextT::SharedWithDragE);
    EXPECT_EQ(ctrl->Ids().front(), 2);

    Mouse(MouseInC::LeftDragE, 15, 25);
    EXPECT_EQ(Ran(), "DragHandOff:m4@15,25");
    // The stop ends the drag command and runs the default command's LeftDragStop list with the point.
    Mouse(MouseInC::LeftDragStopE, 30, 40);
    EXPECT_EQ(Ran(), "DragHandOff:m5@30,40 HitDefaultDragStop:m5@30,40 MoveDoOrAreaSelect:m5@30,40");
    EXPECT_EQ(Stack(), "DefaultCmd");
    EXPECT_EQ(ctrl->TopContext(), shared);
    EXPECT_EQ(shared->flags & OpContextT::SharedWithDragE, 0);
    EXPECT_EQ(shared->point.x, 30);

    // An action during a drag that answers "drag done" goes on to the command below as its Action list,
    // which starts the action's command.
    Mouse(MouseInC::LeftDragStartE, 2, 2);
    Ran();
    EXPECT_EQ(Action(22), PVopCancelE);
    EXPECT_EQ(Ran(), "DragHandleAction:a22 DragCleanUp:a22");
    EXPECT_EQ(Stack(), "DefaultCmd");

    // Escape during a drag: "DragDone", then the default command's Escape list.
    Mouse(MouseInC::LeftDragStartE, 1, 1);
    Ran();
    EXPECT_EQ(Stack(), "DefaultCmd DragCmd");
    Key(KeyInC::EscapeE);
    EXPECT_EQ(Ran(), "DragDone:k-1000 DragCleanUp:k-1000");
    EXPECT_EQ(Stack(), "DefaultCmd");
}

TEST_F(Controller, DoneAndCancelPushFromTheDefaultCommandNeverEndIt) {
    Fake("ZoomBox", {PVopDoneE});
    Fake("ZoomAll", {PVopCancelPushE});
    Define("DefaultCmd", "LeftClick", "ZoomBox");
    Define("DefaultCmd", "RightClick", "ZoomAll");
    Build();
    EXPECT_EQ(Mouse(MouseInC::LeftClickE), PVopDoneE);
    EXPECT_EQ(Stack(), "DefaultCmd");
    EXPECT_EQ(Mouse(MouseInC::RightClickE), PVopNullE);
    EXPECT_EQ(Stack(), "DefaultCmd");
    EXPECT_EQ(ctrl->PopCommand(), 0);
}

TEST_F(Controller, ACommandWhoseStartFailsEndsAtOnce) {
    Fake("BoxRubberNoScaleInit", {PVopErrorE});
    Fake("EditUndo");
    Fake("DragCleanUp");
    Build();
    // Left on the stack it would take every later action without doing anything.
    EXPECT_EQ(Action(133), PVopErrorE);
    EXPECT_EQ(Stack(), "DefaultCmd");
    Ran();
    EXPECT_EQ(Action(22), PVopCancelE);
    EXPECT_EQ(Ran(), "DragCleanUp:a22 EditUndo:a22");
}

TEST_F(Controller, KindMasksFollowTheCommandsCode) {
    Fake("LineRubberInit");
    Fake("PictureDragInit");
    Build();
    EXPECT_EQ(ctrl->KindMask(), 0u);
    Action(66); // MenuInsertLine: code 1
    EXPECT_EQ(ctrl->KindMask(), 0x2u);
    EXPECT_EQ(ctrl->TopContext()->kindMask, 0x2u);
    EXPECT_EQ(ctrl->TopContext()->command, 66);
    EXPECT_EQ(ctrl->TopContext()->kind, 2);
    Action(233); // the line command ends, MenuInsertPicture (code 39) starts
    EXPECT_EQ(ctrl->KindMask(), 1ull << 39);
    Key(KeyInC::EscapeE);
    EXPECT_EQ(Stack(), "DefaultCmd");
    EXPECT_EQ(ctrl->KindMask(), 0u);
}

class PaletteRelease : public CtrlHarness {
protected:
    void SetUp() override {
        CtrlHarness::SetUp();
        ASSERT_NE(pvs_register_vocabulary(), 0);
        ASSERT_NE(autil_perform("PVS_ZSL", "unpushed = 0; defun api_unpush_window_palette_item(w) {"
                                           " unpushed = unpushed + 1; }"),
                  0);
        const AvalTypeT* type = aval_find_type("WinInst");
        // The framework's window values carry a 64-bit serial; a type made here must agree with it.
        if (!type) type = aval_create_typex("WinInst", sizeof(int64_t), nullptr);
        const int64_t payload = 0;
        window = aval_allocf_value(type, &payload);
    }
    void TearDown() override {
        aval_free_value(window);
        CtrlHarness::TearDown();
    }
    PVopResultE WindowAction(int32_t command) {
        ZslWinInstC winInst;
        winInst.Set(window);
        ActionInC action(command, winInst, ZslWinInstC());
        return ctrl->ActionIn(action, dict->CmdById(command));
    }
    AvalT* window = nullptr;
};

TEST_F(PaletteRelease, TheButtonIsReleasedWhenTheLastCommandEndsUnlessTheWindowMayBeGone) {
    Build();
    struct {
        int32_t command;
        const char* unpushed;
    } cases[] = {
        {22, "1"},                                  // undo: one-shot
        {6, "1"},                                   // open, close, destroy: the window may be gone
        {7, "1"},  {21, "1"}, {210, "1"}, {3, "1"}, // the null command stays active
        {22, "3"}, // ends the null command (released) and runs the one-shot (released again)
    };
    for (const auto& c : cases) {
        WindowAction(c.command);
        EXPECT_EQ(EvalZsl("unpushed"), c.unpushed) << c.command;
    }
    // A trigger without a framework window value releases nothing.
    EXPECT_EQ(Action(22), PVopCancelE);
    EXPECT_EQ(EvalZsl("unpushed"), "3");
}

} // namespace
