// The axis labels of a trace in a rectangular plot: the text they take from the trace's expression, the
// expression an edited label gives the trace, their script block, their properties, and the labels of
// memory and dimmed traces.
#include "../plot/PlotTestSupport.h"
#include "../view/ViewTestSupport.h"
#include "TraceDataT.h"

#include "data/PVdssObjC.h"
#include "model/PVgocFactoryC.h"
#include "model/XactionIDC.h"
#include "plot/PVaxisC.h"
#include "plot/RcsC.h"
#include "trace/PVaxisLabelTextC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"

#include <string>

namespace {

// Each test of this fixture hangs traces on one plot, changes their labels through Set, and reads
// the outcome back from the trace's expression text, the axis title, a script block or an undo
// record. TraceOver builds a trace in a fixed order (expression, activation, trace, refresh), and
// Label then fetches one of its labels by kind: 1 is the dependent side, 2 the independent side.
// The traces of a test share the plot, so an edit through one can reach another. The later tests
// need less: some measure loose labels in a recorder view, others call the static text functions
// with no plot at all.
class AxisLabels : public plottest::PlotTest {
protected:
    // Declared before document so that it is destroyed after it: the document's expressions hold
    // plain pointers to the dataset links that runs owns.
    tracetest::TraceDataT runs;
    PVpageOwnerC document;
    // Not owned by the fixture. SetUp puts it on the page, and TearDown empties that page, so the
    // pointer is good only between the two.
    RcsC* plot = nullptr;

    static void SetUpTestSuite() {
        genfunlib_init(1);
        amisc_initialize();
    }
    void SetUp() override {
        PlotTest::SetUp();
        // The kinds are registered before the factory is asked for a "Plot" by name.
        pvs_register_plot_kinds();
        PVgocFactoryC factory(document.Pages().at(0));
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        // A fatal failure in SetUp makes gtest skip the test body, which is why the tests use plot
        // without checking it.
        ASSERT_TRUE(plot);
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
        // One sweep of 20 points: time runs 0 .. 19 and v(a) = (0 + 1) * time, so both hold the
        // same numbers. The tests therefore tell them apart by text, not by value.
        runs.ImportSteppedRaw("run", 1, 20);
    }
    void TearDown() override {
        // The kids go first, while what the base SetUp installed is still in place; the base
        // teardown comes last, the reverse of SetUp.
        document.Pages().at(0)->DeleteAllKids();
        PlotTest::TearDown();
    }
    // A trace of the plot over the run (an invalid text makes a trace with an invalid expression), its
    // labels refreshed as the plot's loading does.
    PVrectTraceC* TraceOver(const char* text, const char* xAxis = "X Axis") {
        PVdssObjC* dss = document.GetDatasetObject();
        // Each call makes a new link, kept alive by runs, and a new expression name, so one test
        // can put several traces on the plot.
        auto* e = new PVexpressC(&runs.Link("run"), dss->MakeUniqueExpressionName("t"), text, 0);
        dss->AddExpression(e);
        // The result is left unchecked on purpose: a text such as "nosuch(1)" must still get its
        // trace and labels.
        e->Activate();
        auto* t = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(e, xAxis, "Y Axis", 0));
        EXPECT_TRUE(t);
        // EXPECT_TRUE records a failure but does not return, so the refresh needs its own null
        // check.
        if (t) t->ExpressionChanged(t->Color());
        return t;
    }
    static PVaxisLabelTextC* Label(PVtraceC* t, int32_t kind) {
        // Gives null when the trace has no such label or it is of another class, so tests assert
        // the result before using it.
        return dynamic_cast<PVaxisLabelTextC*>(t->AxisLabelText(kind));
    }
    static std::string ExpressionOf(PVtraceC* t) {
        return t->Expression() ? t->Expression()->Text().str() : "";
    }
};

