// Smith charts in documents: the chart kind, its axes and switches, the grid density, copies, the
// bad-input rules of its axis properties and the document that saves, reopens and saves again unchanged.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/pvs_text_utils.h"
#include "plot/PVpolarAxisC.h"
#include "plot/PVpolarTickC.h"
#include "plot/PcsC.h"
#include "plot/PVsmithAxisC.h"
#include "plot/PVsmithTickC.h"
#include "plot/SmithChartC.h"
#include "plot/pvs_smith_density.h"
#include "plot/pvs_smith_grid.h"
#include "plotdev/GPlot.h"
#include "trace/PVcomplexTraceC.h"
#include "trace/PVcomplexWindow.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <array>
#include <cmath>
#include <complex>
#include <numbers>
#include <limits>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace documenttest;

namespace {

// An AC run of 7 points, 1 GHz to 4 GHz in 0.5 GHz steps; v(a) = 3 e^{jk} at point k, so every value has
// magnitude 3; w is real, 0 .. 6.
std::string smithAcRaw() {
    std::string raw = "Title: t\nPlotname: AC Analysis\nFlags: complex\nNo. Variables: 3\nNo. Points: 7\n"
                      "Variables:\n\t0\tfrequency\tfrequency\n\t1\tv(a)\tvoltage\n\t2\tw\tvoltage\nValues:\n";
    char line[256];
    for (int k = 0; k < 7; ++k) {
        std::snprintf(line, sizeof line, " %d\t%.17g,0\n\t%.17g,%.17g\n\t%d,0\n", k, 1e9 + k * 0.5e9, 0.9 * std::cos(k),
                      0.9 * std::sin(k), k);
        raw += line;
    }
    return raw;
}

class SmithChart : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;
    SmithChartC* plot = nullptr;

    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        runs.Import("ac.raw", smithAcRaw(), DioSpiceRawK, "ac");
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
        Run("set(pvoId, \"DefaultDatasetPath\", " + quoteZslString(StringC(path.substr(0, path.size() - 1))).str() +
            "); set(pvoId, \"DefaultDataset\", \"ac\");");
    }
    // A polar plot 3000 x 2000 with the given traces (expressions on X Axis / Y Axis).
    void MakePlot(const std::vector<std::string>& expressions, const std::string& extra = "") {
        std::string s = "decl p, g, a, t; p = get_first(pvoId, \"Page\");"
                        "g = get_new(p, \"SmithChart\"); set(g, \"Uid\", 7000);"
                        "set(g, \"Left\", 0); set(g, \"Top\", 0); set(g, \"Right\", 3000); set(g, \"Bottom\", 2000);"
                        "a = get_new(g, \"Axis\", 1, \"X Axis\"); set(a, \"Uid\", 7001);"
                        "a = get_new(g, \"Axis\", 2, \"Y Axis\"); set(a, \"Uid\", 7002);";
        int uid = 7003;
        for (const std::string& e : expressions)
            s += "t = get_new(g, \"Trace\", \"" + e + "\", \"X Axis\", \"Y Axis\"); set(t, \"Uid\", " +
                 std::to_string(uid++) + ");";
        s += extra + "set(g, \"InitPlot\", 0);";
        Run(s);
        plot = dynamic_cast<SmithChartC*>(ObjectOf("g"));
        ASSERT_NE(plot, nullptr);
    }
    std::vector<std::string> Draw(int w = 3100, int h = 2100) {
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
    // The chart drawn on a square device of `pixels` whose world is `world` units across.
    std::vector<std::string> DrawScaled(int world, int pixels) {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, pixels, pixels),
                                                     gplot_close);
        EXPECT_TRUE(dev);
        if (!dev) return {};
        gplot_set_world(dev.get(), 0, world, world, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, world, world), PVrectT::Init(0, 0, world, world), 1.0, 1);
        view.SetDevice(holder);
        gplot_clear_recording(dev.get());
        plot->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    PVsmithAxisC* Axis(const char* name) { return dynamic_cast<PVsmithAxisC*>(plot->FindAxisByName(name)); }
    PVcomplexTraceC* Trace(size_t i) { return dynamic_cast<PVcomplexTraceC*>(plot->Traces().at(i)); }
    static std::string Stable(const std::string& text) {
        std::istringstream in(withoutTimes(text));
        std::string line, out;
        while (std::getline(in, line))
            if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
        return out;
    }
    static int Count(const std::vector<std::string>& calls, const char* prefix) {
        int n = 0;
        for (const std::string& c : calls)
            if (c.rfind(prefix, 0) == 0) ++n;
        return n;
    }
};

} // namespace

