// Which commands can run in this build, and what their disabled entries tell the user otherwise.
#include "command/pvs_command_availability.h"

#include "trace/pvs_list_plot_kind.h"
#include "trace/pvs_plot_kinds.h"
#include "zsl/Autil.h"

#include <gtest/gtest.h>

namespace {

TEST(CommandAvailability, CommandsSayWhyTheyCannotRun) {
    // The plot kinds this build makes; the new-plot tools of the others wait for their kind.
    pvs_register_plot_kinds();
    pvs_register_list_plot_kind();
    const struct {
        int32_t id;
        const char* reason;
    } cases[] = {
        {5, ""},                                     // File > New
        {130, ""},                                   // the zoom-in tool
        {133, ""},                                   // the zoom-rectangle tool, working on its drag
        {117, ""},                                   // the select tool
        {124, ""},                                   // the line tool
        {63, ""},                                    // Insert > Plot
        {118, ""},                                   // the rectangular-plot tool
        {223, ""},                                   // the slider-plot tool
        {122, ""},                                   // the stacked-plot tool
        {120, ""},                                   // the polar-plot tool
        {119, ""},                                   // the Smith-chart tool
        {220, ""},                                   // the antenna-plot tool
        {121, ""},                                   // the list-plot tool
        {87, ""},                              // Marker > New
        {70, ""},                              // Insert > Text
        {129, ""},                             // the text tool
        {65, ""},                              // Insert > Equation
        {123, ""},                             // the equation tool
        {111, ""},                             // Align Left Sides
        {36, ""},                              // Arrange > Move To Front
        {32, ""},                              // Edit > Group
        {72, ""},                              // Insert > View Box
        {233, ""},                             // Insert > Picture
        {95, ""},                              // Text > Font
        {96, ""},                              // Text > Larger
        {108, "this command is not built yet"}, // Text > Bold: no operation yet
        {35, "this command is not built yet"}, // Preferences: every slot only steers
        {15, "this command is not built yet"}, // no row: the null command
        {40, "this command is not built yet"}, // no row either
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvs_command_unavailable_reason(c.id), c.reason) << c.id;
}

TEST(CommandAvailability, ScriptsAskByCode) {
    pvs_register_plot_kinds();
    ASSERT_NE(pvs_register_command_availability_words(), 0);
    ASSERT_NE(autil_perform("PVS_ZSL",
                            "availability_test = list(pvs_command_unavailable_reason(63),"
                            " pvs_command_unavailable_reason(35), pvs_command_unavailable_reason(\"x\"));"),
              0);
    AvalT* answer = nullptr;
    ASSERT_NE(autil_perform("PVS_ZSL", "defun availability_answer() { return availability_test; }"), 0);
    ASSERT_NE(autil_callv("PVS_ZSL", "availability_answer", &answer, 0, nullptr), 0);
    ASSERT_EQ(aval_list_length(answer), 3);
    EXPECT_STREQ(aval_string_data(aval_nth_list(answer, 0)), "");
    EXPECT_STREQ(aval_string_data(aval_nth_list(answer, 1)), "this command is not built yet");
    EXPECT_EQ(aval_type(aval_nth_list(answer, 2)), AvalNull);
    aval_free_value(answer);
}

} // namespace
