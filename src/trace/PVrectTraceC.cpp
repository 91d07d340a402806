// The rectangular trace: construction from the trace defaults, copying, style assignment, the memory-trace
// style and the copies that tune traces start from.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "system/PVdefaultsC.h"
#include "system/PVfontT.h"
#include "system/pvs_trace_colors.h"
#include "trace/PVaxisLabelTextC.h"

#include <algorithm>
#include <cmath>

namespace {

// Sets up a rectangular trace's style from the registry's trace defaults and carries that style
// through copies and assignment. CopyWithMarkers builds on Copy, then hands the markers over to
// the new trace. SetIter first lets SetOnStandIn redirect a set aimed at a deleted marker or
// label, and only then applies its own handling of the name. Sequencing settings are packed into
// one flag word beside a bucket count stored minus one.
constexpr int32_t kTraceDefaults = PVtraceC::kGoType;
// Upper bound for the stored count; it fits int32_t, so the casts after clamping stay in range.
constexpr int32_t kMaxBucketCountMinusOne = 2147483645;

PVvalT traceDefault(const char* name) { return pvs_get_default(kTraceDefaults, name); }

// A missing default reads as 0; reals round half up.
int32_t traceDefaultInt(const char* name) { return traceDefault(name).AsInt(); }

int32_t windowForeground() {
    PVdefaultsI* d = pvs_defaults();
    return d ? d->GetWinFGColor() : 0;
}

} // namespace

// The requested name survives when there is no registry or when the font found has an empty name.
StringC PVrectTraceC::ResolveFontName(const StringC& name) {
    if (!pvsDefaultsRegistry) return name;
    PVfontT font;
    pvsDefaultsRegistry->FindFont(font, name);
    return font.Name().IsEmpty() ? name : font.Name();
}

PVrectTraceC::PVrectTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName,
                           PVexpressC* expression)
    : PVtraceC(expression) {
    // Both constructors start this from the current window foreground; a copy does not take the
    // source's value.
    cachedDensityColour_ = windowForeground();
    plot_ = plot;
    SetOwner(plot);
    lineThickness_ = traceDefaultInt("LineThick");
    // The line type of a new trace comes from the default named "TraceType".
    traceLineType_ = traceDefaultInt("TraceType");
    fillPattern_ = traceDefaultInt("FillPattern");
    symbolType_ = traceDefaultInt("SymbolType");
    symbolSize_ = traceDefaultInt("SymbolSize");
    symbolsOn_ = traceDefaultInt("SymbolsOnOff");
    // The range "SymbolsSpacing" accepts, so that a saved trace reads back the spacing it had.
    symbolSpacing_ = std::clamp(traceDefaultInt("SymbolsSpacing"), 1, 200);
    labelSubtraces_ = traceDefaultInt("LabelSubtracesOnOff");
    fillHistograms_ = traceDefaultInt("FillHistogramsOnOff");
    numberFormat_.digits = traceDefaultInt("NumDigits");
    numberFormat_.type = traceDefaultInt("Format");
    font_ = ResolveFontName(traceDefault("Font").AsString());
    fontSize_ = traceDefaultInt("FontSize");
    SetColor(PlotNextTraceColour());
    labelColour_ = traceDefaultInt("LabelColor");
    spectralArrowheads_ = traceDefaultInt("SpectralArrowheadsOnOff");
    alwaysDisplayTransitions_ = traceDefaultInt("AlwaysDisplayTransitions");
    fastDisplay_ = traceDefaultInt("UseFastTraceDisplay");
    displayHashTable_ = traceDefaultInt("UseDisplayHashTable");
    densityColours_ = traceDefaultInt("NumberOfDensityColors");
    densityPixels_ = traceDefaultInt("NumberOfDensityPixels");
    densityColourOffset_ = traceDefaultInt("DensityColorOffset");
    densitySymbolType_ = traceDefaultInt("DensitySymbolType");
    densityStartColour_ = traceDefaultInt("DensityStartColor");
    // Reduced to 0 or 1 because the field is a uint8_t: a default of 256 stored directly would
    // become 0.
    clipTraces_ = traceDefaultInt("ClipTracesOnOff") ? 1 : 0;
    clipZoomedTracesOnly_ = traceDefaultInt("ClipZoomedTracesOnlyOnOff") ? 1 : 0;
    xAxisName_ = xAxisName;
    yAxisName_ = yAxisName;
    ReadAutoSequenceDefaults();
}

