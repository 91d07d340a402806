// What the antenna plot decides before drawing: the snapped spoke step, the orientation texts, the angle
// kind of a variable, the spokes and where their labels go in either angle mode, the ring count, the
// area of the grid, the centre value at the label precision and where a pattern point lies; and the
// centre value an antenna axis keeps for the precision its ticks print.
#include "AxisTestSupport.h"
#include "ViewTestSupport.h"

#include "plot/PVantennaAxisC.h"
#include "plot/PVantennaTickC.h"
#include "plot/PVplotUnits.h"
#include "plot/pvs_antenna_grid.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <string>
#include <vector>

namespace {

TEST(AntennaGrid, TheSpokeStepSnapsToTheNextAllowedStep) {
    const struct {
        int64_t asked;
        int32_t step;
    } cases[] = {{-30, 10}, {0, 10},  {7, 10},  {10, 10}, {11, 15}, {12, 15}, {15, 15}, {16, 30}, {20, 30},
                 {30, 30},  {31, 45}, {40, 45}, {45, 45}, {46, 90}, {60, 90}, {90, 90}, {91, 45}, {360, 45}};
    for (const auto& c : cases)
        EXPECT_EQ(pvs_antenna_snap_grid_angle(c.asked), c.step) << c.asked;
}

TEST(AntennaGrid, OrientationTextsAndAngleKinds) {
    const struct {
        const char* text;
        int32_t code;
        const char* written;
    } orientations[] = {{"horizontal", 2, "Horizontal"},
                        {"Horizontal", 2, "Horizontal"},
                        {"vert", 1, "Vertical"},
                        {"V", 1, "Vertical"},
                        {"", 0, "Automatic"},
                        {"x", 0, "Automatic"},
                        {"Automatic", 0, "Automatic"}};
    for (const auto& c : orientations) {
        EXPECT_EQ(pvs_antenna_parse_orientation(c.text), c.code) << c.text;
        EXPECT_STREQ(pvs_antenna_orientation_name(pvs_antenna_parse_orientation(c.text)), c.written)
            << c.text;
    }
    EXPECT_STREQ(pvs_antenna_orientation_name(7), "Automatic");
    const struct {
        const char* name;
        int32_t kind;
    } kinds[] = {{"theta", 1}, {"THETA", 1}, {"Theta", 1}, {"Phi", 2},
                 {"phi", 2},   {"freq", 0},  {"", 0},      {"thetas", 0}};
    for (const auto& c : kinds)
        EXPECT_EQ(pvs_antenna_angle_kind(c.name), c.kind) << c.name;
}

std::vector<int32_t> valuesOf(const std::vector<PVantennaSpokeT>& spokes) {
    std::vector<int32_t> out;
    for (const PVantennaSpokeT& s : spokes)
        out.push_back(s.value);
    return out;
}

TEST(AntennaGrid, SpokesAndLabelsInEitherAngleMode) {
    // Step 30 counter-clockwise from the right: 12 labels 0 .. 330, spokes at the 8 not on a diameter.
    const std::vector<PVantennaSpokeT> phi = pvs_antenna_spokes(kAntennaPhiMode, 30);
    EXPECT_EQ(valuesOf(phi), (std::vector<int32_t>{0, 30, 60, 90, 120, 150, 180, 210, 240, 270, 300, 330}));
    int spokes = 0;
    for (const PVantennaSpokeT& s : phi)
        spokes += s.spoke;
    EXPECT_EQ(spokes, 8);
    // Step 45 clockwise from the top: -135 .. 180; the labels below the horizontal diameter are pushed out.
    const std::vector<PVantennaSpokeT> theta = pvs_antenna_spokes(kAntennaThetaMode, 45);
    EXPECT_EQ(valuesOf(theta), (std::vector<int32_t>{-135, -90, -45, 0, 45, 90, 135, 180}));
    for (const PVantennaSpokeT& s : theta)
        EXPECT_EQ(s.pushedOut, s.value < -90 || s.value > 90) << s.value;
    // A step that was never snapped still ends the walk.
    EXPECT_EQ(pvs_antenna_spokes(kAntennaPhiMode, 0).size(), 36u);
}

TEST(AntennaGrid, LabelPointsAndPensOnACircle) {
    // Circle of radius 1000 about (5000, 5000); labels 200 wide (half 100), text height 150, character
    // width 50. World y grows downward.
    const PVpointT c = PVpointT::Init(5000, 5000);
    struct CaseT {
        int32_t mode;
        int32_t value;
        PVpointT point, pen;
        double textDegrees;
    } const cases[] = {
        // Theta: 0 up, text across, centred on the point.
        {kAntennaThetaMode, 0, {5000, 4000}, {4900, 4000}, 360},
        // 90 to the right, text turned down the page, starting half its width above the point.
        {kAntennaThetaMode, 90, {6000, 5000}, {6000, 4900}, 270},
        // 180 at the bottom, upright, hung below the circle by the character width and text height.
        {kAntennaThetaMode, 180, {5000, 6000}, {4900, 6200}, 0},
        // Phi: 0 to the right, 90 up, 270 at the bottom hung below the circle.
        {kAntennaPhiMode, 0, {6000, 5000}, {6000, 4900}, -90},
        {kAntennaPhiMode, 90, {5000, 4000}, {4900, 4000}, 0},
        {kAntennaPhiMode, 270, {5000, 6000}, {4900, 6200}, 360},
    };
    for (const CaseT& k : cases) {
        const std::vector<PVantennaSpokeT> spokes = pvs_antenna_spokes(k.mode, 90);
        const PVantennaSpokeT* s = nullptr;
        for (const PVantennaSpokeT& one : spokes)
            if (one.value == k.value) s = &one;
        ASSERT_NE(s, nullptr) << k.value;
        const PVpointT p = pvs_antenna_spoke_point(*s, c, 1000);
        EXPECT_EQ(p, k.point) << k.mode << " " << k.value << ": " << p.x << "," << p.y;
        const PVpointT pen = pvs_antenna_label_pen(*s, p, 100, 50, 150);
        EXPECT_EQ(pen, k.pen) << k.mode << " " << k.value << ": " << pen.x << "," << pen.y;
        EXPECT_DOUBLE_EQ(s->textDegrees, k.textDegrees) << k.mode << " " << k.value;
        EXPECT_FALSE(s->spoke);
    }
}

TEST(AntennaGrid, RingsExtentAndPatternPoints) {
    EXPECT_EQ(pvs_antenna_ring_count(1000, 250), 4);
    EXPECT_EQ(pvs_antenna_ring_count(1000, 300), 3);
    EXPECT_EQ(pvs_antenna_ring_count(1000, 0), 0);
    EXPECT_EQ(pvs_antenna_ring_count(0, 100), 0);
    EXPECT_EQ(pvs_antenna_ring_count(1000, -5), 0);
    EXPECT_EQ(pvs_antenna_grid_extent(PVpointT::Init(5000, 4000), 1000, 150, 50),
              PVrectT::Init(2850, 3850, 5200, 6150));

    const double nan = std::numeric_limits<double>::quiet_NaN();
    const struct {
        int32_t mode;
        double theta, v, offset;
        double x, y;
    } cases[] = {
        // Phi: 0 to the right at distance v - offset, 90 straight up (y grows up in axis units).
        {kAntennaPhiMode, 0, -30, -40, 10, 0},
        {kAntennaPhiMode, 90, -30, -40, 0, 10},
        {kAntennaPhiMode, 180, 5, 0, -5, 0},
        // Theta: 0 straight up, 90 to the right, -90 to the left.
        {kAntennaThetaMode, 0, 10, 0, 0, 10},
        {kAntennaThetaMode, 90, 10, 0, 10, 0},
        {kAntennaThetaMode, -90, 10, 0, -10, 0},
        // Below the offset: the centre.
        {kAntennaThetaMode, 45, -50, -40, 0, 0},
        {kAntennaPhiMode, 45, -50, -40, 0, 0},
    };
    for (const auto& c : cases) {
        double x = 1, y = 1;
        pvs_antenna_point(c.theta, c.v, c.offset, c.mode, x, y);
        EXPECT_NEAR(x, c.x, 1e-12) << c.mode << " " << c.theta;
        EXPECT_NEAR(y, c.y, 1e-12) << c.mode << " " << c.theta;
    }
    double x = 0, y = 0;
    pvs_antenna_point(0, nan, 0, kAntennaPhiMode, x, y);
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));
    pvs_antenna_point(nan, 3, 0, kAntennaThetaMode, x, y);
    EXPECT_TRUE(std::isnan(x) && std::isnan(y));
}

