// Plots at the parent's request, end to end through pvsctl: the parent of a design session plots an
// expression or a probed node into the session's own window, asks which analyses the session's dataset
// holds, and a dataset that carries a display template fills an empty document with it by itself.
#include "SourceFolders.h"
#include "E2eProcess.h"

#include <gtest/gtest.h>

#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <algorithm>
#include <cmath>
#include <complex>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

// What the listing script wrote about the plots of the current page: one line "plot <title> <traces>"
// per plot, then one line "axis <name> <min> <max> <logarithmic>" per axis and one "trace <name>" per
// trace; a hidden text object gives "hidden <text>".
struct AxisT {
    double min = 0, max = 0;
    int logarithmic = -1;
};
struct PlotT {
    std::string title;
    int traces = 0;
    std::map<std::string, AxisT> axes;
    std::vector<std::string> traceNames;
    std::string type; // "Plot", "SmithChart"
};

std::vector<PlotT> readPlots(const QString& path, std::vector<std::string>* hidden = nullptr) {
    QFile f(path);
    std::vector<PlotT> plots;
    if (!f.open(QIODevice::ReadOnly)) return plots;
    std::istringstream in(f.readAll().toStdString());
    for (std::string line; std::getline(in, line);) {
        const size_t tab = line.find('\t');
        if (line.rfind("hidden\t", 0) == 0 && hidden) {
            hidden->push_back(line.substr(tab + 1));
        } else if (line.rfind("trace\t", 0) == 0 && !plots.empty()) {
            plots.back().traceNames.push_back(line.substr(tab + 1));
        } else if (line.rfind("plot\t", 0) == 0) {
            const size_t second = line.find('\t', tab + 1);
            plots.push_back(
                {line.substr(tab + 1, second - tab - 1), std::stoi(line.substr(second + 1)), {}, {}});
        } else if (line.rfind("type\t", 0) == 0 && !plots.empty()) {
            plots.back().type = line.substr(tab + 1);
        } else if (line.rfind("axis\t", 0) == 0 && !plots.empty()) {
            std::istringstream fields(line.substr(tab + 1));
            std::string name;
            AxisT axis;
            std::getline(fields, name, '\t');
            fields >> axis.min >> axis.max >> axis.logarithmic;
            plots.back().axes[name] = axis;
        }
    }
    return plots;
}

// Defines pvs_test_list_plots(path): the plots of the current document's current page, in page order.
const char kListingScript[] = R"(
defun pvs_test_list_plots(path) {
    decl f = fopen(path, "w"), k, a;
    decl page = get(get(get_pvs(), "CurrentObject"), "CurrentPage");
    for (k = get_first(page, "Kid"); k; k = get_next(k)) {
        if (get(k, "Type") == "Text" && get(k, "Invisible"))
            fputs(f, strcat("hidden\t", get(k, "String"), "\n"));
        if (get(k, "Type") != "Plot" && get(k, "Type") != "SmithChart")
            continue;
        fputs(f, strcat("plot\t", get(k, "Title"), "\t", str(get(k, "NumberOfTraces")), "\n"));
        fputs(f, strcat("type\t", get(k, "Type"), "\n"));
        for (a = get_first(k, "Axis"); a; a = get_next(a))
            fputs(f, strcat("axis\t", get(a, "Name"), "\t", str(get(a, "MinValue")), " ",
                            str(get(a, "MaxValue")), " ", str(get(a, "Logarithmic")), "\n"));
        for (a = get_first(k, "Trace"); a; a = get_next(a))
            fputs(f, strcat("trace\t", get(a, "Name"), "\n"));
    }
    fclose(f);
}
)";

class SessionPlots : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        QFile script(dir_.path() + "/list_plots.zsl");
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        script.write(kListingScript);
    }

    // pvsctl sends the commands to the program, headless, from the folder; "{dir}" stands for the
    // test's scratch folder.
    ProcessRun Send(QStringList commands, const QString& folder) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env.remove("ZSL_PATH");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        commands.prepend("LOAD_ZSL " + dir_.path() + "/list_plots.zsl");
        for (QString& c : commands)
            c.replace("{dir}", dir_.path());
        return runProcess(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "send"} + commands, env, folder);
    }

    static QString ListPlots(const char* name) {
        return QString("RUN_ZSL pvs_test_list_plots(\"{dir}/%1\");").arg(name);
    }

    QTemporaryDir dir_;
};

// The example datasets, made from the example circuits once per run.
using ExampleSessionPlots = WithExampleData<SessionPlots>;

