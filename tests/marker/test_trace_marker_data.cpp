// Markers over real data: a peak marker made by a script on the band-pass gain (examples/circuits/
// rlc_bandpass.cir) reads the top of the pass band and fills its readout from it; on a Smith chart a
// marker gets its impedance expression and the value tool tip adds the impedance of the point.
#include "../app/DocumentWorld.h"
#include "MarkerWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "expr/aexpr.h"
#include "marker/PVreadoutTextC.h"
#include "model/pvs_text_utils.h"
#include "plot/SmithChartC.h"
#include "trace/PVrectTraceC.h"

#include <cmath>
#include <fstream>
#include <map>
#include <sstream>

using namespace documenttest;

namespace {

std::string fileText(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A small AC run on a circle of radius 0.9: seven reflection coefficients at 1 .. 4 GHz.
std::string markerAcRaw() {
    std::string raw = "Title: t\nPlotname: AC Analysis\nFlags: complex\nNo. Variables: 2\nNo. Points: 7\n"
                      "Variables:\n\t0\tfrequency\tfrequency\n\t1\tv(a)\tvoltage\nValues:\n";
    char line[256];
    for (int k = 0; k < 7; ++k) {
        std::snprintf(line, sizeof line, " %d\t%.17g,0\n\t%.17g,%.17g\n", k, 1e9 + k * 0.5e9,
                      0.9 * std::cos(k), 0.9 * std::sin(k));
        raw += line;
    }
    return raw;
}

// A document over one imported run with a plot of the given kind and one trace t on it.
class MarkersOverData : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;
    markertest::DefaultsC defaults;
    GraphObjC* plot = nullptr;
    PVrectTraceC* trace = nullptr;

    static void SetUpTestSuite() {
        genfunlib_init(1);
        amisc_initialize();
    }
    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        defaults.MarkerDefaults();
        for (const char* name : {"ReadoutIndeVisualLabel", "ReadoutDepeVisualLabel",
                                 "ReadoutSweepVisualLabel", "ReadoutChartVisualLabel"})
            defaults.values[{38, name}] = PVvalT::InitInt(1);
        defaults.values[{38, "Format"}] = PVvalT::InitInt(0);
        defaults.values[{38, "NumDigits"}] = PVvalT::InitInt(4);
        pvs_install_defaults(&defaults);
        Run("decl p, g, a, t, mk;");
    }
    void TearDown() override {
        Run("g = NULL; a = NULL; t = NULL; mk = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        pvs_install_defaults(nullptr);
        DocumentWorld::TearDown();
    }
    void MakePlot(const std::string& dataset, const char* kind, const std::string& expression) {
        // A new document reads the runs imported so far.
        Fresh();
        const std::string path = runs.Path("");
        Run("set(pvoId, \"DefaultDatasetPath\", " +
            quoteZslString(StringC(path.substr(0, path.size() - 1))).str() +
            "); set(pvoId, \"DefaultDataset\", \"" + dataset + "\");");
        Run(std::string("p = get_first(pvoId, \"Page\"); g = get_new(p, \"") + kind +
            "\"); set(g, \"Left\", 0); set(g, \"Top\", 0); set(g, \"Right\", 3000); set(g, \"Bottom\", 2000);"
            "a = get_new(g, \"Axis\", 1, \"X Axis\"); a = get_new(g, \"Axis\", 2, \"Y Axis\");"
            "t = get_new(g, \"Trace\", \"" +
            expression + "\", \"X Axis\", \"Y Axis\"); set(g, \"InitPlot\", 0);");
        plot = dynamic_cast<GraphObjC*>(ObjectOf("g"));
        trace = dynamic_cast<PVrectTraceC*>(ObjectOf("t"));
        ASSERT_NE(plot, nullptr);
        ASSERT_NE(trace, nullptr);
        Draw();
    }
    // The plot drawn on a recording device: the device calls.
    std::vector<std::string> Draw() {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
            gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 3100, 2100), gplot_close);
        EXPECT_TRUE(dev);
        if (!dev) return {};
        gplot_set_world(dev.get(), 0, 2100, 3100, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 2100, 3100), PVrectT::Init(0, 0, 2100, 3100), 1.0, 1);
        view.SetDevice(holder);
        gplot_clear_recording(dev.get());
        plot->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    // get_new(t, "TraceMarker", list(point, search type)) with the centre of the trace's box.
    PVtraceMarkerC* ScriptMarker(int32_t searchType) {
        Run("mk = get_new(t, \"TraceMarker\", list(list((get(t, \"Left\") + get(t, \"Right\")) / 2, "
            "(get(t, \"Top\") + get(t, \"Bottom\")) / 2), " +
            std::to_string(searchType) + "));");
        return dynamic_cast<PVtraceMarkerC*>(ObjectOf("mk"));
    }
    std::map<std::string, std::string> Readout(PVtraceMarkerC& m) {
        PVvalT out;
        EXPECT_EQ(trace->Get("MarkerData", out, PVvalT::InitGo(&m)), 1);
        std::map<std::string, std::string> lines;
        for (PVbaseC* kid : m.LiveKids()) {
            PVvalT role, text;
            if (kid->Get("PVSinternalReadoutObjName", role) && kid->Get("String", text))
                lines[role.AsString().str()] = text.AsString().str();
        }
        return lines;
    }
};

} // namespace

