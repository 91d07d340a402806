#include "dataio/DioReadAheadC.h"

#include "dataio/dio.h"

#include <algorithm>
#include <sched.h>
#include <system_error>

DioReadAheadC::DioReadAheadC(int64_t items, int slots, MakeT make)
    : items_(std::max<int64_t>(0, items)), slots_(std::max(1, slots)), make_(std::move(make)) {
    if (slots_ < 2 || items_ < 2) return;
    ready_.assign(size_t(slots_), -1);
    const int caller = sched_getcpu();
    try {
        thread_ = std::thread([this, caller] {
            KeepOff(caller);
            Run();
        });
    } catch (const std::system_error&) {
        // No thread to be had: the caller makes every item, as on one core.
    }
}

DioReadAheadC::~DioReadAheadC() {
    if (!thread_.joinable()) return;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        stop_ = true;
    }
    freed_.notify_one();
    thread_.join();
}

bool DioReadAheadC::TwoCores() {
    if (std::thread::hardware_concurrency() == 1) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) >= 2;
    return std::thread::hardware_concurrency() >= 2;
}

// The thread runs on any core of the process but the caller's. Left to itself, the scheduler tends to
// put a thread woken by another on the waker's core when no core is idle (other programs running), and
// the two then take turns on one core: slower than one thread.
void DioReadAheadC::KeepOff(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof set, &set) != 0 || !CPU_ISSET(cpu, &set) ||
        CPU_COUNT(&set) < 2)
        return;
    CPU_CLR(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

// The thread: the next item nobody has taken yet, into the slot the caller gave back last, until every
// item is taken, one cannot be made, or the caller stops it.
void DioReadAheadC::Run() {
    for (;;) {
        int64_t i = 0;
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_ && taken_ < items_ && taken_ - given_ >= slots_) {
                threadWaits_ = true;
                freed_.wait(lock);
                threadWaits_ = false;
            }
            if (stop_ || taken_ >= items_) return;
            i = taken_++;
        }
        DioErrorT error;
        const bool ok = make_(i, int(i % slots_), 1, error);
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ok)
                ready_[size_t(i % slots_)] = i;
            else
                failedAt_ = i, error_ = std::move(error);
            wake = callerWaits_;
        }
        if (wake) made_.notify_one();
        if (!ok) return;
    }
}

int DioReadAheadC::Next(DioErrorT& error) {
    const int64_t i = next_++;
    const int slot = int(i % slots_);
    if (i >= items_) {
        error.Set(DioSizeE, 0, "read past the end of the values");
        return -1;
    }
    if (!thread_.joinable()) return make_(i, slot, 0, error) ? slot : -1;
    std::unique_lock<std::mutex> lock(mutex_);
    given_ = i; // the caller is done with every item before this one
    if (threadWaits_) {
        lock.unlock();
        freed_.notify_one();
        lock.lock();
    }
    for (;;) {
        if (ready_[size_t(slot)] == i) return slot;
        if (failedAt_ == i) {
            error = error_;
            return -1;
        }
        if (taken_ == i) {
            ++taken_;
            lock.unlock();
            return make_(i, slot, 0, error) ? slot : -1;
        }
        callerWaits_ = true;
        made_.wait(lock);
        callerWaits_ = false;
    }
}
