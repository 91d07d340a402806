// Pictures of dialogs for the developer to look at. A parent test runs one child test of the same
// program again on a private Xvfb display, 1366x768 (a common laptop screen) unless told another; the
// child opens its dialogs and photographs them. The pictures go to the folder PVS_DIALOG_SHOTS names,
// kept after the run, or else to a temporary folder.
#pragma once

#include <QImage>
#include <QString>
#include <QStringList>

class QWidget;

// Parent side: runs the child test named by filter under Xvfb and checks that it passed and wrote each
// of the named pictures. Skips inside the child and without Xvfb.
// screen is Xvfb's WIDTHxHEIGHTxDEPTH.
void pvsCheckDialogScreenshots(const QString& filter, const QStringList& names,
                               const QString& screen = "1366x768x24");
// Child side: true only inside the Xvfb child, where the dialogs are really on a screen.
bool pvsInDialogScreenshotChild();
// Waits until the dialog is on the screen, photographs the screen area of its frame and saves it as
// NAME.png in the pictures' folder. A null image when the dialog never showed.
QImage pvsDialogScreenshot(QWidget* dialog, const QString& name);
// The whole screen, saved as NAME.png (shows where a dialog sits over other windows).
QImage pvsScreenScreenshot(const QString& name);
