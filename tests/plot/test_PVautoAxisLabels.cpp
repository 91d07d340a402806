// Automatic axis labels: names, units and prefixes, user labels, history notes, colours, duplicates.
#include "AxisTestSupport.h"

#include "plot/PVaxisTraceI.h"
#include "plot/PVautoAxisLabels.h"
#include "view/TextC.h"

#include <gtest/gtest.h>

#include <memory>

using axistest::FakePlot;

namespace {

// An axis-label text that keeps what the label builder sets.
class FakeLabel : public TextC {
public:
    // Each branch uses the comma operator to store the value and then return 1. Names not caught
    // here fall through to TextC::Set, so the font size and text colour that the tests read back
    // are still kept by the real text class.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == "DisplayString") return SetString(value.AsString()), 1;
        if (name == "ExtraString") return extra = value.AsString(), 1;
        if (name == "IsUserLabel") return isUser = value.AsInt(), 1;
        if (name == "Font") return font = value.AsString(), 1;
        return TextC::Set(name, value, arg, aux);
    }
    StringC extra;
    StringC font;
    // Starts at -1 so that a check for 0 proves the builder really sent "IsUserLabel" and did not
    // just leave the field alone.
    int32_t isUser = -1;
};

// A trace with its names and units fixed at construction and its state in public fields, so a test
// can change a flag, colour or sweep count between two builds and see the effect on the two labels
// it owns.
class FakeTrace : public GraphObjC, public PVaxisTraceI {
public:
    FakeTrace(const char* x, const char* y, const char* indep, const char* indepUnits, const char* dep,
              const char* depUnits)
        : x_(x), y_(y), indep_(indep), indepUnits_(indepUnits), dep_(dep), depUnits_(depUnits) {}
    const StringC& XaxisName() const override { return x_; }
    const StringC& YaxisName() const override { return y_; }
    uint32_t TraceFlags() const override { return flags; }
    int32_t GetTraceType() override { return type; }
    int IsAutoSequenced(int) const override { return sequenced; }
    int32_t AxisTraceColor() override { return color; }
    bool HasValidExpression() override { return valid; }
    int32_t SweepCount() override { return sweeps; }
    StringC IndepVarLabelName() override { return indep_; }
    StringC IndepUnits() override { return indepUnits_; }
    StringC DepLabelName() override { return dep_; }
    StringC DepUnits() override { return depUnits_; }
    int32_t AxisHistoryDepth() override { return historyDepth; }
    StringC HistoryIndicatorText() override { return "H2"; }
    // Kind 1 is the dependent (y) label; every other kind falls to the independent (x) label.
    TextC* AxisLabelText(int32_t kind) override { return kind == 1 ? &depLabel : &indepLabel; }

    uint32_t flags = 0;
    int32_t type = 1;
    int sequenced = 0;
    int32_t color = 3;
    bool valid = true;
    int32_t sweeps = 1;
    int32_t historyDepth = 0;
    FakeLabel depLabel;
    FakeLabel indepLabel;

private:
    StringC x_, y_, indep_, indepUnits_, dep_, depUnits_;
};

// A plot whose label operations run the plot base's label rules over its traces.
class LabellingPlot : public FakePlot {
public:
    // The prefix questions and the build requests that an axis sends to its plot end up in the
    // functions under test, each over a fresh list of all traces. The build overrides dereference
    // xAxis and yAxis, so both must be set before an axis builds its labels.
    bool AllowXaxisPrefix(const StringC& n) override { return pvs_allow_x_axis_prefix(n, list()); }
    bool AllowYaxisPrefix(const StringC& n) override { return pvs_allow_y_axis_prefix(n, list()); }
    void BuildXaxisLabel(const StringC&) override { pvs_build_x_axis_label(*xAxis, list()); }
    void BuildYaxisLabel(const StringC&) override { pvs_build_y_axis_label(*yAxis, list()); }
    FakeTrace& Add(const char* indep, const char* indepUnits, const char* dep, const char* depUnits) {
        // Traces are held by unique_ptr so that the references handed out here stay valid when a
        // later Add makes the vector grow.
        traces.push_back(std::make_unique<FakeTrace>("X Axis", "Y Axis", indep, indepUnits, dep, depUnits));
        return *traces.back();
    }
    // The list holds borrowed pointers and is rebuilt on every call, so it follows traces added
    // since the last build.
    PVtraceListT list() const {
        PVtraceListT out;
        for (const auto& t : traces)
            out.push_back(t.get());
        return out;
    }
    PVaxisC* xAxis = nullptr;
    PVaxisC* yAxis = nullptr;
    std::vector<std::unique_ptr<FakeTrace>> traces;
};

