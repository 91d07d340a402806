/*
 * Sends mouse, key and menu events through the fixture and checks what they do to the page: moves
 * and copies of a selection, and shapes drawn with the palette tools. Results are read back from
 * the kids' boxes, the names on the undo stack and the stack of running commands. A gesture is
 * over when that stack holds just DefaultCmd; a palette tool stays on it after an insert until
 * Escape ends it. The last test needs no window: it looks operations up by name and compares their
 * answers.
 */
#include "DragWorldTest.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "model/GraphObjC.h"
#include "model/TransactionC.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "view/BoxC.h"
#include "view/CircleC.h"
#include "view/LineC.h"
#include "view/PVobjC.h"
#include "view/PolygonC.h"

namespace {

constexpr int32_t kEscape = -1000;
constexpr int32_t kPaletteLine = 124, kPaletteRect = 125, kPaletteCircle = 126, kPalettePolygon = 127,
                  kPalettePolyline = 128;

PVrectT boxOf(PVgocC* object) {
    return object->GetBbox();
}

// A line's start and end as a rectangle (its box has a margin).
PVrectT endsOf(PVgocC* line) {
    PVvalT x0, y0, x1, y1;
    line->Get("StartX", x0), line->Get("StartY", y0), line->Get("EndX", x1), line->Get("EndY", y1);
    // Init takes top, left, bottom, right, so each y goes before its x. The ends are not sorted: a
    // line drawn upwards gives a bottom smaller than its top.
    return PVrectT::Init(y0.AsInt(), x0.AsInt(), y1.AsInt(), x1.AsInt());
}

bool modified(PVobjC* document) {
    PVvalT state;
    document->Get("PVOstate", state);
    // Other state bits may be set as well, so only the modified bit is tested.
    return state.AsInt() & PVobjC::ModifiedE;
}

} // namespace

using DragOps = DragWorldTest;

TEST_F(DragOps, DraggingASelectedBoxMovesItInOneUndoStep) {
    PVgocC* box = SelectedBox(PVrectT::Init(100, 100, 300, 400));
    const size_t before = UndoNames().size();
    // The drag goes 30 right and 40 up, so top 100 becomes 60 and left 100 becomes 130, with the
    // size unchanged.
    DragFromTo({150, 150}, {180, 110});
    EXPECT_EQ(boxOf(box), PVrectT::Init(60, 130, 260, 430));
    // However many mouse events the drag consists of, it must add exactly one undo step.
    ASSERT_EQ(UndoNames().size(), before + 1);
    EXPECT_EQ(UndoNames().front(), "Move (Same Container)");
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    EXPECT_TRUE(modified(doc));
    Entry().undoStack->Undo();
    EXPECT_EQ(boxOf(box), PVrectT::Init(100, 100, 300, 400));
}

TEST_F(DragOps, CtrlAtTheDragStartCopiesTheSelection) {
    PVgocC* box = SelectedBox(PVrectT::Init(100, 100, 300, 400));
    // The offset is 100 across and 200 down: the copy's top goes from 100 to 300 and its left from
    // 100 to 200, while the original keeps its place.
    DragFromTo({150, 150}, {250, 350}, MouseInC::CtrlE);
    const std::vector<PVgocC*> kids = Kids();
    ASSERT_EQ(kids.size(), 2u);
    EXPECT_EQ(boxOf(box), PVrectT::Init(100, 100, 300, 400));
    // The test does not rely on the order of the kids; the copy is whichever one is not the
    // original.
    PVgocC* copy = kids[0] == box ? kids[1] : kids[0];
    EXPECT_EQ(boxOf(copy), PVrectT::Init(300, 200, 500, 500));
    EXPECT_EQ(UndoNames().front(), "Copy (Same Container)");
    Entry().undoStack->Undo();
    EXPECT_EQ(Kids().size(), 1u);
}

TEST_F(DragOps, EscapeDuringADragLeavesTheDocumentAsItWas) {
    PVgocC* box = SelectedBox(PVrectT::Init(100, 100, 300, 400));
    const size_t before = UndoNames().size();
    Mouse(MouseInC::LeftDragStartE, 150, 150);
    Mouse(MouseInC::LeftDragE, 200, 220);
    EXPECT_EQ(CommandStack(), (std::vector<std::string>{"DefaultCmd", "DragCmd"}));
    Key(kEscape);
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    // The button is still down when Escape is pressed, so a release follows. By then DragCmd is
    // gone, and the release must neither move the box nor add an undo step.
    Mouse(MouseInC::LeftDragStopE, 200, 220);
    EXPECT_EQ(boxOf(box), PVrectT::Init(100, 100, 300, 400));
    EXPECT_EQ(UndoNames().size(), before);
}

