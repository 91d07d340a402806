// The operation table: lookup by name in any case, the end marker, the operations that only answer a
// code, and running an operation, script function or script file by name.
#include "CommandTestSupport.h"

#include "command/OpContextT.h"
#include "command/opdefs_steering_ops.h"
#include "system/ActionInC.h"

#include <QTemporaryDir>
#include <fstream>
#include <string>

namespace {

// Checks the row as well as the handler, because rows can share a handler: Cancel and
// StartQuellvarVisualization do. The loop stops before the end marker, whose row stands for a
// miss.
TEST(OpDefTable, EveryRowIsFoundByItsNameInAnyCase) {
    ASSERT_STREQ(OpDefTable[0].name, "NOOP");
    ASSERT_STREQ(OpDefTable[kNumPvsOpsRow].name, "NUMPVSOPS");
    for (int32_t r = 0; r < kNumPvsOpsRow; ++r) {
        std::string lower = OpDefTable[r].name;
        for (char& c : lower)
            c = char(std::tolower(static_cast<unsigned char>(c)));
        int32_t row = -1;
        EXPECT_EQ(LookupOp(OpDefTable[r].name, &row), OpDefTable[r].handler) << OpDefTable[r].name;
        EXPECT_EQ(row, r) << OpDefTable[r].name;
        LookupOp(lower.c_str(), &row);
        EXPECT_EQ(row, r) << lower;
    }
}

// The row is the index into the table and must not be swapped for opNumber: HitSelect is row 38
// with number 37, and Delete and DeleteSpecial sit in rows 69 and 70 but share number 71.
TEST(OpDefTable, LookupReportsRowsNotOpNumbers) {
    // Must outlive the cases below, which keep only a pointer to its characters.
    const std::string longName(300, 'A');
    struct {
        const char* name;
        int32_t row;
        int32_t opNumber;
    } cases[] = {
        {"HitSelect", 38, 37},
        {"hItSeLeCt", 38, 37},
        {"DELETE", 69, 71},
        {"DeleteSpecial", 70, 71},
        {"PVobjectRead", 20, 18},
        {"Plot_Drag_Init", 103, 101},
        {"EquationManagerDelete", 292, 292},
        // Misses: the end marker itself, unknown and empty names, names longer than any row.
        {"NUMPVSOPS", kNumPvsOpsRow, kNumPvsOpsRow},
        {"TextEditKey", kNumPvsOpsRow, kNumPvsOpsRow},
        {"", kNumPvsOpsRow, kNumPvsOpsRow},
        {"HitSelect ", kNumPvsOpsRow, kNumPvsOpsRow},
        {longName.c_str(), kNumPvsOpsRow, kNumPvsOpsRow},
    };
    for (const auto& c : cases) {
        int32_t row = -1;
        const OpHandlerT handler = LookupOp(c.name, &row);
        EXPECT_EQ(row, c.row) << c.name;
        // Holds for misses too: the end marker is a real row, so the reported row can index the
        // table without a check.
        EXPECT_EQ(OpDefTable[row].opNumber, c.opNumber) << c.name;
        EXPECT_EQ(handler, OpDefTable[c.row].handler) << c.name;
    }
    int32_t row = -1;
    // A null name counts as a miss. The handler returned for it can still be called, takes null
    // for all its inputs and answers PVopNullE, so a caller need not test for a missing handler.
    EXPECT_EQ(LookupOp(nullptr, &row)(nullptr, nullptr, nullptr, nullptr, nullptr), PVopNullE);
    EXPECT_EQ(row, kNumPvsOpsRow);
}

// These handlers are called with null for the object and all three inputs; only the context is
// real.
TEST(OpDefTable, SteeringOperationsAnswerTheirCodes) {
    struct {
        const char* name;
        PVopResultE result;
    } cases[] = {
        {"noOp", PVopNullE},
        {"FilePrintDialog", PVopNullE},
        {"SetContext", PVopNullE},
        {"KeyOnTextEdit", PVopNullE},
        {"ViewBoxCleanUp", PVopNullE},
        {"HelpManuals", PVopNullE},
        {"Cancel", PVopCancelE},
        {"StartQuellvarVisualization", PVopCancelE},
        {"SuspendPush", PVopSuspendPushE},
        {"OnActionSuspendPush", PVopSuspendPushE},
        {"CancelPush", PVopCancelPushE},
        {"OnActionCancelPush", PVopCancelPushE},
        // Not part of the program yet: they answer an error, never success.
        {"RunRdxToDsTranslator", PVopErrorE},
        {"HitSelect", PVopErrorE},
    };
    OpContextT record;
    OpContextT* context = &record;
    for (const auto& c : cases)
        EXPECT_EQ(LookupOp(c.name, nullptr)(nullptr, nullptr, nullptr, nullptr, &context), c.result)
            << c.name;
    EXPECT_EQ(LookupOp("STARTQUELLVARVISUALIZATION", nullptr), LookupOp("CANCEL", nullptr));
}

// The mask is the bit at the code's position, so code 9 gives 0x200, and codes from 32 up need a
// 64-bit shift. Code 0 gives no bit rather than bit 0, -1 gives all bits, and codes outside the
// range, such as 64 and -2, give 0.
TEST(OpContext, ANewRecordIsEmptyAndKindMasksFollowTheCode) {
    const OpContextT c;
    EXPECT_EQ(c.drag, nullptr);
    EXPECT_EQ(c.polyPoints, nullptr);
    EXPECT_EQ(c.editObject, nullptr);
    EXPECT_EQ(c.redraw, nullptr);
    EXPECT_TRUE(c.value.IsNull());
    EXPECT_TRUE(c.fileName.IsEmpty());
    EXPECT_EQ(c.point.x, 0);
    EXPECT_EQ(c.hitPoint.y, 0);
    // The OR is 0 only if all four fields are 0.
    EXPECT_EQ(c.command | c.kind | c.flags | c.clickModifiers, 0);
    EXPECT_EQ(c.kindMask, 0u);
    struct {
        int32_t code;
        uint64_t mask;
    } cases[] = {{0, 0},           {1, 0x2},         {9, 0x200},  {31, 0x80000000u}, {32, 1ull << 32},
                 {39, 1ull << 39}, {63, 1ull << 63}, {-1, ~0ull}, {64, 0},           {-2, 0}};
    for (const auto& k : cases)
        EXPECT_EQ(pvs_kind_mask_of_code(k.code), k.mask) << k.code;
}

// Filled by recordingCancel and not cleared between cases, so the expected run counts below are
// running totals.
std::vector<std::string> gRuns;

// Answers Cancel on purpose: the by-name operation must report Done whatever the operation it ran
// has answered.
PVopResultE recordingCancel(PVobjC*, MouseInC*, ActionInC* action, KeyInC*, OpContextT**) {
    gRuns.push_back(action ? action->name.c_str() : "");
    return PVopCancelE;
}

class ActionByName : public ScriptTest {};

// A plain name runs an operation, "~" a script function and "!" a script file. Names that cannot
// be found still answer Done; only the operation naming itself, or a missing action, is an error.
// The counters add up over the cases, so an unchanged total means that nothing ran.
TEST_F(ActionByName, RunsOperationsFunctionsAndFilesAndAnswersDone) {
    OpSwapT swap("ZoomAll", recordingCancel);
    QTemporaryDir dir;
    const std::string file = dir.filePath("byname.zsl").toStdString();
    // The temporary stream closes at the end of this statement, so the file is complete on disk
    // before the script reads it.
    std::ofstream(file) << "byNameFile = byNameFile + 1;\n";
    // The counters have to exist before the cases run, as the function and the file only add to
    // them. The function's 7 must not show up as the result.
    ASSERT_TRUE(Run(
        "byNameFile = 0; byNameCalls = 0; defun byNameFn() { byNameCalls = byNameCalls + 1; return 7; }"));

    OpContextT record;
    OpContextT* context = &record;
    struct {
        std::string name;
        PVopResultE result;
        size_t runs;
        const char* calls;
        const char* files;
    } cases[] = {
        {"zoomall", PVopDoneE, 1, "0", "0"},
        {"~byNameFn", PVopDoneE, 1, "1", "0"},
        {"!" + file, PVopDoneE, 1, "1", "1"},
        {"~noSuchFunction", PVopDoneE, 1, "1", "1"},
        {"NoSuchOperation", PVopDoneE, 1, "1", "1"},
        // Naming itself would run again with the same action without end.
        {"PVopActionByName", PVopErrorE, 1, "1", "1"},
    };
    for (const auto& c : cases) {
        ActionInC action(1, ZslWinInstC(), ZslWinInstC(), c.name.c_str());
        EXPECT_EQ(opdefs_action_by_name(nullptr, nullptr, &action, nullptr, &context), c.result) << c.name;
        EXPECT_EQ(gRuns.size(), c.runs) << c.name;
        EXPECT_EQ(Eval("byNameCalls"), c.calls) << c.name;
        EXPECT_EQ(Eval("byNameFile"), c.files) << c.name;
    }
    // Without an action there is no name to run.
    EXPECT_EQ(opdefs_action_by_name(nullptr, nullptr, nullptr, nullptr, &context), PVopErrorE);
}

} // namespace
