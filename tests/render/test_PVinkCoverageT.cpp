// Dropping the lines of a hairline trace that would ink no new pixel: a line over pixels already inked
// goes, the pen moves to where the next kept line starts, and a line with one new pixel stays. With
// pixel runs, the lines inside the plot leave the list and their runs paint the same pixels.
#include "render/PVinkCoverageT.h"

#include "plotdev/GThinLines.h"
#include "render/PVcellRunDecimatorC.h"

#include <QImage>
#include <gtest/gtest.h>

#include <cmath>
#include <optional>

#include <random>
#include <string>
#include <vector>

namespace {

// Pixels ten world units wide each way; no y flip.
PVcellMapperT tenUnitPixels() {
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = m.sy = 0.1;
    return m;
}

std::string ops(const PVopcodeListT& list) {
    std::string s;
    for (const PVopcodeRecT& r : list)
        s += (r.opcode == PVopMoveE ? "M" : r.opcode == PVopLineE ? "L" : "?") + std::to_string(r.x) + "," +
             std::to_string(r.y) + " ";
    return s;
}

PVopcodeListT list(const std::vector<PVopcodeRecT>& recs) { return PVopcodeListT(recs.begin(), recs.end()); }

struct InkCaseT {
    const char* name;
    PVopcodeListT in;
    const char* out;
};

TEST(InkCoverage, DropsLinesThatInkNothingNew) {
    const InkCaseT cases[] = {
        {"a line back over its own pixels goes; the next line starts with a move",
         list({{0, 0, PVopMoveE}, {300, 0, PVopLineE}, {0, 0, PVopLineE}, {0, 300, PVopLineE}}),
         "M0,0 L300,0 M0,0 L0,300 "},
        {"a line one pixel longer than an earlier one stays",
         list({{0, 0, PVopMoveE}, {300, 0, PVopLineE}, {0, 0, PVopLineE}, {310, 0, PVopLineE}}),
         "M0,0 L300,0 M0,0 L310,0 "},
        {"a line along a different staircase stays",
         list({{0, 0, PVopMoveE}, {300, 100, PVopLineE}, {0, 10, PVopLineE}}),
         "M0,0 L300,100 L0,10 "},
        {"a line reaching past the inset border is kept and inks nothing",
         list({{0, 0, PVopMoveE}, {1900, 0, PVopLineE}, {0, 0, PVopLineE}, {1900, 0, PVopLineE}}),
         "M0,0 L1900,0 L0,0 L1900,0 "},
        {"a dropped line at the end leaves no move behind",
         list({{0, 0, PVopMoveE}, {300, 0, PVopLineE}, {0, 0, PVopLineE}}),
         "M0,0 L300,0 "},
    };
    for (const InkCaseT& c : cases) {
        PVopcodeListT l = c.in;
        PVinkCoverageT(tenUnitPixels(), PVrectT::Init(-2000, -2000, 2000, 2000), 200).Filter(l);
        EXPECT_EQ(ops(l), c.out) << c.name;
    }
}

TEST(InkCoverage, ASolidAreaSwallowsTheLinesInsideIt) {
    // Rows of ink fill a square of 1200 pixels; after them every line inside it goes, one leaving it stays.
    PVopcodeListT l;
    for (int y = 0; y < 1200; ++y) {
        l.push_back({0, 10 * y, PVopMoveE});
        l.push_back({11990, 10 * y, PVopLineE});
    }
    l.push_back({100, 100, PVopMoveE});
    l.push_back({11000, 9000, PVopLineE});
    l.push_back({200, 11000, PVopLineE});
    l.push_back({200, 12500, PVopLineE});
    PVinkCoverageT ink(tenUnitPixels(), PVrectT::Init(-100, -100, 13000, 13000), 10);
    ink.Filter(l);
    ASSERT_GE(l.size(), 2u);
    EXPECT_EQ(ops(PVopcodeListT(l.end() - 2, l.end())), "M200,11000 L200,12500 ");
    EXPECT_EQ(ink.Dropped(), 2);
}

} // namespace

