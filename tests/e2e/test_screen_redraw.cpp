// What the screen shows after a change, grabbed from a private X server (not the widget's own
// rendering): a parent's SET_DEFAULT_DATASET, the window's dataset pull-down, a parent's scripts and a zoom
// on a Smith chart each change the picture at once, without a redraw asked for by hand; a document that
// fails to load shows no empty window; a window on the screen loads no OpenGL, which it never draws with.
// Skipped where Xvfb, xdotool or ImageMagick's import is not installed.
#include "E2eProcess.h"
#include "SourceFolders.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QThread>

#include <string>

namespace {

class ScreenRedraw : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed, so the screen cannot be grabbed";
        if (QStandardPaths::findExecutable("ngspice").isEmpty())
            GTEST_SKIP() << "ngspice is not installed, so the example datasets cannot be made";
        ASSERT_TRUE(dir_.isValid());
        display_ = pvsStartXvfb(xvfb_, "1024x768x24");
        ASSERT_FALSE(display_.isEmpty()) << "Xvfb did not start";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display_);
        env_.remove("QT_QPA_PLATFORM");
        env_.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env_.insert("PVS_CONFIG_DIR", dir_.path() + "/config");
        env_.insert("HOME", dir_.path());
        env_.remove("ZSL_PATH");
        env_.insert("LSAN_OPTIONS", "detect_leaks=0");
        const ProcessRun made = runProcess(QString(PVS_SOURCE_DIR) + "/tools/make-example-data", {PVS_BUILD_DIR},
                                           QProcessEnvironment::systemEnvironment());
        ASSERT_EQ(made.code, 0) << made.err;
        QDir().mkpath(dir_.path() + "/work/data");
        for (const char* name : {"rc_rectifier.ds", "rlc_bandpass.ds", "rf_resonator.ds"})
            ASSERT_TRUE(QFile::copy(kExamples + "/data/" + name, dir_.path() + "/work/data/" + name));
    }
    void TearDown() override {
        if (!address_.isEmpty()) Send({"EXIT_FOR_REAL"});
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(3000);
        }
    }

    // Starts the program with the commands and keeps it running; its address is kept for Send.
    // Its output goes to files, not pipes: the program that stays behind writes to them after the
    // parent tool has gone, and a pipe nobody reads any more would end it.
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
        QFile out(dir_.path() + "/program.out"), err(dir_.path() + "/program.err");
        if (out.open(QIODevice::ReadOnly)) r.out = out.readAll().toStdString();
        if (err.open(QIODevice::ReadOnly)) r.err = err.readAll().toStdString();
        const std::string marker = "keeps running at ";
        const size_t at = r.err.find(marker);
        if (at != std::string::npos) {
            const size_t end = r.err.find_first_of("\n ", at + marker.size());
            address_ = QString::fromStdString(r.err.substr(at + marker.size(), end - at - marker.size()));
        }
        return r;
    }
    ProcessRun Send(const QStringList& commands) {
        return runProcess(PVS_PVSCTL, QStringList{"--attach", address_, "send"} + commands, env_, dir_.path());
    }
    ProcessRun Tool(const QString& tool, const QStringList& arguments) {
        return runProcess(tool, arguments, env_, dir_.path());
    }
    // The screen's pixels once the program has had time to draw.
    QByteArray Grab(const QString& name) {
        QThread::msleep(1500);
        const QString file = dir_.path() + "/" + name + ".rgb";
        Tool("import", {"-window", "root", "-depth", "8", "RGB:" + file});
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    QTemporaryDir dir_;
    QProcess xvfb_;
    QString display_, address_;
    QProcessEnvironment env_;
};

} // namespace

