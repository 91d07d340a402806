// A Smith chart's grid redrawn (its circles, arcs, outer circle, boundary lines and value labels),
// against two baselines measured in the same run:
// - a plain program that draws the same picture: the same curves and labels, decided by the same closed
//   forms, drawn straight onto an image with QPainter (integer polylines along the arcs, flattened to
//   the device's tolerance: chords within 1/32 of a pixel of the circle, ends on whole pixels; rotated
//   text) without the view, the device or the axis objects (aim smith_grid_RHO_SIZE: at most 1.5);
// - the grid, tick marks and tick labels of a rectangular plot of the same size on the same device
//   (aim smith_grid_over_rect_worst: the worst row's ratio at most 4).
// One row per display radius rho (0.1, 1, 5, 150 and 10^6) and chart size (400 and 1920 pixels
// across); each figure is the median over the repetitions of the chart's time over the baseline's, the
// sides timed one after the other in each iteration, the plain program first in one iteration and last
// in the next, every interval on the thread's CPU clock (another process's time slices land on neither
// side). The pictures are checked once per row: the share
// of the Smith grid's inked pixels with no ink of the plain picture within one pixel is printed, for the
// curves alone (more than 1% fails the row: not the same work) and with the labels, whose glyphs the
// two text paths draw differently; the rectangular plot must ink every grid line it laid out, along
// its whole length, and its tick labels (else it did less than its share and the row fails).
// Build with -DCMAKE_BUILD_TYPE=Release.
#include "BenchAims.h"
#include "BenchCpuClock.h"
#include "BenchHeadless.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVsmithAxisC.h"
#include "plot/PVsmithTickC.h"
#include "plot/pvs_smith_density.h"
#include "plot/pvs_smith_grid.h"
#include "plot/pvs_smith_labels.h"
#include "plot/PVtickC.h"
#include "plotdev/GPlot.h"
#include "view/PVdeviceRefT.h"
#include "view/PVviewC.h"

#include <QFont>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImage>
#include <QPainter>
#include <QPolygon>
#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <cstdio>
#include <map>
#include <memory>
#include <numbers>
#include <set>
#include <string>
#include <vector>

namespace {

using Clock = bench::ThreadCpuClock;
double seconds(Clock::time_point a, Clock::time_point b) { return std::chrono::duration<double>(b - a).count(); }

constexpr int kUnits = 10; // world units per pixel
constexpr double kLimit = 1.5;
// The Smith grid against a rectangular plot's grid, ticks and labels, on the worst row.
constexpr double kRectLimit = 4.0;
const char* const kRectAim = "smith_grid_over_rect_worst";
// The share of the curves' ink allowed to lie farther than a pixel from the other picture's (roundings
// move a pixel here and there where the curves crowd towards Gamma = 1).
constexpr double kSameCurves = 0.01;

std::string aimName(double rho, int px) {
    char b[64];
    std::snprintf(b, sizeof b, "smith_grid_rho_%g_%dpx", rho, px);
    return b;
}

// The share of the pixels either image inks (not white) that the other does not ink within one pixel.
double farInk(const QImage& a, const QImage& b) {
    auto ink = [](const QImage& i, int x, int y) {
        return x >= 0 && y >= 0 && x < i.width() && y < i.height() && (i.pixel(x, y) & 0xffffff) != 0xffffff;
    };
    auto near = [&](const QImage& i, int x, int y) {
        for (int dy = -1; dy <= 1; ++dy)
            for (int dx = -1; dx <= 1; ++dx)
                if (ink(i, x + dx, y + dy)) return true;
        return false;
    };
    int64_t inked = 0, far = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) {
            const bool ia = ink(a, x, y), ib = ink(b, x, y);
            inked += ia || ib;
            far += (ia && !near(b, x, y)) || (ib && !near(a, x, y));
        }
    return inked ? double(far) / double(inked) : 0;
}

