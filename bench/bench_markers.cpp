// Markers on a trace of 10^6 points: a rectangular plot whose trace shows a dataset variable with 10 peak
// markers on it, loaded again after its data changed, against the same plot without markers (aim: at most
// 2; each marker evaluates its expression once per load and is placed on the new points); the same plots
// drawn again from what they hold (aim: at most 1.2; a redraw evaluates no marker); and one drag motion
// of a marker's indicator (the snap to the nearest data point and the live readout) against a draw of the
// trace that makes its points again (aim: at most 0.25). A line marker's step along 25 traces of 10^6
// points against the same step along 25 traces of 10^3 points (aim: at most 2; the next point is found by
// bisection and the call reads each trace at one point). The datasets are SPICE raw files imported into a
// scratch folder and read in process, as a document reads its datasets. Last, opening a plot whose 10^5-point
// trace carries 200 markers with their saved blocks, against the plot without them (aim: 3). The line
// marker's steps are checked: after each, both markers read every trace at the next point of their run.
#include "BenchAims.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "expr/aexpr.h"
#include "model/CallContextT.h"
#include "model/IterIdC.h"
#include "model/PVgocFactoryC.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"
#include "trace/PVlineMarkerC.h"
#include "trace/PVmarkerIndicatorC.h"
#include "trace/PVrectTraceC.h"
#include "trace/PVtraceMarkerC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include <vector>
#include <cstdlib>
#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace {

constexpr int kPoints = 1'000'000;
constexpr int kMarkers = 10;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

bench::AimsC& aims() {
    static bench::AimsC a;
    return a;
}

// One sweep of 10^6 points: a sine of 20 periods over a slow rise, so that every marker finds a peak.
bool importRun(const std::string& dir, int points = kPoints, const std::string& name = "run") {
    const std::string raw = dir + "/" + name + ".raw";
    {
        std::ofstream out(raw);
        out << "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: "
            << points << "\nVariables:\n\t0\ttime\ttime\n\t1\tv(out)\tvoltage\nValues:\n";
        char line[128];
        for (int i = 0; i < points; ++i) {
            const double t = i * (1.0 / points);
            std::snprintf(line, sizeof line, " %d\t%.9g\n\t%.9g\n", i, t,
                          std::sin(2 * M_PI * 20 * t) + 0.1 * t);
            out << line;
        }
    }
    QYdmParamsT params;
    params.flags = QYdmParamsT::WriteF;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, dir + "/" + name + ".ds", params, &error);
    if (!dm) return false;
    DioFileEntryT entry;
    entry.name = raw;
    entry.kind = DioSpiceRawK;
    return dio_read_data_dftool(&entry, dm.get()) == DioOkE;
}

// A plot on a page of the document with one trace of v(out), drawn once so that its axes are set.
struct PlotWorldT {
    PlotWorldT(PVpageOwnerC& document, GPlot* device) {
        PVgocFactoryC factory(document.Pages().at(0));
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        document.Pages().at(0)->AddKid(plot);
        plot->SetBbox(PVrectT::Init(0, 0, 6000, 9000));
        PVdssObjC* dss = document.GetDatasetObject();
        auto* e = new PVexpressC(dss->GetLink(), dss->MakeUniqueExpressionName("t"), "v(out)", 0);
        dss->AddExpression(e);
        e->Activate();
        trace = dynamic_cast<PVrectTraceC*>(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = device;
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 7000, 10000), PVrectT::Init(0, 0, 7000, 10000),
                                         1.0, 1);
        view->SetDevice(holder);
        plot->Draw(view.get(), nullptr);
    }
    // Markers from document lines: a peak near each of the given times.
    void AddMarkers(int count = kMarkers, double first = 0.05, double step = 0.09) {
        for (int k = 0; k < count; ++k) {
            PVvalT name = PVvalT::InitChars("m1");
            PVvalT at = PVvalT::InitString(StringC(std::to_string(first + step * k)));
            PVvalT sweep = PVvalT::InitInt(0), none = PVvalT::InitChars(""), dep = PVvalT::InitChars("");
            PVvalT search = PVvalT::InitInt(PVtraceMarkerC::kSearchPeak), given = PVvalT::InitChars("");
            IterIdC it;
            trace->GetNew("MarkerNew", it,
                          PVvalT::InitList({&name, &at, &sweep, &none, &dep, &search, &given}),
                          PVvalT::Null());
        }
    }
    // The data changed: the trace drops its points and its expression's data, and the plot loads again
    // (its ranges, its traces' points and, with them, the markers, each evaluating its expression once).
    double Load() {
        trace->DeleteOldData();
        trace->Expression()->Refresh();
        plot->SetDataChanged(1);
        const auto start = Clock::now();
        plot->LoadData(view.get(), nullptr);
        benchmark::DoNotOptimize(trace->PointsMade());
        return secondsSince(start);
    }

    // A draw of the plot as it is: nothing changed since the last one.
    double Redraw() {
        const auto start = Clock::now();
        plot->Draw(view.get(), nullptr);
        return secondsSince(start);
    }
    // A draw that does not find the trace's points: they are made again from the data and drawn.
    double DrawAfterDrop() {
        const auto start = Clock::now();
        Load();
        plot->Draw(view.get(), nullptr);
        return secondsSince(start);
    }
    PVtraceMarkerC* FirstMarker() {
        IterIdC it;
        return trace->GetFirst("Marker", it) ? dynamic_cast<PVtraceMarkerC*>(it.GetObject()) : nullptr;
    }

    RcsC* plot = nullptr;
    PVrectTraceC* trace = nullptr;
    std::unique_ptr<PVviewC> view;
};