namespace {

// A 320 x 240 image with the lines of `list` drawn as the image device draws hairlines: every line
// stroked, or (`inked`) the list filtered with its pixel runs and then the lines left stroked and the
// runs painted.
QImage drawLines(PVopcodeListT list, bool inked, const QRect& clip, PVpixelRunListT* runsOut = nullptr) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    const PVcellMapperT map = tenUnitPixels();
    PVpixelRunListT runs;
    if (inked) PVinkCoverageT(map, PVrectT::Init(0, 0, 2390, 3190), 10).Filter(list, runs);
    GThinLinesC thin;
    EXPECT_TRUE(thin.Begin(image, qRgb(0, 0, 255), clip));
    QPoint pen;
    for (const PVopcodeRecT& r : list) {
        const PVpointT d = map.Device({r.x, r.y});
        if (r.opcode == PVopLineE) thin.Line(pen, QPoint(d.x, d.y));
        pen = QPoint(d.x, d.y);
    }
    thin.Runs(runs.data(), int(runs.size()));
    if (runsOut) *runsOut = runs;
    return image;
}

PVopcodeListT randomLines(int count, int seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(10, 3180), y(10, 2380);
    PVopcodeListT l{{x(rng), y(rng), PVopMoveE}};
    for (int i = 0; i < count; ++i)
        l.push_back({x(rng), y(rng), PVopLineE});
    return l;
}

} // namespace

TEST(InkCoverage, PaintingTheRunsGivesTheImageOfStrokingEveryLine) {
    const QRect whole(0, 0, 320, 240);
    const struct {
        const char* name;
        PVopcodeListT lines;
        QRect clip;
    } cases[] = {
        {"nothing to draw", {}, whole},
        {"a line of one pixel, and one of two",
         list({{200, 200, PVopMoveE}, {200, 200, PVopLineE}, {300, 300, PVopMoveE}, {310, 300, PVopLineE}}), whole},
        {"lines along the four edges of the inked area",
         list({{10, 10, PVopMoveE}, {3180, 10, PVopLineE}, {3180, 2380, PVopLineE}, {10, 2380, PVopLineE},
               {10, 10, PVopLineE}}),
         whole},
        {"level, steep and falling lines over each other",
         list({{10, 200, PVopMoveE}, {3180, 230, PVopLineE}, {3000, 10, PVopLineE}, {20, 2380, PVopLineE},
               {3175, 2375, PVopLineE}, {10, 205, PVopLineE}}),
         whole},
        {"lines reaching past the inset stay lines between inked ones",
         list({{100, 100, PVopMoveE}, {500, 300, PVopLineE}, {3200, 300, PVopLineE}, {300, 400, PVopLineE}}), whole},
        {"a clip narrower than the plot cuts runs and lines alike", randomLines(300, 3), QRect(53, 27, 130, 95)},
        {"thousands of lines fill the plot, the later ones across its solid part", randomLines(8000, 5), whole},
    };
    for (const auto& c : cases) {
        PVpixelRunListT runs;
        const QImage stroked = drawLines(c.lines, false, c.clip);
        const QImage inked = drawLines(c.lines, true, c.clip, &runs);
        EXPECT_TRUE(inked == stroked) << c.name;
        EXPECT_EQ(runs.empty(), stroked == drawLines({}, false, c.clip)) << c.name << ": runs only where ink is";
    }
}

TEST(InkCoverage, WithRunsOnlyTheLinesReachingTheBorderStay) {
    PVopcodeListT l = list({{100, 100, PVopMoveE}, {500, 300, PVopLineE}, {640, 300, PVopLineE}, {300, 400, PVopLineE},
                            {200, 200, PVopLineE}});
    PVpixelRunListT runs;
    PVinkCoverageT(tenUnitPixels(), PVrectT::Init(0, 0, 470, 630), 10).Filter(l, runs);
    EXPECT_EQ(ops(l), "M500,300 L640,300 L300,400 ");
    // The two lines inside: (10,10)-(50,30) and (30,40)-(20,20), each pixel once.
    int64_t pixels = 0;
    for (const GPixelRunT& r : runs)
        pixels += r.length;
    EXPECT_EQ(pixels, 41 + 21);
}

// A long noisy segment handed to the cell decimator with a map in tiles: the points inside the plot
// are inked undecimated, two by two pixels. The picture may then differ from stroking every line, but
// by no more than a pixel either way.

