// Columns told the length they will reach grow their stored extent once, and a last, partly filled block
// handed over with room to spare goes to the file as a whole chunk. Whatever was expected, the committed
// column holds exactly the values appended; appends after a whole-chunk tail still land; the padding of
// such a chunk is the zeros the caller gave, not memory of an earlier block.
#include "dataset/HdfHandleC.h"
#include "dataset/QYdataManager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

constexpr int64_t kExpectChunk = 256;

double ExpectedValue(int64_t i, int part) {
    return double(i) * 4.0 + (part ? 0.75 : 0.5);
}

struct BlockT {
    int64_t n;
    int64_t room; // 0: the buffer holds n values only
};

struct ExpectCase {
    const char* name;
    int type;
    int64_t expected; // 0: nothing expected
    std::vector<BlockT> blocks;
};

void PrintTo(const ExpectCase& c, std::ostream* os) {
    *os << c.name << (c.type == QYcomplexT ? " (complex)" : " (real)");
}

class ExpectedAppends : public testing::TestWithParam<ExpectCase> {
protected:
    QTemporaryDir dir_;
};

TEST_P(ExpectedAppends, CommittedColumnHoldsExactlyTheValuesAppended) {
    const ExpectCase& c = GetParam();
    const int per = c.type == QYcomplexT ? 2 : 1;
    const std::string path = dir_.filePath("e.ds").toStdString();
    int64_t total = 0;
    {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYvarBuilderC* b = dm->dm_add_var("v", {{"x", QYrealT, 0, {}}}, {{"v", c.type, 0, {}}}, {}, error);
        ASSERT_NE(b, nullptr) << error;
        b->SetChunkValues(kExpectChunk);
        if (c.expected) {
            b->ExpectIndep(0, c.expected);
            b->ExpectDep(0, c.expected);
        }
        for (const BlockT& block : c.blocks) {
            // A buffer of the block's room whose values past the block are zeros, as a reader hands over.
            const int64_t room = std::max(block.n, block.room);
            std::vector<double> x(size_t(room), 0.0), v(size_t(room * per), 0.0);
            for (int64_t i = 0; i < block.n; ++i) {
                x[size_t(i)] = double(total + i);
                for (int part = 0; part < per; ++part)
                    v[size_t(i * per + part)] = ExpectedValue(total + i, part);
            }
            ASSERT_TRUE(b->AppendIndep(0, x.data(), block.n, block.room));
            ASSERT_TRUE(b->AppendDep(0, v.data(), block.n, block.room));
            total += block.n;
        }
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    ASSERT_TRUE(dm) << error;
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(dm->dm_find_var("v"), {}, node));
    ASSERT_EQ(node.npoints, total);
    std::vector<double> x(static_cast<size_t>(total)), v(static_cast<size_t>(total * per));
    ASSERT_EQ(QYdatanode_read_values(node, -1, 0, total, x.data()), total);
    ASSERT_EQ(QYdatanode_read_values(node, 0, 0, total, v.data()), total);
    for (int64_t i = 0; i < total; ++i) {
        ASSERT_EQ(x[size_t(i)], double(i)) << i;
        for (int part = 0; part < per; ++part)
            ASSERT_EQ(v[size_t(i * per + part)], ExpectedValue(i, part)) << i << " part " << part;
    }
    // The last chunk as stored: written whole from a block with a chunk's room, it holds past the values
    // only the zeros the block came with.
    HdfHandleC file(H5Fopen(path.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
    HdfHandleC set(H5Dopen2(file.get(), "/vars/0/dep0", H5P_DEFAULT));
    ASSERT_TRUE(set.valid());
    hsize_t offset = hsize_t((total - 1) / kExpectChunk * kExpectChunk), stored = 0;
    ASSERT_GE(H5Dget_chunk_storage_size(set.get(), &offset, &stored), 0);
    ASSERT_EQ(stored, hsize_t(kExpectChunk * per) * sizeof(double));
    std::vector<double> chunk(size_t(kExpectChunk * per), -1.0);
    uint32_t filters = 0;
    ASSERT_GE(H5Dread_chunk(set.get(), H5P_DEFAULT, &offset, &filters, chunk.data()), 0);
    if (c.blocks.back().room >= kExpectChunk && c.blocks.back().n < kExpectChunk) {
        for (int64_t i = total - int64_t(offset); i < kExpectChunk; ++i)
            ASSERT_EQ(chunk[size_t(i * per)], 0.0) << "padding at " << i;
    }
}

// Chunks of 256 values: blocks across, at and short of the chunk boundaries.
INSTANTIATE_TEST_SUITE_P(
    Blocks, ExpectedAppends,
    testing::Values(
        ExpectCase{"expected length reached", QYrealT, 612, {{256, 256}, {256, 256}, {100, 256}}},
        ExpectCase{"expected length reached", QYcomplexT, 612, {{256, 256}, {256, 256}, {100, 256}}},
        ExpectCase{"fewer values than expected", QYrealT, 5000, {{256, 0}, {50, 256}}},
        ExpectCase{"more values than expected", QYrealT, 300, {{256, 0}, {256, 0}, {256, 0}, {7, 0}}},
        ExpectCase{
            "more values after a whole-chunk tail", QYrealT, 0, {{256, 0}, {100, 256}, {50, 0}, {300, 0}}},
        ExpectCase{"more values after a whole-chunk tail", QYcomplexT, 0, {{100, 256}, {200, 0}}},
        ExpectCase{"a single short block with room", QYrealT, 30, {{30, 256}}},
        ExpectCase{"room smaller than a chunk", QYrealT, 0, {{256, 0}, {100, 200}}}));

} // namespace
