// Dataset speed against the bytes-on-disk floor, both timed in each repetition, in turns:
// - loading a 10^7-point real variable (opening the dataset, finding the variable, reading all values
//   into a buffer) against fread of the same 80 MB from a plain binary file into the same buffer (aim
//   load_over_fread: median ratio at most 1.5). Both files are in the page cache before the first timed
//   repetition (each is read once untimed), as a dataset just written or opened before is: the
//   comparison is of the work per byte, not of the disk;
// - importing a 100 MB binary SPICE raw file into a new dataset against copying the same file into a
//   new file as `cp` does (coreutils 9 on Linux: the new file made exclusively, the source advised
//   sequential, then copy_file_range, the kernel copying page cache to page cache; read() and write()
//   of 128 KiB blocks where the file system refuses), in this process so that the baseline does not also
//   pay for starting a program (aim raw_import_over_cp: median ratio at most 1.5). The raw file is in the page cache for both, and both write their new file
//   to the page cache (the old copy removed first, as the old dataset is). The last import is read back,
//   untimed, and every value of every vector and of the sweep compared with the raw file's: an import
//   that loses or changes values fails the benchmark. A plain program's work, timed in the same turns,
//   is printed as `# floor`: the raw file read in 1 MiB blocks into one buffer, each column gathered
//   into a 256 KiB block of its own and written at 256 KiB boundaries, buffers made once, no records and
//   no checks (its file is read back and compared too). It must read the file into memory, gather it
//   and write it back, where cp's one copy stays in the kernel: what the import can come near, not pass.
//   Each turn prints its three times and both ratios as a `#` line, the floor beside the import.
#include "BenchAims.h"
#include "dataio/dio.h"
#include "dataset/QYdataManager.h"
#include "dataset/QYvar.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <filesystem>
#include <string>
#include <string_view>
#include <unistd.h>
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
    // Untimed: both files into the page cache, the buffer's pages made, and the two reads compared.
    {
        std::vector<double> ref(out.size());
        freadPass(bin, ref);
        loadPass(ds, out);
        if (std::memcmp(ref.data(), out.data(), out.size() * sizeof(double)) != 0) {
            state.SkipWithError("the dataset load and fread disagree");
            bench::Aims().Fail("the dataset load and fread disagree");
            return;
        }
    }
    std::vector<double> ratios, loads;
    int round = 0;
    for (auto _ : state) {
        const bool freadFirst = (++round % 2) == 1;
        const double f1 = freadFirst ? freadPass(bin, out) : 0;
        const double t = loadPass(ds, out);
        const double f = freadFirst ? f1 : freadPass(bin, out);
        ratios.push_back(t / f);
        loads.push_back(t);
        bench::Aims().Record("load_over_fread", t / f);
        state.SetIterationTime(t);
    }
    state.counters["ratio_to_fread"] = bench::AimsC::Median(ratios);
    state.counters["MB_per_s"] = double(kPoints) * 8 / 1e6 / bench::AimsC::Median(loads);
}

// A transient plot of 16 vectors: 100 MB of binary values, time p * 1e-9 and v(nV) = V + (p % 1000) / 1000.
constexpr int kRawVars = 16;
constexpr int64_t kRawPoints = 100'000'000 / (kRawVars * 8);
double rawValue(int var, int64_t p) {
    return var == 0 ? double(p) * 1e-9 : double(var) + double(p % 1000) * 1e-3;
}

std::string makeRawFile() {
    const std::string path = workDir() + "/big.raw";
    if (std::filesystem::exists(path)) return path;
    constexpr int vars = kRawVars;
    constexpr int64_t points = kRawPoints;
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
        for (int v = 0; v < vars; ++v)
            row[size_t(v)] = rawValue(v, p);
        std::fwrite(row.data(), sizeof(double), row.size(), f);
    }
    std::fclose(f);
    return path;
}

// What cp does with the file: the kernel's copy_file_range into a new file, read() and write() of
// 128 KiB blocks where that is refused; seconds, or -1.
double cpPass(const std::string& path, const std::string& copy, std::vector<char>& buffer) {
    std::filesystem::remove(copy);
    const auto start = Clock::now();
    const int fd = ::open(path.c_str(), O_RDONLY);
    if (fd < 0) return -1;
    const int out = ::open(copy.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    if (out < 0) {
        ::close(fd);
        return -1;
    }
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_SEQUENTIAL);
    ssize_t n = ::copy_file_range(fd, nullptr, out, nullptr, size_t(1) << 30, 0);
    bool ok = true;
    if (n < 0 && (errno == EXDEV || errno == ENOSYS || errno == EOPNOTSUPP || errno == EINVAL)) {
        while (ok && (n = ::read(fd, buffer.data(), buffer.size())) > 0)
            ok = ::write(out, buffer.data(), size_t(n)) == n;
    } else {
        while (n > 0)
            n = ::copy_file_range(fd, nullptr, out, nullptr, size_t(1) << 30, 0);
    }
    ::close(fd);
    ok = ::close(out) == 0 && ok;
    return n < 0 || !ok ? -1 : secondsSince(start);
}

