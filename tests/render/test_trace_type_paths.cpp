// What the drawing paths of the trace types decide, apart from any view: digital steps with clamping and
// gaps, the bus display list and the fitting of its value texts, spectral stems and arrowheads,
// histogram bars, the scatter filter and the density colour run.
#include "render/PVbusDisplayListC.h"
#include "render/PVdensityColourRunT.h"
#include "render/PVdigitalStepsC.h"
#include "render/PVhistogramBarsC.h"
#include "render/PVscatterFilterC.h"
#include "render/PVspectralStemsC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

namespace {

using Step = PVdigitalStepT;
constexpr auto Move = Step::MoveE;
constexpr auto Line = Step::LineE;
constexpr auto Gap = Step::GapMarkerE;
constexpr auto Dot = Step::DotE;

// The operation's number picks its letter out of "MLGD", so the text is right only while Move,
// Line, Gap and Dot are numbered 0 to 3 in that order. A move to (0,100) prints as "M(0,100) ".
std::string show(const std::vector<Step>& steps) {
    std::string s;
    for (const Step& t : steps)
        s += std::string("MLGD").substr(size_t(t.op), 1) + "(" + std::to_string(t.at.x) + "," +
             std::to_string(t.at.y) + ") ";
    return s;
}

// `missing` holds indices into `points`, not x positions: a 2 takes out the third sample, whatever
// its x.
struct DigitalCaseT {
    const char* what;
    std::vector<PVpointT> points;
    std::vector<int64_t> missing;
    std::vector<Step> expected;
};

// Region x 0..100, y 0..200; the zero line at y 150.
const DigitalCaseT kDigitalCases[] = {
    {"steps hold each level until the next sample",
     {{0, 100}, {10, 50}, {20, 50}},
     {},
     {{Move, {0, 100}}, {Line, {10, 100}}, {Line, {10, 50}}, {Line, {20, 50}}, {Line, {20, 50}}}},
    {"a sample below the plot draws up to the border and goes on from the clamped position",
     {{0, 100}, {10, 300}, {20, 100}},
     {},
     {{Move, {0, 100}}, {Line, {10, 100}}, {Line, {10, 200}}, {Move, {20, 200}}, {Line, {20, 100}}}},
    {"a missing sample breaks the line, shows on the zero line, and the next sample shows a dot",
     {{0, 100}, {10, 50}, {20, 80}, {30, 60}, {40, 60}},
     {2},
     {{Move, {0, 100}},
      {Line, {10, 100}},
      {Line, {10, 50}},
      {Gap, {20, 150}},
      {Dot, {30, 60}},
      {Move, {30, 60}},
      {Line, {40, 60}},
      {Line, {40, 60}}}},
    {"leading missing samples are marked before the steps start",
     {{0, 100}, {10, 50}, {20, 50}},
     {0},
     {{Gap, {0, 150}}, {Move, {10, 50}}, {Line, {20, 50}}, {Line, {20, 50}}}},
    {"a lone present last sample is a dot", {{0, 100}, {10, 50}}, {0}, {{Gap, {0, 150}}, {Dot, {10, 50}}}},
    {"no present sample: markers only", {{0, 100}, {500, 50}}, {0, 1}, {{Gap, {0, 150}}}},
    {"after a gap, samples outside the plot are passed over to the first one inside",
     {{0, 100}, {10, 100}, {20, 90}, {130, 90}, {60, 40}, {70, 40}},
     {2},
     {{Move, {0, 100}},
      {Line, {10, 100}},
      {Line, {10, 100}},
      {Gap, {20, 150}},
      {Dot, {60, 40}},
      {Move, {60, 40}},
      {Line, {70, 40}},
      {Line, {70, 40}}}},
};

TEST(DigitalSteps, StepsClampingAndGaps) {
    // The rectangle takes top, left, bottom, right, so this one is 200 high and 100 wide. The 150
    // is the level on which gap markers are expected, whatever y the missing sample has.
    const PVdigitalStepsC steps(PVrectT::Init(0, 0, 200, 100), 150);
    for (const DigitalCaseT& c : kDigitalCases) {
        const auto missing = c.missing;
        // Stays an empty function when no sample is missing, so the table also covers Build
        // without a predicate.
        PVsegmentPresentF present;
        if (!missing.empty())
            present = [missing](int64_t k) {
                return std::find(missing.begin(), missing.end(), k) == missing.end();
            };
        std::vector<Step> out;
        // Each following sample gives two steps, a horizontal one at the old level and a vertical
        // one to the new, even where the level stays: (20,50) after (10,50) therefore appears
        // twice. A y of 300 is held at the border, 200; from there the run along the border is a
        // Move, so nothing is drawn until the line comes back in.
        steps.Build(c.points.data(), int64_t(c.points.size()), present, out);
        EXPECT_EQ(out, c.expected) << c.what << "\n got " << show(out) << "\nwant " << show(c.expected);
    }
}

// A measure of fixed-width characters: each as wide as the size, as high as the size.
void measure(const StringC& text, int32_t size, int32_t& w, int32_t& h) {
    // Width counts the bytes of the string, so "A5" at size 10 is 20 wide and 10 high. The
    // positions expected in the bus tests are worked out from this.
    w = size * int32_t(text.str().size());
    h = size;
}

// The defaults let the axis end coincide with the plot's right edge, at 1000; tests that need the
// two apart set `xEnd` or the region themselves.
PVbusDisplayListC::SettingsT busSettings(int32_t resolution = 72, int32_t fontSize = 10) {
    PVbusDisplayListC::SettingsT s;
    s.region = PVrectT::Init(0, 0, 1000, 1000);
    s.drawResolution = resolution;
    s.xEnd = 1000;
    s.fontSize = fontSize;
    return s;
}

// The y expected is the middle of the rails, 430, plus half the text's height, since a text hangs
// on its base line: (10 + 400 + 460) / 2 = 435. In a span of 15, "A5" needs 16 at size 8 and 14 at
// size 7, so 7 is taken. Upright, "ABCD" is 10 across and 40 along, which goes into 12 by 60 at
// the full size.
TEST(BusDisplayList, AValueIsWrittenFlatUprightOrNotAtAll) {
    const PVbusDisplayListC list(busSettings(), {}, measure);
    // Rails at 400 and 460: 60 high. Span from 100.
    struct {
        const char* what;
        const char* text;
        int32_t width;
        bool placed;
        uint8_t rotated;
        int32_t size;
        PVpointT at;
    } cases[] = {
        {"fits flat at the font size, centred",
         "A5",
         100,
         true,
         0,
         10,
         {100 + (100 - 20) / 2, (10 + 860) / 2}},
        {"fits flat at a smaller size", "A5", 15, true, 0, 7, {100 + (15 - 14) / 2, (7 + 860) / 2}},
        {"too narrow flat even at the smallest size: upright",
         "ABCD",
         12,
         true,
         1,
         10,
         {100 + (12 + 10) / 2, (40 + 860) / 2}},
        {"fits neither way: left out", "ABCDEFGHIJ", 2, false, 0, 0, {}},
        {"an empty value is not written", "", 100, false, 0, 0, {}},
    };
    for (const auto& c : cases) {
        const auto label = list.PlaceText(c.text, 100, c.width, 400, 460);
        ASSERT_EQ(label.has_value(), c.placed) << c.what;
        // Values that are rightly left out have no label to look into; the assertion above has
        // already compared the outcome.
        if (!label) continue;
        EXPECT_EQ(label->rotated, c.rotated) << c.what;
        EXPECT_EQ(label->size, c.size) << c.what;
        EXPECT_EQ(label->at, c.at) << c.what << ": " << label->at.x << "," << label->at.y;
        EXPECT_EQ(label->kind, 1);
    }
}

TEST(BusDisplayList, TextsStayInsideThePlotAndLeftOfTheAxisEnd) {
    PVbusDisplayListC::SettingsT s = busSettings();
    // A 100 wide span from 100 puts "A5" at 140, and a smaller size would start still further
    // right, at 150 less the size, so shrinking can't bring it left of 130. From 50 the text
    // starts at 90 and fits.
    s.xEnd = 130;
    const PVbusDisplayListC list(s, {}, measure);
    EXPECT_FALSE(list.PlaceText("A5", 100, 100, 400, 460)) << "starts at 140, right of the axis end";
    EXPECT_TRUE(list.PlaceText("A5", 50, 100, 400, 460));
    // The base line would be at (10 + 985 + 1045) / 2 = 1020, below the plot's 1000. No smaller
    // size helps, as the middle of the rails is already at 1015.
    EXPECT_FALSE(list.PlaceText("A5", 50, 100, 985, 1045)) << "the text's base line falls below the plot";
}

TEST(BusDisplayList, LowDrawResolutionsAndOddFontSizesEndTheFitting) {
    for (int32_t resolution : {71, 50, 0, -144})
        for (int32_t fontSize : {10, 1000, 0, -5}) {
            // Counts the measurements of one combination only. The measuring function refers to
            // it, so it has to be declared before the list and outlive it.
            int calls = 0;
            const PVbusDisplayListC list(busSettings(resolution, fontSize), {},
                                         [&calls](const StringC& t, int32_t size, int32_t& w, int32_t& h) {
                                             ++calls;
                                             measure(t, size, w, h);
                                         });
            // Must hold for a resolution of 0 and for negative ones too, where plain scaling would
            // give no width or a negative one.
            EXPECT_GE(list.HalfWidth(), 1);
            EXPECT_FALSE(list.PlaceText("ABCDEFGHIJ", 100, 2, 400, 460));
            // Allows two measurements, flat and upright, for each size from the font size down to
            // 1: 20 for size 10, 2000 for 1000, and 2 where the font size is 0 or negative. The
            // text is too long for either direction, so the search has to run to its end.
            EXPECT_LE(calls, 2 * std::max(fontSize, 1)) << resolution << " " << fontSize;
        }
}

// The order of the members matters: `segment` is sized from `values`, which must be built first,
// as the parameter has been moved from by then. The extra point is the closing one.
struct BusSegmentT {
    std::vector<std::string> values; // one per sample
    PVtraceSegmentC segment;
    explicit BusSegmentT(std::vector<std::string> v, int32_t always = 0)
        : values(std::move(v)), segment(int64_t(values.size()) + 1) {
        // Samples 100 apart from x 100, the level flipping where the value changes, a closing point.
        int32_t y = 460;
        // The last round, k equal to the number of values, makes the closing point: it keeps the
        // level, and the test of k comes before `values[k]` so that nothing is read past the end.
        // A, A, B, B, A gives 460, 460, 400, 400, 460, 460 at x 100 to 600.
        for (size_t k = 0; k <= values.size(); ++k) {
            if (k > 0 && k < values.size() && (always || values[k] != values[k - 1]))
                y = y == 460 ? 400 : 460;
            segment.Points()[k] = {int32_t(100 + 100 * k), y};
        }
    }
    // The function returned refers to this object, which must stay in place as long as the
    // function is used. The closing point has no value of its own and gets an empty text.
    PVbusDisplayListC::TextAtF TextAt() const {
        return
            [this](int64_t i) { return i < int64_t(values.size()) ? StringC(values[size_t(i)]) : StringC(); };
    }
};

TEST(BusDisplayList, OneTextPerHeldValueOrOnePerSample) {
    for (int32_t always : {0, 1}) {
        BusSegmentT bus({"A", "A", "B", "B", "A"}, always);
        PVbusDisplayListC::SettingsT s = busSettings();
        // Has to agree with the way the points were made: with `always` the level flips at every
        // sample, so each one has a span of its own, 100 wide.
        s.alwaysTransitions = always;
        // The list itself is a temporary; what it builds stays in the segment, where the checks
        // below read it.
        PVbusDisplayListC(s, bus.TextAt(), measure).Build(bus.segment);
        std::vector<std::string> texts;
        std::vector<int32_t> xs;
        for (const PVtraceLabelT& l : *bus.segment.StringList()) {
            texts.push_back(l.text.str());
            xs.push_back(l.at.x);
            EXPECT_EQ(l.rotated, 0);
        }
        if (always) {
            EXPECT_EQ(texts, (std::vector<std::string>{"A", "A", "B", "B", "A"}));
            continue;
        }
        EXPECT_EQ(texts, (std::vector<std::string>{"A", "B", "A"}));
        // Centred over the samples holding them: 100..300, 300..500, 500..600.
        EXPECT_EQ(xs, (std::vector<int32_t>{200 - 5, 400 - 5, 550 - 5}));
    }
}

TEST(BusDisplayList, AValueHeldPastThePlotIsCentredInItsVisiblePart) {
    BusSegmentT bus({"A", "B"});
    // Without clipping, B's text would be centred near x 50000, far out of sight.
    bus.segment.Points()[2].x = 100000; // the closing point, far right of the axis end
    PVbusDisplayListC::SettingsT s = busSettings();
    s.region.left = 150;
    s.xEnd = 500;
    PVbusDisplayListC(s, bus.TextAt(), measure).Build(bus.segment);
    std::vector<int32_t> xs;
    for (const PVtraceLabelT& l : *bus.segment.StringList())
        xs.push_back(l.at.x);
    // A is held over 100 to 200 but visible only from 150, so it is centred in 50; B is visible
    // from 200 to the axis end at 500, so in 300. Each text is 10 wide, which gives 170 and 345.
    EXPECT_EQ(xs, (std::vector<int32_t>{150 + (50 - 10) / 2, 200 + (300 - 10) / 2}));
}

TEST(BusDisplayList, RailsCrossAtEachChange) {
    BusSegmentT bus({"A", "B"});
    PVbusDisplayListC(busSettings(), bus.TextAt(), measure).Build(bus.segment);
    std::vector<std::pair<int32_t, int32_t>> got;
    // A move is marked by a negative y, which lets one pair compare both operation and position.
    // This works because all the y values here are above 0.
    for (const PVopcodeRecT& r : *bus.segment.LineList())
        got.push_back({r.x, r.opcode == PVopMoveE ? -r.y : r.y});
    // Points (100,460) (200,400) and the closing (300,400); m = 1, so each X is 4 wide.
    const std::vector<std::pair<int32_t, int32_t>> want = {{100, -460}, {102, 460}, {198, 460},  {202, 400},
                                                           {298, 400},  {302, 400}, {100, -460}, {100, 400},
                                                           {198, 400},  {202, 460}, {298, 460},  {302, 460}};
    // The first six entries follow the points, the last six the opposite rail, whose y is 860 less
    // the point's. The second rail starts with a line from 460 to 400, which closes the bus at its
    // left end. At 300 the level doesn't change, so both rails run straight through.
    EXPECT_EQ(got, want);
}

TEST(BusDisplayList, OneSampleIsASinglePointSymbol) {
    // A single point without a closing one spans no width, so there is no room for a text although
    // the callback offers one.
    PVtraceSegmentC seg(1);
    seg.Points()[0] = {100, 400};
    PVbusDisplayListC(
        busSettings(), [](int64_t) { return StringC("A"); }, measure)
        .Build(seg);
    ASSERT_EQ(seg.SymbolList()->size(), 1u);
    EXPECT_EQ(seg.SymbolList()->at(0).opcode, PVopSinglePointSymbolE);
    EXPECT_TRUE(seg.StringList()->empty());
}

TEST(SpectralStems, ArrowheadsKeepAFewPixelsForThinLines) {
    const PVarrowheadT thick = PVarrowheadT::For(10, 3);
    EXPECT_EQ(thick.halfBase, 20);
    EXPECT_EQ(thick.depth, 40);
    // Scaled like the thick one, twice and four times the width, this head would measure 2 and 4.
    // The values expected are instead 3 and 5 times the second argument.
    const PVarrowheadT thin = PVarrowheadT::For(1, 3);
    EXPECT_EQ(thin.halfBase, 9);
    EXPECT_EQ(thin.depth, 15);
    // The last argument raises only the tip, from 300 to 296; the base stays at 300 plus the depth
    // of 40. The fourth corner repeats the first to close the outline.
    const auto corners = thick.At({500, 300}, 4);
    EXPECT_EQ(corners[0], (PVpointT{500, 296}));
    EXPECT_EQ(corners[1], (PVpointT{480, 340}));
    EXPECT_EQ(corners[2], (PVpointT{520, 340}));
    EXPECT_EQ(corners[3], corners[0]);
}

TEST(SpectralStems, StemsMarkersAndThinning) {
    // Region x 0..100, y axis start at 200.
    const std::vector<PVpointT> p = {{10, 50}, {10, 50}, {20, 250}, {30, 60}, {150, 60}, {40, 70}};
    const PVsegmentPresentF present = [](int64_t k) { return k != 3; };
    for (bool thin : {false, true}) {
        PVspectralStemsC stems(PVrectT::Init(0, 0, 300, 100), 200, 2);
        stems.Collect(p.data(), 0, int64_t(p.size()), present, thin);
        std::vector<PVpointT> wantStems = {{10, 50}, {40, 70}};
        // Thinning drops the second of two equal stems in a row; without it both stay, in the
        // order of the points.
        if (!thin) wantStems.insert(wantStems.begin(), PVpointT{10, 50});
        EXPECT_EQ(stems.Stems(), wantStems) << thin;
        // Below the axis start, or missing: a marker; right of the plot: nothing.
        EXPECT_EQ(stems.Markers(), (std::vector<PVpointT>{{20, 250}, {30, 60}})) << thin;
    }
}

// Writes each step as text: M or L with its position, F with left, right and top. The bottom of a
// fill isn't written, so these tests don't check it. An empty `present` takes every point as
// there.
std::vector<std::string> bars(const std::vector<PVpointT>& p, int32_t pixel, bool filled,
                              const PVsegmentPresentF& present = {}) {
    const PVhistogramBarsC b(PVrectT::Init(0, 0, 1000, 10000), 1000, pixel, filled);
    std::vector<PVhistogramStepT> out;
    b.Build(p.data(), int64_t(p.size()), present, out);
    std::vector<std::string> s;
    for (const auto& t : out)
        s.push_back(t.op == PVhistogramStepT::FillE
                        ? "F" + std::to_string(t.fill.left) + ":" + std::to_string(t.fill.right) + ":" +
                              std::to_string(t.fill.top)
                        : std::string(t.op == PVhistogramStepT::MoveE ? "M" : "L") + std::to_string(t.at.x) +
                              "," + std::to_string(t.at.y));
    return s;
}

TEST(HistogramBars, OnePointIsATenthOfItsXWide) {
    // With no neighbour to set the width, 4000 / 10 = 400 is used, 200 to either side of the
    // point.
    EXPECT_EQ(bars({{4000, 100}}, 1, false),
              (std::vector<std::string>{"M3800,1000", "L3800,100", "L4200,100", "L4200,1000"}));
}

TEST(HistogramBars, NeighboursShareEdgesAndFillsFollowTheOutline) {
    // The shared edge lies midway between the points, at 200, and the outer edges lie as far out
    // on the other side, at 0 and 400. The second bar goes on from the first one's foot without a
    // new move.
    EXPECT_EQ(bars({{100, 500}, {300, 200}}, 1, true),
              (std::vector<std::string>{"M0,1000", "L0,500", "L200,500", "L200,1000", "F0:200:500",
                                        "L200,200", "L400,200", "L400,1000", "F200:400:200"}));
    // Bars thinner than a pixel are single vertical lines.
    EXPECT_EQ(bars({{100, 500}, {102, 200}}, 5, true),
              (std::vector<std::string>{"M99,1000", "L99,500", "L99,1000", "L101,200", "L101,1000"}));
    // A missing first point is passed over without a mark.
    EXPECT_EQ(bars({{100, 500}, {4000, 100}}, 1, false, [](int64_t k) { return k == 1; }).front(),
              "M3800,1000");
}

TEST(ScatterFilter, TheLaterSweepKeepsASharedPoint) {
    PVtraceSegmentC first(3), second(2);
    first.Points() = {{10, 10}, {20, 20}, {30, 30}};
    second.Points() = {{20, 20}, {40, 40}};
    PVscatterFilterC filter(PVrectT::Init(0, 0, 100, 100), 1, 1000, {});
    // The filter remembers the places taken from one call to the next, so the order of the calls
    // decides which sweep keeps a shared point. The later sweep goes first and keeps (20,20); the
    // earlier one is left with 10 and 30.
    filter.Filter(second, {});
    filter.Filter(first, {});
    auto xs = [](const PVopcodeListT& l) {
        std::vector<int32_t> v;
        for (const auto& r : l)
            v.push_back(r.x);
        return v;
    };
    EXPECT_EQ(xs(*second.SymbolList()), (std::vector<int32_t>{20, 40}));
    EXPECT_EQ(xs(*first.SymbolList()), (std::vector<int32_t>{10, 30}));
    // One coarse cell of 1000 units holds them all: the alternate list keeps the first symbol only.
    EXPECT_EQ(xs(*second.AlternateSymbolList()), (std::vector<int32_t>{20}));
    // The coarse cells are remembered across calls as well: the later sweep has already taken the
    // only one.
    EXPECT_TRUE(first.AlternateSymbolList()->empty());
}

TEST(ScatterFilter, PointsOfOnePixelShareASymbol) {
    PVtraceSegmentC seg(5);
    seg.Points() = {{1, 1}, {9, 9}, {12, 1}, {-3, 5}, {-9, 1}};
    // Pixels must be found by rounding down, not towards 0: otherwise -3 would fall into the same
    // pixel as 1 and its symbol would be lost. (-9,1) goes because (-3,5) came first in that
    // pixel.
    PVscatterFilterC filter(PVrectT::Init(-100, -100, 100, 100), 10, 1000, {});
    filter.Filter(seg, {});
    std::vector<PVpointT> kept;
    for (const auto& r : *seg.SymbolList())
        kept.push_back({r.x, r.y});
    // Pixels of 10 units: 0..9 and -10..-1 are one pixel each way.
    EXPECT_EQ(kept, (std::vector<PVpointT>{{1, 1}, {12, 1}, {-3, 5}}));
}

TEST(ScatterFilter, CoarseCellsAreAFortiethOfThePlotHeight) {
    // Turns the vertical direction round, so the converted bottom lies below the top in number;
    // the cell size must still come out positive. A height of 800 gives 800 / 40 = 20, while 30 /
    // 40 would be 0 and is raised to 1.
    const auto flip = [](const PVpointT& p) { return PVpointT{p.x, -p.y}; };
    EXPECT_EQ(PVscatterFilterC::CoarseCell(PVrectT::Init(0, 0, 800, 100), flip), 20);
    EXPECT_EQ(PVscatterFilterC::CoarseCell(PVrectT::Init(0, 0, 30, 100), flip), 1);
}

TEST(DensityColourRun, GroupsOfSweepsShareAColour) {
    // 20 sweeps over 5 colours go in fives, one more than the even share of 4, and a single colour
    // takes all 4 sweeps. The result is 0 when there are no more sweeps than colours, or when the
    // number of colours is 0 or negative.
    struct {
        int32_t colours, sweeps, perColour;
    } cases[] = {{5, 20, 5}, {3, 10, 4}, {3, 9, 4}, {3, 3, 0}, {1, 4, 4}, {0, 20, 0}, {-2, 20, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(PVdensityColourRunT::SweepsPerColour(c.colours, c.sweeps), c.perColour)
            << c.colours << " " << c.sweeps;
    // 20 sweeps, 5 colours: the cursor moves on after sweeps 5, 10 and 15.
    std::vector<int32_t> after;
    // Sweeps count from 0, and 0 itself doesn't move the cursor although it is a multiple of 5.
    // The first colour thus covers sweeps 0 to 5, the next ones 6 to 10 and 11 to 15, and the last
    // 16 to 19.
    for (int32_t i = 0; i < 20; ++i)
        if (PVdensityColourRunT::AdvancesAfter(5, i)) after.push_back(i);
    EXPECT_EQ(after, (std::vector<int32_t>{5, 10, 15}));
    EXPECT_EQ(PVdensityColourRunT::Next(3, 4), 0);
    EXPECT_EQ(PVdensityColourRunT::Next(2, 4), 3);
    // With no colours there is nothing to wrap around, and the cursor stays at 0 instead of a
    // division by 0.
    EXPECT_EQ(PVdensityColourRunT::Next(0, 0), 0);
}

} // namespace
