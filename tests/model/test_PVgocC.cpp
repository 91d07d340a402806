/*
 * Tests a graphic object that is also a container: beside its kids it keeps a draw list, it
 * filters kids by a type mask, and it passes view operations on to them. ShapeC supplies kids with
 * a fixed box and layer, while RecorderC writes the operations it overrides to a shared log. The
 * first tests check that kids, draw list and handles stay in step through adding, removing, moving
 * and copying; two more cover transaction history and records. The GraphicOps tests install a
 * table of view operations before anything is drawn and then compare the log, order included.
 */
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/PVviewOpsT.h"
#include "model/TransactionC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A shape with a box and a layer that copies itself.
class ShapeC : public PVgocC {
public:
    explicit ShapeC(int32_t goType = 2, PVrectT box = {}, int32_t layer = 0) : box_(box), layer_(layer) {
        SetGoTypeId(goType);
        SetTypeName("Box");
        SetKidMaskWord(-1);
    }
    ShapeC(const ShapeC& o) = default;
    int32_t LayerId() const override { return layer_; }
    // The copy is made with new as a ShapeC, so box and layer come along, and is handed to the
    // caller through out.
    int Copy(PVgocC*& out, CallContextT*) override {
        out = new ShapeC(*this);
        return 1;
    }
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == StringC("Bbox")) {
            out.SetRect(box_);
            return 1;
        }
        return PVgocC::Get(name, out, arg);
    }

private:
    PVrectT box_;
    int32_t layer_;
};

// Walks by handle and so lists only entries whose kid is live. DrawList() also counts the entries
// of dormant slots, so its size can be larger than this result.
std::vector<PVbaseC*> drawOrder(PVgocC& c) {
    std::vector<PVbaseC*> out;
    IterIdC h;
    for (int ok = c.GetFirst("DrawList", h); ok && h.IsValid(); ok = c.GetNext(h))
        out.push_back(h.GetObject());
    return out;
}

} // namespace

TEST(PVgocC, KidMaskDecidesWhatIsAdded) {
    PVgocC page;
    ShapeC line(1);
    // A refused kid stays the caller's, which is why line can live on the stack. The mask has one
    // bit for each type: 1 << 2 admits type 2 and refuses type 1.
    EXPECT_TRUE(page.AddKid(&line).IsEmpty()); // mask 0
    page.SetKidMaskWord(1 << 2);
    EXPECT_TRUE(page.AddKid(&line).IsEmpty()); // type 1 refused
    auto* box = new ShapeC(2);
    XactionIDC rec = page.AddKid(box);
    EXPECT_FALSE(rec.IsEmpty());
    EXPECT_EQ(page.DrawList().size(), 1u);
    EXPECT_EQ(page.GocState() & PVgocC::GocHasKidsE, PVgocC::GocHasKidsE);
    EXPECT_EQ(drawOrder(page), std::vector<PVbaseC*>{box});
}

