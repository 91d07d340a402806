// Opening a plot whose 10^5-point trace carries 200 peak markers, each with its saved lines (its marker
// line, then its blocks set on it again as a document's script sets them), against opening the same plot
// without them (aim open_200_markers_vs_none: at most 3). Both sides make the plot and its trace, load
// the data and draw once into an emptied recording device; the two take turns after one untimed open
// of each. The opened markers are checked against the saved ones: each
// stands on the same point and shows the same readout (every readout line's text).
#include "BenchOpenMarkers.h"

#include "BenchAims.h"
#include "BenchMarkerWorld.h"
#include "marker/PVreadoutTextC.h"

#include <benchmark/benchmark.h>

#include <QTemporaryDir>

#include <cstdlib>
#include <string>
#include <vector>

namespace {

constexpr int kOpenPoints = 100'000;
constexpr int kOpenMarkers = 200;
constexpr const char* kAim = "open_200_markers_vs_none";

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

// What a marker shows: the point it stands on and the text of each readout line.
struct ShownT {
    int32_t point = -1;
    std::string readout;
    bool operator==(const ShownT&) const = default;
};

ShownT shownBy(PVtraceMarkerC& m) {
    ShownT s;
    s.point = m.DataValid() ? m.DataIndex() : -1;
    for (PVbaseC* kid : m.LiveKids())
        if (auto* t = dynamic_cast<PVreadoutTextC*>(kid))
            s.readout += t->Role().str() + "=" + t->GetString().str() + "\n";
    return s;
}

std::vector<PVtraceMarkerC*> markersOf(PVtraceC& trace) {
    std::vector<PVtraceMarkerC*> out;
    IterIdC it;
    if (trace.GetFirst("Marker", it)) do
            if (auto* m = dynamic_cast<PVtraceMarkerC*>(it.GetObject())) out.push_back(m);
        while (trace.GetNext(it));
    return out;
}

// Opening a document is the file-open operation (6) while its lines are read.
int32_t gOperation = 0;

// The timed part of an open, a function of its own on each side so that an instruction count can be
// taken over exactly what the clock measures (callgrind --toggle-collect).
[[gnu::noinline]] double openBare(PVpageOwnerC& document, GPlot* device,
                                  std::unique_ptr<bench::PlotWorldT>& opened) {
    const auto start = bench::Clock::now();
    gOperation = 6;
    opened = std::make_unique<bench::PlotWorldT>(document, device);
    gOperation = 0;
    opened->Load();
    opened->plot->Draw(opened->view.get(), nullptr);
    return bench::secondsSince(start);
}

[[gnu::noinline]] double openWithMarkers(PVpageOwnerC& document, GPlot* device,
                                         const std::vector<std::string>& blocks, double first, double step,
                                         std::unique_ptr<bench::PlotWorldT>& opened) {
    const auto start = bench::Clock::now();
    gOperation = 6;
    opened = std::make_unique<bench::PlotWorldT>(document, device);
    opened->AddMarkers(kOpenMarkers, first, step);
    size_t k = 0;
    for (PVtraceMarkerC* m : markersOf(*opened->trace))
        if (k < blocks.size()) replayBlock(*m, blocks[k++]);
    gOperation = 0;
    opened->Load();
    opened->plot->Draw(opened->view.get(), nullptr);
    return bench::secondsSince(start);
}

void BM_OpenWithMarkerBlocks(benchmark::State& state) {
    bench::AimsC& aims = bench::Aims();
    QTemporaryDir dir;
    if (!bench::importRun(dir.path().toStdString(), kOpenPoints)) {
        state.SkipWithError("the run could not be imported");
        aims.Fail("open with markers: the run could not be imported");
        return;
    }
    // Runs after the program's other rows, so it leaves no reader of its own behind.
    PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
        if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
        if (std::string(name) == "SysOperation") return out.SetInt(gOperation), true;
        return false;
    });
    std::unique_ptr<GPlot, int (*)(GPlot*)> device(
        gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 700), gplot_close);
    gplot_set_world(device.get(), 0, 7000, 10000, 0);
    const double first = 0.0002, step = 0.0995 / kOpenMarkers;
    // The blocks the markers of a saved document hold, and what they show.
    std::vector<std::string> blocks;
    std::vector<ShownT> saved;
    {
        PVpageOwnerC document;
        document.GetDatasetObject()->CreateDatasetLink(StringC(dir.path().toStdString()), StringC("run"));
        bench::PlotWorldT world(document, device.get());
        world.AddMarkers(kOpenMarkers, first, step);
        world.Load();
        world.plot->Draw(world.view.get(), nullptr);
        for (PVtraceMarkerC* m : markersOf(*world.trace)) {
            PVvalT text;
            m->Get("Snapshot", text, PVvalT::InitChars("markerID"));
            blocks.push_back(text.AsString().str());
            saved.push_back(shownBy(*m));
        }
        document.Pages().at(0)->DeleteAllKids();
    }
    if (int(blocks.size()) != kOpenMarkers || blocks[0].find("// More marker:") == std::string::npos) {
        state.SkipWithError("the markers wrote no blocks");
        aims.Fail("open with markers: the markers wrote no blocks");
        PVbaseC::SetGlobalDefaultReader(nullptr);
        return;
    }
    // Empty while the opened markers show what the saved ones showed, else the first difference.
    std::string wrong;
    auto open = [&](bool withMarkers) {
        // Each open records into an empty device, so that neither side pays for growing the records of
        // the opens before it.
        gplot_clear_recording(device.get());
        PVpageOwnerC document;
        document.GetDatasetObject()->CreateDatasetLink(StringC(dir.path().toStdString()), StringC("run"));
        std::unique_ptr<bench::PlotWorldT> opened;
        const double seconds = withMarkers
                                   ? openWithMarkers(document, device.get(), blocks, first, step, opened)
                                   : openBare(document, device.get(), opened);
        if (withMarkers) {
            const std::vector<PVtraceMarkerC*> markers = markersOf(*opened->trace);
            if (markers.size() != saved.size())
                wrong = std::to_string(markers.size()) + " markers opened of " + std::to_string(saved.size());
            for (size_t k = 0; k < markers.size() && wrong.empty(); ++k) {
                const ShownT now = shownBy(*markers[k]);
                if (now.point < 0 || !(now == saved[k]))
                    wrong = "marker " + std::to_string(k) + " stands on point " + std::to_string(now.point) +
                            " showing\n" + now.readout + "where the saved one stood on " +
                            std::to_string(saved[k].point) + " showing\n" + saved[k].readout;
            }
        }
        document.Pages().at(0)->DeleteAllKids();
        return seconds;
    };
    // One untimed open of each side first: neither side's timed opens run cold.
    open(false), open(true);
    int round = 0;
    for (auto _ : state) {
        const bool bareFirst = (++round % 2) == 1;
        double without = 0, with = 0;
        if (bareFirst) without = open(false);
        with = open(true);
        if (!bareFirst) without = open(false);
        if (!wrong.empty()) {
            state.SkipWithError("the opened markers differ from the saved ones");
            aims.Fail("the opened markers differ from the saved ones: " + wrong);
            break;
        }
        aims.Record(kAim, with / without);
        state.counters["with_ms"] = with * 1e3;
        state.counters["without_ms"] = without * 1e3;
    }
    PVbaseC::SetGlobalDefaultReader(nullptr);
}

} // namespace

namespace bench {

void DefineOpenWithMarkersAim() {
    Aims().Define(kAim, 3.0, true, bench::kAtItsLimit);
}

void RegisterOpenWithMarkers() {
    benchmark::RegisterBenchmark("BM_OpenWithMarkerBlocks", BM_OpenWithMarkerBlocks)
        ->Iterations(5)
        ->Unit(benchmark::kMillisecond);
}

} // namespace bench