void BM_LoadWithMarkers(benchmark::State& state) {
    QTemporaryDir dir;
    if (!importRun(dir.path().toStdString())) {
        state.SkipWithError("the run could not be imported");
        aims().NotMeasured("load_10_markers_vs_none", "the run could not be imported");
        return;
    }
    PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
        if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
        return false;
    });
    PVpageOwnerC document;
    document.GetDatasetObject()->CreateDatasetLink(StringC(dir.path().toStdString()), StringC("run"));
    std::unique_ptr<GPlot, int (*)(GPlot*)> device(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
    gplot_set_world(device.get(), 0, 7000, 10000, 0);
    PlotWorldT bare(document, device.get()), marked(document, device.get());
    marked.AddMarkers();
    bare.Load(), marked.Load();
    int placed = 0;
    IterIdC it;
    if (marked.trace->GetFirst("Marker", it)) do
            if (auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject()); m && m->DataValid()) ++placed;
        while (marked.trace->GetNext(it));
    if (placed != kMarkers) {
        state.SkipWithError("the markers were not placed");
        aims().Fail("only " + std::to_string(placed) + " of the markers were placed");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const bool bareFirst = (++round % 2) == 1;
        double without = 0, with = 0;
        if (bareFirst) without = bare.Load();
        with = marked.Load();
        if (!bareFirst) without = bare.Load();
        aims().Record("load_10_markers_vs_none", with / without);
        state.counters["with_ms"] = with * 1e3;
        state.counters["without_ms"] = without * 1e3;
    }
    document.Pages().at(0)->DeleteAllKids();
    PVbaseC::SetGlobalDefaultReader(nullptr);
}
BENCHMARK(BM_LoadWithMarkers)->Iterations(5)->Unit(benchmark::kMillisecond);

// The redraw of a plot with 10 markers against the plot without them, and one drag step of a marker
// against a draw that makes the trace's points again.
void BM_RedrawAndDragMarkers(benchmark::State& state) {
    QTemporaryDir dir;
    if (!importRun(dir.path().toStdString())) {
        state.SkipWithError("the run could not be imported");
        aims().NotMeasured("redraw_10_markers_vs_none", "the run could not be imported");
        aims().NotMeasured("drag_step_vs_point_draw", "the run could not be imported");
        return;
    }
    PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
        if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
        return false;
    });
    PVpageOwnerC document;
    document.GetDatasetObject()->CreateDatasetLink(StringC(dir.path().toStdString()), StringC("run"));
    std::unique_ptr<GPlot, int (*)(GPlot*)> device(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
    gplot_set_world(device.get(), 0, 7000, 10000, 0);
    PlotWorldT bare(document, device.get()), marked(document, device.get());
    marked.AddMarkers();
    bare.Load(), marked.Load();
    bare.Redraw(), marked.Redraw();
    PVtraceMarkerC* marker = marked.FirstMarker();
    PVmarkerIndicatorC* indicator = marker ? marker->Indicator() : nullptr;
    if (!indicator) {
        state.SkipWithError("the marker has no indicator");
        aims().Fail("the marker has no indicator");
        return;
    }
    int round = 0;
    for (auto _ : state) {
        const bool bareFirst = (++round % 2) == 1;
        double without = 0, with = 0;
        if (bareFirst) without = bare.Redraw();
        with = marked.Redraw();
        if (!bareFirst) without = bare.Redraw();
        aims().Record("redraw_10_markers_vs_none", with / without);
        // A drag step a little further along the trace each time.
        CallContextT step;
        step.operation = PVmarkerIndicatorC::kDragStepCode;
        step.point = PVpointT::Init(40 * round, 0);
        step.SetView(marked.view.get());
        const auto start = Clock::now();
        indicator->Drag(nullptr, &step);
        const double drag = secondsSince(start);
        const double draw = bare.DrawAfterDrop();
        aims().Record("drag_step_vs_point_draw", drag / draw);
        state.counters["redraw_with_ms"] = with * 1e3;
        state.counters["redraw_without_ms"] = without * 1e3;
        state.counters["drag_ms"] = drag * 1e3;
        state.counters["point_draw_ms"] = draw * 1e3;
    }
    document.Pages().at(0)->DeleteAllKids();
    PVbaseC::SetGlobalDefaultReader(nullptr);
}
BENCHMARK(BM_RedrawAndDragMarkers)->Iterations(9)->Unit(benchmark::kMillisecond);