// A kid adopted (added with no record) is taken or refused as an add would take it, and stands where an
// add would put it: in the kid walk and the draw list, owned and referenced, no handle left behind.
TEST(PVgocC, AdoptedKidsAreTakenAsAddedOnes) {
    // Bit number type of mask decides: mask 4 refuses type 1 and takes type 2, a zero mask refuses
    // type 2, and all ones take type 7.
    const struct {
        uint32_t mask;
        int32_t type;
        bool taken;
    } cases[] = {{0, 2, false}, {1u << 2, 1, false}, {1u << 2, 2, true}, {0xffffffffu, 7, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE("mask " + std::to_string(c.mask) + ", type " + std::to_string(c.type));
        PVgocC added, adopted;
        for (PVgocC* page : {&added, &adopted}) {
            page->SetKidMaskWord(int32_t(c.mask));
            auto* earlier = new ShapeC(2); // an earlier kid, where the mask takes it
            // With mask 0 the earlier kid is refused as well, and nobody else would free it.
            if (page->AddKid(earlier).IsEmpty()) delete earlier;
        }
        auto* one = new ShapeC(c.type);
        auto* other = new ShapeC(c.type);
        EXPECT_EQ(!added.AddKid(one).IsEmpty(), c.taken);
        PVslotC* slot = adopted.AdoptKid(other);
        EXPECT_EQ(slot != nullptr, c.taken);
        EXPECT_EQ(adopted.DrawList().size(), added.DrawList().size());
        EXPECT_EQ(adopted.CountKids(), added.CountKids());
        EXPECT_EQ(adopted.GocState(), added.GocState());
        // Compared before a handle is taken below. The record that AddKid answered was a temporary
        // and is gone by now, so its handle no longer counts.
        EXPECT_EQ(adopted.HandleRefs(), added.HandleRefs());
        if (!c.taken) {
            delete one;
            delete other;
            continue;
        }
        EXPECT_EQ(slot->GetTarget(), other);
        EXPECT_EQ(other->GetOwner(), &adopted);
        EXPECT_EQ(other->RefCount(), one->RefCount());
        EXPECT_EQ(drawOrder(adopted).back(), other);
        IterIdC h;
        EXPECT_EQ(adopted.GetIterOn(h, "Kid", other), 1);
        EXPECT_EQ(h.GetObject(), other);
    }
}

TEST(PVgocC, RemovingKidsDropsTheirEntriesAndHandles) {
    PVgocC page;
    page.SetKidMaskWord(-1);
    std::vector<ShapeC*> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(new ShapeC);
        page.AddKid(kids.back());
    }
    IterIdC onSecond;
    page.GetFirst("DisplayOrder", onSecond);
    page.GetNext(onSecond);
    ASSERT_EQ(onSecond.GetObject(), kids[1]);
    // RemoveKidObject lets go of the kid for good, so kids[1] must not be used afterwards.
    // RemoveKid below only detaches: the kid comes back without an owner, and the test has to
    // delete it.
    EXPECT_TRUE(page.RemoveKidObject(kids[1]));
    EXPECT_FALSE(onSecond.IsValid());
    EXPECT_EQ(page.DrawList().size(), 2u);

    ShapeC* kept = kids[0];
    EXPECT_TRUE(page.RemoveKid(kept));
    EXPECT_EQ(drawOrder(page), std::vector<PVbaseC*>{kids[2]});
    EXPECT_EQ(kept->OwnerLink(), nullptr);
    delete kept;
    ShapeC stranger;
    EXPECT_EQ(page.RemoveKid(&stranger), 0);
    EXPECT_EQ(page.DrawList().size(), 1u);
    EXPECT_TRUE(page.DeleteAllKids());
    EXPECT_TRUE(page.DrawList().empty());
}

TEST(PVgocC, DeleteAllKidsLeavesNoHandleOnAFreedEntry) {
    PVgocC page;
    page.SetKidMaskWord(-1);
    // Added first, so that GetFirst puts the handle on this kid's entry.
    auto* hidden = new ShapeC;
    page.AddKid(hidden);
    page.AddKid(new ShapeC);
    IterIdC h;
    ASSERT_TRUE(page.GetFirst("DisplayOrder", h));
    // The kid's slot goes dormant (undo of its addition): its entry is not released, the handle is reset.
    page.SetIter("Invalid", PVvalT::InitInt(1), h, PVvalT::Null());
    EXPECT_TRUE(page.DeleteAllKids());
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(page.GetNext(h), 0);
    EXPECT_EQ(page.CountKids(), 0);
}

TEST(PVgocC, TempIdHandlesDesignateWhatTheyAreGiven) {
    PVgocC page;
    page.SetKidMaskWord(-1);
    auto* kid = new ShapeC;
    page.AddKid(kid);
    // Flag value 1 of a shape (a text being edited) does not make it look like a kid slot.
    kid->SetFlagBits(PVbaseC::FlagSlotE, true);
    IterIdC temp;
    ASSERT_TRUE(page.GetIterOn(temp, "GOtempId", static_cast<PVbaseC*>(kid)));
    EXPECT_EQ(temp.Kind(), IterIdC::KindTempIdE);
    EXPECT_EQ(temp.GetObject(), kid);
    auto* inner = new ShapeC;
    kid->AddKid(inner);
    EXPECT_EQ(inner->GetOwner(), kid);
    // A copied handle is tracked in its own right: removing the kid has to reset both, not just
    // the one that was asked for.
    IterIdC copy(temp);
    EXPECT_EQ(copy.Position(), static_cast<void*>(kid));
    page.RemoveKidObject(kid);
    EXPECT_FALSE(temp.IsValid());
    EXPECT_FALSE(copy.IsValid());
}

