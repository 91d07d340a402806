// Placing a new plot with the mouse through the real controller stack: the set-up dialog is a script
// stand-in that records what it was handed and answers what the case asks for.
#include "DragWorldTest.h"
#include "PlotDialogWorldTest.h"

#include "CommandTestSupport.h"
#include "app/pvs_vocabulary.h"
#include "command/opdefs_plot_insert_ops.h"
#include "model/TransactionC.h"
#include "plot/AcsC.h"
#include "plot/PVplotCtrC.h"
#include "plot/PcsC.h"
#include "plot/RcsC.h"
#include "plot/SliderPlotC.h"
#include "plot/SmithChartC.h"
#include "plot/TcsC.h"
#include "system/ActionInC.h"
#include "system/MouseInC.h"
#include "trace/pvs_list_plot_kind.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVobjC.h"
#include "dialogs/plot/PlotDialog.h"
#include "dialogs/plot/SearchLineEdit.h"
#include "dialogs/plot/TraceListWidget.h"
#include "zsl/Autil.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include <functional>

namespace {

// Drives plot insertion, and later plot editing, by feeding palette actions, mouse events and keys
// to the controller and then reading the page, the undo stack and the command stack. The first
// group of tests replaces the dialog with script functions: a test sets the answer, starts the
// insertion, clicks or drags, and reads back what the functions recorded in script variables. The
// later groups work the real dialog through a handler that is set before the click that opens it.
// Insertion outlasts a placed plot, so a test presses Escape before it reuses the mouse for
// something else.
constexpr int32_t kInsertEscape = -1000;
// These numbers serve both as commands sent to the controller and as kinds exchanged with the
// dialog. The exception is 63, a command whose kind is 118, the same as the rectangular button's.
constexpr int32_t kMenuGraph = 63, kArrow = 117, kRect = 118, kSmithKind = 119, kPolarKind = 120,
                  kListKind = 121, kStackKind = 122, kAntennaKind = 220, kSliderKind = 223,
                  kLineTool = 124;

// Fixture for insertion with the scripted dialog. The answer and the records live in script
// globals, so a test reads them with EvalZsl, and an answer stays in force until the next call of
// Answer.
class PlotInsert : public DragWorldTest {
protected:
    void SetUp() override {
        DragWorldTest::SetUp();
        // The base set-up runs first, then the plot kinds and the vocabulary are registered, and
        // the script functions are defined last. A null candidate is recorded as 0, so the list of
        // kinds keeps one entry for each candidate and its positions can be compared.
        pvs_register_plot_kinds();
        pvs_register_list_plot_kind();
        ASSERT_NE(pvs_register_vocabulary(), 0);
        // The dialog stand-in: it records its name, the kind and the candidates, and answers
        // plot_dialog_answer (NULL for a cancel).
        ASSERT_NE(autil_perform("PVS_ZSL",
                                "plot_dialog_answer = NULL; plot_dialog_seen = list(); plot_dialog_killed = 0;"
                                "unpushed = 0;"
                                "defun plot_dialog_record(name, kind, doc, unused, candidates) {"
                                "  kinds = list(); i = 0;"
                                "  while (i < listlen(candidates)) {"
                                "    kinds = append(kinds, is_null(nth(i, candidates)) ? 0 : get(nth(i, candidates), \"TypeID\"));"
                                "    i = i + 1; }"
                                "  plot_dialog_seen = list(name, kind, kinds); return plot_dialog_answer; }"
                                "defun edit_plot_window(w, kind, doc, unused, candidates) {"
                                "  return plot_dialog_record(\"edit_plot_window\", kind, doc, unused, candidates); }"
                                "defun edit_slider_plot_window(w, kind, doc, unused, candidates) {"
                                "  return plot_dialog_record(\"edit_slider_plot_window\", kind, doc, unused, candidates); }"
                                "defun kill_edit_plot_window() { plot_dialog_killed = plot_dialog_killed + 1; }"
                                "defun api_unpush_window_palette_item(w) { unpushed = unpushed + 1; }"),
                  0);
    }

