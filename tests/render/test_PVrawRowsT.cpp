// Each cell row's raw values, exactly: a row's two ends lie in it and the doubles just past them do not, and
// no row holds more world y than the rows say; for axes that run up or down, cells that run either way,
// values far from the axis's origin (where a cell holds a handful of doubles or none) and values that cross
// zero, where the doubles crowd.
#include "render/PVcellMapperT.h"
#include "render/PVrawRowsT.h"

#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <ostream>

namespace {

struct RowsCaseT {
    const char* name;
    PVunroundedT axis;
    bool cellsDown; // cell y falls as world y rises (a device whose y runs down)
};

void PrintTo(const RowsCaseT& c, std::ostream* os) { *os << c.name; }

class RawRows : public testing::TestWithParam<RowsCaseT> {};

TEST_P(RawRows, EndsAreExact) {
    const RowsCaseT c = GetParam();
    constexpr int kH = 1080, kUnits = 10;
    PVcellMapperT m;
    m.hasDevice = true;
    m.sx = 1.0 / kUnits;
    m.sy = c.cellsDown ? -1.0 / kUnits : 1.0 / kUnits;
    m.oy = c.cellsDown ? kH : 0;
    const PVrectT window = PVrectT::Init(0, 0, kH * kUnits, 100);
    PVcellTableT table;
    table.Build(m, window, 1 << 30);
    ASSERT_TRUE(table.Built());
    PVrawRowsT rows;
    ASSERT_TRUE(rows.Build(table, window.top, window.bottom, c.axis)) << c.name;
    // The cell y of a raw value, as the decimation finds it; none outside the tables.
    auto cellOf = [&](double v) -> std::optional<int32_t> {
        const double t = std::floor(c.axis(v));
        if (!(t >= window.top && t <= window.bottom)) return std::nullopt;
        return table.CellY(int32_t(t));
    };
    int filled = 0;
    const int32_t first = std::min(table.CellY(window.top), table.CellY(window.bottom));
    const int32_t last = std::max(table.CellY(window.top), table.CellY(window.bottom));
    for (int32_t cell = first; cell <= last; ++cell) {
        // Two world y as far apart as the widest row lie in different rows.
        int32_t ya = 0, yb = -1;
        if (table.CellYSpan(cell, ya, yb)) {
            ASSERT_LE(int64_t(yb) - ya + 1, rows.Widest()) << c.name << ", cell " << cell;
        }
        const double lo = rows.Row(cell)[0], hi = rows.Row(cell)[1];
        if (lo > hi) continue;
        ++filled;
        ASSERT_EQ(cellOf(lo), cell) << c.name << ", cell " << cell;
        ASSERT_EQ(cellOf(hi), cell) << c.name << ", cell " << cell;
        ASSERT_NE(cellOf(std::nextafter(lo, -INFINITY)), cell) << c.name << ", cell " << cell;
        ASSERT_NE(cellOf(std::nextafter(hi, INFINITY)), cell) << c.name << ", cell " << cell;
        // Higher cells at higher raw values, or the other way round, as the rows say.
        if (cell > first && rows.Row(cell - 1)[0] <= rows.Row(cell - 1)[1]) {
            ASSERT_EQ(rows.Up(), rows.Row(cell - 1)[1] < lo) << c.name << ", cell " << cell;
        }
    }
    EXPECT_GT(filled, 0) << c.name;
}

constexpr double kHalf = 1080 * 10 / 2.0;
const RowsCaseT kRowsCases[] = {
    {"y in [-1.2, 1.2] upward", {kHalf, 0, -kHalf / 1.2}, true},
    {"y in [-1.2, 1.2] downward", {kHalf, 0, kHalf / 1.2}, true},
    {"cells rising with world y", {kHalf, 0, -kHalf / 1.2}, false},
    {"y at 1e9, noise 1e-6", {kHalf, 1e9, kHalf / 1e-6}, true},
    {"y at -1e15, noise 1", {kHalf, -1e15, -kHalf}, false},
    {"y across zero, 1e-300 wide", {kHalf, 0, kHalf / 1e-300}, true},
};

INSTANTIATE_TEST_SUITE_P(Cases, RawRows, testing::ValuesIn(kRowsCases), [](const auto& info) {
    std::string name;
    for (const char* p = info.param.name; *p; ++p) name += std::isalnum(static_cast<unsigned char>(*p)) ? *p : '_';
    return name;
});

} // namespace
