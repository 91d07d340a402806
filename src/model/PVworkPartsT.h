// Long work cut into parts that run side by side, each on a processor the program may use: a zoom of a
// curve of ten million points then waits for its slowest part rather than for all of them in turn.
#pragma once

#include <cstdint>
#include <functional>

struct PVworkPartsT {
    // How many parts `items` make with at least `minPerPart` items each, at most `perProcessor` for each
    // processor the program may run on (1: the work stays on the calling thread). Parts of work that
    // varies along the items are best several a processor: a processor that ends its part early takes
    // another.
    static int Count(int64_t items, int64_t minPerPart, int perProcessor = 1);
    // The processors the program may run on.
    static int Processors();
    // The first item of part k of `parts` over `items`, a multiple of `align` (part `parts` starts at
    // `items`): the parts are as even as the alignment lets them be.
    static int64_t First(int64_t items, int parts, int k, int64_t align);
    // Runs work(k) for every part k in [0, parts) on the calling thread and, with more parts than one, on
    // threads of its own up to one a processor, each taking the next part not yet taken; returns once
    // all have ended. What a part throws is thrown again here (the first part's, when several do), after
    // the other parts have run.
    static void Run(int parts, const std::function<void(int)>& work);
};
