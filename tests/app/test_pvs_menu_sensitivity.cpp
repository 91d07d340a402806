// Menu and tool-bar sensitivity: the rule table against a select owner in known states, the font
// code's cache, the questions that get no answer, and the script functions' arguments.
#include "InputWorld.h"

#include "app/pvs_menu_sensitivity.h"
#include "model/HitRecordT.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "view/PVobjC.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using namespace inputworld;

// State flag that makes the owner count as having a selection, so a row can ask about Cut or Copy
// without building and selecting an object.
constexpr uint32_t kSelection = 0x40;

// One question to pvs_menu_sensitivity, the state it is asked in, and the answer expected.
struct SensCaseT {
    const char* name;
    int32_t code;
    // 0 asks for the menu and 1 for the tool bar. The same running command answers 6 in the first
    // and 4 in the second.
    int32_t toolbar;
    uint32_t flags;
    // True puts the program into an on-screen edit through the SysOperation default.
    bool busy;
    // Command codes reported as running. A code has to be in this list itself: with only 40
    // running, 133 still answers 9.
    std::vector<int32_t> running;
    // Across the rows, 1 and 9 mean on (9 with an unchecked mark), 2 and 10 mean off, 5 means
    // checked, and 4 and 6 mean running.
    int32_t answer;
};

// Neighbouring rows often differ in one input, which shows what the rule depends on. Code 26
// answers 1 with the selection flag alone and 2 once 0x1000000 is added, while code 24 still
// answers 1 with both flags. Keep such pairs together when a rule changes.
const SensCaseT kSensitivityCases[] = {
    {"FileNewIsAlwaysOn", 5, 0, 0, true, {}, 1},
    {"HelpItemsAreAlwaysOn", 58, 0, 0, false, {}, 1},
    {"UnlistedCodeIsOnUnchecked", 4, 0, 0, false, {}, 9},
    {"CodeAboveTheTableIsOnUnchecked", 300, 0, 0, false, {}, 9},
    {"PrintNeedsAPageWithObjects", 16, 0, 0, false, {}, 2},
    {"PrintWithObjects", 16, 0, 0x4, false, {}, 1},
    {"UndoDuringAnOnscreenEdit", 22, 0, kSelection, true, {}, 2},
    {"UndoWithNothingToUndo", 22, 0, kSelection, false, {}, 2},
    {"RedoDuringAnOnscreenEdit", 23, 0, kSelection, true, {}, 2},
    {"CutWithoutSelection", 25, 0, 0, false, {}, 2},
    {"CopyWithSelection", 26, 0, kSelection, false, {}, 1},
    {"CopyOfAFlaggedObject", 26, 0, kSelection | 0x1000000, false, {}, 2},
    {"EditItemIgnoresThatFlag", 24, 0, kSelection | 0x1000000, false, {}, 1},
    {"EditItemWithoutSelection", 24, 0, 0, false, {}, 2},
    {"EditItemOfADeactivatedObject", 24, 0, kSelection | 0x100000, false, {}, 2},
    {"DeleteWithoutSelectionAsksTheEngine", 30, 0, 0, false, {}, 9},
    {"DeleteDuringAnOnscreenEdit", 30, 0, kSelection, true, {}, 2},
    {"RunningDeleteInTheMenu", 30, 0, kSelection, false, {30}, 6},
    {"PasteDuringAnOnscreenEdit", 27, 0, 0, true, {}, 2},
    {"PasteWithAnEmptyClipboard", 27, 0, 0, false, {}, 2},
    {"SelectAllDuringAnOnscreenEdit", 31, 0, 0x4, true, {}, 2},
    {"SelectAllWithObjects", 31, 0, 0x4, false, {}, 1},
    {"GroupDuringAnOnscreenEdit", 32, 0, 0x20000, true, {}, 2},
    {"AlignWithManySelected", 113, 0, 0x20000, false, {}, 1},
    {"UngroupWithAGroupSelected", 33, 0, 0x40000, false, {}, 1},
    {"PreferencesOfALockedSelection", 35, 0, 0x400000, false, {}, 2},
    {"PreferencesOtherwise", 35, 0, 0, false, {}, 1},
    {"ArrangeDuringAnOnscreenEdit", 36, 0, kSelection, true, {}, 2},
    {"ArrangeWithSelection", 39, 0, kSelection, false, {}, 1},
    {"TextSizeWithSelection", 100, 0, kSelection, false, {}, 1},
    {"MarkerPromptCodeCountsAsATextSize", 105, 0, 0, false, {}, 2},
    {"DeleteAxisLabelOfAnUndeletableObject", 156, 0, kSelection | 0x200000, false, {}, 2},
    {"ZoomRectangleRunningInTheMenu", 43, 0, 0, false, {43}, 6},
    {"ZoomRectangleRunningOnTheToolBar", 133, 1, 0, false, {133}, 4},
    {"ZoomRectangleNotRunning", 133, 1, 0, false, {40}, 9},
    {"WriteDataWithoutAPlot", 15, 0, 0, false, {}, 10},
    {"ScrollWithoutAScrollableObject", 142, 1, 0, false, {}, 10},
    {"DeltaMarkerNeedsTwoMarkers", 88, 0, 0, false, {88}, 2},
    {"PlotToolAsksTheEngine", 148, 1, 0, false, {148}, 4},
    {"MarkerItemWithoutMarker", 206, 0, 0, false, {}, 2},
    {"NextMarkerWithoutMarker", 203, 0, 0, false, {}, 2},
    {"MacrosAreOff", 84, 0, 0, false, {}, 2},
    {"LinkSameXIsOff", 81, 0, 0, false, {}, 2},
    {"ServerModeIsTheDefault", 169, 0, 0, false, {}, 5},
    {"LibraryModeIsNot", 170, 0, 0, false, {}, 9},
    {"VariableDataModeIsTheDefault", 172, 0, 0, false, {}, 5},
    {"OtherDataModeIsNot", 173, 0, 0, false, {}, 9},
    {"PlotLogoToggleShowsTheSwitch", 234, 0, 0, false, {}, 9},
    {"HidePlotLogoWithoutAShownLogo", 235, 0, 0, false, {}, 2},
};

