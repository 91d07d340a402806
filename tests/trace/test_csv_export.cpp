// The CSV export of list plots: the files for one trace, two traces over one sweep, two lists of different
// lengths, a complex trace and a matrix, compared with golden files and read back by Python's csv module;
// and the refusals: a matrix name the file cannot carry, an empty name, a folder that does not exist and
// a full device.
#include "ListPlotWorld.h"

#include "plot/PVcsvExportC.h"
#include "system/pvs_user_messages.h"

#include <QString>

#include <cstdio>
#include <cstdlib>
#include <filesystem>

using namespace listtest;

namespace {

class CsvExport : public ListPlotWorld {
protected:
    std::vector<std::string> messages;

    void SetUp() override {
        ListPlotWorld::SetUp();
        messages.clear();
        previous_ = pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString&) {
            messages.push_back(title.toStdString());
            return 0;
        });
        runs.Import("amp.s2p", readFile(std::string(PVS_FIXTURES) + "/dataio/amp_ri.s2p"), DioTouchstone1K, "amp");
    }
    void TearDown() override {
        pvs_set_message_answerer(previous_);
        PVcsvExportC::SetFileAsker({});
        ListPlotWorld::TearDown();
    }
    // "ExportToCSV" through the script: 1 when the file was written, else 0 with the reason, which the
    // script reads as its answer (empty when written).
    int Export(const std::string& path, std::string& message) {
        Run("decl r; r = get(g, \"ExportToCSV\", " + quoteZslString(StringC(path)).str() + ");");
        const std::string answer = Eval("r").IsText() ? Eval("r").AsString().str() : std::string("<not a text>");
        TcsC* list = List();
        PVvalT out;
        EXPECT_EQ(list->Get("ExportToCSV", out, PVvalT::InitChars(path.c_str())), 1);
        message = out.IsText() ? out.AsString().str() : std::string("<not a text>");
        EXPECT_EQ(answer, message);
        return message.empty() ? 1 : 0;
    }
    // The cells of a CSV file as Python's csv module reads them: rows joined by "\n", cells by "|".
    static std::string PythonCells(const std::string& path) {
        const std::string command = "python3 -c 'import csv,sys\nfor r in csv.reader(open(sys.argv[1], newline=\"\")): "
                                    "print(\"|\".join(c.replace(\"\\n\", \"\\\\n\") for c in r))' " +
                                    path;
        std::string out;
        FILE* p = popen(command.c_str(), "r");
        if (!p) return out;
        char buffer[4096];
        while (size_t n = fread(buffer, 1, sizeof buffer, p))
            out.append(buffer, n);
        pclose(p);
        return out;
    }
    // The what() lines of a header cell say what the expression library knows of a name at that moment
    // (its scope depends on what was evaluated before); the files are compared without them.
    static std::string WithoutWhat(const std::string& text) {
        static const char* const kStarts[] = {"name: ",         "type: ",        "independents: ", "points: ",
                                              "Dependency : ", "Num. Points : ", "Matrix Size : ",  "Type : "};
        std::string out;
        bool lastWasWhat = false;
        for (size_t at = 0; at < text.size();) {
            size_t end = text.find('\n', at);
            if (end == std::string::npos) end = text.size();
            std::string line = text.substr(at, end - at);
            bool what = false;
            for (const char* start : kStarts)
                if (line.rfind(start, 0) == 0) what = true;
            if (what) {
                // The what text ends the line or at the cell's closing quote.
                const size_t quote = line.find('"');
                line = "WHAT" + (quote == std::string::npos ? std::string() : line.substr(quote));
                if (lastWasWhat) {
                    // Consecutive what lines are one.
                    out.erase(out.rfind("WHAT"));
                }
            }
            out += line + (end < text.size() ? "\n" : "");
            lastWasWhat = what;
            at = end + 1;
        }
        return out;
    }
    void ExpectGolden(const std::string& path, const char* golden, const std::string& cells) {
        // PVS_UPDATE_GOLDEN=1 writes the golden files anew (look at them before committing).
        if (std::getenv("PVS_UPDATE_GOLDEN"))
            std::filesystem::copy_file(path, std::string(PVS_FIXTURES) + "/plot/" + golden,
                                       std::filesystem::copy_options::overwrite_existing);
        EXPECT_EQ(WithoutWhat(readFile(path)), WithoutWhat(readFile(std::string(PVS_FIXTURES) + "/plot/" + golden)))
            << golden;
        EXPECT_EQ(PythonCells(path), cells) << golden;
    }