// The chart's two axes over a square image: the X axis draws the circles, their labels and the outer
// circle, the Y axis the arcs, their labels and the boundary lines.
struct ChartT {
    int px;
    double rho;
    std::unique_ptr<GPlot, int (*)(GPlot*)> dev;
    std::shared_ptr<PVdeviceRefT> holder = std::make_shared<PVdeviceRefT>();
    std::unique_ptr<PVviewC> view;
    PVsmithAxisC x, y;

    ChartT(int pixels, double r)
        : px(pixels), rho(r), dev(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, pixels, pixels), gplot_close) {
        const int32_t w = px * kUnits;
        gplot_set_world(dev.get(), 0, w, w, 0);
        holder->device = dev.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, w, w), PVrectT::Init(0, 0, w, w), 1.0, 1);
        view->SetDevice(holder);
        const PVrectT box = PVrectT::Init(0, 0, w, w);
        const int density = pvs_smith_grid_density(px, rho);
        for (PVsmithAxisC* a : {&x, &y}) {
            a->SetOrientation(a == &x ? 1 : 2);
            a->SetGeometry(box, 0, 0, 0, 0);
            a->SetAutoscale(0);
            a->SetRange(-rho, rho);
            a->Transform().SetLogicalRange(-rho, 2 * rho);
            a->SetGridDensity(density);
            a->SetLabelsOn(0);
            a->LayoutTicks();
        }
    }
    void Clear() {
        view->SetBackgroundColor(8);
        gplot_clear_clip_world(dev.get());
    }
    void Draw() {
        x.Draw(view.get(), nullptr);
        y.Draw(view.get(), nullptr);
        PVviewC::FlushPrimitiveBatch();
    }
    QImage Image() const { return static_cast<QImage*>(gwinqt_getPainter(dev.get())->device())->copy(); }
    // The labels' height in pixels, as the chart's view sizes them.
    double LabelPixels() {
        view->SetFont(x.TickFont());
        view->SetFontSize(static_cast<PVsmithTickC*>(x.Tick())->LabelFontSize(view.get()));
        int32_t w = 0, h = 0;
        view->GetTextSize(StringC("0.5"), w, h);
        return double(h) / kUnits;
    }
};

// A rectangular plot's X and Y axes over the same device and size as the chart: their grid lines, tick
// marks and tick labels, in the same label size as the chart's grid values.
struct RectT {
    ChartT& c;
    PVrectAxisC x, y;
    std::vector<int32_t> gridX, gridY; // world positions of the laid-out grid lines

