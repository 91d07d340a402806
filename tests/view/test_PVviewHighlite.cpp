// Highlights: the outline in the highlight style, XOR unless the view says otherwise, and every view
// attribute back as it was.
#include "ViewTestSupport.h"

#include <algorithm>
#include <cmath>
#include <functional>

using viewtest::DefaultsScope;
using viewtest::ViewOnRecorder;

namespace {

// The three values differ from one another, so a colour, type or width taken from the wrong entry
// would show. OutlineStaysXorWhenTheRestoredAttributesEqualTheHighlight sets the same numbers by
// hand, so change both together.
const std::map<std::string, int> kStyle = {
    {"HighliteLineColor", 1}, {"HighliteLineType", 2}, {"HighliteLineWidth", 3}};

// A snapshot of what a highlight may change on its way. It is filled by position, so a new field
// needs its place in attrs() in the same order and a term in operator==, or its loss goes
// unnoticed.
struct AttrsT {
    int32_t type, width, mode, fg, bg, fill;
    PVpointT pen;
    bool operator==(const AttrsT& o) const {
        return type == o.type && width == o.width && mode == o.mode && fg == o.fg && bg == o.bg &&
               fill == o.fill && pen == o.pen;
    }
};

AttrsT attrs(const PVviewC& v) {
    return {v.LineType(),        v.LineWidth(),   v.DrawMode(),   v.ForegroundColor(),
            v.BackgroundColor(), v.FillPattern(), v.PenPosition()};
}

// One entry for each kind of highlight. AttributesComeBackAsTheyWere expects as many draw calls as
// there are entries, so adding one changes its count of 3.
const std::function<void(PVviewC&)> kHighlites[] = {
    [](PVviewC& v) {
        v.DrawHighliteLine({10, 10}, {200, 150});
    },
    [](PVviewC& v) {
        v.DrawHighliteRect({20, 20}, {300, 200});
    },
    [](PVviewC& v) {
        v.DrawHighliteArc({150, 150}, {200, 150}, M_PI);
    },
};

} // namespace

// The parameter says whether the highlights are drawn inside a batch, where restoring attributes
// too early would affect lines that are still pending.
class PVviewHighlite : public ViewOnRecorder, public ::testing::WithParamInterface<bool> {};

TEST_P(PVviewHighlite, AttributesComeBackAsTheyWere) {
    DefaultsScope d(kStyle);
    const bool batched = GetParam();
    // Colour 3 and width 1 differ from the highlight's 1 and 3, and the pen stands away from every
    // highlight's points, so a value left behind is seen.
    view->SetForegroundColor(3);
    view->SetLineWidth(1);
    view->SetFillPattern(-2);
    view->MoveTo({7, 9});
    const AttrsT before = attrs(*view);
    for (const auto& highlite : kHighlites) {
        if (batched) view->BeginDrawBatch();
        highlite(*view);
        if (batched) view->EndDrawBatch();
        EXPECT_TRUE(attrs(*view) == before);
    }
    EXPECT_EQ(drawCalls().size(), 3u);
}

TEST_P(PVviewHighlite, DrawingTwiceLeavesEveryPixelAsItWas) {
    DefaultsScope d(kStyle);
    const bool batched = GetParam();
    view->SetFillPattern(-2);
    view->SetForegroundColor(2);
    // The filled area lies under part of both outlines. They cross white page as well as colour,
    // and XOR has to bring back both.
    view->DrawRect(PVrectT::Init(50, 50, 250, 350));
    view->SetFillPattern(-1);
    const QImage before = image();
    for (int i = 0; i < 2; ++i) {
        if (batched) view->BeginDrawBatch();
        view->DrawHighliteLine({10, 10}, {390, 290});
        view->DrawHighliteRect({20, 20}, {300, 200});
        if (batched) view->EndDrawBatch();
        // Without this check a highlight that draws nothing would pass, since the picture would
        // also be unchanged at the end.
        if (i == 0) {
            EXPECT_NE(image(), before);
        }
    }
    EXPECT_EQ(image(), before);
    // The outline was drawn in XOR, then the device went back to the view's normal mode.
    EXPECT_EQ(calls("set_xor_drawing_mode 1").size(), 4u);
    // Two rounds of two highlights make four switches on and four off, in a batch as well as
    // outside one.
    EXPECT_EQ(calls("set_xor_drawing_mode 0").size(), 4u);
}

