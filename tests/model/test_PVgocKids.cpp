// The container's side of graphic objects: commands given to kids through handles, hit testing over the
// kids, the selection, groups, and redraw marking.
#include "GraphicTestSupport.h"

#include "model/GroupC.h"
#include "model/HitRecordT.h"

using namespace gotest;

namespace {

// A page that counts its flushes and is a select owner.
class PageC : public GraphObjC {
public:
    PageC() {
        // A mask word of -1 has every bit set, so the page's own mask keeps no kid type out and
        // the tests can add boxes and groups alike.
        SetKidMaskWord(-1);
        SetBbox(PVrectT::Init(0, 0, 1000, 1000));
        // The selection tests read page.SelectList() directly, so the page has to be the object
        // that keeps the list. A plain PVgocC without this setting reports zero entries.
        Set("IsSelectOwner", PVvalT::InitInt(1));
    }
    int flushes = 0;
    // Nothing is drawn here. The count goes up by one per call and is returned, so the answer is
    // nonzero from the first flush on.
    int FlushRedraw(int32_t, int32_t) override { return ++flushes; }
};

// Holds one page with two nested boxes: small covers 40 to 60 on both axes and lies wholly inside
// big, which covers 0 to 100. That overlap drives the hit, marking and ordering tests. The handles
// onBig and onSmall address the kids for SetIter, while the raw pointers let a test look at the
// boxes directly.
class KidCommands : public GraphicTest {
protected:
    PageC page;
    BoxC* big = nullptr;
    BoxC* small = nullptr;
    IterIdC onBig, onSmall;

    void SetUp() override {
        GraphicTest::SetUp();
        big = new BoxC(PVrectT::Init(0, 0, 100, 100), "big");
        small = new BoxC(PVrectT::Init(40, 40, 60, 60), "small");
        // The order of the two AddKid calls matters: small goes in first, so it is first in kid
        // order and at the back of the display order, with big on top of it.
        onSmall = page.AddKid(small).Object();
        onBig = page.AddKid(big).Object();
    }
    void TearDown() override {
        // The handles let go of their kids before the base fixture is torn down; the page, a
        // member, is destroyed only after TearDown has run.
        onBig.Reset();
        onSmall.Reset();
        GraphicTest::TearDown();
    }
    // A hit record on the kid, as a point hit test makes it.
    HitRecordT Hit(BoxC* kid) {
        HitRecordT r;
        CallContextT* made = nullptr;
        // Select allocates the context and passes it to the caller, which is why it is deleted
        // below once the record has been given it. The view must be set before SetCallContext, so
        // that the record receives a complete context.
        kid->Select(&made, PVgocC::kHitInside);
        made->SetView(View());
        r.SetCallContext(made);
        delete made;
        // The record still needs a handle on the kid itself; GetIterOn places the record's own
        // handle on it through the page's "Kid" relation.
        page.GetIterOn(r.Object(), "Kid", kid);
        return r;
    }
    std::vector<std::string> Highlited() {
        std::vector<std::string> out;
        // The walk always takes big before small, so the result shows which boxes are highlited
        // and not the order in which they were selected.
        for (BoxC* k : {big, small})
            if (k->HasFlag(PVbaseC::FlagHighlightedE)) out.push_back(k->Name().str());
        return out;
    }
    // Joins the kids' names from the back of the display to the front. The last name is the object
    // on top, so "small,big" means that big covers small.
    std::string DisplayOrder() {
        PVvalT v;
        page.Get("DisplayOrder", v);
        std::string names;
        for (const GOdrawC& e : page.DrawList())
            names += (names.empty() ? "" : ",") + e.Kid()->Name().str();
        return names;
    }
};

} // namespace

