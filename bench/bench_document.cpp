// Opening and saving a document of many objects (pages with their blocks), each against running the same
// saved file with natives that do nothing: the cost of the interpreter alone. The objects are boxes
// spread over ten pages.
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

#include <cstdio>
#include <filesystem>
#include <iterator>
#include <memory>
#include <string>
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

const AutilWordRowT kNullRows[] = {
    {"get", AutilFunctionE, {.function = doNothing}, {}},
    {"set", AutilFunctionE, {.function = doNothing}, {}},
    {"get_first", AutilFunctionE, {.function = doNothing}, {}},
    {"get_next", AutilFunctionE, {.function = doNothing}, {}},
    {"get_new", AutilFunctionE, {.function = doNothing}, {}},
    {"pvs_get_exec_path", AutilFunctionE, {.function = doNothing}, {}},
    {"pvs_get_exec_file", AutilFunctionE, {.function = doNothing}, {}},
};

std::string filePath(const char* name) {
    return (std::filesystem::temp_directory_path() / name).string();
}

// Words, the script library and the document variable, once.
void setUpOnce() {
    static const bool done = [] {
        pvs_register_object_access_words();
        pvs_register_shape_kinds();
        const AutilVocabularyT nulls = {"PVS_NULL", 0, kNullRows, int32_t(std::size(kNullRows))};
        autil_initialize(0, 0, 0, 1, &nulls);
        const std::string library =
            (std::filesystem::path(__FILE__).parent_path() / "../zsl/PVOSnapShot.zsl").string();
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

} // namespace

BENCHMARK(BM_BareScriptRun)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(1000)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
