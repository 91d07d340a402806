// What the marker benchmarks open: a SPICE raw run imported into a scratch folder as a dataset, and a
// rectangular plot on a page of a document with one trace of its v(out), carrying peak markers made from
// document marker lines.
#pragma once

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "marker/PVtraceMarkerC.h"
#include "model/IterIdC.h"
#include "model/PVgocFactoryC.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"
#include "trace/PVrectTraceC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"

#include "BenchCpuClock.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <string>

namespace bench {

// The program draws on one thread: its CPU clock leaves other processes' time slices out of both sides.
using Clock = ThreadCpuClock;

constexpr int kWorldPoints = 1'000'000;

// One sweep of points (10^6 unless told): a sine of 20 periods over a slow rise, so that every marker finds a peak.
inline bool importRun(const std::string& dir, int points = kWorldPoints, const std::string& name = "run") {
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
    void AddMarkers(int count = 10, double first = 0.05, double step = 0.09) {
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

} // namespace bench
