/*
 * Tests a container that keeps reference-counted kids in slots and hands out handles on them.
 * Adding, deleting or moving a kid answers a record with a name, undo and redo scripts and a
 * handle on the slot. The tests compare the script text, then carry out the line that matters by
 * hand through SetIter or SetFlags, since no script is run here. Presence is judged by walking
 * "Kid" handles and by CountKids, and both pass over dormant slots and deleted kids. The fixture's
 * box starts with three kids, so expected counts build on 3.
 */
#include "model/PVcontainerC.h"
#include "model/PVpropsC.h"
#include "model/PVslotC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

std::vector<PVbaseC*> walk(PVcontainerC& box) {
    std::vector<PVbaseC*> seen;
    IterIdC h;
    for (int ok = box.GetFirst("Kid", h); ok && h.IsValid(); ok = box.GetNext(h))
        seen.push_back(h.GetObject());
    return seen;
}

// The kids come from new and no test deletes them: the containers hold them by reference count.
// The raw pointers in kids are good only while some slot still refers to them.
struct Kids : ::testing::Test {
    PVcontainerC box;
    std::vector<PVbaseC*> kids;
    void SetUp() override {
        box.SetKidMaskWord(-1);
        for (int i = 0; i < 3; ++i) {
            kids.push_back(new PVbaseC);
            kids.back()->SetTypeName("Box");
            box.AddKid(kids.back());
        }
    }
};

} // namespace

TEST_F(Kids, AddRecordTextsAndUndoRedo) {
    auto* kid = new PVbaseC;
    kid->SetTypeName("Line");
    XactionIDC rec = box.AddKid(kid);
    EXPECT_EQ(rec.Name(), StringC("Container Add: Line"));
    // The two scripts mirror each other. Undo deletes the kid and then puts its slot to sleep;
    // redo wakes the slot first and then undeletes.
    EXPECT_EQ(rec.UndoScript().AsString(),
              StringC("set(goId, \"Delete\", 0);\nset(goId, \"SlotState\", 1);\n"));
    EXPECT_EQ(rec.RedoScript().AsString(),
              StringC("set(goId, \"SlotState\", 0);\nset(goId, \"Undelete\", 0);\n"));
    EXPECT_EQ(rec.Object().GetObject(), kid);
    EXPECT_EQ(kid->GetOwner(), &box);
    EXPECT_EQ(kid->RefCount(), 1);
    // Undoing the addition makes the slot dormant: not walked, not counted, the handle still good.
    box.SetIter("SlotState", PVvalT::InitInt(1), rec.Object(), PVvalT::Null());
    // Three kids from the fixture and this one make 4; the dormant slot brings the count to 3, and
    // waking it gives 4 again.
    EXPECT_EQ(box.CountKids(), 3);
    EXPECT_TRUE(rec.Object().IsValid());
    box.SetIter("SlotState", PVvalT::InitInt(0), rec.Object(), PVvalT::Null());
    EXPECT_EQ(box.CountKids(), 4);
    EXPECT_EQ(walk(box).back(), kid);
}

// An add nobody keeps a record of still names its kid, whose slot is live as any other, but writes no
// undo lines; the adds after the guard, nested or not, are recorded again.
TEST_F(Kids, UnrecordedAddsNameTheKidWithoutUndoLines) {
    auto* quiet = new PVbaseC;
    quiet->SetTypeName("Line");
    XactionIDC rec;
    {
        const PVcontainerC::UnrecordedAddsT outer(box);
        {
            // The inner guard ends before the add. Recording has to stay off while the outer one
            // lives, so the end of a guard must not simply switch recording back on.
            const PVcontainerC::UnrecordedAddsT inner(box);
        }
        rec = box.AddKid(quiet);
    }
    EXPECT_FALSE(rec.IsEmpty());
    EXPECT_EQ(rec.Name(), StringC("Container Add: Line"));
    EXPECT_EQ(rec.Object().GetObject(), quiet);
    // The scripts are null while name and handle are filled in, so IsEmpty does not tell whether
    // an add was recorded.
    EXPECT_TRUE(rec.UndoScript().IsNull());
    EXPECT_TRUE(rec.RedoScript().IsNull());
    EXPECT_EQ(quiet->GetOwner(), &box);
    EXPECT_EQ(box.CountKids(), 4);
    EXPECT_EQ(walk(box).back(), quiet);

    XactionIDC after = box.AddKid(new PVbaseC);
    EXPECT_EQ(after.UndoScript().AsString(),
              StringC("set(goId, \"Delete\", 0);\nset(goId, \"SlotState\", 1);\n"));
    EXPECT_EQ(after.RedoScript().AsString(),
              StringC("set(goId, \"SlotState\", 0);\nset(goId, \"Undelete\", 0);\n"));
}

