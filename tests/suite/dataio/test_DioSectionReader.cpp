// A binary section is handed out a chunk of every column at a time: every value in place whatever the
// widths of rows, blocks and chunks, the rest of a short last chunk zero, and a file that cannot be
// opened or has a non-finite sweep gives its error where the caller meets it.
#include "dataio/DioSectionReaderC.h"
#include "dataio/dio.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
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

class SectionReaderSizes : public SectionReader, public ::testing::WithParamInterface<ReaderCase> {};

TEST_P(SectionReaderSizes, EveryValueInPlaceAndShortChunksPaddedWithZeros) {
    const ReaderCase& c = GetParam();
    const DioSectionT section = Rows(c.rows, c.width);
    // Twice: the second reader takes the first one's buffers, which still hold its values.
    for (int pass = 0; pass < 2; ++pass) {
        DioSectionReaderC reader(section, c.columns, c.chunkRows);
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

INSTANTIATE_TEST_SUITE_P(Sizes, SectionReaderSizes, ::testing::ValuesIn(readerCases));

// The rows a reader hands out before its first error, and that error.
int64_t RowsBeforeError(DioSectionReaderC& reader, DioErrorT& error) {
    int64_t done = 0;
    for (int64_t n; (n = reader.Next(error)) > 0;)
        done += n;
    return done;
}

TEST_F(SectionReader, MissingFileIsAnError) {
    DioSectionT section = Rows(100000, 4);
    std::filesystem::remove(section.path);
    DioSectionReaderC reader(section, {{0, 1}}, 32768);
    DioErrorT error;
    EXPECT_EQ(reader.Next(error), -1);
    EXPECT_EQ(error.code, DioOpenE);
    EXPECT_FALSE(error.detail.empty());
}

TEST_F(SectionReader, NonFiniteSweepInALaterBlockIsAnError) {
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
        DioSectionReaderC reader(section, columns, 32768);
        DioErrorT error;
        EXPECT_EQ(RowsBeforeError(reader, error), 2 * 32768);
        EXPECT_EQ(error.code, DioNumberE);
        EXPECT_EQ(error.detail, section.sweepError);
    }
}

} // namespace