TEST(PVgocC, MoveKidByIterMovesAndKeepsTheDrawList) {
    PVgocC from, to;
    from.SetKidMaskWord(-1);
    to.SetKidMaskWord(-1);
    auto* kid = new ShapeC;
    from.AddKid(kid);
    IterIdC h;
    from.GetIterOn(h, "Kid", static_cast<PVbaseC*>(kid));
    // The call gets a heap copy of the handle, which is not deleted here; h itself remains the
    // test's own.
    XactionIDC rec = from.MoveKidByIter(new IterIdC(h), &to);
    EXPECT_FALSE(rec.IsEmpty());
    EXPECT_EQ(drawOrder(to), std::vector<PVbaseC*>{kid});
    EXPECT_TRUE(drawOrder(from).empty());
    // The entry stays in the old draw list with its slot dormant, so the size is 1 although the
    // walk finds nothing.
    EXPECT_EQ(from.DrawList().size(), 1u);
}

TEST(PVgocC, CopyHoldsCopiesOfTheLiveKidsOnly) {
    PVgocC group;
    group.SetKidMaskWord(-1);
    group.SetStateFlags(PVgocC::GocXactionOwnerE | PVgocC::GocSelectOwnerE | 0x10);
    std::vector<ShapeC*> kids;
    for (int i = 0; i < 3; ++i) {
        kids.push_back(new ShapeC);
        kids.back()->SetName(StringC(std::string(1, char('a' + i))));
        group.AddKid(kids.back());
    }
    group.DeleteKid(kids[1]);
    // Of a, b and c, the second is deleted and the third is marked as not to be copied, which
    // leaves only a.
    kids[2]->SetFlagBits(PVgocC::kFlagNotCopiedE, true);
    PVgocC copy(group);
    ASSERT_EQ(copy.CountKids(), 1);
    EXPECT_EQ(drawOrder(copy)[0]->Name(), StringC("a"));
    EXPECT_NE(drawOrder(copy)[0], kids[0]);
    // No undo history and no select list, so the copy does not claim them.
    EXPECT_EQ(copy.GocState() & (PVgocC::GocXactionOwnerE | PVgocC::GocSelectOwnerE), 0u);
    EXPECT_EQ(copy.GocState() & 0x10, 0x10u);
    EXPECT_EQ(copy.Xaction(), nullptr);
}

TEST(PVgocC, BboxIsTheUnionOfVisibleKidsInTheLayer) {
    PVgocC page;
    page.SetKidMaskWord(-1);
    page.AddKid(new ShapeC(2, PVrectT::Init(0, 0, 10, 10)));
    page.AddKid(new ShapeC(2, PVrectT::Init(5, 20, 30, 25)));
    page.AddKid(new ShapeC(2, PVrectT::Init(7, 7, 7, 7)));          // a single point: passed over
    page.AddKid(new ShapeC(2, PVrectT::Init(-50, -50, 99, 99), 1)); // another layer
    auto* hidden = new ShapeC(2, PVrectT::Init(-90, -90, 0, 0));
    hidden->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    page.AddKid(hidden);
    PVvalT out;
    // Without an argument the layer is 0. The first two boxes give 0, 0 as the smallest corner and
    // 30, 25 as the largest; had the hidden kid counted, the corner would be -90, -90.
    ASSERT_TRUE(page.Get("Bbox", out));
    EXPECT_EQ(out.GetRect(), PVrectT::Init(0, 0, 30, 25));
    ASSERT_TRUE(page.Get("Bbox", out, PVvalT::InitUnsigned(1)));
    EXPECT_EQ(out.GetRect(), PVrectT::Init(-50, -50, 99, 99));
    // No kid lies in layer 2, so the answer is 0 and the value passed in keeps its 3.
    PVvalT untouched = PVvalT::InitInt(3);
    EXPECT_EQ(page.Get("Bbox", untouched, PVvalT::InitUnsigned(2)), 0);
    EXPECT_TRUE(untouched.IsInt(3));
}

TEST(PVgocC, OwnerChainQueries) {
    struct DocC : PVgocC {
        DocC() { SetTypeName("PVobject"); }
    };
    struct PageOwnerC : PVgocC {
        int flushed = 0;
        int FlushRedraw(int32_t, int32_t) override { return ++flushed; }
    };
    DocC doc;
    PageOwnerC owner;
    owner.SetKidMaskWord(-1);
    owner.SetApplicationOwner(&doc);
    auto* page = new ShapeC;
    owner.AddKid(page);
    auto* shape = new ShapeC;
    page->AddKid(shape);
    // The application owner is set only on owner, two levels above shape, so the query has to
    // climb from shape through page. "DrawRedraw" climbs the same way and reaches owner's
    // FlushRedraw once.
    EXPECT_EQ(shape->GetApplicationOwner(), &doc);
    EXPECT_EQ(shape->FindDocumentObject(), &doc);
    EXPECT_TRUE(shape->Set("DrawRedraw", PVvalT::Null()));
    EXPECT_EQ(owner.flushed, 1);
    ShapeC alone;
    EXPECT_EQ(alone.FlushRedraw(0, 0), 0);
    EXPECT_EQ(alone.FindDocumentObject(), nullptr);
    EXPECT_EQ(alone.Set("MarkWindowForDraw", PVvalT::Null()), 0);
}

