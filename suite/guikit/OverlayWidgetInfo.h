// One note of an overlay: a text pointing at a widget. Subclasses may point at a part of a widget, or
// at a widget found only when the overlay shows.
#pragma once

#include <QPointer>
#include <QRect>
#include <QString>
#include <QWidget>

class OverlayWidgetInfo {
public:
    // Where the note stands beside its target.
    enum PlaceE { AutoPlace = -1, Above = 0, Right = 1, Below = 2, Left = 3 };

    // arrow: a line joins the note to its target; highlight: the target is framed.
    explicit OverlayWidgetInfo(const QString& text, QWidget* target = nullptr, int place = AutoPlace,
                               bool arrow = true, bool highlight = false);
    virtual ~OverlayWidgetInfo();
    OverlayWidgetInfo(const OverlayWidgetInfo&) = delete;
    OverlayWidgetInfo& operator=(const OverlayWidgetInfo&) = delete;

    // The widget the note points at; null when it has none now.
    virtual QWidget* targetWidget() const;
    // Makes the target visible before the overlay shows (for example scrolls it into view).
    virtual void setUp();
    // The part of the target pointed at, in the target's coordinates.
    virtual QRect targetRect() const;

    const QString& text() const { return text_; }
    int place() const { return place_; }
    bool arrow() const { return arrow_; }
    bool highlight() const { return highlight_; }

private:
    QString text_;
    QPointer<QWidget> target_;
    int place_;
    bool arrow_;
    bool highlight_;
};
