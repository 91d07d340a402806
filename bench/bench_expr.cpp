// Equation speed: dB(x) over 10^7 complex points, evaluated through the expression library (aexpr_read
// once, aexpr_evaluate per repetition, the result value freed after each), against
// - what a competent programmer writes by hand for speed: the loop 10 log10(re^2 + im^2) over the same
//   array into an output buffer allocated once and reused by every repetition, compiled with -ffast-math
//   so that it calls the C library's vector log10, cloned for AVX2 like our kernel (BenchDbLoop.cpp),
//   timed in the same repetition. It is the fair floor: a program that evaluates again keeps its memory,
//   so neither side pays page faults after the first repetition (aim dB_over_loop: median ratio at most
//   1.0). Every value of the expression's result is checked against the loop's (relative 1e-9);
// - the library's own array kernel called directly into a reused buffer, which leaves only the cost of
//   parsing, name lookup, shapes and the result value (counter ratio_to_kernel, no aim);
// - numpy (python3-numpy) on the same data, 20*log10(abs(x)) timed inside Python on data already loaded,
//   its best of five against our median (aim dB_over_numpy: below 1). Not measured, with a note, when
//   python3 or numpy is missing.
#include "BenchAims.h"
#include "BenchDbLoop.h"
#include "expr/ExprFastLog.h"
#include "expr/ExprData.h"
#include "expr/aexpr.h"
#include "zsl/Avoc.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

