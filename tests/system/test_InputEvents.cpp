// Input events: what a new event holds, what copies and assignments carry, and when two are equal.
#include "system/ActionInC.h"
#include "system/GemxInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"

#include <gtest/gtest.h>

namespace {

// Two distinct stand-in framework values; events only carry the pointers.
int gWindowA, gWindowB;
const ZslWinInstC kWindowA = pvs_win_inst(&gWindowA);
const ZslWinInstC kWindowB = pvs_win_inst(&gWindowB);
// Shares its address with kWindowB; it is compared but never dereferenced.
PVwinBaseC* const kOwner = reinterpret_cast<PVwinBaseC*>(&gWindowB);

// Pins the values that mean no input: -1 for a mouse event type or a command, -999 for a key.
TEST(InputEvents, NewEventsHoldNoInput) {
    const MouseInC mouse;
    const KeyInC key;
    const ActionInC action;
    EXPECT_FALSE(mouse.IsPresent());
    EXPECT_EQ(mouse.eventType, -1);
    EXPECT_EQ(key.key, -999);
    EXPECT_FALSE(key.IsPresent());
    EXPECT_EQ(action.command, -1);
    EXPECT_FALSE(action.IsPresent());
    EXPECT_TRUE(action.name.IsEmpty());
    EXPECT_EQ(action.target, nullptr);
    // The fields of the common base are checked through base pointers, one loop for the three
    // event types.
    for (const FromUIC* e : {static_cast<const FromUIC*>(&mouse), static_cast<const FromUIC*>(&key),
                             static_cast<const FromUIC*>(&action)}) {
        EXPECT_EQ(e->owner, nullptr);
        EXPECT_EQ(e->winInst.handle(), nullptr);
        EXPECT_EQ(e->flags, 0);
    }
}

// owner and target are set to non-null values first, so a null in the copy shows that copying
// dropped them.
TEST(InputEvents, CopiesCarryEverythingButTheWindowObjectAndTarget) {
    MouseInC mouse;
    mouse.winInst = kWindowA;
    mouse.view = kWindowB;
    mouse.owner = kOwner;
    mouse.flags = FromUIC::kCoordinatesFinal;
    mouse.x = 12, mouse.y = -4, mouse.eventType = MouseInC::LeftDragE, mouse.modifiers = MouseInC::CtrlE;
    const MouseInC copy(mouse);
    EXPECT_EQ(copy.owner, nullptr);
    EXPECT_EQ(copy.winInst.handle(), kWindowA.handle());
    EXPECT_EQ(copy.view.handle(), kWindowB.handle());
    // The plain numbers fix the values of the constants set above: kCoordinatesFinal is 1,
    // LeftDragE is 4 and CtrlE is 2.
    EXPECT_EQ(copy.flags, 1);
    EXPECT_EQ(copy.x, 12);
    EXPECT_EQ(copy.y, -4);
    EXPECT_EQ(copy.eventType, 4);
    EXPECT_EQ(copy.modifiers, 2);

    int target = 0;
    ActionInC action(42, kWindowA, kWindowB, "HitSelect", reinterpret_cast<PVbaseC*>(&target));
    action.owner = kOwner;
    action.flags = 1;
    const ActionInC actionCopy(action);
    EXPECT_EQ(actionCopy.command, 42);
    EXPECT_EQ(actionCopy.name, StringC("HitSelect"));
    EXPECT_EQ(actionCopy.flags, 1);
    EXPECT_EQ(actionCopy.winInst.handle(), kWindowA.handle());
    EXPECT_EQ(actionCopy.owner, nullptr);
    EXPECT_EQ(actionCopy.target, nullptr);

    // Assigning keeps the receiver's window object.
    ActionInC other;
    other.owner = kOwner;
    // Copy construction leaves owner null, whereas Assign must not clear the one already there.
    other.Assign(action);
    EXPECT_EQ(other.owner, kOwner);
    EXPECT_EQ(other.command, 42);
}

// Swapped or empty windows and an added target still compare equal to the base. Command 8 instead
// of 7, "name" instead of "Name", or no name at all does not.
TEST(InputEvents, ActionEqualityLooksAtCommandAndNameOnly) {
    int target = 0;
    const ActionInC base(7, kWindowA, kWindowB, "Name");
    struct {
        ActionInC other;
        bool equal;
    } cases[] = {
        {ActionInC(7, kWindowB, kWindowA, "Name", reinterpret_cast<PVbaseC*>(&target)), true},
        {ActionInC(7, ZslWinInstC(), ZslWinInstC(), "Name"), true},
        {ActionInC(8, kWindowA, kWindowB, "Name"), false},
        {ActionInC(7, kWindowA, kWindowB, "name"), false},
        {ActionInC(7, kWindowA, kWindowB), false},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(base.Equals(c.other), c.equal) << c.other.command << " " << c.other.name.c_str();
        // NotEquals is checked in each case too, so the two answers cannot drift apart.
        EXPECT_EQ(base.NotEquals(c.other), !c.equal);
    }
}

// An event keeps its own copy of the text, and a null text stays null instead of turning into an
// empty string.
TEST(InputEvents, ParentCommandsOwnTheirText) {
    const GemxInC none(3, nullptr);
    EXPECT_EQ(none.text, nullptr);
    EXPECT_EQ(none.index, 3);

    std::string line = "file.pvs";
    GemxInC open(4, line.c_str());
    // Changing the caller's buffer after construction would show up in the event if it had kept
    // the pointer.
    line[0] = 'X';
    EXPECT_STREQ(open.text, "file.pvs");

    GemxInC copy(9, "other");
    copy.Assign(open);
    EXPECT_EQ(copy.index, 4);
    EXPECT_STREQ(copy.text, "file.pvs");
    // Different addresses show that Assign duplicates the text, and the equality that follows
    // shows that Equals compares characters, not pointers.
    EXPECT_NE(copy.text, open.text);
    EXPECT_TRUE(copy.Equals(open));

    // Assigning a null text has to replace the old one, and comparing null with "file.pvs" must
    // give unequal.
    copy.Assign(none);
    EXPECT_EQ(copy.text, nullptr);
    EXPECT_FALSE(copy.Equals(open));
    EXPECT_TRUE(copy.NotEquals(open));
    // With the index at 3 on both sides, equality rests on the two null texts.
    copy.index = 3;
    EXPECT_TRUE(copy.Equals(none));
    // Self-assignment with a null text must leave it null.
    copy.Assign(copy);
    EXPECT_EQ(copy.text, nullptr);
}

} // namespace
