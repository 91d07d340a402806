// A window of the points of a segment that keeps none, made from its data when read: all at once, or a
// summary block at a time when first read. Decimation of a long sweep reads points only where a cell
// column begins and ends and the block summary in between: made lazily, a redraw makes those few blocks
// instead of every point. The storage outlives the window: the next window on the same thread takes it,
// as fresh pages for every redraw would cost more than making the points.
#pragma once

#include "render/PVtraceSegmentC.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVpointWindowT {
public:
    static constexpr int64_t kBlock = PVtraceSegmentC::kBlockPoints;

    PVpointWindowT();
    ~PVpointWindowT();
    PVpointWindowT(const PVpointWindowT&) = delete;
    PVpointWindowT& operator=(const PVpointWindowT&) = delete;

    // The points [from, to) of `segment` readable through the answer (indexed by the segment's own point
    // numbers) once Make has been asked for them; none is made yet. The window starts at the block that
    // holds `from`, so that its blocks are the summary's.
    const PVpointT* Open(const PVtraceSegmentC& segment, int64_t from, int64_t to);
    // The same with every point of [from, to) made at once (Make is then never needed).
    const PVpointT* OpenMade(const PVtraceSegmentC& segment, int64_t from, int64_t to);
    // Makes the points of [from, to) not made yet; [from, to) must lie in the window that Open opened.
    void Make(int64_t from, int64_t to) {
        const int64_t a = (from - base_) / kBlock, b = (to - 1 - base_) / kBlock;
        for (int64_t k = a; k <= b; ++k)
            if (!storage_->made[size_t(k)]) return MakeBlocks(k, b);
    }

    // Asks the processor to fetch the data of the points [from, to) (clipped to the segment) ahead of
    // their making.
    void Prefetch(int64_t from, int64_t to) const;

    struct StorageT {
        PVpointVectorT points, scratch;
        std::vector<uint8_t> made;
    };

private:
    // The blocks of [first, last] not made yet, each run of them with one call of the source.
    void MakeBlocks(int64_t first, int64_t last);

    std::unique_ptr<StorageT> storage_;
    const PVtraceSegmentC* segment_ = nullptr;
    int64_t base_ = 0;
    int64_t end_ = 0;
};
