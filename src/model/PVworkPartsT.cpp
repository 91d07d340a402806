#include "model/PVworkPartsT.h"

#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace {

int processors() {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return std::max(1, CPU_COUNT(&set));
    return std::max(1u, std::thread::hardware_concurrency());
}

// One run's parts, on the stack of the thread that runs it.
struct JobT {
    const std::function<void(int)>* work = nullptr;
    int parts = 0;
    std::atomic<int> next{0};
    std::vector<std::exception_ptr> failed;
    int users = 0; // threads of the pool that took the job and have not let it go (under the pool's lock)

    void Take() {
        for (int k = next++; k < parts; k = next++) {
            try {
                (*work)(k);
            } catch (...) {
                failed[size_t(k)] = std::current_exception();
            }
        }
    }
};

// Threads kept for the parts from run to run. Started for every run, each cost the thread that asked a
// new thread's stack (a zoom of a dense curve runs its parts four times a frame), and the scratch memory
// each part's thread keeps for itself was lost with it and faulted in anew.
class PoolT {
public:
    explicit PoolT(int threads) : owner_(getpid()) {
        try {
            for (int k = 0; k < threads; ++k)
                threads_.emplace_back([this] { Serve(); });
        } catch (...) {
            // No more threads to be had: those started take the parts.
        }
    }
    ~PoolT() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        wake_.notify_all();
        for (std::thread& t : threads_)
            t.join();
    }

    // Runs the job with the pool's threads; false, with nothing run, when the pool is busy (a run from a
    // part, or from another thread at the same time) or belongs to the process a fork copied.
    bool Run(JobT& job) {
        if (threads_.empty() || getpid() != owner_) return false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (job_) return false;
            job_ = &job;
            ++generation_;
        }
        wake_.notify_all();
        job.Take();
        std::unique_lock<std::mutex> lock(mutex_);
        // Every part taken has ended once no thread of the pool holds the job.
        done_.wait(lock, [&] { return job.users == 0; });
        job_ = nullptr;
        return true;
    }

private:
    void Serve() {
        uint64_t seen = 0;
        std::unique_lock<std::mutex> lock(mutex_);
        for (;;) {
            wake_.wait(lock, [&] { return stop_ || (job_ && generation_ != seen); });
            if (stop_) return;
            seen = generation_;
            JobT& job = *job_;
            ++job.users;
            lock.unlock();
            job.Take();
            lock.lock();
            if (--job.users == 0) done_.notify_all();
        }
    }

    const pid_t owner_;
    std::mutex mutex_;
    std::condition_variable wake_, done_;
    JobT* job_ = nullptr;
    uint64_t generation_ = 0;
    bool stop_ = false;
    std::vector<std::thread> threads_;
};

// The threads a run starts for itself, when the pool cannot take it.
void runOnNewThreads(JobT& job, int helpers) {
    std::vector<std::thread> threads;
    threads.reserve(size_t(std::max(helpers, 0)));
    try {
        for (int k = 0; k < helpers; ++k)
            threads.emplace_back([&job] { job.Take(); });
    } catch (...) {
        // No more threads to be had: those started and this one take the parts.
    }
    job.Take();
    for (std::thread& t : threads)
        t.join();
}

} // namespace

int PVworkPartsT::Processors() {
    // Asked once: the processors a program may use seldom change while it runs.
    static const int kProcessors = processors();
    return kProcessors;
}

int PVworkPartsT::Count(int64_t items, int64_t minPerPart, int perProcessor) {
    // (items / 2 < minPerPart: twice a large minimum would overflow.)
    if (minPerPart <= 0 || items / 2 < minPerPart || Processors() < 2) return 1;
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
    JobT job;
    job.work = &work;
    job.parts = parts;
    job.failed.resize(size_t(parts));
    // Started on first use, one thread a processor besides the one that asks.
    static PoolT pool(Processors() - 1);
    if (!pool.Run(job)) runOnNewThreads(job, std::min(parts, Processors()) - 1);
    for (const std::exception_ptr& e : job.failed)
        if (e) std::rethrow_exception(e);
}
