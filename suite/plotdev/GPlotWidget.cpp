#include "plotdev/GPlotWidget.h"

#include "plotdev/GPlot.h"
#include "plotdev/GPlotDevice.h"

#include <QHash>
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

// Whether repaints log their pictures' hashes: a hash of a whole window costs a millisecond or two a
// repaint, which a tool timing short repaints must not pay.
bool logPictures() {
    static const bool on = [] {
        const char* v = std::getenv("PVS_PAINT_LOG_PICTURES");
        return v && *v && *v != '0';
    }();
    return on;
}

// A hash of the whole picture the window shows after a repaint (taken after its time): a timing tool
// finds the first repaint that put the final picture on the screen.
uint pictureHash(const QImage& image) {
    uint h = 0;
    for (int y = 0; y < image.height(); ++y)
        h = qHashBits(image.constScanLine(y), size_t(image.width()) * 4, h);
    return h;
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
        char picture[32] = "";
        if (logPictures())
            std::snprintf(picture, sizeof picture, " picture=%08x", pictureHash(*dev_->image));
        std::fprintf(log, "paint %lld %d %d %d %d %d%s%s\n", (long long)now.tv_sec * 1000000000LL + now.tv_nsec,
                     r.x(), r.y(), r.width(), r.height(), gplot_frame_finished(dev_) ? 1 : 0, state, picture);
    }
}

void GPlotWidget::resizeEvent(QResizeEvent*) {
    if (dev_ && (dev_->widthPx != width() || dev_->heightPx != height())) dev_->resize(width(), height());
}
