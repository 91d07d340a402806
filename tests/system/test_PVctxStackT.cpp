// The context stack over real display windows: the base context of a window with its views, entering and
// leaving objects that open a context, re-checking the contexts at a point, view changes heard from the
// view owners, the views of other windows on the same page and restoring saved views.
#include "WinTestSupport.h"

#include "system/PVctxListT.h"
#include "system/PVctxStackT.h"
#include "view/BoxC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"

#include <gtest/gtest.h>

namespace {

class ContextStack : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        stack().Clear();
        stack().PushWindow(win, 0);
        ASSERT_EQ(stack().Size(), 1u);
    }
    PVctxStackT& stack() { return sys->Contexts(); }
    PVctxEntryT& TopMain() { return stack().Top()->front(); }
    PVpageC* Page() const { return doc->PageOwner()->FindPage(win->CurrentPage()); }
    // A box on the current page that opens a context in the page's view, for kids of the kinds given.
    BoxC* AddNestingBox(const PVrectT& bbox, uint32_t lowKinds = 0xffffffffu) {
        auto* box = new BoxC;
        EXPECT_FALSE(Page()->AddKid(box).IsEmpty());
        box->SetBbox(bbox);
        uint32_t kinds[2] = {lowKinds, 0};
        EXPECT_EQ(box->Set("KidMask", PVvalT::InitVoidPtr(kinds)), 1);
        return box;
    }
    // A point of the page in the window's device terms.
    PVpointT OnScreen(const PVpointT& onPage) {
        return stack().Base()->front().MainView()->PortToExtent(onPage);
    }
};

TEST_F(ContextStack, TheBaseContextShowsTheWindowsActivePage) {
    const PVctxEntryT& main = TopMain();
    EXPECT_EQ(main.window, win);
    EXPECT_EQ(main.document, doc);
    EXPECT_EQ(main.ViewOwner(), win->ViewOwner());
    EXPECT_EQ(main.pageOwner, doc->PageOwner());
    EXPECT_EQ(main.activePage, Page());
    EXPECT_EQ(main.contextObject, Page());
    ASSERT_NE(main.MainView(), nullptr);
    EXPECT_EQ(main.MainView()->PageId(), win->CurrentPage());
    ASSERT_EQ(main.RawViews().size(), 1u);
    EXPECT_EQ(main.RawViews()[0].pageId, win->CurrentPage());
    EXPECT_NE(main.selectOwner, nullptr);
    EXPECT_EQ(main.selectOwnerIt.GetObject(), main.selectOwner);
    EXPECT_NE(main.undoStack, nullptr);
    EXPECT_EQ(main.kindMask, ~uint64_t(0));
}

TEST_F(ContextStack, TheBaseContextFollowsTheActiveViewAndGoesWithItsWindow) {
    const int32_t firstView = TopMain().MainView()->ViewId();
    stack().PushWindow(win, 0);
    EXPECT_EQ(TopMain().MainView()->ViewId(), firstView);

    // A forced rebuild takes the page the window shows now.
    const PVbaseC* firstPage = TopMain().activePage;
    ASSERT_TRUE(Run("set(w, \"CurrentPage\", get_new(o, \"Page\"));"));
    stack().PushWindow(win, 1);
    EXPECT_NE(TopMain().activePage, firstPage);
    EXPECT_EQ(TopMain().activePage, Page());

    stack().PushWindow(win, 2);
    EXPECT_EQ(stack().Size(), 0u);
}

TEST_F(ContextStack, EntriesHoldTheirViewOwnersWhileTheyExist) {
    const int32_t before = win->ViewOwner()->References();
    {
        PVctxListT copy(*stack().Top());
        EXPECT_GT(win->ViewOwner()->References(), before);
        PVctxListT shared(copy);
        EXPECT_TRUE(shared.SharesWith(copy));
    }
    EXPECT_EQ(win->ViewOwner()->References(), before);
    stack().Clear();
    EXPECT_LT(win->ViewOwner()->References(), before);
}

TEST_F(ContextStack, EntriesARebuildDropsStayReadableUntilTheInputIsHandled) {
    // A command holds its entry across a redraw that rebuilds the stack (the window's scroll bars).
    const int32_t before = win->ViewOwner()->References();
    stack().Hold();
    const PVctxEntryT* held = &TopMain();
    stack().PushWindow(win, 1);
    EXPECT_NE(&TopMain(), held);
    EXPECT_EQ(held->window, win);
    EXPECT_EQ(held->document, doc);
    EXPECT_EQ(held->pageOwner, doc->PageOwner());
    // The kept entry has let go of the view owner; the new one holds it.
    EXPECT_EQ(win->ViewOwner()->References(), before);
    stack().Release();
    EXPECT_EQ(win->ViewOwner()->References(), before);
    EXPECT_EQ(TopMain().window, win);
}

