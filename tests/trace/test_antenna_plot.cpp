// Antenna plots in documents: a pattern over an imported table whose independent variable is theta
// (gain in dB at 0, 90, 180 and 270 degrees), made by a document script. The plot's properties and the
// script it writes, its angle mode, the centre value and span its axes take from the traces, zoom, the
// grid it draws, where its traces put their points in either angle mode, and the document that saves,
// reopens and saves again to the same text.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_text_utils.h"
#include "plot/AcsC.h"
#include "plot/PVantennaAxisC.h"
#include "plot/PVantennaTickC.h"
#include "plotdev/GPlot.h"
#include "render/PVtraceSegmentC.h"
#include "trace/PVantennaTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <climits>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

using namespace documenttest;

namespace {

// theta: 0, 90, 180, 270; g the gain (smallest -35, largest -10); Phi and freq the same angles under
// other names (vs(g, Phi) is the gain over Phi); h the gain with a value that is no number at 90 degrees.
const char* const kPattern = "theta,g,Phi,freq,h\n"
                             "0,-20,0,0,-20\n"
                             "90,-10,90,90,nan\n"
                             "180,-30,180,180,-30\n"
                             "270,-35,270,270,-35\n";

class AntennaPlot : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;
    AcsC* plot = nullptr;

    static void SetUpTestSuite() {
        // vs is a function of the built-in tables.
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
        runs.Import("pattern.csv", kPattern, DioCsvK, "pattern");
        Fresh();
        Link();
    }
    void TearDown() override {
        Run("decl g, a, t; g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    void Link() {
        const std::string path = runs.Path("");
        Run("set(pvoId, \"DefaultDatasetPath\", " +
            quoteZslString(StringC(path.substr(0, path.size() - 1))).str() +
            "); set(pvoId, \"DefaultDataset\", \"pattern\");");
    }
    // An antenna plot 3000 x 3000 with the given traces (on X Axis / Y Axis); `extra` runs before its
    // first layout.
    void MakePlot(const std::vector<std::string>& expressions, const std::string& extra = "") {
        std::string s =
            "decl p, g, a, t; p = get_first(pvoId, \"Page\");"
            "g = get_new(p, \"AntennaPlot\"); set(g, \"Uid\", 7000);"
            "set(g, \"Left\", 0); set(g, \"Top\", 0); set(g, \"Right\", 3000); set(g, \"Bottom\", 3000);"
            "a = get_new(g, \"Axis\", 1, \"X Axis\"); set(a, \"Uid\", 7001);"
            "a = get_new(g, \"Axis\", 2, \"Y Axis\"); set(a, \"Uid\", 7002);";
        int uid = 7003;
        for (const std::string& e : expressions)
            s += "t = get_new(g, \"Trace\", \"" + e + "\", \"X Axis\", \"Y Axis\"); set(t, \"Uid\", " +
                 std::to_string(uid++) + ");";
        s += extra + "set(g, \"InitPlot\", 0);";
        Run(s);
        plot = dynamic_cast<AcsC*>(ObjectOf("g"));
        ASSERT_NE(plot, nullptr);
    }
    std::vector<std::string> Draw(int w = 3100, int h = 3100) {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, w, h),
                                                    gplot_close);
        EXPECT_TRUE(dev);
        if (!dev) return {};
        gplot_set_world(dev.get(), 0, h, w, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, h, w), PVrectT::Init(0, 0, h, w), 1.0, 1);
        view.SetDevice(holder);
        gplot_clear_recording(dev.get());
        plot->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    // What one axis's tick object draws, in the plot's own coordinates.
    std::vector<std::string> DrawTick(int32_t kind) {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
            gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 3100, 3100), gplot_close);
        gplot_set_world(dev.get(), 0, 3100, 3100, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 3100, 3100), PVrectT::Init(0, 0, 3100, 3100), 1.0, 1);
        view.SetDevice(holder);
        gplot_clear_recording(dev.get());
        Axis(kind)->Tick()->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    PVantennaAxisC* Axis(int32_t kind) { return plot->AntennaAxis(kind); }
    PVantennaTraceC* Trace(size_t i) { return dynamic_cast<PVantennaTraceC*>(plot->Traces().at(i)); }
    // The points of a trace's first segment, made by a draw.
    std::vector<PVpointT> Points(size_t i) {
        PVantennaTraceC* t = Trace(i);
        if (!t || t->Segments().empty()) return {};
        const auto& points = t->Segments().front()->ConstPoints();
        return std::vector<PVpointT>(points.begin(), points.end());
    }
    PVpointT Centre() { return Axis(1)->StartPoint(); }
    static std::string Stable(const std::string& text) {
        std::istringstream in(withoutTimes(text));
        std::string line, out;
        while (std::getline(in, line))
            if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
        return out;
    }
    // The texts written in a recording, in order.
    static std::vector<std::string> Texts(const std::vector<std::string>& calls) {
        std::vector<std::string> out;
        for (const std::string& c : calls)
            if (c.rfind("write_", 0) == 0 && c.find('"') != std::string::npos)
                out.push_back(c.substr(c.find('"') + 1, c.rfind('"') - c.find('"') - 1));
        return out;
    }
    static std::vector<std::string> DegreeLabels(const std::vector<std::string>& calls) {
        std::vector<std::string> out;
        for (const std::string& t : Texts(calls))
            if (t.size() > 2 && t.compare(t.size() - 2, 2, "\xC2\xB0") == 0) out.push_back(t);
        return out;
    }
    std::string SelfText(int32_t mode) {
        CallContextT context;
        context.operation = mode;
        PVvalT arg = PVvalT::InitString("g");
        arg.SetContext(&context);
        PVvalT out;
        EXPECT_TRUE(plot->Get("SelfSnapshot", out, arg));
        return out.IsText() ? out.AsString().str() : std::string();
    }
};

