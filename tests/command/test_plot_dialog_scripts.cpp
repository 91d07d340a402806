// The script library's answers to the plot dialog: Manage refuses an empty name, a missing dataset and
// one the chooser offers already with a message that names it; the equation groups list the document's
// equations; Add Vs plots the chosen variables against the one the user names; Variable Info says where
// a name comes from.
#include "PlotDialogWorldTest.h"

#include "CommandTestSupport.h"
#include "model/pvs_text_utils.h"
#include "ui/InputWords.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <optional>


namespace {

// The folder's listing and the file check stand in for the dataset link: the folder offers "rising",
// and only "/elsewhere/other" is a dataset file.
class PlotDialogManage : public PlotDialogWorldTest {
protected:
    // The user's typing and the messages go through the framework's answerer: functions of the
    // framework redefined by a script would stay redefined for every later test.
    void SetUp() override {
        PlotDialogWorldTest::SetUp();
        ASSERT_NE(autil_perform("PVS_ZSL",
                                "told = list(); typed = NULL;"
                                "defun manage_test_typed() { return typed; }"
                                "defun pvs_get_dataset_list(folder) { return list(\"rising\"); }"
                                "defun pvs_is_a_valid_dataset(folder, name) {"
                                "  decl there = name == \"/elsewhere/other\"; return list(there, there, there); }"),
                  0);
        ui::SetInputAnswerer([](const ui::InputQuestionT& q) -> std::optional<QString> {
            if (q.isMessage) {
                const std::string line =
                    "told = append(told, " + quoteZslString(StringC(q.prompt.toUtf8().constData())).str() + ");";
                autil_perform("PVS_ZSL", line.c_str());
                return std::nullopt;
            }
            AvalT* typed = nullptr;
            autil_callv("PVS_ZSL", "manage_test_typed", &typed, 0, nullptr);
            std::optional<QString> answer;
            if (typed && aval_type(typed) == AvalString) answer = QString::fromUtf8(aval_string_data(typed));
            aval_free_value(typed);
            return answer;
        });
    }
    void TearDown() override {
        ui::SetInputAnswerer(nullptr);
        PlotDialogWorldTest::TearDown();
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
        if (c.told) { EXPECT_EQ(EvalZsl("nth(0, told)"), c.told); }
    }
}

TEST_F(PlotDialogManage, EquationGroupsAddVsAndVariableInfoAnswerFromTheDocument) {
    ASSERT_NE(autil_perform("PVS_ZSL", "pageId = get(o, \"CurrentPage\");"
                                       "if (pageId == NULL) pageId = get_first(o, \"Page\");"
                                       "e = get_new(pageId, \"Equation\"); set(e, \"Expression\", \"gain = 2\");"
                                       "record = pvs_plot_record(o, NULL, 118);"),
              0);
    const struct {
        const char* typed; // what the user types when asked
        const char* call;
        const char* answer;
    } cases[] = {
        {"NULL", "dataset_predefined_list_callback(\"Equations\", record)", "list(\"gain\")"},
        {"NULL", "dataset_predefined_list_callback(\"Datasets\", record)", "list()"},
        {"\"freq\"", "pvs_plotdialog_addvs_cb(NULL, \"ds\", list(\"v(out)\", \"v(in)\"), list(1, 2), record, 0, 0, 0, 0)",
         "list(\"vs(v(out), freq)\", \"vs(v(in), freq)\")"},
        {"NULL", "pvs_plotdialog_addvs_cb(NULL, \"ds\", list(\"v(out)\"), list(1), record, 0, 0, 0, 0)", "list()"},
        {"\"freq\"", "pvs_plotdialog_tree_addvs_cb(NULL, list(\"ds\"), list(\"*v(out)::ds::v(out)\"), list(), record, 0, 0, 0, 0)",
         "list(\"vs(v(out), freq)\")"},
        {"NULL", "strstr(pvs_plotdialog_vairableinfo_cb(NULL, record, \"ds\", \"v(out)\"), \"Variable: v(out)\\nSource: ds\")",
         "0"},
        {"NULL", "pvs_plotdialog_vairableinfo_cb(NULL, record, \"ds\", \"\")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.call);
        ASSERT_NE(autil_perform("PVS_ZSL", (std::string("typed = ") + c.typed + ";").c_str()), 0);
        EXPECT_EQ(EvalZsl(c.call), c.answer);
    }
}

// The forms the trace options offer are made of the expression under an outer dB, phase, mag, real or
// imag that wraps the whole text; anything else is taken whole.
TEST_F(PlotDialogManage, TraceOptionsTakeTheFormsOfTheExpressionUnderAnOuterForm) {
    const struct {
        const char* row;
        const char* base;
    } cases[] = {
        {"v(out)", "v(out)"},          {"dB(v(out))", "v(out)"},        {" DB( v(out) ) ", "v(out)"},
        {"phase(S21)", "S21"},         {"imag(real(x))", "real(x)"},    {"dB(a)+dB(b)", "dB(a)+dB(b)"},
        {"phase(v(out))*2", "phase(v(out))*2"}, {"dBm(x)", "dBm(x)"},   {"mag(", "mag("},
        {"", ""},
    };
    for (const auto& c : cases)
        EXPECT_EQ(EvalZsl(std::string("pvs_trace_option_base(\"") + c.row + "\")"), c.base) << c.row;
}

} // namespace
