// Keeping rectangles and top-level widgets on a screen: the screen whose union with the rectangle is
// narrowest is chosen, and the rectangle is moved (never resized) into its available area.
#pragma once

#include <QRect>
#include <QVector>

class QWidget;

// One screen as the fitting sees it: its whole geometry and the part windows may use.
struct PvsScreenAreaT {
    QRect geometry;
    QRect available;
};

// Index of the screen for rect: the narrowest union with it; between screens of equal width (screens
// stacked one above the other) the lowest union decides, so a rectangle on the lower screen stays there.
// The first screen wins a full tie; -1 without screens.
int pvs_choose_screen(const QVector<PvsScreenAreaT>& screens, const QRect& rect);
// Moves rect into the chosen screen's available area (right or left, down or up, as far as needed).
void pvs_fit_rect_on_screens(const QVector<PvsScreenAreaT>& screens, QRect& rect);

// A new window's size cut to what the chosen screen's available area holds, less `frame` pixels of
// height for the window manager's title bar: a window taller than the screen hides its bottom.
void pvs_limit_size_to_screens(const QVector<PvsScreenAreaT>& screens, const QPoint& at, int frame, int& width,
                               int& height);
// The same over the application's screens, with room for a title bar.
void pvs_limit_size_to_screen(const QPoint& at, int& width, int& height);

// A new window that nobody gave a size (it was asked for the built-in size): most of the available area
// of the screen at `at`, less `frame` pixels of height for the title bar; centred in that area when it was
// given no place, else at `at` and moved onto the screen. An empty rectangle without screens.
QRect pvs_useful_window_frame(const QVector<PvsScreenAreaT>& screens, const QPoint& at, bool placed, int frame);
// The same over the application's screens, with room for a title bar.
QRect pvs_useful_window_frame(const QPoint& at, bool placed);

// The same over the application's screens; x and y receive the new left and top.
void pvs_fit_rect_on_screen(QRect& rect, int& x, int& y);
// Moves a widget whose frame lies off the screens onto the best one.
void pvs_move_widget_on_screen(QWidget* widget);
// Fits a valid rectangle in place.
void pvs_keep_rect_on_screen(QRect& rect);
// True when the rectangle meets some screen's geometry.
bool pvs_rect_meets_a_screen(const QRect& rect);