namespace {

// Pixels inked in one image and not the other, and of those the ones with no ink of the other within
// a pixel; and the pinholes: pixels `a` inks with all eight of their neighbours that `b` leaves white
// (paper showing through solid ink, which the rule of a pixel lets pass).
struct ImageDiffT {
    int64_t differ = 0, far = 0, pinholes = 0;
};
// Only the pixels of `within` when given.
ImageDiffT diffImages(const QImage& a, const QImage& b, QRect within = QRect()) {
    const QRgb paper = qRgb(255, 255, 255);
    auto inked = [](const QImage& im, int x, int y) {
        return x >= 0 && y >= 0 && x < im.width() && y < im.height() && im.pixel(x, y) != qRgb(255, 255, 255);
    };
    within = within.isNull() ? a.rect() : within & a.rect();
    ImageDiffT d;
    for (int y = within.top(); y <= within.bottom(); ++y)
        for (int x = within.left(); x <= within.right(); ++x) {
            const bool ia = a.pixel(x, y) != paper, ib = b.pixel(x, y) != paper;
            if (ia == ib) continue;
            ++d.differ;
            bool near = false, surrounded = ia;
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    near |= inked(ia ? b : a, x + dx, y + dy);
                    surrounded &= inked(a, x + dx, y + dy);
                }
            d.far += !near;
            d.pinholes += surrounded;
        }
    return d;
}

// The 320 x 240 pixel plot of drawLines, inset by one pixel.
const PVrectT kPlot = PVrectT::Init(0, 0, 2390, 3190);

// Pixels ten world units wide, y up (the device's rows top down) when `flip`.
PVcellMapperT tenUnitPixels(bool flip) {
    PVcellMapperT m = tenUnitPixels();
    if (flip) m.sy = -0.1, m.oy = 239;
    return m;
}

// Every point joined to the next, a gap breaking the line, clipped to `clip`.
QImage strokeRaw(const std::vector<PVpointT>& pts, const QRect& clip, bool flip) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    GThinLinesC thin;
    EXPECT_TRUE(thin.Begin(image, qRgb(0, 0, 255), clip));
    const PVcellMapperT map = tenUnitPixels(flip);
    for (size_t i = 1; i < pts.size(); ++i) {
        if (pvs_is_gap_point(pts[i - 1]) || pvs_is_gap_point(pts[i])) continue;
        const PVpointT a = map.Device(pts[i - 1]), b = map.Device(pts[i]);
        thin.Line(QPoint(a.x, a.y), QPoint(b.x, b.y));
    }
    return image;
}

// The segment decimated with a map in tiles, as the complex trace draws it: the lines left stroked
// (clipped), the runs painted. Whether the points went to the map. With `summarized` the segment has
// its blocks' extremes, as the complex trace's long segments do.
QImage drawNoisy(const std::vector<PVpointT>& pts, const QRect& clip, bool flip, bool summarized, bool& tiled,
                 int parts = 0) {
    PVtraceSegmentC seg(int64_t(pts.size()));
    std::copy(pts.begin(), pts.end(), seg.Points().begin());
    for (const PVpointT& p : pts)
        seg.gapPoints += pvs_is_gap_point(p);
    if (summarized) seg.SummarizeBlocks();
    seg.ResetOutputLists();
    PVtraceAccumulatorT acc;
    const PVcellMapperT map = tenUnitPixels(flip);
    if (parts > 0) {
        // In runs side by side, each with a map of its own.
        tiled = PVcellRunDecimatorC(map, kPlot).DecimateSegmentInParts(seg, acc, parts, [&] {
            return std::optional<PVinkCoverageT>(std::in_place, map, kPlot, 10, PVinkCoverageT::kTiles);
        });
    } else {
        PVinkCoverageT noisy(map, kPlot, 10, PVinkCoverageT::kTiles);
        tiled = PVcellRunDecimatorC(map, kPlot).DecimateSegment(seg, nullptr, acc, &noisy);
    }
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    GThinLinesC thin;
    EXPECT_TRUE(thin.Begin(image, qRgb(0, 0, 255), clip));
    QPoint pen;
    for (const PVopcodeRecT& r : *seg.LineList()) {
        const PVpointT d = map.Device({r.x, r.y});
        if (r.opcode == PVopLineE) thin.Line(pen, QPoint(d.x, d.y));
        pen = QPoint(d.x, d.y);
    }
    thin.Runs(seg.InkRuns()->data(), int(seg.InkRuns()->size()));
    return image;
}

