// Keeping rectangles and top-level widgets on a screen: the screen whose union with the rectangle is
// narrowest is chosen, and the rectangle is moved (never resized) into its available area.
#pragma once

#include <QRect>

class QWidget;

// Moves rect into the best screen's available area; x and y receive the new left and top.
void pvs_fit_rect_on_screen(QRect& rect, int& x, int& y);
// Moves a widget whose frame lies off the screens onto the best one.
void pvs_move_widget_on_screen(QWidget* widget);
// Fits a valid rectangle in place.
void pvs_keep_rect_on_screen(QRect& rect);
// True when the rectangle meets some screen's geometry.
bool pvs_rect_meets_a_screen(const QRect& rect);
