// The README's run command end to end: the example circuits are simulated and imported into datasets, the
// program opens an example document under pvsctl, lists it with its pages, and its equations show values
// computed from the imported data.
#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <cmath>
#include <map>
#include <string>
#include <vector>

namespace {

const QString kSource = PVS_SOURCE_DIR;
const QString kExamples = kSource + "/examples";

struct ProcessRun {
    int code = -1;
    std::string out;
    std::string err;
};

ProcessRun runProcess(const QString& program, const QStringList& arguments, const QProcessEnvironment& env) {
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(kSource);
    p.start(program, arguments);
    ProcessRun r;
    if (!p.waitForFinished(300000)) {
        p.kill();
        p.waitForFinished();
        return r;
    }
    r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
    r.out = p.readAllStandardOutput().toStdString();
    r.err = p.readAllStandardError().toStdString();
    return r;
}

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

class RunExample : public testing::TestWithParam<ExampleCase> {
protected:
    static void SetUpTestSuite() {
        if (QStandardPaths::findExecutable("ngspice").isEmpty()) return;
        const ProcessRun made = runProcess(kSource + "/tools/make-example-data", {PVS_BUILD_DIR},
                                           QProcessEnvironment::systemEnvironment());
        dataMade_ = made.code == 0;
        dataError_ = made.err;
    }

    void SetUp() override {
        if (QStandardPaths::findExecutable("ngspice").isEmpty())
            GTEST_SKIP() << "ngspice is not installed, so the example datasets cannot be made";
        ASSERT_TRUE(dataMade_) << dataError_;
        ASSERT_TRUE(dir_.isValid());
    }

    // The run command's pvsctl invocation, headless, on one document.
    ProcessRun Send(const QString& document) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env.insert("ZSL_PATH", kSource + "/zsl/");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        return runProcess(PVS_PVSCTL,
                          {"--program", PVS_PLOTVIEW, "send", "SET_STANDALONE_CONTEXT", "CHDIR " + kExamples,
                           "OPEN_FILE " + document, "MAP_WIN", "OPEN_FILE_LIST", "GET_PAGES " + document,
                           "LOAD_ZSL " + kExamples + "/show_equations.zsl"},
                          env);
    }

    QTemporaryDir dir_;
    static inline bool dataMade_ = false;
    static inline std::string dataError_;
};

TEST_P(RunExample, ListsTheDocumentWithItsPagesAndEquationsFromTheData) {
    const ExampleCase& c = GetParam();
    const QString document = kExamples + "/" + c.document;
    const ProcessRun r = Send(document);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("8 1;" + document.toStdString() + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("8 ") + c.pages + "\n"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find(std::string("over the dataset ") + c.dataset + ":"), std::string::npos) << r.out;
    const auto values = equationValues(r.out);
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

// The band-pass peaks at half the source voltage (-6.02 dB) at 1/(2 pi sqrt(LC)) = 1 MHz; a decade away
// it is about 16 dB lower. The rectifier's output peak sits a diode drop below the 5 V input, and its
// capacitor holds the ripple to a few hundred millivolts.
INSTANTIATE_TEST_SUITE_P(Examples, RunExample,
                         testing::Values(ExampleCase{"bandpass.pvs",
                                                     "Response;Notes",
                                                     "rlc_bandpass",
                                                     {{"peak_gain", -6.03, -6.01},
                                                      {"gain_at_1MHz", -6.1, -6.0},
                                                      {"gain_at_100kHz", -23, -21},
                                                      {"center_frequency", 0.95e6, 1.05e6},
                                                      {"points", 801, 801}}},
                                         ExampleCase{"rectifier.pvs",
                                                     "Output",
                                                     "rc_rectifier",
                                                     {{"input_peak", 4.99, 5.01},
                                                      {"output_peak", 4.0, 4.5},
                                                      {"diode_drop", 0.5, 1.0},
                                                      {"ripple", 0.1, 0.6}}}),
                         [](const auto& info) { return std::string(info.param.dataset); });

} // namespace
