// Context operations and the two shared helpers: the root's context modes, the lock of the current
// context, the window an input belongs to and the data-scroll refresh.
#include "RootCommandTest.h"

#include "command/OpContextT.h"
#include "command/opdefs_event_window.h"
#include "view/PVobjC.h"

namespace {

using ContextOps = RootCommandTest;

// Runs a context operation by name with the inputs a test chooses and no document. The context
// record lives for this one call, so whatever the tests check afterwards, such as mode flags or
// the lock, is state held by sys. The tests for the event window and the scroll refresh call their
// helpers directly instead.
PVopResultE runOp(const char* name, MouseInC* mouse, ActionInC* action, KeyInC* key) {
    OpContextT record;
    OpContextT* context = &record;
    return LookupOp(name, nullptr)(nullptr, mouse, action, key, &context);
}

// The steps build on each other: freezing after base-only must leave kFrozen alone, not both bits,
// and either clearing operation must leave 0.
TEST_F(ContextOps, ModesAreSetAsOneValueEachTime) {
    struct {
        const char* op;
        int32_t flags;
    } steps[] = {
        {"SetBaseContextOnly", PVctxStackT::kBaseOnly}, {"FreezeDragContext", PVctxStackT::kFrozen},
        {"SetBaseContextOnly", PVctxStackT::kBaseOnly}, {"ClearBaseContextOnly", 0},
        {"FreezeDragContext", PVctxStackT::kFrozen},    {"UnfreezeDragContext", 0},
    };
    for (const auto& s : steps) {
        EXPECT_EQ(runOp(s.op, nullptr, nullptr, nullptr), PVopNullE) << s.op;
        // The mask keeps other context flags out of the comparison.
        EXPECT_EQ(sys->Contexts().Flags() & (PVctxStackT::kBaseOnly | PVctxStackT::kFrozen), s.flags) << s.op;
    }
    // Without a current context there is nothing to mark.
    EXPECT_EQ(runOp("SetContextFail", nullptr, nullptr, nullptr), PVopNullE);
    EXPECT_EQ(runOp("ClearContextFail", nullptr, nullptr, nullptr), PVopNullE);
}

TEST_F(ContextOps, TheLockNeedsAnInputThatNamesAWindow) {
    MouseInC mouse;
    ActionInC action;
    KeyInC key;
    EXPECT_EQ(runOp("LockCurrentContext", &mouse, &action, &key), PVopErrorE);
    EXPECT_FALSE(sys->ContextLocked());
    // Only the key gets an owner. The mouse and action are still passed without one, so the search
    // must go on past them.
    key.owner = sys->CurrentWindow();
    EXPECT_EQ(runOp("LockCurrentContext", &mouse, &action, &key), PVopNullE);
    EXPECT_TRUE(sys->ContextLocked());
    // With no input at all there is no window, so the unlock fails and the lock must stay as it
    // was.
    EXPECT_EQ(runOp("UnlockCurrentContext", nullptr, nullptr, nullptr), PVopErrorE);
    EXPECT_TRUE(sys->ContextLocked());
    EXPECT_EQ(runOp("UnlockCurrentContext", nullptr, &action, &key), PVopNullE);
    EXPECT_FALSE(sys->ContextLocked());
}

TEST_F(ContextOps, TheEventWindowIsTheFirstOwnerInMouseActionKeyOrder) {
    PVwinBaseC* w = sys->CurrentWindow();
    int other = 0;
    // This is just a second, distinct address to compare with; it must never be dereferenced, as
    // no window lies behind it.
    PVwinBaseC* o = reinterpret_cast<PVwinBaseC*>(&other);
    MouseInC mouse;
    ActionInC action;
    KeyInC key;
    struct {
        PVwinBaseC *m, *a, *k;
        bool giveMouse, giveAction, giveKey;
        PVwinBaseC* expected;
    } cases[] = {
        {w, o, o, true, true, true, w},
        {nullptr, o, w, true, true, true, o},
        {nullptr, nullptr, w, true, true, true, w},
        {nullptr, nullptr, nullptr, true, true, true, nullptr},
        {w, w, w, false, false, false, nullptr},
        {w, o, w, false, true, true, o},
    };
    for (const auto& c : cases) {
        // Owners are set even on inputs that are not handed over. In the last row the mouse names
        // w but is withheld, so the action's o is expected.
        mouse.owner = c.m, action.owner = c.a, key.owner = c.k;
        EXPECT_EQ(opdefs_event_window(c.giveMouse ? &mouse : nullptr, c.giveAction ? &action : nullptr,
                                      c.giveKey ? &key : nullptr),
                  c.expected);
    }
}

TEST_F(ContextOps, DataScrollRefreshLooksOnlyAtTheFirstGivenEvent) {
    ASSERT_TRUE(Run("arrows = list(); defun pvs_set_data_scroll_arrow_sensitivities(w, d) {"
                    " arrows = append(arrows, list(w, get(d, \"Name\"))); }"));
    ASSERT_TRUE(Document()->Set("Name", PVvalT::InitChars("doc")));
    const ZslWinInstC window = pvs_win_inst(sys->CurrentWindow()->WinInst());
    MouseInC mouse;
    ActionInC action(5, window, ZslWinInstC());
    KeyInC key;
    key.winInst = window;
    // Each call gets a fresh iterator on the document, so no refresh depends on where an earlier
    // one left it.
    const auto handle = [this] {
        IterIdC it;
        sys->GetIterOn(it, StringC("Object"), Document());
        return it;
    };
    // A mouse event without a window value stops the refresh although the action has one.
    opdefs_set_data_scroll_arrows(handle(), &mouse, &action, &key);
    opdefs_set_data_scroll_arrows(handle(), nullptr, nullptr, nullptr);
    EXPECT_EQ(Eval("arrows"), "list()");
    opdefs_set_data_scroll_arrows(handle(), nullptr, &action, nullptr);
    opdefs_set_data_scroll_arrows(handle(), nullptr, nullptr, &key);
    // One entry comes from the action and one from the key; the two calls before them added
    // nothing.
    EXPECT_EQ(Eval("arrows"), "list(list(\"win\", \"doc\"), list(\"win\", \"doc\"))");
}

} // namespace
