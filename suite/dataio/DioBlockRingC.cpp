#include "dataio/DioBlockRingC.h"

#include "dataio/dio.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sched.h>
#include <system_error>
#include <unistd.h>

DioBlockRingC::DioBlockRingC(const DioSectionT& section, int64_t chunkRows, int64_t readRows, double* memory,
                             size_t slotBytes, int slots)
    : section_(section), chunkRows_(std::max<int64_t>(1, chunkRows)),
      readRows_(std::clamp<int64_t>(readRows, 1, chunkRows_)), memory_(memory),
      slotDoubles_(slotBytes / sizeof(double)), slots_(std::max(1, slots)) {
    const int64_t perChunk = (chunkRows_ + readRows_ - 1) / readRows_;
    const int64_t rows = std::max<int64_t>(0, section.rows);
    const int64_t last = rows % chunkRows_;
    blocks_ = rows / chunkRows_ * perChunk + (last + readRows_ - 1) / readRows_;
    fd_ = ::open(section.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        openError_.Set(DioOpenE, 0, std::strerror(errno));
        return;
    }
    if (slots_ < 2 || blocks_ < 2) return;
    const int caller = sched_getcpu();
    try {
        thread_ = std::thread([this, caller] {
            KeepOff(caller);
            Run();
        });
    } catch (const std::system_error&) {
        // No thread to be had: every block is read when asked for, as on one core.
    }
}

DioBlockRingC::~DioBlockRingC() {
    if (thread_.joinable()) {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            stop_ = true;
        }
        freed_.notify_one();
        thread_.join();
    }
    if (fd_ >= 0) ::close(fd_);
}

bool DioBlockRingC::TwoCores() {
    if (std::thread::hardware_concurrency() == 1) return false;
    cpu_set_t set;
    CPU_ZERO(&set);
    if (sched_getaffinity(0, sizeof set, &set) == 0) return CPU_COUNT(&set) >= 2;
    return std::thread::hardware_concurrency() >= 2;
}

// The reading thread runs on any core of the process but the caller's. Left to itself, the scheduler
// tends to put a thread woken by another on the waker's core when no core is idle (other programs
// running), and the two then take turns on one core: slower than one thread.
void DioBlockRingC::KeepOff(int cpu) {
    cpu_set_t set;
    CPU_ZERO(&set);
    if (cpu < 0 || cpu >= CPU_SETSIZE || sched_getaffinity(0, sizeof set, &set) != 0 || !CPU_ISSET(cpu, &set) ||
        CPU_COUNT(&set) < 2)
        return;
    CPU_CLR(cpu, &set);
    sched_setaffinity(0, sizeof set, &set);
}

int64_t DioBlockRingC::Rows(int64_t i, int64_t& first) const {
    const int64_t perChunk = (chunkRows_ + readRows_ - 1) / readRows_;
    const int64_t chunk = i / perChunk;
    first = chunk * chunkRows_ + i % perChunk * readRows_;
    const int64_t end = std::min(section_.rows, (chunk + 1) * chunkRows_);
    return std::min(readRows_, end - first);
}

bool DioBlockRingC::Read(int64_t i, DioErrorT& error) {
    int64_t first = 0;
    const int64_t rows = Rows(i, first);
    const size_t rowBytes = section_.rowDoubles * sizeof(double);
    const size_t bytes = size_t(rows) * rowBytes;
    const uint64_t offset = section_.offset + uint64_t(first) * rowBytes;
    char* p = reinterpret_cast<char*>(memory_ + size_t(i % slots_) * slotDoubles_);
    size_t got = 0;
    while (got < bytes) {
        const ssize_t n = ::pread(fd_, p + got, bytes - got, off_t(offset + got));
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) return error.Set(DioOpenE, section_.line, std::strerror(errno));
        if (n == 0)
            return error.Set(DioTruncatedE, section_.line, "the file became shorter while it was read");
        got += size_t(n);
    }
    return true;
}

// The reading thread: block after block, each into the slot the caller gave back last, until every
// block is read, one cannot be, or the caller stops it.
void DioBlockRingC::Run() {
    for (int64_t i = 0; i < blocks_; ++i) {
        {
            std::unique_lock<std::mutex> lock(mutex_);
            while (!stop_ && i - given_ >= slots_) {
                readerWaits_ = true;
                freed_.wait(lock);
                readerWaits_ = false;
            }
            if (stop_) return;
        }
        DioErrorT error;
        const bool ok = Read(i, error);
        bool wake = false;
        {
            std::lock_guard<std::mutex> lock(mutex_);
            if (ok)
                read_ = i + 1;
            else
                failed_ = true, error_ = std::move(error);
            wake = callerWaits_;
        }
        if (wake) filled_.notify_one();
        if (!ok) return;
    }
}

void DioBlockRingC::GiveBack() {
    if (!thread_.joinable()) return;
    bool wake = false;
    {
        std::lock_guard<std::mutex> lock(mutex_);
        given_ = next_;
        wake = readerWaits_;
    }
    if (wake) freed_.notify_one();
}

const double* DioBlockRingC::Next(DioErrorT& error) {
    if (fd_ < 0) {
        error = openError_;
        return nullptr;
    }
    const int64_t i = next_++;
    if (i >= blocks_) {
        error.Set(DioSizeE, section_.line, "the binary section was read past its end");
        return nullptr;
    }
    if (!thread_.joinable()) return Read(i, error) ? memory_ : nullptr;
    bool wake = false;
    std::unique_lock<std::mutex> lock(mutex_);
    given_ = i; // the caller is done with every block before this one
    wake = readerWaits_;
    if (wake) {
        lock.unlock();
        freed_.notify_one();
        lock.lock();
    }
    while (read_ <= i && !failed_) {
        callerWaits_ = true;
        filled_.wait(lock);
        callerWaits_ = false;
    }
    if (read_ <= i) {
        error = error_;
        return nullptr;
    }
    return memory_ + size_t(i % slots_) * slotDoubles_;
}
