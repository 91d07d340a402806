/*
 * Draws the hint over the finished base painting, so it never becomes part of text() and cannot be
 * read as a filter or an equation.
 */
#include "dialogs/plot/SearchLineEdit.h"

#include <QPainter>

SearchLineEdit::SearchLineEdit(QWidget* parent, const QString& hint) : QLineEdit(parent), hint_(hint) {}

QFont SearchLineEdit::hintFont() const {
    QFont f = font();
    f.setItalic(true);
    return f;
}

void SearchLineEdit::paintEvent(QPaintEvent* event) {
    QLineEdit::paintEvent(event);
    if (!text().isEmpty() || hasFocus()) return;
    QPainter painter(this);
    painter.setFont(hintFont());
    QPen pen = painter.pen();
    QColor colour = pen.color();
    colour.setAlpha(128);
    pen.setColor(colour);
    painter.setPen(pen);
    // The point is the baseline: a 24 pixel high box gives y = 16.
    painter.drawText(QPoint(12, height() / 2 + 4), hint_);
}
