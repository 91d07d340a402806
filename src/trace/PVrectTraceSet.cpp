// The rectangular trace's style properties: line, symbols, fills, labels, number format, fonts, density
// colouring, clipping, display switches and the sequencing word. A changed style re-initialises the
// drawing; an unchanged one answers 1 and does nothing more.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVnameTableT.h"
#include "model/pvs_page_units.h"

#include <algorithm>

namespace {

// A style name is looked up in a table, and the switch in SetStyle turns the value into a field of
// the trace or bits of the sequencing word. Most cases end in a small helper that compares, stores
// and then calls InitPlot with arg and aux passed through. Cases with more to do, such as dropping
// view caches, telling the markers or marking buckets stale, do it around that helper. Set is the
// way in, and it hands names that SetStyle does not handle to the base class.
enum class StyleE {
    None,
    AlwaysDisplayTransitions,
    AllFonts,
    AutoSequenceDisplayStatus,
    AutoSequenceNumberBuckets,
    AutoSequenceIndependentSweepName,
    ClipTracesOnOff,
    ClipZoomedTracesOnlyOnOff,
    DensityColorOffset,
    DensitySymbolType,
    DensityStartColor,
    DisplaySinglePointSymbols,
    FillPattern,
    FillHistogramsOnOff,
    Format,
    Font,
    FontSize,
    FontSizeLarger,
    FontSizeSmaller,
    LineThick,
    LineType,
    LabelOnOff,
    LineColorAutoSequence,
    LineTypeAutoSequence,
    LineColorAutoSequenceOrder,
    LineTypeAutoSequenceOrder,
    NumDigits,
    NumberOfDensityColors,
    NumberOfDensityPixels,
    SymbolType,
    SymbolsOnOff,
    SymbolsSpacing,
    SpectralArrowheadsOnOff,
    SymbolTypeAutoSequence,
    SymbolTypeAutoSequenceOrder,
    UseFastTraceDisplay,
    UseDisplayHashTable,
    UnselectOptimizationTuneTrace,
    UpdateMarkerSweepExpressions,
};

// LabelOnOff and LabelSubtracesOnOff lead to the same style. A name that is not in the table is
// found as None.
const PVnameTableT<StyleE> kStyleNames = {
    {"AlwaysDisplayTransitions", StyleE::AlwaysDisplayTransitions},
    {"AllFonts", StyleE::AllFonts},
    {"AutoSequenceDisplayStatus", StyleE::AutoSequenceDisplayStatus},
    {"AutoSequenceNumberBuckets", StyleE::AutoSequenceNumberBuckets},
    {"AutoSequenceIndependentSweepName", StyleE::AutoSequenceIndependentSweepName},
    {"ClipTracesOnOff", StyleE::ClipTracesOnOff},
    {"ClipZoomedTracesOnlyOnOff", StyleE::ClipZoomedTracesOnlyOnOff},
    {"DensityColorOffset", StyleE::DensityColorOffset},
    {"DensitySymbolType", StyleE::DensitySymbolType},
    {"DensityStartColor", StyleE::DensityStartColor},
    {"DisplaySinglePointSymbols", StyleE::DisplaySinglePointSymbols},
    {"FillPattern", StyleE::FillPattern},
    {"FillHistogramsOnOff", StyleE::FillHistogramsOnOff},
    {"Format", StyleE::Format},
    {"Font", StyleE::Font},
    {"FontSize", StyleE::FontSize},
    {"FontSizeLarger", StyleE::FontSizeLarger},
    {"FontSizeSmaller", StyleE::FontSizeSmaller},
    {"LineThick", StyleE::LineThick},
    {"LineType", StyleE::LineType},
    {"LabelOnOff", StyleE::LabelOnOff},
    {"LabelSubtracesOnOff", StyleE::LabelOnOff},
    {"LineColorAutoSequence", StyleE::LineColorAutoSequence},
    {"LineTypeAutoSequence", StyleE::LineTypeAutoSequence},
    {"LineColorAutoSequenceOrder", StyleE::LineColorAutoSequenceOrder},
    {"LineTypeAutoSequenceOrder", StyleE::LineTypeAutoSequenceOrder},
    {"NumDigits", StyleE::NumDigits},
    {"NumberOfDensityColors", StyleE::NumberOfDensityColors},
    {"NumberOfDensityPixels", StyleE::NumberOfDensityPixels},
    {"SymbolType", StyleE::SymbolType},
    {"SymbolsOnOff", StyleE::SymbolsOnOff},
    {"SymbolsSpacing", StyleE::SymbolsSpacing},
    {"SpectralArrowheadsOnOff", StyleE::SpectralArrowheadsOnOff},
    {"SymbolTypeAutoSequence", StyleE::SymbolTypeAutoSequence},
    {"SymbolTypeAutoSequenceOrder", StyleE::SymbolTypeAutoSequenceOrder},
    {"UseFastTraceDisplay", StyleE::UseFastTraceDisplay},
    {"UseDisplayHashTable", StyleE::UseDisplayHashTable},
    {"UnselectOptimizationTuneTrace", StyleE::UnselectOptimizationTuneTrace},
    {"UpdateMarkerSweepExpressions", StyleE::UpdateMarkerSweepExpressions},
};

// Any nonzero number counts as on, so 5 and 1 are the same setting.
int32_t onOff(const PVvalT& v) { return v.AsInt() ? 1 : 0; }

} // namespace