TEST_F(SmithChart, TheFactoryMakesAChartWithSmithAxesAndTheirDefaults) {
    MakePlot({"v(a)"});
    Draw();
    EXPECT_EQ(plot->GoTypeId(), 11);
    EXPECT_EQ(plot->TypeName(), StringC("SmithChart"));
    PVsmithAxisC* x = Axis("X Axis");
    ASSERT_NE(x, nullptr);
    ASSERT_NE(x->ImpedanceGrid(), nullptr);
    ASSERT_NE(x->AdmittanceGrid(), nullptr);
    EXPECT_EQ(x->ImpedanceOn(), 1);
    EXPECT_EQ(x->AdmittanceOn(), 0);
    EXPECT_TRUE(plot->IsImpedanceOn());
    // Magnitudes up to 0.9: the unit disc.
    EXPECT_DOUBLE_EQ(x->Zoom(), 1.0);
    EXPECT_DOUBLE_EQ(x->Maximum(), 1.0);
    EXPECT_DOUBLE_EQ(x->Minimum(), -1.0);
    // 3100 px across at one pixel per world unit: the fine grid, handed to every axis.
    EXPECT_EQ(plot->GridDensity(), 6);
    EXPECT_EQ(Axis("Y Axis")->GridDensity(), 6);
}

TEST_F(SmithChart, TheDensityFollowsTheSizeOnTheDevice) {
    MakePlot({"v(a)"});
    Run("set(g, \"Right\", 180); set(g, \"Bottom\", 180); set(g, \"InitPlot\", 0);");
    Draw(400, 400);
    const PVsmithAxisC* x = Axis("X Axis");
    const int32_t d = x->EndPoint().x - x->StartPoint().x;
    EXPECT_EQ(plot->GridDensity(), pvs_smith_grid_density(d, 1.0)) << d;
    EXPECT_LT(plot->GridDensity(), 6);
}

TEST_F(SmithChart, AdmittanceOnlyShowsTheAdmittanceGridAndItsBoundaryLine) {
    MakePlot({"v(a)"});
    Run("a = get_first(g, \"Axis\"); set(a, \"AutoscaleOnOff\", 0); set(a, \"MaxValue\", 2);");
    Run("a = get_first(g, \"Axis\"); while (a != NULL) { set(a, \"ImpedanceOnOff\", 0); set(a, \"AdmittanceOnOff\", 1);"
        "set(a, \"AdmittanceColor\", 5); a = get_next(a); }");
    EXPECT_FALSE(plot->IsImpedanceOn());
    const std::vector<std::string> calls = Draw();
    EXPECT_DOUBLE_EQ(Axis("X Axis")->Zoom(), 2.0);
    // The boundary line g = -1 through Gamma = -1; none through Gamma = +1 (r = -1).
    // The outer circle's diameter (rho = 2) is the first line drawn.
    int a0 = 0, b0 = 0, y0 = 0;
    for (size_t i = 0; i + 1 < calls.size(); ++i)
        if (std::sscanf(calls[i].c_str(), "move_to_world %d %d", &a0, &y0) == 2 &&
            std::sscanf(calls[i + 1].c_str(), "draw_to_world %d", &b0) == 1)
            break;
    ASSERT_GT(b0, a0);
    const int minus1 = (a0 + b0) / 2 - (b0 - a0) / 4;
    const int plus1 = (a0 + b0) / 2 + (b0 - a0) / 4;
    auto movesTo = [&](int px) {
        for (const std::string& c : calls) {
            int a = 0, b = 0;
            if (std::sscanf(c.c_str(), "move_to_world %d %d", &a, &b) == 2 && std::abs(a - px) <= 1) return true;
        }
        return false;
    };
    EXPECT_TRUE(movesTo(minus1)) << minus1;
    EXPECT_FALSE(movesTo(plus1));
}

TEST_F(SmithChart, ACopyKeepsTheDensityAndEveryAxisProperty) {
    MakePlot({"v(a)"});
    Run("a = get_first(g, \"Axis\"); set(a, \"AdmittanceOnOff\", 1); set(a, \"ImpedanceOnOff\", 0);"
        "set(a, \"AdmittanceColor\", 7); set(a, \"AdmittanceLineThickness\", 30); set(a, \"AdmittanceLineType\", 2);"
        "set(a, \"FineGridLabelFontSize\", 80.7); set(a, \"CoarseGridLabelFontSize\", 120);");
    plot->SetGridDensity(3);
    PVgocC* out = nullptr;
    ASSERT_EQ(plot->Copy(out, nullptr), 1);
    std::unique_ptr<SmithChartC> copy(dynamic_cast<SmithChartC*>(out));
    ASSERT_NE(copy, nullptr);
    EXPECT_EQ(copy->GridDensity(), 3);
    EXPECT_EQ(copy->GoTypeId(), 11);
    PVsmithAxisC* a = Axis("X Axis");
    PVgocC* axisOut = nullptr;
    ASSERT_EQ(a->Copy(axisOut, nullptr), 1);
    std::unique_ptr<PVsmithAxisC> b(dynamic_cast<PVsmithAxisC*>(axisOut));
    ASSERT_NE(b, nullptr);
    for (const char* name : {"ImpedanceOnOff", "AdmittanceOnOff", "AdmittanceColor", "AdmittanceLineThickness",
                             "AdmittanceLineType", "FineGridLabelFontSize", "CoarseGridLabelFontSize", "TickFont"}) {
        PVvalT va, vb;
        a->Get(name, va);
        b->Get(name, vb);
        EXPECT_EQ(va.AsString(), vb.AsString()) << name;
    }
    PVvalT size;
    a->Get("FineGridLabelFontSize", size);
    EXPECT_EQ(size.AsInt(), 80);
    PVvalT type;
    b->Get("AdmittanceLineType", type);
    EXPECT_EQ(type.AsInt(), 2);
}