// A pattern's angles in degrees: exact on the axes, as near as the library's sine and cosine of the
// radians elsewhere, for angles of many turns either way, and no number for no angle.
TEST(AntennaGrid, SineAndCosineOfDegreesAreExactOnTheAxesAndCloseElsewhere) {
    const struct {
        double degrees, sine, cosine;
    } axes[] = {{0, 0, 1},         {90, 1, 0},          {180, 0, -1},       {270, -1, 0},
                {-90, -1, 0},      {-180, 0, -1},       {360, 0, 1},        {450, 1, 0},
                {-630, 1, 0},      {3600 + 180, 0, -1}, {3.6e11 + 90, 1, 0}, {-3.6e12 + 270, -1, 0}};
    for (const auto& c : axes) {
        double s = 2, co = 2;
        pvs_sincos_degrees(c.degrees, s, co);
        EXPECT_EQ(s, c.sine) << c.degrees;
        EXPECT_EQ(co, c.cosine) << c.degrees;
    }
    // Against the library in long double, over fractions of a degree (the series) and whole degrees
    // (the table), near the turns' seams and many turns out.
    for (double start : {-1e6 - 0.37, -720.0, -180.5, -0.5, 0.0, 44.999, 179.5, 359.75, 7.2e5 + 0.125}) {
        for (int k = 0; k < 2000; ++k) {
            const double a = start + k * 0.0173;
            double s = 0, c = 0;
            pvs_sincos_degrees(a, s, c);
            // fmod is exact: the reference's radians stay small.
            const long double ra = (long double)std::fmod(a, 360.0) * 0.0174532925199432957692369076848861L;
            EXPECT_NEAR(s, double(std::sin(ra)), 4e-16) << a;
            EXPECT_NEAR(c, double(std::cos(ra)), 4e-16) << a;
        }
    }
    const double inf = std::numeric_limits<double>::infinity();
    for (double a : {std::numeric_limits<double>::quiet_NaN(), inf, -inf}) {
        double s = 0, c = 0;
        pvs_sincos_degrees(a, s, c);
        EXPECT_TRUE(std::isnan(s) && std::isnan(c)) << a;
    }
    // Beyond the exact reduction, the library's radians.
    double s = 2, c = 2;
    pvs_sincos_degrees(1e20, s, c);
    EXPECT_LE(std::hypot(s, c), 1 + 1e-15);
}