TEST_F(KidCommands, DeleteAndUndeleteThroughHandlesGiveUndoRecords) {
    PVvalT rec;
    // Deleting only flags the kid: the object and the handle on it stay usable, which is what lets
    // the same handle undelete it further down.
    ASSERT_EQ(page.SetIter("Delete", PVvalT::InitInt(1), onBig, PVvalT::Null(), &rec), 1);
    ASSERT_NE(rec.XactionPtr(), nullptr);
    EXPECT_TRUE(big->IsDeleted());
    EXPECT_EQ(rec.XactionPtr()->Object().GetObject(), big);
    EXPECT_NE(rec.XactionPtr()->UndoScript().AsString().Find("Undelete"), -1);
    page.SetIter("Delete", PVvalT::InitInt(1), onSmall, PVvalT::Null(), &rec);
    // The state bit follows the live kids, not the entries. Both boxes are still there but
    // deleted, so the bit is off, and bringing big back turns it on again.
    EXPECT_EQ(page.GocState() & PVgocC::GocHasKidsE, 0u) << "no live kid is left";
    EXPECT_EQ(page.SetIter("Undelete", PVvalT::InitInt(0), onBig, PVvalT::Null()), 1);
    EXPECT_FALSE(big->IsDeleted());
    EXPECT_NE(page.GocState() & PVgocC::GocHasKidsE, 0u);
    small->SetFlagBits(PVgocC::kFlagRefusesDeleteE, true);
    // Clearing the flag by hand makes small live again. The 0 expected below therefore comes from
    // the refusal flag and not from small being deleted already.
    small->SetFlagBits(PVbaseC::FlagDeletedE, false);
    PVvalT none;
    EXPECT_EQ(page.SetIter("Delete", PVvalT::InitInt(1), onSmall, PVvalT::Null(), &none), 0);
    EXPECT_TRUE(none.IsNull());
}

TEST_F(KidCommands, DisplayOrderMovesGiveUndoRecords) {
    EXPECT_EQ(DisplayOrder(), "small,big");
    PVvalT rec;
    // big was added last and is already on top, so the move changes nothing and answers 0.
    EXPECT_EQ(page.SetIter("MoveToFront", PVvalT::Null(), onBig, PVvalT::Null(), &rec), 0);
    EXPECT_TRUE(rec.IsNull()) << "nothing moved, no record";
    ASSERT_EQ(page.SetIter("MoveToFront", PVvalT::Null(), onSmall, PVvalT::Null(), &rec), 1);
    EXPECT_EQ(DisplayOrder(), "big,small");
    ASSERT_NE(rec.XactionPtr(), nullptr);
    const std::string undo = rec.XactionPtr()->UndoScript().AsString().str();
    const std::string redo = rec.XactionPtr()->RedoScript().AsString().str();
    // The scripts carry the whole order as uids, from back to front. Undo names small before big,
    // the order before the move, and redo names big before small, the order after it.
    EXPECT_NE(undo.find(std::to_string(small->Uid()) + "," + std::to_string(big->Uid())), std::string::npos);
    EXPECT_NE(redo.find(std::to_string(big->Uid()) + "," + std::to_string(small->Uid())), std::string::npos);
    EXPECT_EQ(page.SetIter("MoveToBack", PVvalT::Null(), onSmall, PVvalT::Null(), &rec), 1);
    EXPECT_EQ(DisplayOrder(), "small,big");
    // With two kids a single step forward has the same effect as a move to the front, so the
    // expected orders repeat those above.
    EXPECT_EQ(page.SetIter("MoveForward", PVvalT::Null(), onSmall, PVvalT::Null(), &rec), 1);
    EXPECT_EQ(DisplayOrder(), "big,small");
    EXPECT_EQ(page.SetIter("MoveBack", PVvalT::Null(), onSmall, PVvalT::Null(), &rec), 1);
    EXPECT_EQ(DisplayOrder(), "small,big");
}

