// Run from its build folder, the program's Help > Quick Start shows the quick start page of the sources it
// was built from, whose links lead on to the other pages, and it starts without a complaint about a
// missing help folder. On a private X server, through the menu as a user opens it; skipped where Xvfb or
// xdotool is not installed. PVS_HELP_SHOT names a PNG file for a picture of the screen.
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

class HelpFromBuild : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool"})
            if (QStandardPaths::findExecutable(tool).isEmpty()) GTEST_SKIP() << tool << " is not installed";
        ASSERT_TRUE(dir_.isValid());
        const QString display = pvsStartXvfb(xvfb_, "1024x768x24");
        ASSERT_FALSE(display.isEmpty()) << "Xvfb did not start";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display);
        // Nothing names the help or the suite's folder: the program finds its pages itself.
        for (const char* name : {"QT_QPA_PLATFORM", "PVS_HELP_DIR", "QYVAXIM_DIR", "ZSL_PATH"})
            env_.remove(name);
        env_.insert("HOME", dir_.path());
        env_.insert("PVS_CONFIG_DIR", dir_.path() + "/config");
        env_.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env_.insert("LSAN_OPTIONS", "detect_leaks=0");
    }
    void TearDown() override {
        if (!address_.isEmpty())
            runProcess(PVS_PVSCTL, {"--attach", address_, "send", "EXIT_FOR_REAL"}, env_);
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(3000);
        }
    }

    // The program started from the build folder and kept running; its output goes to a file, which it
    // goes on writing after pvsctl has ended.
    ProcessRun Start(const QStringList& commands) {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setWorkingDirectory(PVS_BUILD_DIR);
        p.setStandardOutputFile(dir_.path() + "/program.out");
        p.setStandardErrorFile(dir_.path() + "/program.err");
        p.start(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "--keep", "send"} + commands);
        ProcessRun r;
        if (!p.waitForFinished(300000)) return r;
        r.code = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.err = ProgramErrors();
        const std::string marker = "keeps running at ";
        const size_t at = r.err.find(marker);
        if (at != std::string::npos) {
            const size_t end = r.err.find_first_of("\n ", at + marker.size());
            address_ = QString::fromStdString(r.err.substr(at + marker.size(), end - at - marker.size()));
        }
        return r;
    }
    std::string ProgramErrors() const {
        QFile err(dir_.path() + "/program.err");
        return err.open(QIODevice::ReadOnly) ? err.readAll().toStdString() : std::string();
    }
    std::string Tool(const QString& tool, const QStringList& arguments) {
        return runProcess(tool, arguments, env_).out;
    }
    // The first shown window whose title matches, waited for up to five seconds.
    QString WindowNamed(const QString& pattern) {
        for (int i = 0; i < 50; ++i) {
            const QString id =
                QString::fromStdString(Tool("xdotool", {"search", "--onlyvisible", "--name", pattern}))
                    .section('\n', 0, 0)
                    .trimmed();
            if (!id.isEmpty()) return id;
            QThread::msleep(100);
        }
        return QString();
    }

    QTemporaryDir dir_;
    QProcess xvfb_;
    QString address_;
    QProcessEnvironment env_;
};

} // namespace

TEST_F(HelpFromBuild, QuickStartShowsItsPageAndItsLinksLeadOn) {
    const ProcessRun started = Start({"SET_STANDALONE_CONTEXT", "CHDIR " + kExamples,
                                      "OPEN_FILE " + kExamples + "/bandpass.pvs", "MAP_WIN"});
    ASSERT_EQ(started.code, 0) << started.err;
    ASSERT_FALSE(address_.isEmpty()) << started.err;
    const QString window = WindowNamed("^bandpass");
    ASSERT_FALSE(window.isEmpty()) << "the document's window is not shown";

    // Help > Quick Start from the keyboard.
    Tool("xdotool", {"windowfocus", "--sync", window});
    Tool("xdotool", {"key", "alt+h"});
    QThread::msleep(300);
    Tool("xdotool", {"key", "q"});
    const QString help = WindowNamed("^Help - Quick Start$");
    ASSERT_FALSE(help.isEmpty()) << "Help > Quick Start showed no help window";
    if (const QString shot = qEnvironmentVariable("PVS_HELP_SHOT"); !shot.isEmpty()) {
        // The help beside the document's window, both in the picture.
        Tool("xdotool", {"windowsize", "--sync", window, "620", "560"});
        Tool("xdotool", {"windowmove", "--sync", help, "380", "200"});
        QThread::msleep(500);
        Tool("import", {"-window", "root", shot});
    }

    // A page that is not there has no links; the quick start's first one leads to the help's home page.
    Tool("xdotool", {"windowfocus", "--sync", help});
    Tool("xdotool", {"key", "Tab", "Return"});
    EXPECT_FALSE(WindowNamed("^Help - Plotview$").isEmpty())
        << "the quick start page's first link led nowhere";
    EXPECT_EQ(ProgramErrors().find("no help folder"), std::string::npos) << ProgramErrors();
}