// The band-pass gain peaks at -6.02 dB at 1 MHz and falls to about -60 dB at the sweep's 1 kHz end; the
// sweep ends at 100 MHz.
void ExpectGainPlot(const PlotT& plot) {
    EXPECT_EQ(plot.title, "dB(v(out)) (rlc_bandpass)");
    EXPECT_EQ(plot.traces, 1);
    ASSERT_TRUE(plot.axes.count("X Axis") && plot.axes.count("Y Axis"));
    const AxisT x = plot.axes.at("X Axis"), y = plot.axes.at("Y Axis");
    EXPECT_EQ(x.logarithmic, 1);
    EXPECT_LE(x.min, 1e3);
    EXPECT_GE(x.max, 1e8);
    EXPECT_LE(x.max, 2e8);
    EXPECT_GE(y.max, -6.02);
    EXPECT_LE(y.max, 0.0);
    EXPECT_LE(y.min, -55.0);
    EXPECT_GE(y.min, -80.0);
}

// The first AUTOPLOT of a session opens its window, titled as asked, with a plot of the expression scaled
// to the data; the second finds the same window and adds its plot beside the first.
TEST_F(ExampleSessionPlots, AutoplotOpensTheSessionWindowOnceAndAddsEachPlot) {
    const ProcessRun r = Send({"SET_NOLT_CONTEXT", "MOST_LIKELY_DATASET rlc_bandpass",
                               "AUTOPLOT s1;Gain;dB(v(out))", "OPEN_WINDOW_LIST", ListPlots("first"),
                               "AUTOPLOT s1;Gain;phase(v(out))", "OPEN_WINDOW_LIST", ListPlots("second")},
                              kExamples);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(replies(r.out),
              (std::vector<std::string>{"8", "8", "8", "8", "8 1,Gain", "8", "8", "8 1,Gain", "8"}));

    const std::vector<PlotT> first = readPlots(dir_.path() + "/first");
    ASSERT_EQ(first.size(), 1u);
    ExpectGainPlot(first[0]);

    const std::vector<PlotT> second = readPlots(dir_.path() + "/second");
    ASSERT_EQ(second.size(), 2u);
    ExpectGainPlot(second[0]);
    EXPECT_EQ(second[1].title, "phase(v(out)) (rlc_bandpass)");
    ASSERT_TRUE(second[1].axes.count("Y Axis"));
    // The phase of the band-pass turns from +90 to -90 degrees.
    EXPECT_LE(second[1].axes.at("Y Axis").min, -80.0);
    EXPECT_GE(second[1].axes.at("Y Axis").max, 80.0);
}

// Where each plot of the current page stands: "title top bottom logarithmic-x" per line.
const char kPlacesScript[] = R"(
defun pvs_test_list_places(path) {
    decl f = fopen(path, "w"), k;
    decl page = get(get(get_pvs(), "CurrentObject"), "CurrentPage");
    for (k = get_first(page, "Kid"); k; k = get_next(k))
        if (get(k, "Type") == "Plot")
            fputs(f, strcat(get(k, "Title"), "\t", str(get(k, "Top")), "\t", str(get(k, "Bottom")), "\t",
                            str(get(get_first(k, "Axis"), "Logarithmic")), "\n"));
    fclose(f);
}
)";

struct PlaceT {
    std::string title;
    int top = 0, bottom = 0, logarithmic = -1;
};

std::vector<PlaceT> readPlaces(const QString& path) {
    QFile f(path);
    std::vector<PlaceT> out;
    if (!f.open(QIODevice::ReadOnly)) return out;
    std::istringstream in(f.readAll().toStdString());
    for (std::string line; std::getline(in, line);) {
        std::istringstream fields(line);
        PlaceT p;
        std::getline(fields, p.title, '\t');
        fields >> p.top >> p.bottom >> p.logarithmic;
        out.push_back(p);
    }
    return out;
}

