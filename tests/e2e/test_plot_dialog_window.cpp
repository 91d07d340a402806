// A plot made in the window as a user makes it, on a private X server at 1366x768 with the mouse and keys
// (xdotool) and the screen grabbed before and after: a rectangular plot placed from the palette, a variable
// of the dataset added from the dialog's list and turned into its dB by the trace options, and a plot of
// a Touchstone dataset's S21 picked from the list. The list names what plots as it stands (v(out), S21),
// and an AC sweep gets its logarithmic frequency axis. Skipped where Xvfb, xdotool, ImageMagick's import
// or ngspice is not installed. PVS_DOC_SHOTS names a folder that keeps the grab of the trace options.
#include "E2eProcess.h"
#include "SourceFolders.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <map>
#include <sstream>
#include <string>

namespace {

class PlotDialogWindow : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import", "ngspice"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir_.isValid());
        const ProcessRun made = runProcess(kSource + "/tools/make-example-data", {PVS_BUILD_DIR},
                                           QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(made.code, 0) << made.err;
        work_ = dir_.path() + "/work";
        QDir().mkpath(work_ + "/data");
        ASSERT_TRUE(QFile::copy(kExamples + "/data/rlc_bandpass.ds", work_ + "/data/rlc_bandpass.ds"));
        const ProcessRun imported =
            runProcess(QString(PVS_BUILD_DIR) + "/tools/dsimport/dsimport",
                       {kSource + "/tests/fixtures/dataio/amp_ri.s2p", work_ + "/data/amp.ds"},
                       QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(imported.code, 0) << imported.err;
        display_ = pvsStartXvfb(xvfb_, "1366x768x24");
        ASSERT_FALSE(display_.isEmpty()) << "Xvfb did not start";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display_);
        env_.remove("QT_QPA_PLATFORM");
        env_.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env_.insert("PVS_CONFIG_DIR", dir_.path() + "/config");
        env_.insert("HOME", dir_.path());
        env_.remove("ZSL_PATH");
        env_.insert("LSAN_OPTIONS", "detect_leaks=0");
    }
    void TearDown() override {
        if (!address_.isEmpty()) Send({"EXIT_FOR_REAL"});
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(3000);
        }
    }

    // Starts the program, keeps it running and notes its address for Send. Its output goes to files: the
    // program outlives the parent tool, and a pipe nobody reads any more would end it.
    ProcessRun Start(const QStringList& commands) {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setWorkingDirectory(dir_.path());
        p.setStandardOutputFile(dir_.path() + "/program.out");
        p.setStandardErrorFile(dir_.path() + "/program.err");
        p.start(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "--keep", "send"} + commands);
        ProcessRun r;
        if (!p.waitForFinished(300000)) return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        QFile err(dir_.path() + "/program.err");
        if (err.open(QIODevice::ReadOnly)) r.err = err.readAll().toStdString();
        const std::string marker = "keeps running at ";
        if (const size_t at = r.err.find(marker); at != std::string::npos) {
            const size_t end = r.err.find_first_of("\n ", at + marker.size());
            address_ = QString::fromStdString(r.err.substr(at + marker.size(), end - at - marker.size()));
        }
        return r;
    }
    ProcessRun Send(const QStringList& commands) {
        return runProcess(PVS_PVSCTL, QStringList{"--attach", address_, "send"} + commands, env_, dir_.path());
    }
    ProcessRun Tool(const QStringList& arguments) { return runProcess("xdotool", arguments, env_, dir_.path()); }
    // The first visible window whose name holds the text, waited for up to 20 s; "" when none came.
    QString WindowNamed(const QString& name) {
        for (int i = 0; i < 100; ++i) {
            const QString id = QString::fromStdString(Tool({"search", "--onlyvisible", "--name", name}).out)
                                   .section('\n', 0, 0)
                                   .trimmed();
            if (!id.isEmpty()) return id;
            QThread::msleep(200);
        }
        return QString();
    }
    bool Gone(const QString& name) {
        for (int i = 0; i < 100; ++i) {
            if (Tool({"search", "--onlyvisible", "--name", name}).out.empty()) return true;
            QThread::msleep(200);
        }
        return false;
    }
    // A click at a point of a window, in the window's own coordinates.
    void Click(const QString& window, int x, int y, int count = 1) {
        Tool({"mousemove", "--window", window, QString::number(x), QString::number(y)});
        QThread::msleep(150);
        Tool({"click", "--repeat", QString::number(count), "--delay", "80", "1"});
        QThread::msleep(300);
    }
    // A drag with the left button, pausing as a hand does so that the window sees each step.
    void Drag(const QString& window, int x0, int y0, int x1, int y1) {
        Tool({"mousemove", "--window", window, QString::number(x0), QString::number(y0)});
        QThread::msleep(300);
        Tool({"mousedown", "1"});
        QThread::msleep(300);
        Tool({"mousemove", "--window", window, QString::number((x0 + x1) / 2), QString::number((y0 + y1) / 2)});
        QThread::msleep(200);
        Tool({"mousemove", "--window", window, QString::number(x1), QString::number(y1)});
        QThread::msleep(300);
        Tool({"mouseup", "1"});
    }
    void Keys(const QStringList& keys) {
        Tool(QStringList{"key", "--delay", "80"} + keys);
        QThread::msleep(400);
    }
    void Type(const QString& text) {
        Tool({"type", "--delay", "60", text});
        QThread::msleep(400);
    }
    // The whole screen once the program has had time to draw, kept as NAME.png in the test's folder.
    QByteArray Grab(const QString& name) {
        QThread::msleep(1500);
        const QString file = dir_.path() + "/" + name + ".png";
        runProcess("import", {"-window", "root", file}, env_, dir_.path());
        const QString keep = qEnvironmentVariable("PVS_DOC_SHOTS");
        if (!keep.isEmpty()) QFile::copy(file, keep + "/" + name + ".png");
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }
    // The plots of the current page as the script wrote them: per plot its first trace's expression, the x
    // axis's scale, the trace's points and "error" when it has an error message.
    struct PlotT {
        std::string expression;
        int logarithmic = -1;
        int points = -1;
        std::string error;
    };
    std::vector<PlotT> Plots() {
        const QString out = dir_.path() + "/plots.txt";
        QFile::remove(out);
        const ProcessRun r = Send(
            {"RUN_ZSL decl f = fopen(\"" + out + "\", \"w\"), k, t;"
             " for (k = get_first(get(get(get_pvs(), \"CurrentObject\"), \"CurrentPage\"), \"Kid\"); k; k = get_next(k)) {"
             "  t = get(k, \"Type\") == \"Plot\" ? get_first(k, \"Trace\") : NULL;"
             "  if (t) fputs(f, strcat(get(t, \"Expression\"), \"\\t\", str(get(get_first(k, \"Axis\"), \"Logarithmic\")),"
             "   \"\\t\", str(get(t, \"NumPoints\")), \"\\t\","
             "   is_string(get(t, \"ErrorMessage\")) && get(t, \"ErrorMessage\") != \"\" ? \"error\" : \"\", \"\\n\")); }"
             " fclose(f);"});
        EXPECT_EQ(r.code, 0) << r.err;
        std::vector<PlotT> plots;
        QFile f(out);
        if (!f.open(QIODevice::ReadOnly)) return plots;
        listing_ = f.readAll().toStdString();
        std::istringstream in(listing_);
        for (std::string line; std::getline(in, line);) {
            std::istringstream fields(line);
            PlotT p;
            std::string log, points;
            std::getline(fields, p.expression, '\t');
            std::getline(fields, log, '\t');
            std::getline(fields, points, '\t');
            std::getline(fields, p.error);
            p.logarithmic = std::atoi(log.c_str());
            p.points = std::atoi(points.c_str());
            plots.push_back(p);
        }
        return plots;
    }
    // Places a rectangular plot with the palette's first button and a drag over the page; answers the
    // "Plot Traces & Attributes" dialog that opens for it.
    QString PlacePlot(int top) {
        Click(window_, 20, 88);
        Drag(window_, 150, top, 700, top + 250);
        return WindowNamed("Plot Traces & Attributes");
    }
    // In the dialog (its own coordinates): the search line, the list's first row, the OK button.
    void AddFirstMatch(const QString& dialog, const QString& search) {
        Click(dialog, 119, 171);
        Type(search);
        Click(dialog, 46, 200, 2);
    }

    QTemporaryDir dir_;
    QProcess xvfb_;
    QString display_, address_, work_, window_;
    // The last listing of the plots, for the messages of a failed check.
    std::string listing_;
    QProcessEnvironment env_;
};

} // namespace