// n points uniform in the world box [lo, hi] each way; every `gapEvery`th a gap, every `outEvery`th
// far outside the plot (0: none).
std::vector<PVpointT> noise(int n, int lo, int hi, int seed, int gapEvery = 0, int outEvery = 0) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> u(lo, hi);
    std::vector<PVpointT> pts;
    for (int i = 0; i < n; ++i) {
        PVpointT p{u(rng), u(rng)};
        if (gapEvery && i % gapEvery == gapEvery - 1) p = kPVgapPoint;
        else if (outEvery && i % outEvery == outEvery - 1) p = {-20000, p.y};
        pts.push_back(p);
    }
    return pts;
}

// A cluster of n points twenty pixels wide, every 400th point anywhere in the plot: long lines over
// empty paper, where every cell they mark shows.
std::vector<PVpointT> clusterWithStrays(int n, int seed) {
    std::vector<PVpointT> pts = noise(n, 1000, 1200, seed);
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> x(10, 3180), y(10, 2380);
    for (size_t i = 399; i < pts.size(); i += 400)
        pts[i] = {x(rng), y(rng)};
    return pts;
}

// n points on the four edges of the plot's inset, where lines reach the device whole.
std::vector<PVpointT> edgeNoise(int n, int seed) {
    std::mt19937 rng(seed);
    std::uniform_int_distribution<int> side(0, 3), x(10, 3180), y(10, 2380);
    std::vector<PVpointT> pts;
    for (int i = 0; i < n; ++i) {
        const int s = side(rng);
        pts.push_back(s == 0 ? PVpointT{x(rng), 10} : s == 1 ? PVpointT{x(rng), 2380} : s == 2 ? PVpointT{10, y(rng)} : PVpointT{3180, y(rng)});
    }
    return pts;
}

// n points swept slowly once round most of a ring 80 pixels across, with a radial noise of 6 pixels:
// a noisy spiral's turn, its points hovering at the edge of the ink so far, a thousand a pixel of arc.
std::vector<PVpointT> noisyRing(int n, int seed) {
    std::mt19937 rng(seed);
    std::normal_distribution<double> radial(0.0, 60.0);
    std::vector<PVpointT> pts;
    for (int i = 0; i < n; ++i) {
        const double angle = 5.0 * i / n, r = 800.0 + radial(rng);
        pts.push_back({int32_t(std::lround(1600 + r * std::cos(angle))), int32_t(std::lround(1200 + r * std::sin(angle)))});
    }
    return pts;
}

// Dense noise over the pixels 41 .. 160 each way (whole tiles from the map's corner at pixel 1), which
// the map finds solid, then a line down its left side two pixels out: only a pixel round the solid part
// touches its paint, so a line there must be walked.
std::vector<PVpointT> solidThenEdgeLine(int n, int seed) {
    std::vector<PVpointT> pts = noise(n, 410, 1600, seed);
    for (const PVpointT p : {PVpointT{390, 450}, PVpointT{390, 1550}, PVpointT{1000, 1000}})
        pts.push_back(p);
    return pts;
}

} // namespace