TEST_F(DragOps, AnImmovableSelectionIsDroppedAndTheGestureIgnored) {
    PVgocC* box = SelectedBox(PVrectT::Init(100, 100, 300, 400));
    // Set after the box was selected, so that the drag starts with a selection it may not move.
    // The drag then empties the selection, as the count of 0 shows.
    box->SetFlagBits(0x2000, true);
    DragFromTo({150, 150}, {250, 250});
    EXPECT_EQ(boxOf(box), PVrectT::Init(100, 100, 300, 400));
    PVvalT count;
    Entry().selectOwner->Get("NumSelected", count);
    EXPECT_EQ(count.AsInt(), 0);
}

// Each palette shape: a drag from the first corner to the second inserts it with that rectangle.
TEST_F(DragOps, PaletteShapesAreInsertedWhereTheyWereDragged) {
    struct CaseT {
        int32_t command;
        const char* undo;
        PVpointT to;
        PVrectT box;
    } const cases[] = {
        {kPaletteLine, "Insert Line", {600, 300}, PVrectT::Init(100, 200, 300, 600)},
        {kPaletteRect, "Insert Box", {600, 300}, PVrectT::Init(100, 200, 300, 600)},
        // A circle centred on the first point through the second.
        {kPaletteCircle, "Insert Circle", {600, 100}, PVrectT::Init(-300, -200, 500, 600)},
    };
    // The cases share one page, so each adds one kid to those before it; the type checks after the
    // loop rely on this order.
    for (const CaseT& c : cases) {
        const size_t kids = Kids().size();
        Action(c.command);
        // For the circle the radius is 600 - 200 = 400 around (200, 100), which gives top -300,
        // left -200, bottom 500 and right 600.
        DragFromTo({200, 100}, c.to);
        ASSERT_EQ(Kids().size(), kids + 1) << c.undo;
        PVgocC* made = Kids().back();
        EXPECT_EQ(c.command == kPaletteLine ? endsOf(made) : boxOf(made), c.box) << c.undo;
        EXPECT_EQ(UndoNames().front(), c.undo);
        EXPECT_TRUE(modified(doc));
        // The tool is still active after its insert and has to be ended before the next case
        // starts.
        Key(kEscape);
        EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"}) << c.undo;
    }
    ASSERT_NE(dynamic_cast<LineC*>(Kids()[0]), nullptr);
    EXPECT_NE(dynamic_cast<BoxC*>(Kids()[1]), nullptr);
    EXPECT_NE(dynamic_cast<CircleC*>(Kids()[2]), nullptr);
    // Just the last insert, the circle, is undone; the line and the box remain.
    Entry().undoStack->Undo();
    EXPECT_EQ(Kids().size(), 2u);
}

TEST_F(DragOps, ALineIsDrawnWithTwoClicksAndAClickInPlaceMakesNone) {
    Action(kPaletteLine);
    Mouse(MouseInC::LeftClickE, 100, 100);
    Mouse(MouseInC::MoveE, 150, 120);
    Mouse(MouseInC::LeftClickE, 200, 140);
    ASSERT_EQ(Kids().size(), 1u);
    ASSERT_NE(dynamic_cast<LineC*>(Kids()[0]), nullptr);
    EXPECT_EQ(endsOf(Kids()[0]), PVrectT::Init(100, 100, 140, 200));
    // The line tool is still running, so these clicks start and end a second line. Both ends are
    // the same point, and a line without length is not added.
    Mouse(MouseInC::LeftClickE, 300, 300);
    Mouse(MouseInC::LeftClickE, 300, 300);
    EXPECT_EQ(Kids().size(), 1u);
}

TEST_F(DragOps, ABoxDraggedToItsOwnHeightIsNotInserted) {
    Action(kPaletteRect);
    // Both points have y 100, so the box would be 300 wide and 0 high.
    DragFromTo({100, 100}, {400, 100});
    EXPECT_TRUE(Kids().empty());
}

TEST_F(DragOps, APolygonIsEnteredWithClicksAndEndedWithADoubleClick) {
    Action(kPalettePolygon);
    Mouse(MouseInC::LeftClickE, 100, 100);
    Mouse(MouseInC::MoveE, 200, 100);
    Mouse(MouseInC::LeftClickE, 300, 100);
    Mouse(MouseInC::MoveE, 300, 200);
    Mouse(MouseInC::LeftClickE, 300, 300);
    // The double click falls on the last vertex and ends the entry without adding a fourth one.
    // The move positions in between do not become vertices either.
    Mouse(MouseInC::LeftDoubleClickE, 300, 300);
    ASSERT_EQ(Kids().size(), 1u);
    auto* polygon = dynamic_cast<PolygonC*>(Kids()[0]);
    ASSERT_NE(polygon, nullptr);
    EXPECT_EQ(polygon->Vertices(), (std::vector<PVpointT>{{100, 100}, {300, 100}, {300, 300}}));
    EXPECT_EQ(UndoNames().front(), "Insert Polygon");
}

