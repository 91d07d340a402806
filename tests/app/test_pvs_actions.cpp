// Actions, font actions and redraw requests from the window scripts.
#include "InputWorld.h"

#include "app/pvs_actions.h"
#include "app/pvs_redraw.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace inputworld;

// One row is one script call: the test builds the code value from codeText, calls function with
// argCount arguments, then compares the engine log, the owner in the pushed context and the
// "SysOperation" default. The row with "22.9" and three arguments, for example, must arrive as
// command 22 and leave "SysOperation" at 22.
struct ActionCaseT {
    const char* name;
    const char* function;
    // Arguments after the window and view: the code first, then an optional name value.
    int argCount;
    // Script source rather than a value: it is pasted after "return", so 5 becomes an integer,
    // 22.9 a real and a quoted x a string.
    const char* codeText;
    // Read only with four arguments. Null or empty makes the test pass the integer 3 instead,
    // which must arrive as an empty name.
    const char* commandName;
    // Either 0 or 1. With 0 the command and name of the row are not compared.
    size_t delivered;
    int32_t command;
    const char* deliveredName;
    // "SysOperation" afterwards; it is 7 before.
    int32_t sysOperation;
};

const ActionCaseT kActions[] = {
    {"ActionCarriesItsCode", "pvsAction2C", 3, "5", nullptr, 1, 5, "", 5},
    {"ActionCarriesItsCommandName", "pvsAction2C", 4, "30", "MenuEditDelete", 1, 30, "MenuEditDelete", 30},
    {"RealCodeIsTruncated", "pvsAction2C", 3, "22.9", nullptr, 1, 22, "", 22},
    {"NameThatIsNoTextIsEmpty", "pvsAction2C", 4, "31", "", 1, 31, "", 31},
    {"EndOfOnscreenEditKeepsTheLastOperation", "pvsAction2C", 3, "153", nullptr, 1, 153, "", 7},
    {"AbortOfOnscreenEditKeepsTheLastOperation", "pvsAction2C", 3, "154", nullptr, 1, 154, "", 7},
    {"TooFewArgumentsDoNothing", "pvsAction2C", 2, "5", nullptr, 0, 0, "", 7},
    {"CodeThatIsNoNumberDoesNothing", "pvsAction2C", 3, "\"x\"", nullptr, 0, 0, "", 7},
    {"FontChoiceIsTheFontAction", "pvsFontAction2C", 4, "95", "Courier", 1, 95, "Courier", 95},
    {"OtherFontCodesDoNothing", "pvsFontAction2C", 4, "96", "Courier", 0, 0, "", 7},
    {"FontActionNeedsFourArguments", "pvsFontAction2C", 3, "95", nullptr, 0, 0, "", 7},
};

class Actions : public InputWorld, public ::testing::WithParamInterface<ActionCaseT> {};

TEST_P(Actions, ScriptActionsReachTheEngine) {
    const ActionCaseT& c = GetParam();
    InputWinC* window = NewWindow();
    SelectOwnerC owner;
    PushContext(window, &owner);
    // A value that no row uses as its code, so an untouched default can be told from one the
    // action has written.
    SetDefault("SysOperation", 7);
    // Every row redefines the same script function, so the value comes from the script's own
    // parser with the type a real script would pass.
    const std::string define = std::string("defun pvs_test_action_code() { return ") + c.codeText + "; }";
    ASSERT_TRUE(autil_perform("PVS_ZSL", define.c_str()));
    AvalT* code = Call("pvs_test_action_code", {});
    std::vector<AvalT*> args;
    if (c.argCount >= 1) args.push_back(code);
    if (c.argCount >= 2) args.push_back(aval_dup_value(window->Handle()));
    if (c.argCount >= 3) args.push_back(aval_copy_string("graph"));
    if (c.argCount >= 4)
        args.push_back(c.commandName && c.commandName[0] ? aval_copy_string(c.commandName)
                                                         : aval_copy_integer(3));
    // The code value was made before the count was looked at, so it has to be freed here when it
    // was not passed on.
    if (c.argCount < 1) aval_free_value(code);
    EXPECT_EQ(Call(c.function, args), nullptr);

    // This stops the test on a wrong count, because actions[0] is read below.
    ASSERT_EQ(log->actions.size(), c.delivered);
    if (c.delivered) {
        EXPECT_EQ(log->actions[0].command, c.command);
        EXPECT_EQ(std::string(log->actions[0].name.c_str()), c.deliveredName);
        EXPECT_TRUE(log->actions[0].winInst.handle() == window->Handle());
        // The owner must hear of the operation exactly once, with the truncated code.
        EXPECT_EQ(owner.operations, std::vector<int32_t>{c.command});
    } else {
        EXPECT_TRUE(owner.operations.empty());
    }
    // Checked for refused calls too, where it must still be 7. Codes 153 and 154 are delivered but
    // also leave it at 7.
    EXPECT_EQ(pvs_get_default(-1, "SysOperation").AsInt(), c.sysOperation);
}

INSTANTIATE_TEST_SUITE_P(Table, Actions, ::testing::ValuesIn(kActions),
                         [](const auto& info) { return std::string(info.param.name); });

using ActionDispatch = InputWorld;

TEST_F(ActionDispatch, TargetTravelsWithTheAction) {
    InputWinC* window = NewWindow();
    SelectOwnerC target;
    EXPECT_EQ(pvs_dispatch_action(24, window->Handle(), nullptr, nullptr, &target), 0);
    ASSERT_EQ(log->actions.size(), 1u);
    EXPECT_EQ(log->actions[0].command, 24);
}