// A plot of 25 traces over one run with a line marker in the middle of the data.
struct LineMarkerWorldT {
    static constexpr int kTraces = 25;
    LineMarkerWorldT(const std::string& dir, const std::string& run, GPlot* device) {
        document.GetDatasetObject()->CreateDatasetLink(StringC(dir), StringC(run));
        PVgocFactoryC factory(document.Pages().at(0));
        plot = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        document.Pages().at(0)->AddKid(plot);
        plot->SetBbox(PVrectT::Init(0, 0, 6000, 9000));
        PVdssObjC* dss = document.GetDatasetObject();
        for (int k = 1; k <= kTraces; ++k) {
            auto* e = new PVexpressC(dss->GetLink(), dss->MakeUniqueExpressionName("t"),
                                     StringC("v(out)*" + std::to_string(k)), 0);
            dss->AddExpression(e);
            e->Activate();
            plot->CreateTrace(e, "X Axis", "Y Axis", 0);
        }
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = device;
        view = std::make_unique<PVviewC>(PVrectT::Init(0, 0, 7000, 10000), PVrectT::Init(0, 0, 7000, 10000),
                                         1.0, 1);
        view->SetDevice(holder);
        plot->Draw(view.get(), nullptr);
        PVvalT name = PVvalT::InitChars("m1"), at = PVvalT::InitChars("0.5"), sub = PVvalT::InitInt(0),
               x = PVvalT::InitChars("0"), dep = PVvalT::InitChars(""), search = PVvalT::InitInt(0),
               index = PVvalT::InitInt(0);
        IterIdC it;
        plot->GetNew("LineMarkerNew", it, PVvalT::InitList({&name, &at, &sub, &x, &dep, &search, &index}),
                     PVvalT::Null());
        marker = dynamic_cast<PVlineMarkerC*>(it.GetObject());
        plot->Draw(view.get(), nullptr);
    }
    ~LineMarkerWorldT() { document.Pages().at(0)->DeleteAllKids(); }
    // One step, right or left, timed.
    double Step(int direction) {
        const auto start = Clock::now();
        marker->Set("MkrMove", PVvalT::InitInt(direction));
        return secondsSince(start);
    }
    // The readout after a step: the marker stands at time t and reads trace k as k times v(out) there
    // (the run's v(out) is written with 9 digits). Empty when it does, else what is wrong.
    std::string ReadoutWrong(double t) const {
        const double at = std::atof(marker->IndepValueText().str().c_str());
        if (std::fabs(at - t) > 1e-12) return "the marker stands at " + std::to_string(at);
        PVexpressC* e = marker->MarkerExpression();
        const double* values = e && e->GetNumBlocks() > 0 && e->GetNumPoints(0) == kTraces
                                   ? e->GetRealData(0, PVexpressC::kDependent)
                                   : nullptr;
        if (!values) return "the readout does not have one value per trace";
        const double expected = std::sin(2 * M_PI * 20 * t) + 0.1 * t;
        for (int k = 1; k <= kTraces; ++k)
            if (std::fabs(values[k - 1] - k * expected) > 1e-7 * k)
                return "trace " + std::to_string(k) + " reads " + std::to_string(values[k - 1]);
        return {};
    }
    PVpageOwnerC document;
    RcsC* plot = nullptr;
    PVlineMarkerC* marker = nullptr;
    std::unique_ptr<PVviewC> view;
};