TEST(InkCoverageTiles, ANoisySegmentDrawsWithinAPixelOfStrokingEveryLine) {
    const QRect whole(0, 0, 320, 240);
    const int n = int(PVinkCoverageT::kWorthFrom) + 8000;
    const struct {
        const char* name;
        std::vector<PVpointT> points;
        QRect clip;
        bool tiled; // the points go to the map
        bool flip = false;
    } cases[] = {
        {"noise inside the plot", noise(n, 300, 2900, 1), whole, true},
        {"noise inside the plot, y up", noise(n, 300, 2900, 11), whole, true, true},
        {"runs leaving the plot and coming back, y up", noise(n, 200, 3000, 12, 0, 97), whole, true, true},
        {"noise over the plot's edges: the lines reaching them stay lines", noise(n, -400, 3600, 2), whole, true},
        {"runs leaving the plot and coming back into its solid part", noise(n, 200, 3000, 3, 0, 97), whole, true},
        {"long lines out of a dense cluster over empty paper", clusterWithStrays(n, 10), whole, true},
        {"gaps breaking the runs", noise(n, 200, 3000, 4, 501), whole, true},
        {"a clip narrower than the plot", noise(n, 300, 2900, 5), QRect(53, 27, 130, 95), true},
        {"noise between the plot's inset edges", edgeNoise(n, 6), whole, true},
        {"a line two pixels beside the solid part", solidThenEdgeLine(n, 16), whole, true},
        {"noise wholly outside the plot: every line stays", noise(n, 4000, 9000, 7), whole, true},
        {"a short segment is decimated as ever", noise(2000, 300, 2900, 8), whole, false},
        // Shorter than a long sweep, as a window on one is: to the map when its lines write the plot over.
        {"a window of a few thousand points writing the plot over", noise(6000, 300, 2900, 13), whole, true},
        {"a window writing the plot over, y up, with gaps", noise(6000, 200, 3000, 14, 501), whole, true, true},
        {"a few thousand points in a small cluster are decimated", noise(6000, 1000, 1100, 15), whole, false},
    };
    for (const auto& c : cases) {
        const QImage raw = strokeRaw(c.points, c.clip, c.flip);
        for (const bool summarized : {false, true}) {
            bool tiled = false;
            const QImage inked = drawNoisy(c.points, c.clip, c.flip, summarized, tiled);
            EXPECT_EQ(tiled, c.tiled) << c.name;
            const ImageDiffT d = diffImages(raw, inked);
            EXPECT_EQ(d.far, 0) << c.name << (summarized ? " (blocks summarized)" : "") << ": " << d.differ
                                << " pixels differ";
        }
    }
}

TEST(InkCoverageTiles, ALongNoiseLeavesNoPinholesInItsSolidInk) {
    // Hundreds of thousands of points after the plot is solid: nearly all of them are passed over inside
    // the solid ink, and the few lines that add to its edge or cross a cell still open must paint it.
    const QRect whole(0, 0, 320, 240);
    const struct {
        const char* name;
        std::vector<PVpointT> points;
    } cases[] = {
        {"noise over the whole plot", noise(400000, 300, 2900, 17)},
        {"noise over a square inside it, leaving and coming back", noise(400000, 600, 2000, 18, 0, 53)},
        {"noise with gaps", noise(400000, 300, 2900, 19, 1999)},
        {"a noisy ring swept slowly", noisyRing(400000, 25)},
    };
    for (const auto& c : cases) {
        const QImage raw = strokeRaw(c.points, whole, false);
        for (const bool summarized : {false, true}) {
            bool tiled = false;
            const ImageDiffT d = diffImages(raw, drawNoisy(c.points, whole, false, summarized, tiled));
            EXPECT_TRUE(tiled) << c.name;
            EXPECT_EQ(d.far, 0) << c.name << (summarized ? " (blocks summarized)" : "");
            EXPECT_EQ(d.pinholes, 0) << c.name << (summarized ? " (blocks summarized)" : "");
        }
    }
}

TEST(InkCoverageTiles, ALongNoiseDecimatedInRunsSideBySideDrawsWithinAPixelOfStrokingEveryLine) {
    // Each run inks a map of its own and the maps' pixels are painted over each other; every line, the
    // ones across the seams too, must still show, and the solid ink keep no pinhole.
    const QRect whole(0, 0, 320, 240);
    const struct {
        const char* name;
        std::vector<PVpointT> points;
    } cases[] = {
        {"noise over the whole plot", noise(300000, 300, 2900, 21)},
        {"noise over the plot's edges", noise(300000, -400, 3600, 22)},
        {"noise leaving the plot and coming back, with gaps", noise(300000, 200, 3000, 23, 1999, 97)},
        {"a cluster with long strays", clusterWithStrays(300000, 24)},
        {"a noisy ring swept slowly", noisyRing(700000, 26)},
    };
    for (const auto& c : cases) {
        const QImage raw = strokeRaw(c.points, whole, false);
        for (const int parts : {1, 2, 7}) {
            bool tiled = false;
            const ImageDiffT d = diffImages(raw, drawNoisy(c.points, whole, false, true, tiled, parts));
            EXPECT_TRUE(tiled) << c.name << ", " << parts << " parts";
            EXPECT_EQ(d.far, 0) << c.name << ", " << parts << " parts: " << d.differ << " pixels differ";
            EXPECT_EQ(d.pinholes, 0) << c.name << ", " << parts << " parts";
        }
    }
}

