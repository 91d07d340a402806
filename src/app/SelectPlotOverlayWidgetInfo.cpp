/*
 * Looks up a window's plot palette by its object name and measures the buttons the note points at,
 * in the coordinates of the scroll area's inner widget. Nothing found is kept: each call searches
 * again from the guarded window pointer, so a missing palette or a destroyed window gives null or
 * an empty rectangle, and setUp then does nothing.
 */
#include "app/SelectPlotOverlayWidgetInfo.h"

#include <QDockWidget>
#include <QScrollArea>

namespace {

const char kPalette[] = "Plot Types";
// The buttons the note points at.
const char* const kPlotButtons[] = {"Plot Types:Rectangular Plot", "Plot Types:Polar", "Plot Types:Smith"};
// Room kept around the buttons when the palette scrolls them into view.
constexpr int kScrollMargin = 50;

QScrollArea* scrollAreaOf(QWidget* window) {
    auto* dock = window ? window->findChild<QDockWidget*>(kPalette) : nullptr;
    return dock ? qobject_cast<QScrollArea*>(dock->widget()) : nullptr;
}

} // namespace

SelectPlotOverlayWidgetInfo::SelectPlotOverlayWidgetInfo(const QString& text, QWidget* window)
    : OverlayWidgetInfo(text), window_(window) {}

QWidget* SelectPlotOverlayWidgetInfo::targetWidget() const {
    QScrollArea* scroll = scrollAreaOf(window_);
    return scroll ? scroll->widget() : nullptr;
}

void SelectPlotOverlayWidgetInfo::setUp() {
    QScrollArea* scroll = scrollAreaOf(window_);
    const QRect rect = targetRect();
    if (!scroll || rect.isEmpty()) return;
    // ensureVisible takes a point and a margin on each side of it, so half the size plus 50 asks
    // for the whole group: buttons 200 wide together ask for 150 left and right of their centre.
    scroll->ensureVisible(rect.center().x(), rect.center().y(), rect.width() / 2 + kScrollMargin,
                          rect.height() / 2 + kScrollMargin);
}

QRect SelectPlotOverlayWidgetInfo::targetRect() const {
    QWidget* target = targetWidget();
    QRect united;
    if (!target) return united;
    // A button that is not found adds nothing to the union, so the note points at those that
    // exist.
    for (const char* name : kPlotButtons)
        if (auto* button = target->findChild<QWidget*>(name))
            united |= QRect(button->mapTo(target, QPoint(0, 0)), button->size());
    return united;
}