TEST(TransactionC, NestedTransactionsAndNumbers) {
    TransactionC history;
    XactionIDC r;
    r.SetName("r");
    EXPECT_EQ(history.AddRecord(r), 0);
    EXPECT_EQ(history.End("x") & TransactionC::StateDoneE, 0);
    history.Begin("A");
    history.AddRecord(r);
    history.Begin("B");
    history.AddRecord(r);
    history.End("B");
    EXPECT_TRUE(history.IsOpen());
    int state = history.End("A");
    EXPECT_EQ(state, TransactionC::StateDoneE | TransactionC::StateCanUndoE);
    ASSERT_EQ(history.UndoHistory().size(), 1u);
    const XactionIDC& a = history.UndoHistory().front();
    // Numbers run on through the nesting: A is 1, its own record 2, and the record inside B is 4.
    // Ending B puts it under A, so the history gains a single entry when A ends.
    EXPECT_EQ(a.Name(), StringC("A"));
    EXPECT_EQ(a.Number(), 1);
    ASSERT_EQ(a.Records().size(), 1u);
    EXPECT_EQ(a.Records()[0].Number(), 2);
    ASSERT_EQ(a.Nested().size(), 1u);
    EXPECT_EQ(a.Nested()[0].Records()[0].Number(), 4);
    history.Begin("C");
    history.Clear("C");
    EXPECT_FALSE(history.IsOpen());
    EXPECT_EQ(history.UndoHistory().size(), 1u);
}

TEST(XactionIDC, EmptinessAndAssign) {
    XactionIDC x;
    EXPECT_TRUE(x.IsEmpty());
    x.SetFlags(4);
    EXPECT_TRUE(x.IsEmpty());
    x.SetUndoScript("set(goId, \"Name\", \"a\");\n");
    EXPECT_FALSE(x.IsEmpty());
    XactionIDC y;
    y.Records().push_back(XactionIDC());
    XactionIDC z;
    z.Records().push_back(XactionIDC());
    // Assign appends the nested records of y to the one z already has, 1 + 1 = 2, and does not
    // replace them.
    z.Assign(y);
    EXPECT_EQ(z.Records().size(), 2u);
    EXPECT_FALSE(z.Equals(z));
    x.Reset();
    EXPECT_TRUE(x.IsEmpty());
    EXPECT_EQ(x.Flags(), 4);
}

namespace {

// A stand-in for the view layer's views: a view is its layer number.
struct FakeView {
    int32_t layer;
};

PVviewOpsT fakeViewOps() {
    PVviewOpsT ops;
    // The PVviewC pointers in these tests really point at a FakeView, so the model may ask a view
    // for its layer through this table and must not touch it otherwise.
    ops.viewLayer = [](const PVviewC* v) { return reinterpret_cast<const FakeView*>(v)->layer; };
    return ops;
}

// A kid that records the operations it receives.
class RecorderC : public PVgocC {
public:
    RecorderC(std::vector<std::string>& log, const char* name, int32_t layer = 0) : log_(log), layer_(layer) {
        SetName(name);
        SetGoTypeId(2);
        SetKidMaskWord(-1);
    }
    int32_t LayerId() const override { return layer_; }
    // Goes on to the base class, which draws the kids; that is how a nested kid gets into the log.
    // The overrides from Erase to UpdateExpression stop at this object.
    int Draw(PVviewC* v, CallContextT* c) override {
        log_.push_back("draw " + Name().str());
        return PVgocC::Draw(v, c);
    }
    int Erase(PVviewC*, const PVvalT&) override {
        log_.push_back("erase " + Name().str());
        return 1;
    }
    int Highlite(PVviewC*, const PVvalT&) override {
        log_.push_back("highlite " + Name().str());
        return 1;
    }
    int Unhighlite(PVviewC*, const PVvalT&) override {
        log_.push_back("unhighlite " + Name().str());
        return 1;
    }
    int Move(const PVpointT& d, CallContextT* c) override {
        log_.push_back("move " + Name().str() + " " + std::to_string(d.x) + " " +
                       std::to_string(c ? c->hitCode : 0));
        return 1;
    }
    int UpdateExpression(const PVvalT&) override {
        log_.push_back("update " + Name().str());
        return 1;
    }
    // Only the kid named b answers "Inside", with a handle on itself obtained from its owner, so
    // it must have been added to a container before being asked.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == StringC("Inside") && Name() == StringC("b")) {
            IterIdC self;
            GetOwner()->GetIterOn(self, "Kid", static_cast<PVbaseC*>(this));
            out.SetIter(self);
            return 1;
        }
        return PVgocC::Get(name, out, arg);
    }

