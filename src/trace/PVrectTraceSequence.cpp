// Automatic sequencing of sub-trace styles: the odometer of colour, line type and symbol counters, the
// style of one sub-trace, and the buckets that let sweeps with one value of a sweep variable share a style.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "render/PVdensityColourRunT.h"
#include "system/PVdefaultsC.h"
#include "system/pvs_trace_colors.h"

#include <algorithm>
#include <array>
#include <climits>
#include <cmath>
#include <map>

namespace {

// Colour, line type and symbol counters work like the digits of an odometer: the first in order
// moves at each step, and the next moves only when the one before it wraps. ResetStyleSequence
// sets the start state; GetSubTraceStyle then serves one segment after another and moves the
// counters as it goes, so the order of those calls matters. With buckets,
// UpdateAutoSequenceBuckets must first have given the segments their sequenceIndex, and the
// odometer is wound to that position; without them it moves one step after each sub-trace.
enum CounterE { ColourE = 1, LineTypeE = 2, SymbolE = 3 };

} // namespace

int PVrectTraceC::ColourOrder() const {
    const uint32_t v = autoSequenceFlags_ & kColourOrderMask;
    return v == 1 || v == 2 ? int(v) : 3;
}

int PVrectTraceC::LineTypeOrder() const {
    const uint32_t v = autoSequenceFlags_ & kLineTypeOrderMask;
    return v == 0x10 ? 1 : v == 0x20 ? 2 : 3;
}

int PVrectTraceC::SymbolOrder() const {
    const uint32_t v = autoSequenceFlags_ & kSymbolOrderMask;
    return v == 0x100 ? 1 : v == 0x200 ? 2 : 3;
}

int32_t PVrectTraceC::NumTraceColours() const {
    // An empty palette setting would let the colour counter run away; one colour is the least.
    return std::max(1, pvs_get_default(kGoType, "NumTraceColors").AsInt());
}

bool PVrectTraceC::SequenceBit(int kind) const {
    const uint32_t bit = kind == ColourE ? kColourSequenceE : kind == LineTypeE ? kLineTypeSequenceE : kSymbolSequenceE;
    return (autoSequenceFlags_ & bit) != 0;
}

// Answers true when the counter wrapped, which is the carry or borrow that lets the next counter
// move. With 3 colours, forward from 2 gives 0 and true, back from 0 gives 2 and true, and forward
// from 0 gives 1 and false.
bool PVrectTraceC::Advance(int kind, bool forward) {
    if (kind == ColourE) {
        const int32_t n = NumTraceColours();
        if (forward) {
            if (++colourIndex_ < n) return false;
            colourIndex_ = 0;
        } else {
            if (--colourIndex_ >= 0) return false;
            colourIndex_ = n - 1;
        }
        return true;
    }
    int32_t& counter = kind == LineTypeE ? lineTypeIndex_ : symbolIndex_;
    const int32_t low = kind == LineTypeE ? 0 : kFirstSymbol;
    const int32_t high = kind == LineTypeE ? kLastLineType : kLastSymbol;
    if (forward) {
        if (++counter <= high) return false;
        counter = low;
    } else {
        if (--counter >= low) return false;
        counter = high;
    }
    return true;
}

namespace {

// The counters in order 1, 2, 3 as the three order fields give them.
std::array<int, 3> countersByOrder(int colourOrder, int lineTypeOrder) {
    // The symbol order is not consulted: symbols take the place the other two leave. Colour 1 and
    // line type 2 give colour, line type, symbol; if both are 1, colour goes first; if neither is
    // 1, symbols do.
    if (colourOrder == 1) return {ColourE, lineTypeOrder == 2 ? LineTypeE : SymbolE, lineTypeOrder == 2 ? SymbolE : LineTypeE};
    if (lineTypeOrder == 1) return {LineTypeE, colourOrder == 2 ? ColourE : SymbolE, colourOrder == 2 ? SymbolE : ColourE};
    return {SymbolE, lineTypeOrder == 2 ? LineTypeE : ColourE, lineTypeOrder == 2 ? ColourE : LineTypeE};
}

} // namespace

// The walk ends at the first counter that does not wrap or whose sequence bit is off, so the
// counters after it stay put.
void PVrectTraceC::StepSequence(int sequencing) {
    if (!sequencing) return;
    for (int kind : countersByOrder(ColourOrder(), LineTypeOrder()))
        if (!SequenceBit(kind) || !Advance(kind, true)) return;
}

// Undoes one StepSequence: it takes the same order with a borrow in place of the carry, so a step
// forward and a step back leave the counters where they were.
void PVrectTraceC::StepSequenceBack(int sequencing) {
    if (!sequencing) return;
    for (int kind : countersByOrder(ColourOrder(), LineTypeOrder()))
        if (!SequenceBit(kind) || !Advance(kind, false)) return;
}