// Shared by the table test and the single tests: one window, with a context on it whose select
// owner the test controls directly.
class SensitivityWorld : public InputWorld {
protected:
    // The order matters: the window must exist before the context is pushed for it, and its
    // document before it can become the current one.
    void SetUp() override {
        InputWorld::SetUp();
        window = NewWindow();
        PushContext(window, &owner);
        // As after the window's first input.
        sys->CmdVenturi()->SetCurrentWindow(window->Document());
    }
    InputWinC* window = nullptr;
    // The context holds this object's address, so a change of its flags, kids or history counts in
    // the next question without pushing a new context.
    SelectOwnerC owner;
};

class Sensitivity : public SensitivityWorld, public ::testing::WithParamInterface<SensCaseT> {};

// All the state is put in place before the single question. For CopyWithSelection the owner gets
// 0x40, nothing runs and SysOperation is 0, so code 26 answers 1.
TEST_P(Sensitivity, RuleAnswers) {
    const SensCaseT& c = GetParam();
    owner.SetStateFlags(c.flags);
    log->running = c.running;
    // Idle rows write 0 explicitly, so their answer does not rest on whatever value the default
    // held before.
    SetDefault("SysOperation", c.busy ? 151 : 0);
    EXPECT_EQ(pvs_menu_sensitivity(c.code, c.toolbar, "", window->Handle()), c.answer);
}

// The row's name becomes part of the test's name, so it must be unique in the table and made of
// letters, digits or underscores.
INSTANTIATE_TEST_SUITE_P(Table, Sensitivity, ::testing::ValuesIn(kSensitivityCases),
                         [](const auto& info) { return std::string(info.param.name); });

