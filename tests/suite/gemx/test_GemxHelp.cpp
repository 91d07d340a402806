// The help server: local pages shown by a viewer program, and the reasons it gives when it cannot.
#include "gemx/gemx.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

// A viewer that writes what it was asked to show into a file of the test's folder.
class GemxHelpTest : public ::testing::Test {
protected:
    // The two variables are read when gemx_help_invoke() or the first open runs, so they are set
    // here, before a test body makes its first call.
    void SetUp() override {
        ASSERT_TRUE(dir_.isValid());
        viewer_ = dir_.path() + "/viewer.sh";
        shown_ = dir_.path() + "/shown.txt";
        QFile script(viewer_);
        ASSERT_TRUE(script.open(QIODevice::WriteOnly));
        // The script appends its first argument and a newline to shown_. That newline is the mark
        // Shown() waits for, and the single quotes keep a space in the folder's path from
        // splitting the file name.
        script.write(("#!/bin/sh\necho \"$1\" >> '" + shown_ + "'\n").toLocal8Bit());
        script.close();
        // Without the execute permission the script could not be started as a program; it is
        // closed first so that its whole text is on disk.
        script.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        qputenv("PVS_HELP_DIR", PVS_FIXTURES "/gemx/help");
        qputenv("PVS_HELP_VIEWER", viewer_.toLocal8Bit());
    }
    // The server is ended before its variables go, so that neither reaches the next test in this
    // process.
    void TearDown() override {
        gemx_help_kill();
        qunsetenv("PVS_HELP_DIR");
        qunsetenv("PVS_HELP_VIEWER");
    }
    // What the viewer was given, once it wrote its whole line.
    QString Shown() {
        // The viewer is a process of its own and writes some time after the open call returned, so
        // the file is read again on each pass until it ends in a newline. After 5 seconds the loop
        // gives up and returns what it has, which fails the comparison instead of hanging the
        // test.
        QElapsedTimer timer;
        timer.start();
        QByteArray text;
        while (!text.endsWith('\n') && timer.elapsed() < 5000) {
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
            QFile file(shown_);
            if (file.open(QIODevice::ReadOnly)) text = file.readAll();
        }
        return QString::fromLocal8Bit(text).trimmed();
    }
    QTemporaryDir dir_;
    QString viewer_;
    QString shown_;
};

TEST_F(GemxHelpTest, OpensATopicOfABook) {
    ASSERT_TRUE(gemx_help_invoke()) << gemx_help_get_error_message();
    const struct {
        const char* topic;
        const char* file;
    } cases[] = {{"Intro", "Intro.html"}, {"Plots", "Plots.htm"}};
    for (const auto& c : cases) {
        // The script appends, so the line of the case before would still be there and Shown()
        // would return it at once.
        QFile::remove(shown_);
        // Neither success nor failure, so the 0 checked below must have been set by the call.
        int status = -1;
        std::string message;
        gemx_help_open("pvs", c.topic, &status, &message);
        EXPECT_EQ(status, 0) << message;
        EXPECT_EQ(Shown(), "file://" PVS_FIXTURES "/gemx/help/pvs/" + QString(c.file));
    }
}

TEST_F(GemxHelpTest, AMissingOrUnsafeTopicFailsWithItsReason) {
    const struct {
        const char* book;
        const char* topic;
        const char* reason;
    } cases[] = {{"pvs", "NoSuchTopic", "is not in the book"},
                 {"nolt", "Intro", "is not in the book"},
                 {"pvs", "../pvs/Intro", "not a plain name"},
                 {"..", "gemx", "not a plain name"},
                 {"pvs", "", "not a plain name"}};
    // Status starts at 0, the success value, so that a call which leaves it alone is noticed.
    for (const auto& c : cases) {
        int status = 0;
        std::string message;
        gemx_help_open(c.book, c.topic, &status, &message);
        EXPECT_EQ(status, 1) << c.topic;
        EXPECT_NE(message.find(c.reason), std::string::npos) << message;
    }
    // A viewer started for one of these cases would have created this file.
    EXPECT_FALSE(QFile::exists(shown_));
}

TEST_F(GemxHelpTest, OpensAnAddress) {
    ASSERT_TRUE(gemx_help_open_url("https://example.org/manual.html"));
    EXPECT_EQ(Shown(), "https://example.org/manual.html");
    EXPECT_FALSE(gemx_help_open_url(""));
}

TEST_F(GemxHelpTest, WithoutFolderOrViewerTheServerDoesNotStart) {
    qputenv("PVS_HELP_DIR", (dir_.path() + "/missing").toLocal8Bit());
    EXPECT_FALSE(gemx_help_invoke());
    EXPECT_NE(std::string(gemx_help_get_error_message()).find("does not exist"), std::string::npos);
    int status = 0;
    std::string message;
    // An open after a failed start fails as well and passes on the reason the start gave.
    gemx_help_open("pvs", "Intro", &status, &message);
    EXPECT_EQ(status, 1);
    EXPECT_EQ(message, gemx_help_get_error_message());

    // The folder is good again, which leaves the viewer as the one possible reason.
    qputenv("PVS_HELP_DIR", PVS_FIXTURES "/gemx/help");
    qputenv("PVS_HELP_VIEWER", "no-such-viewer-program");
    EXPECT_FALSE(gemx_help_invoke());
    EXPECT_NE(std::string(gemx_help_get_error_message()).find("was not found"), std::string::npos);
}

} // namespace