TEST_F(SmithChart, GridLabelPropertiesGoToEveryAxisAndReadBackFromTheFirst) {
    MakePlot({"v(a)"});
    Run("set(g, \"CoarseGridLabelFontSize\", 99.9); set(g, \"GridLabelFont\", \"Courier\");");
    PVvalT v;
    plot->Get("CoarseGridLabelFontSize", v);
    EXPECT_EQ(v.AsInt(), 99);
    EXPECT_EQ(Axis("Y Axis")->CoarseGridLabelFontSize(), 99);
    PVvalT font, tick;
    plot->Get("GridLabelFont", font);
    Axis("X Axis")->Get("TickFont", tick);
    EXPECT_EQ(font.AsString(), tick.AsString());
    EXPECT_FALSE(font.AsString().IsEmpty());
}

TEST_F(SmithChart, AdmittanceThicknessTakesOnlyASaneInteger) {
    MakePlot({"v(a)"});
    PVsmithAxisC* a = Axis("X Axis");
    ASSERT_EQ(a->Set("AdmittanceLineThickness", PVvalT::InitInt(20)), 1);
    for (const PVvalT& bad : {PVvalT::InitReal(3.5), PVvalT::InitChars("12"), PVvalT::InitInt(-1),
                              PVvalT::InitInt(PVsmithAxisC::kMaxThickness + 1)}) {
        EXPECT_EQ(a->Set("AdmittanceLineThickness", bad), 0);
        PVvalT v;
        a->Get("AdmittanceLineThickness", v);
        EXPECT_EQ(v.AsInt(), 20);
    }
}

TEST_F(SmithChart, ZoomSetsRhoDirectlyAndManualScaling) {
    MakePlot({"v(a)"});
    Draw();
    PVsmithAxisC* x = Axis("X Axis");
    x->SetTrialRange(-0.2, 5.0);
    Draw();
    EXPECT_EQ(x->Autoscale(), 0);
    EXPECT_DOUBLE_EQ(x->Zoom(), 5.0);
    EXPECT_DOUBLE_EQ(Axis("Y Axis")->Maximum(), 5.0);
    EXPECT_EQ(plot->GridDensity(), 5);
}

TEST_F(SmithChart, SavedReopenedAndSavedAgainItGivesTheSameText) {
    MakePlot({"v(a)"}, "set(g, \"Title\", \"S11\");");
    Run("a = get_first(g, \"Axis\"); set(a, \"AdmittanceOnOff\", 1); set(a, \"AdmittanceColor\", 12);"
        "set(a, \"AdmittanceLineThickness\", 21); set(a, \"AdmittanceLineType\", 3);");
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    const std::vector<std::string> first = Draw();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "smith.pvs");
    ASSERT_NE(saved.find("get_new(pageId, \"SmithChart\")"), std::string::npos) << saved;
    ASSERT_NE(saved.find("//Smith chart axis...\n\tif (axisID != NULL) {\n\t\tset(axisID, \"ImpedanceOnOff\", TRUE);\n"
                         "\t\tset(axisID, \"AdmittanceOnOff\", TRUE);\n\t\tset(axisID, \"AdmittanceColor\", 12);\n"
                         "\t\tset(axisID, \"AdmittanceLineThickness\", 21);\n\t\tset(axisID, \"AdmittanceLineType\", 3);\n"
                         "\t\tset(axisID, \"TickFont\", \""),
              std::string::npos)
        << saved;
    Run("decl p, g, a, t; p = NULL; g = NULL; a = NULL; t = NULL;");
    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/smith.pvs").c_str()));
    plot = nullptr;
    for (PVpageC* page : doc->PageOwner()->Pages())
        if (page->Kids())
            for (const auto& slot : *page->Kids())
                if (auto* p = dynamic_cast<SmithChartC*>(slot->IsLive() ? slot->GetTarget() : nullptr)) plot = p;
    ASSERT_NE(plot, nullptr);
    ASSERT_NE(Axis("X Axis"), nullptr);
    EXPECT_EQ(Axis("X Axis")->AdmittanceOn(), 1);
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    const std::vector<std::string> second = Draw();
    EXPECT_EQ(first, second);
    gMode = 8;
    const std::string again = Save("PVOSnapShot", "smith2.pvs");
    EXPECT_EQ(Stable(again), Stable(saved));
}