// The handled flag, not the answer, decides whether the base class is asked, because a handled
// style may answer 0, as UnselectOptimizationTuneTrace does for a trace that is not dimmed.
int PVrectTraceC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    bool handled = false;
    const int answer = SetStyle(name, value, arg, aux, handled);
    return handled ? answer : PVtraceC::Set(name, value, arg, aux);
}

// The field is written before InitPlot, so the re-initialisation already finds the new value. The
// answer is 1 either way, so a caller that must act only on a change has to compare first.
int PVrectTraceC::Store(int32_t& field, int32_t value, const PVvalT& arg, PVvalT* aux) {
    if (field == value) return 1;
    field = value;
    InitPlot(arg, aux);
    return 1;
}

// Both the test and the store use the narrowed value: 256 becomes 0 and counts as unchanged for a
// field of 0.
int PVrectTraceC::Store(uint8_t& field, int32_t value, const PVvalT& arg, PVvalT* aux) {
    if (field == uint8_t(value)) return 1;
    field = uint8_t(value);
    InitPlot(arg, aux);
    return 1;
}

int PVrectTraceC::SetOrder(uint32_t mask, uint32_t one, uint32_t two, int32_t order, const PVvalT& arg,
                           PVvalT* aux) {
    // An order stores only its own field: 1 and 2 as given, anything else as 3.
    const uint32_t field = order == 1 ? one : order == 2 ? two : (one | two);
    // The old field is cleared first, since an order of 1 merged into an old 3 would stay 3. For
    // the line type, order 1 gives 0x10, 2 gives 0x20 and 7 gives 0x30. Orders are not checked
    // against one another here; countersByOrder settles equal ones.
    const uint32_t flags = (autoSequenceFlags_ & ~mask) | field;
    if (flags == autoSequenceFlags_) return 1;
    autoSequenceFlags_ = flags;
    InitPlot(arg, aux);
    return 1;
}

int PVrectTraceC::SetSequenceBit(uint32_t bit, int32_t on, const PVvalT& arg, PVvalT* aux) {
    const uint32_t flags = on ? (autoSequenceFlags_ | bit) : (autoSequenceFlags_ & ~bit);
    if (flags == autoSequenceFlags_) return 1;
    autoSequenceFlags_ = flags;
    InitPlot(arg, aux);
    return 1;
}

int PVrectTraceC::SetFontName(const StringC& name, const PVvalT& arg, PVvalT* aux) {
    // The resolved name is compared, not the given one, so another name for the current font
    // changes nothing.
    const StringC resolved = ResolveFontName(name);
    if (resolved == font_) return 1;
    font_ = resolved;
    InitPlot(arg, aux);
    return 1;
}

// With always set, InitPlot runs even if the clamped size is the one already stored, as after a
// step of 0. Otherwise Store skips an unchanged size.
int PVrectTraceC::SetFontSize(int64_t wanted, bool always, const PVvalT& arg, PVvalT* aux) {
    const int32_t size = pvs_clamp_size(wanted);
    if (!always) return Store(fontSize_, size, arg, aux);
    fontSize_ = size;
    InitPlot(arg, aux);
    return 1;
}