TEST_F(KidCommands, PropertyWritesAreRecordedUnlessUndoIsRunning) {
    PVvalT rec;
    ASSERT_EQ(page.SetIter("Left", PVvalT::InitInt(20), onBig, PVvalT::Null(), &rec), 1);
    ASSERT_NE(rec.XactionPtr(), nullptr);
    // big starts with its left edge at 0, so undo writes 0 back and redo writes the new value 20.
    // Find answers -1 when the text is absent.
    EXPECT_NE(rec.XactionPtr()->UndoScript().AsString().Find("\"Left\", 0)"), -1);
    EXPECT_NE(rec.XactionPtr()->RedoScript().AsString().Find("\"Left\", 20)"), -1);
    // With this default set the write still goes through, as the left edge of 30 shows, but no
    // record is made. A record made while undo runs would add a new step for the change being
    // undone.
    defaults()["SysOperation"] = 22;
    PVvalT none;
    EXPECT_EQ(page.SetIter("Left", PVvalT::InitInt(30), onBig, PVvalT::Null(), &none), 1);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(big->GetBbox().left, 30);
}

TEST_F(KidCommands, HighliteThroughAHandleHappensOnce) {
    EXPECT_EQ(page.SetIter("Highlite", PVvalT::Null(), onBig, PVvalT::Null()), 0) << "no view: nothing drawn";
    EXPECT_FALSE(big->HasFlag(PVbaseC::FlagHighlightedE))
        << "a highlite that did not happen is not remembered";
    // The first call with a view draws the figure and sets the flag; the second finds the flag set
    // and answers 0. Drawing an XOR figure twice would wipe it out.
    EXPECT_EQ(page.SetIter("Highlite", PVvalT::Null(), onBig, ContextArg()), 1);
    EXPECT_EQ(page.SetIter("Highlite", PVvalT::Null(), onBig, ContextArg()), 0);
    EXPECT_EQ(page.SetIter("Unhighlite", PVvalT::Null(), onSmall, ContextArg()), 0);
    // One line for all the calls so far: the box 0,0,100,100 is drawn six units larger on each
    // side, giving -6,-6,106,106. The unhighlite of small, which was never highlited, drew
    // nothing.
    EXPECT_EQ(drawLog(), (std::vector<std::string>{"xor -6,-6,106,106"}));
    // The figure was drawn while the view had its earlier layer. After the switch the unhighlite
    // answers 0 and leaves that figure alone.
    view0.layer = 1;
    EXPECT_EQ(page.SetIter("Unhighlite", PVvalT::Null(), onBig, ContextArg()), 0) << "another layer";
}

TEST_F(KidCommands, DrawThroughAHandleMarksAndFlushes) {
    EXPECT_EQ(page.SetIter("Draw", PVvalT::Null(), onSmall, ContextArg()), 1);
    EXPECT_EQ(page.flushes, 1);
    // With this flag the call still answers 1 and marks the entries, but FlushRedraw is not
    // reached, so the count stays at 1. Both kids end up marked although only small was asked for,
    // because big overlaps it.
    Context()->flags = CallContextT::DrawMarksOnlyE;
    EXPECT_EQ(page.SetIter("Draw", PVvalT::Null(), onSmall, ContextArg()), 1);
    EXPECT_EQ(page.flushes, 1) << "flag 4 marks without drawing";
    for (const GOdrawC& e : page.DrawList())
        EXPECT_TRUE(e.IsDrawMarked()) << e.Kid()->Name().str();
}