TEST_F(Kids, DeleteMiddleKidAndUndoBringsItBackInPlace) {
    // Deleting goes through the kid's "Status" flags, not through "SlotState": 256 hides the kid
    // and the slot keeps its place. That is why the handle stays valid and the kid returns between
    // its neighbours, not at the end.
    XactionIDC rec = box.DeleteKid(kids[1]);
    EXPECT_EQ(rec.Name(), StringC("Container Delete: Box"));
    EXPECT_EQ(rec.UndoScript().AsString(),
              StringC("// Undo...\n\tset(goId, \"Status\", 0);\nset(goId, \"Undelete\", 0);\n"));
    EXPECT_EQ(rec.RedoScript().AsString(),
              StringC("// Redo...\n\tset(goId, \"Status\", 256);\nset(goId, \"Delete\", 0);\n"));
    EXPECT_EQ(box.CountKids(), 2);
    EXPECT_EQ(walk(box), (std::vector<PVbaseC*>{kids[0], kids[2]}));
    EXPECT_TRUE(rec.Object().IsValid());
    kids[1]->SetFlags(0); // what the undo's "Status" does on a graphic object
    EXPECT_EQ(walk(box), (std::vector<PVbaseC*>{kids[0], kids[1], kids[2]}));
}

TEST_F(Kids, OperationsOnStrangersAnswerEmptyRecords) {
    PVbaseC stranger;
    PVcontainerC other;
    EXPECT_TRUE(box.DeleteKid(&stranger).IsEmpty());
    EXPECT_TRUE(box.MoveKid(&stranger, &other).IsEmpty());
    EXPECT_EQ(box.RemoveKid(&stranger), 0);
    EXPECT_EQ(box.RemoveKidObject(nullptr), 0);
    // The answer does not mean that the object was found: box, which has three kids, answers 1 for
    // a stranger, while other, which has none, answers 0.
    EXPECT_EQ(box.RemoveKidObject(&stranger), 1);
    EXPECT_EQ(other.RemoveKidObject(&stranger), 0);
}

TEST_F(Kids, MoveKidToAnotherContainer) {
    PVcontainerC other;
    other.SetKidMaskWord(-1);
    other.AddKid(new PVbaseC);
    XactionIDC rec = box.MoveKid(kids[0], &other);
    EXPECT_EQ(rec.Name(), StringC("Container Move: Box"));
    // The scripts speak of the slot left behind in box, so they are an add's scripts swapped:
    // undoing the move wakes that slot, redoing it puts it to sleep.
    EXPECT_EQ(rec.UndoScript().AsString(),
              StringC("set(goId, \"SlotState\", 0);\nset(goId, \"Undelete\", 0);\n"));
    EXPECT_EQ(rec.RedoScript().AsString(),
              StringC("set(goId, \"Delete\", 0);\nset(goId, \"SlotState\", 1);\n"));
    ASSERT_EQ(rec.Records().size(), 1u);
    EXPECT_EQ(walk(other).back(), kids[0]);
    EXPECT_EQ(walk(box), (std::vector<PVbaseC*>{kids[1], kids[2]}));
    EXPECT_EQ(kids[0]->GetOwner(), &other);
    // Undo wakes the old slot, which takes the kid back.
    box.SetIter("SlotState", PVvalT::InitInt(0), rec.Object(), PVvalT::Null());
    EXPECT_EQ(walk(box).front(), kids[0]);
    EXPECT_EQ(kids[0]->GetOwner(), &box);
    // Both slots hold a reference; the kid outlives the first container to go.
    EXPECT_EQ(kids[0]->RefCount(), 2);
}

