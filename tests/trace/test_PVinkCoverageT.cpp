// Dropping the lines of a hairline trace that would ink no new pixel: a line over pixels already inked
// goes, the pen moves to where the next kept line starts, and a line with one new pixel stays. With
// pixel runs, the lines inside the plot leave the list and their runs paint the same pixels.
#include "trace/PVinkCoverageT.h"

#include "plotdev/GThinLines.h"

#include <QImage>
#include <gtest/gtest.h>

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
