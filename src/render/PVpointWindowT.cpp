// The window's storage and the making of its blocks.
#include "render/PVpointWindowT.h"

#include <algorithm>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace {

// The storage of the last window closed on this thread.
thread_local std::unique_ptr<PVpointWindowT::StorageT> spareStorage;

} // namespace

// Moving out of the spare leaves it null, so a second window alive on the same thread allocates
// storage of its own.
PVpointWindowT::PVpointWindowT()
    : storage_(spareStorage ? std::move(spareStorage) : std::make_unique<StorageT>()) {}

// Storage goes back to the thread only when the spare slot is empty; otherwise it is freed with
// this window.
PVpointWindowT::~PVpointWindowT() {
    if (!spareStorage) spareStorage = std::move(storage_);
}

const PVpointT* PVpointWindowT::Open(const PVtraceSegmentC& segment, int64_t from, int64_t to) {
    segment_ = &segment;
    // Rounded down to a block start: from = 2 * kBlock + 5 gives base_ = 2 * kBlock.
    base_ = from / kBlock * kBlock;
    end_ = to;
    const int64_t blocks = (to - base_ + kBlock - 1) / kBlock;
    PVpointVectorT& points = storage_->points;
    // The array only grows and keeps points of earlier windows; the cleared flags below are what
    // mark them stale. Growing may move it, so a pointer from an earlier Open must not be used
    // after this.
    if (points.size() < size_t(blocks * kBlock)) points.resize(size_t(blocks * kBlock));
    storage_->made.assign(size_t(blocks), 0);
    return PVtraceSegmentC::IndexedFrom(points.data(), base_);
}

const PVpointT* PVpointWindowT::OpenMade(const PVtraceSegmentC& segment, int64_t from, int64_t to) {
    segment_ = &segment;
    return segment.Window(from, to, storage_->scratch);
}

void PVpointWindowT::MakeBlocks(int64_t first, int64_t last) {
    std::vector<uint8_t>& made = storage_->made;
    for (int64_t k = first; k <= last;) {
        if (made[size_t(k)]) {
            ++k;
            continue;
        }
        // Gathers the run of unmade blocks [k, e), flagging them on the way, so that one call
        // fills them all.
        int64_t e = k;
        while (e <= last && !made[size_t(e)]) made[size_t(e++)] = 1;
        // The last block may be partial, hence the clip to end_.
        const int64_t from = base_ + k * kBlock, to = std::min(end_, base_ + e * kBlock);
        // Made in place from the source; through Window (into scratch, then copied) when there is none.
        if (const PVpointSourceT* source = segment_->Source()) {
            source->Make(from, to, storage_->points.data() + (from - base_));
        } else {
            const PVpointT* points = segment_->Window(from, to, storage_->scratch);
            // Window's answer is indexed by segment point number, the storage by distance from
            // base_.
            std::memcpy(storage_->points.data() + (from - base_), points + from,
                        size_t(to - from) * sizeof(PVpointT));
        }
        k = e;
    }
}

void PVpointWindowT::Prefetch(int64_t from, int64_t to) const {
#if defined(__SSE2__)
    const PVpointSourceT* source = segment_ ? segment_->Source() : nullptr;
    // Without a segment, to becomes at most 0 and the next test returns.
    from = std::max<int64_t>(from, 0), to = std::min(to, segment_ ? segment_->Count() : 0);
    if (!source || from >= to) return;
    // One request per 64-byte line of each array.
    constexpr int64_t kLine = 64 / sizeof(double);
    // Starts at a multiple of eight points: from = 13 starts at k = 8.
    for (int64_t k = from / kLine * kLine; k < to; k += kLine) {
        // With step 1, x and y are fetched from separate arrays; otherwise the second request
        // takes the eight elements following the first, so step 2 at k = 8 fetches from elements
        // 16 and 24.
        _mm_prefetch(reinterpret_cast<const char*>(source->onX + k * source->step), _MM_HINT_T0);
        if (source->step == 1)
            _mm_prefetch(reinterpret_cast<const char*>(source->onY + k), _MM_HINT_T0);
        else
            _mm_prefetch(reinterpret_cast<const char*>(source->onX + k * source->step + kLine), _MM_HINT_T0);
    }
#else
    (void)from, (void)to;
#endif
}