// Where the binary values of the raw file start (after the "Binary:" line), or 0.
size_t BinaryOffset(const std::string& raw) {
    char head[4096];
    FILE* f = std::fopen(raw.c_str(), "rb");
    const size_t n = f ? std::fread(head, 1, sizeof head, f) : 0;
    if (f) std::fclose(f);
    const std::string_view text(head, n);
    const size_t at = text.find("Binary:\n");
    return at == std::string_view::npos ? 0 : at + 8;
}

// The plain program's buffers, made once: one read block and a 256 KiB block per column.
struct FloorBuffersT {
    static constexpr int64_t chunkRows = 1 << 15;
    static constexpr int64_t readRows = (int64_t(1) << 20) / (kRawVars * 8);
    std::vector<double> block = std::vector<double>(size_t(readRows * kRawVars));
    std::vector<double> columns = std::vector<double>(size_t(chunkRows * kRawVars));
};

// Seconds of the plain read-gather-write of the raw file's columns into out, or -1.
double floorPass(const std::string& raw, size_t offset, const std::string& out, FloorBuffersT& b) {
    std::filesystem::remove(out);
    const auto start = Clock::now();
    const int fd = ::open(raw.c_str(), O_RDONLY);
    const int to = ::open(out.c_str(), O_WRONLY | O_CREAT | O_EXCL, 0644);
    bool ok = fd >= 0 && to >= 0;
    const size_t rowBytes = kRawVars * sizeof(double);
    off_t at = 0;
    for (int64_t r0 = 0; ok && r0 < kRawPoints; r0 += FloorBuffersT::chunkRows) {
        const int64_t rows = std::min(FloorBuffersT::chunkRows, kRawPoints - r0);
        for (int64_t g = 0; ok && g < rows; g += FloorBuffersT::readRows) {
            const int64_t n = std::min(FloorBuffersT::readRows, rows - g);
            const size_t bytes = size_t(n) * rowBytes;
            ok = ::pread(fd, b.block.data(), bytes, off_t(offset + size_t(r0 + g) * rowBytes)) == ssize_t(bytes);
            for (int64_t t = 0; t < n; t += 8) {
                const int64_t m = std::min<int64_t>(8, n - t);
                for (int v = 0; v < kRawVars; ++v) {
                    double* d = b.columns.data() + size_t(v) * FloorBuffersT::chunkRows + size_t(g + t);
                    const double* s = b.block.data() + size_t(t) * kRawVars + size_t(v);
                    for (int64_t k = 0; k < m; ++k)
                        d[k] = s[size_t(k) * kRawVars];
                }
            }
        }
        for (int v = 0; ok && v < kRawVars; ++v, at += FloorBuffersT::chunkRows * 8) {
            const size_t bytes = size_t(rows) * sizeof(double);
            ok = ::pwrite(to, b.columns.data() + size_t(v) * FloorBuffersT::chunkRows, bytes, at) == ssize_t(bytes);
        }
    }
    if (fd >= 0) ::close(fd);
    if (to >= 0) ok = ::close(to) == 0 && ok;
    return ok ? secondsSince(start) : -1;
}

// Whether the plain program's file holds every value of the raw file; empty when it does.
std::string floorMismatch(const std::string& out) {
    FILE* f = std::fopen(out.c_str(), "rb");
    if (!f) return "cannot open the plain program's file";
    std::vector<double> chunk(size_t(FloorBuffersT::chunkRows));
    std::string wrong;
    for (int64_t r0 = 0; wrong.empty() && r0 < kRawPoints; r0 += FloorBuffersT::chunkRows)
        for (int v = 0; wrong.empty() && v < kRawVars; ++v) {
            if (std::fread(chunk.data(), sizeof(double), chunk.size(), f) != chunk.size() &&
                r0 + FloorBuffersT::chunkRows <= kRawPoints)
                wrong = "the plain program's file is short";
            for (int64_t p = r0; wrong.empty() && p < std::min(kRawPoints, r0 + FloorBuffersT::chunkRows); ++p)
                if (chunk[size_t(p - r0)] != rawValue(v, p))
                    wrong = "the plain program's file differs at point " + std::to_string(p);
        }
    std::fclose(f);
    return wrong;
}

// Seconds of one import into a new dataset, or -1 with the error.
double importPass(const std::string& raw, const std::string& ds, std::string& error) {
    std::filesystem::remove(ds);
    const auto start = Clock::now();
    DioFileEntryT e;
    e.name = raw;
    e.kind = DioSpiceRawBinaryK;
    auto dm =
        QYdataManager::dm_new(QYdatasetKind, ds, {1024, 8, QYdmParamsT::ReadF | QYdmParamsT::WriteF}, &error);
    if (!dm || dio_read_data(&e, dm.get()) != 0) {
        if (dm) error = dio_error_message(&e);
        return -1;
    }
    dm.reset();
    return secondsSince(start);
}

