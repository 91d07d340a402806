// Opening and saving a document of many objects (boxes spread over ten pages), against running the same
// saved file with natives that do nothing (get, set, get_new ... of a vocabulary of their own).
// - The first open of a 10^4-object document in a fresh process, as a user meets it: a child process
//   sets up the words and the script library untimed, then times one autil_read_file of the saved file
//   into a new document; another child times the same file run with the do-nothing natives. Both read,
//   lex, parse and run the very same text through the same interpreter starting from the same state,
//   so the ratio is what the objects add (aim first_open_over_bare: median ratio over repetitions, the
//   two children taking turns, at most 2).
// - The same in one process, repeated (warm): Google Benchmark's BM_BareScriptRun and BM_OpenDocument,
//   and saving (BM_SaveDocument), for reference.
// - Opening a plot whose 10^5-point trace carries 200 markers with their saved blocks, against the plot
//   without them (BenchOpenMarkers.cpp, aim open_200_markers_vs_none).
#include "BenchAims.h"
#include "BenchHeadless.h"
#include "BenchOpenMarkers.h"
#include "expr/aexpr.h"
#include "trace/pvs_plot_kinds.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_object_access.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVshapeKinds.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"
#include "zsl/Avoc.h"

#include <benchmark/benchmark.h>

#include <QGuiApplication>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
#include <unistd.h>
#include <vector>

