// The README's run command end to end: the example circuits are simulated and imported into datasets, the
// program opens an example document under pvsctl, lists it with its pages, and its equations show values
// computed from the imported data.
#include "SourceFolders.h"
#include "E2eProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

// The "  name = value" lines the equation listing prints.
std::map<std::string, std::string> equationValues(const std::string& out) {
    std::map<std::string, std::string> values;
    size_t at = 0;
    while (at < out.size()) {
        size_t end = out.find('\n', at);
        if (end == std::string::npos) end = out.size();
        const std::string line = out.substr(at, end - at);
        const size_t eq = line.find(" = ");
        if (line.rfind("  ", 0) == 0 && eq != std::string::npos)
            values[line.substr(2, eq - 2)] = line.substr(eq + 3);
        at = end + 1;
    }
    return values;
}

struct Expected {
    const char* equation;
    double low;
    double high;
};

struct ExampleCase {
    const char* document;
    const char* pages;
    const char* dataset;
    std::vector<Expected> values;
};

// pvsctl driving the program headless from the source folder.
class ParentSession : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir_.isValid()); }

    // pvsctl sending the commands to the program, headless, from the source folder (or another one). The
    // program finds its script library by itself: no ZSL_PATH is set.
    ProcessRun Send(const QStringList& commands, const QString& folder = kSource) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env.remove("ZSL_PATH");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        return runProcess(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "send"} + commands, env, folder);
    }

    QTemporaryDir dir_;
};

// A bad command is answered at once with what went wrong: no message box waits for a user nobody is, and a
// failed change of folder changes nothing. A document that does not open is the user's to hear of (the
// message is printed without a screen); the open itself is done, its reply carries the same reason on one
// line.
TEST_F(ParentSession, BadCommandsAreAnsweredWithErrors) {
    const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/nothere.pvs", "SAVE_AS_TEMPLATE t.pvt",
                               "CHDIR nowhere", "OPEN_FILE examples/rectifier.pvs", "OPEN_FILE_LIST",
                               "GET_PAGES nothere"});
    // pvsctl tells of the failed commands by its exit code.
    EXPECT_EQ(r.code, 1) << r.out << r.err;
    EXPECT_NE(r.err.find("The PVS file does not exist"), std::string::npos) << r.err;
    EXPECT_EQ(replies(r.out), (std::vector<std::string>{
                                  "8",
                                  "8 The PVS file does not exist and can not be opened. PVS File Name: " +
                                      (kExamples + "/nothere.pvs").toStdString(),
                                  "12 No document is open: there is nothing to save as a template.", "12", "8",
                                  "8 1;" + (kExamples + "/rectifier.pvs").toStdString(),
                                  "12 The GET_PAGES command failed. The PVS file \"nothere.pvs\" doesn't exist."}));
    EXPECT_EQ(r.out.find("\\n"), std::string::npos) << "no reply carries an escaped line break: " << r.out;
}

class RunExample : public WithExampleData<ParentSession>, public testing::WithParamInterface<ExampleCase> {
protected:
    void ExpectListedWithPagesAndValues(const ProcessRun& r, const QString& listed) {
        const ExampleCase& c = GetParam();
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        EXPECT_NE(r.out.find("8 1;" + listed.toStdString() + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("8 ") + c.pages + "\n"), std::string::npos) << r.out;
        EXPECT_NE(r.out.find(std::string("over the dataset ") + c.dataset + ":"), std::string::npos) << r.out;
        const auto values = equationValues(r.out);
        // The expressions plots make for their traces are the program's own, not the user's equations.
        EXPECT_EQ(r.out.find("LcsGetNewExpName"), std::string::npos) << r.out;
        for (const Expected& e : c.values) {
            const auto found = values.find(e.equation);
            ASSERT_NE(found, values.end()) << e.equation << " missing in\n" << r.out;
            char* end = nullptr;
            const double value = std::strtod(found->second.c_str(), &end);
            ASSERT_TRUE(end && *end == '\0' && !found->second.empty())
                << e.equation << " = " << found->second << " is no number";
            EXPECT_GE(value, e.low) << e.equation;
            EXPECT_LE(value, e.high) << e.equation;
        }
    }
};

// As the run command sends them: absolute paths and the examples folder as the working folder.
TEST_P(RunExample, ListsTheDocumentWithItsPagesAndEquationsFromTheData) {
    const QString document = kExamples + "/" + GetParam().document;
    ExpectListedWithPagesAndValues(Send({"SET_STANDALONE_CONTEXT", "CHDIR " + kExamples, "OPEN_FILE " + document,
                                         "MAP_WIN", "OPEN_FILE_LIST", "GET_PAGES " + document,
                                         "LOAD_ZSL " + kExamples + "/show_equations.zsl"}),
                                   document);
}