void BM_LineMarkerStep(benchmark::State& state) {
    QTemporaryDir dir;
    const std::string folder = dir.path().toStdString();
    if (!importRun(folder, 1000, "small") || !importRun(folder, kPoints, "large")) {
        state.SkipWithError("the runs could not be imported");
        aims().NotMeasured("line_marker_step_1e6_vs_1e3", "the runs could not be imported");
        return;
    }
    PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
        if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
        return false;
    });
    std::unique_ptr<GPlot, int (*)(GPlot*)> device(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
    gplot_set_world(device.get(), 0, 7000, 10000, 0);
    {
        LineMarkerWorldT small(folder, "small", device.get()), large(folder, "large", device.get());
        const std::string call = large.marker && large.marker->PrimaryExpression()
                                     ? large.marker->PrimaryExpression()->Text().str()
                                     : std::string();
        if (!small.marker || call.find("v(out)*25") == std::string::npos) {
            state.SkipWithError("the line markers were not made");
            aims().Fail("the line markers do not read the 25 traces");
        } else {
            int round = 0;
            for (auto _ : state) {
                const int direction = (++round % 2) == 1 ? 1 : -1;
                const double one = small.Step(direction), many = large.Step(direction);
                // Both read every trace at the next point of their own run, and back.
                const std::string wrong = small.ReadoutWrong(direction > 0 ? 0.5 + 1e-3 : 0.5) +
                                          large.ReadoutWrong(direction > 0 ? 0.5 + 1.0 / kPoints : 0.5);
                if (!wrong.empty()) {
                    aims().Fail("line marker step: " + wrong);
                    break;
                }
                aims().Record("line_marker_step_1e6_vs_1e3", many / one);
                state.counters["step_1e3_ms"] = one * 1e3;
                state.counters["step_1e6_ms"] = many * 1e3;
            }
        }
    }
    PVbaseC::SetGlobalDefaultReader(nullptr);
}
BENCHMARK(BM_LineMarkerStep)->Iterations(10)->Unit(benchmark::kMillisecond);

// A marker's saved lines set on it again, as a document's script does: set(markerID, "Name", value);
// with integers, reals, quoted texts and TRUE or FALSE.
void replayBlock(PVtraceMarkerC& marker, const std::string& text) {
    const std::string head = "set(markerID, \"";
    for (size_t at = text.find(head); at != std::string::npos; at = text.find(head, at + 1)) {
        const size_t nameEnd = text.find('"', at + head.size());
        const std::string name = text.substr(at + head.size(), nameEnd - at - head.size());
        const size_t valueStart = nameEnd + 3, end = text.find(");\n", valueStart);
        std::string value = text.substr(valueStart, end - valueStart);
        PVvalT v;
        if (!value.empty() && value[0] == '"') {
            std::string plain;
            for (size_t i = 1; i + 1 < value.size(); ++i)
                plain += value[i] == '\\' ? value[++i] : value[i];
            v = PVvalT::InitString(StringC(plain));
        } else if (value == "TRUE" || value == "FALSE") {
            v = PVvalT::InitInt(value == "TRUE");
        } else if (value.find_first_of(".e") != std::string::npos) {
            v = PVvalT::InitReal(std::atof(value.c_str()));
        } else {
            v = PVvalT::InitInt(int32_t(std::atoll(value.c_str())));
        }
        marker.Set(StringC(name), v);
    }
}

