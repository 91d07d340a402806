// Touchstone import in RI, MA and DB forms, export and re-import, version 2 features and broken files.
#include "DioTestSupport.h"

#include <QTemporaryDir>
#include <cmath>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>

using namespace diotest;

namespace {

// PVS_FIXTURES is wrapped in a std::string so that the path can be joined with +; the trailing
// slash lets tests append a bare file name.
const std::string fixtures = std::string(PVS_FIXTURES) + "/dataio/";
// In Hz, the unit datasets hold whatever unit the file's option line names. ExpectAmplifier checks
// points by index, so the order matters.
const double freqs[] = {1e9, 2e9, 3.5e9, 5e9};

// The network the amp_*.s2p fixtures hold.
std::complex<double> Expected(double f, int i, int j) {
    // Ports count from 1. S[2,1] at 2 GHz: g = 2, real 0.2 + 0.1 - 0.2 = 0.1, imaginary -0.6 +
    // 0.14 = -0.46, times 5 gives 0.5 - 2.3i. S[1,2] there is -0.2 - 0.46i, so a reader or writer
    // that swaps the two off-diagonal entries is caught.
    const double g = f / 1e9;
    return std::complex<double>(0.1 * i + 0.05 * g - 0.2 * j, -0.3 * g + 0.07 * i * j) *
           ((i == 2 && j == 1) ? 5.0 : 1.0);
}

void SetTouchstoneInt(DioFileEntryT& e, size_t offset, int32_t v) {
    // The meaning of an offset depends on the kind of the entry, so set only fields that belong to
    // the kind being written. memcpy spares the record any alignment for int32_t.
    std::memcpy(e.record.data() + offset, &v, 4);
}

// The ASSERT lines leave only this helper on failure; the calling test runs on. The error bound
// scales with the expected magnitude, which is nonzero at all four frequencies, so the strict
// comparison can be met.
void ExpectAmplifier(QYdataManager& dm, double rel) {
    for (int i = 1; i <= 2; ++i)
        for (int j = 1; j <= 2; ++j) {
            const std::string name = "S[" + std::to_string(i) + "," + std::to_string(j) + "]";
            QYvar* v = dm.dm_find_var(name);
            ASSERT_NE(v, nullptr) << name;
            // Index -1 reads the sweep, here the frequency; index 0 reads the variable's own
            // values.
            const auto f = Reals(v, -1);
            const auto s = Complexes(v);
            ASSERT_EQ(s.size(), 4u) << name;
            for (size_t k = 0; k < 4; ++k) {
                EXPECT_TRUE(Near(f[k], freqs[k], 1e-15)) << name << " " << f[k];
                EXPECT_LT(std::abs(s[k] - Expected(freqs[k], i, j)), rel * std::abs(Expected(freqs[k], i, j)))
                    << name << " at " << freqs[k] << ": " << s[k] << " vs " << Expected(freqs[k], i, j);
            }
        }
}

class TouchstoneForms : public ::testing::TestWithParam<const char*> {};

// All fixtures are held to the one formula in Expected, so a wrong conversion from magnitude and
// angle or from decibels shows up as a difference from it.
TEST_P(TouchstoneForms, EveryFormGivesTheSameParameters) {
    QTemporaryDir dir;
    const std::string ds = dir.filePath("amp.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(fixtures + GetParam(), DioTouchstone1K, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    ASSERT_TRUE(dm);
    ExpectAmplifier(*dm, 1e-10);
    EXPECT_STREQ(QYattribute_get_variable(&dm->dm_find_var("S[2,1]")->attrs(), "reference"), "50");
}

INSTANTIATE_TEST_SUITE_P(Fixtures, TouchstoneForms,
                         ::testing::Values("amp_ri.s2p", "amp_ma.s2p", "amp_db.s2p"));

TEST(Touchstone, NoiseDataOfVersion1) {
    QTemporaryDir dir;
    const std::string ds = dir.filePath("amp.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(fixtures + "amp_db.s2p", DioTouchstone1K, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    // The noise data has its own sweep, 1 and 4 GHz, apart from the four network frequencies. It
    // starts below the 5 GHz where the network data ends; that drop in frequency marks the start
    // of noise data in a version 1 file.
    QYvar* nf = dm->dm_find_var("NFmin");
    ASSERT_NE(nf, nullptr);
    EXPECT_EQ(Reals(nf, -1), (std::vector<double>{1e9, 4e9}));
    EXPECT_EQ(Reals(nf, 0), (std::vector<double>{0.5, 0.9}));
    const auto g = Complexes(dm->dm_find_var("GammaOpt"));
    ASSERT_EQ(g.size(), 2u);
    // The optimum reflection is checked in polar form: magnitude 0.4 at 90 degrees, which must
    // arrive as pi/2 radians.
    EXPECT_NEAR(std::abs(g[1]), 0.4, 1e-12);
    EXPECT_NEAR(std::arg(g[1]), M_PI / 2, 1e-12);
    EXPECT_EQ(Reals(dm->dm_find_var("Rn"), 0), (std::vector<double>{0.2, 0.25}));
}

struct ExportCase {
    // Serves both as the kind written and as the kind the result is read back with.
    int kind;
    int format; // 1 RI, 2 MA, 3 DB
    int unitMode;
};

void PrintTo(const ExportCase& c, std::ostream* os) {
    *os << "kind " << c.kind << " format " << c.format << " unit " << c.unitMode;
}

class TouchstoneExport : public ::testing::TestWithParam<ExportCase> {};

// Data goes from fixture to dataset, out to a new file, and back into a second dataset. The second
// is checked against the formula, then more tightly against the first, so that loss in the export
// itself is not hidden by the wider tolerance.
TEST_P(TouchstoneExport, ExportAndReimportGiveTheSameData) {
    const ExportCase& c = GetParam();
    QTemporaryDir dir;
    const std::string ds = dir.filePath("amp.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(fixtures + "amp_db.s2p", DioTouchstone1K, ds, e), 0) << dio_error_message(&e);
    const std::string file = dir.filePath("out.s2p").toStdString();
    {
        auto dm = Open(ds);
        std::vector<QYvar*> vars;
        // The comma expression stores the pointer and then yields true as the callback's result.
        dm->dm_foreach_var(1, [&](QYvar* v) { return vars.push_back(v), true; });
        DioFileEntryT w;
        w.name = file;
        w.mode = "w";
        w.kind = c.kind;
        SetTouchstoneInt(w, 4, c.format);
        SetTouchstoneInt(w, 8, c.unitMode);
        // The record layout differs by kind: the same setting sits at offset 12 for kind 1 and at
        // offset 16 for kind 2.
        SetTouchstoneInt(w, c.kind == 1 ? 12 : 16, 16);
        ASSERT_EQ(dio_write_data(&w, vars), 0) << dio_error_message(&w);
    }
    const std::string again = dir.filePath("again.ds").toStdString();
    ASSERT_EQ(Import(file, c.kind, again, e), 0) << dio_error_message(&e);
    auto a = Open(ds), b = Open(again);
    ExpectAmplifier(*b, 1e-10);
    // GammaOpt is listed because ExpectAmplifier covers only the S-parameters.
    for (const char* name : {"S[1,1]", "S[2,1]", "S[1,2]", "S[2,2]", "GammaOpt"}) {
        const auto x = Complexes(a->dm_find_var(name)), y = Complexes(b->dm_find_var(name));
        ASSERT_EQ(x.size(), y.size()) << name;
        // The bound below is relative plus a small absolute part, which keeps it above zero for a
        // zero value: for a magnitude of 0.4 it is 4e-14 + 1e-15 = 4.1e-14.
        for (size_t k = 0; k < x.size(); ++k)
            EXPECT_LT(std::abs(x[k] - y[k]), 1e-13 * std::abs(x[k]) + 1e-15) << name << " " << k;
        const auto fx = Reals(a->dm_find_var(name), -1), fy = Reals(b->dm_find_var(name), -1);
        for (size_t k = 0; k < fx.size(); ++k)
            EXPECT_TRUE(Near(fx[k], fy[k], 1e-15)) << name << " " << fx[k] << " " << fy[k];
    }
    EXPECT_EQ(Reals(a->dm_find_var("NFmin"), 0), Reals(b->dm_find_var("NFmin"), 0));
}

// Between them the cases use every unit mode from 0 to 3; kind 1 goes through all three forms,
// kind 2 through RI and DB.
INSTANTIATE_TEST_SUITE_P(Forms, TouchstoneExport,
                         ::testing::Values(ExportCase{1, 1, 3}, ExportCase{1, 2, 2}, ExportCase{1, 3, 0},
                                           ExportCase{2, 1, 1}, ExportCase{2, 3, 3}));

TEST(Touchstone, Version2FlagsForReferenceLineAndNoise) {
    QTemporaryDir dir;
    const std::string ds = dir.filePath("amp.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(fixtures + "amp_db.s2p", DioTouchstone1K, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    std::vector<QYvar*> vars;
    dm->dm_foreach_var(1, [&](QYvar* v) { return vars.push_back(v), true; });
    DioFileEntryT w;
    w.name = dir.filePath("out.s2p").toStdString();
    w.kind = DioTouchstone2K;
    // With these two fields set, the output must carry a reference line with one impedance per
    // port and must drop the noise block, although the noise variables are still passed in.
    SetTouchstoneInt(w, 48, 1);
    SetTouchstoneInt(w, 52, 1);
    ASSERT_EQ(dio_write_data(&w, vars), 0) << dio_error_message(&w);
    std::ifstream in(w.name);
    // The extra parentheses around the first iterator keep this from being parsed as a function
    // declaration.
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    EXPECT_NE(text.find("[Reference] 50 50\n"), std::string::npos) << text;
    EXPECT_EQ(text.find("[Noise Data]"), std::string::npos);
    const std::string again = dir.filePath("again.ds").toStdString();
    ASSERT_EQ(Import(w.name, DioTouchstone2K, again, e), 0) << dio_error_message(&e);
    EXPECT_EQ(Open(again)->dm_find_var("NFmin"), nullptr);
}

TEST(Touchstone, Version2TriangleReferencesAndPortNames) {
    QTemporaryDir dir;
    const std::string ds = dir.filePath("c.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(fixtures + "coupler.ts", DioTouchstone2K, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    const auto s13 = Complexes(dm->dm_find_var("S[1,3]")), s31 = Complexes(dm->dm_find_var("S[3,1]"));
    ASSERT_EQ(s13.size(), 2u);
    // Equal mirrored entries show that the triangle was expanded into a full matrix.
    EXPECT_EQ(s13, s31);
    EXPECT_EQ(s13[1], std::complex<double>(0.31, 0.0));
    EXPECT_EQ(Complexes(dm->dm_find_var("S[3,3]"))[0], std::complex<double>(0.6, -0.1));
    EXPECT_STREQ(QYattribute_get_variable(&dm->dm_find_var("S[1,1]")->attrs(), "reference"), "50 75 100");
    std::vector<QYvar*> vars;
    dm->dm_foreach_var(1, [&](QYvar* v) { return vars.push_back(v), true; });
    std::vector<std::string> ports;
    ASSERT_EQ(findPortNames(vars, ports), 0);
    EXPECT_EQ(ports, (std::vector<std::string>{"in", "through", "coupled"}));

    // Version 1 has one reference impedance, so this dataset can only go out as version 2.
    DioFileEntryT w;
    w.name = dir.filePath("c.s3p").toStdString();
    w.kind = DioTouchstone1K;
    // The refusal must come without leaving an output file. The same entry is then reused with
    // another kind.
    EXPECT_EQ(dio_write_data(&w, vars), DioWriteE);
    EXPECT_FALSE(QFile::exists(QString::fromStdString(w.name)));
    w.kind = DioTouchstone2K;
    SetTouchstoneInt(w, 28, 3); // upper triangle
    SetTouchstoneInt(w, 16, 15);
    ASSERT_EQ(dio_write_data(&w, vars), 0) << dio_error_message(&w);
    const std::string again = dir.filePath("again.ds").toStdString();
    ASSERT_EQ(Import(w.name, DioTouchstone2K, again, e), 0) << dio_error_message(&e);
    auto b = Open(again);
    // Only the upper triangle was written, so S[3,1] has to be rebuilt from S[1,3], and exactly.
    EXPECT_EQ(Complexes(b->dm_find_var("S[3,1]")), s31);
    EXPECT_STREQ(QYattribute_get_variable(&b->dm_find_var("S[1,1]")->attrs(), "reference"), "50 75 100");

    // As a table the port names become a comment line.
    DioFileEntryT csv;
    csv.name = dir.filePath("c.csv").toStdString();
    csv.kind = DioCsvK;
    std::vector<QYvar*> network;
    // The first independent is looked at before the name, so every variable here, the port names
    // included, must have at least one.
    for (QYvar* v : vars)
        if (v->indeps()[0].name == "frequency" || v->name() == "ports") network.push_back(v);
    ASSERT_EQ(dio_write_data(&csv, network), 0) << dio_error_message(&csv);
    std::ifstream in(csv.name);
    std::string first;
    std::getline(in, first);
    EXPECT_EQ(first, "# ports,in,through,coupled");
}

struct BrokenTs {
    const char* what;
    // The extension matters: .s1p, .s2p and .s3p give the port count in version 1, and a.txt gives
    // none.
    const char* file;
    std::string text;
    int code;
    int line;
};

void PrintTo(const BrokenTs& c, std::ostream* os) {
    *os << c.what;
}

class BrokenTouchstone : public ::testing::TestWithParam<BrokenTs> {};

TEST_P(BrokenTouchstone, ClearErrorWithLine) {
    const BrokenTs& c = GetParam();
    QTemporaryDir dir;
    const std::string path = dir.filePath(c.file).toStdString();
    // The temporary stream is closed at the end of this statement, so the text is on disk before
    // the import opens it.
    std::ofstream(path, std::ios::binary) << c.text;
    DioFileEntryT e;
    // The version 1 kind is passed even for version 2 texts; their expected errors rely on the
    // reader following the [Version] line.
    EXPECT_EQ(Import(path, DioTouchstone1K, dir.filePath("x.ds").toStdString(), e), c.code)
        << dio_error_message(&e);
    EXPECT_EQ(dio_get_error_line(&e), c.line) << dio_error_message(&e);
    EXPECT_FALSE(QFile::exists(dir.filePath("x.ds")));
}

const std::string v2 =
    "[Version] 2.0\n# GHz S RI\n[Number of Ports] 1\n[Number of Frequencies] 2\n[Network Data]\n";

// A row needs the frequency plus two numbers per matrix entry: 3 for one port, 9 for two, 19 for
// three. So the first case, with 8 numbers, is one short, and the one-port row with 4 is one over.
// The three-port text stops after 7 of 19, which counts as truncated, not as a wrong count. Line
// numbers start at 1; the empty file reports 0, as it has no line to name.
INSTANTIATE_TEST_SUITE_P(
    Files, BrokenTouchstone,
    ::testing::Values(
        BrokenTs{"value missing", "a.s2p", "# GHz S RI\n1 1 0 0 0 0 0 1\n2 1 0 0 0 0 0 1 0\n", DioCountE, 2},
        BrokenTs{"value too many", "a.s1p", "# GHz S RI\n1 1 0 0\n", DioCountE, 2},
        BrokenTs{"bad number", "a.s1p", "# GHz S RI\n1 1 zero\n", DioNumberE, 2},
        BrokenTs{"unknown option", "a.s1p", "  # GHz S XY\n1 1 0\n", DioSyntaxE, 1},
        BrokenTs{"no ports", "a.txt", "# GHz S RI\n1 1 0\n", DioFormatE, 2},
        BrokenTs{"data before options", "a.s1p", "1 1 0\n# GHz S RI\n", DioSyntaxE, 1},
        BrokenTs{"falling frequency", "a.s1p", "# Hz S RI\n2 1 0\n1 1 0\n", DioCountE, 3},
        BrokenTs{"ends inside a frequency", "a.s3p", "# Hz S RI\n1 1 0 1 0 1 0\n", DioTruncatedE, 2},
        BrokenTs{"huge port count", "a.ts", "[Version] 2.0\n# GHz S RI\n[Number of Ports] 1000000000\n",
                 DioNumberE, 3},
        BrokenTs{"frequency count wrong", "a.ts", v2 + "1 1 0\n[End]\n", DioCountE, 7},
        BrokenTs{"no end", "a.ts", v2 + "1 1 0\n2 1 0\n", DioTruncatedE, 7},
        BrokenTs{"keyword in version 1", "a.s1p", "# GHz S RI\n[Number of Ports] 1\n", DioSyntaxE, 2},
        BrokenTs{"mixed mode", "a.ts", "[Version] 2.0\n[Mixed-Mode Order] D2,1 C2,1\n", DioUnsupportedE, 2},
        BrokenTs{"too many references", "a.ts", "[Version] 2.0\n[Number of Ports] 1\n[Reference] 50 50\n",
                 DioCountE, 3},
        BrokenTs{"empty file", "a.s2p", "", DioFormatE, 0}));

} // namespace