using SensitivityRules = SensitivityWorld;

// Counts by walking the page iterator. A document without pages fails at GetFirst and gives 0.
int PageCount(PVobjC* document) {
    IterIdC page;
    int n = 0;
    for (bool more = document->GetFirst("Page", page); more; more = document->GetNext(page))
        ++n;
    return n;
}

// One finished transaction with a record turns Undo on. Redo stays off because nothing has been
// undone yet. The state bit is asserted first, so a fault in the history is not mistaken for one
// in the rule.
TEST_F(SensitivityRules, UndoAndRedoFollowTheUndoStack) {
    TransactionC* history = owner.Xaction();
    ASSERT_NE(history, nullptr);
    ASSERT_TRUE(history->Begin("move"));
    XactionIDC record;
    record.SetName("move");
    history->AddRecord(record);
    ASSERT_TRUE(history->End("move"));
    ASSERT_TRUE(history->GetState() & TransactionC::StateCanUndoE);
    EXPECT_EQ(pvs_menu_sensitivity(22, 0, "", window->Handle()), 1);
    EXPECT_EQ(pvs_menu_sensitivity(23, 0, "", window->Handle()), 2);
}

TEST_F(SensitivityRules, PageItemsNeedTwoPages) {
    PVobjC* document = window->Document();
    IterIdC made;
    // The new document may or may not bring a page of its own; either way the test goes on from
    // exactly one.
    if (PageCount(document) == 0) {
        ASSERT_TRUE(document->GetNew("Page", made, PVvalT::Null(), PVvalT::Null()));
    }
    ASSERT_EQ(PageCount(document), 1);
    for (int32_t code : {76, 77, 78})
        EXPECT_EQ(pvs_menu_sensitivity(code, 0, "", window->Handle()), 2) << code;
    // The second page is the only change, and it moves the three codes from 2 to 1.
    ASSERT_TRUE(document->GetNew("Page", made, PVvalT::Null(), PVvalT::Null()));
    for (int32_t code : {76, 77, 78})
        EXPECT_EQ(pvs_menu_sensitivity(code, 0, "", window->Handle()), 1) << code;
    // No page holds an object yet.
    EXPECT_EQ(pvs_menu_sensitivity(191, 0, "", window->Handle()), 2);
}

// A selectable object that can scroll its data to the left.
class ScrollerC : public PVgocC {
public:
    ScrollerC() {
        SetTypeName("Scroller");
        SetGoTypeId(2);
    }
    // Answers the one property itself and leaves other names to the base class, so the object
    // offers scrolling to the left and nothing more.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name != StringC("CanScrollLeft")) return PVgocC::Get(name, out, arg);
        out = PVvalT::InitInt(1);
        return 1;
    }
};

TEST_F(SensitivityRules, ScrollToolsFollowTheSelectedObjects) {
    auto* scroller = new ScrollerC;
    ASSERT_FALSE(owner.AddKid(scroller).IsEmpty());
    HitRecordT hit;
    // AddToSelection takes a hit record and not a pointer, so the handle of the kid just added is
    // fetched into the record.
    ASSERT_TRUE(owner.GetFirst("Kid", hit.Object()));
    ASSERT_TRUE(owner.AddToSelection(hit, 0));
    // 143 is on because the selected object answers CanScrollLeft with 1; 146 gets no such answer
    // from it and stays off.
    EXPECT_EQ(pvs_menu_sensitivity(143, 1, "", window->Handle()), 9);
    EXPECT_EQ(pvs_menu_sensitivity(146, 1, "", window->Handle()), 10);
    // A deactivated object in the selection turns the tool off.
    owner.SetStateFlags(0x100000);
    EXPECT_EQ(pvs_menu_sensitivity(143, 1, "", window->Handle()), 10);
}

