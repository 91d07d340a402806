// Grid lines and tick marks on the recording device.
#include "AxisTestSupport.h"
#include "ViewTestSupport.h"

#include <algorithm>
#include <array>
#include <sstream>

using axistest::FakePlot;

namespace {

using SegmentT = std::array<int, 4>;

// An axis in a 400 x 300 view: box margins 50, drawing resolution 100 (tick 10, minor tick 5).
class AxisOnRecorder : public viewtest::ViewOnRecorder {
protected:
    viewtest::DefaultsScope defaults{{{"DrawResolution", 100}, {"ForegroundColor", 7}}};

    std::unique_ptr<PVrectAxisC> Axis(int32_t orientation, double min, double max, double step) {
        auto axis = std::make_unique<PVrectAxisC>();
        axis->SetOrientation(orientation);
        axis->SetPlot(&plot);
        axis->SetDataRange(min, max);
        axis->SetAutoscale(0);
        axis->Tick()->SetMode(PVtickC::kManual);
        axis->SetRange(min, max);
        axis->Tick()->SetStep(step);
        axis->SetGeometry(PVrectT::Init(0, 0, 300, 400), 50, 50, 50, 50);
        axis->LayoutTicks();
        return axis;
    }
    // Every straight piece of every polyline drawn, sorted.
    std::vector<SegmentT> Segments() const {
        std::vector<SegmentT> out;
        for (const std::string& l : calls("draw_lines_world")) {
            std::istringstream in(l.substr(l.find(' ')));
            int n = 0;
            in >> n;
            std::vector<int> p(size_t(2 * n));
            for (int& v : p)
                in >> v;
            for (int i = 0; i + 1 < n; ++i)
                out.push_back({p[size_t(2 * i)], p[size_t(2 * i + 1)], p[size_t(2 * i + 2)], p[size_t(2 * i + 3)]});
        }
        std::sort(out.begin(), out.end());
        return out;
    }
    static std::vector<SegmentT> Sorted(std::vector<SegmentT> v) {
        std::sort(v.begin(), v.end());
        return v;
    }
    FakePlot plot;
};

TEST_F(AxisOnRecorder, XAxisGridAndMarksNeverOnTheFrame) {
    auto axis = Axis(1, 0, 3, 1);
    axis->Tick()->Draw(view.get(), nullptr);
    EXPECT_EQ(Segments(), Sorted({
                              // grid, none at x 50 and 350 (the frame)
                              {150, 250, 150, 50},
                              {250, 250, 250, 50},
                              // frame ends: tick length outward, plot depth inward
                              {50, 260, 50, 50},
                              {350, 260, 350, 50},
                              // majors and one minor between each pair
                              {150, 250, 150, 260},
                              {250, 250, 250, 260},
                              {100, 250, 100, 255},
                              {200, 250, 200, 255},
                              {300, 250, 300, 255},
                          }));
}

TEST_F(AxisOnRecorder, GridOffAndTicksOff) {
    auto axis = Axis(2, 0, 2, 1);
    axis->SetGridOn(0);
    axis->SetTicksOn(0);
    axis->Tick()->Draw(view.get(), nullptr);
    // Only the frame ends, spanning the plot depth without the outward part.
    EXPECT_EQ(Segments(), Sorted({{50, 250, 350, 250}, {50, 50, 350, 50}}));
}

TEST_F(AxisOnRecorder, LeftAxisMarksPointLeft) {
    auto axis = Axis(2, 0, 2, 1);
    axis->SetGridOn(0);
    axis->Tick()->Draw(view.get(), nullptr);
    const auto s = Segments();
    // The middle tick (value 1 at y 150) points left from the axis line.
    EXPECT_NE(std::find(s.begin(), s.end(), SegmentT{50, 150, 40, 150}), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), SegmentT{40, 250, 350, 250}), s.end());
}

TEST_F(AxisOnRecorder, OffsetAxisDrawsItsOwnLine) {
    auto axis = Axis(4, 0, 2, 1);
    axis->SetGridOn(0);
    axis->SetAxisOffset(30);
    axis->Tick()->Draw(view.get(), nullptr);
    const auto s = Segments();
    // Right axis at x 350, offset 30: line at 380; ends from 10 outward to the line only.
    EXPECT_NE(std::find(s.begin(), s.end(), SegmentT{380, 250, 380, 50}), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), SegmentT{390, 250, 380, 250}), s.end());
    EXPECT_NE(std::find(s.begin(), s.end(), SegmentT{380, 150, 390, 150}), s.end());
}

TEST_F(AxisOnRecorder, AStepBelowOneWorldUnitEndsTheWalk) {
    auto axis = Axis(1, 0, 3, 1);
    axis->Tick()->SetStep(1e-9);
    axis->Tick()->Draw(view.get(), nullptr);
    // Grid: nothing (the only position is the frame); marks: the two ends and the first tick's minor
    // mark (from the stored minor spacing), drawn again for the repeated position that ends the walk.
    EXPECT_EQ(Segments(), Sorted({{50, 260, 50, 50}, {350, 260, 350, 50}, {100, 250, 100, 255},
                                  {100, 250, 100, 255}}));
    for (double step : {0.0, std::numeric_limits<double>::quiet_NaN(), -1.0}) {
        gplot_clear_recording(dev.get());
        axis->Tick()->SetStep(step);
        axis->Tick()->Draw(view.get(), nullptr);
        EXPECT_EQ(Segments().size(), 3u) << step;
    }
}

TEST_F(AxisOnRecorder, TickMarksUseTheForegroundPenAndGridTheAxisPen) {
    auto axis = Axis(1, 0, 3, 1);
    axis->SetColor(5);
    axis->Tick()->SetColor(5);
    axis->Tick()->SetGridLineType(2);
    axis->Tick()->SetLineThickness(14);
    axis->Tick()->Draw(view.get(), nullptr);
    const auto log = gplot_get_recording(dev.get());
    auto has = [&](const std::string& s) { return std::find(log.begin(), log.end(), s) != log.end(); };
    EXPECT_TRUE(has("set_line_type 2"));
    EXPECT_TRUE(has("set_line_type 0"));
    // The grid is half as wide as the marks, so that it stays behind the traces.
    EXPECT_TRUE(has("set_line_width 7"));
    EXPECT_TRUE(has("set_line_width 14"));
}

TEST_F(AxisOnRecorder, AxisDrawSkipsMarksForBusOnlyPlots) {
    auto axis = Axis(2, 0, 2, 1);
    axis->SetGridOn(0);
    plot.onlyBus = true;
    axis->Draw(view.get(), nullptr);
    EXPECT_EQ(Segments(), Sorted({{50, 250, 350, 250}, {50, 50, 350, 50}}));
    EXPECT_EQ(axis->TicksOn(), 1) << "the switch is restored";
    axis->SetFlags(axis->Flags() | 0x400);
    EXPECT_EQ(axis->Draw(view.get(), nullptr), 0);
}

} // namespace
