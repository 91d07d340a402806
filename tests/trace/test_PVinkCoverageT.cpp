// Dropping the lines of a hairline trace that would ink no new pixel: a line over pixels already inked
// goes, the pen moves to where the next kept line starts, and a line with one new pixel stays.
#include "trace/PVinkCoverageT.h"

#include <gtest/gtest.h>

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