// As a user types them in the source folder: a relative path, then the document's bare name; the datasets
// beside the document are found without a change of folder.
TEST_P(RunExample, RelativeNamesNeedNoChangeOfFolder) {
    const QString name = QString(GetParam().document).chopped(4);
    ExpectListedWithPagesAndValues(Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/" + name + ".pvs",
                                         "OPEN_FILE_LIST", "GET_PAGES " + name,
                                         "LOAD_ZSL examples/show_equations.zsl"}),
                                   kExamples + "/" + name + ".pvs");
}

// A document saved into another folder finds its datasets again when it is opened from a third folder:
// its equations give the same values as the original's.
TEST_P(RunExample, ASavedCopyOpenedFromAnotherFolderComputesTheSameValues) {
    const QString saved = dir_.path() + "/saved";
    const QString elsewhere = dir_.path() + "/elsewhere";
    ASSERT_TRUE(QDir().mkpath(saved) && QDir().mkpath(elsewhere));
    const QString copy = saved + "/copy.pvs";
    // A save into the folder, as File > Save As writes it.
    const ProcessRun first = Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/" + QString(GetParam().document),
                                   "RUN_ZSL decl d = get(get_pvs(), \"CurrentObject\");"
                                   " set(get_first(get_pvs(), \"Defaults\"), \"SysOperation\", 9);"
                                   " set(d, \"Path\", \"" + saved + "\"); PVOSnapShot(\"" + copy + "\", d);"});
    ASSERT_EQ(first.code, 0) << first.out << first.err;
    ASSERT_TRUE(QFile::exists(copy)) << first.out << first.err;
    ExpectListedWithPagesAndValues(Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE " + copy, "OPEN_FILE_LIST",
                                         "GET_PAGES " + copy, "LOAD_ZSL " + kExamples + "/show_equations.zsl"},
                                        elsewhere),
                                   copy);
}

class ExampleRoundTrip : public WithExampleData<ParentSession> {
protected:
    // The document opened from `source` and saved as File > Save As writes it into `target`; the text,
    // without its time stamps.
    std::string SaveCopy(const QString& source, const QString& target) {
        const QString folder = QFileInfo(target).path();
        const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE " + source,
                                   "RUN_ZSL decl d = get(get_pvs(), \"CurrentObject\");"
                                   " set(get_first(get_pvs(), \"Defaults\"), \"SysOperation\", 9);"
                                   " set(d, \"Path\", \"" + folder + "\"); PVOSnapShot(\"" + target + "\", d);"});
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        QFile file(target);
        if (!file.open(QIODevice::ReadOnly)) return std::string();
        std::string text;
        for (const QByteArray& line : file.readAll().split('\n'))
            if (!line.contains("DateAndTime")) text += line.toStdString() + "\n";
        return text;
    }
};

// The antenna example saved, reopened and saved again gives the same text, its antenna lines included.
TEST_F(ExampleRoundTrip, TheAntennaDocumentSavesTheSameTextTwice) {
    const QString saved = dir_.path() + "/saved";
    ASSERT_TRUE(QDir().mkpath(saved));
    const std::string first = SaveCopy("examples/antenna.pvs", saved + "/first.pvs");
    ASSERT_NE(first.find("get_new(pageId, \"AntennaPlot\")"), std::string::npos) << first;
    ASSERT_NE(first.find("// Antenna Plot ...\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\"ZeroDegreeOrientation\", \"Vertical\");\n"), std::string::npos) << first;
    EXPECT_NE(first.find("\"RadialGridLineAngle\", 30);\n"), std::string::npos) << first;
    const std::string second = SaveCopy(saved + "/first.pvs", saved + "/second.pvs");
    EXPECT_EQ(second, first);
}

// The plots of the load-pull example: "TYPE TITLE" of every plot and the hidden list of auto-plotted names.
const char* const kListLoadPullPlots =
    "RUN_ZSL decl d = get(get_pvs(), \"CurrentObject\"); decl t = \"\";"
    " for (pg = get_first(d, \"Page\"); pg; pg = get_next(pg))"
    " for (o = get_first(pg, \"Kid\"); o; o = get_next(o)) {"
    "   if (get(o, \"Type\") == \"Text\" && get(o, \"IsAutoPlotObject\")) t = t + get(o, \"String\") + \";\";"
    "   if (get(o, \"Type\") == \"Plot\" || get(o, \"Type\") == \"SmithChart\")"
    "     t = t + get(o, \"Type\") + \" \" + get(o, \"Title\") + \";\"; }"
    " print(\"plots: \", t);";