// A design session in a folder holding two datasets and no dataset named: the plots read the first one
// and say so in their titles; an expression that dataset cannot answer is told to the parent (expression,
// dataset, reason) before the reply; each plot stands below the last; the parent then chooses the AC
// sweep for the session, and the plots name it and show frequency over decades.
TEST_F(ExampleSessionPlots, SessionPlotsNameTheirDatasetAndSayWhatTheyCannotShow) {
    QDir().mkpath(dir_.path() + "/work/data");
    for (const char* name : {"rc_rectifier.ds", "rlc_bandpass.ds"})
        ASSERT_TRUE(QFile::copy(kExamples + "/data/" + name, dir_.path() + "/work/data/" + name));
    QFile places(dir_.path() + "/places.zsl");
    ASSERT_TRUE(places.open(QIODevice::WriteOnly));
    places.write(kPlacesScript);
    places.close();
    const ProcessRun r = Send({"SET_NOLT_CONTEXT", "CHDIR {dir}/work", "LOAD_ZSL {dir}/places.zsl",
                               "AUTOPLOT s1;Gain;dB(v(out))", "AUTOPLOT s1;Gain;v(nosuch)",
                               "AUTOPLOT s1;Gain;v(in)", "RUN_ZSL pvs_test_list_places(\"{dir}/before\");",
                               "SET_DEFAULT_DATASET rlc_bandpass data {dir}/work s1",
                               "RUN_ZSL pvs_test_list_places(\"{dir}/after\");"},
                              kExamples);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("11 AUTOPLOT: \"v(nosuch)\" cannot be evaluated on dataset \"rc_rectifier\": "),
              std::string::npos)
        << r.out;
    EXPECT_EQ(r.out.find("11 AUTOPLOT: \"dB(v(out))\""), std::string::npos) << r.out;

    const std::vector<PlaceT> before = readPlaces(dir_.path() + "/before");
    ASSERT_EQ(before.size(), 3u) << r.out << r.err;
    EXPECT_EQ(before[0].title, "dB(v(out)) (rc_rectifier)");
    EXPECT_EQ(before[0].logarithmic, 0) << "a transient is not a frequency sweep";
    for (size_t i = 1; i < before.size(); ++i) {
        SCOPED_TRACE(before[i].title);
        // Room between two plots for the upper one's axis title and tick labels.
        EXPECT_GE(before[i].top, before[i - 1].bottom + 400);
    }

    const std::vector<PlaceT> after = readPlaces(dir_.path() + "/after");
    ASSERT_EQ(after.size(), 3u);
    EXPECT_EQ(after[0].title, "dB(v(out)) (rlc_bandpass)");
    EXPECT_EQ(after[0].logarithmic, 1);
    EXPECT_EQ(after[2].title, "v(in) (rlc_bandpass)");
}

// A template made by hand: one plot titled "FromFile" on the document's current page.
const char kTemplate[] = R"zsl(defun pvs_load_template()
{
pageId = get(pvoId, "CurrentPage");
goId0 = get_new(pageId, "Plot");
set(goId0, "Left", 500); set(goId0, "Top", 500); set(goId0, "Right", 7000); set(goId0, "Bottom", 4500);
get_new(goId0, "Axis", 1, "X Axis"); get_new(goId0, "Axis", 2, "Y Axis");
get_new(goId0, "Trace", "mag(v(out))", "X Axis", "Y Axis");
set(goId0, "Title", "FromFile");
set(goId0, "InitPlot", 0);
}
pvs_load_template();
)zsl";

// A file given to OPEN_SESSION_WIN replaces what the session's window showed: a template goes into the
// session's document, a document takes the session over; later plots of the session go to its window.
TEST_F(ExampleSessionPlots, OpenSessionWinFillsTheSessionWindowFromAFile) {
    QFile file(dir_.path() + "/fromfile.pvt");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kTemplate);
    file.close();
    const ProcessRun r =
        Send({"SET_NOLT_CONTEXT", "MOST_LIKELY_DATASET rlc_bandpass", "AUTOPLOT s1;Gain;dB(v(out))",
              "OPEN_SESSION_WIN s1;Gain;{dir}/fromfile.pvt", "OPEN_WINDOW_LIST", ListPlots("template"),
              "OPEN_SESSION_WIN s1;Rectifier;\"" + kExamples + "/rectifier.pvs\"", "OPEN_WINDOW_LIST",
              "AUTOPLOT s1;Rectifier;v(out)", "OPEN_WINDOW_LIST"},
             kExamples);
    EXPECT_EQ(replies(r.out), (std::vector<std::string>{"8", "8", "8", "8", "8", "8 1,Gain", "8", "8",
                                                        "8 1,Rectifier", "8", "8 1,Rectifier"}))
        << r.err;
    const std::vector<PlotT> plots = readPlots(dir_.path() + "/template");
    ASSERT_EQ(plots.size(), 1u) << r.err;
    EXPECT_EQ(plots[0].title, "FromFile");
}

struct XAxisCase {
    const char* dataset;
    const char* command;
    int logarithmic;
};

