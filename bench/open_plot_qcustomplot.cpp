// The plain program bench/bench-open-plot measures the program against: it opens a dataset with the same
// dataset library and reads the named real variables over their sweep as a QCustomPlot user reads them,
// a block at a time into two small reused buffers, each block copied straight into the graph's own data
// vector (the whole variable is never held twice). It hands them to QCustomPlot as graphs, fits the axes
// to the data and shows the plot in a 1920 x 1080 window; the plot replots itself when it is shown (no
// replot before show(): that one would draw a picture at the widget's default size, thrown away). Before
// its first paint QCustomPlot replots twice, as it does for every user: once for its resize when shown
// and once for the replot its constructor queued, which runs at the first turn of the event loop. It
// ends as soon as the window has painted the replotted picture, without taking anything down: its time
// is the time to its first picture on the window, as the program's is.
// Usage: open_plot_qcustomplot [OPTION...] DATASET VARIABLE...
//   --rect L,T,W,H   the axis rectangle in window pixels (else QCustomPlot lays it out itself): the
//                    benchmark puts the data where the program's plot puts it, so that the pictures compare
//   --edges X0,X1,Y0,Y1  with --rect, where the data's extremes lie in pixels from the rectangle's edges
//                    (the smallest key at left + X0, the largest at right + X1, the largest value at top +
//                    Y0, the smallest at bottom + Y1; fractions allowed): the program's own scale to a
//                    fraction of a pixel, which a dense periodic trace needs for the same picture
//   --pen R,G,B,W    colour and width in pixels of the next variable's line (default: a colour of its own, 1)
//   --hold           after printing, waits for a line on standard input before it ends (the benchmark
//                    grabs the screen meanwhile)
//   --every-point    adaptive sampling off: every point drawn, the exact picture of the data (the
//                    benchmark's picture check; QCustomPlot's sampling joins a pixel column's extreme to the
//                    next column's opposite one, spans the data does not hold when it is dense)
// Prints "painted SECONDS" (the monotonic clock at the first paint of the replotted picture), the number
// of replots before it, and per graph what it drew (see main's end); non-zero on a failure.
#include "BenchHeadless.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"

#include <QApplication>
#include <qcustomplot.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <string>
#include <vector>

namespace {

// A plot that notes whether it has painted a replotted picture on its window.
class PaintedPlotC : public QCustomPlot {
public:
    // Replots so far, and before the first paint of a replotted picture.
    int replots = 0, replotsBeforePaint = 0;
    bool painted = false;
    std::string sizes;

protected:
    void paintEvent(QPaintEvent* event) override {
        QCustomPlot::paintEvent(event);
        // A paint before any replot shows empty buffers: not yet the picture.
        if (replots > 0 && !painted) painted = true, replotsBeforePaint = replots;
    }
    void resizeEvent(QResizeEvent* event) override {
        sizes += std::to_string(event->size().width()) + "x" + std::to_string(event->size().height()) + " ";
        QCustomPlot::resizeEvent(event);
    }
};

// Points read per block: large enough that the dataset library's per-call work is lost in the copying,
// small enough to stay in the cache.
constexpr int64_t kBlock = 1 << 16;

struct PenT {
    QColor colour;
    int width = 1;
};

bool parseDoubles(const char* text, double* out, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = std::strtod(text, &end);
        if (end == text || (i + 1 < count && *end != ',') || (i + 1 == count && *end != 0)) return false;
        text = end + 1;
    }
    return true;
}

// The range that puts lo at from and hi at to on an axis spanning `length` pixels whose range is mapped
// onto [0, length].
QCPRange placed(const QCPRange& data, double from, double to, double length) {
    const double span = (data.upper - data.lower) / ((to - from) / length);
    const double lower = data.lower - from / length * span;
    return QCPRange(lower, lower + span);
}

bool parseInts(const char* text, int* out, int count) {
    for (int i = 0; i < count; ++i) {
        char* end = nullptr;
        out[i] = int(std::strtol(text, &end, 10));
        if (end == text || (i + 1 < count && *end != ',') || (i + 1 == count && *end != 0)) return false;
        text = end + 1;
    }
    return true;
}

} // namespace

