// CSV import and export, and the file entries, kinds and error texts of the library.
#include "DioTestSupport.h"
#include "dataio/CsvReaderC.h"

#include <QTemporaryDir>
#include <cstring>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>

using namespace diotest;

namespace {

// Copies the stream buffer whole, line ends included, for exact comparison; a file that cannot be
// opened gives an empty string.
std::string ReadAll(const std::string& path) {
    std::ifstream in(path);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// Copies the int to a byte offset with memcpy, which needs no alignment. Nothing checks the
// offset: offset + 4 must stay within the record.
void SetInt(DioFileEntryT& e, size_t offset, int32_t v) {
    std::memcpy(e.record.data() + offset, &v, 4);
}

// Import resets the entry and sets only its name and kind, so the reader has to find the semicolon
// separator from the text itself.
TEST(Csv, HeaderQuotesCommentsAndColumnKinds) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("t.csv").toStdString();
    // Mixes LF and CRLF line ends, a blank line and spaces around a quoted name. The separator
    // inside "a;b" belongs to the value, and a doubled quote within quotes stands for one.
    std::ofstream(path) << "# made by hand\n"
                           "time; \"v(out)\" ;label;z;re(h);im(h)\r\n"
                           "0;1.5;\"a;b\";1+2j;1;-1\r\n"
                           "\n"
                           "1e-3;-2;\"say \"\"hi\"\"\";3;2;-2\r\n";
    const std::string ds = dir.filePath("t.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(path, DioCsvK, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    QYvar* v = dm->dm_find_var("v(out)");
    ASSERT_NE(v, nullptr);
    // Column -1 is the sweep, column 0 the first dependent value. Reals answers an empty vector on
    // a failed lookup, which shows here as a mismatch.
    EXPECT_EQ(Reals(v, -1), (std::vector<double>{0, 1e-3}));
    EXPECT_EQ(Reals(v, 0), (std::vector<double>{1.5, -2}));
    QYvar* label = dm->dm_find_var("label");
    ASSERT_NE(label, nullptr);
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(label, {}, node));
    std::vector<std::string> texts;
    QYdatanode_read_strings(node, 0, 0, 2, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"a;b", "say \"hi\""}));
    // One complex cell makes the whole column complex: the plain 3 in the second row comes back as
    // 3+0j.
    EXPECT_EQ(Complexes(dm->dm_find_var("z")), (std::vector<std::complex<double>>{{1, 2}, {3, 0}}));
    EXPECT_EQ(Complexes(dm->dm_find_var("h")), (std::vector<std::complex<double>>{{1, -1}, {2, -2}}));
    EXPECT_NE(dm->dm_find_var("time"), nullptr);
}

TEST(Csv, NumbersWithoutHeaderAndComplexForms) {
    // A sign right after an exponent letter belongs to the exponent, so 1e+3+1e-3j splits at its
    // second plus into 1000 and 0.001. In 1+j the missing factor counts as 1, yet a lone j is
    // refused.
    struct Case {
        const char* text;
        bool ok;
        double re, im;
    } cases[] = {{"1.5", true, 1.5, 0},
                 {"1+2j", true, 1, 2},
                 {"-3.1e-2-4i", true, -0.031, -4},
                 {"2j", true, 0, 2},
                 {"1e+3+1e-3j", true, 1000, 0.001},
                 {"1+j", true, 1, 1},
                 {"j", false, 0, 0},
                 {"1+2k", false, 0, 0},
                 {"", false, 0, 0}};
    for (const auto& c : cases) {
        double re = 0, im = 0;
        EXPECT_EQ(CsvReaderC::ParseComplex(c.text, re, im), c.ok) << c.text;
        if (c.ok) {
            EXPECT_EQ(std::complex<double>(re, im), std::complex<double>(c.re, c.im)) << c.text;
        }
    }
    QTemporaryDir dir;
    const std::string path = dir.filePath("n.txt").toStdString();
    // Without a header, columns are named by position counted from 1, so column2 holds 10 and 20.
    // Runs of blanks and a tab both separate, and leading blanks make no empty column.
    std::ofstream(path) << "  1  10\n  2\t20\n";
    DioFileEntryT e;
    ASSERT_EQ(Import(path, DioCsvK, dir.filePath("n.ds").toStdString(), e), 0) << dio_error_message(&e);
    auto dm = Open(dir.filePath("n.ds").toStdString());
    EXPECT_EQ(Reals(dm->dm_find_var("column2"), 0), (std::vector<double>{10, 20}));
}

