// The model reaches the root's current context through the installed links: the current view, context
// lists of the current context, grid snapping and the undo services.
#include "WinTestSupport.h"

#include "model/PVrootLinkT.h"
#include "model/TransactionC.h"
#include "system/PVctxListT.h"
#include "view/PVobjC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

using RootLinks = WindowTest;

std::vector<PVviewC*> viewsOf(const PVvalT& contexts) {
    std::vector<PVviewC*> out;
    PVrootLinkT::Get().forEachContextView(
        contexts, [](PVviewC* v, void* data) { static_cast<std::vector<PVviewC*>*>(data)->push_back(v); },
        &out);
    return out;
}

TEST_F(RootLinks, TheModelSeesTheCurrentContextsView) {
    sys->BaseContext();
    ASSERT_NE(sys->CurrentContext(), nullptr);
    PVviewC* view = sys->CurrentContext()->front().MainView();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(PVrootLinkT::CurrentView(), view);

    // A context list holds copies of the context's views; copies of the list share them.
    const PVctxListT list = sys->BaseContext();
    const std::vector<PVviewC*> seen = viewsOf(PVvalT::InitCtxList(list));
    ASSERT_FALSE(seen.empty());
    EXPECT_EQ(seen.front(), list.Entries()->front().MainView());
}

TEST_F(RootLinks, AValueThatIsNoContextListVisitsNothing) {
    EXPECT_TRUE(viewsOf(PVvalT::InitInt(7)).empty());
    EXPECT_TRUE(viewsOf(PVvalT::Null()).empty());
}

TEST_F(RootLinks, SnappingGoesThroughTheCurrentDocument) {
    sys->BaseContext();
    PVpointT snapped{-1, -1};
    EXPECT_TRUE(PVrootLinkT::Get().snapToGrid(PVrootLinkT::CurrentView(), PVpointT{10, 20}, snapped));
    PVpointT expected;
    doc->SnapToGrid(expected, PVrootLinkT::CurrentView(), PVpointT{10, 20}, false);
    EXPECT_EQ(snapped.x, expected.x);
    EXPECT_EQ(snapped.y, expected.y);
}

TEST_F(RootLinks, WithoutARootTheLinksAreEmpty) {
    PVsysC::InstallRoot(nullptr);
    EXPECT_EQ(PVrootLinkT::CurrentView(), nullptr);
    EXPECT_EQ(PVrootLinkT::Get().snapToGrid, nullptr);
    PVsysC::InstallRoot(sys.get());
    EXPECT_NE(PVrootLinkT::Get().snapToGrid, nullptr);
}

} // namespace
