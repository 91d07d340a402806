// Markers on a trace of 10^6 points: a rectangular plot whose trace shows a dataset variable with 10 peak
// markers on it, loaded again after its data changed, against the same plot without markers (aim: at most
// 2; each marker evaluates its expression once per load and is placed on the new points); the same plots
// drawn again from what they hold (aim: at most 1.2; a redraw evaluates no marker); and one drag motion
// of a marker's indicator (the snap to the nearest data point and the live readout) against a draw of the
// trace that makes its points again (aim: at most 0.25). A line marker's step along 25 traces of 10^6
// points against the same step along 25 traces of 10^3 points (aim: at most 2; the next point is found by
// bisection and the call reads each trace at one point). The datasets are SPICE raw files imported into a
// scratch folder and read in process, as a document reads its datasets (BenchMarkerWorld.h). Opening a plot
// whose markers carry their saved blocks is measured by bench_document. The line marker's steps are
// checked: after each, both markers read every trace at the next point of their run. Every plot draws on
// an image device of 1000 x 700 pixels (the drags and redraws ink pixels, as on a window), and every
// interval is taken on the thread's CPU clock (the program draws on one thread; another process's time
// slices land on neither side).
#include "BenchAims.h"
#include "BenchHeadless.h"
#include "BenchMarkerWorld.h"
#include "expr/aexpr.h"
#include "marker/PVlineMarkerC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "model/CallContextT.h"
#include "trace/pvs_plot_kinds.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>
#include <QTemporaryDir>

#include <cmath>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

namespace {

using bench::Clock;
using bench::importRun;
using bench::PlotWorldT;
using bench::secondsSince;

constexpr int kPoints = bench::kWorldPoints;
constexpr int kMarkers = 10;

bench::AimsC& aims() {
    static bench::AimsC a;
    return a;
}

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
        gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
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
        gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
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
    auto redraw = [&](PlotWorldT& world) { return world.Redraw(); };
    int round = 0;
    for (auto _ : state) {
        const bool bareFirst = (++round % 2) == 1;
        double without = 0, with = 0;
        if (bareFirst) without = redraw(bare);
        with = redraw(marked);
        if (!bareFirst) without = redraw(bare);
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
        gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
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

} // namespace

int main(int argc, char** argv) {
    // The readouts and labels measure their texts with the application's fonts.
    bench::HeadlessUnlessTold();
    QGuiApplication app(argc, argv);
    genfunlib_init(1);
    amisc_initialize();
    pvs_register_plot_kinds();
    aims().Define("load_10_markers_vs_none", 2.0);
    aims().Define("redraw_10_markers_vs_none", 1.2, true, bench::kNotMet);
    aims().Define("drag_step_vs_point_draw", 0.25);
    aims().Define("line_marker_step_1e6_vs_1e3", 2.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    aims().Print();
    return aims().Failed() ? 1 : 0;
}