int main(int argc, char** argv) {
    bench::HeadlessUnlessTold();
    QApplication app(argc, argv);
    bool hold = false, fixedRect = false, everyPoint = false;
    int rect[4] = {};
    double edges[4] = {};
    std::vector<std::string> names;
    std::vector<PenT> pens;
    PenT nextPen;
    bool penGiven = false;
    const char* dataset = nullptr;
    for (int i = 1; i < argc; ++i) {
        const std::string a = argv[i];
        if (a == "--hold") {
            hold = true;
        } else if (a == "--every-point") {
            everyPoint = true;
        } else if (a == "--rect" && i + 1 < argc) {
            if (!parseInts(argv[++i], rect, 4)) return std::fprintf(stderr, "bad --rect\n"), 2;
            fixedRect = true;
        } else if (a == "--edges" && i + 1 < argc) {
            if (!parseDoubles(argv[++i], edges, 4)) return std::fprintf(stderr, "bad --edges\n"), 2;
        } else if (a == "--pen" && i + 1 < argc) {
            int v[4];
            if (!parseInts(argv[++i], v, 4)) return std::fprintf(stderr, "bad --pen\n"), 2;
            nextPen = {QColor(v[0], v[1], v[2]), v[3]};
            penGiven = true;
        } else if (!dataset) {
            dataset = argv[i];
        } else {
            names.push_back(a);
            pens.push_back(penGiven ? nextPen : PenT{QColor::fromHsv(int(names.size() * 97) % 360, 255, 200), 1});
            penGiven = false;
        }
    }
    if (!dataset || names.empty()) {
        std::fprintf(stderr, "usage: open_plot_qcustomplot [--rect L,T,W,H] [--pen R,G,B,W] [--hold] DATASET "
                             "VARIABLE...\n");
        return 2;
    }
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, dataset, {}, &error);
    if (!dm) {
        std::fprintf(stderr, "open_plot_qcustomplot: %s\n", error.c_str());
        return 1;
    }
    PaintedPlotC plot;
    QObject::connect(&plot, &QCustomPlot::afterReplot, [&plot] { ++plot.replots; });
    plot.resize(1920, 1080);
    plot.setPlottingHint(QCP::phFastPolylines, true);
    // Aliased lines, as the program draws its traces (and faster for QCustomPlot than its default).
    plot.setAntialiasedElements(QCP::aeNone);
    plot.setNotAntialiasedElements(QCP::aeAll);
    std::vector<double> x(kBlock), y(kBlock);
    for (size_t v = 0; v < names.size(); ++v) {
        QYvar* var = dm->dm_find_var(names[v]);
        QYdatanodeT node;
        if (!var || !QYvar_locate_data_node(var, {}, node)) {
            std::fprintf(stderr, "open_plot_qcustomplot: no variable %s\n", names[v].c_str());
            return 1;
        }
        const int64_t n = node.npoints;
        QVector<QCPGraphData> data;
        data.resize(int(n));
        QCPGraphData* out = data.data();
        for (int64_t start = 0; start < n; start += kBlock) {
            const int64_t count = std::min(kBlock, n - start);
            if (QYdatanode_read_values(node, -1, start, count, x.data()) != count ||
                QYdatanode_read_values(node, 0, start, count, y.data()) != count) {
                std::fprintf(stderr, "open_plot_qcustomplot: %s could not be read\n", names[v].c_str());
                return 1;
            }
            for (int64_t k = 0; k < count; ++k)
                out[start + k] = QCPGraphData(x[size_t(k)], y[size_t(k)]);
        }
        QCPGraph* g = plot.addGraph();
        // The container takes the vector over (implicitly shared): no second copy.
        g->data()->set(data, true);
        g->setPen(QPen(pens[v].colour, pens[v].width));
        g->setAntialiased(false);
        g->setAdaptiveSampling(!everyPoint);
        g->setName(QString::fromStdString(names[v]));
    }
    plot.rescaleAxes();
    if (fixedRect) {
        plot.axisRect()->setAutoMargins(QCP::msNone);
        plot.axisRect()->setMargins(QMargins(rect[0], rect[1], 1920 - rect[0] - rect[2], 1080 - rect[1] - rect[3]));
        // Fitted, the range runs from the data's extremes; moved by the edges given. A vertical axis
        // runs upward: the largest value at the top.
        plot.xAxis->setRange(placed(plot.xAxis->range(), edges[0], rect[2] + edges[1], rect[2]));
        plot.yAxis->setRange(placed(plot.yAxis->range(), -edges[3], rect[3] - edges[2], rect[3]));
    }
    // Shown, the plot lays itself out at the window's size and replots (its resize event); the window's
    // first paint after that puts the picture on it.
    plot.show();
    while (!plot.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    // The moment the picture was on the window (the monotonic clock the benchmark reads too): what
    // follows is the benchmark's check, not the plain program's work.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted %.6f\n", double(now.tv_sec) + double(now.tv_nsec) * 1e-9);
    std::printf("replots %d\n", plot.replotsBeforePaint);
    std::printf("# replots %d in all, resized to %s\n", plot.replots, plot.sizes.c_str());
    std::fflush(stdout);
    const QRect r = plot.axisRect()->rect();
    std::printf("axisrect %d %d %d %d\n", r.left(), r.top(), r.width(), r.height());
    // What the plot holds, as QCustomPlot itself reports it, for the benchmark to compare with what the
    // program's traces drew: "drawn NAME POINTS XMIN XMAX YMIN YMAX".
    for (int k = 0; k < plot.graphCount(); ++k) {
        QCPGraph* g = plot.graph(k);
        bool found = false;
        const QCPRange keys = g->getKeyRange(found);
        const QCPRange values = g->getValueRange(found);
        std::printf("drawn %s %d %.17g %.17g %.17g %.17g\n", g->name().toLocal8Bit().constData(),
                    g->data()->size(), keys.lower, keys.upper, values.lower, values.upper);
    }
    std::fflush(stdout);
    if (hold) {
        char line[16];
        (void)!std::fgets(line, sizeof line, stdin);
    }
    std::_Exit(0);
}
