// The paged graphic object: iteration markers over its inner pages and its own kids, kids routed to the
// active inner page, the view owner's extent following the box, copies with cloned inner pages, drawing
// through the composed view and the paste and copy-out notices.
#include "../view/ViewTestSupport.h"
#include "PlotTestSupport.h"

#include "data/PVdssObjC.h"
#include "model/CallContextT.h"
#include "model/PVgocFactoryC.h"
#include "model/PVrootLinkT.h"
#include "plot/PVpagedGoC.h"
#include "view/BoxC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

namespace {

using plottest::PlotTest;
using plottest::TestKidC;

class PagedGo : public PlotTest {};

PVrectT extentOf(PVpagedGoC& go) {
    PVvalT e;
    go.InnerViewOwner()->Get("Extent", e);
    return e.GetRect();
}

int32_t referenceCount(PVdssObjC* dss) {
    PVvalT n;
    dss->Get("ReferenceCount", n);
    return n.AsInt();
}

// Lists the kids in slot order. A container may have no kid list at all, which counts as empty,
// and slots that are no longer live are passed over, so a removed kid does not show up.
std::vector<PVbaseC*> liveKids(const PVcontainerC& c) {
    std::vector<PVbaseC*> out;
    if (c.Kids())
        for (const auto& slot : *c.Kids())
            if (slot->IsLive()) out.push_back(slot->GetTarget());
    return out;
}

// A new paged object already has one inner page, so adding another through its page owner gives
// two to walk. The handle has to name the paged object as its issuer, since that is what later
// GetNext and GetIter calls are made on.
TEST_F(PagedGo, PageRelationWalksTheInnerPagesAndKeepsItsMarkerPastTheEnd) {
    PVpagedGoC go;
    IterIdC made;
    ASSERT_EQ(go.InnerPageOwner()->GetNew("Page", made, PVvalT::Null()), 1);
    PVbaseC* second = made.GetObject();

    IterIdC it;
    ASSERT_EQ(go.GetFirst("Page", it), 1);
    EXPECT_EQ(it.GetObject()->Name(), StringC("page 1"));
    EXPECT_EQ(it.Kind(), PVpagedGoC::kPageMarkerKind);
    EXPECT_EQ(it.RelationName(), StringC("PagedGOpage"));
    EXPECT_EQ(it.Issuer(), &go);
    // Properties read through the handle reach the page.
    PVvalT name;
    ASSERT_EQ(go.GetIter("Name", name, it, PVvalT::Null()), 1);
    EXPECT_EQ(name.AsString(), StringC("page 1"));

    // A copy of the handle gets its own position through the paged object and walks on by itself.
    IterIdC copy(it);
    // Advancing the copy must not move the original: the original still finds the second page on
    // its own next step, where a shared position would already be at the end.
    ASSERT_EQ(go.GetNext(copy), 1);
    EXPECT_EQ(copy.GetObject(), second);
    ASSERT_EQ(go.GetNext(it), 1);
    EXPECT_EQ(it.GetObject(), second);

    // Running off the end returns 0 but leaves the marker's kind and relation name in place, so
    // asking once more is harmless and gives 0 again.
    EXPECT_EQ(go.GetNext(it), 0);
    EXPECT_EQ(it.Kind(), PVpagedGoC::kPageMarkerKind);
    EXPECT_EQ(it.RelationName(), StringC("PagedGOpage"));
    EXPECT_EQ(go.GetNext(it), 0);
}

// AddKid on the paged object hands the kid to the active inner page, so the object's own kid list
// stays separate. Walking "Kid" has to show that own list only.
TEST_F(PagedGo, OtherRelationsWalkTheOwnKidsNeverTheInnerPage) {
    PVpagedGoC go;
    auto* inner = new TestKidC(4);
    ASSERT_FALSE(go.AddKid(inner).IsEmpty());
    ASSERT_NE(go.ActiveInnerPage(), nullptr);
    EXPECT_EQ(liveKids(*go.ActiveInnerPage()), std::vector<PVbaseC*>{inner});

    // Opens the object's own kid mask fully, so that its own list accepts the test kid added next.
    go.PVcontainerC::SetKidMask(0xffffffffu, 0xffffffffu);
    auto* own = new TestKidC(4);
    // The qualified call goes past the routing to the inner page and puts the kid in the object's
    // own list.
    ASSERT_FALSE(go.PVgocC::AddKid(own).IsEmpty());

    IterIdC it;
    ASSERT_EQ(go.GetFirst("Kid", it), 1);
    EXPECT_EQ(it.GetObject(), own);
    EXPECT_EQ(it.Kind(), PVpagedGoC::kOwnKidMarkerKind);
    EXPECT_EQ(it.RelationName(), StringC("PagedGOcntKid"));
    EXPECT_EQ(go.GetNext(it), 0);
    EXPECT_EQ(it.Kind(), PVpagedGoC::kOwnKidMarkerKind);

    // Removal is routed to the inner page just as adding is. The removed kid then belongs to the
    // caller, hence the delete below.
    EXPECT_EQ(go.RemoveKid(inner), 1);
    EXPECT_TRUE(liveKids(*go.ActiveInnerPage()).empty());
    delete inner;
}

// The kid lives on the stack, so a refused add must not take ownership of it. The refusal shows as
// an empty record for adding and 0 for removing.
TEST_F(PagedGo, KidsForAPageThatIsNotThereAreRefused) {
    PVpagedGoC go;
    TestKidC kid(4);
    EXPECT_TRUE(go.AddKidToPage(-12345, &kid).IsEmpty());
    EXPECT_EQ(go.RemoveKidFromPage(-12345, &kid), 0);
}

// Rectangles are given as top, left, bottom, right, but points as x, y. After every way of
// changing the box, the extent of the inner view owner has to match it.
TEST_F(PagedGo, TheViewOwnersExtentFollowsTheBox) {
    PVpagedGoC go;
    go.SetBbox(PVrectT::Init(0, 0, 500, 800));
    EXPECT_EQ(extentOf(go), PVrectT::Init(0, 0, 500, 800));

    EXPECT_EQ(go.Set("Left", PVvalT::InitInt(100)), 1);
    EXPECT_EQ(go.GetBbox(), PVrectT::Init(0, 100, 500, 800));
    EXPECT_EQ(extentOf(go), go.GetBbox());

    CallContextT k;
    k.hitCode = PVgocC::kHitInside;
    // A hit inside shifts all four edges: 10 to the right and 20 down turns (0, 100, 500, 800)
    // into (20, 110, 520, 810).
    EXPECT_EQ(go.Move(PVpointT::Init(10, 20), &k), 1);
    EXPECT_EQ(go.GetBbox(), PVrectT::Init(20, 110, 520, 810));
    EXPECT_EQ(extentOf(go), go.GetBbox());

    // A hit on the bottom right corner moves only those two edges: bottom 520 + 30 = 550 and right
    // 810 - 10 = 800, with top and left unchanged.
    k.hitCode = BoxC::HitBottomRightE;
    go.Move(PVpointT::Init(-10, 30), &k);
    EXPECT_EQ(extentOf(go), PVrectT::Init(20, 110, 550, 800));
}

TEST_F(PagedGo, ACopyOwnsClonesOfTheInnerPagesAndStartsActivated) {
    PVpagedGoC source;
    source.SetBbox(PVrectT::Init(10, 20, 300, 400));
    // Set on the source so that the check on the copy shows the state is reset and not carried
    // over. The page kid masks, in contrast, have to be carried over.
    source.SetDeactivated(1);
    source.InnerPageOwner()->SetPageKidMask(0x5u, 0x2u);
    auto* kid = new TestKidC(4);
    ASSERT_FALSE(source.AddKid(kid).IsEmpty());

    PVpagedGoC copy(source);
    EXPECT_FALSE(copy.IsDeactivatedGo());
    EXPECT_EQ(copy.GetBbox(), source.GetBbox());
    EXPECT_EQ(extentOf(copy), source.GetBbox());
    uint32_t low = 0, high = 0;
    copy.InnerPageOwner()->GetPageKidMask(low, high);
    EXPECT_EQ(low, 0x5u);
    EXPECT_EQ(high, 0x2u);

    ASSERT_NE(copy.InnerPageOwner(), source.InnerPageOwner());
    ASSERT_EQ(copy.InnerPageOwner()->Pages().size(), 1u);
    PVpageC* page = copy.ActiveInnerPage();
    ASSERT_NE(page, nullptr);
    EXPECT_NE(page, source.ActiveInnerPage());
    const std::vector<PVbaseC*> cloned = liveKids(*page);
    ASSERT_EQ(cloned.size(), 1u);
    // A different pointer with the same type id shows the kid was cloned, neither shared with the
    // source nor dropped.
    EXPECT_NE(cloned[0], kid);
    EXPECT_EQ(cloned[0]->GoTypeId(), 4);

    // The pages are the copy's own: what changes there leaves the source alone.
    ASSERT_FALSE(copy.AddKid(new TestKidC(4)).IsEmpty());
    EXPECT_EQ(liveKids(*copy.ActiveInnerPage()).size(), 2u);
    EXPECT_EQ(liveKids(*source.ActiveInnerPage()).size(), 1u);

    PVgocC* none = nullptr;
    // With no target and no context, Copy still reports 1 and leaves the pointer null.
    EXPECT_EQ(source.Copy(none, nullptr), 1);
    EXPECT_EQ(none, nullptr);
}

// Follows one dataset object's reference count: 1 while only the document holds it, 2 once the
// paste notice makes the inner page owner hold it too, and 1 again after the copy-out notice.
TEST_F(PagedGo, PastedObjectsShareTheDocumentsDataAndCopiedOnesLetGo) {
    PVpageOwnerC document;
    PVdssObjC* dss = document.GetDatasetObject();
    ASSERT_NE(dss, nullptr);
    auto* go = new PVpagedGoC();
    // Placing the object on a page is what gives it a surrounding document to find the data
    // through.
    ASSERT_FALSE(document.Pages().at(0)->AddKid(go).IsEmpty());
    // Holding none, the inner world reads the data of the document around it.
    EXPECT_FALSE(go->InnerPageOwner()->HoldsDatasetObject());
    EXPECT_EQ(go->InnerPageOwner()->GetDatasetObject(), dss);
    EXPECT_EQ(referenceCount(dss), 1);

    CallContextT k;
    k.operation = PVpagedGoC::kOpPaste;
    EXPECT_EQ(go->HandleEvent(&k), 1);
    EXPECT_TRUE(go->InnerPageOwner()->HoldsDatasetObject());
    EXPECT_EQ(referenceCount(dss), 2);
    // A second paste lets go of the reference it held before it takes the document's again.
    go->HandleEvent(&k);
    EXPECT_EQ(referenceCount(dss), 2);

    k.operation = PVpagedGoC::kOpCopyOut;
    EXPECT_EQ(go->HandleEvent(&k), 1);
    EXPECT_FALSE(go->InnerPageOwner()->HoldsDatasetObject());
    EXPECT_EQ(referenceCount(dss), 1);

    // Pasted where there is no document, it holds none.
    PVpagedGoC loose;
    k.operation = PVpagedGoC::kOpPaste;
    EXPECT_EQ(loose.HandleEvent(&k), 1);
    EXPECT_FALSE(loose.InnerPageOwner()->HoldsDatasetObject());
}

// A root that makes page owners as its kids, sharing a given dataset object or making one of their own.
class PageOwnerRootC : public PVcontainerC {
public:
    PVdssObjC* share = nullptr;
    PVvalT asked;
    PageOwnerRootC() { SetKidMask(0xffffffffu, 0xffffffffu); }
    // Answers only to "PGO" and keeps the arguments for the test to look at. The new owner is
    // first added as the root's own kid, so the paged object has to take it out of this list to
    // own it.
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT&) override {
        if (kind != "PGO") return 0;
        asked = args;
        auto* owner = share ? new PVpageOwnerC(share) : new PVpageOwnerC();
        XactionIDC record = AddKid(owner);
        it.Assign(record.Object());
        return 1;
    }
    // Gives the link's lambda, which captures nothing, a way to reach the root of the running
    // test.
    static PageOwnerRootC*& Current() {
        static PageOwnerRootC* r = nullptr;
        return r;
    }
};