TEST_F(AxisLabels, TheTraceMakesAnIndependentAndADependentLabelThatShowItsExpression) {
    // The dependent part is the first argument and the independent part the second, so the kind 1
    // label shows "v(a)" and the kind 2 label shows "time".
    PVrectTraceC* t = TraceOver("plot_vs(v(a), time)");
    PVaxisLabelTextC* x = Label(t, 2);
    PVaxisLabelTextC* y = Label(t, 1);
    ASSERT_TRUE(x && y);
    EXPECT_EQ(x->Kind(), 2);
    EXPECT_EQ(y->Kind(), 1);
    EXPECT_EQ(x->GoTypeId(), 26);
    EXPECT_EQ(x->TypeName(), StringC("AxisLabel"));
    EXPECT_EQ(x->GetString(), StringC("time"));
    EXPECT_EQ(y->GetString(), StringC("v(a)"));
    // 0x400 is the bit that the "Invisible" property switches, as LabelProperties shows.
    EXPECT_FALSE(y->HasFlag(0x400));
    EXPECT_TRUE(y->GetSuffix().IsEmpty());
    EXPECT_EQ(y->GetEndOfEditChars(), StringC("\n"));
    EXPECT_EQ(y->TruncationMode(), 1);
    EXPECT_EQ(y->GetFillPattern(), -1);
}

TEST_F(AxisLabels, AnInvalidExpressionKeepsItsSuffixAndAnEditLeavesItOut) {
    PVrectTraceC* t = TraceOver("nosuch(1)");
    PVaxisLabelTextC* y = Label(t, 1);
    ASSERT_TRUE(y);
    EXPECT_EQ(y->GetString(), StringC("nosuch(1) <invalid>"));
    // The suffix includes the space before the tag, so taking it off "v(a) <invalid>" leaves
    // "v(a)" with no trailing blank.
    EXPECT_EQ(y->GetSuffix(), StringC(" <invalid>"));
    EXPECT_EQ(y->ExpressionFromLabelText("v(a) <invalid>"), StringC("v(a)"));
    EXPECT_EQ(y->Set("String", PVvalT::InitString("v(a)*2 <invalid>")), 1);
    EXPECT_EQ(ExpressionOf(t), "v(a)*2");
}

// What the trace's expression becomes when the user types into one of its labels.
TEST_F(AxisLabels, EditingALabelRewritesTheTracesExpression) {
    struct {
        const char* expression;
        int32_t kind;
        const char* typed;
        const char* expected;
    } const cases[] = {
        // The dependent side of a vs expression takes the typed text, the independent side stays.
        {"plot_vs(a, freq)", 1, "b", "plot_vs(b, freq)"},
        {"plot_vs(v(a), time)", 1, "v(a)*2", "plot_vs(v(a)*2, time)"},
        {"vs(v(a), time)", 1, "v(a)*2", "vs(v(a)*2, time)"},
        // A typed vs expression is taken as it is.
        {"v(a)", 1, "plot_vs(v(a), time)", "plot_vs(v(a), time)"},
        // A comma tail without closing brackets is cut off; a function's arguments are kept.
        {"v(a)", 1, "v(a)*3, 2", "v(a)*3"},
        {"v(a)", 1, "max(v(a), 1)", "max(v(a), 1)"},
        {"v(a)", 1, "  v(a)*4 \t", "v(a)*4"},
        // The independent side of an expression with an independent variable makes a plot_vs.
        {"v(a)", 2, "time*2", "plot_vs(v(a), time*2)"},
        {"plot_vs(v(a), time)", 2, "time*2", "plot_vs(v(a), time*2)"},
        {"v(a)", 2, "time*2, 5", "plot_vs(v(a), time*2)"},
    };
    // The traces of earlier cases stay on the plot, and an edit of kind 2 may rewrite those too.
    // Only the trace made for the current case is checked. In the last case "time*2, 5" first
    // loses its comma tail and then joins the old dependent side: plot_vs(v(a), time*2).
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.expression) + " / " + std::to_string(c.kind) + " / " + c.typed);
        PVrectTraceC* t = TraceOver(c.expression);
        PVaxisLabelTextC* label = Label(t, c.kind);
        ASSERT_TRUE(label);
        EXPECT_EQ(label->Set("String", PVvalT::InitString(c.typed)), 1);
        EXPECT_EQ(ExpressionOf(t), c.expected);
        EXPECT_TRUE(plot->HasDataChanged());
    }
}