// Members left out of this list start from their initialisers in the class: the per-draw density
// counters, cachedDensityIndex_ at -1 and an empty reportedRefusal_. A new member that copies must
// keep has to be added here.
PVrectTraceC::PVrectTraceC(const PVrectTraceC& o)
    : PVtraceC(o), labelSubtraces_(o.labelSubtraces_), fillHistograms_(o.fillHistograms_),
      numberFormat_(o.numberFormat_), font_(o.font_), fontSize_(o.fontSize_), labelColour_(o.labelColour_),
      fastDisplay_(o.fastDisplay_), displayHashTable_(o.displayHashTable_), colourIndex_(o.colourIndex_),
      lineTypeIndex_(o.lineTypeIndex_), symbolIndex_(o.symbolIndex_), autoSequenceFlags_(o.autoSequenceFlags_),
      historyColour_(o.historyColour_), sequenceSweepName_(o.sequenceSweepName_), bucketDepth_(o.bucketDepth_),
      bucketCountMinusOne_(o.bucketCountMinusOne_), sequencePosition_(o.sequencePosition_),
      bucketMinimum_(o.bucketMinimum_), bucketMaximum_(o.bucketMaximum_), pageWidth_(o.pageWidth_),
      clipRect_(o.clipRect_), clipRectValid_(o.clipRectValid_), densityColours_(o.densityColours_),
      densityPixels_(o.densityPixels_), densityColourOffset_(o.densityColourOffset_),
      densitySymbolType_(o.densitySymbolType_), densityStartColour_(o.densityStartColour_),
      densityColourCursor_(o.densityColourCursor_), densityStep_(o.densityStep_),
      densityColourCount_(o.densityColourCount_), cachedDensityColour_(windowForeground()),
      singlePointSymbols_(o.singlePointSymbols_), clipTraces_(o.clipTraces_),
      clipZoomedTracesOnly_(o.clipZoomedTracesOnly_), symbolSize_(o.symbolSize_) {}

PVrectTraceC::~PVrectTraceC() = default;

// A source that is not a rectangular trace, or is this trace, changes nothing. Of the sequencing
// state only the flag word and bucket count are taken; running counters such as colourIndex_ keep
// their place.
PVrectTraceC& PVrectTraceC::AssignFrom(const PVtraceC& other) {
    const auto* o = dynamic_cast<const PVrectTraceC*>(&other);
    if (!o || o == this) return *this;
    traceLineType_ = o->traceLineType_;
    lineThickness_ = o->lineThickness_;
    fillPattern_ = o->fillPattern_;
    fillHistograms_ = o->fillHistograms_;
    symbolType_ = o->symbolType_;
    symbolSize_ = o->symbolSize_;
    symbolsOn_ = o->symbolsOn_;
    symbolSpacing_ = o->symbolSpacing_;
    labelSubtraces_ = o->labelSubtraces_;
    numberFormat_ = o->numberFormat_;
    spectralArrowheads_ = o->spectralArrowheads_;
    font_ = o->font_;
    fastDisplay_ = o->fastDisplay_;
    displayHashTable_ = o->displayHashTable_;
    autoSequenceFlags_ = o->autoSequenceFlags_;
    densityColours_ = o->densityColours_;
    densityPixels_ = o->densityPixels_;
    densityColourOffset_ = o->densityColourOffset_;
    densitySymbolType_ = o->densitySymbolType_;
    densityStartColour_ = o->densityStartColour_;
    bucketCountMinusOne_ = o->bucketCountMinusOne_;
    clipTraces_ = o->clipTraces_;
    clipZoomedTracesOnly_ = o->clipZoomedTracesOnly_;
    return *this;
}

