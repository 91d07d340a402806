/*
 * Shows a text for a limited time in a frameless, non-modal dialog. Show places the box over the
 * active main window, starts the timer and gives the keyboard back; the timeout or Hide takes the
 * box away. The free functions at the end share one instance, programHint, which the first
 * pvs_show_fading_message creates and nothing here deletes.
 */
#include "dialogs/common/PVfadingMessageBoxC.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QPointer>
#include <QTimer>
#include <QVBoxLayout>

namespace {

PVfadingMessageBoxC* programHint = nullptr;

} // namespace

// The label and the timer take box as their parent, so box has to stay declared before them in the
// class.
PVfadingMessageBoxC::PVfadingMessageBoxC(QObject* parent)
    : QObject(parent), box(new QDialog(nullptr)), label(new QLabel(box)), timer(new QTimer(box)) {
    box->setWindowFlags(
        (box->windowFlags() & ~(Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint)) |
        Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
    box->setModal(false);
    auto* layout = new QVBoxLayout(box);
    layout->addWidget(label);
    timer->setSingleShot(true);
    // A coarse timer may shift the end by a quarter second either way; the display time is counted exactly.
    timer->setTimerType(Qt::PreciseTimer);
    connect(timer, &QTimer::timeout, this, [this] {
        if (box->isVisible()) box->hide();
    });
}

PVfadingMessageBoxC::~PVfadingMessageBoxC() {
    // The dialog has no parent to delete it; the label and the timer go with it as its children.
    delete box;
}

void PVfadingMessageBoxC::SetTitle(const QString& title) {
    box->setWindowTitle(title);
}

void PVfadingMessageBoxC::SetText(const QString& text) {
    label->setText(text);
}

void PVfadingMessageBoxC::SetDisplaySeconds(int seconds) {
    displaySeconds = seconds;
}

bool PVfadingMessageBoxC::IsVisible() const {
    return box->isVisible();
}

void PVfadingMessageBoxC::StartTimer() {
    // Seconds become milliseconds, 5 giving 5000. Starting a running timer begins the full time
    // anew.
    timer->start(displaySeconds * 1000);
}

void PVfadingMessageBoxC::Show() {
    // Read before the box is shown, because showing it can make the box itself the active window.
    QPointer<QWidget> active = QApplication::activeWindow();
    box->show();
    box->raise();
    StartTimer();
    auto* main = qobject_cast<QMainWindow*>(active.data());
    if (!main || !main->centralWidget()) return;
    const QRect central = main->centralWidget()->geometry();
    const QPoint left = main->mapToGlobal(central.topLeft());
    const QPoint right = main->mapToGlobal(central.topRight());
    // Centres the box using its width after show() has laid it out. With edges at 100 and 899 and
    // a box 200 wide, x is 499 - 100 = 399.
    box->move((left.x() + right.x()) / 2 - box->width() / 2, left.y());
    // The hint must not keep the keyboard: typing goes on in the main window.
    main->raise();
    main->activateWindow();
    // Where the window system ignores the stay-on-top hint, the raised main window would cover the hint.
    box->raise();
}

void PVfadingMessageBoxC::Hide() {
    if (!box->isVisible()) return;
    box->hide();
    timer->stop();
}

void pvs_show_fading_message(const QString& title, const QString& text) {
    if (!programHint) programHint = new PVfadingMessageBoxC(nullptr);
    if (programHint->IsVisible()) {
        programHint->StartTimer();
        return;
    }
    programHint->SetTitle(title);
    programHint->SetText(text);
    programHint->SetDisplaySeconds(5);
    programHint->Show();
}

void pvs_hide_fading_message() {
    if (programHint) programHint->Hide();
}

PVfadingMessageBoxC* pvs_fading_message_box() {
    return programHint;
}