TEST_F(PagedGo, TheRootMakesTheInnerPageOwnerWhichLeavesItsList) {
    PageOwnerRootC root;
    PageOwnerRootC::Current() = &root;
    PVrootLinkT link;
    link.root = [] { return static_cast<PVbaseC*>(PageOwnerRootC::Current()); };
    // Must come before the first paged object is made, because the constructor is where the root
    // gets asked for a page owner.
    PVrootLinkT::Install(link);

    PVpageOwnerC document;
    root.share = document.GetDatasetObject();
    {
        // The inner block ends this object's life, so the count can be seen to fall from 2 back to
        // 1 when its page owner goes.
        PVpagedGoC shared;
        EXPECT_TRUE(shared.InnerPageOwner()->HoldsDatasetObject());
        EXPECT_EQ(shared.InnerPageOwner()->GetDatasetObject(), document.GetDatasetObject());
        EXPECT_EQ(referenceCount(document.GetDatasetObject()), 2);
        // No kid left in the root and the paged object as the owner: the page owner has moved, and
        // is not held by two parents.
        EXPECT_EQ(root.CountKids(), 0);
        EXPECT_EQ(shared.InnerPageOwner()->GetOwner(), &shared);
    }
    EXPECT_EQ(referenceCount(document.GetDatasetObject()), 1);

    // A dataset object made for the inner world alone is let go of at once.
    root.share = nullptr;
    PVpagedGoC own;
    EXPECT_FALSE(own.InnerPageOwner()->HoldsDatasetObject());
    EXPECT_EQ(root.CountKids(), 0);

    // Made by a container's factory, the root is asked for the data of that container.
    PVgocFactoryC factory(document.Pages().at(0));
    PVpagedGoC made(factory);
    EXPECT_EQ(root.asked.Type(), PVvoidPtrE);
    // Casts to PVbaseC first, because a void pointer compares by bare address and a base part need
    // not start where the whole object does.
    EXPECT_EQ(root.asked.GetPointer(), static_cast<void*>(static_cast<PVbaseC*>(document.Pages().at(0))));

    // The link is global and the root is local to this test, so both are cleared here before later
    // tests could reach a destroyed root.
    PVrootLinkT::Install({});
    PageOwnerRootC::Current() = nullptr;
}