TEST(AntennaGrid, TheCentreValueRoundsDownToWhatTheFormatPrints) {
    const NumberFormatT whole = NumberFormatT::Init(pvsFormatFull, 0, 1);
    const NumberFormatT oneDecimal = NumberFormatT::Init(pvsFormatFull, 1, 1);
    const double inf = std::numeric_limits<double>::infinity();
    const struct {
        double x;
        NumberFormatT format;
        double centre;
    } cases[] = {
        {-33.3, whole, -34}, {-33.3, oneDecimal, -33.3}, {-33.33, oneDecimal, -33.4},
        {12.7, whole, 12},   {12.2, whole, 12},          {-40, whole, -40},
        {0, whole, 0},       {-0.4, whole, -1},
    };
    for (const auto& c : cases)
        EXPECT_DOUBLE_EQ(pvs_antenna_offset_at_precision(c.x, c.format), c.centre) << c.x;
    EXPECT_EQ(pvs_antenna_offset_at_precision(inf, whole), inf);
    EXPECT_TRUE(std::isnan(pvs_antenna_offset_at_precision(std::nan(""), whole)));
}

// The axis asks its ticks for the precision: whole numbers for a step of 10, one decimal for 0.5.
TEST(AntennaAxis, TheOffsetKeepsTheLabelPrecision) {
    const struct {
        double dataMax;
        double asked;
        double centre;
    } cases[] = {{40, -33.3, -34}, {4, -33.3, -33.3}, {40, 17.9, 17}, {4, -0.05, -0.1}};
    for (const auto& c : cases) {
        axistest::FakePlot plot;
        PVantennaAxisC axis;
        axis.SetOrientation(2);
        axis.SetPlot(&plot);
        axis.SetAxisName("Y Axis");
        axis.SetDataRange(0, c.dataMax);
        axis.SetGeometry(PVrectT::Init(0, 0, 6000, 6000), 0, 0, 0, 0);
        axis.LayoutTicks();
        axis.SetOffset(c.asked);
        EXPECT_DOUBLE_EQ(axis.Offset(), c.centre) << c.dataMax << " " << c.asked;
        // A value that is no number keeps the centre.
        axis.SetOffset(std::nan(""));
        EXPECT_DOUBLE_EQ(axis.Offset(), c.centre);
    }
}