// The second question would answer 2 if it were worked out afresh, since the flags have changed to
// 0x400000. It still gets 1, even with another item name, because it directly follows a font
// question.
TEST_F(SensitivityRules, FontAnswerIsKeptForARunOfFontQuestions) {
    owner.SetStateFlags(kSelection);
    EXPECT_EQ(pvs_menu_sensitivity(95, 0, "", window->Handle()), 1);
    owner.SetStateFlags(0x400000);
    EXPECT_EQ(pvs_menu_sensitivity(95, 0, "Courier", window->Handle()), 1);
    // Any other code ends the run of font questions, so the next one looks at the owner again and
    // answers 2.
    EXPECT_EQ(pvs_menu_sensitivity(5, 0, "", window->Handle()), 1);
    EXPECT_EQ(pvs_menu_sensitivity(95, 0, "", window->Handle()), 2);
}

// A window that is not the current one gets 0, which differs from off. This holds even for code 5,
// which is otherwise on in every state, and for the font code.
TEST_F(SensitivityRules, QuestionsAboutAnotherWindowGetNoAnswer) {
    AvalT* stranger = MakeWinInstValue(999);
    EXPECT_EQ(pvs_menu_sensitivity(5, 0, "", stranger), 0);
    EXPECT_EQ(pvs_menu_sensitivity(95, 0, "", stranger), 0);
    aval_free_value(stranger);
    // Making a second window is enough to take the answers away from the first one, although the
    // first window's context was pushed by hand.
    InputWinC* other = NewWindow();
    EXPECT_EQ(pvs_menu_sensitivity(5, 0, "", window->Handle()), 0);
    EXPECT_EQ(pvs_menu_sensitivity(5, 0, "", other->Handle()), 1);
}

// The font code does not need a context and answers off, while code 5 gets no answer at all.
TEST_F(SensitivityRules, WithoutAContextOnlyTheFontQuestionIsAnswered) {
    sys->Contexts().Clear();
    EXPECT_EQ(pvs_menu_sensitivity(5, 0, "", window->Handle()), 0);
    EXPECT_EQ(pvs_menu_sensitivity(95, 0, "", window->Handle()), 2);
}

// These switches live on the document and not on the select owner, so they are set there and read
// back through the question: 5 when set, 9 when cleared.
TEST_F(SensitivityRules, DocumentSwitchesShowChecked) {
    PVobjC* document = window->Document();
    ASSERT_TRUE(document->Set("ValueToolTipsEnabled", PVvalT::InitInt(1)));
    EXPECT_EQ(pvs_menu_sensitivity(232, 0, "", window->Handle()), 5);
    ASSERT_TRUE(document->Set("ValueToolTipsEnabled", PVvalT::InitInt(0)));
    EXPECT_EQ(pvs_menu_sensitivity(232, 0, "", window->Handle()), 9);
    ASSERT_TRUE(document->Set("PlotLogoHideOnOff", PVvalT::InitInt(1)));
    EXPECT_EQ(pvs_menu_sensitivity(234, 0, "", window->Handle()), 5);
    EXPECT_EQ(pvs_menu_sensitivity(236, 0, "", window->Handle()), 2);
}

// The context from the set-up is still there; only the document is gone. Page items treat that as
// too few pages and answer 2, while items that show a document switch have nothing to read and
// answer 0.
TEST_F(SensitivityRules, WithoutADocumentPageAndSwitchItemsAreOffOrUnanswered) {
    sys->CmdVenturi()->SetCurrentWindow(nullptr);
    for (int32_t code : {76, 191})
        EXPECT_EQ(pvs_menu_sensitivity(code, 0, "", window->Handle()), 2) << code;
    for (int32_t code : {230, 234, 235, 236})
        EXPECT_EQ(pvs_menu_sensitivity(code, 0, "", window->Handle()), 0) << code;
}