TEST_F(KidCommands, TheSmallestObjectWinsAPointHit) {
    struct Case {
        PVpointT p;
        BoxC* expected;
    } cases[] = {{{50, 50}, nullptr}, {{10, 10}, nullptr}, {{500, 500}, nullptr}};
    // The table starts with nullptr throughout, which is already right for the miss at 500,500;
    // only the two hits are filled in. The point 50,50 lies in both boxes, and small wins with an
    // area of 400 against 10000.
    cases[0].expected = small;
    cases[1].expected = big;
    for (const Case& c : cases) {
        const int32_t n = page.HitTestPt(c.p, View(), 0);
        PVslotC* slot = nullptr;
        // HitTestPt answers a sequence number and not an object, so the matching slot is looked up
        // among the kids. On a miss no slot matches and the pointer stays null.
        for (const auto& s : *page.Kids())
            if (s->SequenceNumber() == n) slot = s.get();
        EXPECT_EQ(slot ? slot->GetTarget() : nullptr, c.expected) << c.p.x;
    }
    HitRecordT q;
    EXPECT_EQ(page.HitTestPtRecord(PVpointT::Init(50, 50), View(), q, 9), PVgocC::kHitInside);
    EXPECT_EQ(q.Object().GetObject(), small);
    ASSERT_NE(q.GetCallContext(), nullptr);
    // The last argument of the search is carried into the record's call context as its operation.
    EXPECT_EQ(q.GetCallContext()->operation, 9);
    // Equal boxes: the first in kid order wins; invisible kids are never hit.
    small->SetBbox(big->GetBbox());
    HitRecordT q2;
    page.HitTestPtRecord(PVpointT::Init(50, 50), View(), q2, 0);
    EXPECT_EQ(q2.Object().GetObject(), small);
    small->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    HitRecordT q3;
    page.HitTestPtRecord(PVpointT::Init(50, 50), View(), q3, 0);
    EXPECT_EQ(q3.Object().GetObject(), big);
    // The qualified call runs the base version whatever a derived class overrides. The large
    // negative answer cannot be mistaken for the area of a real box.
    EXPECT_DOUBLE_EQ(page.PVgocC::GetHitArea(0), -1e20);
    std::vector<HitRecordT> all;
    // The rectangle encloses both boxes, but small is still invisible from the step above, so a
    // single record comes back.
    EXPECT_EQ(page.HitTestRectAll(PVrectT::Init(-1, -1, 200, 200), View(), all, 0), 1);
    ASSERT_EQ(all.size(), 1u);
    EXPECT_EQ(all[0].Object().GetObject(), big);
}

TEST_F(KidCommands, AddToggleAndReplaceKeepTheRightObjectsHighlited) {
    // The second argument selects the mode: 1 adds the object, 5 toggles it and 2 makes it the
    // only one selected.
    EXPECT_TRUE(page.AddToSelection(Hit(big), 1));
    EXPECT_TRUE(page.AddToSelection(Hit(small), 1));
    EXPECT_EQ(Highlited(), (std::vector<std::string>{"big", "small"}));
    PVvalT n;
    page.Get("NumSelected", n);
    EXPECT_TRUE(n.IsInt(2));
    EXPECT_NE(page.GocState() & PVgocC::GocManySelectedE, 0u);
    // Adding again keeps one entry, highlited again.
    EXPECT_TRUE(page.AddToSelection(Hit(big), 1));
    page.Get("NumSelected", n);
    EXPECT_TRUE(n.IsInt(2));
    EXPECT_EQ(Highlited(), (std::vector<std::string>{"big", "small"}));
    // Toggle removes a selected object.
    EXPECT_TRUE(page.AddToSelection(Hit(big), 5));
    EXPECT_EQ(Highlited(), (std::vector<std::string>{"small"}));
    // Replace with an unselected object drops the others.
    EXPECT_TRUE(page.AddToSelection(Hit(big), 2));
    EXPECT_EQ(Highlited(), (std::vector<std::string>{"big"}));
    page.Get("NumSelected", n);
    EXPECT_TRUE(n.IsInt(1));
    EXPECT_EQ(page.Set("UnselectAll", PVvalT::Null()), 1);
    EXPECT_TRUE(Highlited().empty());
    EXPECT_EQ(page.GocState() & (PVgocC::GocHasSelectionE | PVgocC::GocManySelectedE), 0u);
    EXPECT_EQ(page.Set("HighliteSelected", PVvalT::Null()), 0) << "nothing is selected";
    // A record whose handle is on no object cannot be selected, so the call answers false.
    EXPECT_FALSE(page.AddToSelection(HitRecordT(), 1));
    // Every highlite drawn was removed again: XOR figures come in pairs.
    std::map<std::string, int> xor_;
    // Showing and removing a figure write the same log line, so the lines are counted by their
    // text. An odd count would mean that a figure is still on the screen after everything was
    // unselected.
    for (const std::string& l : drawLog())
        ++xor_[l];
    for (const auto& [line, count] : xor_)
        EXPECT_EQ(count % 2, 0) << line;
}