// Where the ring labels start, by the tick-mark and label switches; only with both on are they laid out.
TEST(AntennaAxis, TheLabelEdgeFollowsTheTickAndLabelSwitches) {
    const int32_t r = pvs_draw_resolution();
    for (int32_t kind : {1, 2}) {
        axistest::FakePlot plot;
        PVantennaAxisC axis;
        axis.SetOrientation(kind);
        axis.SetPlot(&plot);
        axis.SetGeometry(PVrectT::Init(0, 0, 6000, 6000), 0, 0, 0, 0);
        const PVpointT s = axis.StartPoint();
        ASSERT_EQ(s, PVpointT::Init(3000, 3000));
        const int32_t mark = axis.Tick()->TickLength();
        const struct {
            int32_t ticks, labels;
            int32_t edgeY, edgeX;
            bool laidOut;
        } cases[] = {{0, 0, s.x, s.y, false},
                     {0, 1, s.x - r / 72, s.y + r / 36, false},
                     {1, 0, s.x - mark, s.y + mark, false},
                     {1, 1, s.x - r / 72, s.y + r / 36, true}};
        for (const auto& c : cases) {
            axis.SetTicksOn(c.ticks);
            axis.SetLabelsOn(c.labels);
            PVrectT box = PVrectT::Init(1, 2, 3, 4);
            int32_t edge = 0;
            EXPECT_EQ(axis.GetTickLabelEdge(nullptr, box, edge), c.laidOut) << kind << c.ticks << c.labels;
            EXPECT_EQ(edge, kind == 2 ? c.edgeY : c.edgeX) << kind << c.ticks << c.labels;
            // Without a layout the box ends at the edge: its left for the y axis, its bottom for the x axis.
            if (!c.laidOut) {
                EXPECT_EQ(kind == 2 ? box.left : box.bottom, edge);
            }
        }
    }
}

class AntennaRingsOnRecorder : public viewtest::ViewOnRecorder {
protected:
    viewtest::DefaultsScope defaults{{{"DrawResolution", 100}, {"ForegroundColor", 7}}};
    axistest::FakePlot plot;
};

// A y axis over 0 .. 40 with a step of 10 on a radius of 100: rings at 25, 50, 75 and 100 about the centre.
// One whose step has no width (its ticks never laid out) draws none.
TEST_F(AntennaRingsOnRecorder, RingsFollowTheStepOutToTheCircle) {
    PVantennaAxisC axis;
    axis.SetOrientation(2);
    axis.SetPlot(&plot);
    axis.SetDataRange(0, 40);
    axis.SetAutoscale(0);
    axis.Tick()->SetMode(PVtickC::kManual);
    axis.SetRange(0, 40);
    axis.Tick()->SetStep(10);
    axis.SetGeometry(PVrectT::Init(0, 0, 200, 200), 0, 0, 0, 0);
    axis.LayoutTicks();
    axis.Tick()->Draw(view.get(), nullptr);
    EXPECT_EQ(calls("  arc"),
              (std::vector<std::string>{"  arc 100 125 100 100 360000", "  arc 100 150 100 100 360000",
                                        "  arc 100 175 100 100 360000", "  arc 100 200 100 100 360000"}));
    gplot_clear_recording(dev.get());
    PVantennaAxisC bare;
    bare.SetOrientation(2);
    bare.SetPlot(&plot);
    bare.SetGeometry(PVrectT::Init(0, 0, 200, 200), 0, 0, 0, 0);
    EXPECT_EQ(bare.AntennaTick()->RingSpacing(), 0);
    bare.AntennaTick()->DrawMagnitudeRings(view.get());
    EXPECT_TRUE(calls("draw_arc").empty());
    EXPECT_TRUE(calls("  arc").empty());
}

} // namespace
