#include "model/PVworkPartsT.h"

#include <sched.h>

#include <algorithm>
#include <atomic>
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

int PVworkPartsT::Processors() {
    // Asked once: the processors a program may use seldom change while it runs.
    static const int kProcessors = processors();
    return kProcessors;
}

int PVworkPartsT::Count(int64_t items, int64_t minPerPart, int perProcessor) {
    if (minPerPart <= 0 || items < 2 * minPerPart || Processors() < 2) return 1;
    return int(std::min<int64_t>(int64_t(Processors()) * std::max(perProcessor, 1), items / minPerPart));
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
    std::atomic<int> next{0};
    auto take = [&] {
        for (int k = next++; k < parts; k = next++) {
            try {
                work(k);
            } catch (...) {
                failed[size_t(k)] = std::current_exception();
            }
        }
    };
    std::vector<std::thread> threads;
    const int helpers = std::min(parts, Processors()) - 1;
    threads.reserve(size_t(std::max(helpers, 0)));
    try {
        for (int k = 0; k < helpers; ++k)
            threads.emplace_back(take);
    } catch (...) {
        // No more threads to be had: those started and this one take the parts.
    }
    take();
    for (std::thread& t : threads)
        t.join();
    for (const std::exception_ptr& e : failed)
        if (e) std::rethrow_exception(e);
}
