// The display list of one segment of a bus trace: the two rails with an X at every change of value, as
// line records, and the value texts written between the changes, as text records. A text is fitted into
// its span by size (smaller sizes tried down to a floor), then at 90 degrees; a text that fits neither way
// is left out. Nothing is drawn here: the lists are replayed by the trace.
#pragma once

#include "model/PVrectT.h"
#include "render/PVtraceSegmentC.h"
#include "sys/StringC.h"

#include <cstdint>
#include <functional>
#include <optional>

class PVbusDisplayListC {
public:
    // The text of the value at a data index of the block; empty past the end of the data.
    using TextAtF = std::function<StringC(int64_t index)>;
    // The extent of a text at a size, in world units.
    using MeasureF = std::function<void(const StringC& text, int32_t size, int32_t& width, int32_t& height)>;

    struct SettingsT {
        PVrectT region;             // the plot region (inclusive)
        int32_t drawResolution = 0; // world units per inch
        int32_t xEnd = 0;           // texts start left of the x axis end
        int32_t fontSize = 0;
        int32_t alwaysTransitions = 0;
        int64_t startIndex = 0; // data index of the segment's first point
    };

    PVbusDisplayListC(const SettingsT& settings, TextAtF textAt, MeasureF measure);

    // Transition half-width: a 72nd of an inch, at least one unit (so that size steps always progress).
    int32_t HalfWidth() const { return m_; }

    // Fills the segment's line list (and, for a single point, its symbol list) and its string list.
    void Build(PVtraceSegmentC& segment) const;

    // The text placed into the span [start, start + width) between the rails lo and hi (world y), or
    // nothing when it fits neither flat nor upright, or leaves the region.
    std::optional<PVtraceLabelT> PlaceText(const StringC& text, int32_t start, int32_t width, int32_t lo,
                                           int32_t hi) const;

private:
    SettingsT s_;
    TextAtF textAt_;
    MeasureF measure_;
    int32_t m_ = 1;
};