TEST_F(AxisLabels, TheSameTextOrOneThatTrimsToNothingChangesNothing) {
    PVrectTraceC* t = TraceOver("plot_vs(v(a), time)");
    PVaxisLabelTextC* y = Label(t, 1);
    // "v(a)" and " v(a) " clean to the text already shown. The others clean to nothing:
    // "<invalid>" is only the tag, and "\n v(a)*2" has nothing before its line break, where the
    // text is cut.
    for (const char* typed : {"v(a)", "", " \t", "<invalid>", "\n v(a)*2", " v(a) "}) {
        // A new aux for each text, so a record left by one edit cannot be taken for the next
        // one's.
        PVvalT aux;
        // An edit that is ignored still answers 1; the return value does not tell whether
        // something changed.
        EXPECT_EQ(y->Set("String", PVvalT::InitString(typed), PVvalT::Null(), &aux), 1) << typed;
        EXPECT_EQ(ExpressionOf(t), "plot_vs(v(a), time)") << typed;
        EXPECT_EQ(y->GetString(), StringC("v(a)")) << typed;
        EXPECT_TRUE(aux.IsNull()) << "no undo record for an edit that changed nothing: " << typed;
    }
}

TEST_F(AxisLabels, AnEditedIndependentLabelChangesEveryTraceThatShowedTheSameText) {
    PVrectTraceC* a = TraceOver("v(a)");
    PVrectTraceC* b = TraceOver("v(a)*2");
    PVrectTraceC* other = TraceOver("plot_vs(v(a), v(a))");
    // Precondition of the test: this trace shows "v(a)" on its independent side while the edited
    // label shows another text, so the edit has to pass it by.
    ASSERT_EQ(Label(other, 2)->GetString(), StringC("v(a)"));
    EXPECT_EQ(Label(a, 2)->Set("String", PVvalT::InitString("time*3")), 1);
    EXPECT_EQ(ExpressionOf(a), "plot_vs(v(a), time*3)");
    EXPECT_EQ(ExpressionOf(b), "plot_vs(v(a)*2, time*3)");
    EXPECT_EQ(ExpressionOf(other), "plot_vs(v(a), v(a))");
    EXPECT_EQ(Label(b, 2)->GetString(), StringC("time*3"));
}

TEST_F(AxisLabels, AUserLabelEditsTheAxisTitleAndLeavesTheTrace) {
    PVrectTraceC* t = TraceOver("v(a)");
    PVaxisLabelTextC* y = Label(t, 1);
    plot->LayoutAxes(plot->GetBbox());
    PVaxisC* axis = plot->FindAxisByName("Y Axis");
    ASSERT_TRUE(axis);
    // 5 turns the flag on just as 1 does in other tests; the value need not be exactly 1.
    EXPECT_EQ(y->Set("IsUserLabel", PVvalT::InitInt(5)), 1);
    EXPECT_TRUE(y->IsUserLabel());
    EXPECT_EQ(y->Set("String", PVvalT::InitString("Gain")), 1);
    EXPECT_EQ(axis->UserLabel(), StringC("Gain"));
    EXPECT_EQ(y->GetString(), StringC("Gain"));
    EXPECT_EQ(ExpressionOf(t), "v(a)");
    // Undoing a second edit gives the axis its first title back.
    PVvalT aux;
    EXPECT_EQ(y->Set("String", PVvalT::InitString("Loss"), PVvalT::Null(), &aux), 1);
    // Checked with ASSERT because the next line reads aux as a transaction.
    ASSERT_EQ(aux.Type(), PVxactionE);
    EXPECT_NE(aux.GetXaction().UndoScript().AsString().str().find("set(goId, \"String\", \"Gain\");"),
              std::string::npos);
    // A refresh from the expression makes it the trace's label again.
    t->ExpressionChanged(t->Color());
    EXPECT_FALSE(y->IsUserLabel());
    // A negative value leaves the flag off although it is not zero.
    EXPECT_EQ(y->Set("IsUserLabel", PVvalT::InitInt(-1)), 1);
    EXPECT_FALSE(y->IsUserLabel());
}