TEST_F(MarkersOverData, APeakMarkerOnTheBandPassGainReadsTheTopOfThePassBand) {
    runs.Import("rlc_bandpass.raw", fileText(std::string(PVS_FIXTURES) + "/plot/rlc_bandpass.raw"),
                DioSpiceRawK, "rlc_bandpass");
    MakePlot("rlc_bandpass", "Plot", "dB(v(out))");
    PVtraceMarkerC* m = ScriptMarker(PVtraceMarkerC::kSearchPeak);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->MarkerName(), StringC("m1"));
    EXPECT_EQ(m->GetSearchType(), PVtraceMarkerC::kSearchPeak);
    EXPECT_EQ(m->PrimaryExpression()->Text().str().rfind("marker_peak(", 0), 0u)
        << m->PrimaryExpression()->Text().str();

    // The equation m1: half the source voltage at the resonance of 1 MHz.
    PVexpressC* m1 = doc->PageOwner()->GetDatasetObject()->FindExpression("m1");
    ASSERT_NE(m1, nullptr);
    ASSERT_TRUE(m1->ValidateHandle()) << m1->ErrorMessage().str();
    const double* gain = m1->GetRealDataAt(0, PVexpressC::kDependent, 0);
    const double* frequency = m1->GetRealDataAt(0, PVexpressC::kIndependent, 0);
    ASSERT_TRUE(gain && frequency);
    EXPECT_NEAR(*gain, -6.0206, 5e-5);
    EXPECT_NEAR(*frequency, 1e6, 1e4);

    // Its readout: the name, the frequency and the gain.
    const std::map<std::string, std::string> lines = Readout(*m);
    EXPECT_EQ(lines.at("MarkerName"), "m1");
    EXPECT_EQ(lines.at("MarkerIndependentVarName"), "frequency=");
    EXPECT_EQ(lines.at("MarkerDependentVar"),
              "dB(v(out))=" + m->FormattedValue(PVexpressC::kDependent).str());
    EXPECT_EQ(lines.at("MarkerDependentVar").rfind("dB(v(out))=-6.02", 0), 0u)
        << lines.at("MarkerDependentVar");
    EXPECT_EQ(lines.at("MarkerIndependentVarValue"), m->FormattedValue(PVexpressC::kIndependent).str());
    // A peak marker names its search on its last line.
    EXPECT_EQ(lines.at("MarkerOtherStuff"), "Peak");

    // Drawn: placed on the data point of the peak.
    const std::vector<std::string> calls = Draw();
    EXPECT_EQ(m->DataValid(), 1);
    // Its triangle has its tip on that point.
    const std::string tip =
        " " + std::to_string(m->Position().x) + " " + std::to_string(m->Position().y) + " ";
    bool drawn = false;
    for (const std::string& c : calls)
        drawn = drawn || (c.rfind("draw_polygon_world 3 ", 0) == 0 && (c + " ").find(tip) != std::string::npos);
    EXPECT_TRUE(drawn) << tip;
    const double* x = trace->Expression()->GetRealDataAt(0, PVexpressC::kIndependent, m->DataIndex());
    ASSERT_NE(x, nullptr);
    EXPECT_EQ(*x, *frequency);
}

TEST_F(MarkersOverData, OnASmithChartAMarkerGetsItsImpedanceAndTheToolTipShowsIt) {
    runs.Import("ac.raw", markerAcRaw(), DioSpiceRawK, "ac");
    MakePlot("ac", "SmithChart", "v(a)");
    ASSERT_NE(dynamic_cast<SmithChartC*>(plot), nullptr);
    // The plain name is taken: the auxiliary expression takes the next free one.
    Run("decl q; q = get_new(p, \"Equation\"); set(q, \"Expression\", \"PVSuser = 2\");");
    PVtraceMarkerC* m = ScriptMarker(PVtraceMarkerC::kSearchValley);
    ASSERT_NE(m, nullptr);
    // A valley on a Smith chart searches the minimum.
    EXPECT_EQ(m->GetSearchType(), PVtraceMarkerC::kSearchMin);
    ASSERT_NE(m->AuxiliaryExpression(), nullptr);
    const std::string name = m->AuxiliaryExpression()->Name().str();
    EXPECT_EQ(name.rfind("PVSuser", 0), 0u);
    EXPECT_NE(name, "PVSuser");
    EXPECT_EQ(m->AuxiliaryExpression()->Text(),
              StringC("(zin(") + m->PrimaryExpression()->Name() + StringC(", (1)))"));
    EXPECT_EQ(m->AuxiliaryExpression()->UsageKind(), 0);
    // Its readout: a box for 5 lines, the impedance line among them.
    m->Set("SearchType", PVvalT::InitInt(PVtraceMarkerC::kSearchNormal));
    EXPECT_EQ(m->ReadoutLineCount(), 5);
    m->LoadMarkerData();
    PVvalT extra;
    ASSERT_NE(m->FindInternalTextKid(StringC("MarkerOtherStuff")), nullptr);
    m->FindInternalTextKid(StringC("MarkerOtherStuff"))->Get("String", extra);
    EXPECT_EQ(extra.AsString().str().rfind("impedance = Z0 * (", 0), 0u) << extra.AsString().str();

    // The value tool tip of the nearest point: values, then the impedance in brackets.
    const std::string tip = trace->BuildDynamicReadout(m->Position()).str();
    EXPECT_NE(tip.find("frequency="), std::string::npos) << tip;
    const size_t impedance = tip.find("impedance = Z0 * (");
    ASSERT_NE(impedance, std::string::npos) << tip;
    EXPECT_GT(tip.size(), impedance + std::string("impedance = Z0 * (").size() + 1) << tip;
    EXPECT_EQ(tip.back(), ')') << tip;
    // The temporary expression went.
    EXPECT_EQ(doc->PageOwner()->GetDatasetObject()->FindExpression("DynamicReadoutExpression"), nullptr);
}