// Opening a plot whose 10^5-point trace carries 200 peak markers, each with its saved lines (its
// marker line, then its blocks set on it again), against opening the same plot without them (aim: at most
// 3). Both are made, loaded and drawn once.
void BM_OpenWithMarkerBlocks(benchmark::State& state) {
    constexpr int kOpenPoints = 100'000, kOpenMarkers = 200;
    QTemporaryDir dir;
    if (!importRun(dir.path().toStdString(), kOpenPoints)) {
        state.SkipWithError("the run could not be imported");
        aims().NotMeasured("open_200_markers_vs_none", "the run could not be imported");
        return;
    }
    // Opening a document is the file-open operation (6) while its lines are read.
    static int32_t operation = 0;
    PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
        if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
        if (std::string(name) == "SysOperation") return out.SetInt(operation), true;
        return false;
    });
    std::unique_ptr<GPlot, int (*)(GPlot*)> device(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
    gplot_set_world(device.get(), 0, 7000, 10000, 0);
    const double first = 0.0002, step = 0.0995 / kOpenMarkers;
    // The blocks the markers of a saved document hold, and the points they stand on.
    std::vector<std::string> blocks;
    std::vector<int32_t> points;
    {
        PVpageOwnerC document;
        document.GetDatasetObject()->CreateDatasetLink(StringC(dir.path().toStdString()), StringC("run"));
        PlotWorldT saved(document, device.get());
        saved.AddMarkers(kOpenMarkers, first, step);
        saved.Load();
        saved.plot->Draw(saved.view.get(), nullptr);
        IterIdC it;
        if (saved.trace->GetFirst("Marker", it)) do {
                PVvalT text;
                PVvalT variable = PVvalT::InitChars("markerID");
                it.GetObject()->Get("Snapshot", text, variable);
                blocks.push_back(text.AsString().str());
                auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject());
                points.push_back(m && m->DataValid() ? m->DataIndex() : -1);
            } while (saved.trace->GetNext(it));
        document.Pages().at(0)->DeleteAllKids();
    }
    if (int(blocks.size()) != kOpenMarkers || blocks[0].find("// More marker:") == std::string::npos) {
        state.SkipWithError("the markers wrote no blocks");
        aims().Fail("the markers wrote no blocks");
        return;
    }
    // The markers of the opened plot stand where the saved ones stood (checked once, untimed).
    std::string misplaced;
    auto open = [&](bool withMarkers) {
        PVpageOwnerC document;
        document.GetDatasetObject()->CreateDatasetLink(StringC(dir.path().toStdString()), StringC("run"));
        const auto start = Clock::now();
        operation = 6;
        PlotWorldT opened(document, device.get());
        if (withMarkers) {
            opened.AddMarkers(kOpenMarkers, first, step);
            IterIdC it;
            size_t k = 0;
            if (opened.trace->GetFirst("Marker", it)) do
                    if (auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject()); m && k < blocks.size())
                        replayBlock(*m, blocks[k++]);
                while (opened.trace->GetNext(it));
        }
        operation = 0;
        opened.Load();
        opened.plot->Draw(opened.view.get(), nullptr);
        const double seconds = secondsSince(start);
        if (withMarkers && misplaced.empty()) {
            size_t k = 0;
            IterIdC it;
            if (opened.trace->GetFirst("Marker", it)) do {
                    auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject());
                    const int32_t at = m && m->DataValid() ? m->DataIndex() : -1;
                    if (k >= points.size() || at != points[k] || at < 0)
                        misplaced = "marker " + std::to_string(k) + " stands on point " + std::to_string(at);
                    ++k;
                } while (misplaced.empty() && opened.trace->GetNext(it));
            if (misplaced.empty() && k != points.size()) misplaced = std::to_string(k) + " markers opened";
            if (misplaced.empty()) misplaced = "-";
        }
        document.Pages().at(0)->DeleteAllKids();
        return seconds;
    };
    int round = 0;
    for (auto _ : state) {
        const bool bareFirst = (++round % 2) == 1;
        double without = 0, with = 0;
        if (bareFirst) without = open(false);
        with = open(true);
        if (!bareFirst) without = open(false);
        if (misplaced != "-") {
            aims().Fail("the opened markers are not where the saved ones were: " + misplaced);
            break;
        }
        aims().Record("open_200_markers_vs_none", with / without);
        state.counters["with_ms"] = with * 1e3;
        state.counters["without_ms"] = without * 1e3;
    }
    PVbaseC::SetGlobalDefaultReader(nullptr);
}
BENCHMARK(BM_OpenWithMarkerBlocks)->Iterations(5)->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // The readouts and labels measure their texts with the application's fonts.
    if (!qEnvironmentVariableIsSet("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    QGuiApplication app(argc, argv);
    genfunlib_init(1);
    amisc_initialize();
    pvs_register_plot_kinds();
    aims().Define("load_10_markers_vs_none", 2.0);
    aims().Define("redraw_10_markers_vs_none", 1.2);
    aims().Define("drag_step_vs_point_draw", 0.25);
    aims().Define("line_marker_step_1e6_vs_1e3", 2.0);
    aims().Define("open_200_markers_vs_none", 3.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    return aims().Print() == 0 ? 0 : 1;
}
