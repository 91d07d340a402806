// Opening and closing devices, the world, clipping, attributes and the call log.
#include "plotdev/GPlot.h"

#include "plotdev/EmfPaintDevice.h"
#include "plotdev/GPlotDevice.h"
#include "plotdev/GPlotStyles.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QPageSize>
#include <QPrinter>
#include <QSvgGenerator>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Process-wide and read only while gplot_open places a new device's first world, so changing it
// leaves open devices as they are.
int gWorldUnits = 1;
constexpr int kDefaultWidth = 800;
constexpr int kDefaultHeight = 600;
constexpr double kScreenPpi = 96.0;
constexpr int kPdfResolution = 300;
constexpr double kSvgPpi = 600.0;

int sizeOr(double v, int fallback) {
    // Written as a negated comparison so that NaN also takes the fallback. 0.6 falls back too
    // instead of rounding up to 1, while 1.5 gives 2. A fallback of 0 lets a caller recognise that
    // no usable size was given.
    if (!(v >= 1) || v > 100000) return fallback;
    return static_cast<int>(std::lround(v));
}

// A raster device on a fresh image filled with the page background.
std::unique_ptr<GPlot> openRaster(int kind, int w, int h) {
    auto dev = std::make_unique<GPlot>(kind, false);
    if (!dev->makeImage(w, h)) return nullptr;
    dev->image->fill(gplot_palette_color(dev->st.background));
    if (!dev->start(dev->image.get(), w, h, kScreenPpi, kScreenPpi)) return nullptr;
    return dev;
}

std::unique_ptr<GPlot> openPrinter(int kind, const QString& name, QPrinter* given, int w, int h) {
    auto dev = std::make_unique<GPlot>(kind, true);
    // A printer passed in keeps its own resolution, page and output settings and stays the
    // caller's; ownPrinter is filled only for one created here.
    QPrinter* printer = given;
    if (!printer) {
        if (name.isEmpty()) return nullptr;
        dev->ownPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
        printer = dev->ownPrinter.get();
        printer->setResolution(kPdfResolution);
        printer->setOutputFormat(QPrinter::PdfFormat);
        printer->setOutputFileName(name);
        printer->setFullPage(true);
        // The page size is set in points, so 800 x 600 pixels at 96 per inch become 600 x 450
        // points. ExactMatch keeps Qt from swapping in a standard paper size that is merely close.
        // Unless both sizes are known, the printer's default page stays.
        if (w > 0 && h > 0)
            printer->setPageSize(QPageSize(QSizeF(w * 72.0 / kScreenPpi, h * 72.0 / kScreenPpi),
                                           QPageSize::Point, QString(), QPageSize::ExactMatch));
    }
    dev->printer = printer;
    dev->path = name;
    // The extent is read back from the printer after the setup above, because resolution and page
    // size determine its width and height.
    if (!dev->start(printer, printer->width(), printer->height(), printer->logicalDpiX(),
                    printer->logicalDpiY()))
        return nullptr;
    return dev;
}

// The SVG's width and height are millimetres (w x h pixels of 96 per inch); its viewBox counts finer units,
// so that thin lines and small texts keep their shape when the picture is enlarged.
std::unique_ptr<GPlot> openSvg(const QString& path, int w, int h) {
    if (path.isEmpty()) return nullptr;
    auto dev = std::make_unique<GPlot>(GPLOT_SVG, true);
    // 800 x 600 becomes 5000 x 3750 units (a factor of 600 / 96 = 6.25). Since the generator's
    // resolution is set to 600 as well, the physical size stays 800 / 96 inches wide.
    const int fineW = static_cast<int>(std::lround(w * kSvgPpi / kScreenPpi));
    const int fineH = static_cast<int>(std::lround(h * kSvgPpi / kScreenPpi));
    dev->svg = std::make_unique<QSvgGenerator>();
    dev->svg->setFileName(path);
    dev->svg->setSize(QSize(fineW, fineH));
    dev->svg->setViewBox(QRect(0, 0, fineW, fineH));
    dev->svg->setResolution(static_cast<int>(kSvgPpi));
    dev->svg->setTitle(QStringLiteral("Plotview Server page"));
    dev->path = path;
    if (!dev->start(dev->svg.get(), fineW, fineH, kSvgPpi, kSvgPpi)) return nullptr;
    return dev;
}