TEST_F(KidCommands, SelectAllAndOperation) {
    small->SetFlagBits(PVbaseC::FlagNotSelectableE, true);
    // small is marked as not selectable, so of the two kids only big enters the list. The entry
    // gets a context with an inside hit although no point was tested.
    EXPECT_EQ(page.SelectAll(View()), 1);
    EXPECT_EQ(Highlited(), (std::vector<std::string>{"big"}));
    ASSERT_EQ(page.SelectList()->size(), 1u);
    EXPECT_EQ(page.SelectList()->front()->GetCallContext()->hitCode, PVgocC::kHitInside);
    // Setting the operation on the page passes it on to the contexts of entries already in the
    // select list.
    page.Set("Operation", PVvalT::InitInt(5));
    EXPECT_EQ(page.SelectList()->front()->GetCallContext()->operation, 5);
    PVvalT ignored;
    // Here the return value is the answer: 1 if the object passed as argument is selected, 0 if
    // not.
    EXPECT_EQ(page.Get("Selected", ignored, PVvalT::InitGo(big)), 1);
    EXPECT_EQ(page.Get("Selected", ignored, PVvalT::InitGo(small)), 0);
    EXPECT_EQ(page.Set("RemoveFromSelectList", PVvalT::InitGo(big)), 1);
    EXPECT_TRUE(Highlited().empty());
    PVgocC plain;
    EXPECT_EQ(plain.Get("NumSelected", ignored), 1);
    EXPECT_TRUE(ignored.IsInt(0)) << "a container without a select list has no entries";
}

TEST_F(KidCommands, GroupsSelectMoveAndCopyTheirKids) {
    auto* group = new GroupC;
    auto* a = new BoxC(PVrectT::Init(0, 0, 10, 10), "a");
    auto* b = new BoxC(PVrectT::Init(20, 20, 30, 30), "b");
    // The kids go in as b, then a, and the list below names only a, which moves it ahead of b in
    // display order. Kid order and display order now differ, so the later checks can tell which
    // one was used.
    group->AddKid(b);
    group->AddKid(a);
    PVvalT front = PVvalT::InitInt(a->Uid());
    group->Set("DisplayOrder", PVvalT::InitList({&front}));
    page.AddKid(group);
    // The group's box is the union of its kids' boxes: 0,0,10,10 and 20,20,30,30 give 0,0,30,30.
    EXPECT_EQ(group->GetBbox(), PVrectT::Init(0, 0, 30, 30));
    PVvalT out;
    EXPECT_EQ(group->Get("Context", out), 0);

    group->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    CallContextT* made = nullptr;
    EXPECT_EQ(group->Select(&made, 3), 1) << "an invisible group still selects";
    ASSERT_NE(made, nullptr);
    EXPECT_EQ(made->hitCode, PVgocC::kHitInside);
    EXPECT_EQ(made->objectType, kGoTypeGroup);
    delete made;
    group->SetFlagBits(PVbaseC::FlagInvisibleE, false);

    // The value moves along x and the argument along y. Boxes read top, left, bottom, right, so a
    // goes from 0,0,10,10 to 7,5,17,15, and the group's box follows its kids.
    EXPECT_EQ(group->Set("MoveGroup", PVvalT::InitInt(5), PVvalT::InitInt(7)), 1);
    EXPECT_EQ(a->GetBbox(), PVrectT::Init(7, 5, 17, 15));
    EXPECT_EQ(b->GetBbox(), PVrectT::Init(27, 25, 37, 35));
    EXPECT_EQ(group->GetBbox(), PVrectT::Init(7, 5, 37, 35));

    group->SetName("g");
    PVgocC* copied = nullptr;
    ASSERT_EQ(group->Copy(copied, nullptr), 1);
    // The copy belongs to the caller, so the pointer takes it over here. It keeps the group's type
    // but not the name "g".
    std::unique_ptr<PVgocC> copy(copied);
    EXPECT_EQ(copy->GoTypeId(), kGoTypeGroup);
    EXPECT_EQ(copy->Name(), StringC(""));
    std::vector<std::string> order;
    for (const GOdrawC& e : copy->DrawList())
        order.push_back(e.Kid()->Name().str());
    EXPECT_EQ(order, (std::vector<std::string>{"a", "b"})) << "kids copied in display order";
    EXPECT_EQ(static_cast<GraphObjC*>(copy.get())->Color(), 7);

    // The group highlites its kids, not a rectangle of its own; a hit inside it selects the box.
    drawLog().clear();
    group->Highlite(View(), ContextArg());
    // Each kid's box is grown by six: b at 27,25,37,35 gives 21,19,43,41. The figures come in kid
    // order, b before a, unlike the copy above, which follows display order.
    EXPECT_EQ(drawLog(), (std::vector<std::string>{"xor 21,19,43,41", "xor 1,-1,23,21"}));
    // A point search does not descend into the group: the group is hit, with the number of its kid.
    HitRecordT q;
    // The point 10,10 lies in big and in the group. The group wins because its box covers 30 by 30
    // against 100 by 100.
    EXPECT_NE(page.HitTestPtRecord(PVpointT::Init(10, 10), View(), q, 0), 0);
    EXPECT_EQ(q.Object().GetObject(), group);
    EXPECT_TRUE(page.AddToSelection(q, 2));
    EXPECT_NE(page.GocState() & PVgocC::GocGroupSelectedE, 0u);
    GroupC empty;
    EXPECT_EQ(empty.Get("Uid", out), 0) << "a group without kids answers nothing";
}

