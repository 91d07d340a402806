// The script library's answer to the plot dialog's Manage button: an empty name, a missing dataset and
// one the chooser offers already are refused with a message that names it; a cancel says nothing.
#include "PlotDialogWorldTest.h"

#include "CommandTestSupport.h"
#include "zsl/Autil.h"


namespace {

// The folder's listing and the file check stand in for the dataset link: the folder offers "rising",
// and only "/elsewhere/other" is a dataset file.
class PlotDialogManage : public PlotDialogWorldTest {
protected:
    void SetUp() override {
        PlotDialogWorldTest::SetUp();
        ASSERT_NE(autil_perform("PVS_ZSL",
                                "told = list(); typed = NULL;"
                                "defun api_input_text(t, p, d) { return typed; }"
                                "defun api_show_message(t, m) { told = append(told, m); }"
                                "defun pvs_get_dataset_list(folder) { return list(\"rising\"); }"
                                "defun pvs_is_a_valid_dataset(folder, name) {"
                                "  decl there = name == \"/elsewhere/other\"; return list(there, there, there); }"),
                  0);
    }
};

TEST_F(PlotDialogManage, RefusedNamesAreToldByName) {
    const struct {
        const char* typed;
        const char* answer;
        const char* told; // the message, or none
    } cases[] = {
        {"NULL", "NULL", nullptr}, // the user cancelled
        {"\"\"", "NULL", "The dataset name \"\" is empty; no dataset was added."},
        {"\"nosuch\"", "NULL", "The dataset \"nosuch\" does not exist."},
        {"\"rising\"", "NULL", "The dataset \"rising\" is listed already."},
        {"\"/elsewhere/other\"", "list(\"/elsewhere/other\")", nullptr},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.typed);
        ASSERT_NE(autil_perform("PVS_ZSL", (std::string("told = list(); typed = ") + c.typed + ";").c_str()), 0);
        EXPECT_EQ(EvalZsl("other_datasets_button_callback_qt(pvs_plot_record(o, NULL, 118), NULL)"), c.answer);
        EXPECT_EQ(EvalZsl("listlen(told)"), c.told ? "1" : "0");
        if (c.told) EXPECT_EQ(EvalZsl("nth(0, told)"), c.told);
    }
}

} // namespace
