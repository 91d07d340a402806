// Screenshot tests under a private Xvfb display.
#include "XvfbChild.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <gtest/gtest.h>

// done() is asked before the clock is read, so a condition that already holds returns without
// pumping, and it is asked once more at the end. It therefore has to bear being called repeatedly.
bool pvsWaitFor(const std::function<bool()>& done, int ms) {
    QElapsedTimer t;
    t.start();
    while (!done() && t.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 50);
        QThread::msleep(10);
    }
    return done();
}

bool pvsXvfbAvailable() { return !QStandardPaths::findExecutable("Xvfb").isEmpty(); }

QString pvsStartXvfb(QProcess& server, const QString& screen) {
    server.start(QStandardPaths::findExecutable("Xvfb"),
                 {"-displayfd", "1", "-screen", "0", screen, "-nolisten", "tcp"});
    if (!server.waitForStarted(5000)) return QString();
    QByteArray named;
    // The display number may arrive in pieces, so reading goes on until the newline that ends it.
    // Each wait has its own 20 seconds, and a server that exits early ends the loop without a
    // newline.
    while (!named.contains('\n') && server.waitForReadyRead(20000))
        named += server.readAllStandardOutput();
    if (!named.contains('\n')) {
        server.kill();
        server.waitForFinished(5000);
        return QString();
    }
    // Output of "99\n" becomes ":99".
    return ":" + QString::fromLatin1(named).trimmed();
}

XvfbChildRunT pvsRunUnderXvfb(const QString& filter, const char* env, const QString& value,
                              const QString& screen) {
    // When the server does not come up, the defaults stay: CrashExit and -1, which cannot pass for
    // a good run.
    XvfbChildRunT run;
    QProcess server;
    const QString display = pvsStartXvfb(server, screen);
    run.serverUp = !display.isEmpty();
    if (run.serverUp) {
        QProcess child;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert("QT_QPA_PLATFORM", "xcb");
        environment.insert("DISPLAY", display);
        environment.insert(env, value);
        // A child of one of ctest's shards runs the test its filter names, not its share of it.
        for (const char* shard : {"GTEST_TOTAL_SHARDS", "GTEST_SHARD_INDEX", "GTEST_SHARD_STATUS_FILE"})
            environment.remove(shard);
        environment.insert("LSAN_OPTIONS", "suppressions=" PVS_FIXTURES "/ui/lsan_xcb.supp");
        child.setProcessEnvironment(environment);
        child.setProcessChannelMode(QProcess::MergedChannels);
        child.start(QCoreApplication::applicationFilePath(), {"--gtest_filter=" + filter});
        child.waitForFinished(60000);
        run.status = child.exitStatus();
        run.exitCode = child.exitCode();
        run.output = QString::fromLocal8Bit(child.readAll());
    }
    // The server goes only after the child's results are read, since the child needs the display
    // to the end.
    server.terminate();
    server.waitForFinished(5000);
    return run;
}

void pvsCheckScreenshotChild(const QString& filter, const char* env) {
    // env is set only for the child, so a filter that also matches the parent test cannot start
    // children without end.
    if (qEnvironmentVariableIsSet(env)) GTEST_SKIP() << "the child runs only its own test";
    if (!pvsXvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const XvfbChildRunT run = pvsRunUnderXvfb(filter, env, dir.filePath("shot.png"));
    ASSERT_TRUE(run.serverUp) << "Xvfb did not start";
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    // An exit code of 0 is not enough: a filter that matches nothing, or a skipped test, also
    // exits with 0 but reports 0 tests passed.
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
    EXPECT_TRUE(QFile::exists(dir.filePath("shot.png")));
}