namespace {

constexpr size_t kPoints = 10'000'000;
// 10 / ln 10, the factor of the library's kernel.
constexpr double kDbPerNeper = 4.342944819032518;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

// The complex values x as (re, im) pairs, the same in every benchmark.
const std::vector<double>& data() {
    static const std::vector<double> values = [] {
        std::vector<double> v(2 * kPoints);
        std::mt19937_64 rng(7);
        std::uniform_real_distribution<double> u(-2.0, 2.0);
        for (double& x : v)
            x = u(rng);
        return v;
    }();
    return values;
}

// A database whose word x holds the data as one sweep of kPoints frequencies.
AexprDbC* database() {
    static AexprDbC* db = [] {
        aexpr_initialize();
        genfunlib_init(1);
        auto d = std::make_shared<ExprDataC>();
        ExprColumnT f;
        f.num.resize(kPoints);
        for (size_t i = 0; i < kPoints; ++i)
            f.num[i] = 1e6 * double(i);
        d->sweep = ExprSweepT::Single("frequency", std::move(f));
        d->deps.push_back(ExprColumnT{ExprTypeE::Complex, ExprNumbersT(data().begin(), data().end()), {}});
        d->depNames.push_back("x");
        AvalT* v = aexpr_make_value(d);
        avoc_define_value(avoc_create("BENCH"), "x", v);
        aval_free_value(v);
        return aexpr_new_database("BENCH");
    }();
    return db;
}

double loopPass(std::vector<double>& out) {
    const auto start = Clock::now();
    bench_db_loop(data().data(), out.data(), kPoints);
    benchmark::DoNotOptimize(out.data());
    return secondsSince(start);
}

double kernelPass(ExprNumbersT& out) {
    const auto start = Clock::now();
    ExprScaledLogNorm(data().data(), out.data(), kPoints, kDbPerNeper, 0.0);
    benchmark::DoNotOptimize(out.data());
    return secondsSince(start);
}

double exprPass(const AvalT* handle) {
    const auto start = Clock::now();
    AvalT* v = aexpr_evaluate(database(), handle);
    benchmark::DoNotOptimize(v);
    const double t = secondsSince(start);
    aval_free_value(v);
    return t;
}

// Whether the expression's value holds the loop's numbers, all of them (relative 1e-9, absolute near 0).
bool sameAsLoop(const AvalT* value, const std::vector<double>& loop) {
    const ExprValueP v = aexpr_data_value(value);
    if (!v || v->deps.size() != 1 || v->deps[0].num.size() != loop.size()) return false;
    const ExprNumbersT& got = v->deps[0].num;
    for (size_t i = 0; i < loop.size(); ++i)
        if (!(std::abs(got[i] - loop[i]) <= 1e-9 * std::max(1.0, std::abs(loop[i])))) return false;
    return true;
}

void BM_DbOverLoop(benchmark::State& state) {
    AvalT* handle = aexpr_read(database(), "dB(x)");
    std::vector<double> loopOut(kPoints);
    ExprNumbersT kernelOut(kPoints);
    // One untimed round first: every buffer, ours and the library's, has its pages after it.
    loopPass(loopOut);
    kernelPass(kernelOut);
    AvalT* first = aexpr_evaluate(database(), handle);
    const bool same = sameAsLoop(first, loopOut);
    aval_free_value(first);
    if (!same) {
        state.SkipWithError("dB(x) and the loop disagree");
        bench::Aims().Fail("dB(x) and the plain loop disagree");
        aval_free_value(handle);
        return;
    }
    std::vector<double> toLoop, toKernel;
    int round = 0;
    for (auto _ : state) {
        // Take turns, so that neither side always runs with the caches the other left.
        const bool loopFirst = (++round % 2) == 1;
        const double loop = loopFirst ? loopPass(loopOut) : 0;
        const double t = exprPass(handle);
        const double kernel = kernelPass(kernelOut);
        const double loopAfter = loopFirst ? loop : loopPass(loopOut);
        toLoop.push_back(t / loopAfter);
        toKernel.push_back(t / kernel);
        bench::Aims().Record("dB_over_loop", t / loopAfter);
        state.SetIterationTime(t);
    }
    aval_free_value(handle);
    state.counters["ratio_to_loop"] = bench::AimsC::Median(toLoop);
    state.counters["ratio_to_kernel"] = bench::AimsC::Median(toKernel);
}

// Seconds per dB evaluation that numpy reports for the same values, or a negative number.
double numpySeconds() {
    const std::string dir = std::filesystem::temp_directory_path() / "bench_expr_numpy";
    std::filesystem::create_directories(dir);
    const std::string bin = dir + "/x.bin", script = dir + "/db.py", out = dir + "/out.txt";
    {
        std::ofstream f(bin, std::ios::binary);
        f.write(reinterpret_cast<const char*>(data().data()),
                std::streamsize(data().size() * sizeof(double)));
    }
    std::ofstream(script) << "import time, numpy as np\n"
                             "x = np.fromfile('"
                          << bin
                          << "', dtype=np.complex128)\n"
                             "best = None\n"
                             "for _ in range(5):\n"
                             "    t = time.perf_counter()\n"
                             "    y = 20 * np.log10(np.abs(x))\n"
                             "    t = time.perf_counter() - t\n"
                             "    best = t if best is None or t < best else best\n"
                             "print(best)\n";
    double seconds = -1;
    // Debian's interpreter first: python3-numpy installs for it, whatever python3 the PATH finds.
    for (const char* python : {"/usr/bin/python3", "python3"})
        if (seconds <= 0 &&
            std::system((std::string(python) + " " + script + " > " + out + " 2>/dev/null").c_str()) == 0)
            std::ifstream(out) >> seconds;
    std::filesystem::remove_all(dir);
    return seconds;
}

void BM_DbOverNumpy(benchmark::State& state) {
    AvalT* handle = aexpr_read(database(), "dB(x)");
    const double numpy = numpySeconds();
    aval_free_value(aexpr_evaluate(database(), handle));
    std::vector<double> times;
    for (auto _ : state) {
        const double t = exprPass(handle);
        times.push_back(t);
        state.SetIterationTime(t);
    }
    aval_free_value(handle);
    if (numpy <= 0) {
        bench::Aims().NotMeasured("dB_over_numpy", "python3 with numpy is not available");
        state.SkipWithError("python3 with numpy is not available");
        return;
    }
    // numpy reports its best of five runs; compare with our median.
    for (double t : times)
        bench::Aims().Record("dB_over_numpy", t / numpy);
    state.counters["numpy_ms"] = numpy * 1e3;
    state.counters["ratio_to_numpy"] = bench::AimsC::Median(times) / numpy;
}

} // namespace

BENCHMARK(BM_DbOverLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DbOverNumpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

int main(int argc, char** argv) {
    bench::Aims().Define("dB_over_loop", 1.0);
    // Wall time against a Python process.
    bench::Aims().Define("dB_over_numpy", 1.0, true, bench::kHoldsWhenQuiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return bench::Aims().Failed() ? 1 : 0;
}
