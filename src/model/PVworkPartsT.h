// Long work cut into parts that run side by side, each on a processor the program may use: a zoom of a
// curve of ten million points then waits for its slowest part rather than for all of them in turn.
#pragma once

#include <cstdint>
#include <functional>

struct PVworkPartsT {
    // How many parts `items` make with at least `minPerPart` items each, at most one a processor the
    // program may run on (1: the work stays on the calling thread).
    static int Count(int64_t items, int64_t minPerPart);
    // The first item of part k of `parts` over `items`, a multiple of `align` (part `parts` starts at
    // `items`): the parts are as even as the alignment lets them be.
    static int64_t First(int64_t items, int parts, int k, int64_t align);
    // Runs work(k) for every part k in [0, parts), part 0 on the calling thread and each other on a thread
    // of its own, and returns once all have ended. What a part throws is thrown again here (the first
    // part's, when several do).
    static void Run(int parts, const std::function<void(int)>& work);
};