TEST_F(Kids, MovedAdaptersAreDeletedOnce) {
    PVcontainerC other;
    other.SetKidMaskWord(-1);
    IterIdC h;
    box.GetIterOn(h, "Kid", kids[0]);
    // Adapters hang on the slot, not on the kid, so the slot is reached through a handle before
    // the move. At the end other goes first, as a local; box goes later with the fixture.
    PVslotC* slot = h.Designated()->AsSlot();
    ASSERT_TRUE(slot->AddAdapter(new PVbaseC));
    box.MoveKid(kids[0], &other);
    // Destroying both containers (the test's end) frees the shared adapter once; ASan checks it.
    SUCCEED();
}

// Types 1 to 31 set their own bit in the low word, and types from 32 to 63 set bit type - 32 in
// the high word, so 40 gives 1 << 8. Type 0 gives no bits, while -1 and 64, outside the range,
// give all of them.
TEST(PVcontainerC, KidMaskForType) {
    struct Case {
        int32_t type;
        uint32_t low, high;
    } cases[] = {{0, 0, 0},        {-1, ~0u, ~0u},       {1, 2, 0},     {31, 0x80000000u, 0},
                 {40, 0, 1u << 8}, {63, 0, 0x80000000u}, {64, ~0u, ~0u}};
    for (const auto& c : cases) {
        // Started at 7, a value no case expects, so that a word left unwritten shows up.
        uint32_t low = 7, high = 7;
        PVcontainerC::KidMaskForType(c.type, low, high);
        EXPECT_EQ(low, c.low) << c.type;
        EXPECT_EQ(high, c.high) << c.type;
    }
    PVcontainerC box;
    box.SetKidMaskWord(5);
    uint32_t low, high;
    box.GetKidMask(low, high);
    EXPECT_EQ(low, 5u);
    EXPECT_EQ(high, 0u);
    uint32_t words[2] = {9, 10};
    EXPECT_TRUE(box.Set("KidMask", PVvalT::InitVoidPtr(words)));
    PVvalT out;
    ASSERT_TRUE(box.Get("KidMask", out));
    EXPECT_EQ(static_cast<uint32_t*>(out.GetPointer())[1], 10u);
}

TEST(PVcontainerC, StateWord) {
    PVcontainerC box;
    box.SetKidMaskWord(-1);
    PVvalT state;
    box.Get("State", state);
    EXPECT_EQ(state.AsInt(), 0);
    auto* kid = new PVbaseC;
    box.AddKid(kid);
    box.Set("CNTstateSet", PVvalT::InitInt(0x18));
    box.Get("State", state);
    EXPECT_EQ(state.AsInt(), 0x1a);
    // Clearing clears only: with a value of several bits, none gets set.
    struct Step {
        int32_t clear, after;
    } steps[] = {{0x20, 0x1a}, {0x28, 0x12}, {0x10, 0x02}};
    // The steps build on each other: 0x1a has no 0x20 to lose, 0x28 then takes only the 8 and
    // leaves 0x12, and 0x10 leaves 0x02. Toggling instead would give 0x3a at the first step.
    for (const auto& s : steps) {
        box.Set("CNTstateClear", PVvalT::InitInt(s.clear));
        box.Get("State", state);
        EXPECT_EQ(state.AsInt(), s.after) << s.clear;
    }
    IterIdC h;
    box.GetIterOn(h, "Kid", kid);
    box.SetIter("Delete", PVvalT::InitInt(0), h, PVvalT::Null());
    box.Get("State", state);
    EXPECT_EQ(state.AsInt() & 2, 0);
}

