// SPICE raw files written by ngspice import with the values ngspice prints; broken files give errors.
#include "DioTestSupport.h"

#include <QProcess>
#include <QTemporaryDir>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace diotest;

namespace {

// An RC low-pass: AC sweep and transient, written as ASCII and binary raw files, with the printed
// vectors beside them; then a stepped AC sweep (three resistor values) and two analyses in one file.
const char* netlist = R"(RC low-pass
V1 in 0 DC 0 AC 1 PULSE(0 1 0 1u 1u 1m 2m)
R1 in out 1k
C1 out 0 1u
.control
set width=200
ac dec 5 10 100k
set filetype=ascii
write ac_ascii.raw v(out) v(in)
set filetype=binary
write ac_bin.raw v(out) v(in)
print v(out) > ac_print.txt
tran 10u 1m
write tran_bin.raw v(out)
set filetype=ascii
write tran_ascii.raw v(out)
print v(out) > tran_print.txt
set filetype=binary
foreach rv 1k 2k 3k
  alter R1 = $rv
  ac dec 5 10 100k
  write stepped.raw v(out)
  set appendwrite
end
unset appendwrite
write both.raw v(out)
set appendwrite
tran 10u 1m
write both.raw v(out)
.endc
.end
)";

// Writes the netlist into a temporary directory and runs ngspice there, so the relative names in
// its write and print commands land in dir. The files last as long as this object.
struct NgspiceRun {
    QTemporaryDir dir;
    bool ok = false;
    NgspiceRun() {
        std::ofstream(dir.filePath("rc.cir").toStdString()) << netlist;
        QProcess p;
        p.setWorkingDirectory(dir.path());
        // The wait gives up after 60 seconds. both.raw is the last file the netlist creates, so
        // its presence means the earlier commands were reached.
        p.start("ngspice", {"-b", "rc.cir"});
        // ngspice answers 1 in batch mode even when every analysis ran; the files tell.
        ok = p.waitForFinished(60000) && QFile::exists(dir.filePath("both.raw"));
    }
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
};

// The static runs ngspice once, at the first call, and later callers share its files, so tests
// must only read them. Check HaveNgspice first, because this launches the program regardless.
NgspiceRun& Ngspice() {
    static NgspiceRun run;
    return run;
}

bool HaveNgspice() {
    return QProcess::execute("sh", {"-c", "command -v ngspice >/dev/null"}) == 0;
}

// Rows of an ngspice print: index, sweep, value (a complex value prints as "re," and im).
struct PrintRow {
    double sweep, re, im;
};
std::vector<PrintRow> ReadPrint(const std::string& path) {
    std::vector<PrintRow> rows;
    std::ifstream in(path);
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream s(line);
        std::vector<std::string> w;
        std::string t;
        while (s >> t)
            w.push_back(t);
        // Drops headings and rules: a data row has at least three words, the first made of digits
        // alone. Words read with >> are never empty, so back() on the next line is valid.
        if (w.size() < 3 || w[0].find_first_not_of("0123456789") != std::string::npos) continue;
        if (w[2].back() == ',') w[2].pop_back();
        rows.push_back({std::stod(w[1]), std::stod(w[2]), w.size() > 3 ? std::stod(w[3]) : 0.0});
    }
    return rows;
}

struct ImportCase {
    const char* file;
    int kind;
    const char* print;
    bool complex;
};

void PrintTo(const ImportCase& c, std::ostream* os) {
    *os << c.file;
}

class NgspiceImport : public ::testing::TestWithParam<ImportCase> {
protected:
    // A skip in SetUp keeps the test body from running. The installation check has to come first,
    // since Ngspice() launches the program.
    void SetUp() override {
        if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
        ASSERT_TRUE(Ngspice().ok) << "ngspice failed";
    }
};

