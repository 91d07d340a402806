// A batch of cell columns finished into the segment's records: the steps of PVlinearDecimatorC::AddColumn
// and FlushColumnRun for the columns of the pass over the doubles, with the last line point kept in a
// register rather than read back from the list before every append (a dense sweep appends a few records
// for each of thousands of columns). The records are those of AddColumn, so the passes decimate alike.
#pragma once

#include "render/PVlinearDecimatorC.h"

#include <climits>
#include <cstdint>

class PVcolumnLinesT {
public:
    using Dec = PVlinearDecimatorC;
    using enum Dec::ColumnSlotE;

    // For a segment whose line list exists, and that no one else appends to while this lives.
    PVcolumnLinesT(PVtraceSegmentC& seg, Dec::RunT& run) : seg_(seg), run_(run), l_(*seg.LineList()) { Reread(); }
    PVcolumnLinesT(const PVcolumnLinesT&) = delete;
    PVcolumnLinesT& operator=(const PVcolumnLinesT&) = delete;

    // AddColumn(seg, c, run, next, false), for a column inside the cell tables. A column that joins the run
    // (most of a noisy sweep's) takes a few steps inline; the others, their lines, go out of line, where
    // saving the registers of their growth costs the joining ones nothing.
    [[gnu::always_inline]] void Add(const PVcolumnRecT& c, const PVpointT& next) {
        // Every cell of a column lies between its lowest and highest: one cell where those are one.
        if (c[kLowCell].y != c[kHighCell].y && Dec::JoinRun(seg_, c, run_)) return;
        Lines(c, next);
    }

    // FlushColumnRun(seg): mostly there is no run, which is told inline.
    void Flush() {
        if (!seg_.Columns().empty()) FlushRun();
    }

private:
    [[gnu::noinline]] void FlushRun() {
        auto& run = seg_.Columns();
        if (run.size() >= 3) {
            // The envelope, through the decimator's own steps.
            Dec::FlushColumnRun(seg_);
            Reread();
            return;
        }
        for (const auto& c : run) Points(c, PVpointT{}, true);
        run.clear();
    }

    // The list's last move or line point, or one that no point inside the tables is where its last
    // record is neither.
    void Reread() {
        last_ = kNoPoint;
        if (l_.empty()) return;
        const PVopcodeRecT& b = l_.back();
        if (b.opcode == PVopMoveE || b.opcode == PVopLineE) last_ = key({b.x, b.y});
    }

    static uint64_t key(const PVpointT& p) { return uint64_t(uint32_t(p.x)) | uint64_t(uint32_t(p.y)) << 32; }
    static constexpr uint64_t kNoPoint = uint64_t(uint32_t(INT32_MIN)) | uint64_t(uint32_t(INT32_MIN)) << 32;

    // appendLine(seg, p, PVopLineE): a line record repeating the last move or line point is dropped. Inlined:
    // out of line, its few steps cost as much again in saving and restoring the registers of the list's
    // growth, which the append rarely takes.
    [[gnu::always_inline]] void Line(const PVpointT& p) {
        const uint64_t k = key(p);
        if (k == last_) return;
        l_.push_back({p.x, p.y, PVopLineE});
        last_ = k;
    }

    // Add for a column that does not join the run: the run flushed, then the column's lines.
    [[gnu::noinline]] void Lines(const PVcolumnRecT& c, const PVpointT& next) {
        Flush();
        if (c[kLowCell].y == c[kHighCell].y) {
            Line(c[kFirstPt]);
            Line(next);
            return;
        }
        Points(c, next, false);
    }

    // EmitColumnPoints(seg, c, next, false, noNext). Its appends inline too (the compiler left the one
    // through ColumnExtremes out of line, a call with its register saves for each record).
    [[gnu::always_inline]] void Points(const PVcolumnRecT& c, const PVpointT& next, bool noNext) {
        Line(c[kFirstPt]);
        Dec::ColumnExtremes(c, [this](const PVpointT& p) __attribute__((always_inline)) { Line(p); });
        if (!noNext) Line(next);
    }

    PVtraceSegmentC& seg_;
    Dec::RunT& run_;
    PVopcodeListT& l_;
    uint64_t last_ = kNoPoint;
};
