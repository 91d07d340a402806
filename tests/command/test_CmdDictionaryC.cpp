// The command dictionary: commands are made once per id, lookups never rebuild what a controller may
// hold, scripts walk the command names and redefine op lists, and a replaced command's trees stay
// usable for whoever still runs them.
#include "CommandTestSupport.h"

#include "command/CmdDictionaryC.h"
#include "command/OpContextT.h"

#include <sstream>

namespace {

// Members are destroyed in reverse order, so restore covers the whole life of the dictionary and
// ends after it.
class CmdDictionary : public ::testing::Test {
protected:
    CmdTableRestoreT restore;
    CmdDictionaryC dict;
};

// Finds the first row with the name; -1 when there is none, which SetCommandSlotProperty refuses
// as a row.
int32_t rowOf(const char* name) {
    for (int32_t r = 0; r < kCmdTableRows; ++r)
        if (std::string(CmdTable[r].name) == name) return r;
    return -1;
}

TEST_F(CmdDictionary, CommandsAreMadeOncePerIdFromTheFirstRowWithIt) {
    const auto defaultCmd = dict.CommandAt(0);
    ASSERT_NE(defaultCmd, nullptr);
    EXPECT_EQ(dict.CmdById(0), defaultCmd);
    EXPECT_EQ(dict.CmdById(0), defaultCmd);
    struct {
        int32_t id;
        const char* name;
        int32_t row;
    } cases[] = {
        {5, "MenuFileNew", 2},       {2, "DragCmd", 1},      {44, "pvsMenuViewNewWindow", 119},
        {1, "pvsActionByName", 176}, {3, "pvsNullCmd", 230}, {251, "EquationManagerDelete", 229},
    };
    // Ids and rows run in different orders: id 5 sits in row 2 and id 1 in row 176. The name
    // pvsMenuViewNewWindow stands in rows 119 and 129, and id 44 must give the first of them.
    for (const auto& c : cases) {
        const auto first = dict.CmdById(c.id);
        ASSERT_NE(first, nullptr) << c.id;
        EXPECT_EQ(first->CommandName(), StringC(c.name));
        EXPECT_EQ(first->Row(), c.row);
        EXPECT_EQ(first->Id(), c.id);
        EXPECT_EQ(dict.CmdById(c.id), first) << c.id;
    }
    // Ids the map cannot hold start nothing.
    EXPECT_EQ(dict.CmdById(252), nullptr);
    EXPECT_EQ(dict.CmdById(100000), nullptr);
    EXPECT_EQ(dict.CmdById(-1), nullptr);
    EXPECT_EQ(dict.CommandAt(0), defaultCmd);
}

// The expected root names are read from the table, so the test follows a change of an op list.
// Only the two names at the end are fixed: the first word of MenuEditCopy's Init list and of its
// Action list.
TEST_F(CmdDictionary, TreesSitAtTheirInputIndexes) {
    const auto cmd = dict.CmdById(26); // MenuEditCopy
    ASSERT_NE(cmd, nullptr);
    const int32_t row = cmd->Row();
    for (int32_t slot = 0; slot < SlotCountE; ++slot) {
        const auto& tree = cmd->Tree(CmdC::kTreeOfSlot[slot]);
        ASSERT_TRUE(tree) << slot;
        std::string first;
        std::istringstream(CmdTable[row].opList[slot]) >> first;
        EXPECT_EQ(first, tree->Name().c_str()) << slot;
    }
    // The 14 slots fill 14 of the indexes 0 to 18. The five left over, and -1 and 19 just outside,
    // must give an empty tree.
    for (int32_t index : {8, 9, 10, 17, 18, -1, 19})
        EXPECT_FALSE(cmd->Tree(index)) << index;
    EXPECT_EQ(cmd->Tree(CmdC::TreeInitializeE)->Name(), StringC("CopyToClipboard"));
    EXPECT_EQ(cmd->Tree(CmdC::TreeActionE)->Name(), StringC("CancelPush"));
}

// The walk goes by row and stops before the null command in the last row, so it counts rows 0 to
// 229 and gives the twice listed name twice. A finished walk leaves the handle null.
TEST_F(CmdDictionary, IterationVisitsTheNamesBeforeTheLastRow) {
    IterIdC it;
    ASSERT_EQ(dict.GetFirst("Command", it), 1);
    PVvalT name;
    int32_t count = 0;
    std::string last;
    do {
        ASSERT_EQ(dict.GetIter("Name", name, it, PVvalT::Null()), 1);
        if (count == 0) {
            EXPECT_EQ(name.AsString(), StringC("DefaultCmd"));
        }
        last = name.AsString().c_str();
        EXPECT_EQ(dict.GetIter("Id", name, it, PVvalT::Null()), 0);
        ++count;
    } while (dict.GetNext(it));
    EXPECT_EQ(count, 230);
    EXPECT_EQ(last, "EquationManagerDelete");
    EXPECT_TRUE(it.IsNull());
    EXPECT_EQ(dict.Get("Name", name), 0);
    EXPECT_EQ(dict.Set("Name", name), 0);
    IterIdC made;
    EXPECT_EQ(dict.GetNew("Command", made, PVvalT::Null()), 0);
    // A handle placed on a command's row.
    IterIdC on;
    ASSERT_EQ(dict.GetIterOn(on, StringC("Command"), dict.CmdById(26).get()), 1);
    ASSERT_EQ(dict.GetIter("Name", name, on, PVvalT::Null()), 1);
    EXPECT_EQ(name.AsString(), StringC("MenuEditCopy"));
    IterIdC copy(on);
    ASSERT_EQ(dict.GetIter("Name", name, copy, PVvalT::Null()), 1);
    EXPECT_EQ(name.AsString(), StringC("MenuEditCopy"));
}

TEST_F(CmdDictionary, ARedefinedOpListRebuildsOnlyThatCommandAndKeepsHeldTreesAlive) {
    const auto copyCmd = dict.CmdById(26);
    const auto newCmd = dict.CmdById(5);
    ASSERT_NE(copyCmd, nullptr);
    // What a controller would hold while the command runs.
    const CmdC::TreeT held = copyCmd->Tree(CmdC::TreeLeftClickE);
    const CmdC::TreeT heldNew = newCmd->Tree(CmdC::TreeLeftClickE);

    IterIdC it;
    ASSERT_EQ(dict.GetIterOn(it, StringC("Command"), copyCmd.get()), 1);
    ASSERT_EQ(dict.SetIter("Lclk", PVvalT::InitChars("HitSelect"), it, PVvalT::Null()), 1);

    const auto rebuilt = dict.CmdById(26);
    ASSERT_NE(rebuilt, nullptr);
    const auto& tree = rebuilt->Tree(CmdC::TreeLeftClickE);
    EXPECT_EQ(tree->Name(), StringC("HitSelect"));
    EXPECT_EQ(tree->Row(), 38);
    // A list of one word becomes a single node, with neither a next node nor a child.
    EXPECT_EQ(tree->Next(), nullptr);
    EXPECT_EQ(tree->Child(), nullptr);
    EXPECT_EQ(dict.CmdById(5), newCmd);
    EXPECT_EQ(dict.CmdById(5)->Tree(CmdC::TreeLeftClickE), heldNew);
    // The replaced tree still runs.
    OpContextT record;
    OpContextT* context = &record;
    EXPECT_EQ(held->Name(), StringC("noOp"));
    // The old tree has to run, not just exist. noOp answers PVopNullE even without a document or
    // any input.
    EXPECT_EQ(held->VisitTree(nullptr, nullptr, nullptr, nullptr, &context), PVopNullE);
}

// The cases work on one row in turn, so each sees what the earlier ones wrote. MouseMove writes
// ZoomAll and MM then writes ZoomBox to the same tree, which shows that the long and the short
// name mean one slot.
TEST_F(CmdDictionary, SlotNamesLongAndShortAndWhatCannotBeSet) {
    const int32_t row = rowOf("MenuFileNew");
    struct {
        const char* slot;
        PVvalT value;
        int answer;
        int32_t tree;
    } cases[] = {
        {"MouseMove", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeMouseMoveE},
        {"MM", PVvalT::InitChars("ZoomBox"), 1, CmdC::TreeMouseMoveE},
        {"LeftPressAndHold", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeLeftPressAndHoldE},
        {"LdblClk", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeLeftDoubleClickE},
        {"LdrgStart", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeLeftDragStartE},
        {"Ldrg", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeLeftDragE},
        {"LdrgStop", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeLeftDragStopE},
        {"Rclk", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeRightClickE},
        {"Esc", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeEscapeE},
        {"Act", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeActionE},
        {"Key", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeKeyHitE},
        {"Init", PVvalT::InitChars("ZoomAll"), 1, CmdC::TreeInitializeE},
        {"Do", PVvalT::InitString("ZoomAll"), 1, CmdC::TreeDoE},
        {"Resume", PVvalT::InitChars("ZoomBox"), 0, CmdC::TreeResumeE},
        {"Bogus", PVvalT::InitChars("ZoomBox"), 0, -1},
        {"leftclick", PVvalT::InitChars("ZoomBox"), 0, -1},
        {"LeftClick", PVvalT::InitInt(3), 0, CmdC::TreeLeftClickE},
        {"LeftClick", PVvalT::Null(), 0, CmdC::TreeLeftClickE},
    };
    for (const auto& c : cases) {
        const char* before = CmdTable[row].opList[SlotLeftClickE];
        EXPECT_EQ(dict.SetCommandSlotProperty(row, c.slot, c.value), c.answer) << c.slot;
        const auto cmd = dict.CmdById(5);
        // A tree of -1 marks a name that belongs to no slot, so there is nothing to read back.
        if (c.tree < 0) continue;
        const std::string name = cmd->Tree(c.tree)->Name().c_str();
        if (c.answer) {
            EXPECT_EQ(name, c.value.AsString().c_str()) << c.slot;
        } else {
            // The refused strings are all ZoomBox, so finding that name would mean that a refused
            // call still wrote it.
            EXPECT_NE(name, "ZoomBox") << c.slot;
        }
        if (c.tree != CmdC::TreeLeftClickE) {
            // Both sides are char pointers, so this compares addresses and would catch even a copy
            // of the same text.
            EXPECT_EQ(CmdTable[row].opList[SlotLeftClickE], before);
        }
    }
    EXPECT_EQ(dict.SetCommandSlotProperty(-1, "Do", PVvalT::InitChars("ZoomAll")), 0);
    EXPECT_EQ(dict.SetCommandSlotProperty(kCmdTableRows, "Do", PVvalT::InitChars("ZoomAll")), 0);
}

TEST_F(CmdDictionary, UnlistedIdsShareTheNullCommandAndResetRebuildsTheDefault) {
    const auto a = dict.CmdById(3);
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->CommandName(), StringC("pvsNullCmd"));
    const size_t before = dict.CommandCount();
    // Id 4 is within the map but has no row, so it shares the command of id 3, and the count stays
    // the same. Id 252 is past the map and gives null instead.
    const auto b = dict.CmdById(4);
    EXPECT_EQ(b->CommandName(), StringC("pvsNullCmd"));
    EXPECT_EQ(dict.CommandCount(), before);
    EXPECT_EQ(dict.CmdById(3), b);

    const CmdC::TreeT held = dict.CmdById(0)->Tree(CmdC::TreeLeftClickE);
    EXPECT_EQ(dict.ResetDefaultCommand(), 1);
    // held keeps the old tree alive, so the new one cannot have the same address by chance.
    EXPECT_NE(dict.CmdById(0)->Tree(CmdC::TreeLeftClickE), held);
    EXPECT_EQ(dict.CmdById(0), dict.CommandAt(0));
    EXPECT_EQ(held->Name(), StringC("DragCleanUp"));
}

} // namespace