class AutoLabels : public ::testing::Test {
protected:
    // Both axes get label colour 9, which no trace in these tests uses (they have 3, 4 or 5), so a
    // label's colour tells whether it came from the axis or from the trace.
    void SetUp() override {
        plot.xAxis = &x;
        plot.yAxis = &y;
        axistest::placeAxis(x, plot, 1, 0, 2.5e9);
        axistest::placeAxis(y, plot, 2, -1, 1);
        x.SetFontName("Arial");
        x.SetFontSize(140);
        x.SetLabelColor(9);
        y.SetLabelColor(9);
    }
    LabellingPlot plot;
    PVrectAxisC x;
    PVrectAxisC y;
};

// The prefix letter goes directly before the units, and stands alone when there are none. The
// leading comma and space belong to the result, so with neither letter nor units the result must
// be empty, or a bare comma would trail the name.
TEST(PVautoAxisLabels, UnitsRule) {
    EXPECT_EQ(pvs_axis_label_units("Hz", 'G').str(), ", GHz");
    EXPECT_EQ(pvs_axis_label_units("Hz", 0).str(), ", Hz");
    EXPECT_EQ(pvs_axis_label_units("", 'K').str(), ", K");
    EXPECT_EQ(pvs_axis_label_units("", 0).str(), "");
}

// The range up to 2.5e9 leads to the letter G, which must reach both the label text and the
// separately stored extra part. Font, size and colour are copied from the axis to the trace's
// label.
TEST_F(AutoLabels, GigahertzAxisLabelsItsTrace) {
    FakeTrace& t = plot.Add("freq", "Hz", "S21", "dB");
    x.BuildLabels();
    ASSERT_EQ(x.PrefixLetter(), 'G');
    EXPECT_EQ(t.indepLabel.GetString().str(), "freq, GHz");
    EXPECT_EQ(t.indepLabel.extra.str(), ", GHz");
    EXPECT_EQ(t.indepLabel.isUser, 0);
    EXPECT_EQ(t.indepLabel.font.str(), "Arial");
    EXPECT_EQ(t.indepLabel.GetFontSize(), 140);
    EXPECT_EQ(t.indepLabel.GetTextColor(), 9);
    // Autoscaled on 8000 units: [0, 2.6e9] in steps of 0.2e9, printed as 0.0 to 2.6.
    ASSERT_EQ(x.TickLabels().size(), 14u);
    // Tick 1 is 0.2e9 and tick 13 is 13 x 0.2e9 = 2.6e9, both divided by 1e9 for printing;
    // counting tick 0 gives the 14 labels.
    EXPECT_EQ(x.TickLabels()[1]->GetString().str(), "0.2");
    EXPECT_EQ(x.TickLabels()[13]->GetString().str(), "2.6");
}

// One letter serves the whole axis, so a single trace without units is enough to refuse it for
// all: the first trace then reads plain Hz although its own units could take the G.
TEST_F(AutoLabels, ATraceWithoutUnitsRefusesThePrefix) {
    plot.Add("freq", "Hz", "S21", "dB");
    plot.Add("index", "", "S11", "dB");
    x.BuildLabels();
    EXPECT_EQ(x.PrefixLetter(), 0);
    EXPECT_EQ(plot.traces[0]->indepLabel.GetString().str(), "freq, Hz");
    // A trace that shows no independent label does not count.
    plot.traces[1]->flags = PVaxisTraceI::kNoIndependentLabelE;
    // The answer is worked out again on each build, so the changed flag takes effect only after
    // this second call.
    x.BuildLabels();
    EXPECT_EQ(x.PrefixLetter(), 'G');
    EXPECT_TRUE(plot.traces[1]->indepLabel.HasFlag(0x400));
}

// Both traces have history, but only the first one's label carries the indicator. The text is the
// user label followed by the extra part, "Gain" + "  (H2)", and the extra part is also stored by
// itself.
TEST_F(AutoLabels, UserLabelOnAYAxisWithHistory) {
    y.SetUserLabel("Gain");
    FakeTrace& a = plot.Add("freq", "Hz", "S21", "dB");
    FakeTrace& b = plot.Add("freq", "Hz", "S11", "dB");
    a.historyDepth = 3;
    b.historyDepth = 3;
    y.BuildLabels();
    EXPECT_EQ(a.depLabel.GetString().str(), "Gain  (H2)");
    EXPECT_EQ(a.depLabel.extra.str(), "  (H2)");
    EXPECT_EQ(a.depLabel.isUser, 1);
    EXPECT_EQ(b.depLabel.GetString().str(), "Gain");
    EXPECT_EQ(b.depLabel.extra.str(), "");
    EXPECT_FALSE(b.depLabel.HasFlag(0x400)) << "different texts both show";
}