INSTANTIATE_TEST_SUITE_P(BatchedOrNot, PVviewHighlite, ::testing::Bool());

using PVviewHighliteModes = ViewOnRecorder;

TEST_F(PVviewHighliteModes, NoXorStatusDrawsNormallyAndRestoresXor) {
    DefaultsScope d(kStyle);
    // With this status the highlight is drawn in normal mode, so a view already in XOR has to
    // leave it for the outline and return to it.
    view->Set("ViewStatus", PVvalT::InitInt(PVviewC::HighliteNoXorE));
    view->SetDrawMode(1);
    gplot_clear_recording(dev.get());
    view->DrawHighliteRect({20, 20}, {300, 200});
    EXPECT_EQ(view->DrawMode(), 1);
    const auto modes = calls("set_xor_drawing_mode");
    ASSERT_EQ(modes.size(), 2u);
    EXPECT_EQ(modes[0].rfind("set_xor_drawing_mode 0", 0), 0u);
    EXPECT_EQ(modes[1].rfind("set_xor_drawing_mode 1", 0), 0u);
    const auto log = gplot_get_recording(dev.get());
    const auto rect = std::find_if(log.begin(), log.end(),
                                   [](const std::string& l) { return l.rfind("draw_rect", 0) == 0; });
    const auto back = std::find(log.begin(), log.end(), modes[1]);
    // If no outline was recorded, the search gives the end of the log, which lies after every
    // entry, so the comparison fails then too.
    EXPECT_LT(rect - log.begin(), back - log.begin()) << "the outline is drawn before XOR comes back";
}

// The arc is drawn in the view's own mode with the status set or cleared. Drawing it a second time
// therefore does not take it away as it does for a line or rectangle.
TEST_F(PVviewHighliteModes, ArcNeverTouchesTheXorState) {
    DefaultsScope d(kStyle);
    view->Set("ViewStatus", PVvalT::InitInt(PVviewC::HighliteNoXorE));
    view->DrawHighliteArc({150, 150}, {200, 150}, M_PI);
    view->Set("ClearViewStatus", PVvalT::InitInt(PVviewC::HighliteNoXorE));
    view->DrawHighliteArc({150, 150}, {200, 150}, M_PI);
    EXPECT_TRUE(calls("set_xor_drawing_mode").empty());
    EXPECT_EQ(calls("draw_arc_world").size(), 2u);
}

TEST_F(PVviewHighliteModes, OutlineStaysXorWhenTheRestoredAttributesEqualTheHighlight) {
    // Every attribute already equals the highlight style, so restoring them flushes nothing; the
    // outline must still be drawn before the draw mode goes back.
    DefaultsScope d(kStyle);
    view->SetForegroundColor(1);
    view->SetLineType(2);
    view->SetLineWidth(3);
    view->BeginDrawBatch();
    // Two flushes are needed around the outline: this line must go out before XOR is switched on,
    // and the outline before it is switched off.
    view->DrawLine({0, 100}, {50, 100}); // a normal line, pending before the highlight
    view->DrawHighliteLine({0, 150}, {300, 150});
    view->EndDrawBatch();
    const auto log = gplot_get_recording(dev.get());
    // Each entry is cut to its function name. For the XOR switch two more characters are kept, the
    // blank and the digit, so that on and off can be told apart.
    std::vector<std::string> order;
    for (const std::string& l : log)
        if (l.rfind("draw_", 0) == 0 || l.rfind("set_xor", 0) == 0)
            order.push_back(l.substr(0, l.find(' ')) +
                            (l.rfind("set_xor", 0) == 0 ? l.substr(l.find(' '), 2) : ""));
    EXPECT_EQ(order, (std::vector<std::string>{"draw_segments_world", "set_xor_drawing_mode 1",
                                               "draw_segments_world", "set_xor_drawing_mode 0"}));
}
