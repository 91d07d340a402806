// Grouping and ungrouping the selection, and view boxes drawn in two rubber-band steps, through the menu
// commands of a real display window.
#include "LayoutWorldTest.h"

#include "command/OpDefTable.h"
#include "model/DragC.h"
#include "model/GroupC.h"
#include "model/TransactionC.h"
#include "plot/PVviewBoxC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "view/BoxC.h"

namespace {

// Each test runs menu or named operations against a live page and then compares the page's
// children, the undo names and often the command stack. One fixture starts with three boxes put on
// the page directly, the other keeps a pointer to the page. Action sends a command number as the
// menu does, while RunOp and a looked-up handler expose the result code. Child lists are compared
// in order, and the newest undo name is at the front.
constexpr int32_t kGroup = 32, kUngroup = 33, kInsertViewBox = 72;
constexpr int32_t kEscapeKey = -1000;

class GroupOps : public LayoutWorldTest {
protected:
    std::vector<PVgocC*> boxes;
    // Rectangles are given as top, left, bottom, right, while points are x, y. The second place is
    // therefore top 400, left 500, bottom 600, right 700.
    const std::vector<PVrectT> places = {PVrectT::Init(100, 100, 300, 300), PVrectT::Init(400, 500, 600, 700),
                                         PVrectT::Init(700, 900, 800, 1000)};
    void SetUp() override {
        LayoutWorldTest::SetUp();
        for (const PVrectT& r : places)
            boxes.push_back(NewBox(Page(), r));
    }
    // Creates the box directly in the container, not through a command, so it leaves no undo step
    // and tests can compare the whole history. EXPECT is used because the ASSERT macros need a
    // function returning void.
    PVgocC* NewBox(PVgocC& container, const PVrectT& r) {
        IterIdC it;
        EXPECT_TRUE(container.GetNew("Box", it, PVvalT::Null(), PVvalT::Null()));
        auto* box = dynamic_cast<PVgocC*>(it.GetObject());
        box->Set("Bbox", PVvalT::InitRect(r));
        return box;
    }
    // Picks the groups out of the page's children by dynamic cast. Tests call it again after undo
    // or redo instead of relying on a group pointer taken earlier.
    std::vector<GroupC*> Groups() {
        std::vector<GroupC*> out;
        for (PVgocC* kid : Kids())
            if (auto* g = dynamic_cast<GroupC*>(kid)) out.push_back(g);
        return out;
    }
    std::vector<PVbaseC*> KidsOf(PVgocC* container) {
        std::vector<PVbaseC*> out;
        IterIdC it;
        for (int more = container->GetFirst("Kid", it); more; more = container->GetNext(it))
            out.push_back(it.GetObject());
        return out;
    }
    std::vector<PVbaseC*> PageKids() { return KidsOf(&Page()); }
};

TEST_F(GroupOps, ThreeObjectsGroupAsOneStepAndOneUndoPutsThemBack) {
    for (PVgocC* box : boxes)
        Select(&Page(), box);
    // Cleared after the setup, so the Modified check below can only be satisfied by the command
    // itself.
    ClearModified();
    Action(kGroup);
    ASSERT_EQ(Groups().size(), 1u);
    GroupC* group = Groups()[0];
    EXPECT_EQ(PageKids(), std::vector<PVbaseC*>{group});
    EXPECT_EQ(KidsOf(group), (std::vector<PVbaseC*>{boxes[0], boxes[1], boxes[2]}));
    // The group's box is the union of its members: smallest top 100 and left 100, largest bottom
    // 800 and right 1000.
    EXPECT_EQ(group->GetBbox(), PVrectT::Init(100, 100, 800, 1000));
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Edit:Group"});
    EXPECT_TRUE(SelectedObjects().empty());
    EXPECT_TRUE(Modified());
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});

    Entry().undoStack->Undo();
    EXPECT_TRUE(Groups().empty());
    // Undo must restore the original order as well as the members, since the vectors compare
    // element by element.
    EXPECT_EQ(PageKids(), (std::vector<PVbaseC*>{boxes[0], boxes[1], boxes[2]}));
    Entry().undoStack->Redo();
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(KidsOf(Groups()[0]).size(), 3u);
}

TEST_F(GroupOps, AGroupMovesAsOneByMouse) {
    for (PVgocC* box : boxes)
        Select(&Page(), box);
    Action(kGroup);
    ASSERT_EQ(Groups().size(), 1u);
    // A drag from inside the first box takes the whole group along.
    DragFromTo({200, 200}, {250, 260});
    for (size_t i = 0; i < boxes.size(); ++i) {
        const PVrectT& r = places[i];
        // The drag adds 50 to x and 60 to y, so the first box goes from 100, 100, 300, 300 to 160,
        // 150, 360, 350. Boxes two and three lie outside the drag's start point and move only
        // through the group.
        EXPECT_EQ(boxes[i]->GetBbox(), PVrectT::Init(r.top + 60, r.left + 50, r.bottom + 60, r.right + 50)) << i;
    }
    EXPECT_EQ(UndoNames().front(), "Move (Same Container)");
}