// Turns a bucket count into count minus one, never below 0: 100 gives 99, 0 and -5 give 0, and the
// real 10.7 gives 9 after truncation.
int32_t PVrectTraceC::BucketCountFrom(const PVvalT& value) {
    if (value.Type() == PVintE || value.Type() == PVunsignedE) {
        // Widened before subtracting, so the smallest int32_t does not overflow.
        const int64_t n = int64_t(value.AsInt()) - 1;
        return int32_t(std::clamp<int64_t>(n, 0, kMaxBucketCountMinusOne));
    }
    if (value.Type() == PVrealE) {
        const double x = value.AsReal() - 1;
        // NaN compares false with both bounds and would pass through the clamp; converting it to
        // int32_t is undefined.
        if (std::isnan(x)) return 0;
        return int32_t(std::clamp(x, 0.0, double(kMaxBucketCountMinusOne)));
    }
    return 99;
}

// Packs three orders and three on bits into one word. An order other than 1 or 2, including a
// missing default, becomes 3. With symbol order 1, line order 2, colour order 3 and all sequencing
// on, the word is 0x9ab.
void PVrectTraceC::ReadAutoSequenceDefaults() {
    uint32_t flags = 0;
    const int32_t symbolOrder = traceDefaultInt("SymbolTypeAutoSequenceOrder");
    flags |= symbolOrder == 1 ? 0x100 : symbolOrder == 2 ? 0x200 : 0x300;
    const int32_t lineOrder = traceDefaultInt("LineTypeAutoSequenceOrder");
    flags |= lineOrder == 1 ? 0x10 : lineOrder == 2 ? 0x20 : 0x30;
    const int32_t colourOrder = traceDefaultInt("LineColorAutoSequenceOrder");
    flags |= colourOrder == 1 ? 1 : colourOrder == 2 ? 2 : 3;
    if (traceDefaultInt("SymbolTypeAutoSequence")) flags |= kSymbolSequenceE;
    if (traceDefaultInt("LineTypeAutoSequence")) flags |= kLineTypeSequenceE;
    if (traceDefaultInt("LineColorAutoSequence")) flags |= kColourSequenceE;
    // Replaces the whole word, so pending or stale bucket bits are cleared too.
    autoSequenceFlags_ = flags;
    bucketCountMinusOne_ = BucketCountFrom(traceDefault("AutoSequenceNumberBuckets"));
}

void PVrectTraceC::SetMemoryTraceStyle(int32_t colour, int32_t memoryIndex) {
    colourLocked_ = 1;
    SetLineWidth(3);
    lineThickness_ = 3;
    SetColor(colour);
    // Line types cycle through six values: index 0 gives 1, index 4 gives 5 and index 5 gives 0.
    traceLineType_ = (memoryIndex + 1) % 6;
}

// Kinds are 1 colour, 2 line type and 3 symbol; any other kind answers 1.
int PVrectTraceC::IsAutoSequenced(int kind) const {
    switch (kind) {
    case 1:
        return (autoSequenceFlags_ & kColourSequenceE) ? 1 : 0;
    case 2:
        return (autoSequenceFlags_ & kLineTypeSequenceE) ? 1 : 0;
    case 3:
        return (autoSequenceFlags_ & kSymbolSequenceE) ? 1 : 0;
    default:
        return 1;
    }
}

// A trigger can stop the copy in CopyKind, which leaves out null even when the answer is 1, so
// callers must check the pointer.
int PVrectTraceC::Copy(PVgocC*& out, CallContextT*) {
    return CopyKind<PVrectTraceC>(out);
}