TEST_F(DragOps, PolylinesAlongOneLineAreKeptPolygonsAreNot) {
    // Both tools get the same three points, all at y 100, where a polygon would enclose no area.
    // One kid must remain at the end, and as it is not a PolygonC it came from the polyline pass.
    for (int32_t command : {kPalettePolyline, kPalettePolygon}) {
        Action(command);
        Mouse(MouseInC::LeftClickE, 100, 100);
        Mouse(MouseInC::MoveE, 200, 100);
        Mouse(MouseInC::LeftClickE, 300, 100);
        Mouse(MouseInC::MoveE, 400, 100);
        Mouse(MouseInC::LeftClickE, 500, 100);
        Mouse(MouseInC::LeftDoubleClickE, 500, 100);
        Key(kEscape);
    }
    ASSERT_EQ(Kids().size(), 1u);
    EXPECT_EQ(dynamic_cast<PolygonC*>(Kids()[0]), nullptr);
}

TEST_F(DragOps, EscapeAbandonsAPolygonEntry) {
    Action(kPalettePolygon);
    Mouse(MouseInC::LeftClickE, 100, 100);
    Mouse(MouseInC::MoveE, 200, 100);
    Mouse(MouseInC::LeftClickE, 300, 100);
    Mouse(MouseInC::MoveE, 300, 200);
    Key(kEscape);
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    // With the entry abandoned, this double click has nothing to finish and must not insert the
    // two vertices already clicked.
    Mouse(MouseInC::LeftDoubleClickE, 300, 300);
    EXPECT_TRUE(Kids().empty());
}

TEST_F(DragOps, ADragNearTheWindowBorderScrollsTheView) {
    ASSERT_TRUE(win->SetZoom(1.0));
    ASSERT_TRUE(win->Set("HorizontalScroll", PVvalT::InitInt(96)));
    // Read after zoom and scroll are set, as the box and all mouse positions are worked out from
    // this view.
    const PVrectT view = View();
    const int32_t cx = (view.left + view.right) / 2, cy = (view.top + view.bottom) / 2;
    PVgocC* box = SelectedBox(PVrectT::Init(cy - 100, cx - 100, cy + 100, cx + 100));
    Mouse(MouseInC::LeftDragStartE, cx, cy);
    Mouse(MouseInC::LeftDragE, cx + 50, cy);
    // 5 units from the right border is close enough to start scrolling, so the view's left edge
    // must grow.
    Mouse(MouseInC::LeftDragE, view.right - 5, cy);
    EXPECT_GT(View().left, view.left);
    // The release is 50 right of the start in page units. The box must move by exactly 50, with
    // nothing added for the distance the view scrolled meanwhile.
    Mouse(MouseInC::LeftDragStopE, cx + 50, cy);
    EXPECT_EQ(boxOf(box), PVrectT::Init(cy - 100, cx - 50, cy + 100, cx + 150));
}

// The answers that steer the drag command, by the input given.
TEST(DragAnswers, ViewActionsSuspendTheDragOtherInputsEndOrPassIt) {
    struct CaseT {
        const char* op;
        int32_t action;
        int32_t key;
        int32_t answer;
    } const cases[] = {
        {"DragHandleAction", 40, 0, PVopSuspendPushE},
        {"DragHandleAction", 134, 0, PVopSuspendPushE},
        {"DragHandleAction", 43, 0, PVopDragDoneE},
        {"DragHandleAction", 133, 0, PVopDragDoneE},
        {"DragHandleAction", 0, 0, PVopDragDoneE},
        {"ArrowKeyCommandAction", 0, 13, PVopDoLclkE},
        {"ArrowKeyCommandAction", 0, 32, PVopDoLclkE},
        {"ArrowKeyCommandAction", 0, 0, PVopNullE},
        {"DragCleanUp", 0, 0, PVopNullE},
        {"DragDone", 0, 0, PVopDragDoneE},
        {"MoveInit", 0, 0, PVopErrorE},
    };
    for (const CaseT& c : cases) {
        // A new context for each case, so a flag set by one operation cannot show up in the next.
        OpContextT context;
        OpContextT* slot = &context;
        ActionInC action(c.action, ZslWinInstC(), ZslWinInstC());
        KeyInC key;
        key.key = c.key;
        // An action or key of 0 in the table means that none is passed, so the operations also
        // have to cope with null inputs.
        EXPECT_EQ(LookupOp(c.op, nullptr)(nullptr, nullptr, c.action ? &action : nullptr,
                                          c.key ? &key : nullptr, &slot),
                  c.answer)
            << c.op << " " << c.action << " " << c.key;
        // Suspending the drag for a view command must also be noted in the context's flags; with
        // the other answers they stay 0.
        EXPECT_EQ(context.flags, c.answer == PVopSuspendPushE ? int32_t(OpContextT::ViewCommandInDragE) : 0);
    }
}
