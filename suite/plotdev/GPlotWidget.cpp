#include "plotdev/GPlotWidget.h"

#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"

#include <QPaintEvent>
#include <QPainter>

#include <cstdio>
#include <cstdlib>
#include <ctime>

GPlotWidget::GPlotWidget(QWidget* parent, int widthPx, int heightPx)
    : QWidget(parent), dev_(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, widthPx, heightPx)) {
    if (dev_) dev_->widget = this;
    resize(widthPx, heightPx);
    setAttribute(Qt::WA_OpaquePaintEvent);
}

GPlotWidget::~GPlotWidget() {
    gplot_close(dev_);
}

namespace {

// The repaint log of timing tools: opened once, line-buffered, shared by every window.
std::FILE* paintLog() {
    static std::FILE* log = [] {
        const char* path = std::getenv("PVS_PAINT_LOG");
        std::FILE* f = path && *path ? std::fopen(path, "a") : nullptr;
        if (f) std::setvbuf(f, nullptr, _IOLBF, 0);
        return f;
    }();
    return log;
}

} // namespace

void GPlotWidget::paintEvent(QPaintEvent* event) {
    if (!dev_ || !dev_->image) return;
    if (dev_->frameDepth > 0) {
        // Half a picture: the window keeps what it shows (its own backing store) until the frame ends.
        dev_->repaintHeld = true;
        if (std::FILE* log = paintLog()) {
            timespec now{};
            clock_gettime(CLOCK_MONOTONIC, &now);
            std::fprintf(log, "held %lld\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec);
        }
        return;
    }
    QPainter p(this);
    p.drawImage(event->rect(), *dev_->image, event->rect());
    if (std::FILE* log = paintLog()) {
        p.end();
        timespec now{};
        clock_gettime(CLOCK_MONOTONIC, &now);
        const QRect r = event->rect();
        const char* state = dev_->frameDepth > 0 ? " drawing" : dev_->framePending ? " cleared" : "";
        std::fprintf(log, "paint %lld %d %d %d %d %d%s\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                     r.x(), r.y(), r.width(), r.height(), gplot_frame_finished(dev_) ? 1 : 0, state);
    }
}

void GPlotWidget::resizeEvent(QResizeEvent*) {
    if (dev_ && (dev_->widthPx != width() || dev_->heightPx != height())) dev_->resize(width(), height());
}
