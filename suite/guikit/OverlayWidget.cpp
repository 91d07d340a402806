/*
 * Draws a dimmed layer over the parent with a title and, for the items shown, notes beside the
 * widgets they point at. show_overlay prepares the items, takes the parent's size and shows the
 * layer. Positions are not stored: painting and hover testing work them out afresh through
 * TargetRect and NoteRects. The event filter on the parent keeps the sizes equal while the layer
 * is visible, and a mouse press or the button hides it.
 */
#include "guikit/OverlayWidget.h"

#include <QEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <algorithm>

namespace {
constexpr int kGap = 24; // between a note and its target
constexpr int kNoteWidth = 220;
} // namespace

OverlayWidget::OverlayWidget(QWidget* parent) : QWidget(parent), close_(new QPushButton(tr("Close"), this)) {
    setAttribute(Qt::WA_TransparentForMouseEvents, false);
    // Without tracking, moves would arrive only while a button is held, and hovering would not
    // work.
    setMouseTracking(true);
    close_->setObjectName("OverlayClose");
    close_->move(20, 20);
    connect(close_, &QPushButton::clicked, this, &QWidget::hide);
    if (parent) parent->installEventFilter(this);
    hide();
}

OverlayWidget::~OverlayWidget() = default;

void OverlayWidget::setTitle(const QString& title) {
    title_ = title;
}
void OverlayWidget::setTitleFontSize(int points) {
    titlePoints_ = points > 0 ? points : titlePoints_;
}
// Takes ownership, so the item must come from new and be added once; null is ignored.
void OverlayWidget::addItem(OverlayWidgetInfo* item) {
    if (item) items_.emplace_back(item);
}
void OverlayWidget::setButtonOffset(const QPoint& offset) {
    close_->move(offset);
}
void OverlayWidget::setMouseHover(bool on) {
    hover_ = on;
    hovered_ = -1;
}

// setUp runs for all items, even those before first, and ahead of showing, since it may move
// targets. A negative first counts as 0.
void OverlayWidget::show_overlay(int first) {
    first_ = std::max(0, first);
    for (auto& item : items_)
        item->setUp();
    if (parentWidget()) setGeometry(parentWidget()->rect());
    show();
    raise();
    update();
}

QRect OverlayWidget::TargetRect(int i) const {
    if (i < 0 || i >= itemCount()) return {};
    const OverlayWidgetInfo* item = items_[size_t(i)].get();
    QWidget* target = item->targetWidget();
    if (!target || !target->isVisible()) return {};
    const QRect r = item->targetRect();
    // Going through global coordinates works for a target at any depth, whether or not it is
    // related to the overlay.
    return QRect(mapFromGlobal(target->mapToGlobal(r.topLeft())), r.size());
}

QRect OverlayWidget::NoteRect(int i) const {
    // A note's place depends on the notes before it, so a single one cannot be worked out alone.
    const std::vector<QRect> notes = NoteRects();
    return i >= 0 && i < int(notes.size()) ? notes[size_t(i)] : QRect();
}