TEST(Csv, BrokenTables) {
    struct Case {
        const char* what;
        const char* text;
        int code, line;
    } cases[] = {
        {"short row", "t,a\n1,2\n3\n", DioCountE, 3},
        {"sweep not a number", "t,a\n1,2\nx,3\n", DioNumberE, 3},
        {"quote not closed", "t,a\n1,\"2\n", DioSyntaxE, 2},
        {"duplicate names", "t,a,a\n1,2,3\n", DioSyntaxE, 1},
        {"no rows", "# nothing\nt,a\n", DioFormatE, 2},
    };
    for (const auto& c : cases) {
        QTemporaryDir dir;
        const std::string path = dir.filePath("b.csv").toStdString();
        std::ofstream(path) << c.text;
        DioFileEntryT e;
        EXPECT_EQ(Import(path, DioCsvK, dir.filePath("b.ds").toStdString(), e), c.code)
            << c.what << ": " << dio_error_message(&e);
        EXPECT_EQ(dio_get_error_line(&e), c.line) << c.what << ": " << dio_error_message(&e);
        // Import makes the dataset manager before the CSV is read, so neither that step nor the
        // failed read may leave a file behind.
        EXPECT_FALSE(QFile::exists(dir.filePath("b.ds"))) << c.what;
    }
}

// A measurement database's marks: attributes the caller gives go onto the values of the variables named and
// into the dataset as its display attributes; naming a variable the file lacks fails and writes nothing.
TEST(Csv, CallersAttributesGoOntoTheVariablesAndTheDataset) {
    QTemporaryDir dir;
    const std::string path = dir.filePath("m.csv").toStdString();
    std::ofstream(path) << "phase,Pout,re(Gamma),im(Gamma),x:y\n0,12,0.5,0,1\n90,11,0,0.5,2\n";
    // Fills the entry itself, since Import would replace it with a fresh one and drop the
    // attributes.
    auto import = [&](const std::string& dataset, const std::string& variable) {
        DioFileEntryT e;
        e.name = path;
        e.kind = DioCsvK;
        e.datasetAttributes = {{"AnalysisFlag", "DataBasedLoadPull"}};
        e.variableAttributes = {{"Pout", "PVSCommand", "units=dBm autoPlot=yes"},
                                {variable, "PVSCommand", "gamma_ld"},
                                {"x:y", "unit", "V"}};
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, dataset, {1024, 8, QYdmParamsT::WriteF}, &error);
        // ASSERT_TRUE would not compile here: it returns without a value, and this lambda answers
        // a pair. A missing manager gives code -1.
        EXPECT_TRUE(dm) << error;
        const int code = dm ? dio_read_data(&e, dm.get()) : -1;
        return std::make_pair(code, dio_error_message(&e));
    };
    const std::string good = dir.filePath("m.ds").toStdString();
    ASSERT_EQ(import(good, "Gamma").first, 0) << import(good, "Gamma").second;
    auto dm = Open(good);
    struct Case {
        const char* variable;
        const char* attribute;
        const char* value;
    } cases[] = {{"Pout", "PVSCommand", "units=dBm autoPlot=yes"},
                 {"Gamma", "PVSCommand", "gamma_ld"},
                 {"x:y", "unit", "V"}};
    for (const Case& c : cases) {
        QYvar* v = dm->dm_find_var(c.variable);
        ASSERT_NE(v, nullptr) << c.variable;
        // The marks are looked up on the dependent value, not on the variable's own attributes;
        // the size check makes index 0 valid.
        ASSERT_EQ(v->deps().size(), 1u) << c.variable;
        const char* value = QYattribute_get_variable(&v->deps()[0].attrs, c.attribute);
        ASSERT_NE(value, nullptr) << c.variable;
        EXPECT_STREQ(value, c.value) << c.variable;
    }
    EXPECT_EQ(Complexes(dm->dm_find_var("Gamma")), (std::vector<std::complex<double>>{{0.5, 0}, {0, 0.5}}));
    QYvar* flag = dm->dm_find_var("__internal_dataset_variable__.AnalysisFlag");
    ASSERT_NE(flag, nullptr);
    QYdatanodeT node;
    ASSERT_TRUE(QYvar_locate_data_node(flag, {}, node));
    std::vector<std::string> texts;
    QYdatanode_read_strings(node, 0, 0, node.npoints, texts);
    EXPECT_EQ(texts, (std::vector<std::string>{"DataBasedLoadPull"}));

    const std::string bad = dir.filePath("bad.ds").toStdString();
    // gamma differs from Gamma in case alone, so names are matched with case. Pout and x:y in the
    // same list exist, but one unknown name is enough to keep the dataset from being written.
    const auto [code, message] = import(bad, "gamma");
    EXPECT_EQ(code, DioDatasetE);
    EXPECT_NE(message.find("no variable \"gamma\""), std::string::npos) << message;
    EXPECT_FALSE(QFile::exists(QString::fromStdString(bad)));
}