// The grid label font, set on the X axis by a script, reaches every axis and comes back unchanged from
// the saved document, quotes and backslash included (no defaults registry here: a name is kept as given).
TEST_F(SmithChart, ATickFontHoldingQuotesSavesAndReopensUnchanged) {
    MakePlot({"v(a)"});
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    const std::string font = "Sans \"Q\" 10\\ ";
    Run("a = get_first(g, \"Axis\"); set(a, \"TickFont\", " + quoteZslString(StringC(font)).str() + ");");
    ASSERT_EQ(Axis("X Axis")->TickFont().str(), font);
    ASSERT_EQ(Axis("Y Axis")->TickFont().str(), font);
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "font.pvs");
    ASSERT_NE(saved.find("set(axisID, \"TickFont\", " + quoteZslString(StringC(font)).str() + ");"), std::string::npos)
        << saved;
    Run("decl p, g, a, t; p = NULL; g = NULL; a = NULL; t = NULL;");
    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/font.pvs").c_str()));
    plot = nullptr;
    for (PVpageC* page : doc->PageOwner()->Pages())
        if (page->Kids())
            for (const auto& slot : *page->Kids())
                if (auto* p = dynamic_cast<SmithChartC*>(slot->IsLive() ? slot->GetTarget() : nullptr)) plot = p;
    ASSERT_NE(plot, nullptr);
    EXPECT_EQ(Axis("X Axis")->TickFont().str(), font);
    EXPECT_EQ(Axis("Y Axis")->TickFont().str(), font);
    PVvalT back;
    plot->Get("GridLabelFont", back);
    EXPECT_EQ(back.AsString().str(), font);
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "font2.pvs")), Stable(saved));
}

namespace {

// Every arc the device was sent, as start x, start y, centre x, centre y, sweep (millidegrees).
std::vector<std::array<long long, 5>> arcsOf(const std::vector<std::string>& calls) {
    std::vector<std::array<long long, 5>> out;
    for (const std::string& c : calls) {
        std::array<long long, 5> a{};
        if (std::sscanf(c.c_str(), "draw_arc_world %lld %lld %lld %lld %lld", &a[0], &a[1], &a[2], &a[3], &a[4]) == 5 ||
            std::sscanf(c.c_str(), "  arc %lld %lld %lld %lld %lld", &a[0], &a[1], &a[2], &a[3], &a[4]) == 5)
            out.push_back(a);
    }
    return out;
}

size_t expectedPieces(int density, double rho) {
    size_t n = 0;
    for (const PVsmithCurveT& c : pvs_smith_circles(density, rho))
        n += pvs_smith_circle_row(c.value, c.end, rho).size();
    for (const PVsmithCurveT& c : pvs_smith_arcs(density, rho))
        n += pvs_smith_arc_row(c.value, c.end, rho).size();
    return n;
}

} // namespace

TEST_F(SmithChart, TheGridSendsEveryDecidedPieceToTheDeviceInsideTheDisc) {
    MakePlot({"v(a)"});
    struct Case {
        double rho;
        int width;
    } cases[] = {{1.0, 3100}, {5.0, 3100}, {150.0, 3100}, {0.5, 3100}};
    for (const Case& k : cases) {
        if (k.rho != 1.0) Axis("X Axis")->SetTrialRange(-k.rho, k.rho);
        const std::vector<std::string> calls = Draw(k.width, k.width);
        const int density = plot->GridDensity();
        const std::vector<std::array<long long, 5>> arcs = arcsOf(calls);
        // The grid's pieces and the outer circle.
        EXPECT_EQ(arcs.size(), expectedPieces(density, k.rho) + 1) << k.rho << " density " << density << " zoom "
                                                                    << Axis("X Axis")->Zoom() << " d "
                                                                    << Axis("X Axis")->GridDensity() << " "
                                                                    << Axis("Y Axis")->GridDensity() << " w "
                                                                    << Axis("X Axis")->EndPoint().x - Axis("X Axis")->StartPoint().x;
        // Every arc starts inside the outer circle: the widest full circle.
        std::array<long long, 5> outer{};
        double R = 0;
        for (const auto& a : arcs) {
            const double r = std::hypot(double(a[0] - a[2]), double(a[1] - a[3]));
            if (std::llabs(a[4]) >= 359999 && r > R) R = r, outer = a;
        }
        for (const auto& a : arcs)
            EXPECT_LE(std::hypot(double(a[0] - outer[2]), double(a[1] - outer[3])), R + 2) << k.rho;
    }
}

