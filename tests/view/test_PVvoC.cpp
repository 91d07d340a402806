// View owners: one view per page, the active view and its cycling, zoom, extent and port changes, the
// application owner's first say, contexts and the reference count.
#include "PageTestSupport.h"

#include "view/PVrawViewT.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

using namespace pagetest;

namespace {

// The owner comes with one page and SetUp adds two, so every test starts with three. The log is
// shared between tests and has to be emptied first.
class PVvoTest : public ::testing::Test {
protected:
    void SetUp() override {
        log().clear();
        addPage(owner);
        addPage(owner);
    }
    // Pages() lists only the pages in play, so an index counts the remaining pages and shifts once
    // one before it is deleted. An index out of range throws.
    int32_t pageId(size_t i) { return owner.Pages().at(i)->Uid(); }
    int32_t activePage(PVvoC& vo) {
        PVvalT v;
        vo.Get("ActiveViewPageId", v);
        return v.AsInt();
    }

    PVpageOwnerC owner;
};

} // namespace

TEST_F(PVvoTest, BuildsOneViewPerPageWithTheFirstActive) {
    PVvoC vo;
    // The extent is set before the owner has views, and the views made later must take it over.
    // Its top is 10 and its left 20, which gives the anchor 20 10 as x and y.
    vo.Set("Extent", PVvalT::InitRect(PVrectT::Init(10, 20, 310, 420)), PVvalT::InitInt(1));
    owner.AddViewOwner(&vo);
    const std::vector<PVviewC*> views = vo.Views();
    ASSERT_EQ(views.size(), 3u);
    for (size_t i = 0; i < 3; ++i)
        EXPECT_EQ(views[i]->PageId(), pageId(i));
    EXPECT_EQ(activePage(vo), pageId(0));
    // Not a window view owner: every view is anchored at the extent's corner.
    for (PVviewC* v : views)
        EXPECT_EQ(v->ExtentXformAnchor(), (PVpointT{20, 10}));

    PVvoC window;
    // The second value is the window's id, and each view built afterwards carries it.
    window.Set("IsWindowVo", PVvalT::InitInt(1), PVvalT::InitInt(57));
    window.Set("XformChangesWithExtent", PVvalT::InitInt(0));
    PVvalT unwritten;
    // For this name the answer is the return value alone, and the value passed in stays as it was.
    EXPECT_EQ(window.Get("IsWindowVo", unwritten), 1);
    EXPECT_TRUE(unwritten.IsNull());
    owner.AddViewOwner(&window);
    for (PVviewC* v : window.Views())
        EXPECT_EQ(v->WindowId(), 57);
}

// Views only for the pages in play, each in its page's colour, the first of them active: whichever
// page is out of play (deleted), the views skip it as a walk over the owner's kids does.
TEST_F(PVvoTest, ViewsOnlyOfLivePagesInTheirColours) {
    // Deleting the first page matters most: the active view must then belong to the second page,
    // so taking index 0 of every page ever added would fail.
    for (size_t gone = 0; gone < 3; ++gone) {
        SCOPED_TRACE("page " + std::to_string(gone) + " deleted");
        PVpageOwnerC pages;
        // The owner's first page and two more, each in a colour of its own.
        addPage(pages);
        addPage(pages);
        for (size_t i = 0; i < 3; ++i)
            pages.Pages()[i]->Set("PageColor", PVvalT::InitInt(3 + int(i)));
        // The flag is set before the view owner joins, so this tests how views are built and not
        // how they react to a deletion.
        pages.Pages()[gone]->SetFlagBits(PVbaseC::FlagDeletedE, true);
        std::vector<int32_t> ids, colours;
        // The expected ids and colours are read after the deletion. With page 0 gone, colours 4
        // and 5 remain.
        for (PVpageC* page : pages.Pages())
            ids.push_back(page->Uid()), colours.push_back(page->PageColor());
        ASSERT_EQ(ids.size(), 2u);
        PVvoC vo;
        pages.AddViewOwner(&vo);
        const std::vector<PVviewC*> views = vo.Views();
        ASSERT_EQ(views.size(), 2u);
        for (size_t i = 0; i < 2; ++i) {
            EXPECT_EQ(views[i]->PageId(), ids[i]);
            EXPECT_EQ(views[i]->StoredBackgroundColor(), colours[i]);
        }
        EXPECT_EQ(activePage(vo), ids[0]);
        pages.RemoveViewOwner(&vo);
    }
}