// Each way the parent places a plot gives it a logarithmic x axis over an AC sweep and a linear one over
// a transient.
TEST_F(ExampleSessionPlots, AnAcSweepIsPlottedOverALogarithmicFrequencyAxis) {
    const std::vector<XAxisCase> cases = {
        {"rlc_bandpass", "AUTOPLOT s1;Gain;dB(v(out))", 1},
        {"rlc_bandpass", "QUICKPLOT s1 \"Gain\" pvsProbeCircuit(\"dB(v(out))\", \"plot\", \"out\", 4);", 1},
        {"rlc_bandpass", "PROBECIRCUIT s1 \"Gain\" pvsProbeCircuit(\"v(out)\", \"plot\", \"out\", 4);", 1},
        {"rc_rectifier", "AUTOPLOT s1;Rectifier;v(out)", 0},
        {"rc_rectifier", "PROBECIRCUIT s1 \"Rectifier\" pvsProbeCircuit(\"v(out)\", \"plot\", \"out\", 4);",
         0},
    };
    for (const XAxisCase& c : cases) {
        SCOPED_TRACE(c.command);
        QFile::remove(dir_.path() + "/plots");
        const ProcessRun r = Send(
            {"SET_NOLT_CONTEXT", QString("MOST_LIKELY_DATASET ") + c.dataset, c.command, ListPlots("plots")},
            kExamples);
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        const std::vector<PlotT> plots = readPlots(dir_.path() + "/plots");
        ASSERT_EQ(plots.size(), 1u) << r.err;
        ASSERT_TRUE(plots[0].axes.count("X Axis") && plots[0].axes.count("Y Axis"));
        EXPECT_EQ(plots[0].axes.at("X Axis").logarithmic, c.logarithmic) << r.err;
        EXPECT_EQ(plots[0].axes.at("Y Axis").logarithmic, 0);
        if (c.logarithmic) {
            // The whole sweep, 1 kHz to 100 MHz, in view.
            EXPECT_LE(plots[0].axes.at("X Axis").min, 1e3);
            EXPECT_GE(plots[0].axes.at("X Axis").max, 1e8);
        }
    }
}

struct ReplyCase {
    const char* command;
    const char* reply;
};

// Each reply in turn: the data types of a session's dataset, a probed node, and the errors of badly
// formed requests.
TEST_F(ExampleSessionPlots, ParentRequestsAreAnsweredAsAsked) {
    const std::vector<ReplyCase> cases = {
        {"SET_NOLT_CONTEXT", "8"},
        {"MOST_LIKELY_DATASET rlc_bandpass", "8"},
        {"QUICKPLOT_DATATYPES s1", "8 PROBECIRCUIT_DATATYPES s1 rlc_bandpass  AC"},
        {"PROBECIRCUIT_DATATYPES s1", "8 PROBECIRCUIT_DATATYPES s1 rlc_bandpass  AC"},
        {"QUICKPLOT_DATATYPES", "12 No session id."},
        {"PROBECIRCUIT s1 \"Probe", "12 Failed to find ending quote for title string."},
        {"PROBECIRCUIT s1", "12 Failed to find a required space between session id and title string."},
        {"QUICKPLOT s1 Probe", "12 Failed to find beginning quote for title string."},
        {"QUICKPLOT s1 \"Probe\"x", "12 Failed to find space between title string and ZSL Expression."},
        {"AUTOPLOT ;Gain;dB(v(out))", "12 Invalid session id length."},
        {"AUTOPLOT s1", "12 Insufficent number of parameters."},
        {"QUICKPLOT_SETUP", "12"},
        {"PROBECIRCUIT s1 \"Probe \\\"out\\\"\" pvsProbeCircuit(\"v(out)\", \"plot\", \"out\", 4);", "8"},
        // The window list escapes the title's backslashes and quotes once more.
        {"OPEN_WINDOW_LIST", R"(8 1,Probe \\"out\\")"},
        {"QUICKPLOT s1 \"Probe\" no_such_function();",
         "12 ZSL expression failed to execute for ProbeCircuit."},
        {"OPEN_SESSION_WIN s1;Other", "8"},
        {"OPEN_SESSION_WIN s2;Second", "8"},
        {"OPEN_WINDOW_LIST", R"(8 2,Probe \\"out\\",Second)"},
        {"QUICKPLOT_DATATYPES CurrentWindow", "8 PROBECIRCUIT_DATATYPES s2 rlc_bandpass  AC"},
        // While the script library waits for the user to pick a plot, probes are refused.
        {"LOAD_ZSL {dir}/busy.zsl", "8"},
        {"PROBECIRCUIT s1 \"Probe\" pvsProbeCircuit(\"v(in)\", \"plot\", \"in\", 4);",
         "12 Waiting for user to select plot"},
    };
    QFile busy(dir_.path() + "/busy.zsl");
    ASSERT_TRUE(busy.open(QIODevice::WriteOnly));
    busy.write("defun pvsProbeCircuitBusy() { return 1; }\n");
    busy.close();
    QStringList commands;
    std::vector<std::string> expected{"8"};
    for (const ReplyCase& c : cases) {
        commands << c.command;
        expected.push_back(c.reply);
    }
    const ProcessRun r = Send(commands, kExamples);
    EXPECT_EQ(replies(r.out), expected) << r.err;
}