namespace {

using Gamma = std::complex<double>;

// A grid curve as the device got it: a resistance circle r (its mirror r' = -r - 2 included) or a
// reactance arc x (signed), with where the piece starts and ends and the line width it was drawn with.
struct DrawnPieceT {
    bool circle;
    double value;
    Gamma start, end;
    double radius; // in units of |Gamma|
    long long width;
};

// The chart's frame from the outer circle (the widest full circle): its centre and world units per
// unit of |Gamma|.
struct FrameT {
    double x0 = 0, y0 = 0, unit = 0;
    Gamma At(double x, double y) const { return {(x - x0) / unit, -(y - y0) / unit}; }
};

// Every arc the device got, read as grid curves of the impedance chart; the outer circle gives the frame.
std::vector<DrawnPieceT> gridPiecesOf(const std::vector<std::string>& calls, double rho, FrameT& frame) {
    struct RawT {
        double sx, sy, cx, cy, sweep;
        long long width;
    };
    std::vector<RawT> raw;
    long long width = 0;
    for (const std::string& c : calls) {
        long long a[5];
        if (std::sscanf(c.c_str(), "set_line_width %lld", &a[0]) == 1) width = a[0];
        if (std::sscanf(c.c_str(), "draw_arc_world %lld %lld %lld %lld %lld", &a[0], &a[1], &a[2], &a[3], &a[4]) == 5)
            raw.push_back({double(a[0]), double(a[1]), double(a[2]), double(a[3]), double(a[4]), width});
    }
    double widest = 0;
    for (const RawT& r : raw) {
        const double radius = std::hypot(r.sx - r.cx, r.sy - r.cy);
        if (std::llabs((long long)r.sweep) >= 359999 && radius > widest)
            widest = radius, frame = {r.cx, r.cy, radius / rho};
    }
    std::vector<DrawnPieceT> out;
    const double tol = 3 / frame.unit;
    for (const RawT& r : raw) {
        const Gamma c = frame.At(r.cx, r.cy), s = frame.At(r.sx, r.sy);
        const double radius = std::abs(s - c);
        if (std::abs(c) < tol && std::abs(radius - rho) < tol) continue; // the outer circle
        // The device's sweep turns from its x axis towards its y axis, which points down the page.
        const double a = std::arg(s - c) - r.sweep * std::numbers::pi / 180000.0;
        const Gamma e = c + std::polar(radius, a);
        DrawnPieceT p{std::abs(c.imag()) < tol, 0, s, e, radius, r.width};
        if (p.circle) p.value = std::abs(c.real() + radius - 1) < tol ? 1 / radius - 1 : -1 / radius - 1;
        else p.value = 1 / c.imag();
        out.push_back(p);
    }
    return out;
}

Gamma gammaOfZ(Gamma z) {
    return (z - 1.0) / (z + 1.0);
}

// One row of the grid a case expects: a circle r stopping at reactance +-end, or an arc pair +-x stopping
// at resistance end (and at its mirror -end - 2).
struct ExpectedCurveT {
    bool circle;
    double value;
    double end;
};

std::vector<ExpectedCurveT> circlesOf(std::initializer_list<std::pair<double, double>> rows) {
    std::vector<ExpectedCurveT> v;
    for (const auto& [r, e] : rows)
        v.push_back({true, r, e});
    return v;
}
std::vector<ExpectedCurveT> arcsOf(std::initializer_list<std::pair<double, double>> rows) {
    std::vector<ExpectedCurveT> v;
    for (const auto& [x, e] : rows)
        v.push_back({false, x, e});
    return v;
}

// Whether a piece's end lies where its curve may stop: at its end value, on the display's edge, or at
// the point Gamma = 1 where a curve without a stop runs out.
bool endsSoundly(const DrawnPieceT& p, const Gamma& g, double end, double rho, double tol) {
    if (std::abs(std::abs(g) - rho) < tol || std::abs(g - 1.0) < tol) return true;
    std::vector<Gamma> stops;
    if (p.circle) stops = {gammaOfZ({p.value, end}), gammaOfZ({p.value, -end})};
    else stops = {gammaOfZ({end, p.value}), gammaOfZ({-end - 2, p.value})};
    for (const Gamma& s : stops)
        if (std::abs(g - s) < tol) return true;
    return false;
}

} // namespace