TEST(InkCoverageTiles, WithoutRunsEveryLineStays) {
    // Tiles are painted, not counted: a filter that cannot hand runs back must drop nothing.
    PVopcodeListT l = randomLines(2000, 9);
    const PVopcodeListT before = l;
    PVinkCoverageT(tenUnitPixels(), kPlot, 10, PVinkCoverageT::kTiles).Filter(l);
    EXPECT_EQ(ops(l), ops(before));
}

namespace {

// The lines of `l` (in tenUnitPixels' world) stroked onto a white 320 x 240 image, then `runs` painted.
QImage strokeList(const PVopcodeListT& l, const PVpixelRunListT& runs = {}) {
    QImage image(320, 240, QImage::Format_RGB32);
    image.fill(Qt::white);
    GThinLinesC thin;
    EXPECT_TRUE(thin.Begin(image, qRgb(0, 0, 255), image.rect()));
    const PVcellMapperT map = tenUnitPixels();
    QPoint pen;
    for (const PVopcodeRecT& r : l) {
        const PVpointT d = map.Device({r.x, r.y});
        if (r.opcode == PVopLineE) thin.Line(pen, QPoint(d.x, d.y));
        pen = QPoint(d.x, d.y);
    }
    thin.Runs(runs.data(), int(runs.size()));
    return image;
}

} // namespace

TEST(InkCoverageTiles, EachLineAloneIsPaintedWithinAPixelOfItsStroke) {
    // Every slope, rising and falling, steep and flat, from a pixel at even and at odd coordinates (the
    // tiles' corners and their middles), each line on a map of its own so that no other ink hides a
    // cell marked a pixel off; and a line of a single pixel. Then fewer slopes from every place along a
    // block's 16 pixels, where a line's first block column is walked from.
    std::vector<PVopcodeListT> lines;
    auto fan = [&](PVpointT c, int spacing) {
        for (int x = 10; x <= 3180; x += spacing)
            for (const int y : {10, 2380})
                lines.push_back(list({{c.x, c.y, PVopMoveE}, {x, y, PVopLineE}}));
        for (int y = 10; y <= 2380; y += spacing)
            for (const int x : {10, 3180})
                lines.push_back(list({{c.x, c.y, PVopMoveE}, {x, y, PVopLineE}}));
    };
    for (const PVpointT c : {PVpointT{1600, 1200}, PVpointT{1610, 1210}})
        fan(c, 70);
    for (int d = 2; d < 16; ++d)
        fan({1600 + 10 * d, 1200 + 10 * d}, 330);
    lines.push_back(list({{1610, 1210, PVopMoveE}, {1610, 1210, PVopLineE}}));
    // Lines shorter than a block column, every way from places at and next to a block's edges: their
    // few steps are marked one by one, across the edge of a block column and of a block row.
    for (const int d : {0, 1, 6, 7, 14, 15})
        for (int dx = -15; dx <= 15; dx += 3)
            for (int dy = -15; dy <= 15; dy += 5)
                lines.push_back(list({{1600 + 10 * d, 1200 + 10 * d, PVopMoveE}, {1600 + 10 * (d + dx), 1200 + 10 * (d + dy), PVopLineE}}));
    for (const PVopcodeListT& line : lines) {
        PVopcodeListT l = line;
        PVpixelRunListT runs;
        PVinkCoverageT(tenUnitPixels(), kPlot, 10, PVinkCoverageT::kTiles).Filter(l, runs);
        EXPECT_TRUE(l.empty()) << ops(line) << ": the line lies inside the map";
        const PVpointT a = tenUnitPixels().Device({line[0].x, line[0].y}), b = tenUnitPixels().Device({line[1].x, line[1].y});
        const QRect box = QRect(QPoint(std::min(a.x, b.x), std::min(a.y, b.y)), QPoint(std::max(a.x, b.x), std::max(a.y, b.y)))
                              .adjusted(-2, -2, 2, 2);
        const ImageDiffT d = diffImages(strokeList(line), strokeList(l, runs), box);
        EXPECT_EQ(d.far, 0) << ops(line) << ": " << d.differ << " pixels differ";
    }
}