TEST_F(PagedGo, InsideAndTheOwnedObjectsAnswerByName) {
    PVpageOwnerC document;
    auto* made = new PVpagedGoC();
    ASSERT_FALSE(document.Pages().at(0)->AddKid(made).IsEmpty());
    PVpagedGoC& go = *made;
    go.SetBbox(PVrectT::Init(0, 0, 100, 100));
    PVvalT out;
    ASSERT_EQ(go.Get("PageOwner", out), 1);
    EXPECT_EQ(out.GetPageOwner(), go.InnerPageOwner());
    ASSERT_EQ(go.Get("ViewOwner", out), 1);
    EXPECT_EQ(out.GetVo(), go.InnerViewOwner());

    // The 0 put in beforehand serves as a marker: a hit replaces it with a handle to the object,
    // while a miss returns 0 and must leave it as it was.
    PVvalT hit = PVvalT::InitInt(0);
    EXPECT_EQ(go.Get("Inside", hit, PVvalT::InitPoint(PVpointT::Init(50, 50))), 1);
    EXPECT_EQ(hit.GetIter().GetObject(), &go);
    PVvalT miss = PVvalT::InitInt(0);
    EXPECT_EQ(go.Get("Inside", miss, PVvalT::InitPoint(PVpointT::Init(500, 500))), 0);
    EXPECT_TRUE(miss.IsInt(0));
}

