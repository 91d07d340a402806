#include "ui/ViewWidgetC.h"

#include "zsl/Aval.h"

#include <QCoreApplication>
#include <QCursor>
#include <QKeyEvent>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <vector>

namespace {

// Keys the handlers receive besides the printable characters 32-127.
struct KeyCodeT {
    int qtKey;
    int code;
};
constexpr KeyCodeT kKeyCodes[] = {
    {Qt::Key_Left, 150},     {Qt::Key_Right, 151},  {Qt::Key_Up, 152},
    {Qt::Key_Down, 153},     {Qt::Key_Escape, 170}, {Qt::Key_PageUp, 172},
    {Qt::Key_PageDown, 173}, {Qt::Key_Home, 174},   {Qt::Key_End, 175},
};

int Modifiers(Qt::KeyboardModifiers m) {
    return (m & Qt::ShiftModifier ? 1 : 0) | (m & Qt::ControlModifier ? 2 : 0);
}

int KeyCode(const QKeyEvent* event) {
    for (const KeyCodeT& k : kKeyCodes)
        if (k.qtKey == event->key()) return k.code;
    const QString text = event->text();
    if (text.size() == 1 && text[0].unicode() >= 32 && text[0].unicode() <= 127) return text[0].unicode();
    return -1;
}

} // namespace

ViewWidgetC::ViewWidgetC(QWidget* parent, int widthPx, int heightPx)
    : GPlotWidget(parent, widthPx, heightPx), graph_(this) {
    setMouseTracking(true);
    setFocusPolicy(Qt::StrongFocus);
    setMinimumSize(16, 16);
}

ViewWidgetC::~ViewWidgetC() = default;

void ViewWidgetC::SendMouse(QMouseEvent* event, int code) {
    graph_.DeliverMouse(Modifiers(event->modifiers()), event->localPos(), code);
}

void ViewWidgetC::mousePressEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        graph_.leftHeld = true;
        SendMouse(event, LeftDownE);
    } else if (event->button() == Qt::RightButton) {
        SendMouse(event, RightDownE);
    }
}

void ViewWidgetC::mouseReleaseEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        graph_.leftHeld = false;
        SendMouse(event, LeftUpE);
    } else if (event->button() == Qt::RightButton) {
        SendMouse(event, RightUpE);
    }
}

void ViewWidgetC::SetCrossHair(int which, bool on) {
    if ((which != 0 && which != 1) || crossHair_[which] == on) return;
    crossHair_[which] = on;
    // Switched on while the pointer is already over the area: the lines appear where it is.
    const QPoint pointer = mapFromGlobal(QCursor::pos());
    if (on && !rect().contains(crossAt_) && rect().contains(pointer)) crossAt_ = pointer;
    update();
}

void ViewWidgetC::MoveCrossHair(QPoint at) {
    if (at == crossAt_) return;
    const QPoint old = crossAt_;
    crossAt_ = at;
    if (!crossHair_[0] && !crossHair_[1]) return;
    // Only the strips of the old and the new lines are painted again.
    for (const QPoint& p : {old, at}) {
        if (crossHair_[0]) update(QRect(0, p.y() - 1, width(), 3));
        if (crossHair_[1]) update(QRect(p.x() - 1, 0, 3, height()));
    }
}

void ViewWidgetC::paintEvent(QPaintEvent* event) {
    GPlotWidget::paintEvent(event);
    if ((!crossHair_[0] && !crossHair_[1]) || !rect().contains(crossAt_)) return;
    QPainter painter(this);
    // The difference of the page's colours: visible on white paper and on dark fills alike.
    painter.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    painter.setPen(QPen(Qt::white, 1));
    if (crossHair_[0]) painter.drawLine(0, crossAt_.y(), width() - 1, crossAt_.y());
    if (crossHair_[1]) painter.drawLine(crossAt_.x(), 0, crossAt_.x(), height() - 1);
}

void ViewWidgetC::leaveEvent(QEvent* event) {
    GPlotWidget::leaveEvent(event);
    MoveCrossHair(QPoint(-1, -1));
}

void ViewWidgetC::mouseMoveEvent(QMouseEvent* event) {
    MoveCrossHair(event->pos());
    if (event->buttons() & Qt::LeftButton)
        SendMouse(event, LeftMotionE);
    else if (event->buttons() & Qt::RightButton)
        SendMouse(event, RightMotionE);
    else
        SendMouse(event, MotionE);
}

void ViewWidgetC::mouseDoubleClickEvent(QMouseEvent* event) {
    if (event->button() == Qt::LeftButton) {
        graph_.leftHeld = true;
        SendMouse(event, DoubleClickE);
    }
}

void ViewWidgetC::keyPressEvent(QKeyEvent* event) {
    const int code = KeyCode(event);
    if (code < 0) {
        GPlotWidget::keyPressEvent(event);
        return;
    }
    AvalT* m = aval_copy_integer(Modifiers(event->modifiers()));
    AvalT* k = aval_copy_real(code);
    graph_.Deliver(GraphKeyE, {m, k});
    aval_free_value(m);
    aval_free_value(k);
}

void ViewWidgetC::focusInEvent(QFocusEvent* event) {
    GPlotWidget::focusInEvent(event);
    // The window got the focus when it came to the front or was clicked into; the focus coming back from a
    // menu or given by a palette tool or a key is no such news (the pointer is where the user sees it).
    if (event->reason() == Qt::ActiveWindowFocusReason || event->reason() == Qt::MouseFocusReason)
        graph_.DeliverMouse(0, mapFromGlobal(QCursor::pos()), FocusE);
}

void ViewWidgetC::resizeEvent(QResizeEvent* event) {
    GPlotWidget::resizeEvent(event);
    graph_.Resized(event->oldSize(), event->size());
}

void ViewWidgetC::SettleHiddenSize() {
    // A hidden window has not laid out its children: the area still has the size it was made with, and
    // a page drawn now would be drawn again at the size the window shows with, one frame later.
    if (window()->isVisible() || !testAttribute(Qt::WA_PendingResizeEvent)) return;
    std::vector<QWidget*> chain;
    for (QWidget* w = this; w; w = w->parentWidget())
        chain.push_back(w);
    for (auto it = chain.rbegin(); it != chain.rend(); ++it)
        if (QLayout* layout = (*it)->layout()) layout->activate();
    // The resize the show would send, sent now (and not again at the show).
    QResizeEvent resized(size(), QSize());
    QCoreApplication::sendEvent(this, &resized);
    setAttribute(Qt::WA_PendingResizeEvent, false);
}

void ViewWidgetC::showEvent(QShowEvent* event) {
    GPlotWidget::showEvent(event);
    // A window drawn while hidden at the size it shows with shows that picture; drawing it again would
    // only repeat it, a frame later.
    if (!graph_.DrawnAtSize()) graph_.ScheduleExpose();
}