    explicit RectT(ChartT& chart) : c(chart) {
        const int32_t w = c.px * kUnits;
        const PVrectT box = PVrectT::Init(0, 0, w, w);
        const int32_t margin = w / 6;
        const int32_t size = static_cast<PVsmithTickC*>(c.x.Tick())->LabelFontSize(c.view.get());
        for (PVrectAxisC* a : {&x, &y}) {
            a->SetOrientation(a == &x ? 1 : 2);
            a->EnsureTick();
            a->SetAutoscale(0);
            a->SetRange(-c.rho, c.rho);
            a->Transform().SetLogicalRange(-c.rho, 2 * c.rho);
            a->SetGeometry(box, margin, margin, margin / 4, margin / 4);
            a->SetGridOn(1);
            a->SetTicksOn(1);
            a->SetLabelsOn(1);
            a->SetTickFontSize(size);
            a->SetFontSize(size);
            a->LayoutTicks();
            // Without a plot the numbers are built directly (a plot adds its axis titles).
            a->BuildTickLabels();
            a->LayoutTickLabels(PVrectT(), c.view.get());
        }
        for (PVrectAxisC* a : {&x, &y}) {
            const PVtickC* t = a->Tick();
            for (int32_t i = 0; t && i < int32_t(t->Count()) + 1; ++i) {
                const double v = t->GetTickValue(i);
                if (!(v >= a->Minimum() - 1e-9 * c.rho && v <= a->Maximum() + 1e-9 * c.rho)) continue;
                (a == &x ? gridX : gridY).push_back(a->Transform().ToPhysical(v, a->Orientation()));
            }
        }
    }
    void Draw() {
        x.Draw(c.view.get(), nullptr);
        y.Draw(c.view.get(), nullptr);
        PVviewC::FlushPrimitiveBatch();
    }
    // Why the picture is not the plot's grid, ticks and labels; empty when it is.
    std::string Check(const QImage& image) const {
        const int32_t w = c.px * kUnits, margin = w / 6;
        auto inkNear = [&](int px, int py) {
            for (int dy = -1; dy <= 1; ++dy)
                for (int dx = -1; dx <= 1; ++dx) {
                    const int qx = px + dx, qy = py + dy;
                    if (qx >= 0 && qy >= 0 && qx < image.width() && qy < image.height() &&
                        (image.pixel(qx, qy) & 0xffffff) != 0xffffff)
                        return true;
                }
            return false;
        };
        if (gridX.size() < 3 || gridY.size() < 3) return "fewer than three grid lines laid out";
        // Every grid line is inked along the whole plot region (sampled every few pixels).
        const int lo = (margin / 4) / kUnits + 2, hi = (w - margin) / kUnits - 2;
        for (int32_t gx : gridX)
            for (int py = lo; py < hi; py += 7)
                if (!inkNear(gx / kUnits, py)) return "a vertical grid line is missing";
        for (int32_t gy : gridY)
            for (int px = margin / kUnits + 2; px < (w - margin / 4) / kUnits - 2; px += 7)
                if (!inkNear(px, gy / kUnits)) return "a horizontal grid line is missing";
        // Tick labels: ink in the margins beside the axes, left of the Y axis and below the X axis.
        int64_t left = 0, below = 0;
        for (int py = 0; py < image.height(); ++py)
            for (int px = 0; px < image.width(); ++px) {
                if ((image.pixel(px, py) & 0xffffff) == 0xffffff) continue;
                left += px < margin / kUnits - 4;
                below += py > (w - margin) / kUnits + 4 && px > margin / kUnits;
            }
        if (left == 0) return "no Y tick labels";
        if (below == 0) return "no X tick labels";
        return std::string();
    }
};

// The plain program: the same closed forms decide, QPainter draws.
struct PlainT {
    int px;
    double rho;
    int density;
    QImage image;
    QFont font;
    double unit, c0;
    // The polyline of the arc being drawn, reused.
    mutable QPolygon line;

