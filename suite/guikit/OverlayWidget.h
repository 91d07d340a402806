// A translucent layer over a window that explains it: a title, notes pointing at widgets, and a button
// that closes it. It follows its parent's size and closes on a click.
#pragma once

#include "guikit/OverlayWidgetInfo.h"

#include <QWidget>
#include <memory>
#include <vector>

class QPushButton;

class OverlayWidget : public QWidget {
    Q_OBJECT
public:
    explicit OverlayWidget(QWidget* parent);
    ~OverlayWidget() override;

    void setTitle(const QString& title);
    const QString& title() const { return title_; }
    void setTitleFontSize(int points);
    // The overlay owns its items.
    void addItem(OverlayWidgetInfo* item);
    int itemCount() const { return int(items_.size()); }
    OverlayWidgetInfo* item(int i) const { return items_.at(size_t(i)).get(); }
    // Where the close button stands, from the top-left corner.
    void setButtonOffset(const QPoint& offset);
    // With hover on, the note under the pointer is drawn stronger.
    void setMouseHover(bool on);
    // Sets the items up, covers the parent and shows; `first` is the first item drawn.
    void show_overlay(int first = 0);

    // Where an item's note is drawn and where its target lies, in overlay coordinates (empty when hidden).
    QRect NoteRect(int i) const;
    QRect TargetRect(int i) const;
    // Where every note stands, in the overlay's coordinates (empty for a note without a target).
    std::vector<QRect> NoteRects() const;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QString title_;
    int titlePoints_ = 24;
    std::vector<std::unique_ptr<OverlayWidgetInfo>> items_;
    QPushButton* close_;
    bool hover_ = true;
    int hovered_ = -1;
    int first_ = 0;
};