TEST_F(PVvoTest, ActiveViewCyclesOverShownPages) {
    PVvoC vo;
    owner.AddViewOwner(&vo);
    struct Step {
        int32_t value; // -1 next, -2 previous, 0 first, else the index of a page plus 100
        size_t hidden; // index of a page made hidden before the step, or 9
        int result;
        size_t active;
    } steps[] = {
        {-1, 9, 1, 1}, {-1, 9, 1, 2},  {-1, 9, 1, 0}, // wraps to the first
        {-1, 1, 1, 2},                                // page 2 hidden: skipped
        {-2, 9, 1, 0}, {-2, 9, 1, 2},                 // before the first comes the last shown
        {0, 9, 1, 0},  {102, 9, 1, 2}, {999, 9, 0, 2},
    };
    // Hidden pages stay hidden for the steps that follow. From page 0, next skips hidden page 1
    // and reaches 2; previous then goes back to 0, and once more wraps round to 2.
    for (const Step& s : steps) {
        if (s.hidden != 9) owner.Pages()[s.hidden]->SetFlagBits(PVbaseC::FlagInvisibleE, true);
        // Values 100 to 102 become the real id of that page. 999 goes through as it is and stands
        // for an id that no page has: the answer is 0 and the active page stays.
        const int32_t value = s.value >= 100 && s.value < 103 ? pageId(size_t(s.value - 100)) : s.value;
        EXPECT_EQ(vo.Set("ActiveView", PVvalT::InitInt(value)), s.result) << s.value;
        EXPECT_EQ(activePage(vo), pageId(s.active)) << s.value;
    }
}

// The search for the next shown page must give up after one round, or it would never end here. It
// answers 0 and keeps the active page, although that page is hidden too.
TEST_F(PVvoTest, ActiveViewStepEndsWhenEveryPageIsHidden) {
    PVvoC vo;
    owner.AddViewOwner(&vo);
    for (PVpageC* page : owner.Pages())
        page->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_EQ(vo.Set("ActiveView", PVvalT::InitInt(-1)), 0);
    EXPECT_EQ(vo.Set("ActiveView", PVvalT::InitInt(-2)), 0);
    EXPECT_EQ(activePage(vo), pageId(0));
}

TEST_F(PVvoTest, ZoomChangesWithoutAnApplicationOwner) {
    PVvoC vo;
    FakeContextC context;
    vo.AttachContext(&context);
    owner.AddViewOwner(&vo);
    vo.Set("DefaultScale", PVvalT::InitReal(1.5));
    // ActiveZoom is written as a factor but read as the resulting scale: 1 * 2 * 2 gives 4. Going
    // to the default zoom instead sets the scale to 1.5 whatever it was.
    vo.Set("ActiveZoom", PVvalT::InitReal(2));
    vo.Set("ActiveZoom", PVvalT::InitReal(2));
    PVvalT zoom;
    vo.Get("ActiveZoom", zoom);
    EXPECT_FLOAT_EQ(float(zoom.AsReal()), 4.0f);
    vo.Set("ActiveToDefaultZoom", PVvalT::Null());
    vo.Get("ActiveZoom", zoom);
    EXPECT_FLOAT_EQ(float(zoom.AsReal()), 1.5f);
    // Three zoom changes, three messages. Attaching the view owner and setting the default scale
    // told the context nothing.
    ASSERT_EQ(context.told.size(), 3u);
    EXPECT_EQ(context.told[2], std::make_pair(int32_t(PVvoC::NotifyZoomE), pageId(0)));
    // The context is destroyed before the view owner, which must not keep a pointer to it.
    // Detaching also gives back the reference that attaching took.
    vo.DetachContext(&context);
}

