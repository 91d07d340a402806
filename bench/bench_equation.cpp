// Reading an equation result of 10^7 points into the typed arrays plots use (sweep blocks, with the
// invalid-point flags and the monotony scan), against a plain copy of the same independent and dependent
// values into fresh arrays; both timed in each repetition (aim equation_read_over_copy: median ratio at
// most 2). Fresh arrays on both sides is fair: a refresh hands plots new arrays, so the copy pays for the
// same new memory the read does; the difference is the work per point.
#include "BenchAims.h"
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

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// A link whose one expression is a real sweep over real values held in memory.
class MemoryLinkC : public DSScommC {
public:
    MemoryLinkC() : x(kPoints), y(kPoints) {
        for (int64_t i = 0; i < kPoints; ++i)
            x[size_t(i)] = double(i) * 1e3, y[size_t(i)] = std::sin(double(i) * 1e-3);
    }
    ExprHandleT RegisterExpression(const StringC&, const StringC&, int) override { return &x; }
    int IsValidExpression(ExprHandleT h) override { return h == &x; }
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT h) override {
        auto info = std::make_unique<ExpressInfoC>();
        if (!h) return info;
        DexprInfoT d;
        d.indeps.push_back({true, "freq", QYrealT, {}});
        d.deps.push_back({true, "v", QYrealT, {}});
        info->Fill(d);
        return info;
    }
    int64_t GetNumberOfPoints(ExprHandleT, const IndexVectorT&) override { return kPoints; }
    int ReadIndependentData(ExprHandleT, int, const IndexVectorT&, int64_t start, int64_t count, void* out,
                            std::vector<int32_t>&, int) override {
        std::memcpy(out, x.data() + start, size_t(count) * sizeof(double));
        return 1;
    }
    int ReadDependentData(ExprHandleT, int, const IndexVectorT&, int64_t start, int64_t count, int, int,
                          void* out, std::vector<int32_t>&, int32_t&, int) override {
        std::memcpy(out, y.data() + start, size_t(count) * sizeof(double));
        return 1;
    }

    std::vector<double> x, y;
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