// The curve table of the grid, as the grid objects send it to the device: which circles and arcs each
// density draws at a zoom, each piece ending at its row's end value, on the display's edge or at
// Gamma = 1, and the unit circle twice as wide when it is drawn as a grid circle.
TEST_F(SmithChart, TheDeviceGetsTheCurvesOfTheDensityAtTheZoom) {
    MakePlot({"v(a)"});
    // A large chart on a device of few pixels: the world points are exact to a hundred-thousandth of
    // the disc, and the density follows the pixels.
    Run("set(g, \"Right\", 300000); set(g, \"Bottom\", 300000); set(g, \"InitPlot\", 0);");
    const std::vector<ExpectedCurveT> fine = [] {
        std::vector<ExpectedCurveT> v = circlesOf({{0.1, 1}, {0.2, 2}, {0.3, 1}, {0.4, 2}, {0.5, 1}, {0.6, 2}, {0.7, 1},
                                                   {0.8, 2}, {0.9, 1}, {1, 5}, {1.2, 2}, {1.4, 2}, {1.6, 2}, {1.8, 2},
                                                   {2, 5}, {3, 5}, {4, 5}, {5, 10}, {10, 20}, {20, 1e100}});
        const std::vector<ExpectedCurveT> a =
            arcsOf({{0.1, 1}, {0.2, 2}, {0.3, 1}, {0.4, 2}, {0.5, 1}, {0.6, 2}, {0.7, 1}, {0.8, 2}, {0.9, 1}, {1, 5},
                    {1.2, 2}, {1.4, 2}, {1.6, 2}, {1.8, 2}, {2, 5}, {3, 5}, {4, 5}, {5, 10}, {10, 20}, {20, 10000}});
        v.insert(v.end(), a.begin(), a.end());
        return v;
    }();
    const std::vector<ExpectedCurveT> coarseCircles =
        circlesOf({{0.2, 2}, {0.5, 1}, {1, 5}, {2, 5}, {5, 10}, {10, 20}, {20, 1e100}});
    auto join = [](std::vector<ExpectedCurveT> a, const std::vector<ExpectedCurveT>& b) {
        a.insert(a.end(), b.begin(), b.end());
        return a;
    };
    auto highZoom = [](double rho) {
        std::vector<ExpectedCurveT> v = {{true, 0, 1e100}};
        const double b[] = {10, 5, 3, 2, 1.5, 1, 0.5}, e[] = {1e100, 1e100, 10, 20, 4, 6, 3};
        const double c[] = {1, 2, 3, 4, 6, 10, 20}, a[] = {1.5, 3, 2, 10, 5, 1e100, 1e100};
        for (int i = 0; i < 7; ++i)
            v.push_back({true, (b[i] - rho) / (b[i] + rho), e[i] / rho});
        for (int i = 0; i < 7; ++i)
            v.push_back({false, c[i] / rho, (a[i] - rho) / (a[i] + rho)});
        return v;
    };
    struct Case {
        double rho;
        int pixels;
        int density;
        std::vector<ExpectedCurveT> curves;
    } cases[] = {
        {1, 1000, 6, fine},
        {1, 150, 3,
         join(coarseCircles, arcsOf({{0.2, 2}, {0.5, 1}, {1, 5}, {2, 5}, {5, 10}, {10, 20}, {20, 10000}}))},
        {5, 1000, 5,
         join(join(circlesOf({{0, 1e100}, {-0.8, 1}, {-0.7, 0.4}, {-0.6, 0.6}, {-0.4, 2}, {-0.2, 1}}), coarseCircles),
              arcsOf({{0.2, 1}, {0.3, -0.6}, {0.4, -0.4}, {0.6, 1}, {0.8, 0}, {1, 5}, {1.2, 1}, {1.5, 0}, {2, 5},
                      {3, 5}, {5, 10}, {10, 20}, {20, 10000}}))},
        {150, 1000, 4, highZoom(150)},
        // Density 2 at rho 2: the third circle's first form divides by zero there; the other one holds.
        {2, 70, 2, join(circlesOf({{0, 1e100}, {1, 1e100}, {-1.0 / 3, 1e100}}), arcsOf({{0.5, 10000}, {1, 10000}, {2, 10000}}))},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE("rho " + std::to_string(k.rho) + ", " + std::to_string(k.pixels) + " px");
        Axis("X Axis")->SetTrialRange(-k.rho, k.rho);
        const std::vector<std::string> calls = DrawScaled(310000, k.pixels);
        ASSERT_EQ(plot->GridDensity(), k.density);
        FrameT frame;
        const std::vector<DrawnPieceT> pieces = gridPiecesOf(calls, k.rho, frame);
        ASSERT_GT(frame.unit, 0);
        // Each expected curve with its mirror when zoomed out, and for arcs both signs.
        std::vector<std::pair<bool, double>> expected;
        for (const ExpectedCurveT& c : k.curves) {
            expected.push_back({c.circle, c.value});
            if (c.circle && k.rho > 1.01) expected.push_back({true, -c.value - 2});
            if (!c.circle) expected.push_back({false, -c.value});
        }
        // A curve's value read back from whole world units: r = 1/R - 1 (R the radius) moves by 1/(unit R^2)
        // per unit of R, and so does x = 1/c.
        const double unit = frame.unit;
        auto near = [unit](double a, double b, bool circle) {
            const double inverseR = circle ? std::abs(b + 1) : std::abs(b);
            return std::abs(a - b) <= 1e-6 + 3 * inverseR * inverseR / unit;
        };
        for (const auto& [circle, value] : expected) {
            bool drawn = false;
            for (const DrawnPieceT& p : pieces)
                drawn = drawn || (p.circle == circle && near(p.value, value, circle));
            EXPECT_TRUE(drawn) << (circle ? "circle r = " : "arc x = ") << value;
        }
        long long gridWidth = 0, unitWidth = 0;
        for (const DrawnPieceT& p : pieces) {
            const ExpectedCurveT* row = nullptr;
            for (const ExpectedCurveT& c : k.curves)
                if (c.circle == p.circle &&
                    (near(p.value, c.value, c.circle) ||
                     (c.circle ? near(p.value, -c.value - 2, true) : near(p.value, -c.value, false))))
                    row = &c;
            ASSERT_NE(row, nullptr) << "drew " << (p.circle ? "circle r = " : "arc x = ") << p.value;
            const double tol = 4 / frame.unit + 3e-5 * p.radius;
            EXPECT_TRUE(endsSoundly(p, p.start, row->end, k.rho, tol) && endsSoundly(p, p.end, row->end, k.rho, tol))
                << (p.circle ? "circle r = " : "arc x = ") << p.value << " from " << p.start << " to " << p.end
                << ", end value " << row->end;
            if (p.circle && near(p.value, 0, true)) unitWidth = p.width;
            else if (p.circle && near(p.value, row->value, true)) gridWidth = p.width;
        }
        // At rho 1 every piece of the fine grid stops exactly at its row's end value or on the outer circle.
        if (k.rho == 1 && k.density == 6) { EXPECT_EQ(pieces.size(), 20u + 40u); }
        if (k.rho > 1) { EXPECT_EQ(unitWidth, 2 * gridWidth); }
    }
}