TEST_F(PVvoTest, FlagsAndUnknownNames) {
    PVvoC vo;
    vo.Set("XformChangesWithExtent", PVvalT::InitInt(0));
    vo.Set("XformChangesWithExtent", PVvalT::InitInt(0));
    EXPECT_EQ(vo.VoFlags() & PVvoC::XformWithExtentE, 0);
    // Starting from 3 shows that Get really wrote the 0.
    PVvalT v = PVvalT::InitInt(3);
    EXPECT_EQ(vo.Get("XformChangesWithExtent", v), 1);
    EXPECT_EQ(v.AsInt(), 0);
    // Set answers 1 even for a name it does not know, so its result does not prove that a name
    // exists. Get answers 0 for such a name.
    EXPECT_EQ(vo.Set("NoSuchName", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(vo.Get("NoSuchName", v), 0);
    EXPECT_EQ(v.AsInt(), 0);
    // Without views the active-view questions answer 0.
    EXPECT_EQ(vo.Get("ActiveView", v), 0);
    EXPECT_EQ(vo.Get("ActiveZoom", v), 0);
    EXPECT_EQ(vo.Set("PixelSize", PVvalT::InitInt(2)), 0);
    EXPECT_EQ(vo.Set("ActiveView", PVvalT::InitInt(-1)), 0);
}

TEST_F(PVvoTest, ApplicationOwnerGetsTheFirstSayOnExtentAndPort) {
    FakeWindowC window;
    PVvoC vo;
    vo.SetApplicationOwner(&window);
    FakeContextC context;
    vo.AttachContext(&context);
    owner.AddViewOwner(&vo);
    const PVrectT extent = PVrectT::Init(0, 0, 200, 300);

    // The names listed here are the ones the window takes over. The view owner then answers 1 but
    // leaves its views alone and does not ask for scroll bars.
    window.handles = {"Extent"};
    log().clear();
    EXPECT_EQ(vo.Set("Extent", PVvalT::InitRect(extent)), 1);
    EXPECT_EQ(log(), (std::vector<std::string>{"window Extent 0"}));
    EXPECT_NE(vo.ActiveView()->Extent(), extent) << "the window took it over";

    // Now the window is asked and declines, so the view owner sets the extent on all its views and
    // afterwards has the window update its scroll bars.
    window.handles.clear();
    log().clear();
    vo.Set("Extent", PVvalT::InitRect(extent));
    EXPECT_EQ(log(), (std::vector<std::string>{"window Extent 0", "window ScrollBars 0"}));
    for (PVviewC* v : vo.Views())
        EXPECT_EQ(v->Extent(), extent);

    log().clear();
    EXPECT_EQ(vo.Set("Port", PVvalT::InitRect(PVrectT::Init(0, 0, 100, 150)), PVvalT::InitInt(1)), 1);
    EXPECT_EQ(log(), (std::vector<std::string>{"window ScrollBars 0"})) << "int 1 skips the window";
    // A port goes to the active view only, and the contexts hear of it as a change of zoom on that
    // view's page.
    EXPECT_EQ(vo.ActiveView()->Port(), PVrectT::Init(0, 0, 100, 150));
    EXPECT_EQ(context.told.back(), std::make_pair(int32_t(PVvoC::NotifyZoomE), pageId(0)));
    vo.DetachContext(&context);
}

TEST_F(PVvoTest, DeletedActivePageOfAWindowMovesTheWindowOn) {
    FakeWindowC window;
    PVvoC vo;
    vo.SetApplicationOwner(&window);
    vo.Set("IsWindowVo", PVvalT::InitInt(1), PVvalT::InitInt(5));
    owner.AddViewOwner(&vo);
    log().clear();
    // Page 0 is the active one, so its deletion leaves the window without a page to show.
    IterIdC first = pageHandle(owner, 0);
    PVvalT record;
    ASSERT_EQ(owner.SetIter("Delete", PVvalT::Null(), first, PVvalT::Null(), &record), 1);
    // The -1 is the same step to the next page as in ActiveView. The window has to move on before
    // it erases and draws, or it would draw the deleted page.
    EXPECT_EQ(log(), (std::vector<std::string>{"window ActiveView -1", "window erase", "window draw"}));
    EXPECT_EQ(vo.Views().size(), 2u);
}

// The views of deleted pages are out of play: extent and port changes pass them by, and a port given when
// no page is left sets nothing, not even on the view the owner last showed.
TEST_F(PVvoTest, ViewsOfDeletedPagesTakeNoExtentOrPort) {
    PVvoC vo;
    owner.AddViewOwner(&vo);
    // The pointers are kept because Views() stops listing these views. The view objects themselves
    // live on, as the return of the same pointer after PageUndeleted shows.
    const std::vector<PVviewC*> views = vo.Views();
    ASSERT_EQ(views.size(), 3u);
    std::vector<PVrectT> ports, extents;
    for (PVviewC* v : views)
        ports.push_back(v->Port()), extents.push_back(v->Extent());
    // Only the view owner is told of the deletion. The pages stay in play for their owner, so
    // pageId(i) still finds all three.
    for (size_t i = 0; i < 3; ++i)
        vo.Set("PageDeleted", PVvalT::InitInt(pageId(i)));
    EXPECT_TRUE(vo.Views().empty());
    EXPECT_EQ(vo.ViewOfPage(pageId(0)), nullptr);
    // A port needs an active view in play. With none left the call answers 0.
    EXPECT_EQ(vo.Set("Port", PVvalT::InitRect(PVrectT::Init(0, 0, 100, 150)), PVvalT::InitInt(1)), 0);
    vo.Set("Extent", PVvalT::InitRect(PVrectT::Init(0, 0, 200, 300)), PVvalT::InitInt(1));
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(views[i]->Port(), ports[i]) << i;
        EXPECT_EQ(views[i]->Extent(), extents[i]) << i;
    }
    // A page back in play takes the next change again.
    vo.Set("PageUndeleted", PVvalT::InitInt(pageId(1)));
    ASSERT_EQ(vo.ViewOfPage(pageId(1)), views[1]);
    vo.Set("Extent", PVvalT::InitRect(PVrectT::Init(0, 0, 200, 300)), PVvalT::InitInt(1));
    EXPECT_EQ(views[1]->Extent(), PVrectT::Init(0, 0, 200, 300));
    EXPECT_EQ(views[0]->Extent(), extents[0]);
}

// A later extent goes to every view, a later port to the active one; each moves its view's anchor to the
// rectangle's corner only while the owner's transform follows it.
TEST_F(PVvoTest, LaterExtentAndPortMoveTheAnchorsOnlyWhileTheTransformFollows) {
    // The top comes first in a rectangle and x first in a point, so corner 5, 7 becomes anchor 7
    // 5, and 11, 13 becomes 13 11. Four different numbers expose swapped axes or a mixed-up extent
    // and port.
    const PVrectT extent = PVrectT::Init(5, 7, 205, 307), port = PVrectT::Init(11, 13, 111, 163);
    for (const bool follows : {true, false}) {
        SCOPED_TRACE(follows ? "following" : "fixed");
        PVvoC vo;
        owner.AddViewOwner(&vo);
        // Each view's extent and port anchors as the views were made.
        std::vector<std::pair<PVpointT, PVpointT>> made;
        for (PVviewC* v : vo.Views())
            made.emplace_back(v->ExtentXformAnchor(), v->PortXformAnchor());
        vo.Set("XformChangesWithExtent", PVvalT::InitInt(follows ? 1 : 0));
        vo.Set("XformChangesWithPort", PVvalT::InitInt(follows ? 1 : 0));
        vo.Set("Extent", PVvalT::InitRect(extent), PVvalT::InitInt(1));
        vo.Set("Port", PVvalT::InitRect(port), PVvalT::InitInt(1));
        const std::vector<PVviewC*> views = vo.Views();
        ASSERT_EQ(views.size(), made.size());
        for (size_t i = 0; i < views.size(); ++i) {
            const bool active = views[i]->PageId() == activePage(vo);
            EXPECT_EQ(views[i]->Extent(), extent) << i;
            EXPECT_EQ(views[i]->ExtentXformAnchor(), follows ? PVpointT::Init(7, 5) : made[i].first) << i;
            // Only the active view gets the port, so the port anchors of the others stay put in
            // both passes. The extent change must not move them either.
            EXPECT_EQ(views[i]->PortXformAnchor(), active && follows ? PVpointT::Init(13, 11) : made[i].second)
                << i;
            if (active) {
                EXPECT_EQ(views[i]->Port(), port) << i;
            }
        }
    }
}

TEST_F(PVvoTest, ReleasedOwnerLivesWhileAContextHoldsIt) {
    // This one must be on the heap, because giving back the last reference deletes it.
    auto* vo = new PVvoC();
    owner.AddViewOwner(vo);
    FakeContextC context;
    vo->AttachContext(&context);
    EXPECT_EQ(vo->References(), 2);
    // The count goes from 2 to 1: the maker lets go while the context still holds on. The contexts
    // are told at once, so they can detach, and until then the object is marked deleted but stays
    // in the page owner's list.
    vo->Release();
    EXPECT_EQ(context.told.back(), std::make_pair(int32_t(PVvoC::NotifyReleasedE), 0));
    EXPECT_TRUE(vo->IsDeleted());
    EXPECT_EQ(owner.ViewOwners().size(), 1u) << "still alive";
    // This takes the count to 0. From here on vo points to a deleted object and may not be used.
    EXPECT_EQ(vo->DetachContext(&context), 1);
    EXPECT_TRUE(owner.ViewOwners().empty()) << "the last detach deleted it";
    FakeContextC stranger;
    PVvoC other;
    // A context that was never attached is turned away with 0.
    EXPECT_EQ(other.DetachContext(&stranger), 0);
}

TEST_F(PVvoTest, CopyTakesSettingsButNoViewsAndStartsWithOneReference) {
    PVvoC vo;
    vo.Set("DefaultScale", PVvalT::InitReal(2));
    owner.AddViewOwner(&vo);
    // The count belongs to the object and is not copied, nor are the views, which belong to the
    // first owner. The link to the page owner is shared.
    auto* copy = new PVvoC(vo);
    EXPECT_TRUE(copy->Views().empty());
    EXPECT_EQ(copy->PageOwner(), &owner);
    EXPECT_FLOAT_EQ(copy->DefaultScale(), 2.0f);
    EXPECT_EQ(copy->References(), 1);
    copy->Release(); // one release by its maker frees it
}

TEST_F(PVvoTest, PageColorAndResetPageId) {
    PVvoC vo;
    owner.AddViewOwner(&vo);
    // The answer 0 shows that a page's colour is not set here. It is set on the page, and the
    // change then reaches that page's view.
    EXPECT_EQ(vo.Set("PageColor", PVvalT::InitInt(4)), 0);
    owner.Pages()[1]->Set("PageColor", PVvalT::InitInt(6));
    EXPECT_EQ(vo.ViewOfPage(pageId(1))->StoredBackgroundColor(), 6);
    // The new id comes first and the old one second. The view is kept under the new id, which need
    // not belong to any page.
    EXPECT_EQ(vo.Set("ResetPageId", PVvalT::InitInt(4242), PVvalT::InitInt(pageId(2))), 1);
    EXPECT_NE(vo.ViewOfPage(4242), nullptr);
    // The value works both ways: it brings the page id in and takes the view out.
    PVvalT view = PVvalT::InitInt(4242);
    ASSERT_EQ(vo.Get("View", view), 1);
    EXPECT_EQ(view.GetView()->PageId(), 4242);
}

TEST_F(PVvoTest, PixelSizeAndRawView) {
    PVvoC vo;
    FakeContextC context;
    vo.AttachContext(&context);
    owner.AddViewOwner(&vo);
    vo.Set("Extent", PVvalT::InitRect(PVrectT::Init(0, 0, 100, 200)), PVvalT::InitInt(1));
    // Attaching and the first extent may have left messages, so the list is emptied to count only
    // those for the pixel size.
    context.told.clear();
    vo.Set("PixelSize", PVvalT::InitInt(3));
    vo.Set("PixelSize", PVvalT::InitInt(3));
    EXPECT_EQ(context.told, (std::vector<std::pair<int32_t, int32_t>>{{PVvoC::NotifyExtentE, 0}}))
        << "told once: the second write changes nothing";
    PVvalT v;
    vo.Get("PixelSize", v);
    EXPECT_EQ(v.AsInt(), 3);

    // The raw view describes the active view: its owner, page, extent and port are compared one by
    // one.
    ASSERT_EQ(vo.Get("RawView", v), 1);
    const PVrawViewT* raw = v.GetRawView();
    ASSERT_NE(raw, nullptr);
    EXPECT_EQ(raw->viewOwner, &vo);
    EXPECT_EQ(raw->pageId, pageId(0));
    EXPECT_EQ(raw->extent, PVrectT::Init(0, 0, 100, 200));
    EXPECT_EQ(raw->port, vo.ActiveView()->Port());
    vo.DetachContext(&context);
}
