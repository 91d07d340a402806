#include "plotdev/GPlotWidget.h"

#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"

#include <QPaintEvent>
#include <QPainter>

GPlotWidget::GPlotWidget(QWidget* parent, int widthPx, int heightPx)
    : QWidget(parent), dev_(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, widthPx, heightPx)) {
    if (dev_) dev_->widget = this;
    resize(widthPx, heightPx);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GPlotWidget::~GPlotWidget() {
    gplot_close(dev_);
}

void GPlotWidget::paintEvent(QPaintEvent* event) {
    if (!dev_ || !dev_->image) return;
    QPainter p(this);
    p.drawImage(event->rect(), *dev_->image, event->rect());
}

void GPlotWidget::resizeEvent(QResizeEvent*) {
    if (dev_ && (dev_->widthPx != width() || dev_->heightPx != height())) dev_->resize(width(), height());
}