// The title stands above and right of the chart on the 45-degree line, with a gap of half its height to
// the outer circle (its lower left corner, the point nearest the circle, once touched it). On a chart
// narrower than the title it stands centred above the chart instead: beside it, it ran far out of the
// plot's box, over the outer labels of the chart next to it.
TEST_F(SmithChart, TheTitleStandsClearOfTheOuterCircle) {
    const struct {
        int side;
        bool above;
    } cases[] = {{9000, false}, {6000, false}, {3000, true}, {2000, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const std::string size = std::to_string(c.side);
        MakePlot({"v(a)"}, "set(g, \"Right\", " + size + "); set(g, \"Bottom\", " + size + ");"
                           "set(g, \"Title\", \"S11 and S22 on a Smith chart\");"
                           "set(g, \"TitleFontSize\", 140); set(g, \"TitleFont\", \"hersheyroman\");");
        // On a device that measures text, so that the title has its height.
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
            gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 600, 400), gplot_close);
        ASSERT_TRUE(dev);
        gplot_set_world(dev.get(), 0, 10000, 15000, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 10000, 15000), PVrectT::Init(0, 0, 10000, 15000), 1.0, 1);
        view.SetDevice(holder);
        plot->Draw(&view, nullptr);
        auto* title = dynamic_cast<TextC*>(plot->FindPlotTitle());
        ASSERT_NE(title, nullptr);
        const PVrectT t = title->GetBbox();
        const PVsmithAxisC* x = Axis("X Axis");
        const double cx = (double(x->StartPoint().x) + x->EndPoint().x) / 2, cy = x->StartPoint().y;
        const double r = (double(x->EndPoint().x) - x->StartPoint().x) / 2;
        const double h = double(t.bottom) - t.top;
        ASSERT_GT(r, 0);
        ASSERT_GT(h, 0);
        EXPECT_EQ(t.right - t.left > 2 * r, c.above) << "title " << t.right - t.left << ", chart " << 2 * r;
        if (c.above) {
            EXPECT_LE(t.bottom, cy - r) << "above the chart";
            EXPECT_NEAR((t.left + t.right) / 2.0, cx, 1) << "centred over it";
        } else {
            EXPECT_NEAR(t.left - cx, cy - t.bottom, 1.5) << "on the 45-degree line";
            EXPECT_NEAR(std::hypot(t.left - cx, cy - t.bottom), r + h / 2, 1.5)
                << "half a line clear of the circle";
        }
        Run("g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
    }
}

// The impedance grid's values are written in the colour of the outer circle, not in the light colour of
// the grid lines, and never smaller than a legible height on the device, however small the stored size
// (a large chart on the screen wrote them a few pixels high).
TEST_F(SmithChart, GridLabelsAreDarkAndLegibleOnTheDevice) {
    MakePlot({"v(a)"}, "set(g, \"Right\", 20000); set(g, \"Bottom\", 20000);");
    for (const char* name : {"X Axis", "Y Axis"}) {
        Axis(name)->SetColor(42);
        Axis(name)->SetLabelColor(5);
    }
    Run("set(g, \"InitPlot\", 0);");
    struct CaseT {
        int world, pixels;
        long long smallest; // the least text size the device may get (page units at zoom 1)
    };
    // One and twenty page units a pixel: the stored fine size (69) holds on the first, the floor of
    // 11 pixels (220 units) on the second.
    for (const CaseT c : {CaseT{22000, 22000, 69}, CaseT{22000, 1100, 220}}) {
        SCOPED_TRACE(std::to_string(c.world) + " units on " + std::to_string(c.pixels) + " px");
        const std::vector<std::string> calls = DrawScaled(c.world, c.pixels);
        ASSERT_EQ(plot->GridDensity(), 6);
        long long colour = -1;
        int texts = 0;
        for (const std::string& call : calls) {
            std::istringstream in(call);
            std::string name;
            long long x = 0, y = 0, size = 0;
            in >> name;
            if (name == "set_foreground_color") in >> colour;
            if (name != "write_rotated_ascii_text_world" && name != "write_ascii_text_world") continue;
            in >> x >> y >> size;
            ++texts;
            EXPECT_EQ(colour, 5) << call;
            EXPECT_GE(size, c.smallest) << call;
            EXPECT_LE(size, std::max<long long>(c.smallest, 69) + 1) << call;
        }
        EXPECT_GT(texts, 10);
    }
}

