// A controller over its own dictionary whose operations are fakes: each records its name and the inputs
// it got, and answers a code the test chose (a list of codes is answered in turn, the last one kept).
#pragma once
#include "CommandTestSupport.h"

#include "command/CmdDictionaryC.h"
#include "command/CtrlC.h"

#include <memory>
#include <string>
#include <vector>

class CtrlHarness : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;
    // Before Build(): the operation of that name records and answers the codes in turn.
    void Fake(const char* name, std::vector<PVopResultE> answers = {PVopNullE});
    // Replaces an op list of the row of that command name (before Build()).
    void Define(const char* command, const char* slot, const char* opList);
    void Build();

    // Inputs as the system object hands them over.
    PVopResultE Action(int32_t command);
    PVopResultE Mouse(int32_t type, int32_t x = 0, int32_t y = 0);
    PVopResultE Key(int32_t key);
    // The names the fakes recorded since the last call, as "NAME:inputs" joined by blanks; inputs are
    // m<type>@x,y for a mouse, a<id> for an action and k<code> for a key.
    std::string Ran();
    // The command names of the stack, bottom first.
    std::string Stack() const;

    CmdTableRestoreT restore;
    // Holds the texts Define() stores in the table.
    CmdDictionaryC scratch;
    std::vector<std::unique_ptr<OpSwapT>> swaps;
    std::unique_ptr<CmdDictionaryC> dict;
    std::unique_ptr<CtrlC> ctrl;
};
