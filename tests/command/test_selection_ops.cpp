// Picking and selecting through the real controller: clicks, Shift clicks, area selection, select all,
// the default actions of clicks and keys, the context menu and the selection's highlighting and redraw.
#include "SelectionOpsTest.h"

#include "CommandTestSupport.h"

#include "command/opdefs_hit_default_ops.h"
#include "command/opdefs_select_ops.h"
#include "model/DragC.h"
#include "model/TransactionC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "view/PVobjC.h"

namespace {

using SelectionOps = SelectionOpsTest;

// Boxes are placed in a document and then worked on in two ways: Mouse, Key and Action send events
// and commands, while RunOp calls a single operation and gives its result. The outcome is read
// from the selection, the highlighting, the document's text and state, the undo history and the
// record of called functions. The operation context is shared by the RunOp calls of a test, so a
// drag or command set in it matters to the calls that follow. Where a default action must change
// something, a swapped operation moves a box.
constexpr int32_t kSelectClick = MouseInC::LeftClickE;
constexpr int32_t kShift = MouseInC::ShiftE;
constexpr int32_t kSelectAllCommand = 31;

TEST_F(SelectionOps, AClickSelectsAndHighlightsTheShapeUnderTheMouse) {
    BoxC* a = AddBox({100, 100, 300, 300});
    BoxC* b = AddBox({400, 400, 600, 600});
    // The point lies on the box's border: y 100 is an edge of a box that spans 100 to 300. The
    // later click at (600, 500) meets the other box's edge at x 600 in the same way.
    Mouse(kSelectClick, 200, 100);
    EXPECT_TRUE(IsSelected(a));
    EXPECT_TRUE(IsHighlighted(a));
    EXPECT_FALSE(IsSelected(b));
    EXPECT_NE(Called().find("api_call_ui_functions"), std::string::npos);

    // Another click replaces the selection; the first shape loses its highlight.
    Mouse(kSelectClick, 600, 500);
    EXPECT_TRUE(IsSelected(b));
    EXPECT_FALSE(IsSelected(a));
    EXPECT_FALSE(IsHighlighted(a));
    EXPECT_TRUE(IsHighlighted(b));
}

TEST_F(SelectionOps, ShiftClicksAddAndRemoveAndEmptySpaceClearsOnlyWithoutShift) {
    BoxC* a = AddBox({100, 100, 300, 300});
    BoxC* b = AddBox({400, 400, 600, 600});
    struct {
        int32_t x, y, modifiers;
        bool aSelected, bSelected;
    } steps[] = {
        {200, 100, 0, true, false},      {600, 500, kShift, true, true}, {2000, 2000, kShift, true, true},
        {200, 100, kShift, false, true}, {2000, 2000, 0, false, false},
    };
    // The steps build on one another, so their order matters. A plain click takes a, Shift adds b,
    // Shift on empty space keeps both, Shift on a removes it alone, and a plain click on empty
    // space clears the rest.
    for (const auto& s : steps) {
        Mouse(kSelectClick, s.x, s.y, s.modifiers);
        EXPECT_EQ(IsSelected(a), s.aSelected) << s.x << "," << s.y << " shift " << s.modifiers;
        EXPECT_EQ(IsSelected(b), s.bSelected) << s.x << "," << s.y << " shift " << s.modifiers;
    }
}

TEST_F(SelectionOps, PickModesFollowTheEventAndShift) {
    struct {
        int32_t type, modifiers;
        bool firstDragPoint;
        int32_t mode;
    } cases[] = {
        {kSelectClick, 0, false, 2},
        {kSelectClick, kShift, false, 5},
        {MouseInC::LeftDragStartE, kShift, false, 1},
        {MouseInC::RightClickE, kShift, false, 2},
        {MouseInC::RightClickE, kShift, true, 1},
        {kSelectClick, MouseInC::CtrlE, true, 2},
    };
    // Shift changes the mode of a plain left click from 2 to 5, and a left drag start with Shift
    // gives 1. For a right click with Shift the first drag point decides between 2 and 1; with
    // Ctrl on a left click, that flag still leaves 2.
    for (const auto& c : cases)
        EXPECT_EQ(opdefs_pick_mode(c.type, c.modifiers, c.firstDragPoint), c.mode)
            << c.type << "/" << c.modifiers;
}

TEST_F(SelectionOps, HitSelectNeedsAMouseAndADocumentAndRecordsTheHitPoint) {
    AddBox({100, 100, 300, 300});
    // Run without any mouse event, the operation answers with an error.
    EXPECT_EQ(RunOp("HitSelect"), PVopErrorE);
    opContext.command = 0;
    EXPECT_EQ(RunOp("HitSelect", kSelectClick, 150, 100, kShift), PVopNullE);
    EXPECT_EQ(opContext.hitPoint.x, 150);
    EXPECT_EQ(opContext.hitPoint.y, 100);
    EXPECT_EQ(opContext.clickModifiers, kShift);
    EXPECT_EQ(SelectedCount(), 1u);
    // A hit test selects nothing.
    EXPECT_EQ(RunOp("HitTest", kSelectClick, 2000, 2000), PVopNullE);
    EXPECT_EQ(SelectedCount(), 1u);
}

TEST_F(SelectionOps, SelectAllAndUnselectAll) {
    BoxC* a = AddBox({100, 100, 300, 300});
    BoxC* b = AddBox({400, 400, 600, 600});
    // Selecting all goes through the controller as a command, while the unselecting below runs the
    // operation directly. Both must bring the highlighting along with the selection.
    Action(kSelectAllCommand);
    EXPECT_TRUE(IsSelected(a) && IsSelected(b));
    EXPECT_TRUE(IsHighlighted(a) && IsHighlighted(b));
    EXPECT_EQ(RunOp("UnselectAll"), PVopNullE);
    EXPECT_EQ(SelectedCount(), 0u);
    EXPECT_FALSE(IsHighlighted(a) || IsHighlighted(b));
}

TEST_F(SelectionOps, AnAreaTakesWhatItEnclosesBordersIncluded) {
    BoxC* a = AddBox({100, 100, 300, 300});
    BoxC* b = AddBox({400, 400, 600, 600});
    struct {
        PVpointT start, drop;
        int32_t modifiers;
        bool aSelected, bSelected;
    } cases[] = {
        {{100, 100}, {300, 300}, 0, true, false}, // exactly along a's box
        {{650, 650}, {50, 50}, 0, true, true},    // drawn backwards
        {{150, 150}, {650, 650}, 0, false, true}, // only touches a
        {{2000, 2000}, {2100, 2100}, kShift, false, false},
    };
    for (const auto& c : cases) {
        // This plain click leaves just a selected before each area is tried. The cases can
        // therefore show that the area replaces the selection, even with Shift: the last one
        // encloses nothing and a is no longer selected.
        Mouse(kSelectClick, 200, 100);
        DragC drag;
        drag.startPoint = c.start;
        drag.dropPoint = c.drop;
        opContext.drag = &drag;
        EXPECT_EQ(RunOp("AreaSelect", MouseInC::LeftDragStopE, c.drop.x, c.drop.y, c.modifiers), PVopNullE);
        // The drag is a local of this loop pass, so the context must let go of it before it is
        // destroyed.
        opContext.drag = nullptr;
        EXPECT_EQ(IsSelected(a), c.aSelected) << c.start.x << "-" << c.drop.x;
        EXPECT_EQ(IsSelected(b), c.bSelected) << c.start.x << "-" << c.drop.x;
    }
}

TEST_F(SelectionOps, AnAreaSelectionStartsARubberBandAndSwitchesSnappingOffForIt) {
    DragC drag;
    opContext.drag = &drag;
    // Snapping is switched on first, so that the 0 read afterwards can only come from the setup
    // operation.
    doc->Set("SnapEnabled", PVvalT::InitInt(1));
    EXPECT_EQ(RunOp("AreaSelectSetup", MouseInC::LeftDragStartE, 120, 140), PVopPushDragCmdE);
    ASSERT_EQ(drag.Images().size(), 1u);
    // Masking with the three flags requires all of them to be set and leaves other bits of the
    // drag out of the comparison.
    EXPECT_EQ(drag.flags & (DragC::StartOnDragE | DragC::EndOnDragStopE | DragC::RestoreSnapE),
              DragC::StartOnDragE | DragC::EndOnDragStopE | DragC::RestoreSnapE);
    PVvalT snap;
    doc->Get("SnapEnabled", snap);
    EXPECT_EQ(snap.AsInt(), 0);
    EXPECT_EQ(sys->Contexts().Flags() & PVctxStackT::kBaseOnly, PVctxStackT::kBaseOnly);
    // Without a drag in the context there is nothing to hang the rubber band on, and the setup
    // answers with an error.
    opContext.drag = nullptr;
    EXPECT_EQ(RunOp("AreaSelectSetup", MouseInC::LeftDragStartE, 120, 140), PVopErrorE);
    // The setup left kBaseOnly in the context flags, so they are put back to 0 here.
    sys->SetContextFlags(0);
}

TEST_F(SelectionOps, TheDoubleClickRunsTheShapesDefaultAndAnUnchangedShapeLeavesNoUndo) {
    AddBox({100, 100, 300, 300});
    TransactionC* history = sys->CurrentContext()->front().undoStack;
    ASSERT_NE(history, nullptr);
    // The count is taken after the box is added and before the clicks. An equal count at the end
    // shows that neither the selecting click nor the default action added an undo step.
    const size_t before = history->UndoHistory().size();
    Mouse(kSelectClick, 200, 100);
    Called();
    Mouse(MouseInC::LeftDoubleClickE, 200, 100);
    EXPECT_NE(Called().find(" editPropCB"), std::string::npos);
    EXPECT_EQ(history->UndoHistory().size(), before);
    EXPECT_FALSE(history->IsOpen());
}

TEST_F(SelectionOps, AnArrowKeyRunsTheSelectedShapesKeyDefault) {
    AddBox({100, 100, 300, 300});
    Mouse(kSelectClick, 200, 100);
    Called();
    Key(KeyInC::UpArrowE);
    EXPECT_NE(Called().find(" pvs_default_uparrow_key"), std::string::npos);
}

TEST_F(SelectionOps, ADefaultThatChangesTheShapeIsOneUndoableStep) {
    BoxC* a = AddBox({100, 100, 300, 300});
    Mouse(kSelectClick, 200, 100);
    // The text is taken after the selecting click, so the comparisons below see the default
    // action's change and not the click's.
    const std::string before = DocumentText();
    // An operation that moves the selection stands for what a default may do.
    static BoxC* moved = nullptr;
    // The pointer is static so that the lambda can reach the box without a capture.
    moved = a;
    // The operation is swapped in under its name in capitals and asked for below as "ZoomAll"; the
    // changed text shows that the call still reaches it.
    OpSwapT swap("ZOOMALL", [](PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
        moved->SetBbox({150, 150, 350, 350});
        return PVopNullE;
    });
    EXPECT_EQ(opdefs_default_action(doc, nullptr, nullptr, nullptr, nullptr, PVvalT::InitChars("ZoomAll"),
                                    PVvalT::Null()),
              PVopNullE);
    const std::string after = DocumentText();
    ASSERT_NE(after, before);
    TransactionC* history = sys->CurrentContext()->front().undoStack;
    ASSERT_FALSE(history->UndoHistory().empty());
    // The newest step is at the front of the history, and it bears the name of the default action
    // instead of the operation that ran inside it.
    EXPECT_EQ(history->UndoHistory().front().Name(), StringC("Default Action"));
    EXPECT_EQ(RunOp("EditUndo"), PVopNullE);
    EXPECT_EQ(DocumentText(), before);
    EXPECT_EQ(RunOp("EditRedo"), PVopNullE);
    EXPECT_EQ(DocumentText(), after);
}

TEST_F(SelectionOps, AClickThatChangesNothingLeavesTheDocumentUnmodified) {
    BoxC* a = AddBox({100, 100, 300, 300});
    // The modified flag is cleared after the box is added; otherwise that addition could hide
    // whether the click sets it. The assertion below confirms the clean start.
    doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    ASSERT_FALSE(doc->State() & PVobjC::ModifiedE);
    Mouse(kSelectClick, 200, 100);
    EXPECT_TRUE(IsSelected(a));
    EXPECT_FALSE(doc->State() & PVobjC::ModifiedE) << "the click only selected the box";
    // "!nothing" succeeds without touching the shape, so running a default must not by itself mark
    // the document as modified.
    EXPECT_EQ(opdefs_default_action(doc, nullptr, nullptr, nullptr, nullptr, PVvalT::InitChars("!nothing"),
                                    PVvalT::Null()),
              PVopNullE);
    EXPECT_FALSE(doc->State() & PVobjC::ModifiedE);
    // A default that changes the shape does.
    static BoxC* moved = nullptr;
    moved = a;
    OpSwapT swap("ZOOMALL", [](PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
        moved->SetBbox({150, 150, 350, 350});
        return PVopNullE;
    });
    opdefs_default_action(doc, nullptr, nullptr, nullptr, nullptr, PVvalT::InitChars("ZoomAll"),
                          PVvalT::Null());
    EXPECT_TRUE(doc->State() & PVobjC::ModifiedE);
}

TEST_F(SelectionOps, DefaultValuesAndTheirAbsence) {
    AddBox({100, 100, 300, 300});
    Mouse(kSelectClick, 200, 100);
    struct {
        PVvalT specific, generic;
        PVopResultE result;
    } cases[] = {
        {PVvalT::Null(), PVvalT::Null(), PVopErrorE},
        {PVvalT::InitInt(0), PVvalT::InitInt(0), PVopErrorE},
        {PVvalT::InitInt(0), PVvalT::InitChars("!nothing"), PVopNullE},
        {PVvalT::InitInt(7), PVvalT::Null(), PVopErrorE},
        {PVvalT::InitChars("Cancel"), PVvalT::Null(), PVopCancelE},
        {PVvalT::InitChars("NoSuchOperation"), PVvalT::Null(), PVopNullE},
    };
    TransactionC* history = sys->CurrentContext()->front().undoStack;
    const size_t before = history->UndoHistory().size();
    // Null or 0 as the specific value passes to the generic one, so 0 with "!nothing" succeeds,
    // while two empty values are an error. The number 7 is also an error, but an unknown operation
    // name gives PVopNullE. Whatever the result, no transaction may stay open and no undo step may
    // be added.
    for (const auto& c : cases) {
        EXPECT_EQ(opdefs_default_action(doc, nullptr, nullptr, nullptr, nullptr, c.specific, c.generic),
                  c.result);
        EXPECT_FALSE(history->IsOpen());
    }
    EXPECT_EQ(history->UndoHistory().size(), before);
}

TEST_F(SelectionOps, EditItemNeedsASelection) {
    AddBox({100, 100, 300, 300});
    EXPECT_EQ(RunOp("EditItem"), PVopErrorE);
    Mouse(kSelectClick, 200, 100);
    EXPECT_EQ(RunOp("EditItem"), PVopNullE);
}

TEST_F(SelectionOps, ARightClickOnEmptySpaceShowsAMenu) {
    Mouse(MouseInC::RightClickE, 2000, 2000);
    EXPECT_NE(Called().find(" install_popup"), std::string::npos);
}

TEST_F(SelectionOps, HighlightingFollowsTheWindowAndItsOnScreenEditing) {
    BoxC* a = AddBox({100, 100, 300, 300});
    Mouse(kSelectClick, 200, 100);
    EXPECT_EQ(RunOp("UnhighliteSelected", kSelectClick, 0, 0), PVopNullE);
    EXPECT_FALSE(IsHighlighted(a));
    // The answer is PVopCancelE even though the highlight does come back, so this result must not
    // be read as a failure. The unhighlighting above answers PVopNullE.
    EXPECT_EQ(RunOp("HighliteSelected", kSelectClick, 0, 0), PVopCancelE);
    EXPECT_TRUE(IsHighlighted(a));
    // Both operations need a mouse event. Without one they answer with an error and leave the
    // highlight as it was.
    EXPECT_EQ(RunOp("UnhighliteSelected"), PVopErrorE);
    EXPECT_EQ(RunOp("HighliteSelected"), PVopErrorE);
    EXPECT_TRUE(IsHighlighted(a));

    // While text is edited on screen the editor owns the highlighting.
    ASSERT_TRUE(Run("defun api_is_graph_in_on_screen_edit_mode(g) { return TRUE; }"));
    EXPECT_EQ(RunOp("UnhighliteSelected", kSelectClick, 0, 0), PVopCancelE);
    EXPECT_TRUE(IsHighlighted(a));
    // The highlight is removed through the document itself, because the operation just declined to
    // do so. Only from this state can the next call show that highlighting is also held back.
    doc->Set("UnhighliteSelected", PVvalT::Null());
    EXPECT_EQ(RunOp("HighliteSelected", kSelectClick, 0, 0), PVopCancelE);
    EXPECT_FALSE(IsHighlighted(a));
    // Defining the function again puts its answer back to FALSE, since the TRUE definition would
    // otherwise stay in force.
    ASSERT_TRUE(Run("defun api_is_graph_in_on_screen_edit_mode(g) { return FALSE; }"));
}

TEST_F(SelectionOps, EraseAndDrawAnswerCancelInEveryCase) {
    const char* ops[] = {"EraseSelectedObject", "EraseSelectedObjects", "DrawSelectedObject",
                         "DrawSelectedObjects"};
    // The first pass runs with nothing selected and the second with one box selected. The result
    // is the same in both, and the last check shows that the selection survives.
    for (const char* op : ops)
        EXPECT_EQ(RunOp(op), PVopCancelE) << op;
    AddBox({100, 100, 300, 300});
    Mouse(kSelectClick, 200, 100);
    for (const char* op : ops)
        EXPECT_EQ(RunOp(op), PVopCancelE) << op;
    EXPECT_EQ(SelectedCount(), 1u);
}

} // namespace
