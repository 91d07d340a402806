// The rectangular trace's values by name: its drawing styles, sequencing, density and number-format
// settings, its identity tests and its plot; every other name is the data trace's.
#include "trace/PVrectTraceC.h"

#include "data/PVexpressC.h"
#include "model/IterIdC.h"
#include "model/PVnameTableT.h"
#include "trace/PVtraceIconC.h"

namespace {

// Answers a trace query by name. Get offers the name to GetRectTraceScript, then GetRectValue,
// then GetSearchValue; the first that sets handled ends the search with its own result, even a 0,
// and a name none of them takes goes to PVtraceC::Get. GetRectValue turns the name into a RectGetE
// through kNames and switches on it, so a new plain field needs a row both in that table and in
// the fields list of its case. Answers come from the trace's own settings, its expression, the
// plot above it or the marker kids below it. They travel in out, which the two id tests read as
// their input instead.
enum class RectGetE {
    None,
    Field,
    AutoSequenceNumberBuckets,
    AutoSequenceIndependentSweepName,
    DensityStartColor,
    Format,
    NumDigits,
    Font,
    GetObjByID,
    GetObjByIDAndPVobj,
    HasLotsOfData,
    SequenceBit,
    SequenceOrder,
    PlotId,
    ReferenceMarkerValue,
    ReferenceMarkerOfOwner,
    ReferenceMarkerToKids,
    ReferenceMarkerOnTraceOnly,
    UserFormattedValue,
    UserFormattedSweepValue,
    UserFormattedSweepValues,
    TraceIcon,
};

// Several names may share a case, which then compares the name again or passes it on unchanged. A
// name that is not listed gives None, so the search goes on to the later getters.
const PVnameTableT<RectGetE> kNames = {
    {"AlwaysDisplayTransitions", RectGetE::Field},
    {"AutoSequenceDisplayStatus", RectGetE::Field},
    {"AutoSequenceNumberBuckets", RectGetE::AutoSequenceNumberBuckets},
    {"AutoSequenceIndependentSweepName", RectGetE::AutoSequenceIndependentSweepName},
    {"ClipTracesOnOff", RectGetE::Field},
    {"ClipZoomedTracesOnlyOnOff", RectGetE::Field},
    {"DensityColorOffset", RectGetE::Field},
    {"DensitySymbolType", RectGetE::Field},
    {"NumberOfDensityColors", RectGetE::Field},
    {"NumberOfDensityPixels", RectGetE::Field},
    {"DensityStartColor", RectGetE::DensityStartColor},
    {"DisplaySinglePointSymbols", RectGetE::Field},
    {"FillPattern", RectGetE::Field},
    {"FillHistogramsOnOff", RectGetE::Field},
    {"FontSize", RectGetE::Field},
    {"LineThick", RectGetE::Field},
    {"LineType", RectGetE::Field},
    {"SymbolType", RectGetE::Field},
    {"SymbolsOnOff", RectGetE::Field},
    {"SymbolsSpacing", RectGetE::Field},
    {"SpectralArrowheadsOnOff", RectGetE::Field},
    {"UseFastTraceDisplay", RectGetE::Field},
    {"UseDisplayHashTable", RectGetE::Field},
    {"LabelOnOff", RectGetE::Field},
    {"LabelSubtracesOnOff", RectGetE::Field},
    {"Format", RectGetE::Format},
    {"NumDigits", RectGetE::NumDigits},
    {"Font", RectGetE::Font},
    {"GetObjByID", RectGetE::GetObjByID},
    {"GetObjByIDAndPVobj", RectGetE::GetObjByIDAndPVobj},
    {"HasLotsOfData", RectGetE::HasLotsOfData},
    {"LineColorAutoSequence", RectGetE::SequenceBit},
    {"LineTypeAutoSequence", RectGetE::SequenceBit},
    {"SymbolTypeAutoSequence", RectGetE::SequenceBit},
    {"LineColorAutoSequenceOrder", RectGetE::SequenceOrder},
    {"LineTypeAutoSequenceOrder", RectGetE::SequenceOrder},
    {"SymbolTypeAutoSequenceOrder", RectGetE::SequenceOrder},
    {"PlotId", RectGetE::PlotId},
    {"ReferenceMarkerValue", RectGetE::ReferenceMarkerValue},
    {"ReferenceMarkerNameValue", RectGetE::ReferenceMarkerValue},
    {"ReferenceMarker", RectGetE::ReferenceMarkerOfOwner},
    {"ReferenceMarkerName", RectGetE::ReferenceMarkerOfOwner},
    {"ReferenceMarkerList", RectGetE::ReferenceMarkerOfOwner},
    {"ReferenceMarkerListValues", RectGetE::ReferenceMarkerToKids},
    {"ValidateMarkers", RectGetE::ReferenceMarkerToKids},
    {"ReferenceMarkerOnTraceOnly", RectGetE::ReferenceMarkerOnTraceOnly},
    {"ReferenceMarkerOnSubTraceOnly", RectGetE::ReferenceMarkerOnTraceOnly},
    {"UserFormattedDepValue", RectGetE::UserFormattedValue},
    {"UserFormattedIndepValue", RectGetE::UserFormattedValue},
    {"UserFormattedSweepValue", RectGetE::UserFormattedSweepValue},
    {"UserFormattedSweepValues", RectGetE::UserFormattedSweepValues},
    {"TraceIcon", RectGetE::TraceIcon},
};

// Reads item n of a list argument. With no list, too few items or an item that is not an integer
// it returns false and leaves out untouched; a real number is not converted.
bool intItem(const PVvalT& arg, size_t n, int32_t& out) {
    const PVvalT::ListT* list = arg.GetList();
    if (!list || n >= list->size() || (*list)[n]->Type() != PVintE) return false;
    out = (*list)[n]->AsInt();
    return true;
}

} // namespace

