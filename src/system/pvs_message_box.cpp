// Building, placing and running the standard message box.
#include "system/pvs_message_box.h"

#include "system/pvs_screen_fit.h"

#include <QApplication>
#include <QPointer>
#include <QPushButton>

QPoint pvs_message_box_position(const QPoint& windowPos, const QSize& window, const QSize& box) {
    return {windowPos.x() + (window.width() - 1) / 2 - (box.width() - 1) / 2,
            windowPos.y() + (window.height() - 1) / 2 - (box.height() - 1) / 2};
}

QMessageBox::StandardButton pvs_exec_message_box(const PvsMessageBoxT& spec) {
    // Taken before the box exists: once shown, the box itself may become the active window.
    QPointer<QWidget> active = QApplication::activeWindow();
    QMessageBox box(spec.icon, spec.title, spec.text, spec.buttons, nullptr);
    if (spec.defaultButton != QMessageBox::NoButton) box.setDefaultButton(spec.defaultButton);
    // Modal from its first show: the show below comes before exec, which would not make it modal then.
    box.setWindowModality(Qt::ApplicationModal);
    box.setWindowFlags((box.windowFlags() & ~Qt::WindowMinMaxButtonsHint) | Qt::WindowStaysOnTopHint);
    // Shown first so that it has its final size when it is placed.
    box.show();
    if (active) box.move(pvs_message_box_position(active->pos(), active->size(), box.size()));
    if (spec.keepOnScreen) pvs_move_widget_on_screen(&box);
    box.exec();
    QAbstractButton* clicked = box.clickedButton();
    return clicked ? box.standardButton(clicked) : QMessageBox::NoButton;
}
