// List plots over long sweeps. Drawing: a list of 10^6 rows laid out and drawn at row 0, at row 999000
// and again after one "ScrollRight", each against a list of 10^3 rows showing as many rows (aim: at most
// 1.5, the work must follow the rows shown, not the rows held). CSV export: 10^6 rows of 3 columns (the
// sweep and two columns of values) against Python's csv module writing the same numbers (aim: at most 2).
// The sweeps are held in memory (BenchMemoryLinkC), so the link costs next to nothing on both sides.
#include "BenchAims.h"
#include "BenchHeadless.h"
#include "BenchMemoryLink.h"
#include "data/PVexpressC.h"
#include "plot/PVcsvExportC.h"
#include "plot/TcsC.h"
#include "plotdev/GPlot.h"
#include "trace/PVtextTraceC.h"
#include "view/PVviewC.h"

#include <benchmark/benchmark.h>

#include <QApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cstdio>
#include <memory>
#include <string>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bench::AimsC& aims() {
    static bench::AimsC a;
    return a;
}

// A list plot with two columns of one memory sweep, drawn on a window's backing image.
struct ListWorldT {
    explicit ListWorldT(int64_t points) : link(points, 1e-6, "time"), plot(PVrectT::Init(0, 0, 6000, 4000)) {
        for (int i = 0; i < 2; ++i) {
            auto* e = new PVexpressC(&link, i ? "w" : "v", "v", 0);
            e->SetQuiet(true);
            e->Activate();
            plot.CreateTrace(e, StringC(), StringC(), 0);
        }
        plot.ListFields().showTable = plot.ListFields().tableMode = 0;
        device.reset(gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 1000, 700));
        gplot_set_world(device.get(), 0, 7000, 10000, 0);
        holder = std::make_shared<PVdeviceRefT>();
        holder->device = device.get();
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 7000, 10000), PVrectT::Init(0, 0, 7000, 10000), 1.0, 1);
        view->SetDevice(holder);
    }
    double Draw(int32_t firstRow, bool scrollRight) {
        plot.ListFields().verticalScroll = firstRow;
        const auto start = Clock::now();
        if (scrollRight) plot.Set("ScrollRight", PVvalT::InitInt(1));
        plot.LayoutListTable(view.get(), nullptr);
        return secondsSince(start);
    }

    BenchMemoryLinkC link;
    TcsC plot;
    std::unique_ptr<GPlot, int (*)(GPlot*)> device{nullptr, gplot_close};
    std::shared_ptr<PVdeviceRefT> holder;
    std::unique_ptr<PVviewC> view;
};

void BM_ListDraw(benchmark::State& state) {
    static ListWorldT large(1'000'000), small(1'000);
    for (auto _ : state) {
        const double base = small.Draw(0, false);
        const double first = large.Draw(0, false);
        const double late = large.Draw(999'000, false);
        const double scrolled = large.Draw(999'000, true);
        aims().Record("draw_1e6_row0_vs_1e3", first / base);
        aims().Record("draw_1e6_row999000_vs_1e3", late / base);
        aims().Record("redraw_after_ScrollRight_vs_1e3", scrolled / base);
        state.counters["base_ms"] = base * 1e3;
        state.counters["late_ms"] = late * 1e3;
    }
}
BENCHMARK(BM_ListDraw)->Iterations(5)->Unit(benchmark::kMillisecond);

// Python's csv module writing 10^6 rows of the same three numbers; its own time, start-up left out.
double pythonSeconds(const std::string& path) {
    const std::string command =
        "python3 -c 'import csv, math, time\nt = time.perf_counter()\nw = csv.writer(open(\"" + path +
        "\", \"w\", newline=\"\"))\nfor i in range(1000000):\n    v = math.sin(i * 1e-3)\n    w.writerow((i * 1e-6, v, "
        "v))\nprint(time.perf_counter() - t)'";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return 0;
    double seconds = 0;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = 0;
    pclose(p);
    return seconds;
}

void BM_CsvExport(benchmark::State& state) {
    static ListWorldT large(1'000'000);
    QTemporaryDir dir;
    for (auto _ : state) {
        const std::string ours = dir.path().toStdString() + "/ours.csv";
        const auto start = Clock::now();
        PVcsvExportC exporter;
        exporter.SetQuiet(1);
        exporter.AddPlot(&large.plot);
        exporter.SetFileName(StringC(ours));
        StringC message;
        if (exporter.CheckData(message) || !exporter.WriteFile(message)) state.SkipWithError(message.c_str());
        const double mine = secondsSince(start);
        const double python = pythonSeconds(dir.path().toStdString() + "/python.csv");
        if (python > 0)
            aims().Record("csv_1e6x3_vs_python_csv", mine / python);
        else
            aims().NotMeasured("csv_1e6x3_vs_python_csv", "python3 did not run");
        state.counters["ours_s"] = mine;
        state.counters["python_s"] = python;
    }
}
BENCHMARK(BM_CsvExport)->Iterations(3)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // Text is measured and drawn with the fonts of a GUI application (QT_QPA_PLATFORM=offscreen works).
    bench::HeadlessUnlessTold();
    QApplication app(argc, argv);
    aims().Define("draw_1e6_row0_vs_1e3", 1.5);
    aims().Define("draw_1e6_row999000_vs_1e3", 1.5);
    aims().Define("redraw_after_ScrollRight_vs_1e3", 1.5);
    aims().Define("csv_1e6x3_vs_python_csv", 2.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return aims().Print() == 0 ? 0 : 1;
}
