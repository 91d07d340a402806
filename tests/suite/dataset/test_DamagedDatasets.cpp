// Damaged dataset files found by fuzzing once crashed or hung the HDF5 library inside the program; each
// is now refused with a message naming the file, in bounded time. Strings are written with a fixed
// length, and files with variable-length strings (older versions, h5py) still read.
#include "dataset/HdfHandleC.h"
#include "dataset/HdfProbeC.h"
#include "dataset/QYdataManager.h"

#include <QTemporaryDir>
#include <chrono>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>

namespace {

const std::filesystem::path fuzzDir = std::filesystem::path(PVS_FIXTURES) / "fuzz";

TEST(DamagedDatasets, EveryReproducerIsRefusedWithAMessage) {
    int seen = 0;
    for (const auto& f : std::filesystem::directory_iterator(fuzzDir)) {
        if (f.path().extension() != ".ds") continue;
        SCOPED_TRACE(f.path().filename().string());
        const auto start = std::chrono::steady_clock::now();
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, f.path().string(), {}, &error);
        EXPECT_FALSE(dm);
        EXPECT_EQ(error.rfind(f.path().string() + ": ", 0), 0u) << error;
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(30));
        QYfileStatusT status;
        EXPECT_EQ(QYdataManager_get_file_status(f.path().c_str(), &status), 0);
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// A file that failed its check is not checked again until it changes: one damaged dataset costs one
// check, however often a document names it.
TEST(DamagedDatasets, AFailedFileIsRememberedUntilItChanges) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("hang.ds").toStdString();
    std::filesystem::copy_file(fuzzDir / "dataset-hdf5-global-heap-hang-2.ds", path);
    const auto open = [&] {
        std::string error;
        EXPECT_FALSE(QYdataManager::dm_new(QYdatasetKind, path, {}, &error));
        EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
        QYfileStatusT status;
        EXPECT_EQ(QYdataManager_get_file_status(path.c_str(), &status), 0);
        EXPECT_EQ(status.words[1], 5);
    };
    const int before = HdfProbeC::ChildrenStarted();
    auto start = std::chrono::steady_clock::now();
    open();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::milliseconds(HdfProbeC::kTimeoutMs + 3000));
    EXPECT_EQ(HdfProbeC::ChildrenStarted(), before + 1);
    start = std::chrono::steady_clock::now();
    for (int i = 0; i < 5; ++i)
        open();
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(1));
    EXPECT_EQ(HdfProbeC::ChildrenStarted(), before + 1);
    // Changed (here: only its time), the file is checked again.
    std::filesystem::last_write_time(path, std::filesystem::last_write_time(path) + std::chrono::seconds(5));
    open();
    EXPECT_EQ(HdfProbeC::ChildrenStarted(), before + 2);
}

TEST(DamagedDatasets, NewFilesHoldFixedLengthStringsAndOldVariableLengthOnesStillRead) {
    QTemporaryDir dir;
    const std::string fresh = dir.filePath("new.ds").toStdString();
    std::string error;
    {
        auto dm = QYdataManager::dm_new(QYdatasetKind, fresh, {1024, 8, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
    {
        HdfHandleC file(H5Fopen(fresh.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
        HdfHandleC attr(H5Aopen(file.get(), "format", H5P_DEFAULT));
        HdfHandleC type(H5Aget_type(attr.get()));
        EXPECT_EQ(H5Tis_variable_str(type.get()), 0);
    }
    // An older file: the same marks as variable-length strings.
    const std::string old = dir.filePath("old.ds").toStdString();
    {
        HdfHandleC file(H5Fcreate(old.c_str(), H5F_ACC_TRUNC, H5P_DEFAULT, H5P_DEFAULT));
        HdfHandleC vars(H5Gcreate2(file.get(), "vars", H5P_DEFAULT, H5P_DEFAULT, H5P_DEFAULT));
        HdfHandleC type(H5Tcopy(H5T_C_S1));
        H5Tset_size(type.get(), H5T_VARIABLE);
        HdfHandleC space(H5Screate(H5S_SCALAR));
        HdfHandleC attr(H5Acreate2(file.get(), "format", type.get(), space.get(), H5P_DEFAULT, H5P_DEFAULT));
        const char* text = "pvs-dataset";
        ASSERT_GE(H5Awrite(attr.get(), type.get(), &text), 0);
        ASSERT_TRUE(HdfHandleC::WriteIntAttr(file.get(), "version", 1));
    }
    auto dm = QYdataManager::dm_new(QYdatasetKind, old, {}, &error);
    EXPECT_TRUE(dm) << error;
}

// A file once read safely is opened again without a probe, with the same values; once its bytes are
// replaced it is probed again and refused.
TEST(DamagedDatasets, AFileIsProbedAgainWhenItChanges) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("known.ds").toStdString();
    constexpr int64_t n = 200'000;
    std::string error;
    {
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {1024, 8, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYvarBuilderC* b = dm->dm_add_var("v", {{"t", QYrealT, 0, {}}}, {{"v", QYrealT, 0, {}}}, {}, error);
        ASSERT_NE(b, nullptr) << error;
        std::vector<double> t(n), v(n);
        for (int64_t i = 0; i < n; ++i)
            t[size_t(i)] = double(i), v[size_t(i)] = std::sin(double(i) * 1e-3);
        ASSERT_TRUE(b->AppendIndep(0, t.data(), n));
        ASSERT_TRUE(b->AppendDep(0, v.data(), n));
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
    EXPECT_TRUE(HdfProbeC::Known(path));
    for (int open = 0; open < 2; ++open) {
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
        ASSERT_TRUE(dm) << error;
        QYdatanodeT node;
        ASSERT_TRUE(QYvar_locate_data_node(dm->dm_find_var("v"), {}, node));
        std::vector<double> got(size_t(n), -9);
        ASSERT_EQ(QYdatanode_read_values(node, 0, 0, n, got.data()), n);
        int64_t wrong = 0;
        for (int64_t i = 0; i < n; ++i)
            wrong += got[size_t(i)] != std::sin(double(i) * 1e-3);
        EXPECT_EQ(wrong, 0) << "open " << open;
    }
    // The same file (same inode) rewritten with a damaged dataset's bytes.
    {
        std::ifstream in(fuzzDir / "dataset-hdf5-object-header-segv-4.ds", std::ios::binary);
        std::ofstream(path, std::ios::binary | std::ios::trunc) << in.rdbuf();
    }
    EXPECT_FALSE(HdfProbeC::Known(path));
    EXPECT_FALSE(QYdataManager::dm_new(QYdatasetKind, path, {}, &error));
    EXPECT_EQ(error.rfind(path + ": ", 0), 0u) << error;
    // A file that changed a moment ago is not remembered after its probe: a rewrite within the file
    // system's time granularity would not show.
    HdfProbeC::IdentityT id;
    EXPECT_TRUE(HdfProbeC::Identify(path, false, id));
    EXPECT_FALSE(HdfProbeC::Identify(path, true, id));
}

} // namespace