TEST_F(GroupOps, ASelectionThatCannotBeGroupedChangesNothing) {
    IterIdC it;
    ASSERT_TRUE(Page().GetNew("Group", it, PVvalT::Null(), PVvalT::Null()));
    auto* other = dynamic_cast<PVgocC*>(it.GetObject());
    // This box sits inside a second group, which gives the mixed selection below an object whose
    // container is not the page.
    PVgocC* inner = NewBox(*other, PVrectT::Init(900, 900, 950, 950));
    struct {
        const char* what;
        std::vector<std::pair<PVgocC*, PVgocC*>> selected;
        // A single object is a cancel, whereas an empty or mixed selection is an error.
        PVopResultE result;
    } const cases[] = {
        {"one object", {{&Page(), boxes[0]}}, PVopCancelE},
        {"objects of two containers", {{&Page(), boxes[0]}, {other, inner}, {&Page(), boxes[1]}}, PVopErrorE},
        {"nothing", {}, PVopErrorE},
    };
    const std::vector<PVbaseC*> before = PageKids();
    for (const auto& c : cases) {
        // Drops the selection of the previous case, which would otherwise add to this one.
        Entry().selectOwner->Set("UnselectAll", PVvalT::Null());
        for (const auto& [container, object] : c.selected)
            Select(container, object);
        EXPECT_EQ(RunOp("GROUP"), c.result) << c.what;
        EXPECT_EQ(PageKids(), before) << c.what;
        EXPECT_EQ(KidsOf(other), std::vector<PVbaseC*>{inner}) << c.what;
        EXPECT_TRUE(UndoNames().empty()) << c.what;
    }
}

TEST_F(GroupOps, UngroupingDissolvesTheGroupAndLeavesTheBox) {
    Select(&Page(), boxes[0]);
    Select(&Page(), boxes[1]);
    Action(kGroup);
    ASSERT_EQ(Groups().size(), 1u);
    GroupC* group = Groups()[0];
    Select(&Page(), group);
    // A plain box is selected beside the group to show that ungrouping skips it and leaves its
    // place alone.
    Select(&Page(), boxes[2]);
    ClearModified();
    Action(kUngroup);
    EXPECT_TRUE(Groups().empty());
    // Grouping left the page with the third box followed by the group. The freed members come
    // after the box that stayed, so the original order 0, 1, 2 becomes 2, 0, 1.
    EXPECT_EQ(PageKids(), (std::vector<PVbaseC*>{boxes[2], boxes[0], boxes[1]}));
    EXPECT_EQ(boxes[2]->GetBbox(), places[2]);
    EXPECT_TRUE(SelectedObjects().empty());
    EXPECT_EQ(UndoNames().front(), "Edit:UnGroup");
    EXPECT_TRUE(Modified());

    Entry().undoStack->Undo();
    ASSERT_EQ(Groups().size(), 1u);
    EXPECT_EQ(KidsOf(Groups()[0]), (std::vector<PVbaseC*>{boxes[0], boxes[1]}));
    // Only the ungrouping is undone, so the page returns to the third box followed by the group,
    // not to three loose boxes.
    EXPECT_EQ(PageKids(), (std::vector<PVbaseC*>{boxes[2], Groups()[0]}));
}

TEST_F(GroupOps, AnEmptyGroupIsStillMarkedInvalidAndRecorded) {
    IterIdC it;
    ASSERT_TRUE(Page().GetNew("Group", it, PVvalT::Null(), PVvalT::Null()));
    auto* empty = dynamic_cast<PVgocC*>(it.GetObject());
    Select(&Page(), empty);
    // The result is the same as for an empty selection further down, so only the children and the
    // undo history tell the two apart.
    EXPECT_EQ(RunOp("UNGROUP"), PVopNullE);
    EXPECT_TRUE(Groups().empty());
    EXPECT_EQ(UndoNames(), std::vector<std::string>{"Edit:UnGroup"});
    Entry().undoStack->Undo();
    EXPECT_EQ(Groups().size(), 1u);
    // Nothing selected: nothing happens.
    Entry().selectOwner->Set("UnselectAll", PVvalT::Null());
    EXPECT_EQ(RunOp("UNGROUP"), PVopNullE);
    EXPECT_EQ(UndoNames().size(), 0u) << "the undone step went to the redo history";
}

class ViewBoxOps : public LayoutWorldTest {
protected:
    PVgocC* page = nullptr;
    void SetUp() override {
        LayoutWorldTest::SetUp();
        page = &Page();
    }
    // Read from the page itself: some cases run without a current context.
    std::vector<PVviewBoxC*> ViewBoxes() {
        std::vector<PVviewBoxC*> out;
        IterIdC it;
        for (int more = page->GetFirst("Kid", it); more; more = page->GetNext(it))
            if (auto* v = dynamic_cast<PVviewBoxC*>(it.GetObject())) out.push_back(v);
        return out;
    }
};

