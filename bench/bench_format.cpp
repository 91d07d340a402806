// Cost of readout formatting (Engineering and Automatic) against snprintf's "%g" of the same numbers
// into a reused buffer, both timed in each repetition. Fair: both turn one double into text per call,
// ours into a reused string as a readout does; our formats do more (engineering exponents, trimming),
// so the aims allow a margin: format_engineering_over_printf and format_automatic_over_printf, median
// ratio at most 2.5 (a guard against regressions; today's figures are near 1.3 and 1.9).
#include "BenchCpuClock.h"
#include "BenchAims.h"
#include "model/NumberFormatT.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <random>
#include <vector>

namespace {

constexpr size_t kCount = 1000000;

// Readout-like values: random mantissas from femto to tera, either sign, and a few exact zeros.
const std::vector<double>& numbers() {
    static const std::vector<double> values = [] {
        std::mt19937_64 gen(20261212);
        std::uniform_real_distribution<double> mantissa(1.0, 10.0);
        std::uniform_int_distribution<int> exponent(-15, 12);
        std::bernoulli_distribution negative(0.5);
        std::bernoulli_distribution zero(0.01);
        std::vector<double> v(kCount);
        for (double& x : v) {
            x = zero(gen) ? 0.0 : mantissa(gen) * std::pow(10.0, exponent(gen));
            if (negative(gen)) x = -x;
        }
        return v;
    }();
    return values;
}

// The thread's CPU time: the program works on one thread, and another process's time slices then land
// on neither side.
using Clock = bench::ThreadCpuClock;

using bench::secondsSince;

double printfPass(const std::vector<double>& v) {
    char text[64];
    const auto start = Clock::now();
    for (double x : v) {
        std::snprintf(text, sizeof text, "%g", x);
        benchmark::DoNotOptimize(text);
    }
    return secondsSince(start);
}

double formatPass(const std::vector<double>& v, const NumberFormatT& format) {
    StringC text;
    const auto start = Clock::now();
    for (double x : v) {
        formatRealValue(text, x, format);
        benchmark::DoNotOptimize(text.c_str());
    }
    return secondsSince(start);
}

void BM_FormatRealValue(benchmark::State& state, const char* aim, NumberFormatT format) {
    const std::vector<double>& v = numbers();
    double formatSeconds = 0;
    double printfSeconds = 0;
    for (auto _ : state) {
        const double p = printfPass(v);
        const double t = formatPass(v, format);
        printfSeconds += p;
        formatSeconds += t;
        bench::Aims().Record(aim, t / p);
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio_to_printf_g"] = formatSeconds / printfSeconds;
    state.counters["ns_per_number"] = formatSeconds / runs / kCount * 1e9;
    state.counters["printf_g_ns_per_number"] = printfSeconds / runs / kCount * 1e9;
}

} // namespace

BENCHMARK_CAPTURE(BM_FormatRealValue, Engineering, "format_engineering_over_printf",
                  NumberFormatT::Init(pvsFormatEngineering, 6, 1))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);
BENCHMARK_CAPTURE(BM_FormatRealValue, Automatic, "format_automatic_over_printf", NumberFormatT::InitDefault())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(5);

int main(int argc, char** argv) {
    bench::Aims().Define("format_engineering_over_printf", 2.5);
    bench::Aims().Define("format_automatic_over_printf", 2.5);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return 0;
}
