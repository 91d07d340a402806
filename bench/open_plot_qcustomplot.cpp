// The plain program bench/bench-open-plot measures the program against: it opens a dataset with the same
// dataset library, reads the named real variables over their sweep (each read straight into one reused
// buffer pair, the sweep read once when the variables share it), hands them to QCustomPlot as graphs,
// replots once at 1920 x 1080 into its own paint buffer and shows it in a window, as a program written for
// speed would. It ends as soon as the window has painted that picture, without taking anything down: its
// time is the time to its first picture on the window, as the program's is.
// Usage: open_plot_qcustomplot DATASET VARIABLE...   Prints, per graph, what it drew (see main's end);
// non-zero on a failure.
#include "BenchHeadless.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"

#include <QApplication>
#include <qcustomplot.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <ctime>
#include <vector>

namespace {

// A plot that notes when it has painted itself on its window.
class PaintedPlotC : public QCustomPlot {
public:
    bool painted = false;

protected:
    void paintEvent(QPaintEvent* event) override {
        QCustomPlot::paintEvent(event);
        painted = true;
    }
};

} // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: open_plot_qcustomplot DATASET VARIABLE...\n");
        return 2;
    }
    bench::HeadlessUnlessTold();
    QApplication app(argc, argv);
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, argv[1], {}, &error);
    if (!dm) {
        std::fprintf(stderr, "open_plot_qcustomplot: %s\n", error.c_str());
        return 1;
    }
    PaintedPlotC plot;
    plot.resize(1920, 1080);
    plot.setPlottingHint(QCP::phFastPolylines, true);
    std::vector<double> x, y;
    for (int i = 2; i < argc; ++i) {
        QYvar* var = dm->dm_find_var(argv[i]);
        QYdatanodeT node;
        if (!var || !QYvar_locate_data_node(var, {}, node)) {
            std::fprintf(stderr, "open_plot_qcustomplot: no variable %s\n", argv[i]);
            return 1;
        }
        const int64_t n = node.npoints;
        // The sweep once for all variables of the same length (the raw import's variables share it).
        if (int64_t(x.size()) != n) {
            x.resize(size_t(n));
            if (QYdatanode_read_values(node, -1, 0, n, x.data()) != n) return 1;
        }
        y.resize(size_t(n));
        if (QYdatanode_read_values(node, 0, 0, n, y.data()) != n) return 1;
        QVector<QCPGraphData> data(static_cast<int>(n));
        for (int64_t k = 0; k < n; ++k)
            data[int(k)] = QCPGraphData(x[size_t(k)], y[size_t(k)]);
        QCPGraph* g = plot.addGraph();
        g->data()->set(data, true);
        g->setPen(QPen(QColor::fromHsv((i * 97) % 360, 255, 200)));
        g->setName(QString::fromLocal8Bit(argv[i]));
    }
    // The buffers are of no further use: a careful program gives them back before it draws.
    std::vector<double>().swap(x);
    std::vector<double>().swap(y);
    plot.rescaleAxes();
    plot.replot(QCustomPlot::rpImmediateRefresh);
    // The window's first paint puts the replotted buffer on it; the picture is then on the window.
    plot.show();
    while (!plot.painted)
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
    QCoreApplication::processEvents();
    // The moment the picture was on the window (the monotonic clock the benchmark reads too): what
    // follows is the benchmark's check, not the plain program's work.
    timespec now{};
    clock_gettime(CLOCK_MONOTONIC, &now);
    std::printf("painted %.6f\n", double(now.tv_sec) + double(now.tv_nsec) * 1e-9);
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
    std::_Exit(0);
}
