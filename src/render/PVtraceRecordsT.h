// The small records a trace's drawing pipeline passes around: drawing records (a point and an opcode),
// the eight points of one decimation column, the label records of a bus trace, and the four lists of one
// segment that a view cache entry owns.
#pragma once

#include "model/PVrectT.h"
#include "model/PVworkPartsT.h"
#include "plotdev/GPlot.h"
#include "sys/StringC.h"

#include <algorithm>
#include <array>
#include <cstddef>
#include <cstdint>
#include <new>
#include <type_traits>
#include <utility>
#include <vector>

// Drawing record opcodes.
enum PVtraceOpcodeE : int32_t {
    PVopMoveE = 1,
    PVopLineE = 2,
    PVopPolygonVertexE = 3,
    PVopPolygonCloseE = 4,
    PVopMissingPointE = 6,
    PVopSymbolE = 7,
    PVopSinglePointSymbolE = 8,
    PVopThickVertexE = 9,
    PVopThickCloseE = 10,
};

struct PVopcodeRecT {
    int32_t x = 0;
    int32_t y = 0;
    int32_t opcode = 0;
};

// One decimation column: first, last, highest and lowest cell, then the same four points.
using PVcolumnRecT = std::array<PVpointT, 8>;

// A bus value label: kind 1 is a text to draw.
struct PVtraceLabelT {
    PVpointT at{};
    int32_t kind = 0;
    StringC text;
    uint8_t rotated = 0;
    int32_t size = 0;
};

// Storage of large arrays on huge pages where the system offers them: a sweep of millions of points
// would otherwise fault its storage in one small page at a time, which costs more than making the points.
// Small arrays come from the heap as usual; pvs_point_storage_free takes the bytes asked for.
void* pvs_point_storage_allocate(size_t bytes);
void pvs_point_storage_free(void* p, size_t bytes) noexcept;

// The allocator of point storage and drawing lists. Large arrays go on huge pages: a noisy curve's list
// runs to tens of megabytes, made anew at every zoom, and its growth would fault in fresh small pages as
// the storage of points would. New elements of trivial types are left unset: point storage that point
// creation writes completely is not cleared first, and a list joined from runs side by side is written
// only by the runs' copies (its fresh pages are then first touched, and cleared by the system, side by
// side too, not all on one thread before).
template <class T> struct PVdefaultInitAllocT {
    using value_type = T;
    PVdefaultInitAllocT() = default;
    template <class U> PVdefaultInitAllocT(const PVdefaultInitAllocT<U>&) noexcept {}
    T* allocate(size_t n) {
        if (n > SIZE_MAX / sizeof(T)) throw std::bad_array_new_length();
        return static_cast<T*>(pvs_point_storage_allocate(n * sizeof(T)));
    }
    void deallocate(T* p, size_t n) noexcept { pvs_point_storage_free(p, n * sizeof(T)); }
    template <class U> bool operator==(const PVdefaultInitAllocT<U>&) const noexcept { return true; }
    // Points and records are implicit-lifetime aggregates: the allocation makes them; their values come
    // later.
    template <class U> void construct(U*) noexcept { static_assert(std::is_trivially_copyable_v<U>); }
    template <class U, class... A> void construct(U* p, A&&... a) {
        ::new (static_cast<void*>(p)) U(std::forward<A>(a)...);
    }
};

// Records are appended, and a list grown by resize is written whole at once (PVtraceRegionClipperC).
using PVopcodeListT = std::vector<PVopcodeRecT, PVdefaultInitAllocT<PVopcodeRecT>>;
using PVlabelListT = std::vector<PVtraceLabelT>;
using PVpixelRunListT = std::vector<GPixelRunT>;

// The output lists of one segment for one window; owned by that window's cache entry.
struct PVtraceSegmentListsT {
    PVopcodeListT lines;
    PVopcodeListT symbols;
    PVopcodeListT alternateSymbols;
    PVlabelListT strings;
    // Device pixels of lines taken out of `lines` (hairlines on an image that inked them one by one),
    // painted after them.
    PVpixelRunListT inkRuns;

    // Empties every list, keeping its memory.
    void Clear() {
        lines.clear(), symbols.clear(), alternateSymbols.clear();
        strings.clear(), inkRuns.clear();
    }
};

// Where each of `parts` runs of a list of n records starts when a run must start at a move (the first at
// 0): about evenly spaced, each moved on to the next move. The entry after the last is n.
inline std::vector<size_t> pvs_runs_from_moves(const PVopcodeRecT* list, size_t n, int parts) {
    std::vector<size_t> starts(size_t(std::max(parts, 1)) + 1, n);
    starts[0] = 0;
    for (int k = 1; k < parts; ++k) {
        size_t i = std::max(starts[size_t(k) - 1], size_t(PVworkPartsT::First(int64_t(n), parts, k, 1)));
        while (i < n && list[i].opcode != PVopMoveE)
            ++i;
        starts[size_t(k)] = i;
    }
    return starts;
}