// Stops at the first segment that takes the sum past the limit, so a large trace is not counted to
// its end.
int PVrectTraceC::HasLotsOfData(int64_t limit) const {
    int64_t sum = 0;
    for (const auto& s : segments_) {
        sum += s->Count();
        // Exactly the limit is not yet a lot: with a limit of 100, segments of 60 and 40 points
        // give 0, and one more point gives 1.
        if (sum > limit) return 1;
    }
    return 0;
}

int PVrectTraceC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // Without an expression, unless the trace is deactivated, the names of this class are not
    // consulted at all. A deactivated trace does go on, which is why the cases below test
    // expression_ themselves.
    if (!expression_ && !IsDeactivatedGo()) return PVtraceC::Get(name, out, arg);
    bool handled = false;
    const int script = GetRectTraceScript(name, out, arg, handled);
    // The flag decides, not the returned number: a getter may take a name and still fail with 0.
    if (handled) return script;
    const int value = GetRectValue(name, out, arg, handled);
    if (handled) return value;
    const int search = GetSearchValue(name, out, arg, handled);
    return handled ? search : PVtraceC::Get(name, out, arg);
}

int PVrectTraceC::GetRectValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    const RectGetE what = kNames.Find(name, RectGetE::None);
    // Set before the switch, so a listed name that finds no answer returns 0 and is not tried
    // again by GetSearchValue or the base class.
    handled = what != RectGetE::None;
    // The kids that answer marker names ("MarkerNew": the trace markers).
    auto markers = [&]() { return LiveKidsOfType(kGoTypeMarker); };
    switch (what) {
    case RectGetE::None:
        return 0;
    case RectGetE::Field: {
        // The list is built anew for each query, so every getter in it runs whichever field is
        // asked for; they have to stay cheap and free of side effects.
        const struct {
            const char* name;
            int32_t value;
        } fields[] = {
            {"AlwaysDisplayTransitions", alwaysDisplayTransitions_},
            {"AutoSequenceDisplayStatus", int32_t(AutoSequenceFlags())},
            {"ClipTracesOnOff", ClipTraces() ? 1 : 0},
            {"ClipZoomedTracesOnlyOnOff", ClipZoomedTracesOnly() ? 1 : 0},
            {"DensityColorOffset", DensityColourOffset()},
            {"DensitySymbolType", DensitySymbolType()},
            {"NumberOfDensityColors", DensityColours()},
            {"NumberOfDensityPixels", DensityPixels()},
            {"DisplaySinglePointSymbols", SinglePointSymbols() ? 1 : 0},
            {"FillPattern", fillPattern_},
            {"FillHistogramsOnOff", FillHistograms()},
            {"FontSize", FontSize()},
            {"LineThick", lineThickness_},
            {"LineType", traceLineType_},
            {"SymbolType", symbolType_},
            {"SymbolsOnOff", symbolsOn_},
            {"SymbolsSpacing", symbolSpacing_},
            {"SpectralArrowheadsOnOff", spectralArrowheads_},
            {"UseFastTraceDisplay", FastDisplay()},
            {"UseDisplayHashTable", DisplayHashTable()},
            {"LabelOnOff", LabelSubtraces()},
            {"LabelSubtracesOnOff", LabelSubtraces()},
        };
        for (const auto& f : fields)
            if (name == f.name) return out.SetInt(f.value), 1;
        // Reached only when a name is entered as Field in kNames but has no row in the list above.
        return 0;
    }
    case RectGetE::AutoSequenceNumberBuckets:
        // The count is held as one less: a held 7 is answered as 8.
        return out.SetInt(BucketCountMinusOne() + 1), 1;
    case RectGetE::AutoSequenceIndependentSweepName:
        return out.SetString(SequenceSweepName()), 1;
    case RectGetE::DensityStartColor:
        return out = PVvalT::InitColor(DensityStartColour()), 1;
    case RectGetE::Format:
        return out.SetInt(NumberFormat().type), 1;
    case RectGetE::NumDigits:
        return out.SetInt(NumberFormat().digits), 1;
    case RectGetE::Font:
        return out.SetString(Font()), 1;
    case RectGetE::GetObjByID:
        // Here out brings the id to look for and stays unchanged; the answer is the return value
        // alone.
        return out.Type() == PVintE && out.AsInt() == Uid() ? 1 : 0;
    case RectGetE::GetObjByIDAndPVobj: {
        // The document is the application owner of the trace's plot, not an owner of its kids.
        PVbaseC* document = FindDocumentObject();
        // Used only when FindDocumentObject gives nothing: the nearest owner whose type name is
        // PVobject then stands in, since the loop ends as soon as document is set.
        for (PVbaseC* o = GetOwner(); o && !document; o = o->GetOwner())
            if (o->TypeName() == "PVobject") document = o;
        // Without a document the trace answers to its own id alone.
        const int32_t documentId = document ? document->Uid() : 0;
        // The wanted number is the sum of both ids and may arrive as a real: trace 12 in document
        // 30 answers to 42.
        const int32_t wanted = out.Type() == PVrealE ? int32_t(out.AsReal()) : out.AsInt();
        // Ids are 32-bit and wrap as such, as the marker's path search adds them.
        return wanted == int32_t(uint32_t(Uid()) + uint32_t(documentId)) ? 1 : 0;
    }
    case RectGetE::HasLotsOfData:
        return out.SetInt(HasLotsOfData(100)), 1;
    case RectGetE::SequenceBit: {
        // The last branch compares nothing, so any further name mapped to SequenceBit would read
        // the symbol bit. SequenceOrder below works the same way.
        const uint32_t bit = name == "LineColorAutoSequence"  ? kColourSequenceE
                             : name == "LineTypeAutoSequence" ? kLineTypeSequenceE
                                                              : kSymbolSequenceE;
        return out.SetInt((AutoSequenceFlags() & bit) ? 1 : 0), 1;
    }
    case RectGetE::SequenceOrder:
        return out.SetInt(name == "LineColorAutoSequenceOrder"  ? ColourOrder()
                          : name == "LineTypeAutoSequenceOrder" ? LineTypeOrder()
                                                                : SymbolOrder()),
               1;
    // The answer is an iterator on the plot among its container's kids, not the plot's Uid.
    case RectGetE::PlotId: {
        PVbaseC* plot = FindApplicationOwner();
        if (!plot) return 0;
        PVbaseC* container = plot->GetOwner();
        // A plot inside a stacked plot is not a direct kid of the outer container, so the stacked
        // plot takes its place and the search moves one level up.
        if (container && container->GoTypeId() == kGoTypeStackedPlot) {
            plot = container;
            container = plot->GetOwner();
        }
        if (!container) return 0;
        IterIdC h;
        container->GetIterOn(h, "Kid", plot);
        if (!h.IsValid()) return 0;
        return out.SetIter(h), 1;
    }
    case RectGetE::ReferenceMarkerValue:
        // The first marker that answers wins; the others are not asked.
        for (PVbaseC* marker : markers())
            if (marker->Get(name, out, arg)) return 1;
        return 0;
    case RectGetE::ReferenceMarkerOfOwner: {
        PVbaseC* plot = FindApplicationOwner();
        PVbaseC* container = plot ? plot->GetOwner() : nullptr;
        // The stacked plot is asked in place of its member, but unlike PlotId this needs no
        // container above it.
        if (container && container->GoTypeId() == kGoTypeStackedPlot) plot = container;
        return plot ? plot->Get(name, out, arg) : 0;
    }
    case RectGetE::ReferenceMarkerToKids:
        // Each marker is asked and its result ignored, so the call returns 1 even when there are
        // no markers. All of them get the same out, so a later marker can overwrite what an
        // earlier one wrote.
        for (PVbaseC* marker : markers())
            marker->Get(name, out, arg);
        return 1;
    case RectGetE::ReferenceMarkerOnTraceOnly: {
        // The markers are asked under another name than the caller used:
        // ReferenceMarkerOnTraceOnly reaches them as ReferenceMarkerListValues.
        const char* asked = name == "ReferenceMarkerOnTraceOnly" ? "ReferenceMarkerListValues"
                                                                 : "ReferenceMarkerOnSubTraceOnlyValues";
        for (PVbaseC* marker : markers())
            marker->Get(asked, out, arg);
        return 1;
    }
    case RectGetE::TraceIcon: {
        // A new icon for the caller (a legend), which owns it through the value.
        const int32_t k = arg.Type() == PVintE ? arg.AsInt() : 0;
        // An argument that is not an integer selects subtrace 0. The unique_ptr keeps the icon
        // until the value takes it over, and a missing icon leaves out null.
        std::unique_ptr<PVtraceIconC> icon = PVtraceIconC::OfSubTrace(*this, k);
        if (!icon) return out.SetNull(), 0;
        // Tag 9 taken over: the value holds a counted reference, as a container would.
        out = PVvalT::InitOwned(PVgoE, static_cast<PVbaseC*>(icon.release()));
        return 1;
    }
    case RectGetE::UserFormattedValue: {
        int32_t sweep = 0, index = 0;
        // The argument is the list of sweep and point index. A malformed one empties out, whereas
        // indices out of range leave it as it was.
        if (!expression_ || !intItem(arg, 0, sweep) || !intItem(arg, 1, index))
            return out.SetString(StringC()), 0;
        // The sweep is tested first because GetNumPoints(sweep) may only be asked for a sweep that
        // exists.
        if (sweep < 0 || sweep >= expression_->GetNumBlocks() || index < 0 ||
            index >= expression_->GetNumPoints(sweep))
            return 0;
        const int side = name == "UserFormattedDepValue" ? PVexpressC::kDependent : PVexpressC::kIndependent;
        out.SetString(expression_->GetFormattedValue(sweep, index, NumberFormat(), side, StringC()));
        return 1;
    }
    case RectGetE::UserFormattedSweepValue: {
        int32_t sweep = 0, k = 0;
        if (!expression_ || !intItem(arg, 0, sweep) || !intItem(arg, 1, k)) return 0;
        // The second item counts the independents from 0, so with GetNumIndeps() at 2 only 0 and 1
        // pass.
        if (k < 0 || k >= GetNumIndeps() || sweep < 0 || sweep >= expression_->GetNumBlocks()) return 0;
        out.SetString(expression_->GetSweepValueText(sweep, k, NumberFormat(), StringC()));
        return 1;
    }
    case RectGetE::UserFormattedSweepValues: {
        // Takes the sweep as a plain integer, not as a list like the two cases before.
        if (!expression_ || arg.Type() != PVintE) return 0;
        const int32_t sweep = arg.AsInt();
        if (sweep < 0 || sweep >= expression_->GetNumBlocks()) return 0;
        out.SetString(expression_->GetSweepLabel(sweep, NumberFormat(), 0, StringC()));
        return 1;
    }
    }
    // Every enumerator returns inside the switch, so this only serves a value outside the
    // enumeration.
    return 0;
}