// The example load-pull dataset carries its marks: a new window over it plots the marked variables by
// themselves, the load reflection on a Smith chart; the example document, loaded from it, is updated by a
// second load instead of gaining plots.
TEST_F(ExampleRoundTrip, TheLoadPullDatasetPlotsItselfAndItsDocumentIsUpdated) {
    const std::string hidden = "pvsProbeCircuitAutoPlotTraces=list(\"Pout\",\"Gain\",\"Gamma\");";
    const ProcessRun fresh = Send({"SET_STANDALONE_CONTEXT", "CHDIR " + kExamples, "MOST_LIKELY_DATASET loadpull",
                                   "NEW_WIN", kListLoadPullPlots});
    ASSERT_EQ(fresh.code, 0) << fresh.out << fresh.err;
    EXPECT_NE(fresh.out.find("plots: Plot Pout;Plot Gain;SmithChart Gamma;" + hidden + "\n"), std::string::npos)
        << fresh.out;

    const QString document = kExamples + "/loadpull.pvs";
    const ProcessRun again = Send(
        {"SET_STANDALONE_CONTEXT", "CHDIR " + kExamples, "OPEN_FILE " + document,
         "RUN_ZSL set(get_first(get_pvs(), \"Defaults\"), \"AutoPlotUpdateExistingObjects\", 1);",
         "RUN_ZSL set(get(get(get_pvs(), \"CurrentObject\"), \"DatasetServer\"), \"ExecuteDatasetCommands\", 0);",
         kListLoadPullPlots});
    ASSERT_EQ(again.code, 0) << again.out << again.err;
    const size_t at = again.out.find("plots: ");
    ASSERT_NE(at, std::string::npos) << again.out;
    const std::string listed = again.out.substr(at, again.out.find('\n', at) - at);
    for (const std::string& part : {std::string("Plot Pout;"), std::string("Plot Gain;"),
                                    std::string("SmithChart Gamma;"), hidden}) {
        const size_t first = listed.find(part);
        EXPECT_NE(first, std::string::npos) << part << " in " << listed;
        EXPECT_EQ(listed.find(part, first + 1), std::string::npos) << part << " twice in " << listed;
    }
    EXPECT_EQ(listed.size(), std::string("plots: Plot Pout;Plot Gain;SmithChart Gamma;").size() + hidden.size())
        << listed;
}

// The band-pass peaks at half the source voltage (-6.02 dB) at 1/(2 pi sqrt(LC)) = 1 MHz; a decade away
// it is about 16 dB lower. The rectifier's output peak sits a diode drop below the 5 V input, and its
// capacitor holds the ripple to a few hundred millivolts.
INSTANTIATE_TEST_SUITE_P(Examples, RunExample,
                         testing::Values(ExampleCase{"bandpass.pvs",
                                                     "Response;Notes;Table",
                                                     "rlc_bandpass",
                                                     {{"peak_gain", -6.03, -6.01},
                                                      {"gain_at_1MHz", -6.1, -6.0},
                                                      {"gain_at_100kHz", -23, -21},
                                                      {"center_frequency", 0.95e6, 1.05e6},
                                                      {"points", 1001, 1001},
                                                      // The offset markers 3 dB below the peak marker.
                                                      {"m3", -3.1, -2.9},
                                                      {"m4", -3.1, -2.9}}},
                                         ExampleCase{"rectifier.pvs",
                                                     "Output;Ripple",
                                                     "rc_rectifier",
                                                     {{"input_peak", 4.99, 5.01},
                                                      {"output_peak", 4.0, 4.5},
                                                      {"diode_drop", 0.5, 1.0},
                                                      {"ripple", 0.1, 0.6}}},
                                         // The load-pull optimum: 30 - 8 * 0.1^2 dBm at 135 degrees, where
                                         // the load 0.5 at 135 degrees is 19.16 + j18.07 ohm.
                                         ExampleCase{"loadpull.pvs",
                                                     "Load pull",
                                                     "loadpull",
                                                     {{"peak_pout", 29.91, 29.93},
                                                      {"best_load_phase", 135, 135},
                                                      {"load_resistance", 19.1, 19.2},
                                                      {"load_reactance", 18.0, 18.1},
                                                      {"peak_pae", 39.5, 39.7}}}),
                         [](const auto& info) { return std::string(info.param.dataset); });

} // namespace