namespace {

int32_t gOperation = 0;

bool readOperation(const char* name, PVvalT& out) {
    if (std::string(name) != "SysOperation") return false;
    out.SetInt(gOperation);
    return true;
}

AvalT* doNothing() {
    return nullptr;
}

// The saved file builds paths from these (pvs_get_exec_path(...) + "/data"): a null answer would end
// the bare run with an error on its first line.
AvalT* aFolder() {
    return aval_copy_string(".");
}
AvalT* aName() {
    return aval_copy_string("doc");
}

const AutilWordRowT kNullRows[] = {
    {"get", AutilFunctionE, {.function = doNothing}, {}},
    {"set", AutilFunctionE, {.function = doNothing}, {}},
    {"get_first", AutilFunctionE, {.function = doNothing}, {}},
    {"get_next", AutilFunctionE, {.function = doNothing}, {}},
    {"get_new", AutilFunctionE, {.function = doNothing}, {}},
    {"pvs_get_exec_path", AutilFunctionE, {.function = aFolder}, {}},
    {"pvs_get_exec_file", AutilFunctionE, {.function = aName}, {}},
};

// The benchmark's files, in a folder of its own removed when the process ends.
const std::filesystem::path& benchFolder() {
    // Never destroyed: the removal at exit runs after the static objects made before it are gone.
    static const std::filesystem::path* folder = [] {
        std::string pattern = (std::filesystem::temp_directory_path() / "pvs_bench_XXXXXX").string();
        if (!mkdtemp(pattern.data())) {
            std::perror("bench_document: no temporary folder");
            std::exit(1);
        }
        std::atexit([] {
            std::error_code ignored;
            std::filesystem::remove_all(benchFolder(), ignored);
        });
        return new std::filesystem::path(pattern);
    }();
    return *folder;
}

std::string filePath(const char* name) { return (benchFolder() / name).string(); }

// Words, the script library and the document variable, once.
void setUpOnce() {
    static const bool done = [] {
        pvs_register_object_access_words();
        pvs_register_shape_kinds();
        const AutilVocabularyT nulls = {"PVS_NULL", 0, kNullRows, int32_t(std::size(kNullRows))};
        autil_initialize(0, 0, 0, 1, &nulls);
        const std::string library = std::string(PVS_SOURCE_DIR) + "/zsl/PVOSnapShot.zsl";
        autil_read_file("PVS_ZSL", library.c_str());
        autil_perform("PVS_ZSL", "decl pvoId; defun pvs_bench_bind(h) { pvoId = h; }");
        autil_perform("PVS_NULL", "decl pvoId; pvoId = 1;");
        PVbaseC::SetGlobalDefaultReader(readOperation);
        return true;
    }();
    (void)done;
}

AvalT* handleOf(PVobjC& doc) {
    IterIdC h;
    h.Place(&doc, &doc, IterIdC::KindNoneE, "Object", nullptr);
    return pvs_make_zsl_id_value(h);
}

void bind(PVobjC& doc) {
    AvalT* h = handleOf(doc);
    const AvalT* args[] = {h};
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", "pvs_bench_bind", &result, 1, args);
    aval_free_value(result);
    aval_free_value(h);
}

constexpr int kPages = 10;

std::unique_ptr<PVobjC> makeDocument(int objects) {
    auto doc = std::make_unique<PVobjC>();
    for (int i = 1; i < kPages; ++i) {
        IterIdC it;
        PVvalT aux;
        doc->GetNew("Page", it, PVvalT::Null(), aux);
    }
    const std::vector<PVpageC*> pages = doc->PageOwner()->Pages();
    for (int i = 0; i < objects; ++i) {
        IterIdC box;
        pages[size_t(i % kPages)]->GetNew("Box", box, PVvalT::Null());
        if (PVbaseC* b = box.GetObject()) b->Set("Right", PVvalT::InitInt(100 + i));
    }
    return doc;
}

void save(PVobjC& doc, const std::string& path) {
    gOperation = 8;
    AvalT* file = aval_copy_string(path.c_str());
    AvalT* h = handleOf(doc);
    const AvalT* args[] = {file, h};
    AvalT* result = nullptr;
    autil_callv("PVS_ZSL", "PVOSnapShot", &result, 2, args);
    aval_free_value(result);
    aval_free_value(file);
    aval_free_value(h);
}

// The saved file of a document of n objects, written once per size.
std::string savedFile(int objects) {
    const std::string path = filePath(("pvs_bench_" + std::to_string(objects) + ".pvs").c_str());
    auto doc = makeDocument(objects);
    save(*doc, path);
    return path;
}

void BM_BareScriptRun(benchmark::State& state) {
    setUpOnce();
    const std::string path = savedFile(int(state.range(0)));
    for (auto _ : state)
        benchmark::DoNotOptimize(autil_read_file("PVS_NULL", path.c_str()));
}

void BM_OpenDocument(benchmark::State& state) {
    setUpOnce();
    const std::string path = savedFile(int(state.range(0)));
    for (auto _ : state) {
        state.PauseTiming();
        auto doc = std::make_unique<PVobjC>();
        bind(*doc);
        gOperation = 6;
        state.ResumeTiming();
        benchmark::DoNotOptimize(autil_read_file("PVS_ZSL", path.c_str()));
        state.PauseTiming();
        autil_perform("PVS_ZSL", "pvoId = NULL;");
        doc.reset();
        state.ResumeTiming();
    }
}

void BM_SaveDocument(benchmark::State& state) {
    setUpOnce();
    auto doc = makeDocument(int(state.range(0)));
    const std::string path = filePath("pvs_bench_save.pvs");
    for (auto _ : state)
        save(*doc, path);
}

using Clock = std::chrono::steady_clock;

// Whether an opened document holds the boxes makeDocument made: `objects` of them, their "Right" values
// 100 + i (summed, in any order), so that an open that drops or garbles objects does not pass as fast.
bool holdsDocument(PVobjC& doc, int objects) {
    int64_t count = 0, rights = 0;
    for (PVpageC* page : doc.PageOwner()->Pages()) {
        IterIdC h;
        for (int ok = page->GetFirst("DrawList", h); ok && h.IsValid(); ok = page->GetNext(h)) {
            PVvalT right;
            if (PVbaseC* b = h.GetObject(); b && b->Get("Right", right)) rights += right.AsInt();
            ++count;
        }
    }
    return count == objects && rights == int64_t(objects) * 100 + int64_t(objects) * (objects - 1) / 2;
}

// The child: one timed run of the file, open (into a new document) or bare; prints the seconds, or -1
// when the run fails or the opened document is not the saved one.
int runOnce(const char* mode, const char* path, int objects) {
    setUpOnce();
    const bool open = std::strcmp(mode, "open") == 0;
    std::unique_ptr<PVobjC> doc;
    if (open) {
        doc = std::make_unique<PVobjC>();
        bind(*doc);
        gOperation = 6;
    }
    const auto start = Clock::now();
    const int ok = autil_read_file(open ? "PVS_ZSL" : "PVS_NULL", path);
    const double t = std::chrono::duration<double>(Clock::now() - start).count();
    std::printf("%.9f\n", ok && (!open || holdsDocument(*doc, objects)) ? t : -1.0);
    std::fflush(stdout);
    // The process ends here: its memory goes back whole, no need to take the document apart.
    _exit(0);
}

// Seconds one child reports, or a negative number.
double childSeconds(const char* mode, const std::string& path, int objects) {
    char self[4096];
    const ssize_t n = readlink("/proc/self/exe", self, sizeof self - 1);
    if (n <= 0) return -1;
    self[n] = 0;
    const std::string command = std::string(self) + " --once " + mode + " '" + path + "' " + std::to_string(objects);
    FILE* p = popen(command.c_str(), "r");
    if (!p) return -1;
    double t = -1;
    if (std::fscanf(p, "%lf", &t) != 1) t = -1;
    pclose(p);
    return t;
}

void BM_FirstOpen(benchmark::State& state) {
    setUpOnce();
    const int objects = int(state.range(0));
    const std::string path = savedFile(objects);
    int round = 0;
    for (auto _ : state) {
        const bool bareFirst = (++round % 2) == 1;
        const double b1 = bareFirst ? childSeconds("bare", path, objects) : 0;
        const double t = childSeconds("open", path, objects);
        const double b = bareFirst ? b1 : childSeconds("bare", path, objects);
        if (t <= 0 || b <= 0) {
            state.SkipWithError(t <= 0 ? "the open child failed or opened another document" : "the bare child failed");
            bench::Aims().Fail(t <= 0 ? "first open: the open child failed or opened another document"
                                      : "first open: the bare child failed");
            break;
        }
        bench::Aims().Record("first_open_over_bare", t / b);
        state.SetIterationTime(t);
        state.counters["bare_ms"] = b * 1e3;
    }
}

} // namespace

BENCHMARK(BM_FirstOpen)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(7);
BENCHMARK(BM_BareScriptRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) {
    if (argc == 5 && std::strcmp(argv[1], "--once") == 0) return runOnce(argv[2], argv[3], std::atoi(argv[4]));
    // 1.55 on one machine, 1.96-2.13 on another of the same make.
    bench::Aims().Define("first_open_over_bare", 2.0, true, bench::kAtItsLimit);
    bench::DefineOpenWithMarkersAim();
    // The marker readouts measure their texts with the application's fonts.
    bench::HeadlessUnlessTold();
    QGuiApplication app(argc, argv);
    genfunlib_init(1);
    amisc_initialize();
    pvs_register_plot_kinds();
    bench::RegisterOpenWithMarkers();
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return bench::Aims().Failed() ? 1 : 0;
}
