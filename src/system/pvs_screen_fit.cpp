#include "system/pvs_screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

void pvs_fit_rect_on_screen(QRect& rect, int& x, int& y) {
    QScreen* best = nullptr;
    int narrowest = 0;
    // The first screen wins a tie.
    for (QScreen* screen : QGuiApplication::screens()) {
        const int width = screen->geometry().united(rect).width();
        if (!best || width < narrowest) {
            best = screen;
            narrowest = width;
        }
    }
    if (!best) best = QGuiApplication::primaryScreen();
    if (best) {
        const QRect a = best->availableGeometry();
        if (rect.left() < a.left())
            rect.moveLeft(a.left());
        else if (rect.right() > a.right())
            rect.moveRight(a.right());
        if (rect.top() < a.top())
            rect.moveTop(a.top());
        else if (rect.bottom() > a.bottom())
            rect.moveBottom(a.bottom());
    }
    x = rect.left();
    y = rect.top();
}

void pvs_move_widget_on_screen(QWidget* widget) {
    if (!widget) return;
    QRect frame = widget->frameGeometry();
    if (!frame.isValid()) return;
    int x = 0, y = 0;
    pvs_fit_rect_on_screen(frame, x, y);
    widget->move(x, y);
}

void pvs_keep_rect_on_screen(QRect& rect) {
    if (!rect.isValid()) return;
    int x = 0, y = 0;
    pvs_fit_rect_on_screen(rect, x, y);
}

bool pvs_rect_meets_a_screen(const QRect& rect) {
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(rect)) return true;
    return false;
}
