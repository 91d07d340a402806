// What the polar plot decides before drawing (square box, plot square, ring count, typed bounds), and
// the rings its X axis draws on the recording device.
#include "AxisTestSupport.h"
#include "ViewTestSupport.h"

#include "plot/PVpolarAxisC.h"
#include "plot/PVpolarGeometry.h"
#include "plot/PVpolarTickC.h"

#include <algorithm>
#include <cmath>
#include <limits>

using axistest::FakePlot;

TEST(PolarGeometry, TheBoxBecomesSquareOfAtLeastTheLeastWidthKeepingRightAndBottom) {
    const struct {
        PVrectT box;
        PVpolarMarginsT margins;
        int64_t least;
        bool changed;
        PVrectT squared;
    } cases[] = {
        // 300 x 200 with zero margins: 200 x 200, right and bottom kept.
        {PVrectT::Init(0, 0, 200, 300), {}, 0, true, PVrectT::Init(0, 100, 200, 300)},
        // Taller than wide: the top moves down.
        {PVrectT::Init(0, 0, 300, 200), {}, 0, true, PVrectT::Init(100, 0, 300, 200)},
        // Already square inside its margins: unchanged.
        {PVrectT::Init(0, 0, 250, 300), {50, 0, 0, 0}, 0, false, PVrectT::Init(0, 0, 250, 300)},
        // Margins count: inner 260 x 180 becomes 180 x 180.
        {PVrectT::Init(0, 0, 200, 300), {20, 10, 20, 10}, 0, true, PVrectT::Init(0, 80, 200, 300)},
        // The shorter side below the least width grows to it, from the top: 250 x 250.
        {PVrectT::Init(0, 0, 200, 300), {}, 250, true, PVrectT::Init(-50, 50, 200, 300)},
        // A square smaller than the least width grows at its left and top.
        {PVrectT::Init(0, 0, 100, 100), {}, 150, true, PVrectT::Init(-50, -50, 100, 100)},
        // A square of the least width stays.
        {PVrectT::Init(0, 0, 150, 150), {}, 150, false, PVrectT::Init(0, 0, 150, 150)},
    };
    for (const auto& c : cases) {
        PVrectT b = c.box;
        EXPECT_EQ(pvs_polar_square_box(b, c.margins, c.least), c.changed);
        EXPECT_EQ(b.left, c.squared.left);
        EXPECT_EQ(b.top, c.squared.top);
        EXPECT_EQ(b.right, c.squared.right);
        EXPECT_EQ(b.bottom, c.squared.bottom);
    }
}

TEST(PolarGeometry, ThePlotSquareIsAnchoredAtTheInnerRightAndBottom) {
    const PVrectT s = pvs_polar_plot_square(300, 200, {10, 20, 30, 40});
    // Inner area 10..270 x 20..160: 140 high, so 130..270.
    EXPECT_EQ(s.left, 130);
    EXPECT_EQ(s.right, 270);
    EXPECT_EQ(s.top, 20);
    EXPECT_EQ(s.bottom, 160);
    // Margins wider than the box: the sides come out ordered.
    const PVrectT t = pvs_polar_plot_square(10, 10, {20, 0, 20, 0});
    EXPECT_LE(t.left, t.right);
    EXPECT_EQ(t.right - t.left, t.bottom - t.top);
}