TEST(Csv, ExportLayoutsAndReimport) {
    QTemporaryDir dir;
    const std::string src = dir.filePath("s.csv").toStdString();
    std::ofstream(src) << "f,a,b\n1,0.5,1+1j\n2,0.25,-2j\n";
    const std::string ds = dir.filePath("s.ds").toStdString();
    DioFileEntryT e;
    ASSERT_EQ(Import(src, DioCsvK, ds, e), 0) << dio_error_message(&e);
    auto dm = Open(ds);
    std::vector<QYvar*> vars;
    // vars keeps plain pointers obtained from dm, so dm has to stay open until the last export.
    dm->dm_foreach_var(1, [&](QYvar* v) { return vars.push_back(v), true; });
    // The texts differ in separator, quoting and the way the complex b is laid out. In polar form
    // 1+1j becomes 1.41421 at 45 degrees and -2j becomes 2 at -90; as a single cell -2j gains a
    // zero real part, 0-2j.
    struct Case {
        int d, g, f;
        const char* text;
    } cases[] = {
        {3, 1, 0, "f,a,re(b),im(b)\n1,0.5,1,1\n2,0.25,0,-2\n"},
        {4, 2, 0, "f;a;b\n1;0.5;1+1j\n2;0.25;0-2j\n"},
        {1, 3, 0, "f\ta\tmag(b)\tang(b)\n1\t0.5\t1.41421\t45\n2\t0.25\t2\t-90\n"},
        {0, 1, 1,
         "\"f\",\"a\",\"re(b)\",\"im(b)\"\n\"1\",\"0.5\",\"1\",\"1\"\n\"2\",\"0.25\",\"0\",\"-2\"\n"},
    };
    for (const auto& c : cases) {
        // A fresh entry keeps one layout from leaking into the next. The path is reused, so a
        // shorter text must fully replace a longer one.
        DioFileEntryT w;
        w.name = dir.filePath("out.csv").toStdString();
        w.kind = DioCsvK;
        SetInt(w, 0, c.d);
        SetInt(w, 8, 6);
        SetInt(w, 16, c.f);
        SetInt(w, 20, c.g);
        ASSERT_EQ(dio_write_data(&w, vars), 0) << dio_error_message(&w);
        EXPECT_EQ(ReadAll(w.name), c.text) << "d " << c.d << " g " << c.g;
    }
    // The default layout reads back as the same data.
    DioFileEntryT w;
    w.name = dir.filePath("back.csv").toStdString();
    w.kind = DioCsvK;
    SetInt(w, 0, 3);
    SetInt(w, 8, 17);
    ASSERT_EQ(dio_write_data(&w, vars), 0);
    ASSERT_EQ(Import(w.name, DioCsvK, dir.filePath("back.ds").toStdString(), e), 0) << dio_error_message(&e);
    auto back = Open(dir.filePath("back.ds").toStdString());
    EXPECT_EQ(Complexes(back->dm_find_var("b")), Complexes(dm->dm_find_var("b")));
    EXPECT_EQ(Reals(back->dm_find_var("a"), 0), Reals(dm->dm_find_var("a"), 0));
}

TEST(DioEntry, KindRecordsKindsAndErrorTexts) {
    DioFileEntryT e;
    e.kind = DioTouchstone2K;
    // The double written at offset 40 fills bytes 40 to 47, just below the int at 48. Nothing is
    // written at 52, so flag52 has to come out as 0.
    SetInt(e, 4, 3);
    SetInt(e, 8, 2);
    SetInt(e, 16, 9);
    SetInt(e, 24, 1);
    SetInt(e, 28, 3);
    SetInt(e, 48, 1);
    const double r = 75.0;
    std::memcpy(e.record.data() + 40, &r, 8);
    const DioOptionsT o = dio_entry_options(e);
    EXPECT_EQ(o.format, 3);
    EXPECT_EQ(o.d, 2);
    EXPECT_EQ(o.e, 9);
    EXPECT_EQ(o.f, 1);
    EXPECT_EQ(o.g, 3);
    EXPECT_EQ(o.reference, 75.0);
    EXPECT_EQ(o.flag48, 1);
    EXPECT_EQ(o.flag52, 0);

    QTemporaryDir dir;
    QYvar* none = nullptr;
    DioFileEntryT w;
    w.name = dir.filePath("x.raw").toStdString();
    struct Case {
        int kind;
        int code;
    } cases[] = {
        {DioSpiceRawK, DioReadOnlyE}, {DioSpiceRawBinaryK, DioReadOnlyE}, {5, DioKindE}, {0, DioKindE}};
    // The list holds one null pointer, so it is not empty and the expected code comes from the
    // kind. The refusal must leave no output file.
    for (const auto& c : cases) {
        w.kind = c.kind;
        EXPECT_EQ(dio_write_data(&w, {none}), c.code) << c.kind;
        EXPECT_FALSE(QFile::exists(QString::fromStdString(w.name)));
    }
    EXPECT_STREQ(dio_errnum_to_strg(DioTruncatedE), "the file ends early");
    EXPECT_STREQ(dio_errnum_to_strg(999), "unknown error");
    w.kind = DioCsvK;
    // This kind can be written, so the empty list is what fails. The message has no line number
    // between path and text.
    EXPECT_EQ(dio_write_data(&w, {}), DioNoDataE);
    EXPECT_EQ(dio_error_message(&w), w.name + ": nothing to write");
    EXPECT_EQ(
        Import(dir.filePath("missing.csv").toStdString(), DioCsvK, dir.filePath("m.ds").toStdString(), w),
        DioOpenE);
}

} // namespace