// Joins the recording view with the plot defaults. This fixture does not derive from PlotTest, so
// it installs the defaults itself, after the base set-up, and takes them out again before the base
// tear-down.
class PagedGoDrawing : public viewtest::ViewOnRecorder {
protected:
    plottest::DefaultsStandIn& defaults = plottest::standIn();
    void SetUp() override {
        ViewOnRecorder::SetUp();
        pvs_install_defaults(&defaults);
    }
    void TearDown() override {
        pvs_install_defaults(nullptr);
        ViewOnRecorder::TearDown();
    }
};

TEST_F(PagedGoDrawing, TheInnerPageIsDrawnInTheBoxAndTheOutlineOverIt) {
    PVpagedGoC go;
    go.SetBbox(PVrectT::Init(100, 50, 250, 350));
    go.SetLineWidth(1);
    go.Set("FillPattern", PVvalT::InitInt(-1));
    auto* inner = new BoxC();
    inner->Set("FillPattern", PVvalT::InitInt(-1));
    inner->SetBbox(PVrectT::Init(10, 20, 40, 60));
    inner->SetLineWidth(1);
    ASSERT_FALSE(go.AddKid(inner).IsEmpty());

    // Drops whatever was recorded during set-up, so that the count of two rectangles covers this
    // draw alone.
    gplot_clear_recording(dev.get());
    EXPECT_EQ(go.Draw(view.get(), nullptr), 1);
    // Drawing is batched; the batch is ended and flushed before the recorded calls are read, so
    // that none is still pending.
    view->EndDrawBatch();
    PVviewC::FlushPrimitiveBatch();
    const std::vector<std::string> rects = calls("draw_rect");
    // Has to stop the test if the count is wrong, since both entries are indexed below.
    ASSERT_EQ(rects.size(), 2u);
    // The inner box sits at its place relative to the plot box's corner; the outline comes last.
    EXPECT_NE(rects[0].find("70 110 110 140"), std::string::npos) << rects[0];
    // The recorder lists left, top, right, bottom. The plot box (100, 50, 250, 350) therefore
    // reads 50 100 350 250, and the inner box reads 50 + 20 = 70, 100 + 10 = 110, 50 + 60 = 110,
    // 100 + 40 = 140.
    EXPECT_NE(rects[1].find("50 100 350 250"), std::string::npos) << rects[1];
}

} // namespace
