// Dataset speed against the bytes-on-disk floor, both timed in each iteration:
// - loading a 10^7-point real variable against fread of the same 80 MB from a raw binary file
//   (counter ratio_to_fread; aim at most 1.5);
// - importing a 100 MB binary SPICE raw file against `cat` of it to /dev/null (ratio_to_cat; aim at most 3).
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"

#include <benchmark/benchmark.h>

#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

namespace {

constexpr int64_t kPoints = 10'000'000;

using Clock = std::chrono::steady_clock;

double secondsSince(Clock::time_point start) {
    return std::chrono::duration<double>(Clock::now() - start).count();
}

const std::string& workDir() {
    static const std::string dir = [] {
        char tmpl[] = "/tmp/bench_dataset_XXXXXX";
        return std::string(mkdtemp(tmpl));
    }();
    return dir;
}

// The same 10^7 reals as a dataset variable and as a plain binary file.
void makeVariableFiles(const std::string& ds, const std::string& bin) {
    if (std::filesystem::exists(ds)) return;
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, ds, {1024, 8, QYdmParamsT::WriteF}, &error);
    QYvarBuilderC* b = dm->dm_add_var("v", {{"t", QYrealT, 0, {}}}, {{"v", QYrealT, 0, {}}}, {}, error);
    FILE* f = std::fopen(bin.c_str(), "wb");
    std::vector<double> t(1 << 16), v(1 << 16);
    for (int64_t at = 0; at < kPoints; at += int64_t(t.size())) {
        const int64_t m = std::min<int64_t>(int64_t(t.size()), kPoints - at);
        for (int64_t i = 0; i < m; ++i)
            t[size_t(i)] = double(at + i) * 1e-9, v[size_t(i)] = std::sin(double(at + i) * 1e-3);
        b->AppendIndep(0, t.data(), m);
        b->AppendDep(0, v.data(), m);
        std::fwrite(v.data(), sizeof(double), size_t(m), f);
    }
    std::fclose(f);
    dm->dm_commit(error);
}

double freadPass(const std::string& bin, std::vector<double>& out) {
    const auto start = Clock::now();
    FILE* f = std::fopen(bin.c_str(), "rb");
    const size_t got = std::fread(out.data(), sizeof(double), out.size(), f);
    std::fclose(f);
    benchmark::DoNotOptimize(got);
    return secondsSince(start);
}

double loadPass(const std::string& ds, std::vector<double>& out) {
    const auto start = Clock::now();
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, ds, {}, &error);
    QYdatanodeT node;
    QYvar_locate_data_node(dm->dm_find_var("v"), {}, node);
    const int64_t got = QYdatanode_read_values(node, 0, 0, node.npoints, out.data());
    benchmark::DoNotOptimize(got);
    return secondsSince(start);
}

void BM_LoadVariable(benchmark::State& state) {
    const std::string ds = workDir() + "/big.ds", bin = workDir() + "/big.bin";
    makeVariableFiles(ds, bin);
    std::vector<double> out(static_cast<size_t>(kPoints));
    double loadSeconds = 0, freadSeconds = 0;
    for (auto _ : state) {
        freadSeconds += freadPass(bin, out);
        const double t = loadPass(ds, out);
        loadSeconds += t;
        state.SetIterationTime(t);
    }
    state.counters["ratio_to_fread"] = loadSeconds / freadSeconds;
    state.counters["MB_per_s"] = double(kPoints) * 8 / 1e6 / (loadSeconds / double(state.iterations()));
}

// A transient plot of 16 vectors: 100 MB of binary values.
std::string makeRawFile() {
    const std::string path = workDir() + "/big.raw";
    if (std::filesystem::exists(path)) return path;
    constexpr int vars = 16;
    constexpr int64_t points = 100'000'000 / (vars * 8);
    FILE* f = std::fopen(path.c_str(), "wb");
    std::fprintf(f,
                 "Title: bench\nDate: today\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: %d\n"
                 "No. Points: %lld\nVariables:\n\t0\ttime\ttime\n",
                 vars, (long long)points);
    for (int v = 1; v < vars; ++v)
        std::fprintf(f, "\t%d\tv(n%d)\tvoltage\n", v, v);
    std::fprintf(f, "Binary:\n");
    std::vector<double> row(vars);
    for (int64_t p = 0; p < points; ++p) {
        row[0] = double(p) * 1e-9;
        for (int v = 1; v < vars; ++v)
            row[size_t(v)] = double(v) + double(p % 1000) * 1e-3;
        std::fwrite(row.data(), sizeof(double), row.size(), f);
    }
    std::fclose(f);
    return path;
}

void BM_ImportRaw(benchmark::State& state) {
    const std::string raw = makeRawFile();
    const std::string ds = workDir() + "/raw.ds";
    const std::string cat = "cat '" + raw + "' > /dev/null";
    double importSeconds = 0, catSeconds = 0;
    for (auto _ : state) {
        auto start = Clock::now();
        if (std::system(cat.c_str()) != 0) state.SkipWithError("cat failed");
        catSeconds += secondsSince(start);
        start = Clock::now();
        DioFileEntryT e;
        e.name = raw;
        e.kind = DioSpiceRawBinaryK;
        std::string error;
        auto dm = QYdataManager::dm_new(QYdatasetKind, ds,
                                        {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF}, &error);
        if (dio_read_data(&e, dm.get()) != 0) state.SkipWithError(dio_error_message(&e).c_str());
        dm.reset();
        const double t = secondsSince(start);
        importSeconds += t;
        state.SetIterationTime(t);
    }
    state.counters["ratio_to_cat"] = importSeconds / catSeconds;
}

} // namespace

BENCHMARK(BM_LoadVariable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportRaw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(3);

int main(int argc, char** argv) {
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(workDir());
    return 0;
}