// Outside the NOLT context sessions have no windows of their own: only the current window serves.
TEST_F(ExampleSessionPlots, SessionsNeedTheNoltContext) {
    const ProcessRun r =
        Send({"SET_STANDALONE_CONTEXT", "QUICKPLOT_DATATYPES s1", "AUTOPLOT s1;Gain;dB(v(out))",
              "PROBECIRCUIT s1 \"Probe\" pvsProbeCircuit(\"v(out)\", \"plot\", \"out\", 4);",
              "OPEN_SESSION_WIN s1", "QUICKPLOT_DATATYPES CurrentWindow", "OPEN_FILE_LIST"},
             kExamples);
    const std::string notNolt = "12 Context not set to NOLT.";
    EXPECT_EQ(replies(r.out), (std::vector<std::string>{"8", "8", notNolt, notNolt, notNolt, notNolt,
                                                        "12 Failed to find a open window.", "8 0;"}))
        << r.err;
}

// The dataset's attributes, as simulators store them: one internal string variable each.
using AttributesT = std::vector<std::pair<const char*, std::string>>;

void AddAttributes(QYdataManager& dm, const AttributesT& attributes) {
    std::string error;
    for (const auto& [name, value] : attributes) {
        const std::string variable = std::string("__internal_dataset_variable__.") + name;
        QYvarBuilderC* a = dm.dm_add_var(variable, {}, {{variable, QYstringT, 0, {}}}, {}, error);
        ASSERT_NE(a, nullptr) << error;
        a->AppendDepStrings(0, &value, 1);
    }
}

// A small dataset of its own: v(out) of a first-order low-pass over 1 Hz (or 0 Hz when asked) to 1 kHz,
// and two attributes: a display template (one statement) and a message about the simulation.
void WriteTemplateDataset(const std::string& path, const std::string& statement, AttributesT attributes = {},
                          bool fromZeroHertz = false) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    std::vector<double> frequency;
    std::vector<double> vout;
    for (int i = 0; i <= 30; ++i) {
        const double f = fromZeroHertz && i == 0 ? 0.0 : std::pow(10.0, i / 10.0);
        const std::complex<double> v = 1.0 / std::complex<double>(1.0, f / 100.0);
        frequency.push_back(f);
        vout.push_back(v.real());
        vout.push_back(v.imag());
    }
    const QYcolumnInfoT sweep{"frequency", QYrealT, 0, {}};
    QYattributeList ac;
    ac.set("analysis", "AC Analysis");
    QYvarBuilderC* f = dm->dm_add_var("frequency", {sweep}, {}, ac, error);
    ASSERT_NE(f, nullptr) << error;
    f->AppendIndep(0, frequency.data(), int64_t(frequency.size()));
    QYvarBuilderC* v = dm->dm_add_var("v(out)", {sweep}, {{"v(out)", QYcomplexT, 0, {}}}, ac, error);
    ASSERT_NE(v, nullptr) << error;
    v->ShareIndep(0, *f, 0);
    v->AppendDep(0, vout.data(), int64_t(frequency.size()));
    if (!statement.empty()) attributes.push_back({"DatasetTemplateString", statement});
    attributes.push_back({"SimulationResultFlag", "Simulation finished without errors."});
    AddAttributes(*dm, attributes);
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

