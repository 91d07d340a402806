// Label placement of a rectangular axis: where labels start, string labels, the traces' axis labels
// beyond the tick labels, and values printed as the axis prints them.
#include "AxisTestSupport.h"
#include "ViewTestSupport.h"

#include "view/TextC.h"

#include <gtest/gtest.h>

#include <memory>

using axistest::FakePlot;

namespace {

class AxisLabels : public viewtest::ViewOnRecorder {
protected:
    viewtest::DefaultsScope defaults{{{"DrawResolution", 720}}};
    FakePlot plot;
};

TEST_F(AxisLabels, LabelStartByTicksAndLabelsSwitches) {
    // Resolution 720: D/72 = 10, D/36 = 20, tick length 72.
    struct {
        int32_t orientation, ticks, labels;
        int answer;
        int32_t position;
    } cases[] = {
        {2, 1, 1, 1, 990},  {4, 1, 1, 1, 9010}, {1, 1, 1, 1, 5020}, {2, 1, 0, 0, 928},  {4, 1, 0, 0, 9072},
        {1, 1, 0, 0, 5072}, {2, 0, 1, 0, 990},  {1, 0, 1, 0, 5020}, {2, 0, 0, 0, 1000}, {1, 0, 0, 0, 5000},
    };
    for (const auto& c : cases) {
        PVrectAxisC axis;
        axistest::placeAxis(axis, plot, c.orientation, 0, 1);
        axis.SetTicksOn(c.ticks);
        axis.SetLabelsOn(c.labels);
        PVrectT box = axis.GetBbox();
        const PVrectT before = box;
        int32_t position = 0;
        EXPECT_EQ(axis.GetLabelStart(view.get(), box, &position), c.answer) << c.orientation << c.ticks << c.labels;
        EXPECT_EQ(position, c.position) << c.orientation << c.ticks << c.labels;
        if (c.answer) {
            EXPECT_EQ(box, before);
        } else {
            const int32_t side = c.orientation == 2 ? box.left : c.orientation == 4 ? box.right : box.bottom;
            EXPECT_EQ(side, c.position);
        }
        if (!c.answer) {
            axis.LayoutTickLabels(axis.GetBbox(), view.get());
            EXPECT_EQ(axis.LabelExtent(), c.position);
        }
    }
}

TEST_F(AxisLabels, StringLabelsAreCappedAtTenLines) {
    PVrectAxisC axis;
    axistest::placeAxis(axis, plot, 1, 0, 2);
    std::string eleven;
    for (int i = 1; i <= 11; ++i)
        eleven += "l" + std::to_string(i) + (i < 11 ? "\n" : "");
    const std::vector<StringC> strings = {"one", "two\nlines", StringC(eleven)};
    axis.BuildStringTickLabels(&strings);
    EXPECT_EQ(axis.StringLabels(), 1);
    ASSERT_EQ(axis.TickLabels().size(), 3u);
    EXPECT_EQ(axis.TickLabels()[1]->GetString().str(), "two\nlines");
    EXPECT_EQ(axis.TickLabels()[2]->GetString().str(),
              "l1\nl2\nl3\nl4\nl5\nl6\nl7\nl8\nl9\nl10\n\n<Additional Lines Not Displayed>");
    // One tick per string index; labels chosen by the tick's value.
    axis.LayoutTicks();
    EXPECT_EQ(axis.Tick()->Count(), 3);
    EXPECT_EQ(axis.LabelForTick(2), axis.TickLabels()[2].get());
    axis.BuildXLabels();
    EXPECT_EQ(axis.TickLabels().size(), 3u) << "string labels survive a rebuild";
    axis.BuildStringTickLabels(nullptr);
    EXPECT_EQ(axis.StringLabels(), 0);
    EXPECT_TRUE(axis.TickLabels().empty());
}

TEST_F(AxisLabels, EndTickLabelsMoveInsideALockedSide) {
    // The end labels of an axis stand half beyond its ends. Where the plot can widen its margins they stay
    // centred on their ticks; where it cannot (the room ends at the axis) they move inward just enough.
    struct {
        int32_t orientation;
        bool locked;
    } cases[] = {{1, false}, {1, true}, {2, false}, {2, true}};
    for (const auto& c : cases) {
        PVrectAxisC axis;
        axistest::placeAxis(axis, plot, c.orientation, 0, 5);
        const PVpointT s = axis.StartPoint(), e = axis.EndPoint();
        plot.room = PVrectT::Init(INT32_MIN, INT32_MIN, INT32_MAX, INT32_MAX);
        if (c.locked && c.orientation == 1) plot.room.left = s.x, plot.room.right = e.x;
        if (c.locked && c.orientation == 2) plot.room.top = e.y, plot.room.bottom = s.y;
        axis.BuildLabels();
        axis.LayoutTickLabels(axis.GetBbox(), view.get());
        const auto& labels = axis.TickLabels();
        ASSERT_GE(labels.size(), 3u);
        const PVrectT first = labels.front()->GetBbox(), middle = labels[1]->GetBbox(), last = labels.back()->GetBbox();
        const int32_t tick1 = axis.Transform().ToPhysical(axis.Tick()->GetTickValue(1), c.orientation);
        if (c.orientation == 1) {
            EXPECT_NEAR((middle.left + middle.right) / 2, tick1, 1);
            EXPECT_EQ(first.left, c.locked ? s.x : s.x - (first.right - first.left) / 2) << c.locked;
            EXPECT_EQ(last.right, c.locked ? e.x : e.x + (last.right - last.left + 1) / 2) << c.locked;
        } else {
            EXPECT_NEAR((middle.top + middle.bottom) / 2, tick1, 1);
            EXPECT_EQ(first.bottom, c.locked ? s.y : s.y + (first.bottom - first.top) / 2) << c.locked;
            EXPECT_EQ(last.top, c.locked ? e.y : e.y - (last.bottom - last.top + 1) / 2) << c.locked;
        }
    }
}

TEST_F(AxisLabels, TraceLabelsShareALineBeyondTheTickLabels) {
    // The y axes run 4000 long, the x axis 8000: both titles fit on one line.
    struct {
        int32_t orientation;
    } cases[] = {{2}, {4}, {1}};
    for (const auto& c : cases) {
        PVrectAxisC axis;
        axistest::placeAxis(axis, plot, c.orientation, 0, 1);
        TextC a(StringC("S21, dB"), PVrectT{}, StringC(), 100);
        TextC b(StringC("S11, dB"), PVrectT{}, StringC(), 100);
        TextC hidden(StringC("S22, dB"), PVrectT{}, StringC(), 100);
        hidden.SetFlagBits(0x400, true);
        plot.labels = {&a, &hidden, &b};
        axis.BuildLabels();
        axis.LayoutTickLabels(axis.GetBbox(), view.get());
        const int32_t extent = axis.LabelExtent();
        const PVrectT box = axis.LayoutAxisLabels(axis.GetBbox(), view.get());
        int32_t w = 0, h = 0;
        a.MeasureText(view.get(), w, h);
        const PVrectT ra = a.GetBbox(), rb = b.GetBbox();
        // The axis's label width reaches past the outer line by at most a line's spare pitch.
        const PVpointT s = axis.StartPoint(), e = axis.EndPoint();
        const int32_t D8 = 90;
        if (c.orientation == 2) {
            // Turned to read upward: the first title lower, the second above it a D/8 gap on, both
            // beside each other a D/8 gap beyond the tick labels, the pair centred on the axis.
            EXPECT_GT(a.Angle(), 1.57);
            EXPECT_EQ(ra.right, extent - D8);
            EXPECT_EQ(rb.right, ra.right);
            EXPECT_EQ(ra.bottom - ra.top, w);
            EXPECT_EQ(ra.top - rb.bottom, D8);
            EXPECT_NEAR((ra.bottom + rb.top) / 2, (s.y + e.y) / 2, 1);
            EXPECT_GE(axis.LabelWidth(), s.x - ra.left);
            EXPECT_LT(axis.LabelWidth(), s.x - ra.left + h);
        } else if (c.orientation == 4) {
            // Turned to read downward: the first title higher.
            EXPECT_LT(a.Angle(), -1.57);
            EXPECT_EQ(ra.left, extent + D8);
            EXPECT_EQ(rb.left, ra.left);
            EXPECT_EQ(rb.top - ra.bottom, D8);
            EXPECT_NEAR((ra.top + rb.bottom) / 2, (s.y + e.y) / 2, 1);
            EXPECT_GE(axis.LabelWidth(), ra.right - s.x);
            EXPECT_LT(axis.LabelWidth(), ra.right - s.x + h);
        } else {
            EXPECT_EQ(a.Angle(), 0);
            EXPECT_EQ(ra.top, extent + D8);
            EXPECT_EQ(rb.top, ra.top);
            EXPECT_EQ(ra.bottom - ra.top, h);
            EXPECT_EQ(rb.left - ra.right, D8);
            EXPECT_NEAR((ra.left + rb.right) / 2, (s.x + e.x) / 2, 1);
            EXPECT_GE(axis.LabelWidth(), ra.bottom - s.y);
            EXPECT_LT(axis.LabelWidth(), ra.bottom - s.y + h);
        }
        EXPECT_EQ(box, ra.Union(rb)) << c.orientation;
        EXPECT_EQ(hidden.GetBbox(), PVrectT{}) << c.orientation;
        axis.SetLabelsOn(0);
        EXPECT_EQ(axis.LayoutAxisLabels(axis.GetBbox(), view.get()), axis.GetBbox()) << c.orientation;
    }
}

TEST_F(AxisLabels, LongTraceLabelsTakeFurtherLinesOrAreShortenedToTheAxis) {
    // Two titles too long to share the 4000 long axis: the second goes a line further out. A plot that
    // truncates (the stacks' plots) shortens each to the axis instead of letting it run past the ends.
    const std::string longText(60, 'x');
    for (const bool truncates : {false, true}) {
        PVrectAxisC axis;
        axistest::placeAxis(axis, plot, 2, 0, 1);
        plot.truncates = truncates;
        TextC a(StringC(longText + " a"), PVrectT{}, StringC(), 100);
        TextC b(StringC(longText + " b"), PVrectT{}, StringC(), 100);
        plot.labels = {&a, &b};
        axis.BuildLabels();
        axis.LayoutTickLabels(axis.GetBbox(), view.get());
        axis.LayoutAxisLabels(axis.GetBbox(), view.get());
        int32_t w = 0, h = 0;
        a.MeasureText(view.get(), w, h);
        ASSERT_GT(w, 4000) << "the fixture's title must be longer than the axis";
        const PVrectT ra = a.GetBbox(), rb = b.GetBbox();
        // The second line lies clear of the first, descenders included.
        EXPECT_LT(rb.right, ra.left) << truncates;
        EXPECT_GT(rb.right, ra.left - h) << truncates;
        EXPECT_EQ(ra.bottom - ra.top, truncates ? 4000 : w) << truncates;
        const int32_t mid = (axis.StartPoint().y + axis.EndPoint().y) / 2;
        EXPECT_EQ(ra.bottom, truncates ? axis.StartPoint().y : mid + w / 2) << truncates;
        EXPECT_GE(axis.LabelWidth(), axis.StartPoint().x - rb.left) << truncates;
        EXPECT_LT(axis.LabelWidth(), axis.StartPoint().x - rb.left + h) << truncates;
    }
}

TEST_F(AxisLabels, FormatAxisValueUsesTheAxisPrefixAndExtraDigits) {
    PVrectAxisC axis;
    axistest::placeAxis(axis, plot, 1, 0, 2.5e9);
    axis.BuildLabels();
    ASSERT_EQ(axis.PrefixLetter(), 'G');
    EXPECT_EQ(axis.FormatAxisValue(1.25e9, 0).str(), "1.2");
    EXPECT_EQ(axis.FormatAxisValue(1.25e9, 2).str(), "1.250");
}

// One decade on a log axis labels 2..9 between its ends, closer and closer toward the top: on a short axis
// the labels that would touch a neighbour are left out, the ends always stay, and none drawn touch.
TEST_F(AxisLabels, CrowdedTickLabelsAreLeftOutAndTheEndsStay) {
    struct {
        int32_t orientation;
        bool logarithmic;
        int32_t length; // of the axis line
        bool leavesOut;
    } cases[] = {
        {1, true, 400, true},   {1, true, 8000, false}, {2, true, 300, true},
        {2, true, 8000, false}, {1, false, 400, false}, {2, false, 300, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::to_string(c.orientation) + (c.logarithmic ? " log " : " linear ") +
                     std::to_string(c.length));
        PVrectAxisC axis;
        axistest::placeAxis(axis, plot, c.orientation, 1, 10);
        axis.Set("Logarithmic", PVvalT::InitInt(c.logarithmic ? 1 : 0));
        axis.SetTickFontSize(100);
        const int32_t w = c.orientation == 1 ? c.length : 2000, h = c.orientation == 1 ? 2000 : c.length;
        axis.SetGeometry(PVrectT::Init(0, 0, h + 2000, w + 2000), 1000, 1000, 1000, 1000);
        axis.LayoutTicks();
        axis.BuildLabels();
        axis.LayoutTickLabels(axis.GetBbox(), view.get());
        const auto n = int32_t(axis.TickLabels().size());
        ASSERT_GE(n, 3);
        EXPECT_TRUE(axis.TickLabelShown(0));
        EXPECT_TRUE(axis.TickLabelShown(n - 1));
        std::vector<PVrectT> shown;
        for (int32_t i = 0; i < n; ++i)
            if (axis.TickLabelShown(i)) shown.push_back(axis.LabelForTick(i)->GetBbox());
        EXPECT_EQ(int32_t(shown.size()) < n, c.leavesOut) << shown.size() << " of " << n;
        for (size_t i = 0; i < shown.size(); ++i)
            for (size_t j = i + 1; j < shown.size(); ++j) {
                const PVrectT &a = shown[i], &b = shown[j];
                EXPECT_FALSE(a.left < b.right && b.left < a.right && a.top < b.bottom && b.top < a.bottom)
                    << i << " and " << j;
            }
    }
}

} // namespace
