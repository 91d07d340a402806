// Script-library calls: whatever the library answers, the dialog reads an empty text, an empty list or
// a null handle unless the answer is of the kind it asked for. Also the recording fake library itself.
#include "FakeScriptLibrary.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "model/ZslListItemC.h"

#include <QWidget>
#include <gtest/gtest.h>

namespace {

// The tests pair ScriptLibraryCallC with a FakeScriptLibrary, which holds prepared answers by
// function name and records each call with its arguments. A call object gathers its arguments in a
// chain and runs when Run, Text, List, Handle or Value is asked for, so each of these reaches the
// library anew. The fake must exist before the call is made, and its answers end with its
// lifetime. The handle built here carries the spare integer 7, by which the tests recognise it
// after the round trip.
IterIdC someHandle() {
    IterIdC handle;
    handle.SetKind(42);
    handle.SetSpareInt(7);
    return handle;
}

// One row gives a library answer and what each of the four ways of reading it must yield. At most
// one of text, listLength and handle is filled, since an answer has a single kind.
struct AnswerCaseT {
    const char* what;
    // How the library's function answers; null: the library has no such function.
    FakeScriptLibrary::AnswerFnT answer;
    // Tells whether the call itself went through: false for a missing function or a script error,
    // true for a function that answers nothing.
    bool ran;
    const char* text;
    int listLength;
    bool handle;
};

TEST(ScriptLibraryCall, OnlyAnAnswerOfTheKindAskedForIsTakenOver) {
    const AnswerCaseT cases[] = {
        {"missing function", nullptr, false, "", 0, false},
        {"script error", FakeScriptLibrary::Failure("nth: index out of range"), false, "", 0, false},
        {"no answer", FakeScriptLibrary::Nothing(), true, "", 0, false},
        {"text", FakeScriptLibrary::Text("Y Axis 2"), true, "Y Axis 2", 0, false},
        {"integer", FakeScriptLibrary::Integer(7), true, "", 0, false},
        {"list", FakeScriptLibrary::Texts({"v(out)", "v(in)"}), true, "", 2, false},
        {"handle", FakeScriptLibrary::Handle(someHandle()), true, "", 0, true},
    };
    for (const AnswerCaseT& c : cases) {
        // A new library for each row keeps answers and counts from carrying over.
        FakeScriptLibrary library;
        // With no answer registered the name stays unknown to the library, which is how the
        // missing function is made.
        if (c.answer) library.Answer("pvsAddNewAxis_qt", c.answer);
        EXPECT_EQ(ScriptLibraryCallC("pvsAddNewAxis_qt").Run(), c.ran) << c.what;
        EXPECT_EQ(ScriptLibraryCallC("pvsAddNewAxis_qt").Text().toStdString(), c.text) << c.what;
        ZslListC list = ScriptLibraryCallC("pvsAddNewAxis_qt").List();
        EXPECT_EQ(list.Length(), c.listLength) << c.what;
        if (c.listLength) {
            // Items count from 0, so this is the second of the two texts.
            EXPECT_EQ(list.Item(1).GetString(), "v(in)") << c.what;
        }
        const IterIdC handle = ScriptLibraryCallC("pvsAddNewAxis_qt").Handle();
        EXPECT_EQ(!handle.IsNull(), c.handle) << c.what;
        if (c.handle) {
            EXPECT_EQ(handle.SpareInt(), 7) << c.what;
        }
        // Run, Text, List and Handle make one call each, hence 4. A script error counts as well,
        // because the function was reached; a missing function leaves 0.
        EXPECT_EQ(library.Count("pvsAddNewAxis_qt"), c.answer ? 4 : 0) << c.what;
    }
}

TEST(ScriptLibraryCall, HandsItsArgumentsInOrderWithTheDialogsGeometryLast) {
    FakeScriptLibrary library;
    library.AnswerNothing("axisMoreButCB_qt");
    QWidget dialog;
    // The four numbers differ, so swapped coordinates or sizes would show in the argument text.
    dialog.setGeometry(30, 40, 320, 240);
    ZslListC names = ZslListC::Create(0);
    ZslValueC name = ZslValueC::FromString("v(out)");
    names.Insert(name);
    EXPECT_TRUE(ScriptLibraryCallC("axisMoreButCB_qt")
                    .Arg("Y Axis")
                    .Arg(QString::fromUtf8("Größe"))
                    .Arg(3)
                    .Arg(names)
                    .Arg(someHandle())
                    .ArgCopy(nullptr)
                    .Geometry(&dialog)
                    .Run());
    ASSERT_EQ(library.Calls().size(), 1u);
    const FakeScriptLibrary::CallT& call = library.Calls()[0];
    EXPECT_EQ(call.name, "axisMoreButCB_qt");
    // The position is read back from the widget, while the size is expected as it was set. The
    // null value passed by ArgCopy keeps its place as NULL, so later arguments do not move up.
    EXPECT_EQ(call.ArgsText(), "\"Y Axis\", \"Größe\", 3, list(\"v(out)\"), handle, NULL, " +
                                   std::to_string(dialog.x()) + ", " + std::to_string(dialog.y()) +
                                   ", 320, 240");
    // ArgsText prints only the word handle, so its content is checked separately; index 4 is the
    // fifth argument.
    EXPECT_EQ(call.args[4].GetIterId().SpareInt(), 7);
}

TEST(FakeScriptLibrary, AnswersInTurnRecordsEveryCallAndLeavesNothingBehind) {
    {
        FakeScriptLibrary library;
        // The three answers are used up in order: Arg(0) gets "v(a)", Arg(1) meets the failure and
        // reads as empty, Arg(2) gets "v(c)".
        library.Answer(
            "pvs_plotdialog_trace_cb",
            {FakeScriptLibrary::Text("v(a)"), FakeScriptLibrary::Failure(), FakeScriptLibrary::Text("v(c)")});
        library.AnswerInteger("pvs_is_predefined_dataset", 1);
        EXPECT_EQ(ScriptLibraryCallC("pvs_plotdialog_trace_cb").Arg(0).Text().toStdString(), "v(a)");
        // A call to another function in between does not use up an answer of the trace function.
        EXPECT_EQ(ScriptLibraryCallC("pvs_is_predefined_dataset").Arg("Equations").Value().GetInteger(), 1);
        EXPECT_EQ(ScriptLibraryCallC("pvs_plotdialog_trace_cb").Arg(1).Text().toStdString(), "");
        EXPECT_EQ(ScriptLibraryCallC("pvs_plotdialog_trace_cb").Arg(2).Text().toStdString(), "v(c)");
        // The last answer repeats.
        EXPECT_EQ(ScriptLibraryCallC("pvs_plotdialog_trace_cb").Arg(3).Text().toStdString(), "v(c)");
        // The failed call is listed too, in its place in the order.
        EXPECT_EQ(library.Names(),
                  (std::vector<std::string>{"pvs_plotdialog_trace_cb", "pvs_is_predefined_dataset",
                                            "pvs_plotdialog_trace_cb", "pvs_plotdialog_trace_cb",
                                            "pvs_plotdialog_trace_cb"}));
        ASSERT_NE(library.Last("pvs_plotdialog_trace_cb"), nullptr);
        // Last finds the newest call of that name, here the one made with Arg(3).
        EXPECT_EQ(library.Last("pvs_plotdialog_trace_cb")->Integer(0), 3);
        EXPECT_EQ(library.Last("pvs_is_predefined_dataset")->Text(0), "Equations");
    }
    // Gone with its library: the next test's dialog finds no such function.
    EXPECT_FALSE(ScriptLibraryCallC("pvs_plotdialog_trace_cb").Run());
}

} // namespace
