// Cursor and cross-hair operations: the framework and script-library calls each makes, in order, with the
// window's graph value, and the command going on after them.
#include "SelectionOpsTest.h"

#include "CommandTestSupport.h"
#include "system/ActionInC.h"
#include "command/OpDefTable.h"
#include "zsl/Autil.h"

#include <gtest/gtest.h>

namespace {

// The calls the operations make, replaced by recorders for the test and given back afterwards: the
// framework's own words come into view again, the script library's are read anew.
constexpr const char* kFrameworkCalls[] = {"api_set_graph_cursor", "api_graph_set_line_width"};

class CursorOps : public SelectionOpsTest {
protected:
    void SetUp() override {
        SelectionOpsTest::SetUp();
        for (const char* name : kFrameworkCalls)
            pvs_test_block_stand_in(name, false);
        std::string script = "calls = \"\";";
        for (const char* name :
             {"api_set_graph_cursor", "api_graph_set_line_width", "pvs_install_cross_hair",
              "pvs_deinstall_cross_hair", "pvs_install_snap_for_insert", "pvs_deinstall_snap_for_insert"})
            script +=
                std::string("defun ") + name + "(g, n) { calls = calls + \" " + name +
                "\" + (is_null(g) ? \"(no graph)\" : \"\") + (is_null(n) ? \"\" : \"(\" + str(n) + \")\"); }";
        ASSERT_TRUE(Run(script));
    }
    void TearDown() override {
        Run("calls = NULL;");
        for (const char* name : kFrameworkCalls)
            pvs_test_block_stand_in(name, true);
        EXPECT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_snap.zsl"), 0);
        SelectionOpsTest::TearDown();
    }
};

TEST_F(CursorOps, EachOperationMakesItsCallsInOrderAndLetsTheCommandGoOn) {
    const struct {
        const char* op;
        const char* calls;
    } cases[] = {
        {"SETNORMALCURSOR", " api_set_graph_cursor(-1) pvs_deinstall_snap_for_insert"},
        {"SETCROSSCURSOR", " api_set_graph_cursor(1)"},
        {"SETWAITCURSOR", " api_set_graph_cursor(8)"},
        {"SETSTOPCURSOR", " api_set_graph_cursor(10)"},
        {"SETTEXTCURSOR", " api_set_graph_cursor(9) pvs_install_snap_for_insert"},
        {"ENABLECROSSHAIRS", " pvs_install_cross_hair(0) pvs_install_cross_hair(1)"},
        {"CLEARCROSSHAIRS", " pvs_deinstall_cross_hair(0) pvs_deinstall_cross_hair(1)"},
        {"RESETCROSSHAIRS",
         " pvs_deinstall_cross_hair(0) pvs_deinstall_cross_hair(1) api_graph_set_line_width(1)"
         " pvs_install_cross_hair(0) pvs_install_cross_hair(1)"},
    };
    for (const auto& c : cases) {
        ASSERT_TRUE(Run("calls = \"\";"));
        EXPECT_EQ(RunOp(c.op, 1, 100, 100), PVopNullE) << c.op;
        EXPECT_EQ(EvalZsl("calls"), c.calls) << c.op;
        // Without a window nothing is called.
        ASSERT_TRUE(Run("calls = \"\";"));
        EXPECT_EQ(LookupOp(c.op, nullptr)(doc, nullptr, nullptr, nullptr, nullptr), PVopErrorE) << c.op;
        EXPECT_EQ(EvalZsl("calls"), "") << c.op;
    }
}

} // namespace