TEST_F(AxisLabels, TheScriptBlockWritesTheLabelsSideOfTheExpression) {
    PVrectTraceC* vs = TraceOver("plot_vs(v(a), time)");
    // The block is put in front of what out already holds, so "// next" ends up last. The third
    // argument of Get names the object in the script; without it the script says goId.
    PVvalT out = PVvalT::InitString("// next\n");
    ASSERT_EQ(Label(vs, 1)->Get("SelfSnapshot", out, PVvalT::InitString("lbl")), 1);
    EXPECT_EQ(out.AsString().str(), "// Axis Label:\n\tset(lbl, \"IsUserLabel\", FALSE);\n"
                                    "\tset(lbl, \"String\", \"v(a)\");\n// next\n");
    // Cleared before each further Get, or the new block would be joined to the old text.
    out.SetNull();
    Label(vs, 2)->Get("SelfSnapshot", out);
    EXPECT_EQ(out.AsString().str(), "// Axis Label:\n\tset(goId, \"IsUserLabel\", FALSE);\n"
                                    "\tset(goId, \"String\", \"time\");\n");
    // A user label writes the axis title it shows.
    out.SetNull();
    Label(vs, 2)->Set("IsUserLabel", PVvalT::InitInt(1));
    // "DisplayString" changes only the shown text. With the user flag set first, the block writes
    // that text instead of the "time" side of the expression.
    Label(vs, 2)->Set("DisplayString", PVvalT::InitString("Time axis"));
    Label(vs, 2)->Get("SelfSnapshot", out);
    EXPECT_EQ(out.AsString().str(), "// Axis Label:\n\tset(goId, \"IsUserLabel\", TRUE);\n"
                                    "\tset(goId, \"String\", \"Time axis\");\n");

    // Another expression writes the label's text, quoted.
    PVrectTraceC* plain = TraceOver("v(a)");
    Label(plain, 1)->Set("DisplayString", PVvalT::InitString("say \"hi\""));
    out.SetNull();
    Label(plain, 1)->Get("SelfSnapshot", out);
    EXPECT_EQ(out.AsString().str(), "// Axis Label:\n\tset(goId, \"IsUserLabel\", FALSE);\n"
                                    "\tset(goId, \"String\", \"say \\\"hi\\\"\");\n");
    EXPECT_EQ(ExpressionOf(plain), "v(a)") << "a shown text is no edit";

    // A dimmed (tune) trace writes nothing for its labels.
    plain->SetTraceFlags(plain->TraceFlags() | PVtraceC::kDimmedE);
    // out is given a text beforehand to show that the Get answers 1 and yet leaves it untouched.
    out = PVvalT::InitString("kept");
    EXPECT_EQ(Label(plain, 1)->Get("SelfSnapshot", out), 1);
    EXPECT_EQ(out.AsString(), StringC("kept"));
}