TEST_F(AntennaPlot, TheFactoryMakesAnAntennaPlotWithAntennaAxesAndPatternTraces) {
    MakePlot({"g"});
    Draw();
    EXPECT_EQ(plot->GoTypeId(), 35);
    EXPECT_EQ(plot->TypeName(), StringC("AntennaPlot"));
    ASSERT_NE(Axis(1), nullptr);
    ASSERT_NE(Axis(2), nullptr);
    ASSERT_NE(Trace(0), nullptr);
    EXPECT_EQ(plot->RadialGridLineAngle(), 45);
    EXPECT_EQ(plot->ZeroDegreeOrientation(), 0);
    // Both axes are radii from the same centre: to the right edge and to the top of the square.
    const PVpointT c = Centre();
    EXPECT_EQ(Axis(2)->StartPoint(), c);
    EXPECT_EQ(Axis(1)->EndPoint().y, c.y);
    EXPECT_EQ(Axis(2)->EndPoint().x, c.x);
    const int32_t rx = Axis(1)->EndPoint().x - c.x, ry = c.y - Axis(2)->EndPoint().y;
    EXPECT_GT(ry, 0);
    EXPECT_NEAR(rx, ry, 1);
    // The plot region is the square of the whole circle, not the quarter the two radii span.
    EXPECT_EQ(plot->GetPlotRegion(), PVrectT::Init(c.y - ry, c.x - rx, c.y + ry, c.x + rx));
    // The centre is the smallest gain and the circle reaches the largest, on both axes.
    for (int32_t kind : {1, 2}) {
        EXPECT_DOUBLE_EQ(Axis(kind)->Offset(), -35) << kind;
        EXPECT_DOUBLE_EQ(Axis(kind)->DataMinimum(), 0) << kind;
        EXPECT_DOUBLE_EQ(Axis(kind)->DataMaximum(), 25) << kind;
        EXPECT_GE(Axis(kind)->Maximum(), 25) << kind;
        PVvalT v;
        ASSERT_TRUE(Axis(kind)->Get("MinValue", v));
        EXPECT_DOUBLE_EQ(v.AsReal(), -35);
        // The axes answer the plot's grid settings.
        ASSERT_TRUE(Axis(kind)->Get("RadialGridLineAngle", v));
        EXPECT_EQ(v.AsInt(), 45);
    }
    // Copies keep the grid settings and the centre value.
    Run("set(g, \"ZeroDegreeOrientation\", \"Vertical\"); set(g, \"RadialGridLineAngle\", 15);");
    PVgocC* made = nullptr;
    ASSERT_EQ(plot->Copy(made, nullptr), 1);
    std::unique_ptr<PVgocC> copy(made);
    auto* plotCopy = dynamic_cast<AcsC*>(copy.get());
    ASSERT_NE(plotCopy, nullptr);
    EXPECT_EQ(plotCopy->GoTypeId(), 35);
    EXPECT_EQ(plotCopy->ZeroDegreeOrientation(), 1);
    EXPECT_EQ(plotCopy->RadialGridLineAngle(), 15);
    made = nullptr;
    ASSERT_EQ(Axis(2)->Copy(made, nullptr), 1);
    std::unique_ptr<PVgocC> axisCopy(made);
    auto* axis = dynamic_cast<PVantennaAxisC*>(axisCopy.get());
    ASSERT_NE(axis, nullptr);
    EXPECT_DOUBLE_EQ(axis->Offset(), -35);
    EXPECT_NE(axis->AntennaTick(), nullptr);
}