// A new window over a dataset that carries a template shows the template's plot at once, as one step
// that one undo takes back; the dataset's message is shown after it.
TEST_F(SessionPlots, AnEmptyDocumentShowsTheTemplateOfItsDataset) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
    WriteTemplateDataset((dir_.path() + "/data/lowpass.ds").toStdString(),
                         "pvsProbeCircuit(\"dB(v(out))\", \"plot\", \"Gain\", 4);");
    const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "CHDIR {dir}", "NEW_WIN", ListPlots("inserted"),
                               "RUN_ZSL set(get_pvs(), \"Action\", pvsMenuEditUndo);", ListPlots("undone"),
                               "RUN_ZSL set(get_pvs(), \"Action\", pvsMenuEditRedo);", ListPlots("redone")},
                              dir_.path());
    ASSERT_EQ(r.code, 0) << r.out << r.err;

    const std::vector<PlotT> inserted = readPlots(dir_.path() + "/inserted");
    ASSERT_EQ(inserted.size(), 1u) << r.err;
    EXPECT_EQ(inserted[0].title, "Gain");
    ASSERT_TRUE(inserted[0].axes.count("Y Axis"));
    // dB of the low-pass: 0 dB at 1 Hz, -20 dB at 1 kHz.
    EXPECT_LE(inserted[0].axes.at("Y Axis").min, -20.0);
    EXPECT_GE(inserted[0].axes.at("Y Axis").max, 0.0);
    EXPECT_TRUE(readPlots(dir_.path() + "/undone").empty());
    EXPECT_EQ(readPlots(dir_.path() + "/redone").size(), 1u);
    EXPECT_NE(r.err.find("Simulation finished without errors."), std::string::npos) << r.err;
}

// While a window is being built the dataset shows nothing; asked again afterwards it fills the document.
TEST_F(SessionPlots, NothingIsShownWhileAWindowIsBeingBuilt) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
    WriteTemplateDataset((dir_.path() + "/data/lowpass.ds").toStdString(),
                         "pvsProbeCircuit(\"dB(v(out))\", \"plot\", \"Gain\", 4);");
    const QString execute = "set(get(get(get_pvs(), \"CurrentObject\"), \"DatasetServer\"), "
                            "\"ExecuteDatasetCommands\", 0);";
    const ProcessRun r =
        Send({"SET_STANDALONE_CONTEXT", "CHDIR {dir}", "NEW_WIN",
              "RUN_ZSL set(get_pvs(), \"Action\", pvsMenuEditUndo);",
              "RUN_ZSL set(get_pvs(), \"StateSet\", 64); " + execute + " set(get_pvs(), \"StateClear\", 64);",
              ListPlots("held"), "RUN_ZSL " + execute, ListPlots("shown")},
             dir_.path());
    EXPECT_TRUE(readPlots(dir_.path() + "/held").empty()) << r.out << r.err;
    EXPECT_EQ(readPlots(dir_.path() + "/shown").size(), 1u) << r.out << r.err;
}

// A document with content keeps it: the template goes only into an empty document.
TEST_F(SessionPlots, ADocumentWithContentIgnoresTheTemplate) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
    WriteTemplateDataset((dir_.path() + "/data/lowpass.ds").toStdString(),
                         "pvsProbeCircuit(\"dB(v(out))\", \"plot\", \"Gain\", 4);");
    const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "CHDIR {dir}", "NEW_WIN",
                               "RUN_ZSL set(get_pvs(), \"Action\", pvsMenuEditUndo);",
                               "RUN_ZSL pvsProbeCircuit(\"v(out)\", \"plot\", \"Mine\", 4);",
                               "RUN_ZSL set(get(get(get_pvs(), \"CurrentObject\"), \"DatasetServer\"), "
                               "\"ExecuteDatasetCommands\", 0);",
                               ListPlots("after")},
                              dir_.path());
    const std::vector<PlotT> after = readPlots(dir_.path() + "/after");
    ASSERT_EQ(after.size(), 1u) << r.out << r.err;
    EXPECT_EQ(after[0].title, "Mine");
}

