// The plot device: drawing in integer world coordinates onto a screen image, PNG, SVG, printer/PDF, EMF,
// the clipboard or a recording device, all through one QPainter path.
#pragma once

#include "plotdev/GPixelFill.h"
#include "plotdev/GTileRun.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class GPlot;
class GFontTable;
class QPainter;

// World points and the batch entries the drawing calls take; layouts are fixed (8, 16, 16, 16, 20 bytes)
// so callers can fill them in place.
struct GPointT {
    int32_t x = 0;
    int32_t y = 0;
};
struct GSegmentT {
    GPointT a;
    GPointT b;
};
struct GRectT {
    int32_t xmin = 0;
    int32_t ymin = 0;
    int32_t xmax = 0;
    int32_t ymax = 0;
};
struct GPolygonT {
    GPointT* points = nullptr;
    int32_t count = 0;
};
// An arc around `centre` starting at `start`, sweeping `sweep` thousandths of a degree from the device's
// x axis toward its y axis (which points down), so positive sweeps turn clockwise as seen.
struct GArcT {
    GPointT start;
    GPointT centre;
    int32_t sweep = 0;
};
// A run of `length` device pixels of row y from x on.
struct GPixelRunT {
    int32_t y = 0;
    int32_t x = 0;
    int32_t length = 0;
};
// Runs work(k) for every part k in [0, parts), side by side where it can, and returns once all have ended.
using GPartsRunT = void (*)(int parts, const std::function<void(int)>& work);

// Device types of gplot_open; the type is also the device's kind number.
enum GPlotTypeE {
    GPLOT_SCREEN = 1,    // offscreen backing image of a window (GPlotWidget shows it)
    GPLOT_PRINTER = 2,   // a QPrinter given as the printer widget, or a PDF file when none is given
    GPLOT_PDF = 3,       // a PDF file
    GPLOT_SVG = 6,       // an SVG file
    GPLOT_EMF = 7,       // an enhanced metafile
    GPLOT_IMAGE = 8,     // a PNG file written at close
    GPLOT_CLIPBOARD = 9, // image and SVG put on the system clipboard at close
    GPLOT_RECORD = 10,   // an image that also logs every call (for tests)
};

// Fill patterns besides the device hatches (0 and up).
enum { GPLOT_FILL_NONE = -1, GPLOT_FILL_SOLID = -2 };

// Opening and closing. Width and height are device pixels; file devices without a size use 800 x 600.
// An SVG device takes them as pixels of 96 per inch for the picture's size in millimetres and draws in
// finer units (600 per inch) inside it.
// Every open answers null on failure and prints nothing.
GPlot* gplot_open(int type, const char* name, int reserved1, int reserved2, void* printerWidget,
                  double width = 0, double height = 0);
GPlot* gplot_open_clipboard_new(int reserved, double width, double height);
// Finishes the output (writes the file, fills the clipboard) and frees the device; 0 on success, -1 when
// the output could not be written. A null device answers -1.
int gplot_close(GPlot* dev);
// Starts a new page on printer and PDF devices (0); other devices answer -1.
int gplot_new_page(GPlot* dev);
// Repaints the window of a screen device at once.
void gplot_force_display_repaint_now(GPlot* dev);
// What the device's image holds: between gplot_begin_frame and gplot_end_frame (they nest) a picture is
// being drawn on it, and from gplot_set_frame_pending(dev, true) (the image was cleared for a picture)
// until the next frame ends it holds no picture. The window does not show the image while a frame is
// drawn (whatever lets events in meanwhile, a progress dialog or a wait for the dataset server, would put
// half a picture on the screen): it keeps what it showed and repaints when the frame ends. With the
// environment variable PVS_PAINT_LOG naming a file, every repaint of a screen device's window appends
// "paint <CLOCK_MONOTONIC ns> <x> <y> <width> <height> <1 finished | 0 not>" to it, a not finished one
// followed by why: "drawing" (a frame is being drawn) or "cleared" (none yet), then, with
// PVS_PAINT_LOG_PICTURES=1 too, "picture=<hash of the whole picture shown after it>"; every repaint held
// back appends "held <ns>". For timing tools.
void gplot_begin_frame(GPlot* dev);
void gplot_end_frame(GPlot* dev);
void gplot_set_frame_pending(GPlot* dev, bool pending);
bool gplot_frame_finished(const GPlot* dev);

