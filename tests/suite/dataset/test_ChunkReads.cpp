// Reads of column ranges: whole chunks come straight into the caller's buffer, the partial chunks at
// either end through the library; every range, real or complex, gives exactly the stored values.
#include "dataset/QYdataManager.h"

#include <QTemporaryDir>
#include <complex>
#include <gtest/gtest.h>

namespace {

constexpr int64_t kChunk = 300;
constexpr int64_t kPoints = 1000; // three whole chunks and a partial one

// The values are exact in binary and differ for every point and part, so the tests can compare
// with equality and a shifted or swapped read shows up: point 3 gives 6.5 and 6.25.
double Value(int64_t i, int part) {
    return double(i) * 2.0 + (part ? 0.25 : 0.5);
}

struct RangeCase {
    int64_t start;
    int64_t count;
};

class ChunkReads : public testing::TestWithParam<RangeCase> {
protected:
    // Writes the same points as a real variable r and a complex variable z, and commits them so
    // that each test can open the file anew.
    void SetUp() override {
        path_ = dir_.filePath("c.ds").toStdString();
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, path_, {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        std::vector<double> sweep, reals, pairs;
        for (int64_t i = 0; i < kPoints; ++i) {
            sweep.push_back(double(i));
            reals.push_back(Value(i, 0));
            pairs.push_back(Value(i, 0));
            pairs.push_back(Value(i, 1));
        }
        for (int type : {QYrealT, QYcomplexT}) {
            const std::string name = type == QYrealT ? "r" : "z";
            QYvarBuilderC* b = dm->dm_add_var(name, {{"x", QYrealT, 0, {}}}, {{name, type, 0, {}}}, {}, error);
            ASSERT_NE(b, nullptr) << error;
            // The chunk size is set before the first value is appended.
            b->SetChunkValues(kChunk);
            // Blocks that do not follow the chunks.
            for (int64_t at = 0; at < kPoints; at += 77) {
                // Twelve blocks of 77 reach 924, and the last one takes the remaining 76.
                const int64_t n = std::min<int64_t>(77, kPoints - at);
                ASSERT_TRUE(b->AppendIndep(0, sweep.data() + at, n));
                // Lengths count points, not doubles. A complex point takes two doubles, so its
                // offset is doubled while n stays the same.
                ASSERT_TRUE(b->AppendDep(0, (type == QYrealT ? reals.data() + at : pairs.data() + 2 * at), n));
            }
        }
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
    QTemporaryDir dir_;
    std::string path_;
};

TEST_P(ChunkReads, GiveExactlyTheStoredValues) {
    const RangeCase c = GetParam();
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path_, {}, &error);
    ASSERT_TRUE(dm) << error;
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(dm->dm_find_var("r"), {}, node));
    // One element more than the range serves as a guard. Its -1 cannot be a stored value, since
    // the smallest is 0.25.
    std::vector<double> r(size_t(c.count) + 1, -1.0);
    ASSERT_EQ(QYdatanode_read_values(node, 0, c.start, c.count, r.data()), c.count);
    for (int64_t i = 0; i < c.count; ++i)
        ASSERT_EQ(r[size_t(i)], Value(c.start + i, 0)) << "real " << c.start + i;
    EXPECT_EQ(r.back(), -1.0) << "nothing written past the range";

    ASSERT_TRUE(QYvar_locate_data_node(dm->dm_find_var("z"), {}, node));
    std::vector<std::complex<double>> z(size_t(c.count) + 1, {-1.0, -1.0});
    ASSERT_EQ(QYdatanode_read_values(node, 0, c.start, c.count, z.data()), c.count);
    for (int64_t i = 0; i < c.count; ++i)
        ASSERT_EQ(z[size_t(i)], std::complex<double>(Value(c.start + i, 0), Value(c.start + i, 1)))
            << "complex " << c.start + i;
    EXPECT_EQ(z.back(), std::complex<double>(-1.0, -1.0)) << "nothing written past the range";
}

// The chunks start at 0, 300, 600 and 900. {299, 302} takes one value, a whole chunk and one more
// value; {1, 598} touches two chunks without covering either; {600, 400} ends with the partial
// chunk; {10, 20} stays inside one.
INSTANTIATE_TEST_SUITE_P(Ranges, ChunkReads,
                         testing::Values(RangeCase{0, kPoints}, RangeCase{0, 900}, RangeCase{5, 990},
                                         RangeCase{300, 300}, RangeCase{299, 302}, RangeCase{1, 598},
                                         RangeCase{600, 400}, RangeCase{999, 1}, RangeCase{10, 20}));

} // namespace
