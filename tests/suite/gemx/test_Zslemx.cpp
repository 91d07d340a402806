// Scripts on the channel: the emx_* functions and what the co-existence layer takes.
#include "GemxTestSupport.h"

#include "gemx/aemx.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

namespace {

using gemxtest::ChannelTest;
using gemxtest::Child;

// Calls a script function of "ZSL" with one text argument; the result, or null.
AvalT* CallWithText(const char* function, const std::string& text) {
    // The argument belongs to this function and is freed after the call; a result belongs to the
    // caller, who frees it.
    AvalT* arg = aval_copy_string(text.c_str());
    AvalT* result = nullptr;
    const int ran = autil_callv("ZSL", function, &result, 1, &arg);
    aval_free_value(arg);
    return ran ? result : nullptr;
}

class ZslemxTest : public ChannelTest {
protected:
    void SetUp() override {
        ChannelTest::SetUp();
        int handle = -1;
        ASSERT_TRUE(zslemx_init(nullptr, nullptr, &handle));
        // The handle the script layer reports must be the channel's own, not a second one.
        EXPECT_EQ(handle, own_);
        ASSERT_TRUE(aemx_coexist_initialize(1, 2, own_));
        // The first function connects and asks in one expression and hands back whatever the
        // request gives. The second is a handler that looks at the text alone and takes a message
        // when it is "mine".
        ASSERT_TRUE(autil_perform("ZSL", "defun zslemx_test_ask(address, text) {"
                                         "  return emx_request(emx_connect(address), text); }"
                                         "defun zslemx_test_take(h, c, t) { return t == \"mine\"; }"));
    }
    // The layer is set back before the base class takes down the channel it works on.
    void TearDown() override {
        aemx_coexist_initialize(0, 300, -1);
        ChannelTest::TearDown();
    }
};

TEST_F(ZslemxTest, AScriptAsksAPeerAndGetsTheReply) {
    Child child;
    ASSERT_GT(child.handle(), 0);
    char address[GEMX_ADDRESS_MAX];
    ASSERT_TRUE(gemx_query_handle_address(child.handle(), address));
    AvalT* arguments[2] = {aval_copy_string(address), aval_copy_string("ECHO from a script")};
    AvalT* reply = nullptr;
    ASSERT_TRUE(autil_callv("ZSL", "zslemx_test_ask", &reply, 2, arguments));
    // The arguments can go now, since the reply is a value of its own and is freed separately
    // below.
    aval_free_values(2, arguments);
    // A reply reaches the script as a list of category and text: "ECHO from a script" comes back
    // as 8 and "from a script".
    ASSERT_EQ(aval_list_length(reply), 2);
    EXPECT_EQ(aval_integer_value(aval_nth_list(reply, 0)), 8);
    EXPECT_STREQ(aval_string_data(aval_nth_list(reply, 1)), "from a script");
    aval_free_value(reply);

    // The link is the scripts' now; this process's own messages never are.
    EXPECT_TRUE(aemx_handles_this_message(child.handle()));
    EXPECT_FALSE(aemx_handles_this_message(own_));
    // The same child handle that was the scripts' under the settings of SetUp is refused under
    // these.
    aemx_coexist_initialize(0, 300, own_);
    EXPECT_FALSE(aemx_handles_this_message(child.handle()));
}

TEST_F(ZslemxTest, ARequestWithoutReplyGivesNull) {
    Child child;
    char address[GEMX_ADDRESS_MAX];
    ASSERT_TRUE(gemx_query_handle_address(child.handle(), address));
    AvalT* arguments[2] = {aval_copy_string(address), aval_copy_string("HANG")};
    AvalT* reply = nullptr;
    // The call itself succeeds, because the script function ran to its end; that no reply came
    // shows in the null result.
    ASSERT_TRUE(autil_callv("ZSL", "zslemx_test_ask", &reply, 2, arguments));
    aval_free_values(2, arguments);
    EXPECT_EQ(reply, nullptr);
}

TEST_F(ZslemxTest, TheHandlerDecidesWhatScriptsTake) {
    // The length is given so that the ending null counts as part of the message: four letters and
    // the null make 5 bytes, "other" makes 6.
    GemxMessage mine(own_ + 5, 7, std::string("mine\0", 5));
    GemxMessage other(own_ + 5, 7, std::string("other\0", 6));
    EXPECT_FALSE(aemx_handle_message(&mine)); // no handler yet
    ASSERT_TRUE(autil_perform("ZSL", "emx_set_handler(\"zslemx_test_take\");"));
    EXPECT_TRUE(aemx_handle_message(&mine));
    EXPECT_FALSE(aemx_handle_message(&other));
    // NULL takes the handler away, and the message accepted a moment ago is refused again.
    ASSERT_TRUE(autil_perform("ZSL", "emx_set_handler(NULL);"));
    EXPECT_FALSE(aemx_handle_message(&mine));
    EXPECT_FALSE(aemx_handle_message(nullptr));
}

TEST_F(ZslemxTest, AScriptSendsOnTheChannel) {
    // The message is addressed to this process's own handle, so the read below finds it on the
    // same channel.
    ASSERT_TRUE(autil_perform("ZSL", ("emx_send(" + std::to_string(own_) + ", 11, \"from ZSL\");").c_str()));
    GemxMessage m;
    ASSERT_TRUE(gemx_read_and_process_data_message(own_, &m));
    EXPECT_EQ(m.category(), 11);
    EXPECT_STREQ(m.text(), "from ZSL");
    // No socket of this name exists in the test's folder, so the connection fails and the script
    // function gives null.
    AvalT* bad = CallWithText("emx_connect", dir_.path().toStdString() + "/nobody.sock");
    EXPECT_EQ(bad, nullptr);
}

} // namespace