TEST(InkCoverageTiles, AListIsInkedWhenItsLinesWriteThePlotOver) {
    // The plot's pixels: 320 x 240; random lines across it write about 130 pixels each.
    const struct {
        const char* name;
        PVopcodeListT lines;
        bool inked;
        bool exact; // to the pixel
    } cases[] = {
        {"nothing", {}, false, false},
        {"a few long lines are stroked", randomLines(40, 21), false, false},
        {"a few short lines are stroked",
         list({{1500, 1100, PVopMoveE}, {1510, 1110, PVopLineE}, {1500, 1100, PVopLineE}}), false, false},
        {"lines writing the plot over go to a map in tiles", randomLines(2000, 22), true, false},
        {"as many lines as a map to the pixel pays for go to one", randomLines(int(PVinkCoverageT::kWorthFrom), 23),
         true, true},
    };
    for (const auto& c : cases) {
        PVopcodeListT l = c.lines;
        PVpixelRunListT runs;
        EXPECT_EQ(PVinkCoverageT::InkList(tenUnitPixels(), kPlot, 10, l, runs), c.inked) << c.name;
        if (!c.inked) {
            EXPECT_EQ(ops(l), ops(c.lines)) << c.name;
            EXPECT_TRUE(runs.empty()) << c.name;
            continue;
        }
        EXPECT_LT(l.size(), c.lines.size()) << c.name;
        const QImage stroked = strokeList(c.lines), inked = strokeList(l, runs);
        if (c.exact) {
            EXPECT_TRUE(inked == stroked) << c.name;
        } else {
            const ImageDiffT d = diffImages(stroked, inked);
            EXPECT_EQ(d.far, 0) << c.name << ": " << d.differ << " pixels differ";
        }
    }
}

TEST(InkCoverageTiles, CoverCountsEachLinesLongerSide) {
    // Lines of 100 pixels across (10 wide, 100 world units a pixel each way) on a plot of 10 x 10 pixels.
    const PVrectT plot = PVrectT::Init(0, 0, 90, 90);
    const PVopcodeListT l = list({{0, 0, PVopMoveE}, {990, 90, PVopLineE}, {0, 0, PVopMoveE}, {90, 990, PVopLineE}});
    // Each line writes 100 pixels: 200 in all against the plot's 100.
    EXPECT_TRUE(PVinkCoverageT::Covers(l, tenUnitPixels(), plot, 2.0));
    EXPECT_FALSE(PVinkCoverageT::Covers(l, tenUnitPixels(), plot, 2.1));
    EXPECT_FALSE(PVinkCoverageT::Covers({}, tenUnitPixels(), plot, 0.5));
}