TEST(PolarGeometry, TheTitleClearsTheCircleAndItsLabelsAtEverySize) {
    // A title of 4400 x 166 page units and radius labels 166 high, on squares from a large chart down to
    // a few hundred pixels across; the gap is the one the plot uses (an eighth of 1000).
    const int32_t w = 4400, h = 166, gap = 125, labelHeight = 166, labelWidth = 300;
    const struct {
        int32_t side;
        bool above;
    } cases[] = {{9000, false}, {6800, false}, {4401, false}, {4400, false},
                 {4399, true},  {3000, true},  {1500, true},  {400, true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.side);
        const PVrectT s = PVrectT::Init(2000, 500, 2000 + c.side, 500 + c.side);
        const PVrectT t = pvs_polar_title_box(s, w, h, gap);
        EXPECT_EQ(t.right - t.left, w);
        EXPECT_EQ(t.bottom - t.top, h);
        const double cx = (s.left + s.right) / 2.0, cy = (s.top + s.bottom) / 2.0, r = c.side / 2.0;
        // Clear of the circle: its nearest point lies outside it.
        const double nx = std::clamp(cx, double(t.left), double(t.right));
        const double ny = std::clamp(cy, double(t.top), double(t.bottom));
        EXPECT_GT(std::hypot(nx - cx, ny - cy), r);
        // Clear of the radius labels under the horizontal diameter, which reach half a label past the rim.
        const PVrectT labels = PVrectT::Init(int32_t(cy), s.left - labelWidth / 2, int32_t(cy) + labelHeight,
                                             s.right + labelWidth / 2);
        EXPECT_FALSE(t.left < labels.right && labels.left < t.right && t.top < labels.bottom &&
                     labels.top < t.bottom);
        EXPECT_EQ(t.bottom <= s.top, c.above);
        if (c.above) {
            // Centred above the square and the gap clear of it: it reaches past either side by half
            // of what it is wider, not a whole title's width into the plot to the right.
            EXPECT_EQ(t.bottom, s.top - gap);
            EXPECT_LE(std::abs((t.left + t.right) - (s.left + s.right)), 1);
        }
    }
    // A title beside the circle keeps the place it always had: its lower left corner on the 45-degree
    // line, half a line clear of the circle.
    const PVrectT t = pvs_polar_title_box(PVrectT::Init(0, 0, 6000, 6000), 2000, 166, 125);
    const auto c = int32_t(std::trunc(std::sqrt((3000.0 + 83) * (3000.0 + 83) * 0.5) + 0.5));
    EXPECT_EQ(t.left, 3000 + c);
    EXPECT_EQ(t.bottom, 3000 - c);
}

// The ends of a trace's range under the chart: short under the automatic format, with prefixes where
// there is a unit; a format chosen for the axis is kept.
TEST(PolarGeometry, RangeEndsReadShortUnderTheAutomaticFormat) {
    NumberFormatT automatic;
    NumberFormatT lower;
    lower.upperCase = 0;
    const NumberFormatT full = NumberFormatT::Init(pvsFormatFull, 3, 1);
    const NumberFormatT scientific = NumberFormatT::Init(pvsFormatScientific, 2, 1);
    const struct {
        double value;
        const NumberFormatT* format;
        const char* units;
        const char* text;
    } cases[] = {
        {1e9, &automatic, "", "1E9"},         {3e9, &automatic, "", "3E9"},
        {-2.5e9, &automatic, "", "-2.5E9"},   {1e9, &lower, "", "1e9"},
        {0, &automatic, "", "0"},             {-0.0, &automatic, "", "0"},
        {360, &automatic, "", "360"},         {0.5, &automatic, "", "0.5"},
        {12345, &automatic, "", "1.235E4"},   {9999.96, &automatic, "", "1E4"},
        {1e-4, &automatic, "", "1E-4"},       {1e9, &automatic, "Hz", "1 GHz"},
        {1e5, &automatic, "Hz", "100 kHz"},   {999.99996, &automatic, "Hz", "1 kHz"},
        {2.5e-6, &automatic, "s", "2.5 us"},  {0, &automatic, "Hz", "0 Hz"},
        {1e20, &automatic, "Hz", "1E20 Hz"},  {1e9, &full, "", "1000000000.000"},
        {1e9, &scientific, "", "1.00E9"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvs_polar_range_value_text(c.value, *c.format, c.units).str(), c.text) << c.value << " " << c.units;
}

TEST(PolarGeometry, RingsAndTypedBounds) {
    EXPECT_EQ(pvs_polar_ring_count(100, 30), 3);
    EXPECT_EQ(pvs_polar_ring_count(100, 0), 0);
    EXPECT_EQ(pvs_polar_ring_count(0, 30), 0);
    EXPECT_DOUBLE_EQ(pvs_polar_half_range(3, -5), 5);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        double typed;
        bool isMin;
        double min, max, step;
        bool changed;
        double newMin, newMax, newStep;
    } cases[] = {
        {-4, true, -2, 2, 1, true, -4, 4, 2},
        {3, false, -2, 2, 1, true, -3, 3, 1.5},
        // An old step of 0, or old bounds that are equal: one interval, no division by zero.
        {5, false, -2, 2, 0, true, -5, 5, 10},
        {5, false, 1, 1, 1, true, -5, 5, 10},
        // Nothing changes, or nothing can be shown.
        {2, false, -2, 2, 1, false, -2, 2, 1},
        {0, false, -2, 2, 1, false, -2, 2, 1},
        {nan, true, -2, 2, 1, false, -2, 2, 1},
    };
    for (const auto& c : cases) {
        double lo = c.min, hi = c.max, step = c.step;
        EXPECT_EQ(pvs_polar_typed_bounds(c.typed, c.isMin, lo, hi, step), c.changed) << c.typed;
        EXPECT_DOUBLE_EQ(lo, c.newMin) << c.typed;
        EXPECT_DOUBLE_EQ(hi, c.newMax) << c.typed;
        EXPECT_DOUBLE_EQ(step, c.newStep) << c.typed;
    }
}

