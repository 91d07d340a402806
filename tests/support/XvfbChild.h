// Screenshot tests: a test program runs one of its own tests again in a child on a private Xvfb display.
#pragma once

#include <QProcess>
#include <QString>
#include <functional>

// Pumps events until done() holds or ms milliseconds pass; answers done().
bool pvsWaitFor(const std::function<bool()>& done, int ms);

bool pvsXvfbAvailable();

// Starts Xvfb in `server` with a screen of WIDTHxHEIGHTxDEPTH on a display it picks itself and names once
// it takes connections, so that servers started side by side never share one (a display looked for as
// free could be taken by another test before its server came up, which then drove the other's windows).
// The display (":N"), or empty when the server did not come up.
QString pvsStartXvfb(QProcess& server, const QString& screen);

struct XvfbChildRunT {
    bool serverUp = false;
    QProcess::ExitStatus status = QProcess::CrashExit;
    int exitCode = -1;
    QString output;
};

// Starts Xvfb on a free display, runs this program with --gtest_filter=filter and env=value in its
// environment on that display, and stops the server. screen is Xvfb's WIDTHxHEIGHTxDEPTH.
XvfbChildRunT pvsRunUnderXvfb(const QString& filter, const char* env, const QString& value,
                              const QString& screen = "1024x768x24");

// The parent side of a screenshot test: runs the child tests of filter under Xvfb with env naming the
// PNG they write, and checks that the one child test passed and wrote it. Skips inside the child and
// without Xvfb.
void pvsCheckScreenshotChild(const QString& filter, const char* env);
