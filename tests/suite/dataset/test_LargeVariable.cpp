// A variable of 10^7 points is read in blocks: memory stays far below the variable's size.
#include "dataset/QYdataManager.h"

#include <QTemporaryDir>
#include <gtest/gtest.h>
#include <sys/resource.h>

namespace {

long PeakKb() {
    rusage u{};
    getrusage(RUSAGE_SELF, &u);
    return u.ru_maxrss;
}

TEST(LargeVariable, TenMillionPointsReadInBlocks) {
    constexpr int64_t n = 10'000'000;
    constexpr int64_t block = 40'000;
    QTemporaryDir dir;
    const std::string path = dir.filePath("big.ds").toStdString();
    {
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, path, {1024, 8, QYdmParamsT::WriteF}, &error);
        ASSERT_TRUE(dm) << error;
        QYvarBuilderC* b = dm->dm_add_var("v", {{"t", QYrealT, 0, {}}}, {{"v", QYrealT, 0, {}}}, {}, error);
        ASSERT_NE(b, nullptr) << error;
        std::vector<double> t(1 << 16), v(1 << 16);
        for (int64_t at = 0; at < n; at += int64_t(t.size())) {
            const int64_t m = std::min<int64_t>(int64_t(t.size()), n - at);
            for (int64_t i = 0; i < m; ++i)
                t[size_t(i)] = double(at + i), v[size_t(i)] = double(at + i) * 0.5;
            ASSERT_TRUE(b->AppendIndep(0, t.data(), m));
            ASSERT_TRUE(b->AppendDep(0, v.data(), m));
        }
        ASSERT_TRUE(dm->dm_commit(error)) << error;
    }
    [[maybe_unused]] const long before = PeakKb();
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {}, &error);
    ASSERT_TRUE(dm) << error;
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(dm->dm_find_var("v"), {}, node));
    ASSERT_EQ(node.npoints, n);
    std::vector<QYcellT> cells(block);
    double sum = 0;
    int64_t mismatches = 0;
    for (int64_t at = 0; at < n; at += block) {
        const int64_t got = QYdatanode_read(node, 0, at, block, cells.data());
        ASSERT_EQ(got, std::min(block, n - at));
        for (int64_t i = 0; i < got; ++i) {
            sum += cells[size_t(i)].Real();
            mismatches += cells[size_t(i)].Real() != double(at + i) * 0.5;
        }
    }
    EXPECT_EQ(mismatches, 0);
    EXPECT_DOUBLE_EQ(sum, 0.5 * double(n) * double(n - 1) / 2);
    // The values alone are 80 MB (240 MB as cells); a block reader needs a few. The address sanitizer
    // keeps freed blocks in quarantine, so its peak says nothing here.
#ifndef __SANITIZE_ADDRESS__
    EXPECT_LT(PeakKb() - before, 40 * 1024);
#endif
}

} // namespace