TEST_F(ScreenRedraw, EveryChangeIsOnTheScreenAtOnce) {
    const QString work = dir_.path() + "/work";
    const ProcessRun started = Start({"SET_NOLT_CONTEXT", "CHDIR " + work, "AUTOPLOT s1;Gain;dB(v(out))", "MAP_WIN"});
    ASSERT_EQ(started.code, 0) << started.out << started.err;
    ASSERT_FALSE(address_.isEmpty()) << started.err;
    const QByteArray first = Grab("first");
    ASSERT_FALSE(first.isEmpty());

    // The parent turns the session to the AC sweep.
    ASSERT_EQ(Send({"SET_DEFAULT_DATASET rlc_bandpass data " + work + " s1"}).code, 0);
    const QByteArray parent = Grab("parent");
    EXPECT_NE(parent, first) << "SET_DEFAULT_DATASET left the screen as it was";

    // The user chooses the other dataset in the window's pull-down (the first entry).
    const ProcessRun window = Tool("xdotool", {"search", "--onlyvisible", "--name", "Gain"});
    const QString id = QString::fromStdString(window.out).section('\n', 0, 0).trimmed();
    ASSERT_FALSE(id.isEmpty()) << window.err;
    Tool("xdotool", {"windowactivate", "--sync", id});
    Tool("xdotool", {"mousemove", "--window", id, "170", "37", "click", "1"});
    QThread::msleep(500);
    Tool("xdotool", {"key", "Home", "Return"});
    const QByteArray chosen = Grab("chosen");
    EXPECT_NE(chosen, parent) << "choosing a dataset in the pull-down left the screen as it was";

    // A parent's script narrows the x axis, then zooms in around a point of the plot (a script writes
    // the point as a list); the plot is the session page's first.
    const QString plot = "decl p; for (p = get_first(get(get(get_pvs(), \"CurrentObject\"), \"CurrentPage\"), \"Kid\");"
                         " p && get(p, \"Type\") != \"Plot\"; p = get_next(p)) {}";
    const ProcessRun axis = Send({"RUN_ZSL " + plot + " decl ax = get_first(p, \"Axis\"); set(ax, \"AutoscaleOnOff\", 0);"
                                  " set(ax, \"MinValue\", 1e5); set(ax, \"MaxValue\", 1e7);"});
    EXPECT_EQ(axis.out, "8\n") << axis.err;
    const QByteArray narrowed = Grab("narrowed");
    EXPECT_NE(narrowed, chosen) << "a scripted axis range left the screen as it was";
    const ProcessRun zoom = Send({"RUN_ZSL " + plot + " set(p, \"ZoomInPoint\", list(1500, 1500));"});
    EXPECT_EQ(zoom.out, "8\n") << zoom.err;
    EXPECT_NE(Grab("zoomed"), narrowed) << "a scripted zoom left the screen as it was";
}

// A document that fails to load while windows are up shows no empty window of its own: while the program
// tells the user why, only the window that was there and the message are on the screen.
TEST_F(ScreenRedraw, ADocumentThatFailsToLoadShowsNoEmptyWindow) {
    const QString work = dir_.path() + "/work";
    QFile broken(work + "/broken.pvs");
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("pageId = get(pvoId, \"CurrentPage\");\nset(pageId, \"Name\", \"Half\";\n");
    broken.close();
    const ProcessRun started =
        Start({"SET_STANDALONE_CONTEXT", "CHDIR " + kExamples, "OPEN_FILE " + kExamples + "/bandpass.pvs", "MAP_WIN"});
    ASSERT_EQ(started.code, 0) << started.out << started.err;
    ASSERT_FALSE(address_.isEmpty()) << started.err;
    const auto visible = [this] {
        return QString::fromStdString(Tool("xdotool", {"search", "--onlyvisible", "--name", "."}).out)
            .split('\n', Qt::SkipEmptyParts);
    };
    QThread::msleep(1000);
    const QStringList before = visible();

    // The reply waits for the message to be closed: the parent runs in the background meanwhile.
    const QString reply = dir_.path() + "/open.reply";
    Tool("sh", {"-c", QString("'%1' --attach '%2' send 'OPEN_FILE %3/broken.pvs' >'%4' 2>&1 &")
                          .arg(PVS_PVSCTL, address_, work, reply)});
    QString boxId;
    QStringList during;
    for (int i = 0; i < 150 && boxId.isEmpty(); ++i) {
        QThread::msleep(200);
        during = visible();
        for (const QString& id : during)
            if (Tool("xdotool", {"getwindowname", id}).out.find("PVS File Load Error") != std::string::npos) boxId = id;
    }
    ASSERT_FALSE(boxId.isEmpty()) << "no load error was shown";
    QThread::msleep(300);
    during = visible();
    during.removeAll(boxId);
    for (const QString& id : during) {
        const std::string name = Tool("xdotool", {"getwindowname", id}).out;
        EXPECT_TRUE(before.contains(id)) << "a window appeared with the failed load: " << name;
    }
    Tool("xdotool", {"windowactivate", "--sync", boxId});
    Tool("xdotool", {"key", "--window", boxId, "Return"});
    QFile answer(reply);
    for (int i = 0; i < 100 && answer.size() == 0; ++i)
        QThread::msleep(100);
    ASSERT_TRUE(answer.open(QIODevice::ReadOnly));
    // Done, with the reason the box gave.
    EXPECT_TRUE(QString(answer.readAll()).startsWith("8 The PVS file failed to load correctly."));
}

