/*
 * Picks a screen for a window and moves or sizes the window to that screen's available area. The
 * functions that take a list of screens work on their arguments alone, while the shorter forms
 * hand them the application's screens, read afresh at each call. When no screen can be chosen,
 * rectangles and sizes passed in are left as they were.
 */
#include "system/pvs_screen_fit.h"

#include <QGuiApplication>
#include <QScreen>
#include <QWidget>

#include <algorithm>
#include <limits>

namespace {

constexpr int kTitleBar = 40;
// How much of the available area a new window takes: room is left to see what lies behind it.
constexpr double kUsefulShare = 0.9;

QVector<PvsScreenAreaT> applicationScreens() {
    QVector<PvsScreenAreaT> areas;
    for (QScreen* screen : QGuiApplication::screens())
        areas.push_back({screen->geometry(), screen->availableGeometry()});
    // With an empty list the primary screen is asked for separately; if that is null too, the
    // result stays empty and the callers change nothing.
    if (areas.isEmpty())
        if (QScreen* primary = QGuiApplication::primaryScreen())
            areas.push_back({primary->geometry(), primary->availableGeometry()});
    return areas;
}

} // namespace

int pvs_choose_screen(const QVector<PvsScreenAreaT>& screens, const QRect& rect) {
    int best = -1;
    QSize narrowest;
    for (int i = 0; i < screens.size(); ++i) {
        // The union grows with the distance to the screen. For screens at columns 0 to 1919 and
        // 1920 to 3839, a rect at 2000 that is 500 wide gives unions 2500 and 1920 wide, so the
        // second is chosen.
        const QSize united = screens[i].geometry.united(rect).size();
        // Width alone cannot tell screens above each other apart: they all share the same columns.
        if (best < 0 || united.width() < narrowest.width() ||
            (united.width() == narrowest.width() && united.height() < narrowest.height())) {
            best = i;
            narrowest = united;
        }
    }
    return best;
}

void pvs_fit_rect_on_screens(const QVector<PvsScreenAreaT>& screens, QRect& rect) {
    const int chosen = pvs_choose_screen(screens, rect);
    if (chosen < 0) return;
    const QRect a = screens[chosen].available;
    // At most one move is made along each axis. In an area of columns 0 to 1919, a rect at 1800
    // that is 300 wide ends at 2099 and is moved to start at 1620, its right edge on 1919.
    if (rect.left() < a.left())
        rect.moveLeft(a.left());
    else if (rect.right() > a.right())
        rect.moveRight(a.right());
    if (rect.top() < a.top())
        rect.moveTop(a.top());
    else if (rect.bottom() > a.bottom())
        rect.moveBottom(a.bottom());
}

void pvs_limit_size_to_screens(const QVector<PvsScreenAreaT>& screens, const QPoint& at, int frame, int& width,
                               int& height) {
    // Places and sizes come from parents and documents, up to the int limit: the rect that chooses the
    // screen is kept where its corners can be computed.
    constexpr int kHalf = std::numeric_limits<int>::max() / 2;
    // Place and size are each held to half the int limit, so that their sum still fits an int.
    // Only this probe is clamped, not the caller's values.
    const QPoint probeAt(std::clamp(at.x(), -kHalf, kHalf), std::clamp(at.y(), -kHalf, kHalf));
    const int chosen =
        pvs_choose_screen(screens, QRect(probeAt, QSize(std::clamp(width, 1, kHalf), std::clamp(height, 1, kHalf))));
    if (chosen < 0) return;
    const QRect a = screens[chosen].available;
    // Sizes are only ever cut, never raised. With an available height of 1040 and a frame of 40, a
    // height of 1200 becomes 1000; an area no taller than the frame leaves the height alone, since
    // the cut would bring it to 0 or below.
    if (a.width() > 0 && width > a.width()) width = a.width();
    if (a.height() > frame && height > a.height() - frame) height = a.height() - frame;
}

void pvs_limit_size_to_screen(const QPoint& at, int& width, int& height) {
    pvs_limit_size_to_screens(applicationScreens(), at, kTitleBar, width, height);
}

QRect pvs_useful_window_frame(const QVector<PvsScreenAreaT>& screens, const QPoint& at, bool placed, int frame) {
    constexpr int kHalf = std::numeric_limits<int>::max() / 2;
    const QPoint probeAt(std::clamp(at.x(), -kHalf, kHalf), std::clamp(at.y(), -kHalf, kHalf));
    // A window without a place goes to the first screen of the list; one with a place is looked up
    // as a single pixel, as it has no size yet.
    const int chosen = placed ? pvs_choose_screen(screens, QRect(probeAt, QSize(1, 1))) : (screens.isEmpty() ? -1 : 0);
    if (chosen < 0) return QRect();
    const QRect a = screens[chosen].available;
    // An area of 1920 by 1040 with a frame of 40 gives 1728 by 900, which unplaced starts 96 from
    // the left and 50 from the top.
    const int width = std::max(1, int(a.width() * kUsefulShare));
    const int height = std::max(1, int(std::max(a.height() - frame, 1) * kUsefulShare));
    QRect rect(QPoint(a.left() + (a.width() - width) / 2, a.top() + (a.height() - frame - height) / 2),
               QSize(width, height));
    if (placed) {
        rect.moveTopLeft(probeAt);
        pvs_fit_rect_on_screens(screens, rect);
    }
    return rect;
}

QRect pvs_useful_window_frame(const QPoint& at, bool placed) {
    return pvs_useful_window_frame(applicationScreens(), at, placed, kTitleBar);
}

void pvs_fit_rect_on_screen(QRect& rect, int& x, int& y) {
    pvs_fit_rect_on_screens(applicationScreens(), rect);
    x = rect.left();
    y = rect.top();
}

void pvs_move_widget_on_screen(QWidget* widget) {
    if (!widget) return;
    // The frame includes the title bar and borders, and move() places a top-level widget by its
    // frame as well, so the fitted corner can be passed on unchanged.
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
    // The whole geometry is tested, not the available area, so a rectangle lying only under a task
    // bar still counts.
    for (QScreen* screen : QGuiApplication::screens())
        if (screen->geometry().intersects(rect)) return true;
    return false;
}