TEST_F(SensitivityRules, CurrentPageIsCheckedInThePageMenu) {
    IterIdC page;
    PVobjC* document = window->Document();
    if (!document->GetFirst("Page", page)) {
        ASSERT_TRUE(document->GetNew("Page", page, PVvalT::Null(), PVvalT::Null()));
    }
    // The context from the set-up belongs to the test's own owner. It is replaced by one made from
    // the window, after the page is known to exist.
    sys->Contexts().Clear();
    sys->RefreshWindowContext(window, 1);
    PVvalT name;
    // The page item is matched by its text, so the name is read from the page and not assumed.
    ASSERT_TRUE(page.GetObject()->Get("Name", name));
    EXPECT_EQ(pvs_menu_sensitivity(80, 0, name.AsString().c_str(), window->Handle()), 4);
    EXPECT_EQ(pvs_menu_sensitivity(80, 0, "No such page", window->Handle()), 9);
}

struct SensCallT {
    const char* name;
    // Script text placed in the body of a function whose parameter w is the window's handle.
    const char* call;
    // -1: no value.
    int64_t answer;
};

// Both functions take three or four arguments; with two or five they return no value. The zoom
// rectangle rows ask about one command through each function and get 4 and 6, so the function
// chosen decides between tool bar and menu.
const SensCallT kCalls[] = {
    {"MenuQuestion", "pvsSens2C(pvsMenuFileNew, w, 0)", 1},
    {"MenuQuestionWithItemName", "pvsSens2C(pvsMenuPageChange, w, 0, \"No such page\")", 9},
    {"ToolBarQuestion", "pvsToolbarSens2C(pvsToolZoomRect, w, 0)", 4},
    {"MenuQuestionOfTheSameCommand", "pvsSens2C(pvsToolZoomRect, w, 0)", 6},
    {"TwoArgumentsGetNoValue", "pvsSens2C(pvsMenuFileNew, w)", -1},
    {"FiveArgumentsGetNoValue", "pvsSens2C(pvsMenuFileNew, w, 0, \"a\", \"b\")", -1},
    {"CodeMinusTwoGetsNoValue", "pvsSens2C(-2, w, 0)", -1},
    {"CodeThatIsNoNumberGetsNoValue", "pvsToolbarSens2C(\"x\", w, 0)", -1},
    {"TestTableOne", "pvs_testing_timeout_menu_sens_cb(1)", 4},
    {"TestTableSix", "pvs_testing_timeout_menu_sens_cb(6)", 6},
    {"TestTableEight", "pvs_testing_timeout_menu_sens_cb(8)", 10},
    {"TestTableOther", "pvs_testing_timeout_menu_sens_cb(9)", 1},
    {"TestTableNoArgument", "pvs_testing_timeout_menu_sens_cb()", 1},
};

// Built on InputWorld directly: no select owner is pushed, and the calls work with what NewWindow
// provides.
class SensitivityCalls : public InputWorld, public ::testing::WithParamInterface<SensCallT> {};

TEST_P(SensitivityCalls, ScriptFunctionsAnswer) {
    const SensCallT& c = GetParam();
    InputWinC* window = NewWindow();
    // The zoom rectangle rows need this command running to get 4 and 6.
    log->running = {133};
    const std::string define = std::string("defun pvs_test_sens(w) { return ") + c.call + "; }";
    ASSERT_TRUE(autil_perform("PVS_ZSL", define.c_str()));
    // The call gets a duplicate of the handle, and the window keeps its own.
    AvalT* answer = Call("pvs_test_sens", {aval_dup_value(window->Handle())});
    if (c.answer < 0) {
        // No value may arrive as a null pointer or as a null-typed value, and both are accepted.
        EXPECT_TRUE(!answer || aval_type(answer) == AvalNull);
    } else {
        ASSERT_EQ(aval_type(answer), AvalInteger);
        EXPECT_EQ(aval_integer_value(answer), c.answer);
    }
    aval_free_value(answer);
}

INSTANTIATE_TEST_SUITE_P(Table, SensitivityCalls, ::testing::ValuesIn(kCalls),
                         [](const auto& info) { return std::string(info.param.name); });

} // namespace
