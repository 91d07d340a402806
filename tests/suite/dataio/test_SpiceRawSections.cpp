// Binary raw plots are read from the file in blocks: values across block and chunk boundaries, real and
// complex, arrive unchanged; a non-finite sweep and point counts that differ from "No. Points:" are
// clear errors that leave the dataset as it was.
#include "DioTestSupport.h"
#include "dataio/DioDataC.h"
#include "dataio/DioTextC.h"
#include "dataio/SpiceRawReaderC.h"
#include "dataset/HdfHandleC.h"

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

using namespace diotest;

namespace {

std::string Header(const char* flags, int64_t points, int vars) {
    std::string s = "Title: t\nDate: d\nPlotname: Transient Analysis\nFlags: ";
    s += flags;
    s += "\nNo. Variables: " + std::to_string(vars) + "\nNo. Points: " + std::to_string(points) +
         "\nVariables:\n\t0\ttime\ttime\n";
    for (int v = 1; v < vars; ++v)
        s += "\t" + std::to_string(v) + "\tv(n" + std::to_string(v) + ")\tvoltage\n";
    return s;
}

// Value of variable v at point p (part 0 real, 1 imaginary): distinct everywhere.
double ValueAt(int64_t p, int v, int part) {
    return v == 0 ? double(p) * 1e-9 : double(v) * 1e6 + double(p) + 0.5 * part;
}

// A binary raw file of `written` points that declares `declared`, each value from ValueAt (the
// dependent ones negated with `negate`, for a file that differs from another of the same shape).
std::string BinaryFile(bool complex, int64_t declared, int64_t written, int vars, bool negate = false) {
    std::string s = Header(complex ? "complex" : "real", declared, vars) + "Binary:\n";
    for (int64_t p = 0; p < written; ++p)
        for (int v = 0; v < vars; ++v)
            for (int part = 0; part < (complex ? 2 : 1); ++part) {
                const double x = negate && v > 0 ? -ValueAt(p, v, part) : ValueAt(p, v, part);
                s.append(reinterpret_cast<const char*>(&x), sizeof x);
            }
    return s;
}

class SectionFiles : public ::testing::Test {
protected:
    std::string Write(const std::string& name, const std::string& text) {
        const std::string path = dir.filePath(QString::fromStdString(name)).toStdString();
        std::ofstream(path, std::ios::binary) << text;
        return path;
    }
    QTemporaryDir dir;
    std::string ds = dir.filePath("out.ds").toStdString();
};

struct SizeCase {
    bool complex;
    int64_t points;
    int vars;
};

void PrintTo(const SizeCase& c, std::ostream* os) {
    *os << c.points << " points of " << c.vars << (c.complex ? " complex" : " real") << " variables";
}

class SectionSizes : public SectionFiles, public ::testing::WithParamInterface<SizeCase> {};

TEST_P(SectionSizes, ValuesArriveUnchanged) {
    const SizeCase c = GetParam();
    const std::string raw = Write("big.raw", BinaryFile(c.complex, c.points, c.points, c.vars));
    DioFileEntryT e;
    ASSERT_EQ(Import(raw, DioSpiceRawBinaryK, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    const std::vector<double> sweep = Reals(dm->dm_find_var("v(n1)"), -1);
    ASSERT_EQ(int64_t(sweep.size()), c.points);
    for (int v = 1; v < c.vars; ++v) {
        QYvar* var = dm->dm_find_var("v(n" + std::to_string(v) + ")");
        ASSERT_TRUE(var) << v;
        if (c.complex) {
            const auto z = Complexes(var);
            ASSERT_EQ(int64_t(z.size()), c.points);
            for (int64_t p = 0; p < c.points; ++p)
                ASSERT_EQ(z[size_t(p)], std::complex<double>(ValueAt(p, v, 0), ValueAt(p, v, 1))) << p;
        } else {
            const auto r = Reals(var, 0);
            ASSERT_EQ(int64_t(r.size()), c.points);
            for (int64_t p = 0; p < c.points; ++p)
                ASSERT_EQ(r[size_t(p)], ValueAt(p, v, 0)) << "v" << v << " point " << p;
        }
    }
    for (int64_t p = 0; p < c.points; ++p)
        ASSERT_EQ(sweep[size_t(p)], ValueAt(p, 0, 0)) << p;
}

// Blocks of reads are about 1 MiB and chunks 2^15 rows: sizes around and across both. A read block
// holds 7710 rows of 17 reals (136 bytes) and 13107 rows of 5 complex values (80 bytes); wide rows
// take a block shorter than a chunk, odd widths put the columns at odd offsets in the rows.
INSTANTIATE_TEST_SUITE_P(Sizes, SectionSizes,
                         ::testing::Values(SizeCase{false, 1, 2}, SizeCase{false, 7, 3},
                                           SizeCase{false, 32768, 2}, SizeCase{false, 70001, 5},
                                           SizeCase{true, 33000, 3}, SizeCase{true, 5, 2},
                                           SizeCase{false, 7710, 17}, SizeCase{false, 7711, 17},
                                           SizeCase{false, 32767, 17}, SizeCase{false, 32769, 17},
                                           SizeCase{false, 2 * 32768 + 7710, 17},
                                           SizeCase{true, 13107, 5}, SizeCase{true, 2 * 13107 + 1, 5},
                                           SizeCase{true, 32769, 5}));

// A second import of the same shape reuses the first one's buffers: it must bring its own values, not
// leave any of the first's behind.
TEST_F(SectionFiles, SecondImportOfTheSameShapeBringsItsOwnValues) {
    constexpr int64_t points = 2 * 32768 + 100;
    constexpr int vars = 7;
    DioFileEntryT e;
    ASSERT_EQ(Import(Write("a.raw", BinaryFile(false, points, points, vars)), DioSpiceRawBinaryK, ds, e), 0)
        << dio_error_message(&e);
    const std::string other = dir.filePath("b.ds").toStdString();
    ASSERT_EQ(Import(Write("b.raw", BinaryFile(false, points, points, vars, true)), DioSpiceRawBinaryK, other, e), 0)
        << dio_error_message(&e);
    auto dm = Open(other);
    ASSERT_TRUE(dm);
    for (int v = 1; v < vars; ++v) {
        const std::vector<double> r = Reals(dm->dm_find_var("v(n" + std::to_string(v) + ")"), 0);
        ASSERT_EQ(int64_t(r.size()), points);
        for (int64_t p = 0; p < points; ++p)
            ASSERT_EQ(r[size_t(p)], -ValueAt(p, v, 0)) << "v" << v << " point " << p;
    }
}

// The last block of a section is shorter than a chunk and goes to the file as a whole chunk: past its
// values the chunk holds zeros, not the earlier rows the reused buffers still held.
TEST_F(SectionFiles, ShortLastBlockLeavesNoEarlierRowsInItsChunk) {
    constexpr int64_t chunk = 32768;
    constexpr int64_t points = chunk + 100;
    constexpr int vars = 3;
    DioFileEntryT e;
    ASSERT_EQ(Import(Write("s.raw", BinaryFile(false, points, points, vars)), DioSpiceRawBinaryK, ds, e), 0)
        << dio_error_message(&e);
    HdfHandleC file(H5Fopen(ds.c_str(), H5F_ACC_RDONLY, H5P_DEFAULT));
    // The sweep (stored with the first vector) and two vectors, each with the raw variable it holds.
    const std::pair<const char*, int> columns[] = {
        {"/vars/0/indep0", 0}, {"/vars/0/dep0", 1}, {"/vars/1/dep0", 2}};
    for (const auto& [column, v] : columns) {
        HdfHandleC set(H5Dopen2(file.get(), column, H5P_DEFAULT));
        ASSERT_TRUE(set.valid()) << column;
        std::vector<double> last(size_t(chunk), -1.0);
        hsize_t offset = chunk;
        uint32_t filters = 0;
        ASSERT_GE(H5Dread_chunk(set.get(), H5P_DEFAULT, &offset, &filters, last.data()), 0) << column;
        for (int64_t p = 0; p < 100; ++p)
            ASSERT_EQ(last[size_t(p)], ValueAt(chunk + p, v, 0)) << column << " point " << p;
        for (int64_t p = 100; p < chunk; ++p)
            ASSERT_EQ(last[size_t(p)], 0.0) << column << " past the values at " << p;
    }
}

// The resident set of this process in bytes, or its peak ("VmHWM"); -1 when unknown.
int64_t ResidentBytes(const char* key) {
    std::ifstream status("/proc/self/status");
    std::string line;
    while (std::getline(status, line))
        if (line.rfind(key, 0) == 0) return std::stoll(line.substr(std::strlen(key))) * 1024;
    return -1;
}

// A short section of many variables: its blocks are as long as its chunks. Blocks of a long section's
// chunk (256 KiB per variable, on huge pages) made 500 variables of 7 points take over 100 MB.
TEST_F(SectionFiles, WideShortSectionTakesMemoryForItsValuesOnly) {
    constexpr int vars = 500;
    const std::string raw = Write("wide.raw", BinaryFile(false, 7, 7, vars));
    // Writing 5 to clear_refs starts the peak anew.
    if (!(std::ofstream("/proc/self/clear_refs") << "5") || ResidentBytes("VmHWM:") < 0)
        GTEST_SKIP() << "the peak resident set cannot be measured here";
    const int64_t before = ResidentBytes("VmRSS:");
    DioFileEntryT e;
    ASSERT_EQ(Import(raw, DioSpiceRawBinaryK, ds, e), 0) << dio_error_message(&e);
    EXPECT_LT(ResidentBytes("VmHWM:") - before, int64_t(64) << 20);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    EXPECT_EQ(Reals(dm->dm_find_var("v(n" + std::to_string(vars - 1) + ")"), 0),
              (std::vector<double>{ValueAt(0, vars - 1, 0), ValueAt(1, vars - 1, 0), ValueAt(2, vars - 1, 0),
                                   ValueAt(3, vars - 1, 0), ValueAt(4, vars - 1, 0), ValueAt(5, vars - 1, 0),
                                   ValueAt(6, vars - 1, 0)}));
}

// A plot of the sweep alone: the sweep is its one variable, read from the section like any other.
TEST_F(SectionFiles, SweepAloneArrivesUnchanged) {
    constexpr int64_t points = 32768 + 3;
    DioFileEntryT e;
    ASSERT_EQ(Import(Write("t.raw", BinaryFile(false, points, points, 1)), DioSpiceRawBinaryK, ds, e), 0)
        << dio_error_message(&e);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    const std::vector<double> t = Reals(dm->dm_find_var("time"), -1);
    ASSERT_EQ(int64_t(t.size()), points);
    for (int64_t p = 0; p < points; ++p)
        ASSERT_EQ(t[size_t(p)], ValueAt(p, 0, 0)) << p;
}

// A raw file cut short after it was read but before its values were (a simulator still writing it, a
// full disk): a clear error, and neither a dataset nor a temporary file of the new one left behind.
TEST_F(SectionFiles, FileCutShortWhileItsValuesAreReadLeavesNothing) {
    constexpr int64_t points = 3 * 32768;
    constexpr int vars = 4;
    const std::string raw = Write("cut.raw", BinaryFile(false, points, points, vars));
    DioTextC text;
    ASSERT_TRUE(text.Load(raw));
    DioDataC data;
    DioErrorT error;
    ASSERT_TRUE(SpiceRawReaderC::Read(text, data, error)) << error.detail;
    // The first chunk of every column is written before the values run out.
    std::filesystem::resize_file(raw, std::filesystem::file_size(raw) - uintmax_t(points / 2) * vars * sizeof(double));
    {
        std::string message;
        auto dm = QYdataManager::dm_new(QYdatasetKind, ds, {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF},
                                        &message);
        ASSERT_TRUE(dm) << message;
        std::vector<std::string> produced;
        EXPECT_FALSE(data.Store(*dm, produced, error));
        EXPECT_EQ(error.code, DioTruncatedE);
        EXPECT_NE(error.detail.find("became shorter"), std::string::npos) << error.detail;
    }
    std::vector<std::string> left;
    for (const auto& f : std::filesystem::directory_iterator(dir.path().toStdString()))
        left.push_back(f.path().filename().string());
    EXPECT_EQ(left, std::vector<std::string>{"cut.raw"});
}

struct BadCase {
    const char* what;
    std::string text;
    int code;
    int line;
    const char* says;
};

// A sweep of `points` points whose time at point `bad` is `value` (NaN or infinite).
std::string BadSweep(int64_t points, int64_t bad, double value) {
    std::string s = BinaryFile(false, points, points, 2);
    const size_t at = s.size() - size_t(points - bad) * 2 * sizeof(double);
    s.replace(at, sizeof value, reinterpret_cast<const char*>(&value), sizeof value);
    return s;
}

// Point 39000's time: past the first chunk, so the check happens while values are being written.
std::string NanSweep() {
    return BadSweep(40000, 39000, std::numeric_limits<double>::quiet_NaN());
}

// Two plots of the same analysis (they become steps, read into memory): the second's sweep has a NaN.
std::string NanSweepInSecondPlot() {
    std::string second = BinaryFile(false, 3, 3, 2);
    const double nan = std::numeric_limits<double>::quiet_NaN();
    second.replace(second.size() - 2 * sizeof(double), sizeof nan, reinterpret_cast<const char*>(&nan),
                   sizeof nan);
    return BinaryFile(false, 3, 3, 2) + second;
}

std::string AsciiPoints(int64_t declared, int64_t written) {
    std::string s = Header("real", declared, 2) + "Values:\n";
    for (int64_t p = 0; p < written; ++p)
        s += " " + std::to_string(p) + "\t" + std::to_string(p) + "e-9\n\t" + std::to_string(p + 1) + "\n";
    return s;
}

// Extra points whose bytes read like a "Key:" line: a long simulator overrun meets such a point by chance.
std::string ExtraPointsLookingLikeAKey() {
    std::string s = BinaryFile(false, 3, 3, 2);
    s += std::string("ab: 1234") + std::string(8, '\x01') + std::string(16, '\x02');
    return s;
}

class BadSections : public SectionFiles, public ::testing::WithParamInterface<BadCase> {};

TEST_P(BadSections, ClearErrorAndTheDatasetAsItWas) {
    const BadCase& c = GetParam();
    const std::string good = Write("good.raw", BinaryFile(false, 3, 3, 2));
    DioFileEntryT e;
    ASSERT_EQ(Import(good, DioSpiceRawBinaryK, ds, e), 0) << dio_error_message(&e);
    const std::string bad = Write("bad.raw", c.text);
    EXPECT_EQ(Import(bad, DioSpiceRawK, ds, e), c.code) << dio_error_message(&e);
    EXPECT_EQ(dio_get_error_line(&e), c.line) << dio_error_message(&e);
    EXPECT_NE(dio_error_message(&e).find(c.says), std::string::npos) << dio_error_message(&e);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    EXPECT_EQ(Reals(dm->dm_find_var("v(n1)"), 0), (std::vector<double>{1e6, 1e6 + 1, 1e6 + 2}));
}

void PrintTo(const BadCase& c, std::ostream* os) {
    *os << c.what;
}

// Line 10 is "Binary:" or "Values:" of a two-variable header; ASCII point 2 starts on line 15.
INSTANTIATE_TEST_SUITE_P(
    Files, BadSections,
    ::testing::Values(
        BadCase{"NaN sweep past the first chunk", NanSweep(), DioNumberE, 10, "not a finite number"},
        BadCase{"infinite sweep at the first point", BadSweep(40000, 0, std::numeric_limits<double>::infinity()),
                DioNumberE, 10, "not a finite number"},
        BadCase{"infinite sweep at the last point of a block",
                BadSweep(40000, 32767, -std::numeric_limits<double>::infinity()), DioNumberE, 10,
                "not a finite number"},
        BadCase{"NaN sweep in the second of two steps", NanSweepInSecondPlot(), DioNumberE, 20,
                "not a finite number"},
        BadCase{"binary holds more points than declared", BinaryFile(false, 3, 5, 2), DioCountE, 10,
                "holds 5 points, \"No. Points:\" declares 3"},
        BadCase{"bytes after the binary points", BinaryFile(false, 3, 3, 2) + std::string(5, '\x01'),
                DioCountE, 10, "5 bytes after the 3 points"},
        BadCase{"extra binary points that read like a header key", ExtraPointsLookingLikeAKey(), DioCountE, 10,
                "holds 5 points, \"No. Points:\" declares 3"},
        BadCase{"ASCII holds more points than declared", AsciiPoints(2, 4), DioCountE, 15,
                "holds 4 points, \"No. Points:\" declares 2"}));

// A long section's chunks start on aligned boundaries in the dataset file: the gaps that leaves stay
// within a chunk or two whatever the file's length (whole chunks of 2^15 rows, so that no partly filled
// last chunk adds room).
TEST_F(SectionFiles, LongSectionTakesAboutTheRoomOfItsValues) {
    constexpr int64_t points = 9 * 32768;
    constexpr int vars = 5;
    const std::string raw = Write("long.raw", BinaryFile(false, points, points, vars));
    DioFileEntryT e;
    ASSERT_EQ(Import(raw, DioSpiceRawBinaryK, ds, e), 0) << dio_error_message(&e);
    const auto valueBytes = uintmax_t(points) * vars * sizeof(double);
    EXPECT_LT(std::filesystem::file_size(ds), valueBytes + (uintmax_t(512) << 10));
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    const std::vector<double> last = Reals(dm->dm_find_var("v(n4)"), 0);
    ASSERT_EQ(int64_t(last.size()), points);
    for (int64_t p = 0; p < points; ++p)
        ASSERT_EQ(last[size_t(p)], ValueAt(p, 4, 0)) << p;
}

// Extra points before a second plot are still counted up to that plot's header.
TEST_F(SectionFiles, ExtraBinaryPointsBeforeTheNextPlot) {
    const std::string raw = Write("two.raw", BinaryFile(false, 2, 4, 2) + BinaryFile(false, 2, 2, 2));
    DioFileEntryT e;
    EXPECT_EQ(Import(raw, DioSpiceRawK, ds, e), DioCountE);
    EXPECT_NE(dio_error_message(&e).find("holds 4 points, \"No. Points:\" declares 2"), std::string::npos)
        << dio_error_message(&e);
}

// ngspice's batch output with interpolation declares fewer points than it writes: the error says so.
TEST_F(SectionFiles, NgspiceInterpolatedOutputNamesBothCounts) {
    if (QProcess::execute("sh", {"-c", "command -v ngspice >/dev/null"}) != 0)
        GTEST_SKIP() << "ngspice is not installed";
    Write("rc.cir", "RC low-pass\nV1 in 0 DC 0 PULSE(0 1 0 1u 1u 1m 2m)\nR1 in out 1k\nC1 out 0 1u\n"
                    ".options interp\n.tran 10u 1m\n.end\n");
    QProcess p;
    p.setWorkingDirectory(dir.path());
    p.start("ngspice", {"-b", "-r", "batch.raw", "rc.cir"});
    ASSERT_TRUE(p.waitForFinished(60000) && QFile::exists(dir.filePath("batch.raw"))) << "ngspice failed";
    DioFileEntryT e;
    EXPECT_EQ(Import(dir.filePath("batch.raw").toStdString(), DioSpiceRawK, ds, e), DioCountE);
    const std::string message = dio_error_message(&e);
    EXPECT_NE(message.find("points, \"No. Points:\" declares "), std::string::npos) << message;
    EXPECT_NE(message.find("holds "), std::string::npos) << message;
}

} // namespace