TEST_F(AxisLabels, EditingALabelRecordsItsScriptBeforeAndAfter) {
    PVrectTraceC* t = TraceOver("plot_vs(a, freq)");
    PVaxisLabelTextC* y = Label(t, 1);
    PVvalT aux;
    EXPECT_EQ(y->Set("String", PVvalT::InitString("b"), PVvalT::Null(), &aux), 1);
    ASSERT_EQ(aux.Type(), PVxactionE);
    const XactionIDC record = aux.GetXaction();
    EXPECT_EQ(record.Object().GetObject(), y);
    // The scripts carry only the label's own side, "a" and then "b", not the whole plot_vs text.
    // They address the label as goId, and the record names that label as its object.
    EXPECT_NE(record.UndoScript().AsString().str().find("set(goId, \"String\", \"a\");"), std::string::npos);
    EXPECT_NE(record.RedoScript().AsString().str().find("set(goId, \"String\", \"b\");"), std::string::npos);
}

TEST_F(AxisLabels, LabelProperties) {
    PVrectTraceC* t = TraceOver("v(a)");
    PVaxisLabelTextC* y = Label(t, 1);
    // The extra string is the part after the text that is measured and edited.
    y->Set("DisplayString", PVvalT::InitString("v(a), V"));
    // ", V" is the tail of the shown "v(a), V". Setting it marks that part as units and leaves the
    // trace's expression alone.
    EXPECT_EQ(y->Set("ExtraString", PVvalT::InitString(", V")), 1);
    PVvalT out;
    ASSERT_EQ(y->Get("ExtraString", out), 1);
    EXPECT_EQ(out.AsString(), StringC(", V"));
    EXPECT_EQ(y->GetExtraString(), StringC(", V"));
    ASSERT_EQ(y->Get("DisplayString", out), 1) << "other names beginning with D reach the text";
    ASSERT_EQ(y->Get("IsUserLabel", out), 1);
    EXPECT_EQ(out.AsInt(), 0);
    EXPECT_EQ(ExpressionOf(t), "v(a)");
    // An edit that leaves the units at the end takes the text before them.
    EXPECT_EQ(y->Set("String", PVvalT::InitString("v(a)*5, V")), 1);
    EXPECT_EQ(ExpressionOf(t), "v(a)*5");

    // "Trace" is a handle of the owning trace.
    ASSERT_EQ(y->Get("Trace", out), 1);
    ASSERT_TRUE(out.IterPtr());
    EXPECT_EQ(out.IterPtr()->GetObject(), t);

    // A label hidden on purpose stays hidden through a refresh; one hidden for being empty does not.
    EXPECT_EQ(Label(t, 2)->Set("Invisible", PVvalT::InitInt(1)), 1);
    t->ExpressionChanged(t->Color());
    EXPECT_TRUE(Label(t, 2)->HasFlag(0x400));
    // Once the flag is cleared by hand the refresh keeps the label visible, since it has a text to
    // show.
    Label(t, 2)->Set("Invisible", PVvalT::InitInt(0));
    t->ExpressionChanged(t->Color());
    EXPECT_FALSE(Label(t, 2)->HasFlag(0x400));
}

TEST_F(AxisLabels, AVisibleLabelOutsideThePlotWidensItsMargin) {
    PVrectTraceC* t = TraceOver("v(a)");
    PVaxisLabelTextC* y = Label(t, 1);
    PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
    const int32_t before = plot->Fields().leftMargin;
    // The order is top, left, bottom, right, so the box spans -30 .. -10 across and sticks out 30
    // units to the left; at scale 1.0 the margin grows by 30. The qualified call runs TextC's own
    // SetBbox, whatever the label class overrides.
    y->TextC::SetBbox(PVrectT::Init(100, -30, 200, -10));
    y->SetFlagBits(0x400, true);
    y->UpdateTextBox(&view);
    EXPECT_EQ(plot->Fields().leftMargin, before) << "an invisible label takes no room";
    y->SetFlagBits(0x400, false);
    y->UpdateTextBox(&view);
    EXPECT_EQ(plot->Fields().leftMargin, before + 30);
    EXPECT_TRUE(plot->HasDataChanged());
}

