// A binary section is handed out a chunk of every column at a time, the same whether its blocks are read
// in the caller's thread or on a thread of its own a few blocks ahead: every value in place, the rest of
// a short last chunk zero, and a file that cannot be read, or became shorter, or has a non-finite sweep
// gives its error where the caller would meet it. A reader left early stops its thread.
#include "dataio/DioSectionReaderC.h"
#include "dataio/dio.h"

#include <QTemporaryDir>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <limits>

namespace {

// Double d of row r: distinct everywhere, exact.
double RowValue(int64_t r, size_t d) {
    return double(r) * 1000 + double(d);
}

constexpr const char* rowsHead = "head:\n"; // the section starts past it, at an odd offset

class SectionReader : public ::testing::Test {
protected:
    // A file of `rows` rows of `width` doubles after a short head, and the section that reads it.
    DioSectionT Rows(int64_t rows, size_t width) {
        DioSectionT s;
        s.path = dir.filePath("rows.bin").toStdString();
        s.offset = std::strlen(rowsHead);
        s.rowDoubles = width;
        s.rows = rows;
        s.sweepDouble = 0;
        s.sweepError = "the sweep is not a finite number";
        s.line = 3;
        std::ofstream out(s.path, std::ios::binary);
        out << rowsHead;
        std::vector<double> row(width);
        for (int64_t r = 0; r < rows; ++r) {
            for (size_t d = 0; d < width; ++d)
                row[d] = RowValue(r, d);
            out.write(reinterpret_cast<const char*>(row.data()), std::streamsize(width * sizeof(double)));
        }
        return s;
    }
    QTemporaryDir dir;
};

struct ReaderCase {
    const char* what;
    int64_t rows;
    size_t width;
    std::vector<DioSectionReaderC::ColumnT> columns;
    int64_t chunkRows;
};

void PrintTo(const ReaderCase& c, std::ostream* os) {
    *os << c.what;
}

class SectionReaderSizes : public SectionReader,
                           public ::testing::WithParamInterface<std::tuple<ReaderCase, DioSectionReaderC::ThreadsT>> {};

TEST_P(SectionReaderSizes, EveryValueInPlaceAndShortChunksPaddedWithZeros) {
    const auto& [c, threads] = GetParam();
    const DioSectionT section = Rows(c.rows, c.width);
    // Twice: the second reader takes the first one's buffers, which still hold its values.
    for (int pass = 0; pass < 2; ++pass) {
        DioSectionReaderC reader(section, c.columns, c.chunkRows, threads);
        EXPECT_EQ(reader.ReadsAhead(), threads == DioSectionReaderC::ReadAhead && c.rows > c.chunkRows);
        DioErrorT error;
        int64_t done = 0;
        for (int64_t n; (n = reader.Next(error)) != 0; done += n) {
            ASSERT_GT(n, 0) << error.detail;
            ASSERT_EQ(n, std::min(c.chunkRows, c.rows - done));
            for (size_t j = 0; j < c.columns.size(); ++j) {
                const auto& col = c.columns[j];
                const double* v = reader.Column(j);
                for (int64_t r = 0; r < c.chunkRows; ++r)
                    for (int k = 0; k < col.per; ++k)
                        ASSERT_EQ(v[r * col.per + k], r < n ? RowValue(done + r, col.first + size_t(k)) : 0.0)
                            << "column " << j << " row " << done + r << " pass " << pass;
            }
        }
        EXPECT_EQ(done, c.rows);
        EXPECT_EQ(reader.Next(error), 0);
    }
}

// Read blocks are 1 MiB: 8192 rows of 16 doubles, 7710 of 17; chunks here of 2^15 rows or fewer.
const ReaderCase readerCases[] = {
    {"one row", 1, 2, {{0, 1}, {1, 1}}, 32768},
    {"16 reals, blocks dividing the chunks, a short last chunk", 100000, 16,
     {{0, 1}, {1, 1}, {5, 1}, {15, 1}}, 32768},
    {"17 reals, blocks not dividing the chunks", 32768 * 2 + 7711, 17, {{0, 1}, {16, 1}, {8, 1}}, 32768},
    {"complex values at odd places", 30001, 5, {{0, 1}, {1, 2}, {3, 2}}, 32768},
    {"chunks shorter than a block: many turns of the ring", 20000, 3, {{2, 1}, {0, 1}}, 1000},
    {"rows longer than a block: one row a read", 6, 140000, {{0, 1}, {139999, 1}}, 4},
};

INSTANTIATE_TEST_SUITE_P(Sizes, SectionReaderSizes,
                         ::testing::Combine(::testing::ValuesIn(readerCases),
                                            ::testing::Values(DioSectionReaderC::OneThread,
                                                              DioSectionReaderC::ReadAhead)));

class SectionReaderThreads : public SectionReader,
                             public ::testing::WithParamInterface<DioSectionReaderC::ThreadsT> {};

// The rows a reader hands out before its first error, and that error.
int64_t RowsBeforeError(DioSectionReaderC& reader, DioErrorT& error) {
    int64_t done = 0;
    for (int64_t n; (n = reader.Next(error)) > 0;)
        done += n;
    return done;
}

TEST_P(SectionReaderThreads, FileCutShortGivesItsChunksThenTheError) {
    DioSectionT section = Rows(5 * 32768, 4);
    // Two chunks and a half are left: the first two arrive whole, the third fails.
    std::filesystem::resize_file(section.path, std::strlen(rowsHead) + size_t(5 * 32768 / 2) * 4 * sizeof(double));
    DioSectionReaderC reader(section, {{0, 1}, {3, 1}}, 32768, GetParam());
    DioErrorT error;
    EXPECT_EQ(RowsBeforeError(reader, error), 2 * 32768);
    EXPECT_EQ(error.code, DioTruncatedE);
    EXPECT_EQ(error.line, 3);
    EXPECT_NE(error.detail.find("became shorter"), std::string::npos) << error.detail;
}

TEST_P(SectionReaderThreads, MissingFileIsAnError) {
    DioSectionT section = Rows(100000, 4);
    std::filesystem::remove(section.path);
    DioSectionReaderC reader(section, {{0, 1}}, 32768, GetParam());
    DioErrorT error;
    EXPECT_EQ(reader.Next(error), -1);
    EXPECT_EQ(error.code, DioOpenE);
    EXPECT_FALSE(error.detail.empty());
}

TEST_P(SectionReaderThreads, NonFiniteSweepInALaterBlockIsAnError) {
    DioSectionT section = Rows(100000, 4);
    {
        std::fstream f(section.path, std::ios::binary | std::ios::in | std::ios::out);
        const double nan = std::numeric_limits<double>::quiet_NaN();
        f.seekp(std::streamoff(std::strlen(rowsHead) + size_t(70000) * 4 * sizeof(double)));
        f.write(reinterpret_cast<const char*>(&nan), sizeof nan);
    }
    // The sweep among the columns (checked where it is gathered) and not (checked in the rows).
    for (const std::vector<DioSectionReaderC::ColumnT>& columns :
         {std::vector<DioSectionReaderC::ColumnT>{{0, 1}, {2, 1}}, std::vector<DioSectionReaderC::ColumnT>{{2, 1}}}) {
        DioSectionReaderC reader(section, columns, 32768, GetParam());
        DioErrorT error;
        EXPECT_EQ(RowsBeforeError(reader, error), 2 * 32768);
        EXPECT_EQ(error.code, DioNumberE);
        EXPECT_EQ(error.detail, section.sweepError);
    }
}

// A caller that stops early (a write failed, the import was cancelled) leaves a reading thread that may
// be waiting for a block back or reading one: it must stop, and the next reader read its own values.
TEST_P(SectionReaderThreads, ReaderLeftEarlyStopsAndTheNextReadsItsOwnValues) {
    const DioSectionT section = Rows(200000, 16);
    for (int taken : {0, 1, 3}) {
        DioSectionReaderC reader(section, {{0, 1}, {15, 1}}, 32768, GetParam());
        DioErrorT error;
        for (int k = 0; k < taken; ++k)
            ASSERT_EQ(reader.Next(error), 32768) << error.detail;
    }
    DioSectionReaderC reader(section, {{15, 1}}, 32768, GetParam());
    DioErrorT error;
    ASSERT_EQ(reader.Next(error), 32768) << error.detail;
    for (int64_t r = 0; r < 32768; ++r)
        ASSERT_EQ(reader.Column(0)[r], RowValue(r, 15)) << r;
}

INSTANTIATE_TEST_SUITE_P(Threads, SectionReaderThreads,
                         ::testing::Values(DioSectionReaderC::OneThread, DioSectionReaderC::ReadAhead));

} // namespace