private:
    PvsMessageAnswererT previous_;
};

} // namespace

TEST_F(CsvExport, OneTraceOverAFrequencySweep) {
    Link("ac");
    MakeList({"v(out)*2"});
    std::string message;
    const std::string path = dir + "/one.csv";
    ASSERT_EQ(Export(path, message), 1) << message;
    EXPECT_EQ(message, "");
    const std::string python = PythonCells(path);
    // A header record of two cells, then 3 rows of an independent and a dependent cell.
    size_t lines = std::count(python.begin(), python.end(), '\n');
    EXPECT_EQ(lines, 4u) << python;
    ExpectGolden(path, "csv_one_trace.csv", python);
    EXPECT_TRUE(messages.empty());
}

TEST_F(CsvExport, TwoTracesShareTheIndependentCells) {
    Link("ac");
    MakeList({"v(out)", "v(out)*2"});
    std::string message;
    const std::string path = dir + "/two.csv";
    ASSERT_EQ(Export(path, message), 1) << message;
    const std::string text = readFile(path);
    EXPECT_NE(text.find("References : ['v(out)','v(out)*2']"), std::string::npos) << text;
    ExpectGolden(path, "csv_two_traces.csv", PythonCells(path));
}

// A complex trace in dB and phase, written with its complex format line; its cells hold the separator
// between the two parts, so they are quoted, and Python reads them back whole.
TEST_F(CsvExport, ComplexTraceCellsComeBackWhole) {
    Link("ac");
    MakeList({"v(out)"});
    Run("set(t, \"ComplexNumberFormat\", 2); set(g, \"ListingDataSeparatorString\", \", \");");
    std::string message;
    const std::string path = dir + "/complex.csv";
    ASSERT_EQ(Export(path, message), 1) << message;
    const std::string text = readFile(path);
    EXPECT_NE(text.find("Complex Format : dB/Deg\""), std::string::npos) << text;
    const std::string python = PythonCells(path);
    std::vector<std::string> rows;
    for (size_t at = 0, next; at < python.size(); at = next + 1) {
        next = python.find('\n', at);
        rows.push_back(python.substr(at, next - at));
    }
    ASSERT_EQ(rows.size(), 4u) << python;
    for (size_t i = 1; i < rows.size(); ++i)
        EXPECT_EQ(std::count(rows[i].begin(), rows[i].end(), '|'), 1) << rows[i];
    ExpectGolden(path, "csv_complex.csv", python);
}

TEST_F(CsvExport, TwoListsOfDifferentLengthsSideBySide) {
    // The stepped run: 2 blocks of 3 points; the AC list: 3 points; the second list ends first.
    MakeList({"v(a)"});
    Run("decl h, w; h = get_new(get_first(pvoId, \"Page\"), \"Listing\"); w = get_new(h, \"Trace\", \"2.5\", "
        "\"\", \"\");");
    Update();
    PVcsvExportC exporter;
    exporter.SetQuiet(1);
    for (TcsC* list : Lists())
        exporter.AddPlot(list);
    const std::string path = dir + "/side.csv";
    exporter.SetFileName(StringC(path));
    StringC message;
    ASSERT_FALSE(exporter.CheckData(message));
    ASSERT_TRUE(exporter.WriteFile(message)) << message.str();
    const std::string python = PythonCells(path);
    // Every row has the same cells: time sweep value, time, v(a), and the scalar's cell (empty later).
    std::vector<std::string> rows;
    for (size_t at = 0, next; at < python.size(); at = next + 1) {
        next = python.find('\n', at);
        rows.push_back(python.substr(at, next - at));
    }
    ASSERT_EQ(rows.size(), 7u) << python;
    for (const std::string& row : rows)
        EXPECT_EQ(std::count(row.begin(), row.end(), '|'), 3) << row;
    EXPECT_EQ(rows.back().substr(rows.back().size() - 1), "|") << "the scalar column is exhausted";
    ExpectGolden(path, "csv_two_lists.csv", python);
}