private:
    std::vector<std::string>& log_;
    int32_t layer_;
};

class GraphicOps : public ::testing::Test {
protected:
    // Declared before page, and so destroyed after it: the kids hold a reference to this log.
    std::vector<std::string> log;
    PVgocC page;
    RecorderC *a, *b, *c, *inner;
    FakeView layer0{0};

    void SetUp() override {
        PVviewOpsT::Install(fakeViewOps());
        page.SetKidMaskWord(-1);
        a = new RecorderC(log, "a");
        b = new RecorderC(log, "b", 1); // another layer, holding a kid in layer 0
        c = new RecorderC(log, "c");
        inner = new RecorderC(log, "inner");
        b->AddKid(inner);
        for (RecorderC* k : {a, b, c})
            page.AddKid(k);
        // Naming only c moves it to the front of the draw list, giving c, a, b. The kid list stays
        // a, b, c, so the log shows which of the two an operation follows.
        PVvalT front = PVvalT::InitInt(c->Uid());
        page.Set("DisplayOrder", PVvalT::InitList({&front}));
    }
    // The table is shared by the whole program, so it is emptied again for the tests that follow.
    void TearDown() override { PVviewOpsT::Install({}); }
    PVviewC* View() { return reinterpret_cast<PVviewC*>(&layer0); }
};

} // namespace

TEST_F(GraphicOps, DrawFollowsTheDrawListAndDescendsIntoOtherLayers) {
    EXPECT_EQ(page.Draw(View(), nullptr), 1);
    // The draw list gives c, a, b. The view shows layer 0 and b is in layer 1, so b itself is not
    // drawn, but its kid in layer 0 is.
    EXPECT_EQ(log, (std::vector<std::string>{"draw c", "draw a", "draw inner"}));
}

TEST_F(GraphicOps, EraseAndHighliteFollowTheKidListInTheLayer) {
    c->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    page.Erase(View(), PVvalT::Null());
    page.Unhighlite(View(), PVvalT::Null());
    // Here a comes before c, the order of the kid list. Erasing reaches c although it is
    // invisible, while b, in another layer, is left out together with its inner kid.
    EXPECT_EQ(log, (std::vector<std::string>{"erase a", "erase c", "highlite a"}));
}

TEST_F(GraphicOps, MoveGivesKidsAWholeObjectContextAndSkipsPinnedKids) {
    c->SetFlagBits(PVgocC::kFlagStaysOnMoveE, true);
    CallContextT mine;
    mine.hitCode = 100000003;
    page.Move(PVpointT::Init(5, 0), &mine);
    // The kids get a context of their own with hit code 100000001, and the caller's keeps its
    // 100000003. The layer plays no part in a move, so b moves too; c is pinned and stays.
    EXPECT_EQ(log, (std::vector<std::string>{"move a 5 100000001", "move b 5 100000001"}));
    EXPECT_EQ(mine.hitCode, 100000003);
}

TEST_F(GraphicOps, IsInsideAndUpdateExpression) {
    IterIdC found;
    EXPECT_TRUE(page.IsInside(PVpointT::Init(1, 1), found, 0));
    EXPECT_EQ(found.GetObject(), b);
    EXPECT_EQ(page.UpdateExpression(PVvalT::Null()), 1);
    EXPECT_EQ(log, (std::vector<std::string>{"update a", "update b", "update c"}));
    PVgocC empty;
    EXPECT_EQ(empty.UpdateExpression(PVvalT::Null()), 0);
    EXPECT_EQ(empty.Draw(View(), nullptr), 0);
    EXPECT_EQ(empty.Move(PVpointT{}, nullptr), 0);
    EXPECT_FALSE(empty.IsInside(PVpointT{}, found, 0));
}
