// Cost of readout formatting (Engineering and Automatic) against printf's "%g" of the same numbers,
// both timed in each iteration; the counter ratio_to_printf_g is the quotient of the two.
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

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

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

void BM_FormatRealValue(benchmark::State& state, NumberFormatT format) {
    const std::vector<double>& v = numbers();
    double formatSeconds = 0;
    double printfSeconds = 0;
    for (auto _ : state) {
        printfSeconds += printfPass(v);
        const double t = formatPass(v, format);
        formatSeconds += t;
        state.SetIterationTime(t);
    }
    const double runs = static_cast<double>(state.iterations());
    state.counters["ratio_to_printf_g"] = formatSeconds / printfSeconds;
    state.counters["ns_per_number"] = formatSeconds / runs / kCount * 1e9;
    state.counters["printf_g_ns_per_number"] = printfSeconds / runs / kCount * 1e9;
}

} // namespace

BENCHMARK_CAPTURE(BM_FormatRealValue, Engineering, NumberFormatT::Init(pvsFormatEngineering, 6, 1))
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_FormatRealValue, Automatic, NumberFormatT::InitDefault())
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