// Nothing is saved to the path here; gplot_close writes the metafile once the painter has ended.
std::unique_ptr<GPlot> openEmf(const QString& path, int w, int h) {
    if (path.isEmpty()) return nullptr;
    auto dev = std::make_unique<GPlot>(GPLOT_EMF, true);
    dev->emf = std::make_unique<EmfPaintDevice>(w, h, kScreenPpi);
    dev->path = path;
    if (!dev->start(dev->emf.get(), w, h, kScreenPpi, kScreenPpi)) return nullptr;
    return dev;
}

// Puts the picture drawn on a clipboard device on the system clipboard as an image and as SVG.
bool fillClipboard(GPlot* dev) {
    // The recorded picture is played twice: onto an opaque image, which needs the white page
    // painted first, and into an SVG of the same pixel size, which gets no background of its own.
    QImage image(dev->widthPx, dev->heightPx, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter ip(&image);
    dev->picture->play(&ip);
    ip.end();
    QBuffer svgData;
    QSvgGenerator gen;
    gen.setOutputDevice(&svgData);
    gen.setSize(QSize(dev->widthPx, dev->heightPx));
    gen.setViewBox(QRect(0, 0, dev->widthPx, dev->heightPx));
    QPainter sp(&gen);
    dev->picture->play(&sp);
    // The SVG generator completes its document when the painter ends, so this must come before
    // svgData is read.
    sp.end();
    QClipboard* cb = QGuiApplication::clipboard();
    // Checked before the mime data is allocated, as without a clipboard nothing would take
    // ownership of it.
    if (!cb) return false;
    auto* mime = new QMimeData; // the clipboard takes ownership
    mime->setImageData(image);
    mime->setData(QStringLiteral("image/svg+xml"), svgData.data());
    cb->setMimeData(mime);
    return true;
}

// Stores all four corners before updateMapping runs, so the mapping is never worked out from a mix
// of old and new corners. It does not check for a degenerate world; gplot_set_world does that
// before calling.
void setWorld(GPlot* dev, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    dev->world[0] = x0;
    dev->world[1] = y0;
    dev->world[2] = x1;
    dev->world[3] = y1;
    dev->updateMapping();
}

} // namespace

GPlot* gplot_open(int type, const char* name, int, int, void* printerWidget, double width, double height) {
    const QString path = name ? QString::fromUtf8(name) : QString();
    const int w = sizeOr(width, kDefaultWidth);
    const int h = sizeOr(height, kDefaultHeight);
    std::unique_ptr<GPlot> dev;
    switch (type) {
    case GPLOT_SCREEN:
    case GPLOT_IMAGE:
    case GPLOT_RECORD:
        // Only the PNG device needs a name at this point: a screen has no file, and a recording
        // device without a path simply skips saving at close.
        if (type == GPLOT_IMAGE && path.isEmpty()) return nullptr;
        dev = openRaster(type, w, h);
        if (dev) {
            dev->path = path;
            dev->recording = type == GPLOT_RECORD;
        }
        break;
    case GPLOT_PRINTER:
        // The fallback is 0 rather than the 800 x 600 default, so that openPrinter can leave the
        // page size alone when no size was asked for.
        dev = openPrinter(type, path, static_cast<QPrinter*>(printerWidget), sizeOr(width, 0),
                          sizeOr(height, 0));
        break;
    case GPLOT_PDF:
        dev = openPrinter(type, path, nullptr, sizeOr(width, 0), sizeOr(height, 0));
        break;
    case GPLOT_SVG:
        dev = openSvg(path, w, h);
        break;
    case GPLOT_EMF:
        dev = openEmf(path, w, h);
        break;
    case GPLOT_CLIPBOARD:
        // Returns at once and so bypasses the world setup below: a clipboard device starts with y
        // up whatever gplot_set_world_units says.
        return gplot_open_clipboard_new(0, width, height);
    default:
        return nullptr;
    }
    if (!dev) return nullptr;
    // The corners are bottom-left, then top-right. For 800 x 600 pixels, world units give (0, 0)
    // to (800, 600) with y up; otherwise (0, 600) to (800, 0) puts y = 0 at the top edge, so
    // coordinates equal device pixels.
    if (gWorldUnits)
        setWorld(dev.get(), 0, 0, dev->widthPx, dev->heightPx);
    else
        setWorld(dev.get(), 0, dev->heightPx, dev->widthPx, 0);
    // Ownership passes to the caller, who gives it back through gplot_close.
    return dev.release();
}