    // The text is pasted into a script assignment, so it must be a script expression: "NULL" for a
    // cancel or "list(118)" for a kind. A failed assertion here returns from this helper only, not
    // from the test that called it.
    void Answer(const std::string& answer) {
        ASSERT_NE(autil_perform("PVS_ZSL", ("plot_dialog_answer = " + answer + ";").c_str()), 0);
    }
    // The pointer comes onto the page before it is pressed, as it always does.
    void Drag(PVpointT from, PVpointT to) {
        Mouse(MouseInC::MoveE, from.x, from.y);
        DragFromTo(from, to);
    }
    void Click(PVpointT at) {
        Mouse(MouseInC::MoveE, at.x, at.y);
        Mouse(MouseInC::LeftClickE, at.x, at.y);
    }
    // The plot's region on the page: where its frame is drawn.
    static PVrectT RegionOf(PVgocC* plot) {
        // A rectangular plot's region is relative to the plot and is shifted to page coordinates
        // here. Any plot that is no RcsC is measured by its bounding box instead, so the sizes
        // expected of it are those of the whole object.
        auto* rcs = dynamic_cast<RcsC*>(plot);
        return rcs ? rcs->OffsetKidBox(rcs->GetPlotRegion()) : plot->GetBbox();
    }
};

// PVOstate is a set of bits. Only the ModifiedE bit is kept, and any nonzero result converts to
// true, so other state bits don't affect the answer.
bool modifiedDoc(PVobjC* document) {
    PVvalT state;
    document->Get("PVOstate", state);
    return state.AsInt() & PVobjC::ModifiedE;
}

// A click places each kind with its default size; the dialog gets the kind and seven candidates.
TEST_F(PlotInsert, AClickPlacesThePlotTheDialogChoseAsOneUndoStep) {
    struct CaseT {
        int32_t command;
        const char* dialog;
        int32_t kind; // what the dialog is handed
        // Expected default size in page units. The list's height is twice the rectangular plot's
        // 1854 (3708) and the stack's is three times it (5562). A height of -1 means that the
        // height isn't checked.
        int32_t width, height;
        // Tells the made object's class by casts. The polar case also rules out SmithChartC, so a
        // Smith chart put in place of a polar plot fails the test.
        bool (*isKind)(PVgocC*);
        // The antenna plot's circle gives up a little of the square to the degree labels above it.
        int32_t slack = 0;
    } const cases[] = {
        {kRect, "edit_plot_window", kRect, 3000, 1854, [](PVgocC* p) { return dynamic_cast<RcsC*>(p) != nullptr; }},
        {kMenuGraph, "edit_plot_window", kRect, 3000, 1854,
         [](PVgocC* p) { return dynamic_cast<RcsC*>(p) != nullptr; }},
        {kPolarKind, "edit_plot_window", kPolarKind, 3000, 3000,
         [](PVgocC* p) { return dynamic_cast<PcsC*>(p) && !dynamic_cast<SmithChartC*>(p); }},
        {kSmithKind, "edit_plot_window", kSmithKind, 3000, 3000,
         [](PVgocC* p) { return dynamic_cast<SmithChartC*>(p) != nullptr; }},
        {kAntennaKind, "edit_plot_window", kAntennaKind, 3000, 3000,
         [](PVgocC* p) { return dynamic_cast<AcsC*>(p) != nullptr; }, 10},
        {kListKind, "edit_plot_window", kListKind, 3000, 3708,
         [](PVgocC* p) { return dynamic_cast<TcsC*>(p) != nullptr; }},
        {kStackKind, "edit_plot_window", kStackKind, 3000, 5562,
         [](PVgocC* p) { return dynamic_cast<PVplotCtrC*>(p) != nullptr; }},
        {kSliderKind, "edit_slider_plot_window", kSliderKind, 3000, -1,
         [](PVgocC* p) { return dynamic_cast<SliderPlotC*>(p) != nullptr; }},
    };
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.command);
        const size_t undo = UndoNames().size();
        // The answer is the kind, not the command: for command 63 the dialog still answers 118.
        Answer("list(" + std::to_string(c.kind) + ")");
        Action(c.command);
        Click({1000, 2000});
        ASSERT_EQ(Kids().size(), 1u);
        PVgocC* plot = Kids().front();
        EXPECT_TRUE(c.isKind(plot));
        const PVrectT box = RegionOf(plot);
        EXPECT_EQ(box.left, 1000);
        // With a slack of 0 the tolerance is 0 and the match must be exact. For the antenna plot's
        // slack of 10 the top may lie from 2000 to 2010 and the height from 2990 to 3000.
        EXPECT_NEAR(box.top, 2000 + c.slack / 2, c.slack / 2);
        EXPECT_EQ(box.right - box.left, c.width);
        if (c.height > 0) { EXPECT_NEAR(box.bottom - box.top, c.height - c.slack / 2, c.slack / 2); }
        EXPECT_EQ(EvalZsl("nth(0, plot_dialog_seen)"), c.dialog);
        EXPECT_EQ(EvalZsl("nth(1, plot_dialog_seen)"), std::to_string(c.kind));
        // Polar, antenna, list, Smith, rectangular, stacked, slider.
        EXPECT_EQ(EvalZsl("nth(2, plot_dialog_seen)"), "list(10, 35, 12, 11, 9, 13, 36)");
        ASSERT_EQ(UndoNames().size(), undo + 1);
        EXPECT_EQ(UndoNames().front(), "Insert Plot");
        EXPECT_TRUE(modifiedDoc(doc));
        // Placing the plot doesn't end the insertion. Escape must bring the stack back to the
        // default command alone before the next kind is started.
        Key(kInsertEscape);
        EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
        // Undo also empties the page for the next case, which expects exactly one object there.
        Entry().undoStack->Undo();
        EXPECT_TRUE(Kids().empty());
    }
}

