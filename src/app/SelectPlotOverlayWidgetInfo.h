// The note of the quick-start overlay: it points at the first plot kinds of its window's plot palette.
#pragma once

#include "guikit/OverlayWidgetInfo.h"

#include <QPointer>

class SelectPlotOverlayWidgetInfo : public OverlayWidgetInfo {
public:
    // window: the top-level widget whose palette is pointed at.
    SelectPlotOverlayWidgetInfo(const QString& text, QWidget* window);

    // The plot palette's buttons area when the window has one; null otherwise.
    QWidget* targetWidget() const override;
    // Scrolls the palette so that the plot kinds are in view.
    void setUp() override;
    // The plot kinds' buttons together, in the target's coordinates.
    QRect targetRect() const override;

private:
    QPointer<QWidget> window_;
};
