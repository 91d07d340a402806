// Opening, saving and closing a document of many objects, each against a baseline in the same run:
// opening against running a script of the same length that touches no object, saving against formatting
// the same lines into a string, closing against freeing as many plain heap objects.
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/pvs_object_access.h"
#include "zsl/Autil.h"

#include <benchmark/benchmark.h>

#include <cstdio>
#include <memory>
#include <string>
#include <vector>

namespace {

// A page that makes boxes, as the factory would.
class BenchGoC : public PVgocC {
public:
    explicit BenchGoC(const char* type) {
        SetTypeName(type);
        SetGoTypeId(2);
        SetKidMaskWord(-1);
    }
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override {
        if (!(kind == StringC("Box") || kind == StringC("Page"))) return PVgocC::GetNew(kind, it, args, aux);
        auto* kid = new BenchGoC(kind.c_str());
        it.Assign(AddKid(kid).Object());
        return 1;
    }
};

std::string documentScript(int n, bool touchObjects) {
    std::string s = "defun open_doc(pvsId) {\ndecl pageId, goId0, x;\npageId = get_new(pvsId, \"Page\");\n";
    char line[160];
    for (int i = 0; i < n; ++i) {
        if (touchObjects)
            std::snprintf(line, sizeof line,
                          "goId0 = get_new(pageId, \"Box\");\n\tset(goId0, \"Name\", \"box %d\");\n"
                          "\tset(goId0, \"Uid\", %d);\n",
                          i, i + 1);
        else
            std::snprintf(line, sizeof line, "x = %d;\n\tx = strcat(\"box \", \"%d\");\n\tx = %d;\n", i, i,
                          i + 1);
        s += line;
    }
    return s + "}\n";
}

void runScript(benchmark::State& state, bool touchObjects) {
    static const int registered = pvs_register_object_access_words();
    (void)registered;
    std::string text = documentScript(int(state.range(0)), touchObjects);
    for (auto _ : state) {
        auto root = std::make_unique<BenchGoC>("PVsys");
        pvs_set_root_object(root.get());
        autil_perform("PVS_ZSL", text.c_str());
        AvalT* result = nullptr;
        benchmark::DoNotOptimize(autil_callv("PVS_ZSL", "open_doc", &result, 0, nullptr));
        aval_free_value(result);
        state.PauseTiming();
        pvs_set_root_object(nullptr);
        root.reset();
        state.ResumeTiming();
    }
}

void BM_OpenBaseline(benchmark::State& state) {
    runScript(state, false);
}
void BM_OpenDocument(benchmark::State& state) {
    runScript(state, true);
}

std::unique_ptr<BenchGoC> makePage(int n) {
    auto page = std::make_unique<BenchGoC>("Page");
    for (int i = 0; i < n; ++i) {
        auto* kid = new BenchGoC("Box");
        kid->SetName(StringC("box " + std::to_string(i)));
        page->AddKid(kid);
    }
    return page;
}

void BM_SaveBaseline(benchmark::State& state) {
    int n = int(state.range(0));
    for (auto _ : state) {
        std::string text;
        char line[200];
        for (int i = 0; i < n; ++i) {
            std::snprintf(line, sizeof line,
                          "goId0 = get_new(pageId, \"Box\");\n// Base Class Object:\n\tset(goId0, \"Name\", "
                          "\"box %d\");\n\tset(goId0, \"Uid\", %u);\n",
                          i, unsigned(i));
            text += line;
        }
        benchmark::DoNotOptimize(text.data());
    }
}

void BM_SaveDocument(benchmark::State& state) {
    auto page = makePage(int(state.range(0)));
    CallContextT save;
    save.operation = 8;
    PVvalT arg = PVvalT::InitString("pageId");
    arg.SetContext(&save);
    for (auto _ : state) {
        PVvalT out;
        page->Get("KidSnapshot", out, arg);
        benchmark::DoNotOptimize(out.AsChars());
    }
}

void BM_CloseBaseline(benchmark::State& state) {
    int n = int(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        std::vector<std::unique_ptr<std::string>> objects;
        for (int i = 0; i < n; ++i)
            objects.push_back(std::make_unique<std::string>(64, 'x'));
        state.ResumeTiming();
        objects.clear();
    }
}

// Closing with handles alive elsewhere (scripts, undo records): each dying object clears its handles.
void BM_CloseDocument(benchmark::State& state) {
    int n = int(state.range(0));
    int liveHandles = int(state.range(1));
    for (auto _ : state) {
        state.PauseTiming();
        auto page = makePage(n);
        auto other = makePage(liveHandles);
        std::vector<IterIdC> handles(static_cast<size_t>(liveHandles));
        int i = 0;
        IterIdC h;
        for (int ok = other->GetFirst("Kid", h); ok && h.IsValid(); ok = other->GetNext(h))
            handles[size_t(i++)] = h;
        state.ResumeTiming();
        page.reset();
        state.PauseTiming();
        handles.clear();
        other.reset();
        state.ResumeTiming();
    }
}

} // namespace

BENCHMARK(BM_OpenBaseline)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_OpenDocument)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveBaseline)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_SaveDocument)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseBaseline)->Arg(10000)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_CloseDocument)->Args({10000, 0})->Args({10000, 1000})->Unit(benchmark::kMillisecond);

BENCHMARK_MAIN();