GPlot* gplot_open_clipboard_new(int, double width, double height) {
    const int w = sizeOr(width, 0);
    const int h = sizeOr(height, 0);
    // There is no default size here: a missing or unusable width or height makes the open fail.
    if (w < 1 || h < 1) return nullptr;
    auto dev = std::make_unique<GPlot>(GPLOT_CLIPBOARD, true);
    // Drawing is recorded in a QPicture, which gplot_close replays to produce both clipboard
    // formats.
    dev->picture = std::make_unique<QPicture>();
    if (!dev->start(dev->picture.get(), w, h, kScreenPpi, kScreenPpi)) return nullptr;
    setWorld(dev.get(), 0, 0, w, h);
    return dev.release();
}

int gplot_close(GPlot* dev) {
    if (!dev) return -1;
    // Takes ownership first, so the device is freed on every path below. The pointer is invalid
    // afterwards even when the answer is -1.
    std::unique_ptr<GPlot> owned(dev);
    dev->dropLayer();
    // The painter has to end before anything is saved, because output may still be pending in it.
    // For SVG, PDF and printer devices ending it is what completes the output, which is why they
    // need no case in the switch. If it fails, nothing is saved.
    if (dev->painter.isActive() && !dev->painter.end()) return -1;
    bool ok = true;
    switch (dev->kind) {
    case GPLOT_IMAGE:
        ok = dev->image->save(dev->path, "PNG");
        break;
    case GPLOT_RECORD:
        ok = dev->path.isEmpty() || dev->image->save(dev->path, "PNG");
        break;
    case GPLOT_EMF:
        ok = dev->emf->save(dev->path);
        break;
    case GPLOT_CLIPBOARD:
        ok = fillClipboard(dev);
        break;
    default:
        break;
    }
    return ok ? 0 : -1;
}

int gplot_new_page(GPlot* dev) {
    // Only openPrinter sets the printer, so this test is what limits new pages to printer and PDF
    // devices.
    if (!dev || !dev->printer || !dev->ready) return -1;
    dev->record("new_page");
    return dev->printer->newPage() ? 0 : -1;
}

void gplot_force_display_repaint_now(GPlot* dev) {
    if (dev && dev->widget) dev->widget->repaint();
}

void gplot_begin_frame(GPlot* dev) {
    if (dev) ++dev->frameDepth;
}

void gplot_end_frame(GPlot* dev) {
    // An end without a matching begin is ignored, so the depth cannot go negative.
    if (!dev || dev->frameDepth <= 0) return;
    // Only the outermost end goes on: after two begins, the first end leaves depth 1 and returns,
    // the second reaches 0 and releases the window.
    if (--dev->frameDepth > 0) return;
    dev->framePending = false;
    // However many repaints were held back during the frame, one update() is queued. Unlike
    // repaint(), it paints later from the event loop.
    if (dev->repaintHeld && dev->widget) dev->widget->update();
    dev->repaintHeld = false;
}