TEST_F(AntennaPlot, GridStepAndOrientationSnapAndAreWrittenInTheirScriptForm) {
    MakePlot({});
    const struct {
        const char* value;
        int32_t step;
    } steps[] = {{"7", 10},   {"12", 15},   {"20", 30},   {"40", 45}, {"60", 90},  {"91", 45},
                 {"360", 45}, {"45.5", 90}, {"44.4", 45}, {"0", 10},  {"-20", 10}, {"\"thirty\"", 10}};
    for (const auto& c : steps) {
        Run(std::string("set(g, \"RadialGridLineAngle\", ") + c.value + ");");
        EXPECT_EQ(plot->RadialGridLineAngle(), c.step) << c.value;
        EXPECT_NE(SelfText(0).find("\tset(g, \"RadialGridLineAngle\", " + std::to_string(c.step) + ");\n"),
                  std::string::npos)
            << c.value;
    }
    // Set through an axis, the plot takes it.
    Run("a = get_first(g, \"Axis\"); set(a, \"RadialGridLineAngle\", 30);");
    EXPECT_EQ(plot->RadialGridLineAngle(), 30);
    const struct {
        const char* value;
        int32_t code;
        const char* written;
    } orientations[] = {{"\"horizontal\"", 2, "Horizontal"},
                        {"\"vert\"", 1, "Vertical"},
                        {"\"\"", 0, "Automatic"},
                        {"\"x\"", 0, "Automatic"},
                        {"2", 2, "Horizontal"},
                        {"1.0", 1, "Vertical"},
                        {"7", 0, "Automatic"},
                        {"list(1)", 0, "Automatic"}};
    for (const auto& c : orientations) {
        Run(std::string("set(g, \"ZeroDegreeOrientation\", ") + c.value + ");");
        EXPECT_EQ(plot->ZeroDegreeOrientation(), c.code) << c.value;
        EXPECT_EQ(Eval("get(g, \"ZeroDegreeOrientationString\")").AsString().str(), c.written) << c.value;
        EXPECT_NE(SelfText(0).find("// Antenna Plot ...\n\tset(g, \"ZeroDegreeOrientation\", \"" +
                                   std::string(c.written) + "\");\n"),
                  std::string::npos)
            << c.value;
    }
}

