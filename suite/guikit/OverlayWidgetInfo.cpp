/*
 * Default behaviour of a note, pointing at the whole of one fixed widget.
 */
#include "guikit/OverlayWidgetInfo.h"

OverlayWidgetInfo::OverlayWidgetInfo(const QString& text, QWidget* target, int place, bool arrow,
                                     bool highlight)
    : text_(text), target_(target), place_(place), arrow_(arrow), highlight_(highlight) {}

OverlayWidgetInfo::~OverlayWidgetInfo() = default;

QWidget* OverlayWidgetInfo::targetWidget() const {
    // Null once the widget has been deleted, as QPointer clears itself.
    return target_.data();
}

void OverlayWidgetInfo::setUp() {}

QRect OverlayWidgetInfo::targetRect() const {
    // Asks the virtual method, so a subclass that overrides only targetWidget gets a matching
    // rectangle.
    QWidget* w = targetWidget();
    return w ? w->rect() : QRect();
}