TEST_F(CsvExport, MatrixElementsAndRefusedMatrixNames) {
    Link("amp");
    MakeList({"S"});
    std::string message;
    const std::string path = dir + "/matrix.csv";
    ASSERT_EQ(Export(path, message), 1) << message;
    const std::string text = readFile(path);
    for (const char* name : {"\"S(1,1)\n", "\"S(1,2)\n", "\"S(2,1)\n", "\"S(2,2)\n"})
        EXPECT_NE(text.find(name), std::string::npos) << name << text;

    Run("set(t, \"Delete\", 1); t = get_new(g, \"Trace\", \"S*2\", \"\", \"\");");
    Update();
    const std::string refused = dir + "/refused.csv";
    EXPECT_EQ(Export(refused, message), 0);
    EXPECT_NE(message.find("The matrix equation \"S*2\" contains invalid characters."), std::string::npos) << message;
    EXPECT_FALSE(std::filesystem::exists(refused));
    // The user hears why, in a notice that does not stop the script (once for each of the two exports).
    EXPECT_EQ(messages, (std::vector<std::string>{"CSV Export Failed", "CSV Export Failed"}));
}

TEST_F(CsvExport, BadNamesFoldersAndDevicesFail) {
    MakeList({"v(a)"});
    std::string message;
    // Not a text.
    Run("decl r; r = get(g, \"ExportToCSV\", 5);");
    EXPECT_EQ(Eval("r").AsString().str(), "This command requires the full path to the CSV file to be exported.\n");
    // A folder that does not exist: the open failure, told to the user too.
    messages.clear();
    EXPECT_EQ(Export(dir + "/missing/out.csv", message), 0);
    EXPECT_NE(message.find("The file open for the CSV file has failed."), std::string::npos) << message;
    EXPECT_FALSE(messages.empty());
    EXPECT_EQ(messages[0], "CSV Export Failed");
    // A full device reports failure, never success.
    if (std::filesystem::exists("/dev/full")) {
        EXPECT_EQ(Export("/dev/full", message), 0);
        EXPECT_NE(message.find("Writing the CSV file has failed."), std::string::npos) << message;
    }
    // An empty name cancels: the user is asked, answers nothing, and is told.
    messages.clear();
    PVcsvExportC::SetFileAsker([](const QString&) { return QString(); });
    PVcsvExportC exporter;
    exporter.AddPlot(List());
    StringC text;
    EXPECT_FALSE(exporter.CheckData(text));
    EXPECT_FALSE(exporter.WriteFile(text));
    EXPECT_EQ(text.str(), "The export file name is empty, CSV export aborted.\n");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0], "CSV Export Canceled");
}

TEST(CsvCells, QuotedWhenTheyHoldSeparatorsQuotesOrLineBreaks) {
    const struct {
        const char* cell;
        bool always;
        const char* written;
    } cases[] = {
        {"1.5", false, "1.5"},          {"1,5", false, "\"1,5\""},       {"say \"hi\"", false, "\"say \"\"hi\"\"\""},
        {"a\nb", false, "\"a\nb\""},     {"plain", true, "\"plain\""},     {"", false, ""},
    };
    for (const auto& c : cases) {
        std::string line;
        PVcsvExportC::AppendCell(line, c.cell, c.always);
        EXPECT_EQ(line, c.written) << c.cell;
    }
}