// Of several equal texts the first trace's label stays visible and the later one gets the hidden
// bit 0x400. The explicit axis colour 9 wins over the trace colours 4 and 5.
TEST_F(AutoLabels, EqualYLabelsShowOnce) {
    FakeTrace& a = plot.Add("freq", "Hz", "S21", "dB");
    FakeTrace& b = plot.Add("freq", "Hz", "S21", "dB");
    a.color = 4;
    b.color = 5;
    y.BuildLabels();
    pvs_set_trace_label_visibility(0, y, plot.list());
    EXPECT_FALSE(a.depLabel.HasFlag(0x400));
    EXPECT_TRUE(b.depLabel.HasFlag(0x400));
    EXPECT_EQ(a.depLabel.GetTextColor(), 9);
    EXPECT_EQ(b.depLabel.GetTextColor(), 9);

    y.SetLabelsOn(0);
    // Shown again by hand, so that the bit found below can only come from the next call. With
    // labels off even the first of the equal labels is hidden.
    a.depLabel.SetFlagBits(0x400, false);
    pvs_set_trace_label_visibility(0, y, plot.list());
    EXPECT_TRUE(a.depLabel.HasFlag(0x400));
}

// A y axis that shows no labels (a slider plot's held axis) or is hidden hides its traces' labels when it
// builds them, or they would be drawn where no layout placed them; one with labels shows them.
TEST_F(AutoLabels, YAxisWithoutLabelsHidesItsTraceLabels) {
    const struct {
        const char* what;
        int32_t labelsOn;
        bool axisHidden;
        bool labelHidden;
    } cases[] = {
        {"labels on", 1, false, false},
        {"labels off", 0, false, true},
        {"axis hidden", 1, true, true},
    };
    // One trace and one axis serve all the cases, so the loop has to set every input anew.
    FakeTrace& t = plot.Add("time", "s", "v(out)", "V");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        y.SetLabelsOn(c.labelsOn);
        y.SetFlagBits(PVbaseC::FlagInvisibleE, c.axisHidden);
        // Cleared before each build; otherwise a label hidden by one case would still be hidden in
        // the next and the check would prove nothing.
        t.depLabel.SetFlagBits(0x400, false);
        y.BuildLabels();
        EXPECT_EQ(t.depLabel.HasFlag(0x400), c.labelHidden);
    }
}

// The mask 0x120400 is 0x100000 + 0x20000 + 0x400. Comparing the masked flags with the whole mask
// demands all three bits, where a plain non-zero test would pass with one.
TEST_F(AutoLabels, MemoryTraceLabelsAreHiddenAndUnselectable) {
    FakeTrace& m = plot.Add("freq", "Hz", "S21", "dB");
    m.flags = PVaxisTraceI::kMemoryTraceE;
    x.BuildLabels();
    EXPECT_EQ(m.indepLabel.Flags() & 0x120400, 0x120400);
}

// A label colour equal to the default is read as no choice made, so trace a's label takes its
// colour 4. Trace b is colour-stepped over 3 sweeps and has no single colour to show, so its 5 is
// not used.
TEST_F(AutoLabels, DefaultColourMeansTheTraceColour) {
    FakeTrace& a = plot.Add("freq", "Hz", "S21", "dB");
    FakeTrace& b = plot.Add("freq", "Hz", "S12", "dB");
    a.color = 4;
    b.color = 5;
    b.sequenced = 1;
    b.sweeps = 3;
    // Without a registry the default text colour is 0.
    y.SetLabelColor(0);
    y.BuildLabels();
    EXPECT_EQ(a.depLabel.GetTextColor(), 4);
    EXPECT_EQ(b.depLabel.GetTextColor(), 0) << "a colour-stepped trace of several sweeps keeps the axis colour";
}

// The two cases differ: an invalid expression gets no label text at all, while a suppressed label
// is still filled in and only hidden.
TEST_F(AutoLabels, YLabelsSkipInvalidExpressionsAndRespectSuppression) {
    FakeTrace& bad = plot.Add("freq", "Hz", "S21", "dB");
    bad.valid = false;
    FakeTrace& quiet = plot.Add("freq", "Hz", "S11", "dB");
    quiet.flags = PVaxisTraceI::kNoDependentLabelE;
    y.BuildLabels();
    EXPECT_EQ(bad.depLabel.GetString().str(), "");
    EXPECT_EQ(quiet.depLabel.GetString().str(), "S11, dB");
    EXPECT_TRUE(quiet.depLabel.HasFlag(0x400));
}

} // namespace