TEST_F(KidCommands, MarkingFollowsTheChainOfOverlaps) {
    // small lies on big and c overlaps big, but neither touches the marked rectangle; d overlaps nothing.
    auto* c = new BoxC(PVrectT::Init(90, 90, 150, 150), "c");
    auto* d = new BoxC(PVrectT::Init(500, 500, 600, 600), "d");
    page.AddKid(c);
    page.AddKid(d);
    // The rectangle touches big alone. From big the marking spreads to small, which lies inside
    // it, and to c, which shares the corner from 90 to 100. Nothing reaches d.
    EXPECT_EQ(page.MarkForRedraw(PVrectT::Init(5, 5, 10, 10), 0, PVgocC::MarkEraseFirstE), 1);
    std::vector<std::string> marked;
    for (const GOdrawC& e : page.DrawList())
        if (e.IsDrawMarked()) marked.push_back(e.Kid()->Name().str());
    EXPECT_EQ(marked, (std::vector<std::string>{"small", "big", "c"}));
    EXPECT_EQ(page.MarkForRedraw(PVrectT::Init(5, 5, 5, 5), 0, 0), 0) << "a point marks nothing";
    // big overlaps both small and c, so the chain can come to it from more than one side; the
    // count shows that it is not marked again each time.
    for (const GOdrawC& e : page.DrawList())
        EXPECT_LE(e.MarkCount(), 1) << "each entry is marked once";
    page.ClearRedrawMarks();
    for (const GOdrawC& e : page.DrawList())
        EXPECT_FALSE(e.IsDrawMarked());
}