TEST_F(ContextStack, NoticesMarkAndRefreshTheEntry) {
    const int32_t shown = win->CurrentPage();
    const struct {
        int32_t code, key;
        int answer;
        bool stale;
    } steps[] = {
        {128, shown + 1, 1, false}, // a page the entry does not show
        {128, shown, 1, true},      {256, shown + 1, 1, true}, {256, shown, 1, false}, {512, 0, 1, true},
    };
    PVctxEntryT& main = TopMain();
    for (const auto& s : steps) {
        EXPECT_EQ(main.Notify(s.code, win->ViewOwner(), s.key), s.answer) << s.code << " " << s.key;
        EXPECT_EQ((main.flags & PVctxEntryT::kStale) != 0, s.stale) << s.code << " " << s.key;
    }
    PVctxEntryT bare;
    EXPECT_EQ(bare.Notify(128, nullptr, shown), 0);
    EXPECT_EQ(bare.Notify(256, nullptr, shown), 0);
    EXPECT_FALSE(bare.RefreshViews());
}

TEST_F(ContextStack, ZoomingTheWindowRefreshesTheWorkingViewOfKeptContexts) {
    // A kept copy is not rebuilt with the window's context; it hears the view owner's notice.
    const PVctxListT kept(*stack().Top());
    const PVviewC* view = kept.Entries()->front().MainView();
    const int32_t before = view->GetPixelSize();
    ASSERT_TRUE(win->Set("Zoom", PVvalT::InitReal(2.0)));
    EXPECT_EQ(view->GetPixelSize(), win->ViewOwner()->ActiveView()->GetPixelSize());
    EXPECT_NE(view->GetPixelSize(), before);
}

TEST_F(ContextStack, ClicksEnterAndLeaveObjectsThatOpenAContext) {
    BoxC* box = AddNestingBox(PVrectT::Init(1000, 1000, 3000, 4000), 0x6);
    const PVpointT inside = PVpointT::Init(2000, 2000), outside = PVpointT::Init(6000, 6000);

    EXPECT_EQ(stack().BuildPath(outside, 0).x, outside.x);
    EXPECT_EQ(stack().Size(), 1u);

    // A command that works on no kind the box holds does not enter it.
    EXPECT_EQ(stack().BuildPath(inside, 0x9).x, inside.x);
    EXPECT_EQ(stack().Size(), 1u);
    stack().BuildPath(inside, 0x2);
    ASSERT_EQ(stack().Size(), 2u);
    stack().DropTop();

    stack().BuildPath(inside, 0);
    ASSERT_EQ(stack().Size(), 2u);
    EXPECT_EQ(TopMain().contextObject, box);
    EXPECT_TRUE(TopMain().flags & PVctxEntryT::kSameView);
    EXPECT_EQ(TopMain().window, win);
    EXPECT_EQ(TopMain().RawViews().size(), 1u);
    // Clicking inside again stays; clicking outside leaves.
    stack().BuildPath(inside, 0);
    EXPECT_EQ(stack().Size(), 2u);
    stack().BuildPath(outside, 0);
    EXPECT_EQ(stack().Size(), 1u);
}

// A box showing the pages of a page owner of its own through its own view owner.
class ViewBoxC : public BoxC {
public:
    PVvoC* inner = nullptr;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == StringC("ViewOwner")) {
            out = PVvalT::InitVoidPtr(static_cast<PVbaseC*>(inner));
            return 1;
        }
        return BoxC::Get(name, out, arg);
    }
};

TEST_F(ContextStack, ObjectsWithViewsOfTheirOwnOpenContextsOnTheirPages) {
    PVpageOwnerC embedded;
    ASSERT_FALSE(embedded.Pages().empty());
    auto* vo = new PVvoC;
    vo->SetPageOwner(&embedded);
    ASSERT_NE(vo->ActiveView(), nullptr);
    auto* box = new ViewBoxC;
    box->inner = vo;
    ASSERT_FALSE(Page()->AddKid(box).IsEmpty());
    box->SetBbox(PVrectT::Init(1000, 1000, 3000, 4000));
    uint32_t kinds[2] = {0xffffffffu, 0};
    ASSERT_EQ(box->Set("KidMask", PVvalT::InitVoidPtr(kinds)), 1);

    const PVctxEntryT base = TopMain();
    stack().BuildPath(PVpointT::Init(2000, 2000), 0);
    ASSERT_EQ(stack().Size(), 2u);
    const PVctxEntryT& nested = TopMain();
    EXPECT_FALSE(nested.flags & PVctxEntryT::kSameView);
    EXPECT_EQ(nested.ViewOwner(), vo);
    EXPECT_EQ(nested.pageOwner, &embedded);
    EXPECT_EQ(nested.activePage, embedded.Pages().front());
    EXPECT_EQ(nested.contextObject, embedded.Pages().front());
    EXPECT_EQ(nested.document, sys->CurrentDocument());
    // The selection stays with the window's context; the view levels go from the window down.
    EXPECT_EQ(nested.selectOwner, base.selectOwner);
    ASSERT_EQ(nested.RawViews().size(), 2u);
    EXPECT_EQ(nested.RawViews()[0].viewOwner, win->ViewOwner());
    EXPECT_EQ(nested.RawViews()[1].viewOwner, vo);
    ASSERT_NE(nested.MainView(), nullptr);
    EXPECT_NE(nested.MainView()->ViewId(), base.MainView()->ViewId());

    stack().Clear();
    vo->Release();
}