// Notes are placed in order: each takes the first side of its target (its own choice first) where it
// lies inside the overlay and clear of the notes placed before it and of the other targets, so that no
// note hides another or what another points at.
std::vector<QRect> OverlayWidget::NoteRects() const {
    std::vector<QRect> notes(static_cast<size_t>(itemCount()));
    std::vector<QRect> targets(static_cast<size_t>(itemCount()));
    // All targets are needed before the first note is placed, as a note must also keep clear of
    // later targets. A hidden target stays an empty rectangle, which blocks nothing.
    for (int i = 0; i < itemCount(); ++i) targets[size_t(i)] = TargetRect(i);
    const QFontMetrics fm(font());
    for (int i = 0; i < itemCount(); ++i) {
        const QRect t = targets[size_t(i)];
        if (t.isEmpty()) continue;
        const QRect text =
            fm.boundingRect(QRect(0, 0, kNoteWidth, 1000), Qt::TextWordWrap, items_[size_t(i)]->text());
        // Padding of 8 pixels left and right and 6 above and below; paintEvent takes the same
        // amounts off again for the text.
        const QSize s = text.size() + QSize(16, 12);
        const auto at = [&](int place) {
            switch (place) {
            case OverlayWidgetInfo::Above:
                return QRect(QPoint(t.left(), t.top() - kGap - s.height()), s);
            case OverlayWidgetInfo::Left:
                return QRect(QPoint(t.left() - kGap - s.width(), t.top()), s);
            case OverlayWidgetInfo::Below:
                return QRect(QPoint(t.left(), t.bottom() + kGap), s);
            default:
                // right() is the last column inside the target: with left 100 and width 50 it is
                // 149, so the note starts at 173.
                return QRect(QPoint(t.right() + kGap, t.top()), s);
            }
        };
        const auto clear = [&](const QRect& r, bool ofTargets) {
            if (!rect().contains(r)) return false;
            for (int j = 0; j < itemCount(); ++j) {
                if (j < i && r.intersects(notes[size_t(j)])) return false;
                if (ofTargets && j != i && r.intersects(targets[size_t(j)])) return false;
            }
            return true;
        };
        std::vector<int> places = {OverlayWidgetInfo::Right, OverlayWidgetInfo::Below, OverlayWidgetInfo::Left,
                                   OverlayWidgetInfo::Above};
        // The item's own choice goes to the front; its second appearance later in the list does no
        // harm.
        if (items_[size_t(i)]->place() != OverlayWidgetInfo::AutoPlace)
            places.insert(places.begin(), items_[size_t(i)]->place());
        QRect chosen;
        // The first pass avoids notes and other targets; the second gives up on targets and only
        // avoids earlier notes.
        for (bool ofTargets : {true, false}) {
            for (int place : places)
                if (clear(at(place), ofTargets)) {
                    chosen = at(place);
                    break;
                }
            if (!chosen.isNull()) break;
        }
        if (chosen.isNull()) {
            // Nowhere clear: the first side, pulled inside the overlay.
            chosen = at(places.front());
            // The inner max keeps the upper bound from falling below 0, which std::clamp requires.
            // In an overlay 800 wide, a note 236 wide at 700 moves to 564; one wider than the
            // overlay starts at 0.
            chosen.moveLeft(std::clamp(chosen.left(), 0, std::max(0, width() - chosen.width())));
            chosen.moveTop(std::clamp(chosen.top(), 0, std::max(0, height() - chosen.height())));
        }
        notes[size_t(i)] = chosen;
    }
    return notes;
}

void OverlayWidget::paintEvent(QPaintEvent*) {
    QPainter p(this);
    p.fillRect(rect(), QColor(0, 0, 0, 150));
    QFont titleFont = font();
    titleFont.setPointSize(titlePoints_);
    p.setFont(titleFont);
    p.setPen(Qt::white);
    p.drawText(rect().adjusted(0, 20, 0, 0), Qt::AlignHCenter | Qt::AlignTop, title_);
    p.setFont(font());
    const std::vector<QRect> notes = NoteRects();
    // Items before first_ are not drawn but were still placed, so the other notes stand in the
    // same spots whatever first_ is.
    for (int i = first_; i < itemCount(); ++i) {
        const OverlayWidgetInfo* item = items_[size_t(i)].get();
        const QRect t = TargetRect(i), n = notes[size_t(i)];
        if (t.isEmpty()) continue;
        const QColor ink = i == hovered_ ? QColor(255, 220, 0) : QColor(255, 255, 255);
        p.setPen(QPen(ink, 2));
        if (item->highlight()) p.drawRect(t.adjusted(-3, -3, 3, 3));
        // Runs from centre to centre and is drawn before the note's background, which then covers
        // the part beneath the note.
        if (item->arrow()) p.drawLine(n.center(), t.center());
        p.fillRect(n, QColor(40, 40, 40, 230));
        p.drawRect(n);
        p.drawText(n.adjusted(8, 6, -8, -6), Qt::TextWordWrap, item->text());
    }
}

void OverlayWidget::mousePressEvent(QMouseEvent*) {
    hide();
}

// The first item whose note or target holds the pointer wins, -1 standing for none; a repaint is
// asked for only when that changes.
void OverlayWidget::mouseMoveEvent(QMouseEvent* event) {
    if (!hover_) return;
    int now = -1;
    for (int i = first_; i < itemCount() && now < 0; ++i)
        if (NoteRect(i).contains(event->pos()) || TargetRect(i).contains(event->pos())) now = i;
    if (now != hovered_) {
        hovered_ = now;
        update();
    }
}

// Returns false so that the parent still handles its own resize. A hidden overlay is left alone,
// because show_overlay sets the geometry anyway.
bool OverlayWidget::eventFilter(QObject* watched, QEvent* event) {
    if (watched == parentWidget() && event->type() == QEvent::Resize && isVisible())
        setGeometry(parentWidget()->rect());
    return false;
}