namespace {

class PolarAxisOnRecorder : public viewtest::ViewOnRecorder {
protected:
    viewtest::DefaultsScope defaults{{{"DrawResolution", 100}, {"ForegroundColor", 7}}};
    FakePlot plot;

    std::unique_ptr<PVpolarAxisC> Axis(int32_t orientation, double a, double step, int32_t side = 200) {
        auto axis = std::make_unique<PVpolarAxisC>();
        axis->SetOrientation(orientation);
        axis->SetPlot(&plot);
        axis->SetDataRange(-a, a);
        axis->SetAutoscale(0);
        axis->Tick()->SetMode(PVtickC::kManual);
        axis->SetRange(-a, a);
        axis->Tick()->SetStep(step);
        axis->SetGeometry(PVrectT::Init(0, 0, side, side), 0, 0, 0, 0);
        axis->LayoutTicks();
        return axis;
    }
};

} // namespace

TEST_F(PolarAxisOnRecorder, TheXAxisDrawsOneRingPerStepAndTheYAxisNone) {
    // Radius 100 world units over [-10, 10]; step 3 is 30 world units: rings at 30, 60 and 90.
    auto x = Axis(1, 10, 3);
    EXPECT_EQ(x->StartPoint().y, 100);
    EXPECT_EQ(x->EndPoint().x, 200);
    x->Draw(view.get(), nullptr);
    // One batch of full circles (sweep in 1/1000 degree) about the centre (100, 100), starting straight
    // below it at 30, 60 and 90.
    ASSERT_EQ(calls("draw_arcs_world"), std::vector<std::string>{"draw_arcs_world 3"});
    EXPECT_EQ(calls("  arc"), (std::vector<std::string>{"  arc 100 130 100 100 360000", "  arc 100 160 100 100 360000",
                                                        "  arc 100 190 100 100 360000"}));
    // A step below one world unit (the fiftieth of [-10, 10] on a 20-unit diameter) draws no ring.
    gplot_clear_recording(dev.get());
    auto fine = Axis(1, 10, 0.01, 20);
    EXPECT_EQ(dynamic_cast<PVpolarTickC*>(fine->Tick())->RingStep() < 1, true);
    fine->Tick()->Draw(view.get(), nullptr);
    EXPECT_TRUE(calls("draw_arc").empty());
    // The vertical axis runs through the centre and draws no rings.
    gplot_clear_recording(dev.get());
    auto y = Axis(2, 10, 3);
    EXPECT_EQ(y->StartPoint().x, 100);
    y->Draw(view.get(), nullptr);
    EXPECT_TRUE(calls("draw_arc").empty());
    // A polar axis is linear, and its script block follows the axis block.
    PVvalT v;
    EXPECT_EQ(x->Set("Logarithmic", PVvalT::InitInt(1)), 1);
    EXPECT_EQ(x->Logarithmic(), 0);
    ASSERT_EQ(x->Get("SelfSnapshot", v), 1);
    const std::string text = v.AsString().str();
    EXPECT_NE(text.find("//Polar axis...\n\tif (pvsId != NULL) {\n\t\tset(pvsId, \"DisplayAllIndependentData\", TRUE);\n"
                        "\t\tset(pvsId, \"IndepStart\", -1);\n\t\tset(pvsId, \"IndepStop\", -1);\n\t}\n"),
              std::string::npos)
        << text;
}