TEST_F(Kids, SlotStateAndSlotSnapshotThroughHandle) {
    IterIdC h;
    box.GetIterOn(h, "Kid", kids[2]);
    PVvalT out;
    ASSERT_TRUE(box.GetIter("SlotState", out, h, PVvalT::InitInt(1)));
    EXPECT_TRUE(out.IsInt(0));
    // Writing 1 to "Invalid" makes the slot dormant, which reads back as "SlotState" 1. The handle
    // still reaches the slot for the reads and the write below.
    box.SetIter("Invalid", PVvalT::InitInt(1), h, PVvalT::Null());
    ASSERT_TRUE(box.GetIter("SlotState", out, h, PVvalT::InitInt(1)));
    EXPECT_TRUE(out.IsInt(1));
    ASSERT_TRUE(box.GetIter("SlotSnapshot", out, h, PVvalT::InitString("k")));
    EXPECT_EQ(out.AsString(), StringC("set(k, \"SlotState\", 1);\n"));
    EXPECT_EQ(box.CountKids(), 2);
    EXPECT_TRUE(box.SetIter("SlotSequenceNumber", PVvalT::InitInt(9), h, PVvalT::Null()));
}

TEST_F(Kids, FindKidsAndUserPropertiesOfTheContainer) {
    // The name is given after the kid was added, so the search has to go by the kid's present
    // name.
    kids[1]->SetName("second");
    EXPECT_EQ(box.FindKidByName("second"), kids[1]);
    EXPECT_EQ(box.FindKidByUid(kids[2]->Uid()), kids[2]);
    EXPECT_EQ(box.FindKidByUid(-5), nullptr);
    IterIdC h;
    EXPECT_EQ(box.GetFirst("Asc", h), 0);
    EXPECT_EQ(box.GetNew("Association", h, PVvalT::Null()), 0);
}

// The container's property map is made with its first property: before, every read, write and walk
// answers as over an empty map; after, the property reads back, walks, and goes with a copy.
TEST_F(Kids, UserPropertiesOfTheContainerFromTheFirstOn) {
    PVvalT out = PVvalT::InitInt(7);
    EXPECT_EQ(box.Get("Colour", out), 0);
    EXPECT_TRUE(out.IsInt(7)) << "an unanswered read leaves the value alone";
    EXPECT_EQ(box.Set("Colour", PVvalT::InitInt(3)), 0) << "a write makes no property";
    IterIdC h;
    EXPECT_EQ(box.GetFirst("Property", h), 0);
    ASSERT_EQ(box.GetNew("Property", h, PVvalT::InitChars("Colour")), 1);
    EXPECT_EQ(box.GetNew("Property", h, PVvalT::InitChars("Colour")), 0) << "one entry of a name";
    EXPECT_EQ(box.Set("Colour", PVvalT::InitInt(3)), 1);
    ASSERT_EQ(box.Get("Colour", out), 1);
    EXPECT_TRUE(out.IsInt(3));
    ASSERT_EQ(box.GetFirst("Property", h), 1);
    PVvalT name;
    ASSERT_TRUE(h.Issuer()->GetIter("Name", name, h, PVvalT::Null()));
    EXPECT_EQ(name.AsString(), StringC("Colour"));
    EXPECT_EQ(box.GetNext(h), 0);
    PVcontainerC copy(box);
    ASSERT_EQ(copy.Get("Colour", out), 1);
    EXPECT_TRUE(out.IsInt(3));
    PVcontainerC bare;
    PVcontainerC bareCopy(bare);
    EXPECT_EQ(bareCopy.Get("Colour", out), 0);
}

TEST_F(Kids, KidSnapshotJoinsTheKidsBlocks) {
    // The value is both input and output: the text already in it stays in front and the kids'
    // blocks are appended. Finding the Uid of the last kid shows that the walk reached the end.
    PVvalT out = PVvalT::InitString("head\n");
    ASSERT_TRUE(box.Get("KidSnapshot", out, PVvalT::InitString("k")));
    std::string text = out.AsString().str();
    EXPECT_EQ(text.rfind("head\n// Base Class Object:\n", 0), 0u);
    EXPECT_NE(text.find("set(k, \"Uid\", " + std::to_string(kids[2]->Uid()) + ");"), std::string::npos);
}