void gplot_set_frame_pending(GPlot* dev, bool pending) {
    if (dev) dev->framePending = pending;
}

bool gplot_frame_finished(const GPlot* dev) {
    // A null device counts as finished, so a caller waiting on it does not wait forever.
    return !dev || (dev->frameDepth == 0 && !dev->framePending);
}

int gplot_get_kind(const GPlot* dev) {
    return dev ? dev->kind : 0;
}

bool gplot_is_ready(const GPlot* dev) {
    return dev && dev->ready;
}

bool gplot_is_vector(const GPlot* dev) {
    return dev && dev->vector;
}

bool gplot_draws_hairlines(const GPlot* dev, double lineWidth, int lineType) {
    // An empty dash pattern means a solid line. Each of the other conditions rules out a device or
    // mode that does not set plain pixels in an image.
    if (!dev || dev->vector || !dev->image || dev->st.xorOn || !gplot_dash_pattern(lineType).isEmpty()) return false;
    return dev->penWidthPxFor(lineWidth) <= 1;
}

int gplot_pen_width_px(const GPlot* dev, double lineWidth) {
    return dev ? std::max(1, dev->penWidthPxFor(lineWidth)) : 1;
}

void gplot_set_world_units(int on) {
    gWorldUnits = on ? 1 : 0;
}

int gplot_set_world(GPlot* dev, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    // Refused before anything is logged or stored, so a rejected call leaves the old world and the
    // call log untouched.
    if (!dev || x0 == x1 || y0 == y1) return -1;
    dev->record("set_world", x0, y0, x1, y1);
    setWorld(dev, x0, y0, x1, y1);
    // The clip is kept in world coordinates but the painter holds it in device pixels, so it must
    // be mapped again through the new world. On a recording device this adds a set_clip_world line
    // after the set_world one.
    if (dev->st.clipOn)
        gplot_set_clip_world(dev, dev->st.clip[0], dev->st.clip[1], dev->st.clip[2], dev->st.clip[3]);
    return 0;
}

int gplot_get_world(const GPlot* dev, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
    if (!dev) return -1;
    *x0 = dev->world[0];
    *y0 = dev->world[1];
    *x1 = dev->world[2];
    *y1 = dev->world[3];
    return 0;
}

GPointT gplot_world_to_device(const GPlot* dev, GPointT world) {
    if (!dev) return world;
    const QPoint p = dev->map(world);
    return {p.x(), p.y()};
}

GPointT gplot_device_to_world(const GPlot* dev, GPointT pixel) {
    if (!dev || dev->widthPx < 1 || dev->heightPx < 1) return pixel;
    // The corners are widened to double before subtracting, since the difference of two int32
    // values can overflow.
    const double wx =
        dev->world[0] + pixel.x * (static_cast<double>(dev->world[2]) - dev->world[0]) / dev->widthPx;
    // Pixel rows count down from the top, so y starts at the top corner and runs toward the bottom
    // one. With a world of (0, 0) to (8000, 6000) on 800 x 600 pixels, pixel (400, 150) gives x =
    // 4000 and y = 6000 - 1500 = 4500.
    const double wy =
        dev->world[3] + pixel.y * (static_cast<double>(dev->world[1]) - dev->world[3]) / dev->heightPx;
    // Halves round up on both sides of zero (-2.5 becomes -2), so the rounding does not change
    // direction where the world crosses zero.
    return {static_cast<int32_t>(std::floor(wx + 0.5)), static_cast<int32_t>(std::floor(wy + 0.5))};
}

void gplot_get_pixels_perinch(const GPlot* dev, double* x, double* y) {
    *x = dev ? dev->ppiX : kScreenPpi;
    *y = dev ? dev->ppiY : kScreenPpi;
}