// The sign of kind gives the direction. An answer of 0 stands both for a counter that is switched
// off and for one that moved without wrapping.
int PVrectTraceC::StepSequenceCounter(int kind) {
    const int counter = kind == 1 || kind == -1 ? ColourE : kind == 2 || kind == -2 ? LineTypeE : SymbolE;
    const bool forward = kind != -1 && kind != -2 && kind != -3;
    if (!SequenceBit(counter)) return 0;
    return Advance(counter, forward) ? 1 : 0;
}

void PVrectTraceC::ResetStyleSequence(int32_t traceType) {
    sequencePosition_ = 0;
    colourIndex_ = 0;
    lineTypeIndex_ = 0;
    symbolIndex_ = kFirstSymbol;
    historyColour_ = expression_ && expression_->HasHistoryBlocks() ? 1 : 0;
    if (traceType == 8) {
        const int32_t sweeps = expression_ ? expression_->GetNumBlocks() : 0;
        densityStep_ = PVdensityColourRunT::SweepsPerColour(densityColours_, sweeps);
        densityColourCursor_ = pvs_get_density_colors(pvsDefaultsRegistry, densityStartColour_, densityColourOffset_);
        densityColourCount_ = pvs_get_default(kGoType, "TotalNumberOfDensityColors").AsInt();
        cachedDensityIndex_ = -1;
    }
}

PVrectTraceC::SubTraceStyleT PVrectTraceC::GetSubTraceStyle(PVtraceSegmentC& segment, int32_t traceType,
                                                            int32_t segmentIndex, int singleSweep) {
    SubTraceStyleT style;
    if (traceType == 8) {
        style.lineType = 0;
        style.symbolType = densitySymbolType_;
        if (densityColourCursor_ != cachedDensityIndex_) {
            pvs_fill_density_colors(pvsDefaultsRegistry, cachedDensityColour_, densityColourCursor_);
            cachedDensityIndex_ = densityColourCursor_;
        }
        style.colour = cachedDensityColour_;
        if (PVdensityColourRunT::AdvancesAfter(densityStep_, segmentIndex))
            densityColourCursor_ = PVdensityColourRunT::Next(densityColourCursor_, densityColourCount_);
        return style;
    }
    const int sequencing = traceType == 1 && !singleSweep ? 1 : 0;
    if (sequencing && bucketDepth_ >= 1) {
        // Segments may ask for positions in any order, so the odometer is wound back or forward to
        // the wanted one: from 4 to 1 takes three steps back. Equal positions give equal counters
        // and so one shared style.
        while (sequencePosition_ > segment.sequenceIndex) {
            StepSequenceBack(sequencing);
            --sequencePosition_;
        }
        while (sequencePosition_ < segment.sequenceIndex) {
            StepSequence(sequencing);
            ++sequencePosition_;
        }
    }
    int32_t blockColour = -1;
    if (historyColour_) {
        if (!segment.colourCached) {
            const int32_t perGeneration = expression_ ? std::max(1, expression_->GetNewBlockCount()) : 1;
            // Sweeps of one generation share a colour: with 4 new blocks, a history count of 3 and
            // segment 9, k is 3 - 9 / 4 = 1. The lower limit of 1 keeps the divisor from being 0.
            const int32_t k = (expression_ ? expression_->HistoryCount() : 0) - segmentIndex / perGeneration;
            int32_t c = 0;
            segment.colour = pvs_get_trace_colors(pvsDefaultsRegistry, c, k);
            segment.colourCached = 1;
        }
        style.colour = segment.colour;
    } else if (expression_ && expression_->GetBlockColor(segmentIndex, blockColour)) {
        style.colour = blockColour;
    } else if (sequencing && (autoSequenceFlags_ & kColourSequenceE)) {
        int32_t c = 0;
        style.colour = pvs_get_trace_colors(pvsDefaultsRegistry, c, colourIndex_);
    } else {
        style.colour = Color();
    }
    // Dimming comes after the choice of colour, so it works on whichever source won and leaves the
    // colour cached in the segment undimmed.
    if (traceFlags_ & kDimmedE) {
        int32_t dim = 0;
        style.colour = pvs_get_dim_trace_color(style.colour, dim);
    }
    style.lineType = sequencing && (autoSequenceFlags_ & kLineTypeSequenceE) ? lineTypeIndex_ : traceLineType_;
    style.symbolType = sequencing && (autoSequenceFlags_ & kSymbolSequenceE) ? symbolIndex_ : symbolType_;
    // The step comes last, so the first sub-trace after a reset takes the starting counters.
    if (bucketDepth_ == -1) StepSequence(sequencing);
    return style;
}