    PlainT(int pixels, double r, double labelPixels)
        : px(pixels), rho(r), density(pvs_smith_grid_density(pixels, r)), image(pixels, pixels, QImage::Format_RGB32) {
        font.setPixelSize(std::max(1, int(std::lround(labelPixels))));
        unit = px / (2 * rho);
        c0 = px / 2.0;
    }
    struct MetricsT : PVsmithTextMetricsT {
        QFontMetricsF m;
        double unit;
        MetricsT(const QFont& f, double u) : m(f), unit(u) {}
        void Size(const StringC& text, double& width, double& height) const override {
            width = m.horizontalAdvance(QString::fromStdString(text.str())) / unit;
            height = m.height() / unit;
        }
        double CharWidth() const override { return m.averageCharWidth() / unit; }
    };
    void Arc(QPainter& p, const PVsmithPieceT& a) const {
        const double r = a.radius * unit;
        // Flattened to the device's tolerance: chords no farther than 1/32 of a pixel from the circle
        // (2 sqrt(r) chords a radian; the same count, at most 4096), their ends on whole pixels, drawn as
        // an integer polyline (QPainter's own arcs take their angles in sixteenths of a degree, which
        // moves arcs of large radius, a zoomed-in chart's, by pixels).
        const double a0 = std::atan2(a.sv - a.cv, a.su - a.cu);
        const int steps = std::clamp(int(std::abs(a.sweep) * std::sqrt(std::max(r, 1.0)) * 2), 4, 4096);
        line.resize(steps + 1);
        for (int i = 0; i <= steps; ++i) {
            const double t = a0 + a.sweep * i / steps;
            line[i] = QPoint(int(std::lround(c0 + (a.cu + a.radius * std::cos(t)) * unit)),
                             int(std::lround(c0 - (a.cv + a.radius * std::sin(t)) * unit)));
        }
        p.drawPolyline(line);
    }
    void Draw(bool labels) {
        image.fill(Qt::white);
        QPainter p(&image);
        p.setPen(QPen(Qt::black, 0));
        // The outer circle and its diameter; the boundary line through Gamma = 1 when zoomed out.
        const double R = rho * unit;
        p.drawEllipse(QRectF(c0 - R, c0 - R, 2 * R, 2 * R));
        p.drawLine(QPointF(0, c0), QPointF(px, c0));
        if (rho > 1.001) {
            const double h = std::sqrt(rho * rho - 1) * unit;
            p.drawLine(QPointF(c0 + unit, c0 - h), QPointF(c0 + unit, c0 + h));
        }
        for (const PVsmithCurveT& c : pvs_smith_circles(density, rho))
            for (const PVsmithPieceT& a : pvs_smith_circle_row(c.value, c.end, rho))
                Arc(p, a);
        for (const PVsmithCurveT& c : pvs_smith_arcs(density, rho))
            for (const PVsmithPieceT& a : pvs_smith_arc_row(c.value, c.end, rho))
                Arc(p, a);
        if (!labels) return;
        p.setFont(font);
        const MetricsT m(font, unit);
        auto text = [&](const std::vector<PVsmithLabelT>& all) {
            for (const PVsmithLabelT& l : all) {
                p.save();
                p.translate(c0 + l.u * unit, c0 - l.v * unit);
                p.rotate(-l.angle * 180 / std::numbers::pi);
                p.drawText(QPointF(0, 0), QString::fromStdString(l.text.str()));
                p.restore();
            }
        };
        text(pvs_smith_circle_labels(density, rho, m));
        text(pvs_smith_arc_labels(density, rho, m));
    }
};

// Each row's Smith grid time over the rectangular plot's, per repetition; the worst row's median is the
// aim's figure.
std::map<std::string, std::vector<double>>& rectRatios() {
    static std::map<std::string, std::vector<double>> ratios;
    return ratios;
}

void Time(benchmark::State& state, ChartT& chart, PlainT& plain, RectT& rect, const std::string& aim);

void BM_SmithGrid(benchmark::State& state, double rho, int px) {
    ChartT chart(px, rho);
    PlainT plain(px, rho, chart.LabelPixels());
    RectT rect(chart);
    const std::string aim = aimName(rho, px);
    static std::set<std::string> compared;
    if (!compared.insert(aim).second) return Time(state, chart, plain, rect, aim);
    // The pictures, once per row: the curves alone (labels off on both sides), then everything.
    for (PVsmithAxisC* a : {&chart.x, &chart.y})
        if (auto* t = dynamic_cast<PVsmithTickC*>(a->Tick())) t->SetLabelsShown(false);
    chart.Clear();
    chart.Draw();
    plain.Draw(false);
    const double curves = farInk(chart.Image(), plain.image);
    if (const char* dir = std::getenv("PVS_BENCH_PNG_DIR")) {
        chart.Image().save(QString("%1/%2_chart.png").arg(dir, aim.c_str()));
        plain.image.save(QString("%1/%2_plain.png").arg(dir, aim.c_str()));
    }
    for (PVsmithAxisC* a : {&chart.x, &chart.y})
        if (auto* t = dynamic_cast<PVsmithTickC*>(a->Tick())) t->SetLabelsShown(true);
    chart.Clear();
    chart.Draw();
    plain.Draw(true);
    const double all = farInk(chart.Image(), plain.image);
    std::printf("# picture %s (density %d): %.3f%% of the curves' ink and %.3f%% with the labels lie farther than a "
                "pixel from the plain program's\n",
                aim.c_str(), chart.x.GridDensity(), 100 * curves, 100 * all);
    // A row whose pictures differ is still timed (every repetition runs alike), but the program fails.
    if (curves > kSameCurves) bench::Aims().Fail(aim + ": the chart and the plain program drew different curves");
    chart.Clear();
    rect.Draw();
    const std::string rectFault = rect.Check(chart.Image());
    if (const char* dir = std::getenv("PVS_BENCH_PNG_DIR"))
        chart.Image().save(QString("%1/%2_rect.png").arg(dir, aim.c_str()));
    std::printf("# picture %s: the rectangular plot has %zu x %zu grid lines%s%s\n", aim.c_str(), rect.gridX.size(),
                rect.gridY.size(), rectFault.empty() ? ", all inked, and tick labels" : ": ", rectFault.c_str());
    if (!rectFault.empty()) bench::Aims().Fail(aim + ": the rectangular plot's picture: " + rectFault);
    Time(state, chart, plain, rect, aim);
}

