// Context commands write their defaults group by group, each only while its flag is not yet set.
#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "model/PVvalT.h"
#include "system/PVdefaultsC.h"

#include <gtest/gtest.h>

#include <utility>

namespace {

class ContextCommands : public testing::Test {
protected:
    // Each test gets an empty registry, so no context flag is set at its start. The program's own
    // registry is kept aside and put back by TearDown, which deletes the temporary one.
    void SetUp() override { saved_ = std::exchange(pvs_defaults_registry(), new PVdefaultsC()); }
    void TearDown() override { delete std::exchange(pvs_defaults_registry(), saved_); }

    void Send(const char* command, int sender) {
        const auto reply = pvs_parse_gemx_command(command, sender);
        EXPECT_EQ(reply->category, GemxReplyT::kDone) << command;
    }
    // -1 stands for a default that was not written.
    int Value(const char* name) {
        PVvalT out;
        pvs_defaults_registry()->Get(name, out);
        return out.IsNull() ? -1 : out.AsInt();
    }

private:
    PVdefaultsC* saved_ = nullptr;
};

// Sender 5 sets the flag, so the command from sender 6 writes nothing.
TEST_F(ContextCommands, SecondSenderOfAContextKeepsTheFirstHandle) {
    Send("SET_NOLT_CONTEXT", 5);
    Send("SET_NOLT_CONTEXT", 6);
    EXPECT_EQ(Value("IsNOLT"), 1);
    EXPECT_EQ(Value("NOLTgemxId"), 5);
}

// The ZQ group also writes the NOLT handle, so 7 replaces 5 there. Once the ZQ flag is set, sender
// 8 changes nothing.
TEST_F(ContextCommands, ZqGroupOverwritesTheNoltHandleUntilZqIsSet) {
    Send("SET_NOLT_CONTEXT", 5);
    Send("SET_ZQ_CONTEXT", 7);
    EXPECT_EQ(Value("NOLTgemxId"), 7);
    EXPECT_EQ(Value("ZQgemxId"), 7);
    Send("SET_ZQ_CONTEXT", 8);
    EXPECT_EQ(Value("ZQgemxId"), 7);
}

TEST_F(ContextCommands, StandAloneTestContextAddsStandAloneToATestRun) {
    Send("SET_TEST_CONTEXT", 3);
    Send("SET_SA_TEST_CONTEXT", 4);
    EXPECT_EQ(Value("IsTEST"), 1);
    EXPECT_EQ(Value("IsStandAlone"), 1);
    EXPECT_EQ(Value("StandAloneGemxId"), 4);
}

} // namespace