// Every grid label stands a digit's width inside the outer circle and off the real axis: measured with
// the average character width, which stroke fonts do not have, they sat on both lines.
TEST_F(SmithChart, GridLabelsStandClearOfTheOuterCircleAndTheAxis) {
    MakePlot({"v(a)"}, "set(g, \"Right\", 20000); set(g, \"Bottom\", 20000);");
    Run("set(g, \"InitPlot\", 0);");
    for (int pixels : {1100, 500}) {
        SCOPED_TRACE(std::to_string(pixels) + " px");
        const std::vector<std::string> calls = DrawScaled(22000, pixels);
        const PVsmithAxisC* x = Axis("X Axis");
        const double cx = (double(x->StartPoint().x) + x->EndPoint().x) / 2, cy = x->StartPoint().y;
        const double r = (double(x->EndPoint().x) - x->StartPoint().x) / 2;
        ASSERT_GT(r, 0);
        int arcs = 0, circles = 0;
        for (const std::string& call : calls) {
            std::istringstream in(call);
            std::string name;
            long long px = 0, py = 0, size = 0, angle = 0;
            in >> name >> px >> py >> size >> angle;
            if (name != "write_rotated_ascii_text_world") continue;
            // A digit of these stroke fonts is well over a third of their height wide.
            const double clear = double(size) / 3;
            const bool onAxis = std::abs(std::abs(angle) - 1571) < 2 && std::abs(double(py) - cy) < 2.0 * double(size);
            if (onAxis) {
                ++circles;
                EXPECT_GE(std::abs(double(py) - cy), clear) << call;
            } else {
                ++arcs;
                EXPECT_LE(std::hypot(double(px) - cx, double(py) - cy), r - clear) << call;
            }
        }
        EXPECT_GT(arcs, 4);
        EXPECT_GT(circles, 4);
    }
}

// Zoomed far in about the centre, where no curve of the grid tables passes, the chart still draws a grid
// of both families across its disc: a view of the trace alone told nothing of where it lies. A zoom
// click on the centre, which has no radius of its own, shows two thirds of the radius.
TEST_F(SmithChart, AChartZoomedFarInStillDrawsBothFamiliesOfItsGrid) {
    MakePlot({"v(a)"});
    Draw(3100, 3100);
    // The grid curves the device got: resistance circles have their centre on the horizontal diameter;
    // reactance arcs have not, or come as straight lines when their centre lies out of the page's reach.
    auto count = [](const std::vector<std::string>& calls, int& circles, int& others) {
        const std::vector<std::array<long long, 5>> arcs = arcsOf(calls);
        std::array<long long, 5> outer{};
        double R = 0;
        for (const auto& a : arcs) {
            const double r = std::hypot(double(a[0] - a[2]), double(a[1] - a[3]));
            if (std::llabs(a[4]) >= 359999 && r > R) R = r, outer = a;
        }
        circles = others = 0;
        for (const auto& a : arcs)
            if (a != outer) ++(std::llabs(a[3] - outer[3]) <= 1 ? circles : others);
        for (const std::string& c : calls)
            if (c.rfind("draw_line_world", 0) == 0) ++others;
    };
    int circles0 = 0, others0 = 0;
    Axis("X Axis")->SetTrialRange(-1, 1);
    // The lines of the unit chart that are not grid (the horizontal diameter) are counted out below.
    const int lines0 = Count(Draw(3100, 3100), "draw_line_world");
    for (double rho : {0.3, 0.05, 4e-3, 1e-4, 1e-6}) {
        Axis("X Axis")->SetTrialRange(-rho, rho);
        const std::vector<std::string> calls = Draw(3100, 3100);
        ASSERT_DOUBLE_EQ(Axis("X Axis")->Zoom(), rho);
        count(calls, circles0, others0);
        EXPECT_GE(circles0, 4) << rho;
        EXPECT_GE(others0 - lines0, 4) << rho;
    }
    // A zoom click on the centre, and one a page unit beside it.
    for (const PVpointT offset : {PVpointT::Init(0, 0), PVpointT::Init(1, 0)}) {
        Axis("X Axis")->SetTrialRange(-0.9, 0.9);
        Draw(3100, 3100);
        PVaxisC* x = plot->FindAxis(1, 0);
        PVaxisC* y = plot->FindAxis(2, 0);
        const PVpointT centre = PVpointT::Init(x->Transform().ToPhysical(0, 1) + offset.x,
                                               y->Transform().ToPhysical(0, 2) + offset.y);
        ASSERT_EQ(plot->Set("ZoomInPoint", PVvalT::InitPoint(centre)), 1);
        EXPECT_NEAR(Axis("X Axis")->Maximum(), 0.6, 1e-12) << offset.x;
        const std::vector<std::string> calls = Draw(3100, 3100);
        count(calls, circles0, others0);
        EXPECT_GE(circles0, 4);
        EXPECT_GE(others0 - lines0, 4);
        // And straight out again to the view it came from.
        ASSERT_EQ(plot->Set("ZoomOutPoint", PVvalT::InitInt(0)), 1);
        EXPECT_EQ(Axis("X Axis")->Maximum(), 0.9);
    }
}