// Regions are given as top, left, bottom, right, while points are x, y. A drag from (1000, 1000)
// to (5000, 4000) therefore gives 1000, 1000, 4000, 5000. The tiny drags fall back to 3000 by 1854
// at the press, which gives bottom 2854 and right 4000. The 499 case holds only while half the
// drawing resolution is more than 499.
TEST_F(PlotInsert, ADragGivesThePlotItsRectangleAndATinyDragPlacesItAsAClick) {
    struct CaseT {
        PVpointT from, to;
        PVrectT region;
    } const cases[] = {
        {{1000, 1000}, {5000, 4000}, PVrectT::Init(1000, 1000, 4000, 5000)},
        // Dragged up and to the left: the rectangle is put in order.
        {{5000, 4000}, {1000, 1000}, PVrectT::Init(1000, 1000, 4000, 5000)},
        // Under half of the drawing resolution in one direction: the default size at the press.
        {{1000, 1000}, {1499, 4000}, PVrectT::Init(1000, 1000, 2854, 4000)},
        {{1000, 1000}, {4000, 1200}, PVrectT::Init(1000, 1000, 2854, 4000)},
    };
    Answer("list(118)");
    for (const CaseT& c : cases) {
        SCOPED_TRACE(c.to.x);
        Action(kRect);
        Drag(c.from, c.to);
        ASSERT_EQ(Kids().size(), 1u);
        EXPECT_EQ(RegionOf(Kids().front()), c.region);
        Key(kInsertEscape);
        Entry().undoStack->Undo();
        ASSERT_TRUE(Kids().empty());
    }
}

// The drag is a square of 5000, so a height below 5000 shows that the dragged height was not used.
// The exact slider height is left open.
TEST_F(PlotInsert, ADraggedSliderPlotKeepsItsWidthButTakesTheSliderHeight) {
    Answer("list(223)");
    Action(kSliderKind);
    Drag({1000, 1000}, {6000, 6000});
    ASSERT_EQ(Kids().size(), 1u);
    const PVrectT box = RegionOf(Kids().front());
    EXPECT_EQ(box.right - box.left, 5000);
    EXPECT_LT(box.bottom - box.top, 5000);
}

// Nothing is left behind when the dialog is cancelled or answers what is no plot kind.
TEST_F(PlotInsert, ACancelledOrWrongAnswerLeavesTheDocumentAsItWas) {
    // The three answers are a cancel, a number that is no plot kind, and 117, which is a valid
    // command (the arrow) but still no plot kind. The undo list must be empty after each, so no
    // case may leave a step behind.
    for (const char* answer : {"NULL", "list(5)", "list(117)"}) {
        SCOPED_TRACE(answer);
        Answer(answer);
        Action(kRect);
        Click({1000, 1000});
        EXPECT_TRUE(Kids().empty());
        EXPECT_TRUE(UndoNames().empty());
        EXPECT_FALSE(modifiedDoc(doc));
        Key(kInsertEscape);
    }
}