void Time(benchmark::State& state, ChartT& chart, PlainT& plain, RectT& rect, const std::string& aim) {
    double ours = 0, theirs = 0, rectangular = 0;
    int round = 0;
    for (auto _ : state) {
        // The sides take turns: the plain program first in one iteration, last in the next.
        const bool plainFirst = (++round % 2) == 1;
        double plainTime = 0;
        if (plainFirst) {
            const auto t = Clock::now();
            plain.Draw(true);
            plainTime = seconds(t, Clock::now());
        }
        auto t1 = Clock::now();
        chart.Clear();
        chart.Draw();
        auto t2 = Clock::now();
        chart.Clear();
        rect.Draw();
        auto t3 = Clock::now();
        if (!plainFirst) {
            const auto t = Clock::now();
            plain.Draw(true);
            plainTime = seconds(t, Clock::now());
        }
        theirs += plainTime;
        ours += seconds(t1, t2);
        rectangular += seconds(t2, t3);
        bench::Aims().Record(aim, seconds(t1, t2) / plainTime);
        state.SetIterationTime(seconds(t1, t2));
    }
    rectRatios()[aim].push_back(ours / rectangular);
    state.counters["ratio"] = ours / theirs;
    state.counters["over_rect"] = ours / rectangular;
    state.counters["plain_ms"] = theirs * 1e3 / double(state.iterations());
    state.counters["rect_ms"] = rectangular * 1e3 / double(state.iterations());
}

} // namespace

int main(int argc, char** argv) {
    bench::HeadlessUnlessTold();
    QGuiApplication app(argc, argv);
    benchmark::Initialize(&argc, argv);
    for (double rho : {0.1, 1.0, 5.0, 150.0, 1e6})
        for (int px : {400, 1920}) {
            bench::Aims().Define(aimName(rho, px), kLimit);
            benchmark::RegisterBenchmark(("BM_SmithGrid/" + aimName(rho, px)).c_str(), BM_SmithGrid, rho, px)
                ->UseManualTime()
                ->Unit(benchmark::kMillisecond)
                ->Iterations(20)
                ->Repetitions(5)
                ->ReportAggregatesOnly(true);
        }
    // 3.51 on one machine, 4.6-4.73 on another of the same make.
    bench::Aims().Define(kRectAim, kRectLimit, true, bench::kAtItsLimit);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    // The worst row decides the aim; every row is printed.
    double worst = 0;
    for (const auto& [row, ratios] : rectRatios()) {
        const double median = bench::AimsC::Median(ratios);
        std::printf("# %s: the Smith grid takes %.3g times the rectangular plot's grid, ticks and labels\n",
                    row.c_str(), median);
        worst = std::max(worst, median);
    }
    if (!rectRatios().empty()) bench::Aims().Record(kRectAim, worst);
    bench::Aims().Print();
    return bench::Aims().Failed() ? 1 : 0;
}