void gxwin_get_pixels_perinch(const GPlot* dev, int* widthPx, int* heightPx, float* xPpi, float* yPpi) {
    if (widthPx) *widthPx = dev ? dev->widthPx : 0;
    if (heightPx) *heightPx = dev ? dev->heightPx : 0;
    if (xPpi) *xPpi = static_cast<float>(dev ? dev->ppiX : kScreenPpi);
    if (yPpi) *yPpi = static_cast<float>(dev ? dev->ppiY : kScreenPpi);
}

void gplot_set_clip_world(GPlot* dev, int32_t x0, int32_t y0, int32_t x1, int32_t y1) {
    if (!dev) return;
    dev->record("set_clip_world", x0, y0, x1, y1);
    dev->st.clipOn = true;
    dev->st.clip[0] = x0;
    dev->st.clip[1] = y0;
    dev->st.clip[2] = x1;
    dev->st.clip[3] = y1;
    // The clip is already stored by now, so the state stays right even when no painter is active
    // to receive it.
    if (!dev->painter.isActive()) return;
    // The clip includes both corner pixels.
    const QRect r = QRect(dev->map({x0, y0}), dev->map({x1, y1})).normalized();
    // The corners may come in any order and the y axis may flip them, hence the normalized
    // rectangle. ReplaceClip makes a new clip supersede the previous one instead of intersecting
    // with it.
    dev->painter.setClipRect(r, Qt::ReplaceClip);
}

int gplot_get_clip_world(const GPlot* dev, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1) {
    if (!dev) return 0;
    // Without a clip the world's corners stand in, so the outputs describe the drawable area
    // either way.
    const int32_t* src = dev->st.clipOn ? dev->st.clip : dev->world;
    *x0 = src[0];
    *y0 = src[1];
    *x1 = src[2];
    *y1 = src[3];
    return dev->st.clipOn ? 1 : 0;
}

void gplot_unset_clip_world(GPlot* dev) {
    if (!dev) return;
    dev->record("unset_clip_world");
    // Only the flag is cleared; the old corners stay in st.clip and mean nothing while it is off.
    dev->st.clipOn = false;
    if (dev->painter.isActive()) dev->painter.setClipping(false);
}

void gplot_clear_clip_world(GPlot* dev) {
    if (!dev) return;
    dev->record("clear_clip_world");
    dev->dropLayer(); // clearing is no drawing a layer can keep
    if (!dev->ready || !dev->painter.isActive()) return;
    // Uses the painter's clip, which is already in device pixels, rather than mapping st.clip
    // again.
    const QRect r = dev->st.clipOn ? dev->painter.clipBoundingRect().toAlignedRect()
                                   : QRect(0, 0, dev->widthPx, dev->heightPx);
    dev->clearRect(r);
}

void gplot_clear_rectangle2_world(GPlot* dev, GPointT c1, GPointT c2) {
    if (!dev) return;
    dev->record("clear_rectangle2_world", c1.x, c1.y, c2.x, c2.y);
    dev->dropLayer(); // clearing is no drawing a layer can keep
    if (!dev->ready || !dev->painter.isActive()) return;
    const QRect r = QRect(dev->map(c1), dev->map(c2)).normalized();
    // The painter clips what it fills; the direct clear covers only what lies within its clip.
    QRect bounds;
    // True when part of the rectangle sticks out of the bounds. That case goes through the
    // painter, which trims the fill to its clip; a rectangle wholly inside takes the direct clear
    // at the end.
    if (dev->rasterBounds(bounds) && (r & bounds) != r) {
        // The fill has to paint over what is there; in an XOR mode it would combine with the old
        // pixels.
        if (!dev->vector) dev->painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        dev->painter.fillRect(r, gplot_palette_color(dev->st.background));
        dev->commitInk();
        if (dev->image && dev->painter.device() == dev->image.get()) dev->ink.Mark(r);
        return;
    }
    dev->clearRect(r);
}

