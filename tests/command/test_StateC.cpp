// Op-list trees: the grammar builds the groups the text describes, a walk runs items in written order
// and stops at suspend and cancel codes at any depth, and script items get their calls.
#include "CommandTestSupport.h"

#include "command/OpContextT.h"
#include "command/StateC.h"
#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"

#include <QTemporaryDir>
#include <fstream>
#include <set>
#include <sstream>

namespace {

// "A B(C D) E": items of a group in order, a child group in parentheses after its opener.
std::string shape(const StateC* node) {
    std::string out;
    // Neighbours are walked by the loop and only child groups recurse, so this helper suits the
    // small trees here but not the deeply nested one further down.
    for (; node; node = node->Next()) {
        if (!out.empty()) out += ' ';
        out += node->Name().c_str();
        if (node->Child()) out += "(" + shape(node->Child()) + ")";
    }
    return out;
}

// ">" opens a child group under the item before it and "<" returns to the group above: in
// "P>Q>R<S<T", S follows Q inside P's group and T follows P. A run of marks counts as its first
// one, so "<<" closes one level and "> <" still opens. A "<" with no group open ends the list,
// which is why "P<Q" keeps only P.
TEST(OpListGrammar, BuildsTheGroupsTheTextDescribes) {
    struct {
        const char* text;
        const char* shape;
    } cases[] = {
        {"noOp", "noOp"},
        {"P>Q R<S T", "P(Q R) S T"},
        {"P>Q>R<<S", "P(Q(R) S)"},
        {"P>Q>R<S<T", "P(Q(R) S) T"},
        {"P<Q", "P"},
        {"P<", "P"},
        {"P>", "P"},
        {"P> <Q", "P(Q)"},
        {"  \t\nA  B\tC\nD  ", "A B C D"},
        {"A >> B", "A(B)"},
        {"A > < B", "A(B)"},
        {"A < > B", "A"},
        {"~fn !file.zsl X", "~fn !file.zsl X"},
        {"", ""},
        {" <> ", ""},
    };
    for (const auto& c : cases) {
        // The tree object is itself the first item of the list, so walks start at its own address;
        // an empty text leaves that one node without a name.
        const StateC tree(c.text);
        EXPECT_EQ(shape(&tree), c.shape) << '"' << c.text << '"';
    }
}

// The first character decides the kind: "~" is a function, "!" a file, anything else an operation.
// An unknown operation such as NotAnOp keeps its kind and gets the end marker's row with a handler
// that can be called, while script items have no handler.
TEST(OpListGrammar, ItemsKnowTheirKindAndOperation) {
    const StateC tree("HitSelect ~pvs_fn !some.zsl NotAnOp noOp");
    struct {
        StateC::KindE kind;
        int32_t row;
        bool handler;
    } expected[] = {
        {StateC::OperationE, 38, true}, {StateC::FunctionE, 0, false},
        {StateC::FileE, 0, false},      {StateC::OperationE, kNumPvsOpsRow, true},
        {StateC::OperationE, 0, true},
    };
    const StateC* node = &tree;
    for (const auto& e : expected) {
        ASSERT_NE(node, nullptr);
        EXPECT_EQ(node->Kind(), e.kind) << node->Name().c_str();
        if (e.kind == StateC::OperationE) {
            // The row means something only for operations, so it is not compared for script items.
            EXPECT_EQ(node->Row(), e.row) << node->Name().c_str();
        }
        EXPECT_EQ(node->Handler() != nullptr, e.handler) << node->Name().c_str();
        node = node->Next();
    }
    EXPECT_EQ(node, nullptr);
}

TEST(OpListGrammar, EveryOpListOfTheCommandTableIsAChainOfKnownOperations) {
    // The only items of the table that are not operations; they look up as the do-nothing row.
    const std::set<std::string> notOperations = {"TextEditKey", "EquationEditKey"};
    for (int32_t r = 0; r < kCmdTableRows; ++r) {
        for (int32_t s = 0; s < SlotCountE; ++s) {
            const std::string text = CmdTable[r].opList[s];
            const StateC tree(text);
            // Splitting at white space alone gives the expected items. The table's lists must
            // therefore hold no group marks, as a "<" or ">" would end up in a word and fail the
            // name check.
            std::istringstream words(text);
            std::string word;
            const StateC* node = &tree;
            while (words >> word) {
                // Stops the test before a null node is read when the tree has fewer items than the
                // text has words.
                ASSERT_NE(node, nullptr) << CmdTable[r].name << " slot " << s;
                EXPECT_EQ(node->Child(), nullptr);
                EXPECT_EQ(node->Name(), StringC(word.c_str()));
                EXPECT_EQ(node->Kind(), StateC::OperationE);
                if (!notOperations.count(word)) {
                    EXPECT_LT(node->Row(), kNumPvsOpsRow) << word;
                }
                node = node->Next();
            }
            // A list without items is one node that runs nothing.
            if (node == &tree) {
                // The word loop did not run, so node still points at the root; it has to be
                // nameless and carry the end marker's row.
                EXPECT_TRUE(tree.Name().IsEmpty()) << CmdTable[r].name << " slot " << s;
                EXPECT_EQ(tree.Row(), kNumPvsOpsRow);
                node = tree.Next();
            }
            // Nothing may follow the item of the last word.
            EXPECT_EQ(node, nullptr) << CmdTable[r].name << " slot " << s;
        }
    }
}

// One text makes 200000 neighbours, the other 200000 levels of nesting. Code that recursed once
// per node while building, walking or freeing could run out of stack here.
TEST(OpListGrammar, LongListsAndDeepNestingBuildAndFreeWithoutRecursion) {
    std::string chain, nested;
    for (int i = 0; i < 200000; ++i) {
        chain += "noOp ";
        nested += "noOp>";
    }
    OpContextT record;
    OpContextT* context = &record;
    MouseInC mouse;
    for (const std::string& text : {chain, nested}) {
        // Declared inside the loop so that each tree is also freed within the test, before the
        // next one is built.
        StateC tree(text);
        EXPECT_EQ(tree.VisitTree(nullptr, &mouse, nullptr, nullptr, &context), PVopNullE);
    }
}

// Recording operations: each logs its name and answers the code its name ends with.
template <PVopResultE R> PVopResultE answer(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**) {
    // Handlers are plain function pointers and carry no state, so the code to answer is a template
    // argument and the log is shared. The log holds the number as text, for example "6" for
    // PVopDoneE.
    RunLog().push_back(std::to_string(R));
    return R;
}

// The swaps are members, so they are in place before each test body runs and go away with the
// fixture.
class OpListWalk : public ::testing::Test {
protected:
    // The log is shared between tests and would otherwise still hold earlier runs.
    void SetUp() override { RunLog().clear(); }
    // Zoom and view operations stand in as items answering the codes they log.
    OpSwapT a{"ZOOMINX2", answer<PVopNullE>};
    OpSwapT done{"ZOOMOUTX2", answer<PVopDoneE>};
    OpSwapT err{"ZOOMSCALE1", answer<PVopErrorE>};
    OpSwapT drag{"ZOOMBOX", answer<PVopDragDoneE>};
    OpSwapT s1{"ZOOMALL", answer<PVopSuspendPushE>};
    OpSwapT s2{"VIEWNEWWINDOW", answer<PVopCancelPushE>};
    OpSwapT s5{"VIEWREDRAWVIEW", answer<PVopCancelE>};
};

// The result is the answer of the last item run: Done, Error and DragDone are overwritten by
// whatever follows, even by the Null of an unknown item. Suspend, CancelPush and Cancel stop the
// walk at once, also for the groups above: "ZoomInX2>ViewNewWindow ZoomInX2<ZoomInX2" logs 0 and
// 2, then skips both the rest of the group and the item after it. An opener runs before its
// children, and they run before its next neighbour.
TEST_F(OpListWalk, RunsInWrittenOrderAndStopsOnlyAtSuspendOrCancel) {
    struct {
        const char* text;
        PVopResultE result;
        const char* runs;
    } cases[] = {
        {"ZoomOutX2 ZoomScale1 ZoomBox ZoomInX2", PVopNullE, "6 -1 8 0"},
        {"ZoomInX2 ZoomOutX2", PVopDoneE, "0 6"},
        {"ViewRedrawView ZoomInX2", PVopCancelE, "5"},
        {"ZoomInX2 ZoomAll ZoomInX2", PVopSuspendPushE, "0 1"},
        {"ZoomInX2>ViewNewWindow ZoomInX2<ZoomInX2", PVopCancelPushE, "0 2"},
        {"ZoomInX2>ZoomOutX2>ViewRedrawView<<ZoomInX2", PVopCancelE, "0 6 5"},
        {"ZoomInX2>ZoomOutX2 ZoomScale1<ZoomBox", PVopDragDoneE, "0 6 -1 8"},
        {"Cancel ZoomInX2", PVopCancelE, ""},
        {"noOp", PVopNullE, ""},
        {"", PVopNullE, ""},
        {"ZoomBox NoSuchOp", PVopNullE, "8"},
    };
    OpContextT record;
    OpContextT* context = &record;
    KeyInC key;
    for (const auto& c : cases) {
        // Each case compares the whole log. Cancel and noOp are not swapped, so they leave nothing
        // in it.
        RunLog().clear();
        StateC tree(c.text);
        EXPECT_EQ(tree.VisitTree(nullptr, nullptr, nullptr, &key, &context), c.result) << c.text;
        std::string runs;
        for (const std::string& r : RunLog())
            runs += (runs.empty() ? "" : " ") + r;
        EXPECT_EQ(runs, c.runs) << c.text;
    }
}

class OpListScripts : public ScriptTest {};

// The seven arguments are window, a NULL, x, y, command, event type and key. An input that is not
// passed leaves zeros in its places.
TEST_F(OpListScripts, FunctionItemsGetSevenArgumentsAndFileItemsRun) {
    ASSERT_TRUE(Run("calls = list(); defun opListFn(w, d, x, y, c, t, k) { calls = append(calls, list(w, d, "
                    "x, y, c, t, k)); return 5; }"));
    QTemporaryDir dir;
    const std::string file = dir.filePath("oplist.zsl").toStdString();
    std::ofstream(file) << "fileRuns = fileRuns + 1;\n";
    ASSERT_TRUE(Run("fileRuns = 0;"));

    // The test owns this value and frees it at the end, after the last walk that hands it to a
    // script.
    AvalT* window = aval_copy_string("win");
    ZslWinInstC winInst;
    winInst.Set(window);
    MouseInC mouse;
    mouse.winInst = winInst;
    mouse.x = 120, mouse.y = 340, mouse.eventType = MouseInC::LeftDragStopE;
    ActionInC action(26, winInst, ZslWinInstC());
    KeyInC key;
    // Reaches the script as its character code, 107.
    key.key = 'k';
    OpContextT record;
    OpContextT* context = &record;

    // A function's answer is not a steering code: the walk goes on.
    StateC tree("~opListFn !" + file + " ~opListFn ~missingFunction");
    // This list calls opListFn twice and the file once, so the four walks make eight calls and
    // four file runs. The missing function at the end neither stops the walk nor changes its
    // answer.
    EXPECT_EQ(tree.VisitTree(nullptr, &mouse, nullptr, nullptr, &context), PVopNullE);
    EXPECT_EQ(tree.VisitTree(nullptr, nullptr, &action, nullptr, &context), PVopNullE);
    KeyInC noWindowKey = key;
    // A key alone brings no window here, so the first argument is 0 instead of "win".
    EXPECT_EQ(tree.VisitTree(nullptr, nullptr, nullptr, &noWindowKey, &context), PVopNullE);
    // With all three inputs present the call combines them: position and event type from the
    // mouse, 26 from the action and 107 from the key.
    EXPECT_EQ(tree.VisitTree(nullptr, &mouse, &action, &key, &context), PVopNullE);
    EXPECT_EQ(Eval("fileRuns"), "4");
    EXPECT_EQ(Eval("calls"),
              "list(list(\"win\", NULL, 120, 340, 0, 5, 0), list(\"win\", NULL, 120, 340, 0, 5, 0), "
              "list(\"win\", NULL, 0, 0, 26, 0, 0), list(\"win\", NULL, 0, 0, 26, 0, 0), "
              "list(0, NULL, 0, 0, 0, 0, 107), list(0, NULL, 0, 0, 0, 0, 107), "
              "list(\"win\", NULL, 120, 340, 26, 5, 107), list(\"win\", NULL, 120, 340, 26, 5, 107))");
    aval_free_value(window);
}

} // namespace
