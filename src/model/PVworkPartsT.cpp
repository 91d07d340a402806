#include "model/PVworkPartsT.h"

#include <sched.h>

#include <algorithm>
#include <exception>
#include <thread>
#include <vector>

namespace {

int processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

} // namespace

int PVworkPartsT::Count(int64_t items, int64_t minPerPart) {
    if (minPerPart <= 0 || items < 2 * minPerPart) return 1;
    // Asked once: the processors a program may use seldom change while it runs.
    static const int kProcessors = processors();
    return int(std::min<int64_t>(kProcessors, items / minPerPart));
}

int64_t PVworkPartsT::First(int64_t items, int parts, int k, int64_t align) {
    if (k <= 0 || parts <= 0) return 0;
    if (k >= parts) return items;
    align = std::max<int64_t>(align, 1);
    // In whole units of `align`, so that a large count does not overflow its product with k.
    const int64_t units = items / align;
    const int64_t first = units / parts * k + std::min<int64_t>(units % parts, k);
    return std::min(first * align, items);
}

void PVworkPartsT::Run(int parts, const std::function<void(int)>& work) {
    if (parts <= 1) {
        if (parts == 1) work(0);
        return;
    }
    std::vector<std::exception_ptr> failed(static_cast<size_t>(parts));
    auto part = [&](int k) {
        try {
            work(k);
        } catch (...) {
            failed[size_t(k)] = std::current_exception();
        }
    };
    std::vector<std::thread> threads;
    threads.reserve(size_t(parts - 1));
    try {
        for (int k = 1; k < parts; ++k)
            threads.emplace_back(part, k);
    } catch (...) {
        // No thread to be had: the parts not started run here, in turn.
        for (int k = int(threads.size()) + 1; k < parts; ++k)
            part(k);
    }
    part(0);
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}
