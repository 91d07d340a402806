#include "dataio/DioSectionReaderC.h"

#include "dataio/dio.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <cerrno>
#include <unistd.h>
#include <mutex>
#include <sys/mman.h>

namespace {

// About what fits a core's cache: the rows of one read are gathered while they are still there.
constexpr size_t readBytes = size_t(1) << 20;
constexpr size_t hugePage = size_t(2) << 20;

// The size a buffer is allocated with: large ones in whole huge pages.
size_t Rounded(size_t bytes) {
    return bytes < hugePage / 4 ? std::max<size_t>(bytes, 1) : (bytes + hugePage - 1) / hugePage * hugePage;
}

// Large buffers of the last sections read, kept for the next: a fresh one is faulted in and cleared by
// the kernel page by page, which for the few megabytes of a section costs about a millisecond (several
// where faults are slow), each time a run is imported.
class KeptBuffersC {
public:
    void* Take(size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        for (size_t i = 0; i < kept_.size(); ++i)
            if (kept_[i].bytes == bytes) {
                void* p = kept_[i].p;
                held_ -= bytes;
                kept_.erase(kept_.begin() + long(i));
                return p;
            }
        return nullptr;
    }
    // Keeps p when there is room; false when the caller is to free it.
    bool Keep(void* p, size_t bytes) {
        std::lock_guard<std::mutex> lock(mutex_);
        if (bytes > most) return false;
        while (!kept_.empty() && (held_ + bytes > most || kept_.size() >= slots)) {
            std::free(kept_.front().p);
            held_ -= kept_.front().bytes;
            kept_.erase(kept_.begin());
        }
        kept_.push_back({p, bytes});
        held_ += bytes;
        return true;
    }

private:
    // What a long-running program keeps at most after its imports; wider sections allocate afresh.
    static constexpr size_t most = size_t(32) << 20;
    static constexpr size_t slots = 4;
    struct KeptT {
        void* p;
        size_t bytes;
    };
    std::mutex mutex_;
    std::vector<KeptT> kept_;
    size_t held_ = 0;
};

KeptBuffersC& Kept() {
    static KeptBuffersC* kept = new KeptBuffersC; // never destroyed: sections may be read at exit
    return *kept;
}

// Uninitialised memory; large buffers on huge pages, so that a fresh one costs a few page faults: a 1 MiB
// block in 4 KiB pages takes 256 of them, which cost several milliseconds where faults are slow (virtual
// machines), as much as reading 100 MB from the page cache.
void* Allocate(size_t bytes) {
    const size_t rounded = Rounded(bytes);
    if (rounded < hugePage) return std::malloc(rounded);
    if (void* p = Kept().Take(rounded)) return p;
    void* p = std::aligned_alloc(hugePage, rounded);
    if (p) madvise(p, rounded, MADV_HUGEPAGE);
    return p;
}

} // namespace

void DioSectionReaderC::FreeT::operator()(void* p) const {
    if (p && bytes >= hugePage && Kept().Keep(p, bytes)) return;
    std::free(p);
}

namespace {

// Chunks in the ring when a thread reads ahead: it reads and gathers the next two while the caller
// writes one, so that neither side waits for the other's slower chunks.
constexpr int aheadSlots = 3;
// A section of fewer read blocks is read in the caller's thread: a thread costs about what a block's
// read does to start, and a short section has little to overlap.
constexpr int64_t aheadBlocks = 4;
// Nor when the ring's chunks would take more than this: a section of many variables.
constexpr size_t aheadBytes = size_t(48) << 20;

} // namespace

DioSectionReaderC::DioSectionReaderC(const DioSectionT& section, std::vector<ColumnT> columns,
                                     int64_t chunkRows, ThreadsT threads)
    : section_(section), chunkRows_(std::max<int64_t>(1, chunkRows)) {
    const size_t rowBytes = std::max<size_t>(1, section.rowDoubles) * sizeof(double);
    readRows_ = std::clamp<int64_t>(int64_t(readBytes / rowBytes), 1, chunkRows_);
    size_t staged = 0;
    for (const ColumnT& c : columns) {
        if (c.per == 1 && c.first == section.sweepDouble && sweepColumn_ < 0) sweepColumn_ = int(columns_.size());
        columns_.push_back({c, staged * size_t(chunkRows_)});
        staged += size_t(c.per);
    }
    const int64_t rows = std::max<int64_t>(0, section.rows);
    const int64_t chunks = (rows + chunkRows_ - 1) / chunkRows_;
    blockDoubles_ = (size_t(readRows_) * rowBytes + 4095) / 4096 * 4096 / sizeof(double);
    stagingDoubles_ = (staged * size_t(chunkRows_) * sizeof(double) + 4095) / 4096 * 4096 / sizeof(double);
    const bool ahead = chunks >= 2 && (threads == ReadAhead ||
                                       (threads == AutoThreads && (rows + readRows_ - 1) / readRows_ >= aheadBlocks &&
                                        aheadSlots * stagingDoubles_ * sizeof(double) <= aheadBytes &&
                                        DioReadAheadC::TwoCores()));
    const int slots = ahead ? aheadSlots : 1;
    const size_t blockBytes = Rounded((ahead ? 2 : 1) * blockDoubles_ * sizeof(double));
    const size_t stagingBytes = Rounded(size_t(slots) * stagingDoubles_ * sizeof(double));
    blocks_ = std::unique_ptr<double, FreeT>(static_cast<double*>(Allocate(blockBytes)), FreeT{blockBytes});
    staging_ = std::unique_ptr<double, FreeT>(static_cast<double*>(Allocate(stagingBytes)), FreeT{stagingBytes});
    if (!blocks_ || !staging_) return;
    fd_ = ::open(section_.path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd_ < 0) {
        openError_.Set(DioOpenE, 0, std::strerror(errno));
        return;
    }
    ahead_ = std::make_unique<DioReadAheadC>(chunks, slots, [this](int64_t i, int slot, int worker, DioErrorT& e) {
        return Make(i, slot, worker, e);
    });
}