TEST_P(NgspiceImport, ValuesEqualThePrintedOnes) {
    const ImportCase& c = GetParam();
    QTemporaryDir out;
    const std::string ds = out.filePath("rc.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(Ngspice().Path(c.file), c.kind, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    QYvar* v = dm->dm_find_var("v(out)");
    ASSERT_NE(v, nullptr);
    EXPECT_STREQ(QYattribute_get_variable(&v->deps()[0].attrs, "unit"), "V");
    const auto rows = ReadPrint(Ngspice().Path(c.print));
    // Guards against a printout that was not understood, where the loops would pass on no rows.
    // The AC sweep has 5 points in each of 4 decades plus the end point, 21 in all, just above the
    // limit.
    ASSERT_GT(rows.size(), 20u);
    const auto sweep = Reals(v, -1);
    ASSERT_EQ(sweep.size(), rows.size());
    // ngspice prints 7 significant digits (6 for imaginary parts).
    if (c.complex) {
        const auto values = Complexes(v);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(Near(sweep[i], rows[i].sweep, 1e-6)) << i;
            EXPECT_TRUE(Near(values[i].real(), rows[i].re, 1e-6))
                << i << " " << values[i].real() << " " << rows[i].re;
            EXPECT_TRUE(Near(values[i].imag(), rows[i].im, 1e-5))
                << i << " " << values[i].imag() << " " << rows[i].im;
        }
    } else {
        const auto values = Reals(v, 0);
        for (size_t i = 0; i < rows.size(); ++i) {
            EXPECT_TRUE(Near(sweep[i], rows[i].sweep, 1e-6)) << i;
            // The relative part vanishes where the printed value is 0, so an absolute 1e-12 is
            // allowed on top.
            EXPECT_NEAR(values[i], rows[i].re, 1e-6 * std::abs(rows[i].re) + 1e-12) << i;
        }
    }
    // The sweep is a variable of its own, sharing the stored column.
    QYvar* s = dm->dm_find_var(c.complex ? "frequency" : "time");
    ASSERT_NE(s, nullptr);
    EXPECT_EQ(Reals(s, -1), sweep);
}

// ASCII and binary files of one analysis are held against the same printout. tran_bin.raw goes in
// as DioSpiceRawK although it was written with filetype=binary, so that kind has to accept both
// encodings.
INSTANTIATE_TEST_SUITE_P(
    Files, NgspiceImport,
    ::testing::Values(ImportCase{"ac_ascii.raw", DioSpiceRawK, "ac_print.txt", true},
                      ImportCase{"ac_bin.raw", DioSpiceRawBinaryK, "ac_print.txt", true},
                      ImportCase{"tran_ascii.raw", DioSpiceRawK, "tran_print.txt", false},
                      ImportCase{"tran_bin.raw", DioSpiceRawK, "tran_print.txt", false}));

TEST(NgspiceImportSweeps, RepeatedPlotsBecomeSteps) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    ASSERT_TRUE(Ngspice().ok);
    QTemporaryDir out;
    const std::string ds = out.filePath("st.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(Ngspice().Path("stepped.raw"), DioSpiceRawK, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    QYvar* v = dm->dm_find_var("v(out)");
    ASSERT_NE(v, nullptr);
    // The three appended AC plots become an outer level over frequency. Its values count the
    // plots, 1 to 3; they are not the resistances 1k to 3k.
    ASSERT_EQ(v->levels(), 2);
    EXPECT_EQ(v->indeps()[0].name, "step");
    EXPECT_EQ(Reals(v, -1), (std::vector<double>{1, 2, 3}));
    // The index counts from 0: {0} is the 1k run and {2} the 3k run.
    const auto r1 = Complexes(v, {0}), r3 = Complexes(v, {2});
    ASSERT_EQ(r1.size(), 21u);
    ASSERT_EQ(r3.size(), 21u);
    // A larger resistor lowers the corner: less output at the same frequency.
    EXPECT_LT(std::abs(r3[10]), std::abs(r1[10]));
}