// A load-pull measurement over the input power: the output power (real, marked for a plot), the gain
// (complex, marked), the load reflection (complex, marked as gamma) and the input current (not marked).
void WriteLoadPullDataset(const std::string& path, const AttributesT& attributes) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, path, {0, 0, QYdmParamsT::WriteF}, &error);
    ASSERT_TRUE(dm) << error;
    std::vector<double> pin, pout, gain, gamma, iin;
    for (int i = 0; i <= 10; ++i) {
        pin.push_back(i);
        pout.push_back(i + 12.0 - 0.05 * i * i);
        gain.push_back(4.0 - 0.1 * i);
        gain.push_back(-0.5);
        gamma.push_back(0.3);
        gamma.push_back(0.02 * i);
        iin.push_back(0.001 * i);
    }
    const QYcolumnInfoT sweep{"pin", QYrealT, 0, {}};
    QYvarBuilderC* p = dm->dm_add_var("pin", {sweep}, {}, {}, error);
    ASSERT_NE(p, nullptr) << error;
    p->AppendIndep(0, pin.data(), int64_t(pin.size()));
    struct VariableT {
        const char* name;
        const char* command;
        int type;
        const std::vector<double>* values;
    };
    const VariableT variables[] = {{"Pout", "autoPlot=yes", QYrealT, &pout},
                                   {"Gain", "units=none\tautoPlot=yes", QYcomplexT, &gain},
                                   {"Gamma", "gamma_ld", QYcomplexT, &gamma},
                                   {"Iin", "autoPlot=no", QYrealT, &iin}};
    for (const VariableT& v : variables) {
        QYattributeList command;
        command.set("PVSCommand", v.command);
        QYvarBuilderC* b = dm->dm_add_var(v.name, {sweep}, {{v.name, v.type, 0, command}}, {}, error);
        ASSERT_NE(b, nullptr) << error;
        b->ShareIndep(0, *p, 0);
        b->AppendDep(0, v.values->data(), int64_t(pin.size()));
    }
    AddAttributes(*dm, attributes);
    ASSERT_TRUE(dm->dm_commit(error)) << error;
}

struct LoadPullCase {
    const char* flag;
    const char* gridded; // the "GriddedDatasetName" attribute, or null
    std::vector<std::string> titles;
    bool tunerMessage;
};

// A load-pull dataset plots its marked variables by itself when it is loaded into an empty window: the
// complex gain as its magnitude, the gamma variable as itself on a Smith chart. Running again, with or without updating
// the existing plots, finds them by the hidden list and adds none. Without a gridded tuner file the
// gamma variable is plotted plainly; with one the user is told the tuner program is missing.
TEST_F(SessionPlots, ALoadPullDatasetPlotsItsMarkedVariablesOnce) {
    const std::vector<LoadPullCase> cases = {
        {"DataBasedLoadPull", nullptr, {"Gain", "Gamma", "Pout"}, false},
        {"DataBasedLoadPull", "tuner/grid.ds", {"Gain", "Gamma", "Pout"}, true},
        {"SomethingElse", nullptr, {}, false},
    };
    const std::string tuner = "The tuner program is not installed";
    const QString execute = "RUN_ZSL set(get(get(get_pvs(), \"CurrentObject\"), \"DatasetServer\"), "
                            "\"ExecuteDatasetCommands\", 0);";
    for (const LoadPullCase& c : cases) {
        SCOPED_TRACE(std::string(c.flag) + (c.gridded ? " with a tuner grid" : ""));
        QDir(dir_.path() + "/data").removeRecursively();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
        AttributesT attributes = {{"AnalysisFlag", c.flag}};
        if (c.gridded) {
            // Outside the dataset folder, so the measurement stays the folder's only dataset.
            const QString grid = dir_.path() + "/" + c.gridded;
            ASSERT_TRUE(QDir(dir_.path()).mkpath("tuner"));
            attributes.push_back({"GriddedDatasetName", grid.toStdString()});
            WriteTemplateDataset(grid.toStdString(), "");
        }
        WriteLoadPullDataset((dir_.path() + "/data/loadpull.ds").toStdString(), attributes);
        const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "CHDIR {dir}", "NEW_WIN", ListPlots("first"),
                                   execute, ListPlots("again"),
                                   "RUN_ZSL set(get_first(get_pvs(), \"Defaults\"), "
                                   "\"AutoPlotUpdateExistingObjects\", 1);",
                                   execute, ListPlots("updated")},
                                  dir_.path());
        ASSERT_EQ(r.code, 0) << r.out << r.err;
        for (const char* listing : {"first", "again", "updated"}) {
            SCOPED_TRACE(listing);
            std::vector<std::string> hidden;
            const std::vector<PlotT> plots = readPlots(dir_.path() + "/" + listing, &hidden);
            std::vector<std::string> titles;
            for (const PlotT& plot : plots) {
                titles.push_back(plot.title);
                ASSERT_EQ(plot.traceNames.size(), 1u) << plot.title;
                const std::string expected = plot.title == "Gain" ? "mag(Gain)" : plot.title;
                EXPECT_EQ(plot.traceNames[0].rfind(expected, 0), 0u) << plot.traceNames[0];
                // A reflection reads on a Smith chart; the others over their sweep.
                EXPECT_EQ(plot.type, plot.title == "Gamma" ? "SmithChart" : "Plot") << plot.title;
                EXPECT_EQ(plot.traceNames[0].find("<invalid>"), std::string::npos) << plot.traceNames[0];
                if (plot.title == "Pout") {
                    ASSERT_TRUE(plot.axes.count("Y Axis"));
                    // 12 dBm at no input, about 17 dBm at 10 dBm in.
                    EXPECT_LE(plot.axes.at("Y Axis").min, 12.0);
                    EXPECT_GE(plot.axes.at("Y Axis").max, 17.0);
                }
            }
            std::sort(titles.begin(), titles.end());
            EXPECT_EQ(titles, c.titles) << r.err;
            if (c.titles.empty()) {
                EXPECT_TRUE(hidden.empty());
            } else {
                ASSERT_EQ(hidden.size(), 1u);
                EXPECT_EQ(hidden[0], R"(pvsProbeCircuitAutoPlotTraces=list("Pout","Gain","Gamma"))");
            }
        }
        // Once in each of the three runs.
        size_t told = 0;
        for (size_t at = r.err.find(tuner); at != std::string::npos; at = r.err.find(tuner, at + 1))
            ++told;
        EXPECT_EQ(told, c.tunerMessage ? 3u : 0u) << r.err;
    }
}

