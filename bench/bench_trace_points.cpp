// Point creation of a trace: 10^7 real points of one sweep become world points through two axis
// transforms, against a plain loop that reads the same doubles and writes int32 pairs into a reused
// buffer with the same linear arithmetic (warm caches). Both sides do the same work in the timed part:
// ours loads the sweep as a trace does (its extent, its block summary, and a segment that makes its
// points from the data when read) and then makes every one of its points, as a reader of the whole
// sweep would, into a reused buffer as the loop does; the loop makes the same points. The two sides take
// turns, and after each iteration every point of ours is checked against the loop's (untimed). The
// program ends with the median ratio of the iterations as an aim line (aim at most 1.5: ours also keeps
// the x extent, turns values that are not numbers into gaps and writes the block summary decimation
// reads, which the loop does not). Both sides are timed on the thread's CPU clock, so another process's
// time slices land on neither; the aim holds at the machine's usual load.
#include "BenchAims.h"
#include "BenchCpuClock.h"
#include "BenchMemoryLink.h"
#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "data/PVexpressC.h"
#include "dataserver/dsetsrv.h"
#include "plot/PVxformLogPhysC.h"
#include "render/PVtracePointMaker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int64_t kPoints = 10'000'000;
constexpr double kLimit = 1.5;

using Clock = bench::ThreadCpuClock;
using bench::secondsSince;

// The sweep the benchmark reads, held in memory.
class MemoryLinkC : public BenchMemoryLinkC {
public:
    MemoryLinkC() : BenchMemoryLinkC(kPoints, 1e-6, "time") {}
};

struct WorldPointT {
    int32_t x, y;
};

// The same linear mapping the transforms make, written as one loop.
double plainLoop(const double* x, const double* y, std::vector<WorldPointT>& out) {
    const double sx = 10000.0 / 10.0, sy = 6000.0 / 2.0;
    const auto start = Clock::now();
    WorldPointT* o = out.data();
    for (int64_t i = 0; i < kPoints; ++i) {
        o[i].x = int32_t(std::floor(1000.0 + x[i] * sx + 0.5));
        o[i].y = int32_t(std::floor(7000.0 - (y[i] + 1.0) * sy + 0.5));
    }
    benchmark::DoNotOptimize(o);
    benchmark::ClobberMemory();
    return secondsSince(start);
}

// Every point of every segment, made (or read, for a segment that keeps its points) into made[], at the
// sweep's index: what a reader of the whole sweep gets.
void makeAll(const std::vector<std::unique_ptr<PVtraceSegmentC>>& segments, const std::vector<int32_t>& offsets,
             PVpointVectorT& made) {
    for (size_t s = 0; s < segments.size(); ++s) {
        const PVtraceSegmentC& seg = *segments[s];
        const int64_t n = seg.Count();
        PVpointT* out = made.data() + offsets[s];
        if (const PVpointSourceT* source = seg.Source())
            source->Make(0, n, out);
        else
            std::copy_n(seg.ConstPoints().data(), n, out);
    }
}

// Whether ours made the plain loop's points, all of them, in order (within one world unit: a compiler
// may contract the multiply-add of one side and not the other's).
bool samePoints(const std::vector<std::unique_ptr<PVtraceSegmentC>>& segments, const std::vector<int32_t>& offsets,
                const PVpointVectorT& made, const std::vector<WorldPointT>& plain) {
    int64_t total = 0;
    for (size_t s = 0; s < segments.size(); ++s) total += segments[s]->Count();
    if (total != kPoints || offsets.empty() || offsets.front() != 0) return false;
    for (int64_t i = 0; i < kPoints; ++i)
        if (std::abs(made[size_t(i)].x - plain[size_t(i)].x) > 1 || std::abs(made[size_t(i)].y - plain[size_t(i)].y) > 1)
            return false;
    return true;
}

std::vector<double>& ratios() {
    static std::vector<double> r;
    return r;
}

void BM_CreatePoints(benchmark::State& state) {
    MemoryLinkC link;
    PVexpressC e(&link, "v", "v", 0);
    e.SetQuiet(true);
    e.Activate();
    const double* x = e.GetRealData(0, 1);
    const double* y = e.GetRealData(0, 0);
    PVxformLogPhysC xf, yf;
    xf.SetLogicalRange(0, 10);
    xf.SetPhysicalRange(1000, 10000);
    yf.SetLogicalRange(-1, 2);
    yf.SetPhysicalRange(1000, 6000);
    PVtraceAxesT<PVxformLogPhysC> axes;
    axes.x = &xf, axes.y = &yf, axes.all = 1, axes.orientation = 1, axes.pageWidth = 8500;
    std::vector<std::unique_ptr<PVtraceSegmentC>> segments;
    std::vector<int32_t> offsets;
    PVpointStoragePoolT pool;
    std::vector<WorldPointT> plain(kPoints);
    PVpointVectorT madePoints(kPoints);
    // Both warm: the loop's buffer exists, and the trace has made its points once, as a trace that is
    // loaded again after an axis change has.
    plainLoop(x, y, plain);
    pvs_make_trace_points(e, axes, 0, segments, offsets, &pool, true);
    makeAll(segments, offsets, madePoints);
    double made = 0, loop = 0;
    int round = 0;
    for (auto _ : state) {
        // Taking turns, so that neither side always finds the caches the other left.
        const bool loopFirst = (++round % 2) == 1;
        const double l1 = loopFirst ? plainLoop(x, y, plain) : 0;
        const auto start = Clock::now();
        // As the trace drops its old points before it makes new ones, and loads the sweep as it does;
        // then every point made, as the loop makes them.
        pvs_recycle_segments(segments, pool);
        pvs_make_trace_points(e, axes, 0, segments, offsets, &pool, true);
        makeAll(segments, offsets, madePoints);
        benchmark::DoNotOptimize(madePoints.data());
        benchmark::ClobberMemory();
        const double m = secondsSince(start);
        const double l = loopFirst ? l1 : plainLoop(x, y, plain);
        made += m, loop += l;
        ratios().push_back(m / l);
        // Untimed: every point of both sides alike (the same arithmetic rounds the same way).
        if (!samePoints(segments, offsets, madePoints, plain)) {
            state.SkipWithError("point creation and the plain loop disagree");
            return;
        }
    }
    state.counters["ratio_to_loop"] = made / loop;
    state.counters["made_ms"] = made * 1e3 / double(state.iterations());
    state.counters["loop_ms"] = loop * 1e3 / double(state.iterations());
}
BENCHMARK(BM_CreatePoints)->Unit(benchmark::kMillisecond)->Iterations(5)->Repetitions(5);

} // namespace

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::vector<double> r = ratios();
    if (r.empty()) {
        std::printf("# aim create_points_vs_plain_loop not measured: the benchmark failed\n");
        return 1;
    }
    bench::AimsC aims;
    aims.Define("create_points_vs_plain_loop", kLimit, true, bench::kHoldsWhenBusy);
    for (double v : r) aims.Record("create_points_vs_plain_loop", v);
    aims.Print();
    return aims.Failed() ? 1 : 0;
}