TEST(NgspiceImportSweeps, DifferentAnalysesGetPrefixes) {
    if (!HaveNgspice()) GTEST_SKIP() << "ngspice is not installed";
    ASSERT_TRUE(Ngspice().ok);
    QTemporaryDir out;
    const std::string ds = out.filePath("both.ds").toStdString();
    DioFileEntryT e;
    // Both plots contain v(out), so the names would collide without prefixes; the time sweep is
    // prefixed as well.
    ASSERT_EQ(Import(Ngspice().Path("both.raw"), DioSpiceRawK, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    EXPECT_NE(dm->dm_find_var("ac.v(out)"), nullptr);
    EXPECT_NE(dm->dm_find_var("transient.v(out)"), nullptr);
    EXPECT_NE(dm->dm_find_var("transient.time"), nullptr);
    EXPECT_STREQ(QYattribute_get_variable(&dm->dm_find_var("ac.v(out)")->attrs(), "analysis"), "AC Analysis");
}

// Broken raw files: each gives its error and line, and the dataset that was there stays as it was.
struct BrokenCase {
    // text is a std::string because the binary cases contain zero bytes, at which a C string would
    // end. The empty file has no line to blame and expects 0.
    const char* what;
    std::string text;
    int code;
    int line;
};

// points is text, so a count that disagrees with the data, or is no valid count, can be declared.
// A point is two doubles, 16 bytes: "10" with dataPoints 5 declares 160 bytes and supplies 80.
std::string BinaryRaw(const char* points, size_t dataPoints) {
    std::string s = "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: ";
    s += points;
    s += "\nVariables:\n\t0\ttime\ttime\n\t1\tv(a)\tvoltage\nBinary:\n";
    s.append(dataPoints * 16, '\0');
    return s;
}

const std::string header =
    "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: 2\n"
    "Variables:\n\t0\ttime\ttime\n\t1\tv(a)\tvoltage\nValues:\n";

void PrintTo(const BrokenCase& c, std::ostream* os) {
    *os << c.what;
}

class BrokenRaw : public ::testing::TestWithParam<BrokenCase> {};

TEST_P(BrokenRaw, ClearErrorAndNoHalfWrittenDataset) {
    const BrokenCase& c = GetParam();
    QTemporaryDir dir;
    const std::string raw = dir.filePath("bad.raw").toStdString();
    const std::string ds = dir.filePath("keep.ds").toStdString();
    {
        // Fills keep.ds with v(a) = 1, 2. The broken file is then imported into the same dataset,
        // so reading v(a) afterwards shows whether the old values survived.
        std::ofstream(dir.filePath("good.raw").toStdString()) << header << " 0\t0\n\t1\n 1\t1\n\t2\n";
        DioFileEntryT e;
        ASSERT_EQ(Import(dir.filePath("good.raw").toStdString(), DioSpiceRawK, ds, e), 0)
            << dio_error_message(&e);
    }
    std::ofstream(raw, std::ios::binary) << c.text;
    DioFileEntryT e;
    EXPECT_EQ(Import(raw, DioSpiceRawK, ds, e), c.code) << c.what << ": " << dio_error_message(&e);
    EXPECT_EQ(dio_get_error_line(&e), c.line) << c.what << ": " << dio_error_message(&e);
    // rfind from position 0 can match only at the start, so this checks that the message begins
    // with the path and a colon.
    EXPECT_EQ(dio_error_message(&e).rfind(raw + ":", 0), 0u) << dio_error_message(&e);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    EXPECT_EQ(Reals(dm->dm_find_var("v(a)"), 0), (std::vector<double>{1, 2})) << c.what;
    // The three are good.raw, bad.raw and keep.ds.
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(dir.path().toStdString()), {}), 3)
        << "no temporary files";
}

INSTANTIATE_TEST_SUITE_P(
    Files, BrokenRaw,
    ::testing::Values(
        BrokenCase{"empty file", "", DioFormatE, 0},
        BrokenCase{"header only", "Title: t\nPlotname: x\n", DioTruncatedE, 2},
        BrokenCase{"not a raw file", "hello world\n", DioSyntaxE, 1},
        BrokenCase{"points missing", header + " 0\t0\n\t1\n", DioTruncatedE, 11},
        BrokenCase{"value missing", header + " 0\t0\n\t1\n 1\t1\n", DioTruncatedE, 12},
        BrokenCase{"point out of order", header + " 0\t0\n\t1\n 5\t1\n\t2\n", DioCountE, 12},
        BrokenCase{"extra values", header + " 0\t0\n\t1\n 1\t1\n\t2 7\n", DioCountE, 13},
        BrokenCase{"bad number", header + " 0\t0\n\t1x\n 1\t1\n\t2\n", DioNumberE, 11},
        BrokenCase{"huge variable count", "Plotname: x\nNo. Variables: 99999999999\n", DioNumberE, 2},
        BrokenCase{
            "fewer variables than declared",
            "Plotname: x\nNo. Variables: 3\nNo. Points: 1\nVariables:\n 0 t time\n 1 v voltage\nValues:\n",
            DioSyntaxE, 7},
        BrokenCase{"huge declared binary size", BinaryRaw("1000000000000", 2), DioSizeE, 9},
        BrokenCase{"truncated binary", BinaryRaw("10", 5), DioTruncatedE, 9},
        BrokenCase{"negative points", BinaryRaw("-4", 0), DioNumberE, 5},
        BrokenCase{"compressed layout", "Plotname: x\nFlags: real compressed\n", DioUnsupportedE, 2}));

} // namespace