// Whether the imported dataset holds every value of the raw file, bit for bit: the sweep and each
// vector, whole. Empty when it does, else what differs.
std::string importedMismatch(const std::string& ds) {
    std::string error;
    auto dm = QYdataManager::dm_new(QYdatasetKind, ds, {}, &error);
    if (!dm) return "cannot open the imported dataset: " + error;
    std::vector<double> got(static_cast<size_t>(kRawPoints));
    for (int v = 1; v < kRawVars; ++v) {
        const std::string name = "v(n" + std::to_string(v) + ")";
        QYvar* var = dm->dm_find_var(name);
        QYdatanodeT node;
        if (!var || !QYvar_locate_data_node(var, {}, node) || node.npoints != kRawPoints)
            return "the imported dataset has no " + name + " of every point";
        for (int column : {-1, 0}) {
            if (QYdatanode_read_values(node, column, 0, kRawPoints, got.data()) != kRawPoints)
                return "cannot read " + name + " back";
            for (int64_t p = 0; p < kRawPoints; ++p)
                if (got[size_t(p)] != rawValue(column < 0 ? 0 : v, p))
                    return name + (column < 0 ? " (its sweep)" : "") +
                           " differs from the raw file at point " + std::to_string(p);
        }
    }
    return {};
}

void BM_ImportRaw(benchmark::State& state) {
    const std::string raw = makeRawFile();
    const std::string ds = workDir() + "/raw.ds", copy = workDir() + "/copy.raw", plain = workDir() + "/plain.bin";
    std::vector<char> buffer(128 * 1024);
    FloorBuffersT floorBuffers;
    const size_t offset = BinaryOffset(raw);
    std::string error;
    // Untimed: the raw file into the page cache, the plain program's buffers touched, and one import, so
    // that the import's kept buffers and the library's start are not counted in its first turn either.
    cpPass(raw, copy, buffer);
    floorPass(raw, offset, plain, floorBuffers);
    importPass(raw, ds, error);
    std::vector<double> ratios, floors, overFloor, imports, copies, plains;
    int round = 0;
    for (auto _ : state) {
        // The three take turns: each goes first, second and last as often as the others.
        double c = 0, t = 0, f = 0;
        for (int k = 0; k < 3; ++k) switch ((round + k) % 3) {
            case 0: c = cpPass(raw, copy, buffer); break;
            case 1: t = importPass(raw, ds, error); break;
            default: f = floorPass(raw, offset, plain, floorBuffers); break;
            }
        ++round;
        if (t < 0 || c < 0 || f < 0) {
            const std::string why = t < 0 ? "raw import: " + error : c < 0 ? "cannot copy the raw file" : "the plain program failed";
            state.SkipWithError(why.c_str());
            bench::Aims().Fail(why);
            break;
        }
        // The floor moves with the machine's load as the import does: each turn shows both.
        std::printf("# raw_import turn %d: import %.3g of cp, the plain program (floor) %.3g of cp (import %.1f ms, "
                    "cp %.1f ms, plain %.1f ms)\n",
                    round, t / c, f / c, t * 1e3, c * 1e3, f * 1e3);
        ratios.push_back(t / c);
        floors.push_back(f / c);
        overFloor.push_back(t / f);
        imports.push_back(t * 1e3), copies.push_back(c * 1e3), plains.push_back(f * 1e3);
        bench::Aims().Record("raw_import_over_cp", t / c);
        state.SetIterationTime(t);
    }
    // Untimed: the last import holds what the raw file holds, as the copy does, and so does the plain
    // program's file.
    for (const std::string& wrong : {importedMismatch(ds), floorMismatch(plain)})
        if (!ratios.empty() && !wrong.empty()) {
            state.SkipWithError(wrong.c_str());
            bench::Aims().Fail("raw import: " + wrong);
        }
    state.counters["ratio_to_cp"] = bench::AimsC::Median(ratios);
    if (!floors.empty())
        std::printf("# floor raw_import: a plain read, gather and write of the same columns takes %.3g of cp, the "
                    "import %.3g of the plain program (medians; import %.1f ms, cp %.1f ms, plain %.1f ms)\n",
                    bench::AimsC::Median(floors), bench::AimsC::Median(overFloor), bench::AimsC::Median(imports),
                    bench::AimsC::Median(copies), bench::AimsC::Median(plains));
}

} // namespace

BENCHMARK(BM_LoadVariable)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(5);
BENCHMARK(BM_ImportRaw)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(6);

int main(int argc, char** argv) {
    bench::Aims().Define("load_over_fread", 1.5);
    bench::Aims().Define("raw_import_over_cp", 1.5, true, bench::kAtItsLimit);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    std::filesystem::remove_all(workDir());
    bench::Aims().Print();
    return bench::Aims().Failed() ? 1 : 0;
}
