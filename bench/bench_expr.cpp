// Equation speed: dB(x) over 10^7 complex points, evaluated through the expression library (aexpr_read
// once, aexpr_evaluate per iteration), against
// - a hand-written C++ loop of the formula, 10 log10(re^2 + im^2) into a new std::vector, timed in the
//   same iteration (counter ratio_to_loop; aim at most 1.5);
// - the library's own array kernel called directly into a new column, which leaves only the cost of
//   parsing, name lookup, shapes and the result value (counter ratio_to_kernel);
// - numpy (python3-numpy) on the same data, 20*log10(abs(x)) timed inside Python on data already loaded
//   (counter ratio_to_numpy; aim below 1). Skipped with a note when python3 or numpy is missing.
#include "expr/ExprFastLog.h"
#include "expr/aexpr.h"
#include "zsl/Avoc.h"

#include <benchmark/benchmark.h>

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

double loopPass() {
    const auto start = Clock::now();
    const std::vector<double>& x = data();
    std::vector<double> out(kPoints);
    for (size_t i = 0; i < kPoints; ++i)
        out[i] = 10.0 * std::log10(x[2 * i] * x[2 * i] + x[2 * i + 1] * x[2 * i + 1]);
    benchmark::DoNotOptimize(out.data());
    return secondsSince(start);
}

double kernelPass() {
    const auto start = Clock::now();
    ExprNumbersT out(kPoints);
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

void BM_DbOverLoop(benchmark::State& state) {
    AvalT* handle = aexpr_read(database(), "dB(x)");
    double exprSeconds = 0, loopSeconds = 0, kernelSeconds = 0;
    int round = 0;
    for (auto _ : state) {
        loopSeconds += loopPass();
        // The pass right after the loop pays for the memory the loop gave back; take turns.
        const bool kernelFirst = (++round % 2) == 0;
        if (kernelFirst) kernelSeconds += kernelPass();
        const double t = exprPass(handle);
        if (!kernelFirst) kernelSeconds += kernelPass();
        exprSeconds += t;
        state.SetIterationTime(t);
    }
    aval_free_value(handle);
    state.counters["ratio_to_loop"] = exprSeconds / loopSeconds;
    state.counters["ratio_to_kernel"] = exprSeconds / kernelSeconds;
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
    double exprSeconds = 0;
    for (auto _ : state) {
        const double t = exprPass(handle);
        exprSeconds += t;
        state.SetIterationTime(t);
    }
    aval_free_value(handle);
    if (numpy <= 0) {
        state.SkipWithError("python3 with numpy is not available");
        return;
    }
    state.counters["numpy_ms"] = numpy * 1e3;
    // numpy reports its best of five runs; compare with our mean.
    state.counters["ratio_to_numpy"] = exprSeconds / double(state.iterations()) / numpy;
}

} // namespace

BENCHMARK(BM_DbOverLoop)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(10);
BENCHMARK(BM_DbOverNumpy)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);

BENCHMARK_MAIN();
