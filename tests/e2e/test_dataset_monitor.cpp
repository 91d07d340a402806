// The dataset monitor end to end: the program, started stand-alone under pvsctl, starts the monitor,
// which watches the folder of the open document's dataset; a dataset rewritten there reaches the program,
// whose equations then show the new data. The monitor ends with the program, and a program that cannot
// start its monitor runs all the same.
#include "SourceFolders.h"
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cmath>
#include <string>

namespace {

const QString kDsimport = QString(PVS_BUILD_DIR) + "/tools/dsimport/dsimport";

struct RunT {
    int code = -1;
    QString out;
    QString err;
};

class DatasetMonitor : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
        ASSERT_TRUE(QFile::copy(kSource + "/examples/rectifier.pvs", Path("rectifier.pvs")));
    }

    // A program left running by a test that stopped early ends with it.
    void TearDown() override {
        if (!address_.isEmpty()) Pvsctl({"--attach", address_, "send", "EXIT_FOR_REAL"}, Environment());
    }

    QString Path(const QString& name) const { return dir_.path() + "/" + name; }

    void WriteFile(const QString& name, const QString& text) {
        QFile file(Path(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(text.toUtf8());
    }

    QString ReadFile(const QString& name) const {
        QFile file(Path(name));
        return file.open(QIODevice::ReadOnly) ? QString::fromLocal8Bit(file.readAll()) : QString();
    }

    // A rectifier's result whose input peaks at peak volts, as the dataset the document shows.
    void WriteDataset(double peak) {
        QString csv = "time,v(in),v(out)\n";
        for (int i = 0; i <= 80; ++i) {
            const double t = i * 5e-5; // a sample at the peak, 0.25 ms
            const double in = peak * std::sin(2 * M_PI * 1e3 * t);
            csv += QString("%1,%2,%3\n").arg(t).arg(in).arg(std::max(0.0, in - 0.7));
        }
        WriteFile("rc_rectifier.csv", csv);
        QProcess import;
        import.start(kDsimport, {Path("rc_rectifier.csv"), Path("data/rc_rectifier.ds")});
        ASSERT_TRUE(import.waitForFinished(60000));
        ASSERT_EQ(import.exitCode(), 0) << import.readAllStandardError().toStdString();
    }

    QProcessEnvironment Environment() const {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", Path("gemx"));
        env.insert("ZSL_PATH", kSource + "/zsl/");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        env.remove("PVS_GEMX_SERVER_PATH");
        return env;
    }

    // pvsctl with the arguments. The program (and its monitor) write into files, not into pipes that
    // would close when pvsctl ends while they go on.
    RunT Pvsctl(const QStringList& arguments, const QProcessEnvironment& env) {
        QProcess p;
        p.setProcessEnvironment(env);
        p.setWorkingDirectory(dir_.path());
        p.setStandardOutputFile(Path("out.log"), QIODevice::Append);
        p.setStandardErrorFile(Path("err.log"), QIODevice::Append);
        p.start(PVS_PVSCTL, arguments);
        RunT r;
        if (!p.waitForFinished(120000)) {
            p.kill();
            p.waitForFinished();
            return r;
        }
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = ReadFile("out.log");
        r.err = ReadFile("err.log");
        return r;
    }

    // The value of max(v(in)) in a new equation of the open document: new equations read the dataset
    // as the program knows it.
    QString NewEquationPeak(const QString& address) {
        const QString name = QString("probe%1_").arg(++probes_);
        const QString script = QString("doc = get_first(get_pvs(), \"Object\");\n"
                                       "eq = get_new(get_first(doc, \"Page\"), \"Equation\");\n"
                                       "set(eq, \"Expression\", \"%1 = max(v(in))\");\n"
                                       "get(eq, \"ErrorMessage\");\n"
                                       "f = fopen(\"%2\", \"w\");\n"
                                       "for (e = get_first(get(doc, \"DatasetServer\"), \"Expression\"); e; "
                                       "e = get_next(e))\n"
                                       "    if (strstr(get(e, \"expName\"), \"%1\") == 0)\n"
                                       "        fputs(f, get(e, \"formattedValue\", 0));\n"
                                       "fclose(f);\n")
                                   .arg(name, Path(name + ".txt"));
        WriteFile(name + ".zsl", script);
        const RunT r =
            Pvsctl({"--attach", address, "send", "LOAD_ZSL " + Path(name + ".zsl")}, Environment());
        EXPECT_EQ(r.code, 0) << r.err.toStdString();
        return ReadFile(name + ".txt").trimmed();
    }

    bool MonitorRegistered() const { return QFile::exists(Path("gemx/pvs_dataset_monitor.server")); }

    QTemporaryDir dir_;
    int probes_ = 0;
    // The program started with --keep, while it runs.
    QString address_;
};

TEST_F(DatasetMonitor, RewrittenDatasetReachesTheProgramAndTheMonitorEndsWithIt) {
    WriteDataset(5);
    const RunT started = Pvsctl({"--program", PVS_PLOTVIEW, "--keep", "send", "SET_STANDALONE_CONTEXT",
                                 "OPEN_FILE " + Path("rectifier.pvs")},
                                Environment());
    ASSERT_EQ(started.code, 0) << started.out.toStdString() << started.err.toStdString();
    EXPECT_FALSE(started.err.contains("dataset monitor failed")) << started.err.toStdString();
    const QRegularExpressionMatch at = QRegularExpression("keeps running at (\\S+)").match(started.err);
    ASSERT_TRUE(at.hasMatch()) << started.err.toStdString();
    address_ = at.captured(1);
    EXPECT_TRUE(MonitorRegistered());
    EXPECT_EQ(NewEquationPeak(address_).toDouble(), 5);

    // The program keeps what it read of a dataset until it is told that the file changed.
    WriteDataset(7);
    QString peak;
    QElapsedTimer waited;
    waited.start();
    while ((peak = NewEquationPeak(address_)).toDouble() != 7 && waited.elapsed() < 20000)
        QThread::msleep(200);
    EXPECT_EQ(peak.toDouble(), 7) << "the program still reads the old dataset";

    Pvsctl({"--attach", address_, "send", "EXIT_FOR_REAL"}, Environment());
    address_.clear();
    waited.restart();
    while (MonitorRegistered() && waited.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_FALSE(MonitorRegistered()) << "the monitor outlived the program";
}

// The program goes on while its monitor starts; one that ends at once still ends with its monitor, which
// neither stays behind nor complains that its program had gone.
TEST_F(DatasetMonitor, ProgramEndingWhileItsMonitorStartsLeavesNoMonitorBehind) {
    const RunT r = Pvsctl({"--program", PVS_PLOTVIEW, "send", "SET_STANDALONE_CONTEXT"}, Environment());
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_FALSE(r.err.contains("monitor failed")) << r.err.toStdString();
    QElapsedTimer waited;
    waited.start();
    while (MonitorRegistered() && waited.elapsed() < 10000)
        QThread::msleep(100);
    EXPECT_FALSE(MonitorRegistered()) << "the monitor outlived the program";
    EXPECT_FALSE(ReadFile("err.log").contains("pvs_dataset_monitor")) << ReadFile("err.log").toStdString();
}

// The program copied into a folder of its own, with no monitor beside it nor on the path.
TEST_F(DatasetMonitor, ProgramWithoutItsMonitorRunsAllTheSame) {
    WriteDataset(5);
    ASSERT_TRUE(QDir(dir_.path()).mkpath("alone"));
    const QString alone = Path("alone/plotview");
    ASSERT_TRUE(QFile::copy(PVS_PLOTVIEW, alone));
    QProcessEnvironment env = Environment();
    env.insert("PATH", "/usr/bin:/bin");
    const RunT r = Pvsctl({"--program", alone, "send", "SET_STANDALONE_CONTEXT",
                           "OPEN_FILE " + Path("rectifier.pvs"), "OPEN_FILE_LIST"},
                          env);
    EXPECT_EQ(r.code, 0) << r.out.toStdString() << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("WARNING: The dataset monitor failed to start.")) << r.err.toStdString();
    EXPECT_TRUE(r.err.contains("the server program \"pvs_dataset_monitor\" was not found"))
        << r.err.toStdString();
    EXPECT_TRUE(r.out.contains("8 1;" + Path("rectifier.pvs"))) << r.out.toStdString();
    EXPECT_FALSE(MonitorRegistered());
}

} // namespace