namespace {

// A square of pixels [from, to] each way (from odd: whole map cells, which start at pixel 1) inked row by
// row along a serpentine of points a pixel apart, twice over so that the map finds it solid, except the
// holes: each a rectangle of pixels the serpentine goes round through the row above it (or below, on the
// square's first row).
struct HoleT {
    int x0, y0, x1, y1; // pixels, inclusive
    bool Holds(int x, int y) const { return x >= x0 && x <= x1 && y >= y0 && y <= y1; }
};

std::vector<PVpointT> squareWithHoles(int from, int to, const std::vector<HoleT>& holes) {
    std::vector<PVpointT> pts;
    auto at = [&](int x, int y) { pts.push_back({10 * x, 10 * y}); };
    for (int pass = 0; pass < 2; ++pass)
        for (int y = from; y <= to; ++y) {
            const bool right = (y - from) % 2 == 0;
            const int detour = y == from ? y + 1 : y - 1; // a row with no hole of its own where it goes round
            for (int k = 0; k <= to - from; ++k) {
                const int x = right ? from + k : to - k;
                bool inHole = false;
                for (const HoleT& h : holes)
                    inHole |= h.Holds(x, y);
                if (inHole) continue;
                const int prev = right ? x - 1 : x + 1;
                bool after = false; // x is the first pixel past a hole: go round it first
                for (const HoleT& h : holes)
                    after |= k > 0 && h.Holds(prev, y);
                if (after) {
                    int back = prev; // the last pixel before the hole
                    for (bool in = true; in;) {
                        in = false;
                        for (const HoleT& h : holes)
                            in |= h.Holds(back, y);
                        if (in) back += right ? -1 : 1;
                    }
                    at(back, detour), at(x, detour);
                }
                at(x, y);
            }
        }
    return pts;
}

// Strokes that ink every pixel of a hole: a line along each of its rows, from a pixel left of it to one
// right of it (`across`), or from the middle of the square to each of its pixels and back (`toEach`).
std::vector<PVpointT> strokesThrough(const HoleT& h, bool toEach, int middle) {
    std::vector<PVpointT> pts;
    for (int y = h.y0; y <= h.y1; ++y) {
        if (!toEach) {
            pts.push_back({10 * (h.x0 - 3), 10 * y});
            pts.push_back({10 * (h.x1 + 3), 10 * y});
            continue;
        }
        for (int x = h.x0; x <= h.x1; ++x) {
            pts.push_back({10 * middle, 10 * middle});
            pts.push_back({10 * x, 10 * y});
        }
    }
    return pts;
}

} // namespace

TEST(InkCoverageTiles, CellsLeftOutOfASolidSquareArePaintedWhereTheStrokesInkThem) {
    // The square is solid but for its holes when the strokes come: as points after the serpentine's, or
    // as a list of lines given to the same map. Every pixel they ink inside solid ink must be painted.
    const int from = 41, to = 200, middle = 120;
    const struct {
        const char* name;
        HoleT hole;
        bool toEach;
    } cases[] = {
        {"a cell in the middle, lines across it", {121, 121, 122, 122}, false},
        {"a cell in the middle, lines into each of its pixels", {121, 121, 122, 122}, true},
        {"a whole block of cells, lines across it", {97, 97, 112, 112}, false},
        {"a block of cells a pixel off the blocks, lines into it", {98, 98, 113, 113}, true},
        {"a cell on the square's first row inside", {61, 43, 62, 44}, false},
        {"a cell at a corner inside", {43, 43, 44, 44}, true},
        {"a cell next to the square's last column", {195, 151, 196, 152}, true},
        {"a row of cells across most of the square", {51, 131, 190, 132}, false},
        {"a column of cells down most of the square", {133, 51, 134, 190}, true},
    };
    for (const auto& c : cases) {
        const std::vector<PVpointT> square = squareWithHoles(from, to, {c.hole});
        const std::vector<PVpointT> strokes = strokesThrough(c.hole, c.toEach, middle);
        for (const bool asList : {false, true}) {
            std::vector<PVpointT> all = square;
            if (!asList) all.insert(all.end(), strokes.begin(), strokes.end());
            PVinkCoverageT map(tenUnitPixels(), kPlot, 10, PVinkCoverageT::kTiles);
            ASSERT_EQ(map.InkPoints(all.data(), 1, int64_t(all.size())), int64_t(all.size())) << c.name;
            PVopcodeListT lines;
            if (asList) {
                lines.push_back({all.back().x, all.back().y, PVopMoveE});
                for (const PVpointT& p : strokes)
                    lines.push_back({p.x, p.y, PVopLineE});
                all.insert(all.end(), strokes.begin(), strokes.end());
            }
            PVpixelRunListT runs;
            map.Filter(lines, runs);
            const QImage raw = strokeRaw(all, QRect(0, 0, 320, 240), false);
            const ImageDiffT d = diffImages(raw, strokeList(lines, runs));
            const std::string name = std::string(c.name) + (asList ? " (as a list)" : " (as points)");
            EXPECT_EQ(d.far, 0) << name;
            EXPECT_EQ(d.pinholes, 0) << name;
            // The fixture's own check: without the strokes the hole shows as paper in the ink.
            EXPECT_GT(diffImages(raw, strokeRaw(square, QRect(0, 0, 320, 240), false)).pinholes, 0) << name;
        }
    }
}