TEST_F(ViewBoxOps, TwoDragsPlaceAViewBoxShowingTheFirstArea) {
    struct {
        const char* what;
        PVpointT portFrom, portTo, boxFrom, boxTo;
    } const cases[] = {
        {"top left to bottom right", {100, 200}, {900, 700}, {2000, 2000}, {3600, 3000}},
        // The corners stay as dragged: the top is below the bottom.
        {"bottom right to top left", {900, 700}, {100, 200}, {3600, 3000}, {2000, 2000}},
    };
    for (const auto& c : cases) {
        // View boxes from earlier cases stay on the page, so each case counts from what it finds.
        const size_t before = ViewBoxes().size();
        ClearModified();
        Action(kInsertViewBox);
        DragFromTo(c.portFrom, c.portTo);
        EXPECT_EQ(ViewBoxes().size(), before) << c.what;
        DragFromTo(c.boxFrom, c.boxTo);
        ASSERT_EQ(ViewBoxes().size(), before + 1) << c.what;
        PVviewBoxC* box = ViewBoxes().back();
        // Port keeps the drag direction: the second case, from x 900, y 700 to x 100, y 200, gives
        // top 700, left 900, bottom 200, right 100.
        EXPECT_EQ(box->Port(), PVrectT::Init(c.portFrom.y, c.portFrom.x, c.portTo.y, c.portTo.x)) << c.what;
        // The box itself takes its place with the corners in order.
        EXPECT_EQ(box->Extent(), PVrectT::Init(2000, 2000, 3000, 3600)) << c.what;
        EXPECT_EQ(box->Status(), 2);
        EXPECT_EQ(box->ActiveViewPageId(), Page().Uid()) << c.what;
        EXPECT_EQ(UndoNames().front(), "Insert ViewBox");
        EXPECT_TRUE(Modified());
        EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"}) << c.what;
    }
    Entry().undoStack->Undo();
    // Each placement is its own step, so one undo removes the second box and keeps the first.
    EXPECT_EQ(ViewBoxes().size(), 1u);
}

TEST_F(ViewBoxOps, EscapeAfterTheFirstAreaCreatesNothingAndTheNextStartsClean) {
    Action(kInsertViewBox);
    DragFromTo({100, 100}, {500, 500});
    Key(kEscapeKey);
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    EXPECT_TRUE(ViewBoxes().empty());
    EXPECT_TRUE(UndoNames().empty());
    Action(kInsertViewBox);
    DragFromTo({300, 300}, {700, 600});
    EXPECT_TRUE(ViewBoxes().empty()) << "the first area of the new command";
    DragFromTo({1000, 1000}, {2000, 1800});
    ASSERT_EQ(ViewBoxes().size(), 1u);
    // The port comes from the drag 300, 300 to 700, 600. Had the area from before Escape survived,
    // the first drag here would have counted as the second and placed a box too early.
    EXPECT_EQ(ViewBoxes()[0]->Port(), PVrectT::Init(300, 300, 600, 700));
}

TEST_F(ViewBoxOps, WithoutACurrentContextNothingIsPlaced) {
    // One operation context is passed to every call, because the drag record and the first area
    // must last from one step to the next.
    OpContextT op;
    ASSERT_EQ(RunOp("DRAGINIT", 0, &op), PVopNullE);
    ASSERT_EQ(RunOp("VIEWBOXINIT", 0, &op), PVopNullE);
    // No mouse drag takes place here, so the end points are written into the record that DRAGINIT
    // supplied.
    op.drag->startPoint = PVpointT::Init(100, 100);
    op.drag->dropPoint = PVpointT::Init(500, 400);
    MouseInC stop;
    stop.eventType = MouseInC::LeftDragStopE;
    OpContextT* p = &op;
    // The handler is called directly so that the drag-stop event can be passed to it.
    const OpHandlerT control = LookupOp("VIEWBOXCONTROL", nullptr);
    // The first area with a context, the second without one.
    ASSERT_EQ(control(doc, &stop, nullptr, nullptr, &p), PVopNullE);
    sys->Contexts().Clear();
    EXPECT_EQ(control(doc, &stop, nullptr, nullptr, &p), PVopErrorE);
    EXPECT_TRUE(ViewBoxes().empty());
    // And without a context from the start: no area is recorded either.
    OpContextT fresh;
    // The drag record is handed over and op lets go of it, so only one context points at it when
    // it is deleted below.
    fresh.drag = op.drag;
    op.drag = nullptr;
    OpContextT* f = &fresh;
    // Initialising still succeeds without a current context; the error comes only when the drag
    // stops.
    ASSERT_EQ(RunOp("VIEWBOXINIT", 0, &fresh), PVopNullE);
    EXPECT_EQ(control(doc, &stop, nullptr, nullptr, &f), PVopErrorE);
    EXPECT_TRUE(fresh.props.GetProp("ViewBoxPortRect").IsNull());
    delete fresh.drag;
    fresh.drag = nullptr;
}

} // namespace