DioSectionReaderC::~DioSectionReaderC() {
    ahead_.reset(); // its thread reads into the file's buffers
    if (fd_ >= 0) ::close(fd_);
}

bool DioSectionReaderC::Fill(int worker, int64_t row, int64_t n, DioErrorT& error) {
    char* p = reinterpret_cast<char*>(blocks_.get() + size_t(worker) * blockDoubles_);
    const size_t bytes = size_t(n) * section_.rowDoubles * sizeof(double);
    const uint64_t offset = section_.offset + uint64_t(row) * section_.rowDoubles * sizeof(double);
    size_t got = 0;
    while (got < bytes) {
        const ssize_t r = ::pread(fd_, p + got, bytes - got, off_t(offset + got));
        if (r < 0 && errno == EINTR) continue;
        if (r < 0) return error.Set(DioOpenE, section_.line, std::strerror(errno));
        if (r == 0) return error.Set(DioTruncatedE, section_.line, "the file became shorter while it was read");
        got += size_t(r);
    }
    return true;
}

// Tiles of a few rows: each column takes the tile's values while its cache lines are fresh (column by
// column over the whole block reads every line once per column; row by row writes to every column's
// buffer at once, which is slower still).
void DioSectionReaderC::Gather(const double* block, double* staging, int64_t r0, int64_t n) {
    constexpr int64_t tile = 8;
    const size_t nd = section_.rowDoubles;
    for (int64_t t0 = 0; t0 < n; t0 += tile) {
        const int64_t m = std::min(tile, n - t0);
        const double* rows = block + size_t(t0) * nd;
        for (const StagedT& c : columns_) {
            const double* s = rows + c.at.first;
            if (c.at.per == 1) {
                double* d = staging + c.offset + r0 + t0;
                if (m == tile)
                    for (int64_t k = 0; k < tile; ++k)
                        d[k] = s[size_t(k) * nd];
                else
                    for (int64_t k = 0; k < m; ++k)
                        d[k] = s[size_t(k) * nd];
            } else {
                double* d = staging + c.offset + 2 * (r0 + t0);
                for (int64_t k = 0; k < m; ++k) {
                    d[2 * k] = s[size_t(k) * nd];
                    d[2 * k + 1] = s[size_t(k) * nd + 1];
                }
            }
        }
    }
}

namespace {

// Whether n contiguous doubles are all finite: x - x is 0 for a finite x and NaN for an infinite one or
// NaN, and a NaN stays in a sum (four sums, so that the additions do not wait on each other).
bool AllFinite(const double* v, int64_t n) {
    double s0 = 0, s1 = 0, s2 = 0, s3 = 0;
    int64_t i = 0;
    for (; i + 4 <= n; i += 4) {
        s0 += v[i] - v[i];
        s1 += v[i + 1] - v[i + 1];
        s2 += v[i + 2] - v[i + 2];
        s3 += v[i + 3] - v[i + 3];
    }
    for (; i < n; ++i)
        s0 += v[i] - v[i];
    return (s0 + s1) + (s2 + s3) == 0;
}

} // namespace

bool DioSectionReaderC::Make(int64_t i, int slot, int worker, DioErrorT& error) {
    double* staging = staging_.get() + size_t(slot) * stagingDoubles_;
    const double* block = blocks_.get() + size_t(worker) * blockDoubles_;
    const size_t nd = section_.rowDoubles;
    const int64_t first = i * chunkRows_;
    const int64_t rows = std::min(chunkRows_, section_.rows - first);
    for (int64_t r0 = 0; r0 < rows; r0 += readRows_) {
        const int64_t n = std::min(readRows_, rows - r0);
        if (!Fill(worker, first + r0, n, error)) return false;
        Gather(block, staging, r0, n);
        // The sweep is checked here, where its values pass anyway: in its gathered column, contiguous,
        // when it is one of the columns taken.
        bool finite = true;
        if (sweepColumn_ >= 0) {
            finite = AllFinite(staging + columns_[size_t(sweepColumn_)].offset + r0, n);
        } else {
            for (int64_t r = 0; r < n; ++r)
                finite &= std::isfinite(block[size_t(r) * nd + section_.sweepDouble]);
        }
        if (!finite) return error.Set(DioNumberE, section_.line, section_.sweepError);
    }
    // The buffers are reused: without this the rest of a short block would carry an earlier block's
    // (or an earlier import's) values into the new file.
    if (rows > 0 && rows < chunkRows_)
        for (const StagedT& c : columns_)
            std::memset(staging + c.offset + size_t(c.at.per) * size_t(rows), 0,
                        size_t(c.at.per) * size_t(chunkRows_ - rows) * sizeof(double));
    return true;
}

int64_t DioSectionReaderC::Next(DioErrorT& error) {
    if (!blocks_ || !staging_) {
        error.Set(DioSizeE, section_.line, "not enough memory for the binary section");
        return -1;
    }
    if (fd_ < 0) {
        error = openError_;
        return -1;
    }
    const int64_t rows = std::min(chunkRows_, section_.rows - done_);
    if (rows <= 0) return 0;
    const int slot = ahead_->Next(error);
    if (slot < 0) return -1;
    current_ = staging_.get() + size_t(slot) * stagingDoubles_;
    done_ += rows;
    return rows;
}