void PVrectTraceC::UpdateAutoSequenceBuckets() {
    if (!expression_ || !expression_->ValidateHandle() || expression_->GetNumBlocks() <= 1 ||
        expression_->IsDeactivated() || GetTraceType() != 1)
        return;
    // A name that matches no variable leaves the pending bit set, so the search runs again at the
    // next call; meanwhile bucketDepth_ is -1 and each sub-trace steps the sequence. An empty name
    // clears the bit.
    if (autoSequenceFlags_ & kBucketSweepPendingE) {
        bucketDepth_ = -1;
        if (sequenceSweepName_.IsEmpty()) {
            autoSequenceFlags_ &= ~kBucketSweepPendingE;
        } else {
            const int depth = expression_->GetSweepDepth();
            for (int i = 0; i <= depth; ++i)
                if (expression_->GetVariableNameAt(i, PVexpressC::kIndependent) == sequenceSweepName_) {
                    // Counted from the last level, which gives 1: at sweep depth 2, an i of 2
                    // gives 1 and an i of 0 gives 3.
                    bucketDepth_ = depth - i + 1;
                    autoSequenceFlags_ &= ~kBucketSweepPendingE;
                    break;
                }
        }
    }
    if (bucketDepth_ == 1)
        BucketByInnerSweep();
    else if (bucketDepth_ > 1)
        BucketBySweepText();
}

void PVrectTraceC::BucketByInnerSweep() {
    PVexpressC& e = *expression_;
    bucketMinimum_ = e.GetIndepMin();
    bucketMaximum_ = e.GetIndepMax();
    const int32_t type = e.GetDataType(PVexpressC::kIndependent);
    std::map<int32_t, int32_t> numbers;
    for (size_t i = 0; i < segments_.size(); ++i) {
        PVtraceSegmentC& s = *segments_[i];
        if (s.Count() == 0) continue;
        const int block = int(i);
        double c = 0;
        if (type == 1) {
            const int32_t* b = e.GetBoolDataAt(block, PVexpressC::kIndependent, 0);
            if (!b) continue;
            c = b[0] ? 1 : 0;
        } else if (type == 2) {
            const int32_t* v = e.GetIntDataAt(block, PVexpressC::kIndependent, 0);
            if (!v) continue;
            c = v[0];
        } else if (type == 3) {
            const double* v = e.GetRealDataAt(block, PVexpressC::kIndependent, 0);
            if (!v) continue;
            c = v[0];
        } else if (type == 5) {
            c = double(i);
        } else {
            continue;
        }
        // The extra 0.5 keeps the maximum inside the last bucket: for a range of 0 to 10 and
        // bucketCountMinusOne_ 4, the value 10 gives 4.5 and bucket 4, and 5 gives 2.25 and bucket
        // 2.
        const double b = (c - bucketMinimum_) / (bucketMaximum_ - bucketMinimum_) * (bucketCountMinusOne_ + 0.5);
        // A sweep of one value (zero range) or a non-finite value falls into bucket 0 or the last.
        s.bucket = std::isnan(b) ? 0 : int32_t(std::clamp(std::trunc(b), 0.0, double(INT_MAX)));
        numbers[s.bucket] = 0;
    }
    // The map runs in ascending bucket order, so the numbers have no gaps: buckets 0, 3 and 4
    // become 0, 1 and 2, and an unused bucket uses up no style.
    int32_t n = 0;
    for (auto& [value, number] : numbers)
        number = n++;
    for (auto& s : segments_)
        if (s->Count() > 0 && s->bucket >= 0) s->sequenceIndex = numbers[s->bucket];
    autoSequenceFlags_ &= ~kBucketsStaleE;
}

void PVrectTraceC::BucketBySweepText() {
    PVexpressC& e = *expression_;
    // Turns bucketDepth_ back into the level it was found at: sweep depth 2 and bucketDepth_ 3
    // give 0.
    const int level = std::max(0, e.GetSweepDepth() - bucketDepth_ + 1);
    std::vector<StringC> texts(segments_.size());
    std::map<std::string, int32_t> numbers;
    for (size_t i = 0; i < segments_.size(); ++i) {
        texts[i] = e.GetSweepValueText(int(i), level, numberFormat_, StringC());
        if (!texts[i].IsEmpty()) numbers[texts[i].str()] = 0;
    }
    int32_t n = 0;
    for (auto& [text, number] : numbers)
        number = n++;
    // A segment whose sweep text is empty keeps the bucket and sequenceIndex it had.
    for (size_t i = 0; i < segments_.size(); ++i)
        if (!texts[i].IsEmpty()) segments_[i]->bucket = segments_[i]->sequenceIndex = numbers[texts[i].str()];
    autoSequenceFlags_ &= ~kBucketsStaleE;
}

void PVrectTraceC::ApplyAutoSequencingAttribute() {
    if (!expression_ || !expression_->ValidateHandle()) return;
    StringC value;
    if (!expression_->GetAttribute("AutoSequencing", value) || !(value == "on")) return;
    // A sequence bit already set wins over the attribute; otherwise the whole word is replaced,
    // the order fields included.
    if (autoSequenceFlags_ & (kColourSequenceE | kLineTypeSequenceE | kSymbolSequenceE)) return;
    autoSequenceFlags_ = 297;
}