// Checks first that a second plot button replaces the current kind while the insertion goes on,
// then what the action handler returns for each way of leaving or switching.
TEST_F(PlotInsert, TheSecondPlotButtonSwitchesTheKindOtherCommandsEndTheInsertion) {
    Answer("list(120)");
    Action(kRect);
    Action(kPolarKind);
    EXPECT_EQ(opdefs_plot_insert_kind(), kPolarKind);
    Click({1000, 1000});
    EXPECT_EQ(EvalZsl("nth(1, plot_dialog_seen)"), "120");
    // The arrow ends the insertion without popping the plot button; another tool pops it first.
    const struct {
        // PVopCancelPushE is expected for the arrow and the line tool, PVopNullE for another plot
        // button. The Smith case stands last because the check after the loop reads the kind it
        // leaves behind.
        int32_t command;
        const char* unpushed;
    } ends[] = {{kArrow, "0"}, {kLineTool, "1"}, {kSmithKind, "0"}};
    for (const auto& e : ends) {
        ASSERT_NE(autil_perform("PVS_ZSL", "unpushed = 0;"), 0);
        ActionInC action(e.command, pvs_win_inst(win->WinInst()), ZslWinInstC());
        // The handler is called directly, not through the controller, so its return value can be
        // read and the cancelling cases don't take the command off the stack between rounds.
        EXPECT_EQ(opdefs_ins_plot_action(doc, nullptr, &action, nullptr, nullptr),
                  e.command == kSmithKind ? PVopNullE : PVopCancelPushE);
        EXPECT_EQ(EvalZsl("unpushed"), e.unpushed) << e.command;
    }
    EXPECT_EQ(opdefs_plot_insert_kind(), kSmithKind);
}

// There is only a move and no click, so no dialog has been asked for, yet Escape must still call
// the closing function exactly once.
TEST_F(PlotInsert, EscapeClosesTheDialogAndEndsTheInsertion) {
    Action(kRect);
    Mouse(MouseInC::MoveE, 1000, 1000);
    Key(kInsertEscape);
    EXPECT_EQ(EvalZsl("plot_dialog_killed"), "1");
    EXPECT_EQ(CommandStack(), std::vector<std::string>{"DefaultCmd"});
    EXPECT_TRUE(Kids().empty());
}

// The limit is inclusive and both sides must reach it: half by half passes, while one side of half
// - 1 fails even when the other is four times half.
TEST_F(PlotInsert, HalfTheDrawingResolutionIsLargeEnough) {
    const int32_t half = PVbaseC::GlobalDefault("DrawResolution").AsInt() / 2;
    const struct {
        PVrectT in;
        bool large;
    } cases[] = {
        {PVrectT::Init(0, 0, half, half), true},
        {PVrectT::Init(half, half, 0, 0), true},
        {PVrectT::Init(0, 0, half - 1, 4 * half), false},
        {PVrectT::Init(0, 0, 4 * half, half - 1), false},
    };
    for (const auto& c : cases) {
        // The function takes the rectangle by reference and puts its edges in order, so a copy is
        // passed. The order must hold even when the answer is false.
        PVrectT r = c.in;
        EXPECT_EQ(opdefs_is_plot_rect_large_enough(r), c.large);
        EXPECT_LE(r.left, r.right);
        EXPECT_LE(r.top, r.bottom);
    }
}

} // namespace