// With a valid expression and at least one marker, the expression is evaluated and the points are
// created before the markers are told, so the trace is up to date when they update. Without a
// valid expression the markers are told to delete their sweep expressions instead.
int PVrectTraceC::UpdateMarkerSweepExpressions(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const std::vector<PVbaseC*> markers = LiveKidsOfType(kGoTypeMarker);
    if (expression_ && expression_->ValidateHandle()) {
        if (markers.empty()) return 1;
        Set("ExpressionEvaluate", PVvalT::InitInt(1));
        CreatePoints();
        for (PVbaseC* m : markers)
            m->Set("UpdateMarkerSweepExpressions", value, arg, aux);
        // The buckets were worked out from the sweeps as they were before this evaluation.
        autoSequenceFlags_ |= kBucketsStaleE;
        return 1;
    }
    for (PVbaseC* m : markers)
        m->Set("DeleteMarkerSweepExpressions", value, arg, aux);
    return 1;
}

int PVrectTraceC::SetStyle(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux,
                           bool& handled) {
    handled = true;
    switch (kStyleNames.Find(name, StyleE::None)) {
    case StyleE::AlwaysDisplayTransitions:
        return Store(alwaysDisplayTransitions_, value.AsInt(), arg, aux);
    case StyleE::AllFonts:
        // The markers get the name as given, and get it even when the trace's own font does not
        // change.
        SetOnKids(kGoTypeMarker, -2, name, value, arg);
        return SetFontName(value.AsString(), arg, aux);
    case StyleE::AutoSequenceDisplayStatus: {
        int32_t word = int32_t(autoSequenceFlags_);
        Store(word, value.AsInt(), arg, aux);
        autoSequenceFlags_ = uint32_t(word);
        return 1;
    }
    case StyleE::AutoSequenceNumberBuckets: {
        const int32_t n = BucketCountFrom(value);
        if (n == bucketCountMinusOne_) return 1;
        bucketCountMinusOne_ = n;
        InitPlot(arg, aux);
        // The bucket count is a factor in BucketByInnerSweep, so bucket numbers worked out before
        // no longer hold.
        autoSequenceFlags_ |= kBucketsStaleE;
        return 1;
    }
    case StyleE::AutoSequenceIndependentSweepName: {
        const StringC text = value.AsString();
        if (text == sequenceSweepName_) return 1;
        sequenceSweepName_ = text;
        InitPlot(arg, aux);
        // The pending bit makes UpdateAutoSequenceBuckets look up the sweep level again by the new
        // name; for an empty name it settles on a bucketDepth_ of -1, one step per sub-trace.
        autoSequenceFlags_ |= kBucketSweepPendingE | kBucketsStaleE;
        return 1;
    }
    case StyleE::ClipTracesOnOff:
        return Store(clipTraces_, onOff(value), arg, aux);
    case StyleE::ClipZoomedTracesOnlyOnOff:
        return Store(clipZoomedTracesOnly_, onOff(value), arg, aux);
    case StyleE::DensityColorOffset:
        return Store(densityColourOffset_, value.AsInt(), arg, aux);
    case StyleE::DensitySymbolType:
        return Store(densitySymbolType_, value.AsInt(), arg, aux);
    case StyleE::DensityStartColor:
        return Store(densityStartColour_, value.AsInt(), arg, aux);
    case StyleE::DisplaySinglePointSymbols:
        // Read while drawing only: no re-initialisation.
        singlePointSymbols_ = uint8_t(onOff(value));
        return 1;
    case StyleE::FillPattern:
        return Store(fillPattern_, value.AsInt(), arg, aux);
    case StyleE::FillHistogramsOnOff:
        return Store(fillHistograms_, onOff(value), arg, aux);
    case StyleE::Format: {
        // Text is matched by name, while a number is stored as the type itself. An unknown name or
        // another kind of value changes nothing yet answers 1, so the answer does not tell whether
        // the format was taken.
        if (value.IsText()) {
            if (StringC(numberFormatName(numberFormat_)) == value.AsString()) return 1;
            NumberFormatT f = numberFormat_;
            if (numberFormatFromName(f, value.AsString())) return Store(numberFormat_.type, f.type, arg, aux);
            return 1;
        }
        if (value.Type() == PVintE || value.Type() == PVrealE || value.Type() == PVunsignedE)
            return Store(numberFormat_.type, value.AsInt(), arg, aux);
        return 1;
    }
    case StyleE::Font:
        SetOnKids(kGoTypeMarker, -2, name, value, arg);
        return SetFontName(value.AsString(), arg, aux);
    case StyleE::FontSize:
        SetOnKids(kGoTypeMarker, -2, name, value, arg);
        return SetFontSize(value.AsInt(), false, arg, aux);
    case StyleE::FontSizeLarger:
        SetOnKids(kGoTypeMarker, -2, name, value, arg);
        // Widened before the sum, so a large step cannot overflow 32 bits before SetFontSize
        // clamps the result.
        return SetFontSize(int64_t(fontSize_) + value.AsInt(), true, arg, aux);
    case StyleE::FontSizeSmaller:
        SetOnKids(kGoTypeMarker, -2, name, value, arg);
        return SetFontSize(int64_t(fontSize_) - value.AsInt(), true, arg, aux);
    case StyleE::LineThick:
        // Tested here as well as in Store, so that DeleteOldData runs only for a real change, and
        // while lineThickness_ still holds the old value.
        if (lineThickness_ == value.AsInt()) return 1;
        DeleteOldData();
        return Store(lineThickness_, value.AsInt(), arg, aux);
    case StyleE::LineType:
        return Store(traceLineType_, value.AsInt(), arg, aux);
    case StyleE::LabelOnOff:
        return Store(labelSubtraces_, onOff(value), arg, aux);
    case StyleE::LineColorAutoSequence:
        return SetSequenceBit(kColourSequenceE, value.AsInt(), arg, aux);
    case StyleE::LineTypeAutoSequence:
        return SetSequenceBit(kLineTypeSequenceE, value.AsInt(), arg, aux);
    case StyleE::SymbolTypeAutoSequence:
        return SetSequenceBit(kSymbolSequenceE, value.AsInt(), arg, aux);
    case StyleE::LineColorAutoSequenceOrder:
        return SetOrder(kColourOrderMask, 0x1, 0x2, value.AsInt(), arg, aux);
    case StyleE::LineTypeAutoSequenceOrder:
        return SetOrder(kLineTypeOrderMask, 0x10, 0x20, value.AsInt(), arg, aux);
    case StyleE::SymbolTypeAutoSequenceOrder:
        return SetOrder(kSymbolOrderMask, 0x100, 0x200, value.AsInt(), arg, aux);
    case StyleE::NumDigits:
        return Store(numberFormat_.digits, value.AsInt(), arg, aux);
    case StyleE::NumberOfDensityColors:
        return Store(densityColours_, value.AsInt(), arg, aux);
    case StyleE::NumberOfDensityPixels:
        return Store(densityPixels_, value.AsInt(), arg, aux);
    case StyleE::SymbolType:
        // Store answers 1 whether or not anything changed, so this test is what keeps the view
        // caches when the symbol stays the same. SymbolsOnOff and SymbolsSpacing below test first
        // for the same reason.
        if (symbolType_ == value.AsInt()) return 1;
        Store(symbolType_, value.AsInt(), arg, aux);
        DropAllViewCaches();
        return 1;
    case StyleE::SymbolsOnOff:
        if (symbolsOn_ == onOff(value)) return 1;
        Store(symbolsOn_, onOff(value), arg, aux);
        DropAllViewCaches();
        return 1;
    case StyleE::SymbolsSpacing: {
        // Clamped before the comparison: 0 becomes 1 and 500 becomes 200, so asking for 500 a
        // second time counts as unchanged.
        const int32_t spacing = std::clamp(value.AsInt(), 1, 200);
        if (symbolSpacing_ == spacing) return 1;
        Store(symbolSpacing_, spacing, arg, aux);
        DropAllViewCaches();
        return 1;
    }
    case StyleE::SpectralArrowheadsOnOff:
        return Store(spectralArrowheads_, value.AsInt(), arg, aux);
    case StyleE::UseFastTraceDisplay:
        return Store(fastDisplay_, onOff(value), arg, aux);
    case StyleE::UseDisplayHashTable:
        return Store(displayHashTable_, onOff(value), arg, aux);
    case StyleE::UnselectOptimizationTuneTrace:
        // A question rather than a setting: the value is ignored, nothing is stored, and the
        // answer is whether the trace is dimmed.
        return (traceFlags_ & kDimmedE) ? 1 : 0;
    case StyleE::UpdateMarkerSweepExpressions:
        return UpdateMarkerSweepExpressions(value, arg, aux);
    case StyleE::None:
        break;
    }
    handled = false;
    return 0;
}