// Device facts.
int gplot_get_kind(const GPlot* dev);
bool gplot_is_ready(const GPlot* dev);
bool gplot_is_vector(const GPlot* dev);
// Whether lines of this width (world units) and type are drawn as solid one-pixel lines straight into
// a raster image, each setting exactly the pixels its thin-line walk gives (no XOR).
bool gplot_draws_hairlines(const GPlot* dev, double lineWidth, int lineType);
// The width in pixels the device strokes a pen of this width (world units) with; 1 without a device.
int gplot_pen_width_px(const GPlot* dev, double lineWidth);
// 1: coordinates are world units; 0: device pixels (y down from the top left). Applies to devices opened
// afterwards; every device starts in world units with the world equal to its pixel rectangle, y up.
void gplot_set_world_units(int on);

// The world: (x0, y0) is the bottom-left corner of the device, (x1, y1) the top-right one. Either axis may
// run either way. A degenerate world (x0 == x1 or y0 == y1) is refused (-1).
int gplot_set_world(GPlot* dev, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
int gplot_get_world(const GPlot* dev, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
GPointT gplot_world_to_device(const GPlot* dev, GPointT world);
GPointT gplot_device_to_world(const GPlot* dev, GPointT pixel);
void gplot_get_pixels_perinch(const GPlot* dev, double* x, double* y);
// Size in pixels and resolution; any output may be null.
void gxwin_get_pixels_perinch(const GPlot* dev, int* widthPx, int* heightPx, float* xPpi, float* yPpi);

// Clipping, in world coordinates (corners in any order).
void gplot_set_clip_world(GPlot* dev, int32_t x0, int32_t y0, int32_t x1, int32_t y1);
// Answers 1 and the clip corners when a clip is set, else 0 and the world.
int gplot_get_clip_world(const GPlot* dev, int32_t* x0, int32_t* y0, int32_t* x1, int32_t* y1);
void gplot_unset_clip_world(GPlot* dev);
// Fills the clip area (the whole device without a clip) with the background colour.
void gplot_clear_clip_world(GPlot* dev);
void gplot_clear_rectangle2_world(GPlot* dev, GPointT c1, GPointT c2);

// Attributes. Colours are palette indices; the line width and marker size are world units.
void gplot_set_foreground_color(GPlot* dev, int color);
void gplot_set_background_color(GPlot* dev, int color);
void gplot_set_line_width(GPlot* dev, int width);
void gplot_set_line_type(GPlot* dev, int type);
void gplot_set_fill_pattern(GPlot* dev, int pattern);
// XOR drawing: every pixel drawn is XOR-ed with the foreground colour XOR the background colour, so a
// figure drawn twice leaves the image as it was; vector devices draw nothing while XOR is on.
void gplot_set_xor_drawing_mode(GPlot* dev, int on, int color);
void gplot_set_marker(GPlot* dev, int marker);
// 1 left, 2 centre, 3 right.
void gplot_set_ascii_text_justification(GPlot* dev, int justification);

// Primitives in world coordinates.
void gplot_draw_line_world(GPlot* dev, GPointT p1, GPointT p2);
void gplot_draw_segments_world(GPlot* dev, const GSegmentT* segments, int count);
void gplot_move_to_world(GPlot* dev, GPointT p);
void gplot_draw_to_world(GPlot* dev, GPointT p);
void gplot_draw_lines_world(GPlot* dev, const GPointT* points, int count);
void gplot_draw_polygon_world(GPlot* dev, const GPointT* points, int count);
void gplot_draw_polygons_world(GPlot* dev, const GPolygonT* polygons, int count);
// The segments, then the filled polygons (as the two calls above draw them). With a hairline pen in one
// opaque colour on an image, many of them are drawn in bands of rows side by side by `run` over up to
// `processors` threads (null: on the calling thread).
void gplot_draw_thin_set_world(GPlot* dev, const GSegmentT* segments, int segmentCount, const GPolygonT* polygons,
                               int polygonCount, GPartsRunT run = nullptr, int processors = 1);
void gplot_draw_rectangle2_world(GPlot* dev, GPointT c1, GPointT c2);
void gplot_draw_rectangles_world(GPlot* dev, const GRectT* rects, int count);
void gplot_draw_arc_world(GPlot* dev, GPointT start, GPointT centre, int32_t sweep);
void gplot_draw_arcs_world(GPlot* dev, const GArcT* arcs, int count);
void gplot_draw_marker_world(GPlot* dev, GPointT p, int size);
void gplot_draw_markers_world(GPlot* dev, const GPointT* points, int count, int size);
// Sets the pixels of the runs (device pixels, not world units) in the foreground colour, within the clip:
// what a drawing of one-pixel lines already worked out pixel by pixel, painted once.
void gplot_draw_pixel_runs(GPlot* dev, const GPixelRunT* runs, int count);

// Text in UTF-8 at the baseline of its first line; lines split at "\n" go downward. The size is the
// capital height in world units. A null font draws with the first stroke font table.
void gplot_write_ascii_text_world(GPlot* dev, const GFontTable* font, GPointT pos, int size,
                                  const char* text);
void gplot_write_rotated_ascii_text_world(GPlot* dev, const GFontTable* font, GPointT pos, int size,
                                          double angle, const char* text);
// Extent of the text in world units: *height first, then *width.
void gplot_get_ascii_text_bound_box(GPlot* dev, const GFontTable* font, double size, const char* text,
                                    int* height, int* width);

// The device's painter, in device pixels without a transform; null for a closed device.
QPainter* gwinqt_getPainter(GPlot* dev);

// The calls logged by a device opened with GPLOT_RECORD (or after gplot_set_recording), one line each:
// the call's name without "gplot_", then its arguments separated by blanks.
void gplot_set_recording(GPlot* dev, bool on);
const std::vector<std::string>& gplot_get_recording(const GPlot* dev);
void gplot_clear_recording(GPlot* dev);

// Kept layers of a screen device. What is drawn between gplot_begin_layer and gplot_end_layer lands on
// the device as usual and is also kept, as runs of opaque pixels row by row, so that gplot_draw_layer can
// put exactly those pixels back later in one pass instead of drawing the same calls again. The runs
// ignore the clip at the time they are put back, as the calls ignored it by setting their own. Only the
// drawing calls here are kept: nothing may paint through gwinqt_getPainter meanwhile.
struct GPlotLayerT {
    // Runs shorter than this are kept pixel by pixel: a curve's layer is mostly runs of one to three
    // pixels, whose varying lengths cost a mispredicted loop each when filled as runs.
    static constexpr int32_t kLongRun = 8;
    using RunT = GFillRunT; // row, first pixel, length and colour
    // A pixel of a short run: its index in the image (y * widthPx + x) and its colour.
    struct PixelT {
        uint32_t index = 0;
        uint32_t argb = 0;
    };
    int widthPx = 0;
    int heightPx = 0;
    std::vector<RunT> runs;     // runs of kLongRun pixels or more (any run, for a layer made by hand)
    std::vector<PixelT> pixels; // the pixels of the shorter runs
    // The device's ink tiles the runs and pixels cover (runs of a table of `tileTableSize` tiles, as
    // GDirtyTilesC keeps them), worked out once for every put back.
    std::vector<GTileRunT> tiles;
    size_t tileTableSize = 0;
};
// Starts keeping; false (and nothing kept) on every device but an unrecorded screen, or while keeping.
bool gplot_begin_layer(GPlot* dev);
// Stops keeping and answers the layer; null when nothing was being kept or what was drawn cannot be put
// back pixel for pixel (partly covered pixels, XOR drawing), the drawing having landed on the device.
std::shared_ptr<const GPlotLayerT> gplot_end_layer(GPlot* dev);
// Puts the layer's pixels on the device; false (and nothing drawn) when the device's size differs or
// it keeps no layers.
bool gplot_draw_layer(GPlot* dev, const GPlotLayerT& layer);

// The drawing state of a device: attributes, pen position and clip.
struct GPlotStateT {
    int foreground = 0;
    int background = 8;
    int lineWidth = 0;
    int lineType = 0;
    int fill = GPLOT_FILL_NONE;
    int marker = 0;
    int justification = 1;
    int xorOn = 0;
    int xorColor = 0;
    GPointT pen;
    bool clipOn = false;
    int32_t clip[4] = {0, 0, 0, 0};
};

// Saves the device's drawing attributes, clip and pen position, and restores them when it goes away.
class GPlotSaveDrawingStateHelper {
public:
    explicit GPlotSaveDrawingStateHelper(GPlot* dev);
    ~GPlotSaveDrawingStateHelper();
    GPlotSaveDrawingStateHelper(const GPlotSaveDrawingStateHelper&) = delete;
    GPlotSaveDrawingStateHelper& operator=(const GPlotSaveDrawingStateHelper&) = delete;

private:
    GPlot* dev_;
    GPlotStateT saved_;
};
