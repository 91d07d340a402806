// Kept answers of script functions called by name: an empty answer (a missing function, a failing
// script, NULL) reads as the fallback the caller names.
#include "CommandTestSupport.h"

#include "command/opdefs_script_call.h"

namespace {

// Script values are passed through pvs_call_script and the answers read back with
// pvs_script_truth, pvs_script_integer and pvs_script_text. One test covers answers that hold
// nothing, the other values of several types echoed by a script function. The readers are given a
// fallback, so the expected columns show where it takes over.
class ScriptAnswers : public ScriptTest {};

TEST_F(ScriptAnswers, EmptyAnswersReadAsTheCallersFallback) {
    ASSERT_TRUE(Run("defun answerOf(v) { return v; } defun failing() { return 1 / 0; }"));
    struct {
        const char* call;
        bool truth;
        int64_t integer;
        const char* text;
    } cases[] = {
        {"noSuchFunction", true, -7, "fallback"},
        {"failing", true, -7, "fallback"},
        {"answerOf", true, -7, "fallback"},
    };
    for (const auto& c : cases) {
        AvalPtrT answer = pvs_call_script("PVS_ZSL", c.call, {aval_create_null()});
        EXPECT_EQ(pvs_script_truth(answer.get(), true), c.truth) << c.call;
        // The truth column holds true, the first call's fallback, so its negation is the fallback
        // given here. Asking with both shows that the answer itself contributes nothing.
        EXPECT_EQ(pvs_script_truth(answer.get(), false), !c.truth) << c.call;
        EXPECT_EQ(pvs_script_integer(answer.get(), -7), c.integer) << c.call;
        EXPECT_EQ(pvs_script_text(answer.get(), "fallback"), c.text) << c.call;
    }
}

TEST_F(ScriptAnswers, ValuesReadAsTruthIntegerAndText) {
    struct {
        AvalT* value;
        bool truth;
        int64_t integer;
        const char* text;
    } cases[] = {
        {aval_copy_integer(0), false, 0, "fb"}, {aval_copy_integer(5), true, 5, "fb"},
        {aval_copy_real(2.7), true, 2, "fb"},   {aval_copy_real(0.0), false, 0, "fb"},
        {aval_copy_boolean(1), true, 1, "fb"},  {aval_copy_boolean(0), false, 0, "fb"},
        {aval_copy_string(""), false, -1, ""},  {aval_copy_string("yes"), true, -1, "yes"},
        {aval_create_list(0), true, -1, "fb"},
    };
    // A real is cut to its whole part, 2.7 to 2. Strings and the list give the integer fallback
    // -1, yet an empty string is a text of its own and reads as "", not "fb".
    for (const auto& c : cases) {
        AvalPtrT answer = pvs_call_script("PVS_ZSL", "answerOf", {c.value});
        ASSERT_TRUE(answer);
        EXPECT_EQ(pvs_script_truth(answer.get(), false), c.truth) << aval_type_name(answer.get());
        EXPECT_EQ(pvs_script_integer(answer.get(), -1), c.integer) << aval_type_name(answer.get());
        EXPECT_EQ(pvs_script_text(answer.get(), "fb"), c.text) << aval_type_name(answer.get());
    }
}

} // namespace