// Without the tuner program the tuner's grid cannot be built: the user is told so once, and a gamma
// variable is still plotted, only without the grid.
TEST_F(SessionPlots, TunerGriddedDataSaysTheTunerIsMissingAndPlotsPlainly) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
    WriteTemplateDataset((dir_.path() + "/data/lowpass.ds").toStdString(), "");
    const ProcessRun r = Send(
        {"SET_STANDALONE_CONTEXT", "CHDIR {dir}", "NEW_WIN",
         "RUN_ZSL pvsProbeCircuitDeleteTunerGriddedDataEquations();",
         "RUN_ZSL if (pvsProbeCircuitBuildTunerGriddedDataEquation(\"v(out)\")) fputs(stderr, \"built\");",
         "RUN_ZSL pvsProbeCircuitAddTunerGriddedData(\"v(out)\", \"smith\", \"gamma\", 4);",
         ListPlots("after")},
        dir_.path());
    const std::vector<PlotT> after = readPlots(dir_.path() + "/after");
    ASSERT_EQ(after.size(), 1u) << r.out << r.err;
    EXPECT_EQ(after[0].title, "gamma");
    const std::string message = "Plotview Message: The tuner program is not installed";
    const size_t told = r.err.find(message);
    ASSERT_NE(told, std::string::npos) << r.err;
    EXPECT_EQ(r.err.find(message, told + 1), std::string::npos) << r.err;
    EXPECT_EQ(r.err.find("built"), std::string::npos) << r.err;
}

struct ZeroHertzCase {
    bool fromZeroHertz;
    int logarithmic;
};

// A logarithmic axis cannot show 0 Hz: an AC sweep that starts there is plotted over a linear axis.
TEST_F(SessionPlots, AnAcSweepFromZeroHertzKeepsALinearAxis) {
    for (const ZeroHertzCase& c : {ZeroHertzCase{false, 1}, ZeroHertzCase{true, 0}}) {
        SCOPED_TRACE(c.fromZeroHertz ? "from 0 Hz" : "from 1 Hz");
        QDir(dir_.path() + "/data").removeRecursively();
        ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
        WriteTemplateDataset((dir_.path() + "/data/lowpass.ds").toStdString(), "", {}, c.fromZeroHertz);
        const ProcessRun r = Send({"SET_NOLT_CONTEXT", "CHDIR {dir}", "MOST_LIKELY_DATASET lowpass",
                                   "AUTOPLOT s1;Gain;v(out)", ListPlots("plots")},
                                  dir_.path());
        const std::vector<PlotT> plots = readPlots(dir_.path() + "/plots");
        ASSERT_EQ(plots.size(), 1u) << r.out << r.err;
        ASSERT_TRUE(plots[0].axes.count("X Axis"));
        EXPECT_EQ(plots[0].axes.at("X Axis").logarithmic, c.logarithmic) << r.err;
        EXPECT_LE(plots[0].axes.at("X Axis").min, c.fromZeroHertz ? 0.0 : 1.0);
        EXPECT_GE(plots[0].axes.at("X Axis").max, 1e3);
    }
}

} // namespace