TEST_F(KidCommands, PointSelectionAndContextContainer) {
    ASSERT_TRUE(page.AddToSelection(Hit(big), 1));
    // The point lies in both boxes while big is selected. The call reports the hit, and the list
    // still holds one entry.
    EXPECT_TRUE(page.HitSelectOnPoint(PVpointT::Init(50, 50), View(), 0));
    ASSERT_EQ(page.SelectList()->size(), 1u) << "a hit does not extend the selection by itself";
    EXPECT_FALSE(page.HitSelectOnPoint(PVpointT::Init(500, 500), View(), 0));
    EXPECT_TRUE(page.SelectList()->empty()) << "a miss clears the selection";
    EXPECT_TRUE(Highlited().empty());

    // Over kids that take no kids of their own the page itself is the context: the null value.
    PVvalT out = PVvalT::InitInt(1);
    // The value holds 1 beforehand, so finding it null shows that the call wrote the answer. The
    // return value of 1 tells "the page itself" apart from "no context".
    EXPECT_EQ(page.Get("Context", out, PVvalT::InitPoint(PVpointT::Init(50, 50))), 1);
    EXPECT_TRUE(out.IsNull());
    EXPECT_EQ(page.Get("Context", out, PVvalT::InitInt(3)), 0) << "only a point asks for the context";
    // With this state bit the page is no context either, so the same question now answers 0
    // instead of 1 with a null value.
    page.Set("GOCstateSet", PVvalT::InitInt(PVgocC::GocNotContextE));
    EXPECT_EQ(page.Get("Context", out, PVvalT::InitPoint(PVpointT::Init(50, 50))), 0);
}

TEST_F(KidCommands, TheSelectedRelationWalksTheSelection) {
    ASSERT_TRUE(page.AddToSelection(Hit(big), 1));
    ASSERT_TRUE(page.AddToSelection(Hit(small), 1));
    IterIdC it;
    std::vector<PVbaseC*> walked;
    // GetNext moves the handle on in place and answers 0 at the end. The walk follows the order of
    // selection, big then small, which is the reverse of the display order.
    for (int ok = page.GetFirst("Selected", it); ok; ok = page.GetNext(it))
        walked.push_back(it.GetObject());
    EXPECT_EQ(walked, (std::vector<PVbaseC*>{big, small}));

    ASSERT_TRUE(page.GetFirst("Selected", it));
    PVvalT out;
    // The handle stands on a select entry, yet "Name" is answered by the selected object.
    // "Iterator" gives a handle on that object, and "Info" gives the entry's call context as an
    // untyped pointer, hence the cast.
    EXPECT_EQ(page.GetIter("Name", out, it, PVvalT::Null()), 1);
    EXPECT_EQ(out.AsString(), StringC("big"));
    EXPECT_EQ(page.GetIter("Iterator", out, it, PVvalT::Null()), 1);
    ASSERT_NE(out.IterPtr(), nullptr);
    EXPECT_EQ(out.IterPtr()->GetObject(), big);
    EXPECT_EQ(page.GetIter("Info", out, it, PVvalT::Null()), 1);
    ASSERT_NE(out.GetInfo(), nullptr);
    EXPECT_EQ(static_cast<CallContextT*>(out.GetInfo())->hitCode, PVgocC::kHitInside);
    PVvalT rec;
    EXPECT_EQ(page.SetIter("Left", PVvalT::InitInt(5), it, PVvalT::Null(), &rec), 1);
    EXPECT_EQ(big->GetBbox().left, 5);
    EXPECT_NE(rec.XactionPtr(), nullptr) << "the change through the entry is recorded by the kid's container";
    PVvalT slotRec;
    // Unlike "Left", this write yields a record of its own whose undo and redo scripts differ, so
    // the change can be reversed.
    EXPECT_EQ(page.SetIter("Invalid", PVvalT::InitInt(1), it, PVvalT::Null(), &slotRec), 1);
    ASSERT_NE(slotRec.XactionPtr(), nullptr);
    EXPECT_NE(slotRec.XactionPtr()->UndoScript().AsString(), slotRec.XactionPtr()->RedoScript().AsString());
    // A handle whose entry left the selection answers nothing.
    page.Set("UnselectAll", PVvalT::Null());
    // The handle outlives its entry. Both reading through it and stepping on from it must notice
    // this and answer 0.
    EXPECT_EQ(page.GetIter("Name", out, it, PVvalT::Null()), 0);
    EXPECT_EQ(page.GetNext(it), 0);
}