TEST_F(AxisLabels, DeletingALabelDeletesItsTrace) {
    PVrectTraceC* t = TraceOver("v(a)");
    PVvalT aux;
    EXPECT_EQ(Label(t, 1)->Set("Delete", PVvalT::Null(), PVvalT::Null(), &aux), 1);
    // The trace object can still be read after the delete; what shows the deletion is that its
    // expression is gone.
    EXPECT_EQ(t->Expression(), nullptr) << "the trace released its expression";
    EXPECT_EQ(aux.Type(), PVxactionE);
    // A label with no trace to delete still answers 1. It is a local object, so the call must not
    // free it.
    PVaxisLabelTextC loose(1);
    EXPECT_EQ(loose.Set("Delete", PVvalT::Null()), 1);
}

TEST_F(AxisLabels, LabelsOfMemoryTracesNeverDrawAndCannotBeSelected) {
    PVrectTraceC* t = TraceOver("v(a)");
    t->SetTraceFlags(t->TraceFlags() | PVtraceC::kMemoryTraceE);
    PVaxisLabelTextC* y = Label(t, 1);
    // There is no view here, so the label of a memory trace has to return before it would use one.
    EXPECT_EQ(y->Draw(nullptr, nullptr), 1);
    EXPECT_TRUE(y->HasFlag(PVaxisLabelTextC::kHiddenLabelBits));
    PVaxisLabelTextC* x = Label(t, 2);
    x->Select(nullptr, 0);
    EXPECT_TRUE(x->HasFlag(0x20000));
}

TEST_F(AxisLabels, ATraceWithoutExpressionKeepsItsLabelHiddenAndIgnoresEdits) {
    auto* t = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(nullptr, "X Axis", "Y Axis", 0));
    ASSERT_TRUE(t);
    // With no expression to take a text from, the refresh hides the label. The edit below answers
    // 1 but does not create an expression.
    t->ExpressionChanged(t->Color());
    PVaxisLabelTextC* y = Label(t, 1);
    EXPECT_TRUE(y->HasFlag(0x400));
    EXPECT_EQ(y->Set("String", PVvalT::InitString("v(a)")), 1);
    EXPECT_EQ(t->Expression(), nullptr);
}

TEST_F(AxisLabels, ACopyIsALabelOfTheSameKindMarkedAsACopy) {
    PVrectTraceC* t = TraceOver("v(a)");
    PVaxisLabelTextC* y = Label(t, 1);
    y->Set("ExtraString", PVvalT::InitString(" <invalid>"));
    y->Set("IsUserLabel", PVvalT::InitInt(1));
    PVgocC* made = nullptr;
    ASSERT_EQ(y->Copy(made, nullptr), 1);
    // Copy hands back a plain pointer that the caller owns.
    std::unique_ptr<PVgocC> copy(made);
    auto* c = dynamic_cast<PVaxisLabelTextC*>(copy.get());
    ASSERT_TRUE(c);
    EXPECT_EQ(c->Kind(), 1);
    EXPECT_EQ(c->GetSuffix(), StringC(" <invalid>"));
    EXPECT_TRUE(c->IsUserLabel());
    EXPECT_EQ(c->GoTypeId(), 26);
    EXPECT_TRUE(c->HasFlag(0xA000));
    EXPECT_EQ(c->TruncationMode(), 1);
    // Alone, outside a trace, it answers as a plain text.
    PVvalT out;
    // The order of the checks matters: before this Get the copy still reports type 26, afterwards
    // 4 and "Text".
    ASSERT_EQ(c->Get("String", out), 1);
    EXPECT_EQ(c->GoTypeId(), 4);
    EXPECT_EQ(c->TypeName(), StringC("Text"));
}

class AxisLabelInView : public viewtest::ViewOnRecorder {};

