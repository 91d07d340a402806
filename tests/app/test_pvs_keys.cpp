// Keys: the key table, where a key goes by its key-map binding, and the script function's arguments.
#include "InputWorld.h"

#include "app/pvs_keys.h"
#include "model/IterIdC.h"
#include "model/pvsZslIdType.h"
#include "view/PVobjC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

namespace {

using namespace inputworld;

// One row is a key number with its modifier bits and the code and name it converts to. From 32 to
// 127 the code is the key itself, and the name is that one character. For left and right arrows
// Ctrl wins over Shift, so 3 gives the same as 2; for up and down arrows 3 gives the plain arrow.
struct ConvertCaseT {
    int32_t key;
    int32_t modifiers;
    // When false, the code and name of the row are placeholders that the test does not compare.
    bool handled;
    int32_t code;
    const char* name;
};

// Modifier bits: 1 Shift, 2 Ctrl.
const ConvertCaseT kConversions[] = {
    {150, 0, true, -1003, "LeftArrow"},
    {150, 1, true, -1003, "LeftArrow"},
    {150, 2, true, -1011, "CtrlLeftArrow"},
    {150, 3, true, -1011, "CtrlLeftArrow"},
    {151, 1, true, -1004, "RightArrow"},
    {151, 2, true, -1012, "CtrlRightArrow"},
    {151, 3, true, -1012, "CtrlRightArrow"},
    {152, 0, true, -1001, "UpArrow"},
    {152, 1, true, -1013, "ShiftUpArrow"},
    {152, 2, true, -1009, "CtrlUpArrow"},
    {152, 3, true, -1001, "UpArrow"},
    {153, 0, true, -1002, "DownArrow"},
    {153, 1, true, -1014, "ShiftDownArrow"},
    {153, 2, true, -1010, "CtrlDownArrow"},
    {153, 3, true, -1002, "DownArrow"},
    {170, 3, true, -1000, "Escape"},
    {172, 0, true, -1005, "PageUp"},
    {173, 1, true, -1006, "PageDown"},
    {174, 2, true, -1007, "HomeKey"},
    {175, 0, true, -1008, "EndKey"},
    {32, 0, true, 32, " "},
    {65, 2, true, 65, "A"},
    {127, 0, true, 127, "\x7f"},
    {31, 0, false, 0, ""},
    {128, 0, false, 0, ""},
    {171, 0, false, 0, ""},
    {200, 0, false, 0, ""},
    {-1, 0, false, 0, ""},
};

// Conversion needs no window or engine, so this suite does without the InputWorld fixture.
class KeyTable : public ::testing::TestWithParam<ConvertCaseT> {};

TEST_P(KeyTable, ConvertsKeyNumbersAndModifiers) {
    const ConvertCaseT& c = GetParam();
    PvsKeyT out{0, ""};
    ASSERT_EQ(pvs_convert_key(c.key, c.modifiers, out), c.handled);
    // A refused key promises nothing about the contents of out.
    if (!c.handled) return;
    EXPECT_EQ(out.code, c.code);
    EXPECT_STREQ(out.name, c.name);
}

// No name generator here: several rows share a name such as "LeftArrow" and others are a space or
// a control character, which GoogleTest does not accept as test names.
INSTANTIATE_TEST_SUITE_P(Table, KeyTable, ::testing::ValuesIn(kConversions));

// What the key map holds for the key: no entry, an integer action code, or a string naming an
// operation.
enum class BindE { None, Action, Text };

// One row is a key, its binding and the state it arrives in, followed by how many keys, actions
// and operations must come out. A handled key ends in one of these places, or in none when its
// action is disabled, as with action 81.
struct KeyPathCaseT {
    const char* name;
    // While this is 151 or 152 an edit is in progress and the key goes to the engine even if it is
    // bound.
    int32_t sysOperation;
    bool highlightPending;
    int32_t key;
    int32_t modifiers;
    // Both the name the binding is stored under and the one expected from pvs_last_key_name. Empty
    // for keys that are refused.
    const char* keyName;
    BindE bind;
    int32_t action;
    const char* text;
    // What reached the engine.
    size_t keys;
    // 2 when the key arrives while a highlight is pending, otherwise 0.
    int32_t keyFlags;
    size_t actions;
    size_t ops;
    // The converted code, compared where a key or an operation arrives. Shift with key 152 is seen
    // as -1013, not 152.
    int32_t keyCode;
    // A key sent on to the engine leaves a pending highlight waiting at 7, while a refused key
    // drops it and gives 1.
    int32_t finalState;
};

const KeyPathCaseT kPaths[] = {
    {"UnboundKeyGoesToTheEngine", 0, false, 66, 0, "B", BindE::None, 0, "", 1, 0, 0, 0, 66, 1},
    {"UnboundKeyWhileHighlightPendingIsFlagged", 0, true, 66, 0, "B", BindE::None, 0, "", 1, 2, 0, 0, 66, 7},
    {"TextEditTakesBoundKeys", 151, false, 65, 0, "A", BindE::Text, 0, "ZOOMALL", 1, 0, 0, 0, 65, 1},
    {"EquationEditTakesBoundKeys", 152, false, 65, 0, "A", BindE::Action, 5, "", 1, 0, 0, 0, 65, 1},
    {"EnabledActionRuns", 0, false, 65, 0, "A", BindE::Action, 5, "", 0, 0, 1, 0, 65, 1},
    {"DisabledActionDoesNothing", 0, false, 65, 0, "A", BindE::Action, 81, "", 0, 0, 0, 0, 65, 1},
    {"OperationRunsWithTheKey", 0, false, 65, 0, "A", BindE::Text, 0, "zoomall", 0, 0, 0, 1, 65, 1},
    {"NamedKeyUsesItsName", 0, false, 152, 1, "ShiftUpArrow", BindE::Text, 0, "ZOOMALL", 0, 0, 0, 1, -1013,
     1},
    {"UnhandledKeyDropsThePendingHighlight", 0, true, 200, 0, "", BindE::None, 0, "", 0, 0, 0, 0, 0, 1},
    {"UnhandledKeyIsRefused", 0, false, 0, 0, "", BindE::None, 0, "", 0, 0, 0, 0, 0, 1},
};

class KeyPaths : public InputWorld, public ::testing::WithParamInterface<KeyPathCaseT> {};

TEST_P(KeyPaths, KeyGoesWhereItsBindingSays) {
    const KeyPathCaseT& c = GetParam();
    InputWinC* window = NewWindow();
    if (c.bind == BindE::Action)
        registry->Set("KeyMap", PVvalT::InitString(c.keyName), PVvalT::InitInt(c.action));
    if (c.bind == BindE::Text)
        registry->Set("KeyMap", PVvalT::InitString(c.keyName), PVvalT::InitString(c.text));
    SetDefault("SysOperation", c.sysOperation);
    // Comes last in the setup, so the highlight is still pending when the key arrives.
    if (c.highlightPending) pvs_set_hover_timer_mode(PvsHighlightPendingE);
    // The fraction must be cut off, not rounded: 65.75 has to act as key 65, while rounding would
    // make it 66.
    AvalT* key = aval_copy_real(double(c.key) + 0.75);
    pvs_key_input(window->Handle(), nullptr, c.modifiers, key);
    aval_free_value(key);

    ASSERT_EQ(log->keys.size(), c.keys);
    if (c.keys) {
        EXPECT_EQ(log->keys[0].key, c.keyCode);
        EXPECT_EQ(log->keys[0].flags, c.keyFlags);
        EXPECT_TRUE(log->keys[0].winInst.handle() == window->Handle());
    }
    ASSERT_EQ(log->actions.size(), c.actions);
    if (c.actions) {
        EXPECT_EQ(log->actions[0].command, c.action);
        // A key bound to an action records the operation just as a script action does.
        EXPECT_EQ(pvs_get_default(-1, "SysOperation").AsInt(), c.action);
    }
    ASSERT_EQ(OpCalls().size(), c.ops);
    if (c.ops) {
        // The rows bind "zoomall" and "ZOOMALL", and both must find the same operation, so case
        // does not matter.
        EXPECT_EQ(OpCalls()[0].name, kZoomAllOp);
        // The operation is told that a key started it, with the key's code and without mouse data.
        EXPECT_TRUE(OpCalls()[0].key);
        EXPECT_EQ(OpCalls()[0].keyCode, c.keyCode);
        EXPECT_FALSE(OpCalls()[0].mouse);
        EXPECT_EQ(OpCalls()[0].document, window->Document());
    }
    // The name is kept for bound and unbound keys alike. Refused keys have no name to compare.
    if (c.keyName[0]) {
        EXPECT_EQ(std::string(pvs_last_key_name().c_str()), c.keyName);
    }
    EXPECT_EQ(pvs_get_hover_timer_mode(), c.finalState);
}

INSTANTIATE_TEST_SUITE_P(Table, KeyPaths, ::testing::ValuesIn(kPaths),
                         [](const auto& info) { return std::string(info.param.name); });

using KeyBindings = InputWorld;

TEST_F(KeyBindings, TildeBindingCallsTheFunctionWithSevenArguments) {
    // The probe keeps its arguments in a script variable, and a second function hands them back to
    // the test.
    ASSERT_TRUE(autil_perform(
        "PVS_ZSL",
        "key_probe_args = NULL; defun key_probe(w, d, a, b, c, e, k) { key_probe_args = list(w, d, a, "
        "b, c, e, k); } defun key_probe_get() { return key_probe_args; }"));
    InputWinC* window = NewWindow();
    // The tilde marks the rest of the text as the name of a script function to call, not an
    // operation to look up.
    registry->Set("KeyMap", PVvalT::InitString("A"), PVvalT::InitString("~key_probe"));
    AvalT* result = Call("pvsUIkey2C", {aval_dup_value(window->Handle()), aval_copy_string("graph"),
                                        aval_copy_integer(0), aval_copy_real(65.0)});
    EXPECT_EQ(result, nullptr);
    AvalT* args = Call("key_probe_get", {});
    // This stops the test before the list is read by position.
    ASSERT_EQ(aval_list_length(args), 7);
    EXPECT_EQ(aval_value_data(aval_nth_list(args, 0)), aval_value_data(window->Handle()));
    // The second argument is a handle to the window's document, not the "graph" view value given
    // to the script function.
    IterIdC* document = pvsZslHandleIter(aval_nth_list(args, 1));
    ASSERT_NE(document, nullptr);
    EXPECT_EQ(document->GetObject(), static_cast<PVbaseC*>(window->Document()));
    for (int i = 2; i < 6; ++i) {
        EXPECT_EQ(aval_type(aval_nth_list(args, i)), AvalInteger) << i;
        EXPECT_EQ(aval_integer_value(aval_nth_list(args, i)), 0) << i;
    }
    // The last argument is the key value as the caller gave it: still the real 65.0, not the
    // truncated integer used for the lookup.
    EXPECT_EQ(aval_type(aval_nth_list(args, 6)), AvalReal);
    EXPECT_EQ(aval_real_value(aval_nth_list(args, 6)), 65.0);
    aval_free_value(args);
    // Clears the script variable, which would otherwise go on holding the window and document
    // values after the test.
    ASSERT_TRUE(autil_perform("PVS_ZSL", "key_probe_args = NULL;"));
    EXPECT_TRUE(log->keys.empty());
}

TEST_F(KeyBindings, BangBindingRunsTheScriptFile) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QFile file(QDir(dir.path()).filePath("key_file.zsl"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("key_file_ran = 42;\n");
    // Closing writes the buffered text out, so the script is complete on disk before the key runs
    // it.
    file.close();
    const char* kept = std::getenv("ZSL_PATH");
    // Copied because setenv may overwrite the text that getenv points to. The pointer itself is
    // kept to tell an unset variable from an empty one.
    const std::string saved = kept ? kept : "";
    setenv("ZSL_PATH", dir.path().toLocal8Bit().constData(), 1);
    InputWinC* window = NewWindow();
    // The binding leaves out the .zsl ending; the file is found through the folder in ZSL_PATH.
    registry->Set("KeyMap", PVvalT::InitString("k"), PVvalT::InitString("!key_file"));
    AvalT* key = aval_copy_integer('k');
    pvs_key_input(window->Handle(), nullptr, 0, key);
    aval_free_value(key);
    // Put back before the checks below, so a failed one cannot leave later tests with the
    // temporary folder.
    if (kept)
        setenv("ZSL_PATH", saved.c_str(), 1);
    else
        unsetenv("ZSL_PATH");
    // Reads the variable the file has set; the value 42 can only come from the file having run.
    ASSERT_TRUE(autil_perform("PVS_ZSL", "defun key_file_get() { return key_file_ran; }"));
    AvalT* ran = Call("key_file_get", {});
    EXPECT_EQ(aval_integer_value(ran), 42);
    aval_free_value(ran);
}

TEST_F(KeyBindings, KeyOfAnUnknownWindowIsRefused) {
    NewWindow();
    // A pending highlight makes the refusal visible: the state must fall back to idle without the
    // highlight being run.
    pvs_set_hover_timer_mode(PvsHighlightPendingE);
    AvalT* stranger = MakeWinInstValue(999);
    AvalT* key = aval_copy_integer('B');
    pvs_key_input(stranger, nullptr, 0, key);
    aval_free_value(key);
    aval_free_value(stranger);
    EXPECT_TRUE(log->keys.empty());
    EXPECT_EQ(pvs_get_hover_timer_mode(), PvsIdleE);
    EXPECT_TRUE(OpCalls().empty());
}

TEST_F(KeyBindings, ScriptCallMissingAnArgumentDoesNothing) {
    InputWinC* window = NewWindow();
    // The key value is missing here. The next call has all four arguments, but its key is a string
    // instead of a number, and it must be ignored as well.
    Call("pvsUIkey2C", {aval_dup_value(window->Handle()), aval_copy_string("graph"), aval_copy_integer(0)});
    Call("pvsUIkey2C", {aval_dup_value(window->Handle()), aval_copy_string("graph"), aval_copy_integer(0),
                        aval_copy_string("A")});
    EXPECT_TRUE(log->keys.empty());
}

} // namespace