TEST_F(ActionDispatch, ActionForAnUnknownWindowIsDropped) {
    NewWindow();
    AvalT* stranger = MakeWinInstValue(999);
    // The result is 0 here just as for a delivered action, so only the empty log shows that the
    // action was dropped.
    EXPECT_EQ(pvs_dispatch_action(5, stranger, nullptr, nullptr, nullptr), 0);
    aval_free_value(stranger);
    EXPECT_TRUE(log->actions.empty());
}

// One row is one redraw call written as script text. The first argument is the whole-area flag,
// then come the rectangle's numbers. The numbers 10, 20, 30, 40 give the box {20, 10, 39, 31}:
// second, first, fourth minus one, third plus one, each truncated before the step of one.
struct RedrawCaseT {
    const char* name;
    const char* windowKind;
    // Arguments after window and view.
    std::vector<const char*> args;
    bool redrawBox;
    PVrectT box;
    // Whether "Frame" is set as well. A "DialogArea" window gets its box without it.
    bool frame;
};

const RedrawCaseT kRedraws[] = {
    {"DamagedRectangle", "WinInst", {"FALSE", "10", "20", "30", "40"}, true, {20, 10, 39, 31}, true},
    {"RealsAreTruncated", "WinInst", {"FALSE", "10.7", "20", "30", "40.2"}, true, {20, 10, 39, 31}, true},
    {"WholeAreaNeedsNoRectangle", "WinInst", {"TRUE", "300", "200"}, false, {}, true},
    {"DialogAreaKeepsItsFrame", "DialogArea", {"FALSE", "0", "0", "5", "5"}, true, {0, 0, 4, 6}, false},
    {"RectangleNeedsAllFourNumbers", "WinInst", {"FALSE", "10", "20"}, false, {}, false},
    {"NoNumberNoRedraw", "WinInst", {"FALSE", "10", "\"x\"", "30", "40"}, false, {}, false},
    {"WholeFlagIsRequired", "WinInst", {}, false, {}, false},
};

class Redraws : public InputWorld, public ::testing::WithParamInterface<RedrawCaseT> {};

TEST_P(Redraws, RequestsReachTheWindow) {
    const RedrawCaseT& c = GetParam();
    // Has to be set before NewWindow, which makes the window of this kind.
    windowKind = c.windowKind;
    InputWinC* window = NewWindow();
    // Drops the values set while the window was made, so the list holds just what the redraw sets.
    window->sets.clear();
    // The window has no literal form in a script, so it comes in as a parameter while the other
    // arguments are pasted as text.
    std::string call = "pvsRedraw2C(redraw_window, \"graph\"";
    for (const char* a : c.args)
        call += std::string(", ") + a;
    const std::string define = "defun pvs_test_redraw(redraw_window) { " + call + "); }";
    ASSERT_TRUE(autil_perform("PVS_ZSL", define.c_str()));
    EXPECT_EQ(Call("pvs_test_redraw", {aval_dup_value(window->Handle())}), nullptr);

    std::vector<std::string> names;
    for (const auto& [name, value] : window->sets)
        names.push_back(name);
    std::vector<std::string> expected;
    if (c.redrawBox) expected.push_back("RedrawBox");
    if (c.frame) expected.push_back("Frame");
    // Compares order as well as content: "RedrawBox" has to come before "Frame".
    ASSERT_EQ(names, expected);
    if (c.redrawBox) {
        EXPECT_EQ(window->sets[0].second.GetRect(), c.box);
    }
    if (c.frame) {
        // "Frame" is the last value set and is set to null.
        EXPECT_TRUE(window->sets.back().second.IsNull());
    }
    EXPECT_EQ(window->drawn, c.redrawBox || c.frame);
}

INSTANTIATE_TEST_SUITE_P(Table, Redraws, ::testing::ValuesIn(kRedraws),
                         [](const auto& info) { return std::string(info.param.name); });

using RedrawGuard = InputWorld;

TEST_F(RedrawGuard, RedrawDuringARedrawDoesNothing) {
    InputWinC* window = NewWindow();
    window->sets.clear();
    int nested = 0;
    // Asks for a second redraw from inside the first. The counter lets this happen once, so a
    // missing guard would show as a count of 2 instead of endless recursion.
    window->onRedrawBox = [&] {
        if (nested++ == 0) pvs_redraw_window(window->Handle(), false, pvs_redraw_rect(1, 2, 3, 4));
    };
    pvs_redraw_window(window->Handle(), false, pvs_redraw_rect(10, 20, 30, 40));
    EXPECT_EQ(nested, 1);
    // One "RedrawBox" and one "Frame", both from the outer call. The inner call adds nothing.
    ASSERT_EQ(window->sets.size(), 2u);
    // The guard is down again afterwards.
    pvs_redraw_window(window->Handle(), false, pvs_redraw_rect(10, 20, 30, 40));
    EXPECT_EQ(window->sets.size(), 4u);
}

TEST_F(RedrawGuard, WindowWithoutDocumentIsNotRedrawn) {
    InputWinC* window = NewWindow();
    window->SetDocument(nullptr);
    // Cleared after the document is taken away, so nothing set by that change is counted as a
    // redraw.
    window->sets.clear();
    pvs_redraw_window(window->Handle(), false, pvs_redraw_rect(10, 20, 30, 40));
    EXPECT_TRUE(window->sets.empty());
}

} // namespace