// The edited part of a label is its text without the extra string, counted in characters.
TEST_F(AxisLabelInView, TheMeasuredPartLeavesOutTheExtraString) {
    PVaxisLabelTextC label(1);
    label.SetFontSize(20);
    label.TextC::SetBbox(PVrectT::Init(0, 0, 30, 300));
    // Measures a text on a separate label without an extra string. The font size must match that
    // of the label under test, or the widths cannot be compared.
    auto width = [&](const char* text) {
        PVaxisLabelTextC probe(1);
        probe.SetFontSize(20);
        probe.SetString(text);
        int32_t w = 0, h = 0;
        probe.MeasureText(view.get(), w, h);
        return w;
    };
    const int32_t p = view->GetPixelSize();
    struct {
        const char* text;
        const char* extra;
        const char* part;
    } const cases[] = {
        {"v(out), V", ", V", "v(out)"},
        // Multi-byte units count as one character each.
        {"\xc2\xb5\xc2\xb5V", "V", "\xc2\xb5\xc2\xb5"},
        // Units longer than the text measure nothing instead of reading outside the text.
        {"V", ", volts", ""},
    };
    // The count of characters in the extra string is taken off the end of the text: "v(out), V"
    // has 9 and loses 3, leaving "v(out)". The two micro signs and V are 5 bytes but 3 characters,
    // so losing 1 leaves both signs whole. The last case would go from 1 to below zero and gives
    // an empty part. The rectangle adds one pixel size twice to the measured width.
    for (const auto& c : cases) {
        label.SetString(c.text);
        label.SetExtraString(c.extra);
        PVrectT r;
        label.CalcTextRect(r, view.get());
        EXPECT_EQ(r.right - r.left, width(c.part) + 2 * p) << c.text;
    }
}

// A line feed ends the text, while a carriage return is trimmed like a blank: "\r\t x" gives "x",
// but only the first line of "v(a)\nsecond line" is kept.
TEST(AxisLabelTexts, CleanLabelText) {
    const std::pair<const char*, const char*> cases[] = {
        {"", ""},        {"  v(a)\t\r ", "v(a)"}, {"v(a) <invalid>", "v(a)"}, {"v(a)\nsecond line", "v(a)"},
        {"\r\t x", "x"}, {"<invalid>", ""},
    };
    for (const auto& [text, clean] : cases)
        EXPECT_EQ(PVaxisLabelTextC::cleanLabelText(text), StringC(clean)) << text;
}

// The split is at the comma between the two arguments, not one inside brackets or quotes: "max(a,
// b), [1, 2]" parts after the closing bracket of max. An escaped quote does not end a quoted text.
// Both sides must hold something and the call must be closed, so "vs(a, )" and "vs(a," fail.
// Blanks in front and the invalid tag behind do no harm.
TEST(AxisLabelTexts, SplitVsExpression) {
    struct {
        const char* text;
        bool splits;
        const char* first;
        const char* second;
    } const cases[] = {
        {"plot_vs(a, freq)", true, "a", "freq"},
        {"vs(a,\t\tfreq)", true, "a", "freq"},
        {" plot_vs(max(a, b), [1, 2]) <invalid>", true, "max(a, b)", "[1, 2]"},
        // A comma inside a quoted text does not split.
        {"vs(\"x, y\", \"1, 2\")", true, "\"x, y\"", "\"1, 2\""},
        {"vs('x, y', t)", true, "'x, y'", "t"},
        {"vs(\"a \\\", b\", t)", true, "\"a \\\", b\"", "t"},
        {"dB(a)", false, "", ""},
        {"plot_vs(a)", false, "", ""},
        {"plot_vs(, freq)", false, "", ""},
        {"vs(a, )", false, "", ""},
        {"vs(a,", false, "", ""},
    };
    for (const auto& c : cases) {
        StringC first, second;
        EXPECT_EQ(PVaxisLabelTextC::splitVsExpression(c.text, first, second), c.splits) << c.text;
        // When there is no split, the contents of first and second are left open, so callers
        // should look at the result before using them.
        if (!c.splits) continue;
        EXPECT_EQ(first, StringC(c.first)) << c.text;
        EXPECT_EQ(second, StringC(c.second)) << c.text;
    }
}

} // namespace