// Moves the markers to the copy instead of duplicating them, so on success this trace loses them.
// Without a dataset object it answers 0 with a null copy.
int PVrectTraceC::CopyWithMarkers(PVtraceC*& copy) {
    copy = nullptr;
    if (!GetDatasetObject()) return 0;
    std::vector<std::pair<PVbaseC*, int32_t>> marked;
    for (PVbaseC* kid : LiveKids())
        if (kid->GoTypeId() != kGoTypeAxisLabel) {
            // The whole flag word is saved, so a kid that already carried the bit still has it
            // after the restore.
            marked.emplace_back(kid, kid->Flags());
            kid->SetFlagBits(kFlagNotCopiedE, true);
        }
    PVgocC* made = nullptr;
    Copy(made, nullptr);
    // Restored before the result is examined, so a failed copy leaves the kids' flags as they
    // were.
    for (auto& [kid, flags] : marked)
        kid->SetFlags(flags);
    copy = dynamic_cast<PVtraceC*>(made);
    if (!copy) {
        delete made;
        return 0;
    }
    copy->SetPlot(plot_);
    for (PVbaseC* kid : LiveKidsOfType(kGoTypeMarker)) {
        MoveKid(kid, copy);
        kid->Set("MarkerPlaced", PVvalT::InitInt(0));
    }
    return 1;
}

// An answer of 0 means no redirection took place and SetIter goes on as usual; answer is written
// only when 1 is returned.
int PVrectTraceC::SetOnStandIn(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                               PVvalT* aux, int& answer) {
    PVbaseC* kid = it.IsValid() ? it.GetObject() : nullptr;
    if (!kid) return 0;
    // Either the handle's object or its designated object being deleted makes the handle dead.
    const bool dead = kid->IsDeleted() || (it.Designated() && it.Designated()->IsDeleted());
    const int32_t type = kid->GoTypeId();
    if ((type == kGoTypeMarker || type == kGoTypeTraceMarker) && dead) {
        // The marker an undo or redo re-made stands for the one the script's handle still names.
        IterIdC fresh;
        if (!kid->SetIter("FindMyObject", PVvalT::Null(), fresh, PVvalT::Null()) || !fresh.IsValid()) return 0;
        PVbaseC* standIn = fresh.GetObject();
        PVbaseC* issuer = fresh.GetOwner();
        // Getting the same kid back means there is no replacement; forwarding to it could lead
        // straight back here.
        if (!standIn || standIn == kid || !issuer) return 0;
        // The set goes to the owner named by the fresh handle, which need not be this trace.
        answer = issuer->SetIter(name, value, fresh, arg, aux);
        return 1;
    }
    // A label goes with its trace: the label of a deleted trace is as dead as a deleted label.
    auto* label = dynamic_cast<PVaxisLabelTextC*>(kid);
    if (type != kGoTypeAxisLabel || !label || !plot_ || !(dead || IsDeleted())) return 0;
    // The label of the same kind on the trace that stands for this one now (this one, when only the
    // label was re-made).
    IterIdC found;
    if (!plot_->SetIter("FindMe", PVvalT::InitInt(Uid()), found, PVvalT::Null()) || !found.IsValid()) return 0;
    auto* trace = dynamic_cast<PVtraceC*>(found.GetObject());
    PVbaseC* live = trace ? trace->GetAxisLabel(label->Kind()) : nullptr;
    if (!live || live == kid) return 0;
    answer = live->Set(name, value, arg, aux);
    return 1;
}

int PVrectTraceC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux) {
    int answer = 0;
    if (SetOnStandIn(name, value, it, arg, aux, answer)) return answer;
    PVbaseC* kid = it.IsValid() ? it.GetObject() : nullptr;
    if (name == "Erase") {
        // A live kid gets the erase first, but its answer is dropped: the plot's answer is
        // returned, or 0 without a plot.
        if (kid && !kid->IsDeleted()) kid->Set("Erase", value, arg, aux);
        return plot_ ? plot_->Set("ErasePlot", value, arg, aux) : 0;
    }
    if (name == "MkrType") {
        if (!kid) return 0;
        if (kid->GoTypeId() == kGoTypeMarker || kid->GoTypeId() == kGoTypeTraceMarker) {
            // The marker receives the set with an empty handle, since the marker itself is the
            // target. Other kids fall through to the base class.
            IterIdC own;
            return kid->SetIter(name, value, own, arg, aux);
        }
    }
    return GraphObjC::SetIter(name, value, it, arg, aux);
}
