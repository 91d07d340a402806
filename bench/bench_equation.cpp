// Reading an equation result of 10^7 points into the typed arrays plots use (sweep blocks, with the
// invalid-point flags and the monotony scan), against a plain copy of the same independent and dependent
// values into fresh arrays; both timed in each repetition (aim equation_read_over_copy: median ratio at
// most 2). Fresh arrays on both sides is fair: a refresh hands plots new arrays, so the copy pays for the
// same new memory the read does; the difference is the work per point.
#include "BenchCpuClock.h"
#include "BenchAims.h"
#include "BenchMemoryLink.h"
#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "data/PVexpressC.h"
#include "dataserver/dsetsrv.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

namespace {

constexpr int64_t kPoints = 10'000'000;

// The thread's CPU time: the program works on one thread, and another process's time slices then land
// on neither side.
using Clock = bench::ThreadCpuClock;

using bench::secondsSince;

// The sweep the benchmark reads, held in memory.
class MemoryLinkC : public BenchMemoryLinkC {
public:
    MemoryLinkC() : BenchMemoryLinkC(kPoints, 1e3, "freq") {}
};

double plainCopy(const MemoryLinkC& link) {
    const auto start = Clock::now();
    std::unique_ptr<double[]> x(new double[kPoints]), y(new double[kPoints]);
    std::memcpy(x.get(), link.x.data(), kPoints * sizeof(double));
    std::memcpy(y.get(), link.y.data(), kPoints * sizeof(double));
    benchmark::DoNotOptimize(x.get());
    benchmark::DoNotOptimize(y.get());
    return secondsSince(start);
}

void BM_ReadEquationResult(benchmark::State& state) {
    MemoryLinkC link;
    PVexpressC e(&link, "v", "v", 0);
    e.SetQuiet(true);
    e.Activate();
    std::vector<double> ratios;
    for (auto _ : state) {
        const double copy = plainCopy(link);
        const auto start = Clock::now();
        e.Refresh();
        benchmark::DoNotOptimize(e.GetRealData(0, 0));
        const double read = secondsSince(start);
        ratios.push_back(read / copy);
        bench::Aims().Record("equation_read_over_copy", read / copy);
    }
    state.counters["ratio_to_copy"] = bench::AimsC::Median(ratios);
}
BENCHMARK(BM_ReadEquationResult)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace

int main(int argc, char** argv) {
    bench::Aims().Define("equation_read_over_copy", 2.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return 0;
}