void gplot_set_foreground_color(GPlot* dev, int color) {
    if (!dev) return;
    dev->record("set_foreground_color", color);
    // Like the setters after it, this only stores the value in the state and does not touch the
    // painter.
    dev->st.foreground = color;
}

void gplot_set_background_color(GPlot* dev, int color) {
    if (!dev) return;
    dev->record("set_background_color", color);
    dev->st.background = color;
}

void gplot_set_line_width(GPlot* dev, int width) {
    if (!dev) return;
    dev->record("set_line_width", width);
    // The log above keeps the argument as passed: a width of -3 is logged as -3 but stored as 0.
    dev->st.lineWidth = std::max(0, width);
}

void gplot_set_line_type(GPlot* dev, int type) {
    if (!dev) return;
    dev->record("set_line_type", type);
    dev->st.lineType = type;
}

void gplot_set_fill_pattern(GPlot* dev, int pattern) {
    if (!dev) return;
    dev->record("set_fill_pattern", pattern);
    dev->st.fill = pattern;
}

void gplot_set_xor_drawing_mode(GPlot* dev, int on, int color) {
    if (!dev) return;
    dev->record("set_xor_drawing_mode", on, color);
    dev->st.xorOn = on ? 1 : 0;
    dev->st.xorColor = color;
}

void gplot_set_marker(GPlot* dev, int marker) {
    if (!dev) return;
    dev->record("set_marker", marker);
    dev->st.marker = marker;
}

void gplot_set_ascii_text_justification(GPlot* dev, int justification) {
    if (!dev) return;
    dev->record("set_ascii_text_justification", justification);
    // Values outside 1 to 3 fall back to left, so the stored state holds only the three known
    // settings.
    dev->st.justification = justification >= 1 && justification <= 3 ? justification : 1;
}

QPainter* gwinqt_getPainter(GPlot* dev) {
    if (!dev || !dev->painter.isActive()) return nullptr;
    // Whatever is drawn through it is not tracked: the next clear writes the whole image.
    dev->ink.MarkAll();
    // The device keeps ownership and gplot_close ends this painter, so callers must not hold the
    // pointer beyond that.
    return &dev->painter;
}

void gplot_set_recording(GPlot* dev, bool on) {
    // Lines already logged stay when recording is switched off; gplot_clear_recording removes
    // them.
    if (dev) dev->recording = on;
}

const std::vector<std::string>& gplot_get_recording(const GPlot* dev) {
    // The function returns a reference, so a null device needs an empty list that outlives the
    // call.
    static const std::vector<std::string> none;
    return dev ? dev->log : none;
}

void gplot_clear_recording(GPlot* dev) {
    if (dev) dev->log.clear();
}

GPlotSaveDrawingStateHelper::GPlotSaveDrawingStateHelper(GPlot* dev) : dev_(dev) {
    // Copies attributes, pen and clip. The world is not part of this state, so one set during the
    // helper's lifetime stays in force.
    if (dev_) saved_ = dev_->st;
}

GPlotSaveDrawingStateHelper::~GPlotSaveDrawingStateHelper() {
    // The destructor uses the device, so the helper must go out of scope before gplot_close frees
    // it.
    if (!dev_) return;
    // Compared before the state is overwritten, as the difference would be lost afterwards.
    const bool clipChanged =
        saved_.clipOn != dev_->st.clipOn || !std::equal(saved_.clip, saved_.clip + 4, dev_->st.clip);
    dev_->st = saved_;
    if (!clipChanged) return;
    // Restoring the state alone would leave the painter with the wrong clip, so a changed clip
    // goes through the public calls. On a recording device that logs one more line, while the
    // restored attributes log nothing.
    if (saved_.clipOn)
        gplot_set_clip_world(dev_, saved_.clip[0], saved_.clip[1], saved_.clip[2], saved_.clip[3]);
    else
        gplot_unset_clip_world(dev_);
}
