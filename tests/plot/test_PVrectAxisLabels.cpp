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

TEST_F(AxisLabels, TraceLabelsStackBeyondTheTickLabels) {
    PVrectAxisC axis;
    axistest::placeAxis(axis, plot, 2, 0, 1);
    TextC a(StringC("S21, dB"), PVrectT{}, StringC(), 100);
    TextC b(StringC("S11, dB"), PVrectT{}, StringC(), 100);
    TextC hidden(StringC("S22, dB"), PVrectT{}, StringC(), 100);
    hidden.SetFlagBits(0x400, true);
    plot.labels = {&a, &hidden, &b};
    axis.BuildLabels();
    axis.LayoutTickLabels(axis.GetBbox(), view.get());
    const int32_t extent = axis.LabelExtent();
    const PVrectT box = axis.LayoutAxisLabels(axis.GetBbox(), view.get());
    // Left axis: turned labels from the tick label extent leftward, a D/8 gap first, one after another.
    EXPECT_GT(a.Angle(), 1.57);
    EXPECT_EQ(a.GetBbox().right, extent - 90);
    EXPECT_EQ(b.GetBbox().right, a.GetBbox().left);
    EXPECT_EQ(box.left, b.GetBbox().left);
    EXPECT_EQ(box.right, a.GetBbox().right);
    EXPECT_EQ(axis.LabelWidth(), axis.StartPoint().x - b.GetBbox().left);
    EXPECT_EQ(hidden.GetBbox(), PVrectT{});
    axis.SetLabelsOn(0);
    EXPECT_EQ(axis.LayoutAxisLabels(axis.GetBbox(), view.get()), axis.GetBbox());
}

TEST_F(AxisLabels, FormatAxisValueUsesTheAxisPrefixAndExtraDigits) {
    PVrectAxisC axis;
    axistest::placeAxis(axis, plot, 1, 0, 2.5e9);
    axis.BuildLabels();
    ASSERT_EQ(axis.PrefixLetter(), 'G');
    EXPECT_EQ(axis.FormatAxisValue(1.25e9, 0).str(), "1.2");
    EXPECT_EQ(axis.FormatAxisValue(1.25e9, 2).str(), "1.250");
}

} // namespace