TEST_F(ContextStack, ContextsAreCheckedAgainAtAPoint) {
    AddNestingBox(PVrectT::Init(1000, 1000, 3000, 4000));
    const PVpointT inside = PVpointT::Init(2000, 2000), outside = PVpointT::Init(6000, 6000);
    PVpointT mapped = stack().FindAt(OnScreen(inside), 0);
    EXPECT_EQ(stack().Size(), 2u);
    EXPECT_NEAR(mapped.x, inside.x, 20);
    EXPECT_NEAR(mapped.y, inside.y, 20);

    // The root asks on behalf of the running command, which works on any kind here.
    stack().DropTop();
    EXPECT_NEAR(sys->FindContextAt(OnScreen(inside)).x, inside.x, 20);
    EXPECT_EQ(stack().Size(), 2u);

    // Frozen for a drag, the contexts stay whatever the point.
    stack().SetFlags(8);
    stack().FindAt(OnScreen(outside), 0);
    EXPECT_EQ(stack().Size(), 2u);
    stack().SetFlags(0);
    stack().FindAt(OnScreen(outside), 0);
    EXPECT_EQ(stack().Size(), 1u);

    // In base-context-only mode nothing is entered.
    stack().SetFlags(4);
    stack().FindAt(OnScreen(inside), 0);
    EXPECT_EQ(stack().Size(), 1u);
    EXPECT_EQ(stack().SetFlags(0), PVctxStackT::kBaseOnly);
}

TEST_F(ContextStack, PoppingKeepsTheBaseAndMapsThePoint) {
    PVpointT p = PVpointT::Init(123, 456);
    EXPECT_EQ(stack().Pop(p), 0);
    EXPECT_EQ(p.x, 123);
    EXPECT_EQ(p.y, 456);
    AddNestingBox(PVrectT::Init(0, 0, 1000, 1000));
    stack().BuildPath(PVpointT::Init(500, 500), 0);
    ASSERT_EQ(stack().Size(), 2u);
    p = PVpointT::Init(500, 500);
    EXPECT_EQ(stack().Pop(p), 1);
    EXPECT_EQ(stack().Size(), 1u);
    EXPECT_EQ(p.x, 500);
    EXPECT_EQ(stack().DropTop(), 0);
}

TEST_F(ContextStack, OtherWindowsOnThePageJoinTheContext) {
    registry->SetGlobalDefault("DrawAllViewsOfPage", PVvalT::InitInt(1));
    ASSERT_TRUE(Run("q = get_new(sysId, \"Window\"); set(q, \"Object\", o);"));
    PVwinC* second = dynamic_cast<PVwinC*>(sys->Windows().back().get());
    ASSERT_NE(second, nullptr);
    ASSERT_EQ(second->CurrentPage(), win->CurrentPage());
    stack().PushWindow(win, 1);
    ASSERT_EQ(stack().Top()->size(), 2u);
    const PVctxEntryT& other = (*stack().Top())[1];
    EXPECT_EQ(other.ViewOwner(), second->ViewOwner());
    ASSERT_NE(other.MainView(), nullptr);

    EXPECT_EQ(stack().RemoveWindow(TopMain().MainView()->ViewId()), 0);
    EXPECT_EQ(stack().RemoveWindow(other.MainView()->ViewId()), 1);
    EXPECT_EQ(stack().Top()->size(), 1u);
}

TEST_F(ContextStack, SavedViewsComeBackOnlyToTheirWindow) {
    const std::vector<PVrawViewT> saved = TopMain().RawViews();
    const int32_t first = win->CurrentPage();
    ASSERT_TRUE(Run("set(w, \"CurrentPage\", get_new(o, \"Page\"));"));
    stack().PushWindow(win, 0);
    ASSERT_NE(win->CurrentPage(), first);

    ASSERT_TRUE(Run("q = get_new(sysId, \"Window\"); set(q, \"Object\", o);"));
    auto* second = dynamic_cast<PVwinC*>(sys->Windows().back().get());
    stack().PushWindow(win, 1);
    PVrawViewT foreign = saved.front();
    foreign.viewOwner = second->ViewOwner();
    EXPECT_EQ(stack().RestoreViews({foreign}), 0);
    EXPECT_EQ(stack().RestoreViews({}), 0);

    EXPECT_EQ(stack().RestoreViews(saved), 1);
    EXPECT_EQ(win->CurrentPage(), first);
    ASSERT_EQ(stack().Size(), 1u);
    EXPECT_EQ(TopMain().activePage->Uid(), first);
}

} // namespace
