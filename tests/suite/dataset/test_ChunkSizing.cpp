// Column chunks sized to the data: a short dataset takes about the room of its values, a column that grows
// from a small first block still takes any length, and files written with the earlier fixed large chunks
// still read.
#include "dataset/HdfHandleC.h"
#include "dataset/QYdataManager.h"

#include <QTemporaryDir>
#include <filesystem>
#include <gtest/gtest.h>

namespace {

constexpr int64_t kSizingPoints = 801;
constexpr int kVectors = 7;

double Frequency(int64_t i) {
    return 1e3 * double(i + 1);
}

double Value(int vector, int64_t i, int part) {
    return double(vector) * 1000.0 + double(i) + (part ? 0.25 : 0.5);
}

std::vector<double> ComplexValues(int vector) {
    std::vector<double> values;
    for (int64_t i = 0; i < kSizingPoints; ++i)
        values.push_back(Value(vector, i, 0)), values.push_back(Value(vector, i, 1));
    return values;
}

// Every value of a variable's dependent 0 (or, for a sweep, its independent), as cells.
std::vector<QYcellT> ReadAll(QYdataManager& dm, const std::string& name, int column) {
    QYvar* v = dm.dm_find_var(name);
    QYdatanodeT node;
    if (!v || !QYvar_locate_data_node(v, {}, node)) return {};
    std::vector<QYcellT> cells(size_t(node.npoints));
    if (QYdatanode_read(node, column, 0, node.npoints, cells.data()) != node.npoints) return {};
    return cells;
}

struct ShortDatasetCase {
    const char* name;
    // The vectors link to the sweep before it is written, as an importer does that writes the sweep in
    // the same pass as the vectors.
    bool linkBeforeSweepIsWritten;
};

class ShortDataset : public testing::TestWithParam<ShortDatasetCase> {
protected:
    QTemporaryDir dir_;
};

// An AC sweep of seven complex vectors over one shared frequency sweep of 801 points.
TEST_P(ShortDataset, TakesAboutTheRoomOfItsValuesAndReadsBackExactly) {
    const std::string path = dir_.filePath("ac.ds").toStdString();
    {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYcolumnInfoT sweep{"frequency", QYrealT, 0, {}};
        sweep.attrs.set("unit", "Hz");
        std::vector<double> frequencies;
        for (int64_t i = 0; i < kSizingPoints; ++i)
            frequencies.push_back(Frequency(i));
        QYvarBuilderC* first = nullptr;
        for (int j = 0; j < kVectors; ++j) {
            const std::string name = "v(n" + std::to_string(j) + ")";
            QYvarBuilderC* b = dm->dm_add_var(name, {sweep}, {{name, QYcomplexT, 0, {}}}, {}, error);
            ASSERT_NE(b, nullptr) << error;
            if (first) {
                ASSERT_TRUE(b->ShareIndep(0, *first, 0));
            } else {
                first = b;
                if (!GetParam().linkBeforeSweepIsWritten) {
                    ASSERT_TRUE(b->AppendIndep(0, frequencies.data(), kSizingPoints));
                }
            }
            ASSERT_TRUE(b->AppendDep(0, ComplexValues(j).data(), kSizingPoints));
        }
        if (GetParam().linkBeforeSweepIsWritten) {
            ASSERT_TRUE(first->AppendIndep(0, frequencies.data(), kSizingPoints));
        }
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
    const auto dataBytes = uintmax_t(kSizingPoints) * (sizeof(double) + kVectors * 2 * sizeof(double));
    EXPECT_LT(std::filesystem::file_size(path), 2 * dataBytes);

    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    ASSERT_TRUE(dm) << error;
    for (int j = 0; j < kVectors; ++j) {
        const std::string name = "v(n" + std::to_string(j) + ")";
        const auto values = ReadAll(*dm, name, 0);
        const auto sweep = ReadAll(*dm, name, -1);
        ASSERT_EQ(values.size(), size_t(kSizingPoints)) << name;
        ASSERT_EQ(sweep.size(), size_t(kSizingPoints)) << name;
        for (int64_t i = 0; i < kSizingPoints; ++i) {
            ASSERT_EQ(values[size_t(i)].Re(), Value(j, i, 0)) << name << " " << i;
            ASSERT_EQ(values[size_t(i)].Im(), Value(j, i, 1)) << name << " " << i;
            ASSERT_EQ(sweep[size_t(i)].Real(), Frequency(i)) << name << " " << i;
        }
    }
    QYvar* v = dm->dm_find_var("v(n3)");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(QYattribute_get_variable(&v->indeps()[0].attrs, "unit"), "Hz");
}

INSTANTIATE_TEST_SUITE_P(Layouts, ShortDataset,
                         testing::Values(ShortDatasetCase{"SweepWrittenFirst", false},
                                         ShortDatasetCase{"SweepLinkedBeforeWritten", true}),
                         [](const auto& info) { return std::string(info.param.name); });

// A column that starts with a few values and grows far past its first chunk, and a variable that gets no
// values at all, are both complete after the commit.
TEST(GrowingColumn, KeepsEveryValueAppendedInSmallBlocks) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("grow.ds").toStdString();
    constexpr int64_t total = 200'000;
    {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYvarBuilderC* b =
            dm->dm_add_var("n", {{"i", QYintegerT, 0, {}}}, {{"n", QYintegerT, 0, {}}}, {}, error);
        ASSERT_NE(b, nullptr) << error;
        ASSERT_NE(dm->dm_add_var("e", {{"t", QYrealT, 0, {}}}, {{"e", QYrealT, 0, {}}}, {}, error), nullptr)
            << error;
        // Blocks of 3 and 7 values in turn: never a whole chunk at once.
        std::vector<int32_t> block;
        for (int64_t at = 0, turn = 0; at < total; at += int64_t(block.size()), ++turn) {
            block.clear();
            for (int64_t i = at; i < std::min(total, at + (turn % 2 ? 7 : 3)); ++i)
                block.push_back(int32_t(i * 3));
            ASSERT_TRUE(b->AppendIndep(0, block.data(), int64_t(block.size())));
            ASSERT_TRUE(b->AppendDep(0, block.data(), int64_t(block.size())));
        }
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    ASSERT_TRUE(dm) << error;
    const auto values = ReadAll(*dm, "n", 0);
    ASSERT_EQ(values.size(), size_t(total));
    for (int64_t i = 0; i < total; ++i)
        ASSERT_EQ(values[size_t(i)].Int(), int32_t(i * 3)) << i;
    QYvar* e = dm->dm_find_var("e");
    ASSERT_NE(e, nullptr);
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(e, {}, node));
    EXPECT_EQ(node.npoints, 0);
}

// A dataset as the data manager used to write it: every column chunked by 65536 values.
void WriteLargeChunkLayout(const std::string& path, const std::vector<double>& t,
                           const std::vector<double>& v) {
    HdfHandleC file(H5Fcreate(path.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
    ASSERT_TRUE(file.valid());
    ASSERT_TRUE(HdfHandleC::WriteStringAttr(file.get(), "format", "pvs-dataset"));
    ASSERT_TRUE(HdfHandleC::WriteIntAttr(file.get(), "version", 1));
    HdfHandleC vars(H5Gcreate2(file.get(), "vars", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    HdfHandleC group(H5Gcreate2(vars.get(), "0", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
    ASSERT_TRUE(HdfHandleC::WriteStringAttr(group.get(), "name", "v"));
    ASSERT_TRUE(HdfHandleC::WriteStringListAttr(group.get(), "indep_names", {"t"}));
    ASSERT_TRUE(HdfHandleC::WriteIntListAttr(group.get(), "indep_types", {QYrealT}));
    ASSERT_TRUE(HdfHandleC::WriteStringListAttr(group.get(), "dep_names", {"v"}));
    ASSERT_TRUE(HdfHandleC::WriteIntListAttr(group.get(), "dep_types", {QYrealT}));
    for (const auto& [name, values] : {std::pair{"indep0", &t}, std::pair{"dep0", &v}}) {
        hsize_t dims[1] = {values->size()}, maxDims[1] = {H5S_UNLIMITED}, chunk[1] = {1 << 16};
        HdfHandleC space(H5Screate_simple(1, dims, maxDims));
        HdfHandleC props(H5Pcreate(H5P_DATASET_CREATE));
        H5Pset_chunk(props.get(), 1, chunk);
        HdfHandleC set(H5Dcreate2(group.get(), name, H5T_IEEE_F64LE, space.get(), H5P_DEFAULT, props.get(),
                                  H5P_DEFAULT));
        ASSERT_TRUE(set.valid());
        ASSERT_GE(H5Dwrite(set.get(), H5T_NATIVE_DOUBLE, H5S_ALL, H5S_ALL, H5P_DEFAULT, values->data()), 0);
    }
}

TEST(LargeChunkLayout, FileWrittenBeforeStillReads) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("old.ds").toStdString();
    std::vector<double> t, v;
    for (int i = 0; i < 1000; ++i)
        t.push_back(i * 1e-6), v.push_back(i * 0.5 - 3);
    WriteLargeChunkLayout(path, t, v);
    // The layout this change leaves behind: one 512 KiB chunk per column, whatever their length.
    EXPECT_GT(std::filesystem::file_size(path), uintmax_t(1) << 20);

    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    ASSERT_TRUE(dm) << error;
    const auto values = ReadAll(*dm, "v", 0);
    const auto sweep = ReadAll(*dm, "v", -1);
    ASSERT_EQ(values.size(), v.size());
    ASSERT_EQ(sweep.size(), t.size());
    for (size_t i = 0; i < v.size(); ++i) {
        ASSERT_EQ(values[i].Real(), v[i]) << i;
        ASSERT_EQ(sweep[i].Real(), t[i]) << i;
    }
}

} // namespace