TEST_F(ScreenRedraw, AZoomOnASmithChartIsOnTheScreenAtOnce) {
    const QString work = dir_.path() + "/work";
    ASSERT_TRUE(QFile::copy(kExamples + "/rf.pvs", work + "/rf.pvs"));
    const ProcessRun started = Start({"SET_STANDALONE_CONTEXT", "CHDIR " + work, "OPEN_FILE " + work + "/rf.pvs", "MAP_WIN"});
    ASSERT_EQ(started.code, 0) << started.out << started.err;
    ASSERT_FALSE(address_.isEmpty()) << started.err;
    // The page with the Smith chart (its Uid is 1002); the chart is the page's second object.
    ASSERT_EQ(Send({"RUN_ZSL set(get(get_pvs(), \"CurrentWindow\"), \"CurrentPage\", 1002);"}).code, 0);
    const QString chart = "decl d = get(get_pvs(), \"CurrentObject\"); "
                          "decl g = get_next(get_first(get_next(get_first(d, \"Page\")), \"Kid\")); ";
    const QByteArray unit = Grab("unit");
    ASSERT_FALSE(unit.isEmpty());

    // Zoomed out at a point, then in by the axis maximum (rho 0.5): the screen follows each at once.
    const ProcessRun out = Send({"RUN_ZSL " + chart + "set(g, \"ZoomOutPoint\", 0);"});
    ASSERT_EQ(out.code, 0) << out.err;
    const QByteArray zoomedOut = Grab("out");
    EXPECT_NE(zoomedOut, unit) << "zooming the Smith chart out left the screen as it was";
    const ProcessRun in = Send({"RUN_ZSL " + chart + "set(get_first(g, \"Axis\"), \"MaxValue\", 0.5);"});
    ASSERT_EQ(in.code, 0) << in.err;
    const QByteArray zoomedIn = Grab("in");
    EXPECT_NE(zoomedIn, zoomedOut) << "zooming the Smith chart in left the screen as it was";
    EXPECT_NE(zoomedIn, unit);
}

TEST_F(ScreenRedraw, AWindowOnTheScreenLoadsNoOpenGL) {
    const QString work = dir_.path() + "/work";
    const ProcessRun started = Start({"SET_NOLT_CONTEXT", "CHDIR " + work, "AUTOPLOT s1;Gain;dB(v(out))", "MAP_WIN"});
    ASSERT_EQ(started.code, 0) << started.out << started.err;
    ASSERT_FALSE(address_.isEmpty()) << started.err;
    ASSERT_FALSE(Grab("shown").isEmpty());
    // The libraries the program has mapped, as it reads them itself.
    const QString maps = dir_.path() + "/maps.txt";
    const ProcessRun copied = Send({"RUN_ZSL decl in = fopen(\"/proc/self/maps\", \"r\"); decl out = fopen(\"" + maps +
                                    "\", \"w\"); decl line; while ((line = fgets(in))) fputs(out, line);"
                                    " fclose(in); fclose(out);"});
    ASSERT_EQ(copied.code, 0) << copied.err;
    QFile f(maps);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly)) << copied.out << copied.err;
    const QString mapped = QString::fromUtf8(f.readAll());
    ASSERT_TRUE(mapped.contains("libQt5Gui")) << "not the program's own map";
    // Qt's own library links the OpenGL dispatch (a few hundred kilobytes); the driver behind it, the
    // large part, is what a window that uses OpenGL loads.
    for (const char* library : {"libGLX_mesa", "libEGL_mesa", "_dri.so", "libLLVM"})
        EXPECT_FALSE(mapped.contains(library)) << library << " is loaded";
}