TEST_F(PlotDialogWindow, APaletteAndDialogPlotTakesTraceOptionsPlainNamesAndALogFrequencyAxis) {
    const ProcessRun started =
        Start({"SET_STANDALONE_CONTEXT", "CHDIR " + work_, "NEW_WIN 700 1100 0 0",
               "SET_DEFAULT_DATASET rlc_bandpass data " + work_, "RUN_ZSL pvs_plot_dialog_overlay = 0;", "MAP_WIN"});
    ASSERT_EQ(started.code, 0) << started.err;
    ASSERT_FALSE(address_.isEmpty()) << started.err;
    window_ = WindowNamed("Plotview");
    ASSERT_FALSE(window_.isEmpty());
    const QByteArray before = Grab("plot-dialog-window-before");

    // The AC sweep: v(out) as the list names it, in dB through the trace options.
    QString dialog = PlacePlot(100);
    ASSERT_FALSE(dialog.isEmpty()) << "no plot dialog opened";
    AddFirstMatch(dialog, "v(out)");
    Click(dialog, 432, 169);
    Click(dialog, 432, 141);
    ASSERT_FALSE(WindowNamed("Trace Options").isEmpty()) << "Trace Options... opened nothing";
    const QByteArray options = Grab("plot-trace-options-1366x768");
    Keys({"alt+d", "Return"});
    ASSERT_TRUE(Gone("Trace Options"));
    Click(dialog, 121, 495);
    ASSERT_TRUE(Gone("Plot Traces & Attributes"));
    const QByteArray after = Grab("plot-dialog-window-after");
    EXPECT_NE(after, before) << "the new plot did not reach the screen";
    EXPECT_NE(options, before);

    std::vector<PlotT> plots = Plots();
    ASSERT_EQ(plots.size(), 1u) << listing_;
    EXPECT_EQ(plots[0].expression, "dB(v(out))");
    EXPECT_EQ(plots[0].logarithmic, 1) << "an AC sweep from above 0 Hz reads over decades";
    EXPECT_GT(plots[0].points, 100);
    EXPECT_EQ(plots[0].error, "");

    // The Touchstone dataset: S21 is in the list, and the row plots what the typed name plots.
    ASSERT_EQ(Send({"SET_DEFAULT_DATASET amp data " + work_}).code, 0);
    dialog = PlacePlot(400);
    ASSERT_FALSE(dialog.isEmpty()) << "no plot dialog opened";
    AddFirstMatch(dialog, "S21");
    Click(dialog, 121, 495);
    ASSERT_TRUE(Gone("Plot Traces & Attributes"));
    Grab("plot-dialog-window-touchstone");
    plots = Plots();
    ASSERT_EQ(plots.size(), 2u) << listing_;
    EXPECT_EQ(plots[1].expression, "S21");
    EXPECT_EQ(plots[1].points, 4);
    EXPECT_EQ(plots[1].error, "");
    // A Touchstone sweep is no AC analysis: its axis stays linear.
    EXPECT_EQ(plots[1].logarithmic, 0);
}
