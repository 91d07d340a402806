// The points of one sweep of a trace, in data order, with their x extent, the circle they may form, the
// decimation column records it owns and the drawing lists it borrows from the current view cache entry.
#pragma once

#include "trace/PVtraceRecordsT.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVtraceSegmentC {
public:
    // An empty segment.
    PVtraceSegmentC();
    // A segment of exactly n point slots (zeroed until point creation writes them) and the column
    // records the size rule gives.
    explicit PVtraceSegmentC(int64_t n);
    PVtraceSegmentC(const PVtraceSegmentC&) = delete;
    PVtraceSegmentC& operator=(const PVtraceSegmentC&) = delete;

    // Column records kept for n points: one per point up to 1024, one per four points up to 4096,
    // then a fixed 4096.
    static size_t ColumnHint(int64_t n);

    // Drawing list appends; a move or line record repeating the last move or line point is dropped.
    void AppendLine(const PVpointT& p, int32_t opcode) { AppendTo(&PVtraceSegmentListsT::lines, p, opcode); }
    void AppendSymbol(const PVpointT& p, int32_t opcode) { AppendTo(&PVtraceSegmentListsT::symbols, p, opcode); }
    void AppendAlternateSymbol(const PVpointT& p, int32_t opcode) { AppendTo(&PVtraceSegmentListsT::alternateSymbols, p, opcode); }
    void AppendColumn(const PVcolumnRecT& column) { columns_->push_back(column); }
    // Empties the lists and the column records and gives each room for the hint of the point count.
    void ResetOutputLists();
    // Points the segment at a cache entry's lists (null detaches it).
    void UseLists(PVtraceSegmentListsT* lists);
    PVtraceSegmentListsT* Lists() const { return lists_; }

    std::vector<PVpointT>& Points() { return points_; }
    const std::vector<PVpointT>& Points() const { return points_; }
    int64_t Count() const { return int64_t(points_.size()); }
    std::vector<PVcolumnRecT>& Columns() { return *columns_; }
    const std::vector<PVcolumnRecT>& Columns() const { return *columns_; }
    PVopcodeListT* LineList() const { return lists_ ? &lists_->lines : nullptr; }
    PVopcodeListT* SymbolList() const { return lists_ ? &lists_->symbols : nullptr; }
    PVopcodeListT* AlternateSymbolList() const { return lists_ ? &lists_->alternateSymbols : nullptr; }
    PVlabelListT* StringList() const { return lists_ ? &lists_->strings : nullptr; }

    int32_t minX = -1;
    int32_t maxX = -1;
    int32_t leadIn = 0;
    int32_t leadOut = 0;
    int32_t circle = 0;
    double centreX = 0;
    double centreY = 0;
    double radius = 0;
    double sweepAngle = 0;
    int32_t firstIndex = 0;
    int32_t history = 0;
    int32_t colour = 0;
    int32_t colourCached = 0;
    int32_t bucket = -1;
    int32_t sequenceIndex = -1;

private:
    // Appending needs a list: without a cache entry the segment keeps lists of its own.
    PVtraceSegmentListsT& EnsureLists();
    void AppendTo(PVopcodeListT PVtraceSegmentListsT::*list, const PVpointT& p, int32_t opcode);

    std::vector<PVpointT> points_;
    std::unique_ptr<std::vector<PVcolumnRecT>> columns_;
    PVtraceSegmentListsT* lists_ = nullptr;
    std::unique_ptr<PVtraceSegmentListsT> ownLists_;
};
