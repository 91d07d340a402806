// Context lists: snapshots of the base context that copies share, with the id their first holder drew.
#include "SysTestSupport.h"

namespace {

using ContextLists = SysTest;

// An empty list still has an entry vector, so callers can read it without a null check, and two
// empty lists do not count as shared.
TEST_F(ContextLists, WithoutAWindowTheBaseListIsEmptyWithAFreshId) {
    const PVctxListT a = sys->BaseContext();
    const PVctxListT b = sys->BaseContext();
    ASSERT_NE(a.Entries(), nullptr);
    EXPECT_TRUE(a.Entries()->empty());
    EXPECT_NE(a.Id(), b.Id());
    EXPECT_FALSE(a.SharesWith(b));
}

TEST_F(ContextLists, BaseListOfTheFirstWindowIsBuiltOnDemand) {
    IterIdC it;
    ASSERT_TRUE(sys->GetNew("Window", it, PVvalT::InitInt(0)));
    // Making the window this way pushes no context; the BaseContext call that follows does.
    ASSERT_EQ(sys->CurrentContext(), nullptr);
    const PVctxListT list = sys->BaseContext();
    ASSERT_EQ(list.Entries()->size(), 1u);
    EXPECT_EQ(list.Entries()->front().window, Window(0));
    EXPECT_NE(sys->CurrentContext(), nullptr);
}

TEST_F(ContextLists, CopiesShareTheEntriesUntilTheLastGoes) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    auto first = std::make_unique<PVctxListT>(sys->BaseContext());
    PVctxListT second(*first);
    EXPECT_TRUE(second.SharesWith(*first));
    EXPECT_EQ(second.Id(), first->Id());
    const PVcontextT* entries = second.Entries();
    first.reset();
    // The same address after the first holder is gone shows that the entries were shared, not
    // copied.
    EXPECT_EQ(second.Entries(), entries);
    EXPECT_EQ(second.Entries()->front().document, sys->CurrentDocument());
    // A value holding the list is another holder.
    const PVvalT value = PVvalT::InitCtxList(second);
    // Clear lets go of this holder only: its id becomes 0 while the value still reaches the
    // entries.
    second.Clear();
    EXPECT_EQ(second.Id(), 0);
    ASSERT_NE(value.GetCtxList(), nullptr);
    EXPECT_EQ(value.GetCtxList()->Entries(), entries);
}

// SetContextFlags answers the flags it replaces. Setting 4 answers 0 and cuts the stack from three
// contexts to the base, setting 8 then answers kBaseOnly, and setting 0 answers kFrozen.
TEST_F(ContextLists, PopAndFlagsKeepTheBaseContext) {
    ASSERT_TRUE(sys->NewWindow(100, 100, 0, 0));
    PVctxStackT& stack = sys->Contexts();
    EXPECT_EQ(stack.DropTop(), 0);
    stack.Push(PVcontextT{PVctxEntryT()});
    stack.Push(PVcontextT{PVctxEntryT()});
    EXPECT_EQ(stack.Size(), 3u);
    EXPECT_EQ(sys->SetContextFlags(4), 0);
    EXPECT_EQ(stack.Size(), 1u);
    EXPECT_EQ(sys->SetContextFlags(8), PVctxStackT::kBaseOnly);
    EXPECT_EQ(sys->SetContextFlags(0), PVctxStackT::kFrozen);
    EXPECT_EQ(stack.Flags(), 0);
    EXPECT_EQ(stack.BaseWindow(), Window(0));
    // Code 2 takes the window's context away, the base included, which DropTop refuses to do.
    sys->RefreshWindowContext(Window(0), 2);
    EXPECT_EQ(sys->CurrentContext(), nullptr);
}

} // namespace
