// ZSL interpreter benchmarks.
// 1. A document-like script of 2x10^5 `set(goId, "Prop", value);` lines against a native `set` that reads
//    its arguments as the program's natives do: statements per second for parsing alone and for parsing
//    and running (aim set_statements_M_per_s: the median over repetitions, at least 3 million per second;
//    2 is the floor a document open needs), and the same number of calls of `set` by name from C++ (what
//    the native calls cost without any script), for reference.
// 2. The loop `sum = sum + i` for i below 10^7, run by zslrun and by Lua 5.4 in the same repetition: the
//    same work in another small interpreter of the same kind, both as processes started the same way.
//    Aims zsl_over_lua_local (Lua with a local numeric for) at most 3 and zsl_over_lua_globals (Lua with
//    global variables, as the ZSL script has) at most 1; no outside figure sets them, they guard against
//    regressions (today near 1.9-2.6 and 0.45, depending on the machine's load).
#include "BenchAims.h"
#include "BenchCpuClock.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"
#include "zsl/Parser.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <unistd.h>

namespace {

constexpr int kLines = 200000;

AvalT* Set() {
    // Reads its arguments the way the program's natives do: fetched copies, released afterwards.
    int64_t sum = 0;
    for (int i = 0; i < arun_num_parm(); ++i) {
        AvalT* v = nullptr;
        if (arun_get_parm(i, 0, &v)) sum += aval_string_length(v);
        aval_free_value(v);
    }
    benchmark::DoNotOptimize(sum);
    return nullptr;
}

void Register() {
    static const AutilWordRowT rows[] = {{"set", AutilFunctionE, {.function = Set}, {}}};
    static const AutilVocabularyT voc{"BENCH", 0, rows, 1};
    static int ok = autil_initialize(0, 0, 0, 1, &voc) && autil_perform("BENCH", "goId = list(1);");
    (void)ok;
}

const std::string& Document() {
    static const std::string text = [] {
        static const char* const values[] = {"10",        "-65432", "0.125000",
                                             "\"Arial\"", "TRUE",   "list(0, 8000, 6000, 0)"};
        std::string s;
        for (int i = 0; i < kLines; ++i)
            s += "\tset(goId, \"Prop" + std::to_string(i % 50) + "\", " + values[i % 6] + ");\n";
        return s;
    }();
    return text;
}

void BM_DocumentParse(benchmark::State& state) {
    Register();
    AvocC* module = avoc_find("BENCH");
    auto source = std::make_shared<const std::string>("bench");
    for (auto _ : state) {
        zsl::StatementReaderC reader(Document(), source, module);
        while (zsl::StmtT* s = reader.Next()) {
            benchmark::DoNotOptimize(s);
            reader.Recycle();
        }
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DocumentParse)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_DocumentParseAndRun(benchmark::State& state) {
    Register();
    for (auto _ : state) {
        // On the thread's CPU clock: the interpreter runs on this thread, and other processes' time
        // slices would otherwise lower the rate on a busy machine.
        const auto start = bench::ThreadCpuClock::now();
        if (!autil_perform("BENCH", Document().c_str())) state.SkipWithError("script failed");
        const double t = std::chrono::duration<double>(bench::ThreadCpuClock::now() - start).count();
        bench::Aims().Record("set_statements_M_per_s", double(kLines) / t / 1e6);
    }
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_DocumentParseAndRun)->Unit(benchmark::kMillisecond)->MinTime(2);

void BM_NativeSetByName(benchmark::State& state) {
    Register();
    AvalT* args[3] = {aval_create_list(1), aval_copy_string("Prop1"), aval_copy_integer(10)};
    for (auto _ : state)
        for (int i = 0; i < kLines; ++i)
            autil_callv("BENCH", "set", nullptr, 3, args);
    aval_free_values(3, args);
    state.SetItemsProcessed(state.iterations() * kLines);
}
BENCHMARK(BM_NativeSetByName)->Unit(benchmark::kMillisecond);

std::string ExecutableDir() {
    char path[4096];
    ssize_t n = readlink("/proc/self/exe", path, sizeof path - 1);
    if (n <= 0) return ".";
    std::string p(path, size_t(n));
    return p.substr(0, p.rfind('/'));
}

double SecondsOf(const std::string& command) {
    auto start = std::chrono::steady_clock::now();
    int status = std::system(command.c_str());
    auto end = std::chrono::steady_clock::now();
    return status == 0 ? std::chrono::duration<double>(end - start).count() : -1;
}

void BM_SumLoopZslrunVsLua(benchmark::State& state) {
    const std::string tmp = "/tmp/pvs_bench_zsl_" + std::to_string(getpid());
    std::ofstream(tmp + ".zsl")
        << "sum = 0; for (i = 0; i < 10000000; i = i + 1) sum = sum + i; print(sum);\n";
    const char* lua = state.range(0) == 0
                          ? "local sum = 0 for i = 0, 10000000 - 1 do sum = sum + i end print(sum)\n"
                          : "sum = 0 i = 0 while i < 10000000 do sum = sum + i i = i + 1 end print(sum)\n";
    std::ofstream(tmp + ".lua") << lua;
    std::string zslrun = ExecutableDir() + "/../tools/zslrun/zslrun";
    double zslTotal = 0, luaTotal = 0;
    for (auto _ : state) {
        double z = SecondsOf(zslrun + " " + tmp + ".zsl > /dev/null");
        double l = SecondsOf("lua5.4 " + tmp + ".lua > /dev/null");
        if (z < 0 || l < 0) {
            state.SkipWithError("zslrun or lua5.4 failed");
            break;
        }
        state.SetIterationTime(z);
        zslTotal += z;
        luaTotal += l;
        bench::Aims().Record(state.range(0) == 0 ? "zsl_over_lua_local" : "zsl_over_lua_globals", z / l);
    }
    if (luaTotal > 0) state.counters["zsl_over_lua"] = zslTotal / luaTotal;
    state.counters["lua_seconds"] = luaTotal / double(std::max<int64_t>(state.iterations(), 1));
    std::remove((tmp + ".zsl").c_str());
    std::remove((tmp + ".lua").c_str());
}
BENCHMARK(BM_SumLoopZslrunVsLua)
    ->Arg(0)
    ->Arg(1)
    ->ArgName("lua_globals")
    ->UseManualTime()
    ->Iterations(5)
    ->Unit(benchmark::kMillisecond);

} // namespace

int main(int argc, char** argv) {
    // A rate, not a ratio, on the thread's CPU clock.
    bench::Aims().Define("set_statements_M_per_s", 3.0, false, bench::kAtItsLimit);
    // Two processes on the wall clock.
    bench::Aims().Define("zsl_over_lua_local", 3.0, true, bench::kHoldsWhenQuiet);
    bench::Aims().Define("zsl_over_lua_globals", 1.0, true, bench::kHoldsWhenQuiet);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return 0;
}