namespace {

using PlotInsertWithDialog = PlotDialogWorldTest;

// Uses the real dialog. The click at x 1000, y 2000 with the default 3000 by 1854 gives top 2000,
// left 1000, bottom 3854 and right 4000. The trace and the plot share one undo step, so a single
// undo clears the page.
TEST_F(PlotInsertWithDialog, OkMakesThePlotWithTheTracesAddedAndOneUndoRemovesIt) {
    WhenTheDialogOpens([](PlotDialog& d) {
        EXPECT_TRUE(d.Linear_Button->isChecked());
        d.equationBox->setText("v(out)");
        d.equationClicked();
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
    });
    Action(kRect);
    Mouse(MouseInC::MoveE, 1000, 2000);
    Mouse(MouseInC::LeftClickE, 1000, 2000);
    ASSERT_EQ(Kids().size(), 1u);
    auto* plot = dynamic_cast<RcsC*>(Kids().front());
    ASSERT_NE(plot, nullptr);
    const PVrectT region = plot->OffsetKidBox(plot->GetPlotRegion());
    EXPECT_EQ(region, PVrectT::Init(2000, 1000, 3854, 4000));
    EXPECT_EQ(TraceNames(plot), std::vector<std::string>{"v(out)"});
    ASSERT_EQ(UndoNames().size(), 1u);
    EXPECT_EQ(UndoNames().front(), "Insert Plot");
    Entry().undoStack->Undo();
    EXPECT_TRUE(Kids().empty());
}

TEST_F(PlotInsertWithDialog, CancelLeavesNothingAndNoUndoStep) {
    WhenTheDialogOpens([](PlotDialog& d) {
        d.equationBox->setText("v(out)");
        d.equationClicked();
        d.PlotDialog_Cancel->button(QDialogButtonBox::Cancel)->click();
    });
    Action(kRect);
    Mouse(MouseInC::MoveE, 1000, 2000);
    Mouse(MouseInC::LeftClickE, 1000, 2000);
    // Without this check the empty page would also pass if the dialog had never opened.
    EXPECT_EQ(dialogsWorked, 1);
    EXPECT_TRUE(Kids().empty());
    EXPECT_TRUE(UndoNames().empty());
}

} // namespace

namespace {

using PlotEditWithDialog = PlotDialogWorldTest;

// A double click on a plot opens the dialog with its traces; at OK the deleted rows' traces go, as one
// undo step.
TEST_F(PlotEditWithDialog, ADoubleClickOpensTheDialogWithThePlotsTracesAndADeletedRowDeletesItsTrace) {
    WhenTheDialogOpens([](PlotDialog& d) {
        for (const char* name : {"v(in)", "v(out)", "i(r1)"}) {
            d.equationBox->setText(name);
            d.equationClicked();
        }
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
    });
    Action(kRect);
    Mouse(MouseInC::MoveE, 1000, 2000);
    Mouse(MouseInC::LeftClickE, 1000, 2000);
    // Ends the insertion. Otherwise the clicks below would go to the insertion command rather than
    // open the dialog on this plot.
    Key(kInsertEscape);
    ASSERT_EQ(Kids().size(), 1u);
    PVgocC* plot = Kids().front();
    ASSERT_EQ(TraceNames(plot), (std::vector<std::string>{"v(in)", "v(out)", "i(r1)"}));
    const size_t undo = UndoNames().size();

    std::vector<std::string> rows;
    WhenTheDialogOpens([&rows](PlotDialog& d) {
        for (int i = 0; i < d.Traces_List->count(); ++i) rows.push_back(d.Traces_List->item(i)->text().toStdString());
        // The rows go from v(in), v(out), i(r1) to v(out), v(in), i(r1) by the move. The selection
        // is then cleared so that only row 2, i(r1), is selected for deletion, leaving v(out),
        // v(in).
        d.Traces_List->setCurrentRow(1);
        d.moveUpClicked();
        d.Traces_List->clearSelection();
        d.Traces_List->item(2)->setSelected(true);
        d.deleteClicked();
        d.PlotDialog_Ok->button(QDialogButtonBox::Ok)->click();
    });
    // The point lies inside the plot's frame, which spans x 1000 to 4000 and y 2000 to 3854.
    Mouse(MouseInC::MoveE, 2500, 2900);
    Mouse(MouseInC::LeftClickE, 2500, 2900);
    Mouse(MouseInC::LeftDoubleClickE, 2500, 2900);
    EXPECT_EQ(rows, (std::vector<std::string>{"v(in)", "v(out)", "i(r1)"}));
    // The deleted row's trace is gone and the two left are drawn in the rows' order.
    EXPECT_EQ(TraceNames(plot), (std::vector<std::string>{"v(out)", "v(in)"}));
    ASSERT_GT(UndoNames().size(), undo);
    Entry().undoStack->Undo();
    // The plot is fetched from the page again after the undo instead of through the earlier
    // pointer, which may no longer be the object on the page.
    ASSERT_EQ(Kids().size(), 1u);
    EXPECT_EQ(TraceNames(Kids().front()), (std::vector<std::string>{"v(in)", "v(out)", "i(r1)"}));
}

} // namespace
