// Data files that once read outside their buffers, overflowed a size or let NaN sweeps through: each
// import is refused with a clear error and leaves no dataset behind.
#include "DioTestSupport.h"

#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <map>

using namespace diotest;

namespace {

const std::filesystem::path fuzzDir = std::filesystem::path(PVS_FIXTURES) / "fuzz";

struct Expected {
    int code;
    const char* says; // part of the error detail
};

// Every data file of the folder, with what its import must answer.
const std::map<std::string, Expected> expected = {
    {"touchstone-v1-version-ports-after-data-heap-overflow-2.s1p", {DioSyntaxE, "after the network data"}},
    {"touchstone-v2-matrix-format-after-data-heap-overflow-3.ts", {DioSyntaxE, "after the network data"}},
    {"touchstone-v2-ports-after-data-heap-overflow-1.ts", {DioSyntaxE, "after the network data"}},
    {"touchstone-v1-nan-frequency-passes-order-1.s1p", {DioNumberE, "not a finite number"}},
    {"raw-ascii-dimensions-int-overflow-1.raw", {DioSizeE, "larger than the file"}},
    {"raw-ascii-dimensions-int-overflow-2.raw", {DioSizeE, "larger than the file"}},
    {"raw-ascii-nan-sweep-accepted-1.raw", {DioNumberE, "not a finite number"}},
    {"csv-infinite-sweep-accepted-1.csv", {DioNumberE, "not a finite number"}},
};

int KindOf(const std::filesystem::path& p) {
    const std::string ext = p.extension().string();
    if (ext == ".raw") return DioSpiceRawK;
    if (ext == ".csv") return DioCsvK;
    if (ext == ".ts") return DioTouchstone2K;
    if (ext.size() >= 4 && ext[1] == 's' && ext.back() == 'p') return DioTouchstone1K;
    return 0;
}

TEST(FuzzReproducers, EveryDataFileIsRefusedWithAClearError) {
    QTemporaryDir dir;
    int seen = 0;
    for (const auto& f : std::filesystem::directory_iterator(fuzzDir)) {
        const int kind = KindOf(f.path());
        if (!kind) continue;
        const std::string name = f.path().filename().string();
        SCOPED_TRACE(name);
        auto it = expected.find(name);
        ASSERT_NE(it, expected.end()) << "no expectation for this reproducer";
        const std::string ds = dir.filePath(QString::fromStdString(name + ".ds")).toStdString();
        DioFileEntryT e;
        EXPECT_EQ(Import(f.path().string(), kind, ds, e), it->second.code) << dio_error_message(&e);
        EXPECT_NE(e.errorDetail.find(it->second.says), std::string::npos) << dio_error_message(&e);
        EXPECT_FALSE(std::filesystem::exists(ds));
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

// Dependent NaNs mean missing values and stay; only the sweep must be finite.
TEST(FuzzReproducers, NanDependentValuesAreKept) {
    QTemporaryDir dir;
    const std::string raw = dir.filePath("nan.raw").toStdString();
    std::ofstream(raw) << "Title: t\nDate: d\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\n"
                          "No. Points: 2\nVariables:\n\t0\ttime\ttime\n\t1\tv(out)\tvoltage\nValues:\n"
                          "0\t0\n\tnan\n1\t1e-9\n\t2\n";
    const std::string ds = dir.filePath("nan.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(raw, DioSpiceRawK, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    const auto v = Reals(dm->dm_find_var("v(out)"), 0);
    ASSERT_EQ(v.size(), 2u);
    EXPECT_TRUE(std::isnan(v[0]));
    EXPECT_EQ(v[1], 2);
}

// A keyword that only describes (not reshapes) the data may still follow it; a well-formed version 2
// file with [Noise Data] after the network data keeps importing.
TEST(FuzzReproducers, KeywordsAfterDataThatChangeNothingStillWork) {
    QTemporaryDir dir;
    const std::string ts = dir.filePath("a.ts").toStdString();
    std::ofstream(ts) << "[Version] 2.0\n# GHz S RI R 50\n[Number of Ports] 1\n[Number of Frequencies] 2\n"
                         "[Network Data]\n1 0.5 0.1\n2 0.4 0.1\n[Begin Information]\nx\n[End Information]\n"
                         "[End]\n";
    DioFileEntryT e;
    EXPECT_EQ(Import(ts, DioTouchstone2K, dir.filePath("a.ds").toStdString(), e), 0) << dio_error_message(&e);
}

} // namespace
