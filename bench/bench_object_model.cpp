// Opening, saving and closing a document of 10^4 objects, each against a baseline timed in the same
// repetition (median ratios):
// - opening: a script that makes 10^4 boxes and sets two properties of each, against a script of the
//   same number of statements that touches no object (the interpreter's share); aim
//   object_open_over_script at most 2.5;
// - saving: the page's kid snapshot against formatting the same lines with snprintf into one string
//   (the text's share); aim object_save_over_format at most 12;
// - closing: freeing the page of 10^4 boxes against freeing as many plain heap strings (the heap's
//   share); aim object_close_over_free at most 18.
// No figure is set from outside for these: the limits guard against regressions, about 1.3x today's
// (open near 1.3-2, save near 0.6-8 depending on the machine's state, close near 13: each dying box
// clears its handles and slot, far more than a plain free).
#include "BenchCpuClock.h"
#include "BenchAims.h"
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/pvs_object_access.h"
#include "zsl/Autil.h"

#include <benchmark/benchmark.h>

#include <chrono>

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

// The thread's CPU time: the program works on one thread, and another process's time slices then land
// on neither side.
using Clock = bench::ThreadCpuClock;

using bench::secondsSince;

double runScript(const std::string& text) {
    auto root = std::make_unique<BenchGoC>("PVsys");
    pvs_set_root_object(root.get());
    const auto start = Clock::now();
    autil_perform("PVS_ZSL", text.c_str());
    AvalT* result = nullptr;
    benchmark::DoNotOptimize(autil_callv("PVS_ZSL", "open_doc", &result, 0, nullptr));
    aval_free_value(result);
    const double t = secondsSince(start);
    pvs_set_root_object(nullptr);
    root.reset();
    return t;
}

void BM_OpenDocument(benchmark::State& state) {
    static const int registered = pvs_register_object_access_words();
    (void)registered;
    const std::string baseline = documentScript(int(state.range(0)), false);
    const std::string document = documentScript(int(state.range(0)), true);
    for (auto _ : state) {
        const double b = runScript(baseline);
        const double t = runScript(document);
        bench::Aims().Record("object_open_over_script", t / b);
        state.SetIterationTime(t);
    }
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

double formatLines(int n) {
    const auto start = Clock::now();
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
    return secondsSince(start);
}

void BM_SaveDocument(benchmark::State& state) {
    const int n = int(state.range(0));
    auto page = makePage(n);
    CallContextT save;
    save.operation = 8;
    PVvalT arg = PVvalT::InitString("pageId");
    arg.SetContext(&save);
    for (auto _ : state) {
        const double b = formatLines(n);
        const auto start = Clock::now();
        PVvalT out;
        page->Get("KidSnapshot", out, arg);
        benchmark::DoNotOptimize(out.AsChars());
        const double t = secondsSince(start);
        bench::Aims().Record("object_save_over_format", t / b);
        state.SetIterationTime(t);
    }
}

double freeStrings(int n) {
    std::vector<std::unique_ptr<std::string>> objects;
    for (int i = 0; i < n; ++i)
        objects.push_back(std::make_unique<std::string>(64, 'x'));
    const auto start = Clock::now();
    objects.clear();
    return secondsSince(start);
}

// Closing with handles alive elsewhere (scripts, undo records): each dying object clears its handles.
void BM_CloseDocument(benchmark::State& state) {
    const int n = int(state.range(0));
    const int liveHandles = int(state.range(1));
    for (auto _ : state) {
        const double b = freeStrings(n);
        auto page = makePage(n);
        auto other = makePage(liveHandles);
        std::vector<IterIdC> handles(static_cast<size_t>(liveHandles));
        int i = 0;
        IterIdC h;
        for (int ok = other->GetFirst("Kid", h); ok && h.IsValid(); ok = other->GetNext(h))
            handles[size_t(i++)] = h;
        const auto start = Clock::now();
        page.reset();
        const double t = secondsSince(start);
        handles.clear();
        other.reset();
        bench::Aims().Record("object_close_over_free", t / b);
        state.SetIterationTime(t);
    }
}

} // namespace

BENCHMARK(BM_OpenDocument)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_SaveDocument)->Arg(10000)->UseManualTime()->Unit(benchmark::kMillisecond)->Iterations(15);
BENCHMARK(BM_CloseDocument)
    ->Args({10000, 0})
    ->Args({10000, 1000})
    ->UseManualTime()
    ->Unit(benchmark::kMillisecond)
    ->Iterations(15);

int main(int argc, char** argv) {
    bench::Aims().Define("object_open_over_script", 2.5);
    bench::Aims().Define("object_save_over_format", 12.0);
    bench::Aims().Define("object_close_over_free", 18.0);
    benchmark::Initialize(&argc, argv);
    benchmark::RunSpecifiedBenchmarks();
    benchmark::Shutdown();
    bench::Aims().Print();
    return 0;
}
