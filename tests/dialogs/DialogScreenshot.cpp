#include "DialogScreenshot.h"

#include "XvfbChild.h"

#include <QDir>
#include <QGuiApplication>
#include <QScreen>
#include <QTemporaryDir>
#include <QWidget>
#include <QWindow>
#include <gtest/gtest.h>

namespace {

const char* const kChildFolder = "PVS_DIALOG_SHOT_CHILD_DIR";

QImage saved(const QImage& image, const QString& name) {
    if (!image.isNull()) image.save(QDir(qEnvironmentVariable(kChildFolder)).filePath(name + ".png"));
    return image;
}

} // namespace

bool pvsInDialogScreenshotChild() {
    return qEnvironmentVariableIsSet(kChildFolder);
}

void pvsCheckDialogScreenshots(const QString& filter, const QStringList& names, const QString& screen) {
    if (pvsInDialogScreenshotChild()) GTEST_SKIP() << "the child runs only its own test";
    if (!pvsXvfbAvailable()) GTEST_SKIP() << "Xvfb is not installed";
    QTemporaryDir temporary;
    ASSERT_TRUE(temporary.isValid());
    const QString kept = qEnvironmentVariable("PVS_DIALOG_SHOTS");
    const QString folder = kept.isEmpty() ? temporary.path() : kept;
    QDir().mkpath(folder);
    const XvfbChildRunT run = pvsRunUnderXvfb(filter, kChildFolder, folder, screen);
    ASSERT_TRUE(run.serverUp) << "Xvfb did not start";
    EXPECT_EQ(run.status, QProcess::NormalExit);
    EXPECT_EQ(run.exitCode, 0) << run.output.toStdString();
    EXPECT_TRUE(run.output.contains("[  PASSED  ] 1 test")) << run.output.toStdString();
    for (const QString& name : names)
        EXPECT_TRUE(QFile::exists(QDir(folder).filePath(name + ".png"))) << name.toStdString();
}

QImage pvsDialogScreenshot(QWidget* dialog, const QString& name) {
    if (!dialog) return QImage();
    const bool shown =
        pvsWaitFor([&] { return dialog->windowHandle() && dialog->windowHandle()->isExposed(); }, 5000);
    if (!shown) return QImage();
    // Painting and the window system's placement settle a moment after the first exposure.
    pvsWaitFor([] { return false; }, 300);
    const QRect frame = dialog->frameGeometry();
    QScreen* screen = dialog->screen() ? dialog->screen() : QGuiApplication::primaryScreen();
    return saved(screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage(), name);
}

QImage pvsScreenScreenshot(const QString& name) {
    pvsWaitFor([] { return false; }, 300);
    return saved(QGuiApplication::primaryScreen()->grabWindow(0).toImage(), name);
}
