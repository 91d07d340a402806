#include "dataio/DioSectionReaderC.h"

#include "dataio/dio.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fcntl.h>
#include <mutex>
#include <sys/mman.h>
#include <unistd.h>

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

DioSectionReaderC::DioSectionReaderC(const DioSectionT& section, std::vector<ColumnT> columns,
                                     int64_t chunkRows)
    : section_(section), chunkRows_(std::max<int64_t>(1, chunkRows)) {
    const size_t rowBytes = std::max<size_t>(1, section.rowDoubles) * sizeof(double);
    readRows_ = std::clamp<int64_t>(int64_t(readBytes / rowBytes), 1, chunkRows_);
    size_t staged = 0;
    for (const ColumnT& c : columns)
        staged += size_t(c.per);
    const size_t blockBytes = Rounded(size_t(readRows_) * rowBytes);
    const size_t stagingBytes = Rounded(staged * size_t(chunkRows_) * sizeof(double));
    block_ = std::unique_ptr<double, FreeT>(static_cast<double*>(Allocate(blockBytes)), FreeT{blockBytes});
    staging_ = std::unique_ptr<double, FreeT>(static_cast<double*>(Allocate(stagingBytes)), FreeT{stagingBytes});
    double* at = staging_.get();
    for (const ColumnT& c : columns) {
        if (c.per == 1 && c.first == section.sweepDouble && sweepColumn_ < 0) sweepColumn_ = int(columns_.size());
        columns_.push_back({c, at});
        if (at) at += size_t(c.per) * size_t(chunkRows_);
    }
}

DioSectionReaderC::~DioSectionReaderC() {
    if (fd_ >= 0) ::close(fd_);
}

bool DioSectionReaderC::Fill(size_t bytes, DioErrorT& error) {
    char* p = reinterpret_cast<char*>(block_.get());
    const uint64_t offset = section_.offset + uint64_t(done_) * section_.rowDoubles * sizeof(double);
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

// Tiles of a few rows: each column takes the tile's values while its cache lines are fresh (column by
// column over the whole block reads every line once per column; row by row writes to every column's
// buffer at once, which is slower still).
void DioSectionReaderC::Gather(const double* block, int64_t r0, int64_t n) {
    constexpr int64_t tile = 8;
    const size_t nd = section_.rowDoubles;
    for (int64_t t0 = 0; t0 < n; t0 += tile) {
        const int64_t m = std::min(tile, n - t0);
        const double* rows = block + size_t(t0) * nd;
        for (const StagedT& c : columns_) {
            const double* s = rows + c.at.first;
            if (c.at.per == 1) {
                double* d = c.values + r0 + t0;
                if (m == tile)
                    for (int64_t k = 0; k < tile; ++k)
                        d[k] = s[size_t(k) * nd];
                else
                    for (int64_t k = 0; k < m; ++k)
                        d[k] = s[size_t(k) * nd];
            } else {
                double* d = c.values + 2 * (r0 + t0);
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

int64_t DioSectionReaderC::Next(DioErrorT& error) {
    if (!block_ || !staging_) {
        error.Set(DioSizeE, section_.line, "not enough memory for the binary section");
        return -1;
    }
    if (fd_ < 0) {
        fd_ = ::open(section_.path.c_str(), O_RDONLY | O_CLOEXEC);
        if (fd_ < 0) {
            error.Set(DioOpenE, 0, std::strerror(errno));
            return -1;
        }
    }
    const size_t nd = section_.rowDoubles;
    const int64_t rows = std::min(chunkRows_, section_.rows - done_);
    for (int64_t r0 = 0; r0 < rows; r0 += readRows_) {
        const int64_t n = std::min(readRows_, rows - r0);
        if (!Fill(size_t(n) * nd * sizeof(double), error)) return -1;
        const double* block = block_.get();
        Gather(block, r0, n);
        // The sweep is checked here, where its values pass anyway: in its gathered column, contiguous,
        // when it is one of the columns taken.
        bool finite = true;
        if (sweepColumn_ >= 0) {
            finite = AllFinite(columns_[size_t(sweepColumn_)].values + r0, n);
        } else {
            for (int64_t r = 0; r < n; ++r)
                finite &= std::isfinite(block[size_t(r) * nd + section_.sweepDouble]);
        }
        if (!finite) {
            error.Set(DioNumberE, section_.line, section_.sweepError);
            return -1;
        }
        done_ += n;
    }
    // The buffers are reused: without this the rest of a short block would carry an earlier block's
    // (or an earlier import's) values into the new file.
    if (rows > 0 && rows < chunkRows_)
        for (const StagedT& c : columns_)
            std::memset(c.values + size_t(c.at.per) * size_t(rows), 0,
                        size_t(c.at.per) * size_t(chunkRows_ - rows) * sizeof(double));
    return rows;
}
