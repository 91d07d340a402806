// The point buffer of one sweep and its borrowed drawing lists.
#include "trace/PVtraceSegmentC.h"

#include "model/PVdefaultsI.h"

#include <algorithm>

namespace {

int32_t windowForeground() {
    PVdefaultsI* d = pvs_defaults();
    return d ? d->GetWinFGColor() : 0;
}

bool isMoveOrLine(int32_t opcode) { return opcode == PVopMoveE || opcode == PVopLineE; }

} // namespace

PVtraceSegmentC::PVtraceSegmentC()
    : colour(windowForeground()), columns_(std::make_unique<std::vector<PVcolumnRecT>>()) {}

PVtraceSegmentC::PVtraceSegmentC(int64_t n) : PVtraceSegmentC() {
    // Zeroed slots: a block whose arrays are missing leaves them unwritten, and readers see (0, 0).
    points_.assign(size_t(n > 0 ? n : 0), PVpointT{});
    columns_->assign(ColumnHint(n), PVcolumnRecT{});
}

// Takes over the caller's buffer so its memory can be reused. Slots it already had keep their old
// points, unlike the zeroed slots of the other constructor, so they must be written before they
// are read.
PVtraceSegmentC::PVtraceSegmentC(int64_t n, PVpointVectorT&& storage) : PVtraceSegmentC() {
    points_ = std::move(storage);
    points_.resize(size_t(n > 0 ? n : 0));
    columns_->assign(ColumnHint(n), PVcolumnRecT{});
}

size_t PVtraceSegmentC::ColumnHint(int64_t n) {
    // The steps are not monotonic: 1024 points give 1024, 1025 give 256, 4096 give 1024 and 4097
    // give 4096. The lists may still grow past the hint.
    if (n > 4096) return 4096;
    if (n > 1024) return size_t(n / 4);
    return size_t(n > 0 ? n : 0);
}

void PVtraceSegmentC::SummarizeBlocks() {
    const int64_t n = Count();
    const PVpointT* p = points_.data();
    // Rounds up, so one point more than two full blocks gives a third block holding that point.
    blocks_.resize(size_t((n + kBlockPoints - 1) / kBlockPoints));
    for (int64_t b = 0; b * kBlockPoints < n; ++b) {
        const int64_t e = std::min(n, (b + 1) * kBlockPoints);
        // The extremes start inverted so that the first point sets all four. The loop condition
        // ensures that each block has at least one point.
        PVpointBlockT k{INT32_MAX, INT32_MIN, INT32_MAX, INT32_MIN};
        for (int64_t i = b * kBlockPoints; i < e; ++i) {
            k.minX = std::min(k.minX, p[i].x);
            k.maxX = std::max(k.maxX, p[i].x);
            k.minY = std::min(k.minY, p[i].y);
            k.maxY = std::max(k.maxY, p[i].y);
        }
        blocks_[size_t(b)] = k;
    }
    blocksValid_ = true;
}

void PVtraceSegmentC::UseLists(PVtraceSegmentListsT* lists) { lists_ = lists; }

// Borrowed lists come first. The segment's own lists are made on first need and kept, so after a
// detach and a later append they can still hold earlier records until ResetOutputLists runs.
PVtraceSegmentListsT& PVtraceSegmentC::EnsureLists() {
    if (!lists_) {
        if (!ownLists_) ownLists_ = std::make_unique<PVtraceSegmentListsT>();
        lists_ = ownLists_.get();
    }
    return *lists_;
}

void PVtraceSegmentC::AppendTo(PVopcodeListT PVtraceSegmentListsT::*list, const PVpointT& p, int32_t opcode) {
    PVopcodeListT& l = EnsureLists().*list;
    if (isMoveOrLine(opcode) && !l.empty()) {
        const PVopcodeRecT& last = l.back();
        // The opcodes need not match: a line to (5, 5) right after a move to (5, 5) is dropped
        // too.
        if (isMoveOrLine(last.opcode) && last.x == p.x && last.y == p.y) return;
    }
    l.push_back({p.x, p.y, opcode});
}

// When the lists are borrowed, this empties the cache entry's own lists, not a copy.
void PVtraceSegmentC::ResetOutputLists() {
    PVtraceSegmentListsT& l = EnsureLists();
    l.lines.clear();
    l.symbols.clear();
    l.alternateSymbols.clear();
    l.strings.clear();
    columns_->clear();
    const size_t h = ColumnHint(Count());
    l.lines.reserve(h);
    l.symbols.reserve(h);
    l.alternateSymbols.reserve(h);
    l.strings.reserve(16);
    columns_->reserve(h);
}