TEST_F(AntennaPlot, TheAngleModeComesFromTheOrientationOrTheFirstAngleTrace) {
    const struct {
        std::vector<std::string> traces;
        const char* orientation;
        int32_t mode;
    } cases[] = {
        {{}, "Automatic", 2},
        {{"g", "vs(g, Phi)"}, "Automatic", 1},
        {{"vs(g, Phi)", "g"}, "Automatic", 2},
        {{"vs(g, freq)", "g"}, "Automatic", 1},
        {{"vs(g, freq)"}, "Automatic", 2},
        {{"g"}, "Horizontal", 2},
        {{"vs(g, Phi)"}, "Vertical", 1},
    };
    for (const auto& c : cases) {
        MakePlot(c.traces, std::string("set(g, \"ZeroDegreeOrientation\", \"") + c.orientation + "\");");
        Draw();
        EXPECT_EQ(plot->GetAngleMode(), c.mode) << c.traces.size() << " " << c.orientation;
        Run("g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
    }
}

TEST_F(AntennaPlot, TracesNameTheirAngleByTheirIndependentVariable) {
    MakePlot({"g", "vs(g, Phi)", "vs(g, freq)"});
    Draw();
    EXPECT_EQ(Trace(0)->GetAngleKind(), 1);
    EXPECT_EQ(Trace(1)->GetAngleKind(), 2);
    EXPECT_EQ(Trace(2)->GetAngleKind(), 0);
}

TEST_F(AntennaPlot, RangesWithoutMatchingTracesOrPoints) {
    // A trace that has not read its data yet asks for at least 0 to 1 about a centre of at most 0.
    MakePlot({"g*0 + 3"});
    for (int32_t kind : {1, 2}) {
        EXPECT_DOUBLE_EQ(Axis(kind)->DataMinimum(), 0) << kind;
        EXPECT_GE(Axis(kind)->DataMaximum(), 1) << kind;
        EXPECT_LE(Axis(kind)->Offset(), 0) << kind;
    }
    // An axis no trace is bound to gets 0 to 1 and keeps its centre.
    Run("a = get_new(g, \"Axis\", 1, \"Spare\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -12);");
    auto* spare = dynamic_cast<PVantennaAxisC*>(plot->FindAxisByName("Spare"));
    ASSERT_NE(spare, nullptr);
    const double centre = spare->Offset();
    plot->AutoscaleAxes();
    EXPECT_DOUBLE_EQ(spare->DataMinimum(), 0);
    EXPECT_DOUBLE_EQ(spare->DataMaximum(), 1);
    EXPECT_DOUBLE_EQ(spare->Offset(), centre);
    // A flat pattern does not sit on the centre: the centre goes below it.
    Draw();
    for (int32_t kind : {1, 2}) {
        EXPECT_LT(Axis(kind)->Offset(), 3) << kind;
        EXPECT_GT(Axis(kind)->DataMaximum(), 0) << kind;
    }
    for (const PVpointT& p : Points(0))
        EXPECT_FALSE(p == Centre());
}

TEST_F(AntennaPlot, ZoomMovesTheCentreInWholeLabelSteps) {
    MakePlot({"g"}, "a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -40);"
                    "set(a, \"MaxValue\", 0); set(a, \"StepSize\", 10);");
    Draw();
    ASSERT_DOUBLE_EQ(Axis(2)->Offset(), -40);
    ASSERT_DOUBLE_EQ(Axis(2)->Maximum(), 40);
    // In: the centre asked for is -33.33, which whole-number labels round down to -34: span 40 - 2 x 6.
    Run("set(g, \"ZoomInPoint\", list(1500, 1500));");
    for (int32_t kind : {1, 2}) {
        EXPECT_DOUBLE_EQ(Axis(kind)->Offset(), -34) << kind;
        EXPECT_DOUBLE_EQ(Axis(kind)->Maximum(), 28) << kind;
        EXPECT_EQ(Axis(kind)->Autoscale(), 0) << kind;
    }
    // Out: -34 - 7 = -41, span 28 + 2 x 7.
    Run("set(g, \"ZoomOutPoint\", list(1500, 1500));");
    for (int32_t kind : {1, 2}) {
        EXPECT_DOUBLE_EQ(Axis(kind)->Offset(), -41) << kind;
        EXPECT_DOUBLE_EQ(Axis(kind)->Maximum(), 42) << kind;
    }
    Draw();
    EXPECT_DOUBLE_EQ(Axis(2)->Offset(), -41);
}

TEST_F(AntennaPlot, ScrollZoomAndStackSnapshotsWriteNoAntennaLines) {
    MakePlot({"g"});
    const struct {
        int32_t mode;
        bool antenna;
    } cases[] = {{0, true},    {8, true},   {24, true},   {141, false}, {145, false},
                 {150, false}, {151, true}, {168, false}, {181, false}};
    for (const auto& c : cases)
        EXPECT_EQ(SelfText(c.mode).find("// Antenna Plot ...") != std::string::npos, c.antenna) << c.mode;
}

TEST_F(AntennaPlot, ATypedEndBeyondTheOtherSwapsCentreAndTop) {
    MakePlot({"g"}, "a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -40);"
                    "set(a, \"MaxValue\", 0); set(a, \"StepSize\", 10);");
    Draw();
    auto range = [&](PVantennaAxisC* a) {
        PVvalT lo, hi;
        a->Get("MinValue", lo);
        a->Get("MaxValue", hi);
        return std::make_pair(lo.AsReal(), hi.AsReal());
    };
    // A top typed below the centre: it becomes the centre and the old centre the top.
    Run("a = get_first(g, \"Axis\"); set(a, \"MaxValue\", \"-50\");");
    EXPECT_EQ(range(Axis(1)), std::make_pair(-50.0, -40.0));
    EXPECT_EQ(range(Axis(2)), std::make_pair(-50.0, -40.0));
    // A centre typed above the top: the old top becomes the centre and the typed value the top.
    Run("set(a, \"MinValue\", \"-30\");");
    EXPECT_EQ(range(Axis(1)), std::make_pair(-40.0, -30.0));
    // A number sets the centre as it is (a document's saved centre) and keeps the span; the same number
    // again changes nothing, nor does one that is no number.
    Run("set(a, \"MinValue\", -45);");
    EXPECT_EQ(range(Axis(1)), std::make_pair(-45.0, -35.0));
    EXPECT_EQ(Axis(1)->Set("MinValue", PVvalT::InitReal(-45)), 0);
    EXPECT_EQ(Axis(1)->Set("MinValue", PVvalT::InitReal(std::nan(""))), 0);
    Run("set(a, \"MinValue\", -33.25);");
    EXPECT_EQ(range(Axis(2)), std::make_pair(-33.25, -23.25));
    Run("set(a, \"MinValue\", -45);");
    EXPECT_EQ(Axis(1)->Set("MaxValue", PVvalT::InitInt(-35)), 0);
    EXPECT_EQ(Axis(1)->Set("MaxValue", PVvalT::InitList({})), 0);
}

TEST_F(AntennaPlot, SpokesCarryDegreeLabelsOutsideTheCircle) {
    const struct {
        const char* orientation;
        int32_t step;
        std::vector<std::string> labels;
        int spokes;
    } cases[] = {
        {"Horizontal",
         30,
         {"0", "30", "60", "90", "120", "150", "180", "210", "240", "270", "300", "330"},
         8},
        {"Vertical", 45, {"-135", "-90", "-45", "0", "45", "90", "135", "180"}, 4},
    };
    for (const auto& c : cases) {
        MakePlot({"g"}, std::string("set(g, \"ZeroDegreeOrientation\", \"") + c.orientation +
                            "\"); set(g, \"RadialGridLineAngle\", " + std::to_string(c.step) + ");");
        Draw();
        const std::vector<std::string> calls = DrawTick(1);
        std::vector<std::string> expected;
        for (const std::string& l : c.labels)
            expected.push_back(l + "\xC2\xB0");
        EXPECT_EQ(DegreeLabels(calls), expected) << c.orientation;
        // The spokes: one line from each label's point to the centre, none on the diameters.
        const PVpointT centre = Centre();
        const std::string toCentre =
            "draw_to_world " + std::to_string(centre.x) + " " + std::to_string(centre.y);
        const int spokes = int(std::count(calls.begin(), calls.end(), toCentre));
        EXPECT_EQ(spokes, c.spokes) << c.orientation;
        Run("g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
    }
}

TEST_F(AntennaPlot, RingLabelsStandLeftOfTheCentreAndOnlyTheYAxisDrawsThem) {
    MakePlot({"g"}, "a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -40);"
                    "set(a, \"MaxValue\", 0); set(a, \"StepSize\", 10); set(a, \"TickFontSize\", 100);");
    const std::vector<std::string> calls = Draw();
    // Rings at every 10 dB out to the circle.
    EXPECT_EQ(std::count_if(calls.begin(), calls.end(),
                            [](const std::string& s) { return s.rfind("  arc", 0) == 0; }),
              4);
    const std::vector<std::string> texts = Texts(calls);
    const PVpointT c = Centre();
    for (PVantennaAxisC* axis : {Axis(1), Axis(2)}) {
        ASSERT_EQ(axis->TickLabels().size(), 5u);
        for (const auto& label : axis->TickLabels()) {
            const PVrectT b = label->GetBbox();
            // Laid out beside the vertical radius, at or below the centre's height on the circle's side.
            EXPECT_LT(b.right, c.x);
            EXPECT_GE(b.top, Axis(2)->EndPoint().y);
            EXPECT_LE(b.top, c.y + 100);
            // Each number is written once: by the y axis, never by the x axis.
            EXPECT_EQ(std::count(texts.begin(), texts.end(), label->GetString().str()), 1)
                << label->GetString().str();
        }
    }
    EXPECT_EQ(Axis(2)->TickLabels().front()->GetString(), StringC("-40"));
    EXPECT_EQ(Axis(2)->TickLabels().back()->GetString(), StringC("0"));
}

TEST_F(AntennaPlot, TheTitleClearsTheAngleLabelsAndTheLogoSitsBeyondTheUpperLeft) {
    MakePlot({"g"},
             "set(g, \"Title\", \"Gain\"); a = get_first(g, \"Axis\"); set(a, \"TickFontSize\", 100);");
    Draw();
    const PVpointT c = Centre();
    const int32_t top = Axis(2)->EndPoint().y;
    auto* title = dynamic_cast<TextC*>(plot->FindPlotTitle());
    ASSERT_NE(title, nullptr);
    const PVrectT t = title->GetBbox();
    // Above the circle and the "0°" label over its top, centred over the circle.
    EXPECT_LT(t.bottom, top);
    EXPECT_NEAR((t.left + t.right) / 2, c.x, 2);
    const std::vector<std::string> labels = DegreeLabels(DrawTick(1));
    ASSERT_FALSE(labels.empty());
    // The logo's lower right corner lies on the diagonal toward the upper left, outside the circle.
    Run("set(g, \"Title\", \"\");");
    int32_t x = 0, y = 0;
    ASSERT_TRUE(plot->GetPlotLogoPosition(nullptr, x, y));
    const PVrectT box = plot->GetBbox();
    const LcsC::FieldsT& f = plot->Fields();
    const int32_t cx = (box.left + f.leftMargin + box.right - f.rightMargin) / 2;
    const int32_t cy = (box.top + f.topMargin + box.bottom - f.bottomMargin) / 2;
    const int32_t w = pvs_get_default(LcsC::kGoTypePlotLogo, "PlotLogoWidth").AsInt();
    const int32_t h = pvs_get_default(LcsC::kGoTypePlotLogo, "PlotLogoHeight").AsInt();
    EXPECT_EQ(cx - (x + w), cy - (y + h));
    // On the circle or beyond it (the logo margin and the label height push it further out).
    EXPECT_GE(double(cx - (x + w)) * 1.4142, double(cx - (box.left + f.leftMargin)) - 2);
}

TEST_F(AntennaPlot, PointsLieAtTheirAngleAndMagnitudeInEitherMode) {
    // Centre -35: g gives distances 15, 25, 5 and 0 at 0, 90, 180 and 270 degrees.
    for (const char* orientation : {"Horizontal", "Vertical"}) {
        MakePlot({"g"}, std::string("set(g, \"ZeroDegreeOrientation\", \"") + orientation + "\");");
        Draw();
        const std::vector<PVpointT> p = Points(0);
        ASSERT_EQ(p.size(), 4u) << orientation;
        const PVpointT c = Centre();
        const PVxformLogPhysC& X = Axis(1)->Transform();
        auto distance = [&](double v) { return X.ToPhysical(v, 0) - c.x; };
        if (std::string(orientation) == "Horizontal") {
            // 0 to the right, 90 straight up, 180 to the left.
            EXPECT_EQ(p[0], PVpointT::Init(c.x + distance(15), c.y));
            EXPECT_EQ(p[1].x, c.x);
            EXPECT_NEAR(c.y - p[1].y, distance(25), 1);
            EXPECT_EQ(p[2], PVpointT::Init(c.x - distance(5), c.y));
        } else {
            // 0 straight up, 90 to the right, 180 straight down.
            EXPECT_EQ(p[0].x, c.x);
            EXPECT_NEAR(c.y - p[0].y, distance(15), 1);
            EXPECT_EQ(p[1], PVpointT::Init(c.x + distance(25), c.y));
            EXPECT_EQ(p[2].x, c.x);
            EXPECT_NEAR(p[2].y - c.y, distance(5), 1);
        }
        // The smallest gain lies on the centre.
        EXPECT_EQ(p[3], c);
        // A marker's place is the point's.
        PVexpressC* e = Trace(0)->AxisExpression();
        ASSERT_NE(e, nullptr);
        EXPECT_EQ(Trace(0)->GetDataPosition(*e, 0, 1), p[1]);
        EXPECT_EQ(Trace(0)->GetDataPosition(*e, 3, 99), p[3]);
        Run("g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
    }
}

TEST_F(AntennaPlot, ValuesBelowACentreSetAboveThemLieOnTheCentre) {
    MakePlot({"g"}, "a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -25);"
                    "set(a, \"MaxValue\", -5);");
    Draw();
    const std::vector<PVpointT> p = Points(0);
    ASSERT_EQ(p.size(), 4u);
    EXPECT_FALSE(p[0] == Centre());
    EXPECT_EQ(p[2], Centre());
    EXPECT_EQ(p[3], Centre());
}

TEST_F(AntennaPlot, ComplexDataDrawNothingAndMissingValuesArePassedOver) {
    MakePlot({"g*(1+j)", "h", "vs(g, freq)"});
    const std::vector<std::string> calls = Draw();
    EXPECT_FALSE(calls.empty());
    // Complex values: no points are made.
    EXPECT_TRUE(Trace(0)->Segments().empty());
    EXPECT_EQ(Trace(0)->PointsMade(), 0);
    // The value that is no number is a gap; its neighbours are drawn.
    const std::vector<PVpointT> h = Points(1);
    ASSERT_EQ(h.size(), 4u);
    EXPECT_TRUE(pvs_is_gap_point(h[1]));
    EXPECT_FALSE(pvs_is_gap_point(h[0]));
    EXPECT_EQ(Trace(1)->Segments().front()->gapPoints, 1);
    // A variable that is neither theta nor phi draws by the plot's convention (theta here, from g).
    EXPECT_EQ(Points(2).size(), 4u);
    // The marker of a missing value stays at the centre.
    EXPECT_EQ(Trace(1)->GetDataPosition(*Trace(1)->AxisExpression(), 0, 1), Centre());
}

// Two sweeps: the first over 0 .. -4, the second flat at 0. Each segment's horizontal extent is its own
// block's, so the second, drawn on a circle of radius 4 near 0 degrees, does not carry the first's.
TEST_F(AntennaPlot, EachSegmentsExtentIsItsOwnBlocks) {
    runs.ImportSteppedRaw("steps", 2, 5);
    Run("set(pvoId, \"DefaultDataset\", \"steps\");");
    MakePlot({"v(a) - 2*time"});
    Draw();
    PVantennaTraceC* t = Trace(0);
    ASSERT_EQ(t->Segments().size(), 2u);
    for (const auto& segment : t->Segments()) {
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (const PVpointT& p : segment->ConstPoints())
            lo = std::min(lo, p.x), hi = std::max(hi, p.x);
        EXPECT_EQ(segment->minX, lo);
        EXPECT_EQ(segment->maxX, hi);
    }
    EXPECT_GT(t->Segments()[1]->minX, t->Segments()[0]->minX);
}

// A long pattern is made in parts side by side, into the memory the points before it gave up at a zoom:
// every point is the one its value makes on its own (the marker's place), the gaps where the gain is
// no number, the extent that of all the parts and the summary that of all the points.
TEST_F(AntennaPlot, ALongPatternMadeInPartsIsPointForPointItsValues) {
    constexpr int kPoints = 600'000;
    std::string raw =
        "Title: p\nPlotname: Pattern\nFlags: real\nNo. Variables: 2\nNo. Points: " + std::to_string(kPoints) +
        "\nVariables:\n\t0\ttheta\tnotype\n\t1\tg\tnotype\nBinary:\n";
    std::vector<double> rows(2 * size_t(kPoints));
    std::set<int> gaps;
    for (int k = 0; k < kPoints; ++k) {
        rows[2 * size_t(k)] = 360.0 * k / kPoints;
        rows[2 * size_t(k) + 1] = -20 + 10 * std::sin(k * 0.001) + ((int64_t(k) * 7919) % 13) * 0.1;
        // Gaps at a part's likely seams and at its ends.
        if (k == 0 || k == kPoints - 1 || k % 131'072 == 0 || k % 131'072 == 1 || k % 99'991 == 5) {
            rows[2 * size_t(k) + 1] = std::nan("");
            gaps.insert(k);
        }
    }
    raw.append(reinterpret_cast<const char*>(rows.data()), rows.size() * sizeof(double));
    runs.Import("long.raw", raw, DioSpiceRawK, "long");
    Run("set(pvoId, \"DefaultDataset\", \"long\");");
    MakePlot({"g"});
    for (const char* step : {"", "set(g, \"ZoomInPoint\", list(1500, 1500));"}) {
        Run(step);
        Draw();
        PVantennaTraceC* t = Trace(0);
        ASSERT_EQ(t->Segments().size(), 1u) << step;
        const PVtraceSegmentC& seg = *t->Segments().front();
        const auto& p = seg.ConstPoints();
        ASSERT_EQ(int64_t(p.size()), kPoints) << step;
        EXPECT_EQ(seg.gapPoints, int64_t(gaps.size())) << step;
        int32_t lo = INT32_MAX, hi = INT32_MIN;
        for (int k = 0; k < kPoints; ++k) {
            if (gaps.count(k)) {
                EXPECT_TRUE(pvs_is_gap_point(p[size_t(k)])) << step << " " << k;
                continue;
            }
            lo = std::min(lo, p[size_t(k)].x), hi = std::max(hi, p[size_t(k)].x);
            if (k % 1009 == 0 || k % 131'072 < 3 || k % 131'072 > 131'069) {
                EXPECT_EQ(p[size_t(k)], t->GetDataPosition(*t->AxisExpression(), 0, k)) << step << " " << k;
            }
        }
        EXPECT_EQ(seg.minX, lo) << step;
        EXPECT_EQ(seg.maxX, hi) << step;
        // The summary made part by part is the whole one.
        const PVpointBlockT* blocks = seg.Blocks();
        ASSERT_NE(blocks, nullptr) << step;
        std::vector<PVpointBlockT> whole(size_t(kPoints + PVtraceSegmentC::kBlockPoints - 1) /
                                         PVtraceSegmentC::kBlockPoints);
        pvs_summarize_points(p.data(), kPoints, whole.data());
        for (size_t b = 0; b < whole.size(); ++b) {
            ASSERT_EQ(std::memcmp(&blocks[b], &whole[b], sizeof(PVpointBlockT)), 0) << step << " block " << b;
        }
    }
}

TEST_F(AntennaPlot, SavedReopenedAndSavedAgainItGivesTheSameText) {
    MakePlot({"g"},
             "set(g, \"Title\", \"Two-element array\"); set(g, \"ZeroDegreeOrientation\", \"Vertical\");"
             "set(g, \"RadialGridLineAngle\", 30);"
             "a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -37.5);"
             "set(a, \"MaxValue\", 2.5); set(a, \"StepSize\", 10);");
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    const std::vector<std::string> first = Draw();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "antenna.pvs");
    ASSERT_NE(saved.find("get_new(pageId, \"AntennaPlot\")"), std::string::npos) << saved;
    ASSERT_NE(saved.find("// Antenna Plot ...\n\tset("), std::string::npos) << saved;
    ASSERT_NE(saved.find("\"ZeroDegreeOrientation\", \"Vertical\");\n"), std::string::npos) << saved;
    ASSERT_NE(saved.find("\"RadialGridLineAngle\", 30);\n"), std::string::npos) << saved;
    Run("decl p, g, a, t; p = NULL; g = NULL; a = NULL; t = NULL;");
    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/antenna.pvs").c_str()));
    plot = nullptr;
    for (PVpageC* page : doc->PageOwner()->Pages())
        if (page->Kids())
            for (const auto& slot : *page->Kids())
                if (auto* p = dynamic_cast<AcsC*>(slot->IsLive() ? slot->GetTarget() : nullptr)) plot = p;
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(plot->ZeroDegreeOrientation(), 1);
    EXPECT_EQ(plot->RadialGridLineAngle(), 30);
    ASSERT_NE(Axis(2), nullptr);
    EXPECT_DOUBLE_EQ(Axis(2)->Offset(), -37.5);
    EXPECT_DOUBLE_EQ(Axis(2)->Maximum(), 40);
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    const std::vector<std::string> second = Draw();
    EXPECT_EQ(first, second);
    gMode = 8;
    const std::string again = Save("PVOSnapShot", "antenna2.pvs");
    EXPECT_EQ(Stable(again), Stable(saved));
}

// A centre typed while the labels print one decimal (a step of 2.5) keeps that decimal, and the span laid
// out from it takes a step of 10. The document writes the centre before the step: read back as a number
// it is taken as it is, not rounded to the whole numbers of the step then in force (-38), so the centre
// stays where the user put it and the document saves the same text again.
TEST_F(AntennaPlot, ATypedCentreBetweenWholeNumbersReopensWhereItWas) {
    MakePlot({"g"}, "a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"StepSize\", 2.5);");
    Draw();
    Run("a = get_first(g, \"Axis\"); set(a, \"MinValue\", \"-37.5\"); set(a, \"MaxValue\", 2.5);");
    ASSERT_DOUBLE_EQ(Axis(2)->Offset(), -37.5) << "the typed centre prints at the labels' precision";
    ASSERT_DOUBLE_EQ(Axis(2)->Maximum(), 40);
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    Draw();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "centre.pvs");
    ASSERT_NE(saved.find("\"MinValue\", -37.5);"), std::string::npos) << saved;
    Run("decl p, g, a, t; p = NULL; g = NULL; a = NULL; t = NULL;");
    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/centre.pvs").c_str()));
    plot = nullptr;
    for (PVpageC* page : doc->PageOwner()->Pages())
        if (page->Kids())
            for (const auto& slot : *page->Kids())
                if (auto* p = dynamic_cast<AcsC*>(slot->IsLive() ? slot->GetTarget() : nullptr)) plot = p;
    ASSERT_NE(plot, nullptr);
    for (int32_t kind : {1, 2}) {
        EXPECT_DOUBLE_EQ(Axis(kind)->Offset(), -37.5) << kind;
        EXPECT_DOUBLE_EQ(Axis(kind)->Maximum(), 40) << kind;
    }
    Draw();
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "centre2.pvs")), Stable(saved));
}

} // namespace
