// The program's standard modal message box: a top-level box that stays on top, has no minimise or
// maximise button and is centred on the window that was active when it was asked for.
#pragma once

#include <QMessageBox>
#include <QPoint>
#include <QRect>
#include <QSize>
#include <QString>

struct PvsMessageBoxT {
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons = QMessageBox::Ok;
    // NoButton leaves the choice to Qt.
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    // Pulls the box back onto a screen after centring it (a box larger than a window near the screen's
    // edge would otherwise stick out).
    bool keepOnScreen = false;
};

// Where a box of client size box goes over a window whose frame starts at windowPos and whose client
// size is window: centre on centre, with integer halves of (size - 1).
QPoint pvs_message_box_position(const QPoint& windowPos, const QSize& window, const QSize& box);

// Shows the box, places it and runs it modally; answers the standard button that ended it (the escape
// button for Escape and for the title bar's close button).
QMessageBox::StandardButton pvs_exec_message_box(const PvsMessageBoxT& spec);
