// List plots over long sweeps. Drawing: a list of 10^6 rows laid out and drawn at row 0, at row 999000
// and again after one "ScrollRight", each against a list of 10^3 rows showing as many rows (aim: at most
// 1.5, the work must follow the rows shown, not the rows held). CSV export: 10^6 rows of 3 columns (the
// sweep and two columns of values) against Python's csv module writing the same numbers (aim: at most 2).
// The sweeps are held in memory (BenchMemoryLinkC), so the link costs next to nothing on both sides;
// Python's values are computed before its clock starts, so that its timed part does what ours does: it
// formats each value with the digits the list shows (ours the sweep to four significant digits in
// engineering form with its unit, "3.083 m sec", and the values to three decimals, "0.036"; Python with
// "%.4g" and "%.3f") and writes the rows. The two files are then read back and compared row by row: the
// same number of rows, every value the same to its printed digits (a difference fails the benchmark). The list rows are timed on the thread's CPU clock; the export on the wall clock
// (Python runs in a process of its own, and both write a file), so that row holds only on a quiet machine.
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

#include "BenchCpuClock.h"

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace {

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

double cpuSecondsSince(bench::ThreadCpuClock::time_point start) { return bench::secondsSince(start); }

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
        const auto start = bench::ThreadCpuClock::now();
        if (scrollRight) plot.Set("ScrollRight", PVvalT::InitInt(1));
        plot.LayoutListTable(view.get(), nullptr);
        return cpuSecondsSince(start);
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

// Python's csv module writing 10^6 rows of the same three numbers with the same digits; its own time,
// start-up and the computing of the values left out.
double pythonSeconds(const std::string& path) {
    const std::string command =
        "python3 -c 'import csv, math, time\nx = [i * 1e-6 for i in range(1000000)]\n"
        "v = [math.sin(i * 1e-3) for i in range(1000000)]\nt = time.perf_counter()\n"
        "with open(\"" + path + "\", \"w\", newline=\"\") as f:\n    w = csv.writer(f)\n"
        "    w.writerow((\"time\", \"v\", \"w\"))\n"
        "    for a, b in zip(x, v):\n        c = \"%.3f\" % b\n        w.writerow((\"%.4g\" % a, c, c))\n"
        "print(time.perf_counter() - t)'";
    FILE* p = popen(command.c_str(), "r");
    if (!p) return 0;
    double seconds = 0;
    if (std::fscanf(p, "%lf", &seconds) != 1) seconds = 0;
    pclose(p);
    return seconds;
}

// A cell as a number: "0.822", "1000. m sec" (an engineering prefix, then a unit), "-1.5e-3".
bool cellValue(const std::string& cell, double& out) {
    const char* s = cell.c_str();
    char* end = nullptr;
    out = std::strtod(s, &end);
    if (end == s) return false;
    while (*end == ' ') ++end;
    static const std::string prefixes = "fpnumkMGT";
    static const double scales[] = {1e-15, 1e-12, 1e-9, 1e-6, 1e-3, 1e3, 1e6, 1e9, 1e12};
    const size_t k = *end ? prefixes.find(*end) : std::string::npos;
    if (k != std::string::npos && (end[1] == ' ' || end[1] == 0)) out *= scales[k];
    return true;
}

// The rows of a CSV file after its header record (whose quoted cells may span lines), split at commas.
std::vector<std::vector<double>> csvRows(const std::string& path, std::string& why) {
    std::ifstream in(path);
    std::stringstream buffer;
    buffer << in.rdbuf();
    const std::string text = buffer.str();
    size_t at = 0;
    for (bool quoted = false; at < text.size(); ++at) {
        if (text[at] == '"') quoted = !quoted;
        if (text[at] == '\n' && !quoted) break;
    }
    std::vector<std::vector<double>> rows;
    std::vector<double> row;
    std::string cell;
    for (++at; at < text.size(); ++at) {
        const char c = text[at];
        if (c == ',' || c == '\n') {
            double v = 0;
            if (!cellValue(cell, v)) {
                why = path + ": \"" + cell + "\" is no number";
                return {};
            }
            row.push_back(v);
            cell.clear();
            if (c == '\n') rows.push_back(std::move(row)), row.clear();
        } else if (c != '\r') {
            cell += c;
        }
    }
    return rows;
}

// Why the two files do not hold the same rows to their printed digits, or "".
std::string sameRows(const std::string& ours, const std::string& python) {
    std::string why;
    const auto a = csvRows(ours, why), b = csvRows(python, why);
    if (!why.empty()) return why;
    if (a.size() != 1'000'000 || b.size() != a.size())
        return "rows: ours " + std::to_string(a.size()) + ", Python's " + std::to_string(b.size());
    for (size_t r = 0; r < a.size(); ++r) {
        if (a[r].size() != 3 || b[r].size() != 3) return "row " + std::to_string(r) + " has no 3 cells";
        for (size_t c = 0; c < 3; ++c) {
            // Half a unit in the last printed digit on either side: four significant digits of the sweep,
            // three decimals of the values.
            const double x = a[r][c], y = b[r][c];
            const double allowed = c == 0 ? 1.01e-3 * std::max(std::abs(x), std::abs(y)) + 1e-15 : 1.01e-3;
            if (std::abs(x - y) > allowed)
                return "row " + std::to_string(r) + " column " + std::to_string(c) + ": ours " + std::to_string(x) +
                       ", Python's " + std::to_string(y);
        }
    }
    return {};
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
        const std::string theirs = dir.path().toStdString() + "/python.csv";
        const double python = pythonSeconds(theirs);
        if (python <= 0) {
            aims().NotMeasured("csv_1e6x3_vs_python_csv", "python3 did not run");
            continue;
        }
        if (const std::string why = sameRows(ours, theirs); !why.empty()) {
            aims().Fail("the CSV files differ: " + why);
            state.SkipWithError("the CSV files differ");
            return;
        }
        aims().Record("csv_1e6x3_vs_python_csv", mine / python);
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
    aims().Define("csv_1e6x3_vs_python_csv", 2.0, true, bench::kHoldsWhenQuiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    aims().Print();
    return aims().Failed() ? 1 : 0;
}
