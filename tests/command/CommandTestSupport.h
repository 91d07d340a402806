// Shared pieces of the command-engine tests: a script vocabulary to call into, a temporary handler in an
// operation-table row, and a command table restored after a test changed its op lists.
#pragma once
#include "command/CommandTableRowT.h"
#include "command/OpDefTable.h"

#include <gtest/gtest.h>

#include <array>
#include <string>
#include <vector>

// What print() writes for the expression in "PVS_ZSL", "<error>" when it fails.
std::string EvalZsl(const std::string& expression);

// A test that stands in for a framework word by a script of the same name in "PVS_ZSL" hides the word
// from every later test of the program. Blocking the stand-in shows the framework's word again; a test
// unblocks it before it defines the stand-in anew. Nothing when "PVS_ZSL" has no word of its own by that
// name.
void pvs_test_block_stand_in(const char* name, bool blocked);

class ScriptTest : public ::testing::Test {
protected:
    void SetUp() override;
    // Runs statements in "PVS_ZSL"; false when they fail.
    static bool Run(const std::string& statements);
    static std::string Eval(const std::string& expression) { return EvalZsl(expression); }
};

// Puts a handler into a row of the operation table for the life of the object.
class OpSwapT {
public:
    OpSwapT(const char* name, OpHandlerT handler);
    ~OpSwapT();
    OpSwapT(const OpSwapT&) = delete;
    OpSwapT& operator=(const OpSwapT&) = delete;

private:
    int32_t row_ = kNumPvsOpsRow;
    OpHandlerT saved_ = nullptr;
};

// Restores every op-list text of the command table when it goes.
class CmdTableRestoreT {
public:
    CmdTableRestoreT();
    ~CmdTableRestoreT();

private:
    std::vector<std::array<const char*, SlotCountE>> saved_;
};

// Operations the tests run: each records its name in RunLog() and answers a fixed code.
std::vector<std::string>& RunLog();
