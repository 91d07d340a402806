// The data trace: construction, copying, destruction, the value queries and the point state.
#include "trace/PVtraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/GoTables.h"
#include "model/IterIdC.h"
#include "model/PVeventListT.h"
#include "system/PVsysC.h"
#include "view/PVviewC.h"

#include <algorithm>

namespace {

// One bit per GO type: types 19 and 23 give 0x880000. A type of 32 or more, such as the line
// marker's 34, has no bit in this low word.
constexpr uint32_t kDrawKidMaskLow = (1u << PVtraceC::kGoTypeMarker) | (1u << PVtraceC::kGoTypeViewBox);

// Through the dataset object that holds it; an expression held by none is the trace's own.
void dropExpression(PVexpressC* e) {
    // The expression must not be null. It is deleted here only when it has no dataset object or
    // that object does not take it out; after a successful removal the trace must not touch it
    // again.
    PVdssObjC* dss = e->DatasetObject();
    if (!dss || !dss->RemoveExpression(e)) delete e;
}

} // namespace

// The trace takes over the expression, which its destructor later drops.
PVtraceC::PVtraceC(PVexpressC* expression) : expression_(expression) {
    SetGoTypeId(kGoType);
    SetTypeName("Trace");
    SetKidMask(kDrawKidMaskLow, 0);
    SetFlagBits(kStatusTraceE, true);
}

// Expression, plot, segments and view caches keep their empty defaults, so the copy shares nothing
// that both would free. The text comes from the live expression if there is one, else from the
// stored text, so a copy of a copy still knows its expression.
PVtraceC::PVtraceC(const PVtraceC& o)
    : GraphObjC(o), PVexprTraceI(), displayName_(o.displayName_), firstStep_(o.firstStep_),
      lastStep_(o.lastStep_), colourLocked_(o.colourLocked_), nearestSweep_(o.nearestSweep_),
      nearestIndex_(o.nearestIndex_), nearestDistance_(o.nearestDistance_), sweepOffsets_(o.sweepOffsets_),
      expressionText_(o.expression_ ? o.expression_->Text() : o.expressionText_), traceType_(o.traceType_),
      xAxisName_(o.xAxisName_), yAxisName_(o.yAxisName_), uiIndex_(o.uiIndex_), displayData_(o.displayData_),
      sweepTextFlag_(o.sweepTextFlag_), expressionName_(o.expressionName_), sourceTraceId_(o.sourceTraceId_),
      sourceExpressionText_(o.sourceExpressionText_), tuneStateName_(o.tuneStateName_),
      memoryTraceCount_(o.memoryTraceCount_), hasTuneTraces_(o.hasTuneTraces_), legendName_(o.legendName_),
      tuneComment_(o.tuneComment_), traceFlags_(o.traceFlags_), graphical_(o.graphical_),
      copiedFrom_(o.Uid()), spectralArrowheads_(o.spectralArrowheads_),
      alwaysDisplayTransitions_(o.alwaysDisplayTransitions_), traceLineType_(o.traceLineType_),
      lineThickness_(o.lineThickness_), fillPattern_(o.fillPattern_), symbolType_(o.symbolType_),
      symbolsOn_(o.symbolsOn_), symbolSpacing_(o.symbolSpacing_) {
    // Set after the base has been copied, so these values hold whatever the source's mask and
    // flags were.
    SetKidMask(kDrawKidMaskLow, 0);
    SetFlagBits(kStatusTraceE, true);
    SetFlagBits(kFlagAutoPlotE, false);
}

// Kids go first, while the segments and the expression still exist. The expression goes last, and
// its field is nulled before the drop so that nothing called during the removal can reach it
// through the trace.
PVtraceC::~PVtraceC() {
    DeleteAllKids();
    DeleteOldData();
    DropAllViewCaches();
    if (expression_) dropExpression(std::exchange(expression_, nullptr));
}

PVtraceC& PVtraceC::AssignFrom(const PVtraceC& o) {
    // Sharing the other trace's expression object would let both traces free it; the type is enough.
    traceType_ = o.traceType_;
    DeleteOldData();
    return *this;
}

// For these kid types the handle carries the kid's GO type as its kind. The base is called with no
// kind set, and the kind is put back afterwards. The handle is written to in spite of the const,
// so it must not be a constant object.
void* PVtraceC::NewIteratorPtr(const IterIdC& it) {
    const int32_t kind = it.Kind();
    if (kind != kGoTypeMarker && kind != kGoTypeTraceMarker && kind != kGoTypeAxisLabel &&
        kind != kGoTypeLineMarkerKid)
        return GraphObjC::NewIteratorPtr(it);
    IterIdC& h = const_cast<IterIdC&>(it);
    h.SetKind(IterIdC::KindNoneE);
    void* p = GraphObjC::NewIteratorPtr(h);
    h.SetKind(kind);
    return p;
}

int PVtraceC::Draw(PVviewC*, CallContextT*) { return 0; }

// Types 3 and 6 reach beyond the last point: with a maximum of 10 and a last step of 2, type 3
// answers 11 and type 6 answers 12. Without an expression the x range is -1 to 1.
double PVtraceC::GetXMax() {
    if (!expression_) return 1;
    double v = expression_->GetIndepMax();
    const int32_t t = GetTraceType();
    if (t == 3) v += lastStep_ / 2;
    if (t == 6) v += lastStep_;
    return v;
}

double PVtraceC::GetYMax() { return expression_ ? expression_->GetDepMax() : 1; }

// Only type 3 also widens on the left, by half of the first step; type 6 extends to the right
// alone.
double PVtraceC::GetXMin() {
    if (!expression_) return -1;
    double v = expression_->GetIndepMin();
    if (GetTraceType() == 3) v -= firstStep_ / 2;
    return v;
}

double PVtraceC::AxisXMinPositive() {
    return expression_ ? expression_->GetIndepMinPositive() : 0;
}

double PVtraceC::AxisYMinPositive() {
    return expression_ ? expression_->GetDepMinPositive() : 0;
}

// For types 2 and 3 a positive minimum becomes 0, so the range reaches down to zero. Type 2 also
// gets 5% more room below a negative minimum: -10 becomes -10.5.
double PVtraceC::GetYMin() {
    if (!expression_) return -1;
    double v = expression_->GetDepMin();
    const int32_t t = GetTraceType();
    if (t == 2 && v < 0) v *= 1.05;
    if ((t == 2 || t == 3) && v > 0) v = 0;
    return v;
}

// Afterwards no points, sweep offsets or window entries remain, but the memory of points and lists
// is kept for the next creation. The closing loop ends because each call removes one entry.
void PVtraceC::DeleteOldData() {
    pvs_recycle_segments(segments_, spareStorage_);
    sweepOffsets_.clear();
    pointsMade_ = 0;
    // The cached lists belong to segments that are gone; their memory serves the next ones.
    while (!viewCaches_.empty()) DropViewCache(viewCaches_.back()->windowId, true);
}

// Type 1 stands in while there is no valid expression. A stored type of 0 means that none was set
// on the trace, and the expression decides.
int32_t PVtraceC::GetTraceType() {
    if (!expression_ || !expression_->ValidateHandle()) return 1;
    return traceType_ ? traceType_ : expression_->GetTraceType();
}

int PVtraceC::GetNumIndeps() { return expression_ ? expression_->GetNumIndeps() : 0; }

void PVtraceC::SetMemoryTraceStyle(int32_t, int32_t) {}

StringC PVtraceC::GetImplicitFunctionName() {
    PVvalT flag;
    if (expression_ && expression_->Get("PermuteFlag", flag) && flag.AsString() == StringC("yes"))
        return StringC("permute");
    return StringC();
}

int PVtraceC::CopyWithMarkers(PVtraceC*& copy) {
    copy = nullptr;
    return 0;
}

bool PVtraceC::CreateTuneTrace(PVtraceC*, PVdssObjC*, const StringC&) { return false; }

int PVtraceC::IsAutoSequenced(int) const { return 1; }

// Answers 1 when values are missing, not when the sweep has data. The gap count of a made segment
// is asked first; a sweep without a segment, or with a negative index, goes straight to the
// expression's flags for both sides.
int PVtraceC::HasSweepData(int sweep) {
    if (!expression_) return 0;
    if (sweep >= 0 && size_t(sweep) < segments_.size() && segments_[size_t(sweep)]->gapPoints > 0) return 1;
    return expression_->HasInvalidPoints(sweep, PVexpressC::kDependent) ||
                   expression_->HasInvalidPoints(sweep, PVexpressC::kIndependent)
               ? 1
               : 0;
}

std::vector<PVbaseC*> PVtraceC::LiveKids() const {
    return LiveKidTargets();
}

std::vector<PVbaseC*> PVtraceC::LiveKidsOfType(int32_t typeA, int32_t typeB) const {
    std::vector<PVbaseC*> out;
    for (PVbaseC* kid : LiveKids())
        if (kid->GoTypeId() == typeA || kid->GoTypeId() == typeB) out.push_back(kid);
    return out;
}

void PVtraceC::SetOnKids(int32_t typeA, int32_t typeB, const StringC& name, const PVvalT& value,
                         const PVvalT& arg) {
    // The list of kids is built before the first Set, so a kid added by one of these calls is not
    // visited.
    for (PVbaseC* kid : LiveKidsOfType(typeA, typeB)) {
        // Each kid gets an output of its own, so no answer reaches the next kid or the caller.
        PVvalT scratch;
        kid->Set(name, value, arg, &scratch);
    }
}

// The dataset object found through the owners comes first; the expression's is only the fallback.
PVdssObjC* PVtraceC::DatasetObject() const {
    if (PVdssObjC* d = GetDatasetObject()) return d;
    return expression_ ? expression_->DatasetObject() : nullptr;
}

StringC PVtraceC::ExpressionDisplayText() { return expression_ ? expression_->GetDisplayText(0) : StringC(); }

// Text and name are read before the drop, which may delete the expression. The spare memory is
// cleared after DeleteOldData, because that call is what fills it.
void PVtraceC::ReleaseExpression() {
    if (!expression_) return;
    savedExpressionText_ = expression_->Text();
    savedExpressionName_ = expression_->Name();
    dropExpression(std::exchange(expression_, nullptr));
    DeleteOldData();
    // Nothing will be made again until the expression comes back.
    spareStorage_.clear();
    // Swapping with a temporary leaves a fresh empty list and lets the old memory go with the
    // temporary, where emptying alone could keep it.
    PVopcodeListT().swap(clipSpare_);
    spareLists_.clear();
}

void PVtraceC::RedrawOwnBox() {
    if (PVgocC* owner = OwnerGoc()) owner->MarkForRedraw(GetBbox(), 0, 4);
}

int PVtraceC::InitPlot(const PVvalT& arg, PVvalT* aux) {
    // The draw owner of a trace is its plot; a trace outside a plot asks its container.
    PVgocC* owner = plot_ ? plot_ : OwnerGoc();
    // A trace without any owner has nothing to pass on and still answers 1.
    if (!owner) return 1;
    owner->Set("InitPlot", PVvalT::InitUnsigned(1), arg, aux);
    owner->MarkForRedraw(owner->GetBbox(), 0, 4);
    return 1;
}

// A window has at most one entry, so a plain drawing first drops the old one and collects its
// emptied lists. A highlight ends the previous highlight instead and leaves the window's entry
// alone. The pointer returned stays owned by the trace.
PVtraceViewCacheT* PVtraceC::NewViewCache(PVviewC* view, int32_t sweepCount, int32_t windowId) {
    const bool highlite = view && view->DrawMode() == kXorDrawMode;
    if (highlite) {
        EndHighliteLists(windowId);
    } else {
        DropViewCache(windowId, true);
    }
    auto entry = std::make_unique<PVtraceViewCacheT>();
    if (view) {
        // The entry's two world points in this view's device coordinates record the scale the
        // lists are made for. Without a view they keep their defaults.
        entry->deviceA = view->PortToDevice(entry->worldA);
        entry->deviceB = view->PortToDevice(entry->worldB);
    }
    entry->windowId = windowId;
    // The sweep count only reserves room; the number of list sets follows the segments.
    entry->lists.reserve(size_t(std::max(sweepCount, 0)));
    // Segment by segment as they were before: sweeps keep their sizes from one zoom to the next.
    size_t spare = 0;
    for (auto& segment : segments_) {
        // With three spare sets and five segments, the first three are reused and two are made
        // new. A highlight leaves the spares for the window's own lists.
        if (!highlite && spare < spareLists_.size())
            entry->lists.push_back(std::move(spareLists_[spare++]));
        else
            entry->lists.push_back(std::make_unique<PVtraceSegmentListsT>());
        // The segment keeps a plain pointer to the list set. Moving the entry afterwards does not
        // move the set, but dropping the entry requires detaching the segments first.
        segment->UseLists(entry->lists.back().get());
    }
    if (highlite) {
        // The highlight's entry stays out of the window entries and has no window-close
        // subscription.
        highliteCache_ = std::move(entry);
        return highliteCache_.get();
    }
    // Those left over hold memory no entry asked for.
    spareLists_.clear();
    viewCaches_.push_back(std::move(entry));
    SubscribeWindowClose(windowId, true);
    return viewCaches_.back().get();
}

// The id is taken by value, since callers pass it from the very entry that is erased here. An
// unknown window changes nothing.
void PVtraceC::DropViewCache(int32_t windowId, bool keepLists) {
    for (auto it = viewCaches_.begin(); it != viewCaches_.end(); ++it) {
        if ((*it)->windowId != windowId) continue;
        // Must come before the lists are moved or freed, or segments would keep pointers to them.
        DetachSegmentsFrom(**it);
        if (keepLists) {
            for (std::unique_ptr<PVtraceSegmentListsT>& l : (*it)->lists) {
                if (!l) continue;
                l->Clear();
                spareLists_.push_back(std::move(l));
            }
        }
        SubscribeWindowClose(windowId, false);
        viewCaches_.erase(it);
        // Erasing invalidated the iterator, so the loop must not go on.
        return;
    }
}

void PVtraceC::DropAllViewCaches() {
    // The highlight's entry is not among the window entries and has to be released separately.
    if (highliteCache_) {
        DetachSegmentsFrom(*highliteCache_);
        highliteCache_.reset();
    }
    while (!viewCaches_.empty()) DropViewCache(viewCaches_.back()->windowId);
}

// Segments are detached before the highlight's lists are freed, then pointed at the window's own
// sets, index by index up to the shorter of the two counts. If the window has no entry, they are
// left without lists.
void PVtraceC::EndHighliteLists(int32_t windowId) {
    if (!highliteCache_) return;
    DetachSegmentsFrom(*highliteCache_);
    highliteCache_.reset();
    for (const auto& entry : viewCaches_)
        if (entry->windowId == windowId)
            for (size_t i = 0; i < segments_.size() && i < entry->lists.size(); ++i)
                segments_[i]->UseLists(entry->lists[i].get());
}

// Only segments that use a set of this entry are reset; those already pointed at another entry's
// lists keep them.
void PVtraceC::DetachSegmentsFrom(const PVtraceViewCacheT& entry) {
    for (auto& segment : segments_)
        for (const auto& lists : entry.lists)
            if (segment->Lists() == lists.get()) segment->UseLists(nullptr);
}

// Both directions pass the same event, name and window id, so that the removal matches the
// registration. Without a root or an event list nothing is registered.
void PVtraceC::SubscribeWindowClose(int32_t windowId, bool on) {
    PVsysC* root = PVsysC::Root();
    PVeventListT* events = root ? root->EventList() : nullptr;
    if (!events) return;
    if (on)
        registerObjectEvent(events, this, PVeventWindowCloseE, "WindowClose", windowId);
    else
        unregisterObjectEvent(events, this, PVeventWindowCloseE, "WindowClose", windowId);
}

PVtraceC* PVtraceC::FindSourceTraceByExpression(const std::vector<GraphObjC*>& traces, const StringC& text) {
    PVtraceC* found = nullptr;
    for (GraphObjC* g : traces) {
        auto* t = dynamic_cast<PVtraceC*>(g);
        // The search does not stop at a match, so a later trace with the same text replaces an
        // earlier one.
        if (t && !(t->traceFlags_ & kMemoryTraceE) && t->expression_ && t->expression_->Text() == text) found = t;
    }
    return found;
}

// From here on the flag keeps the trace from being found as a source itself. State "s1" and text
// "S21" give the legend name "mem(s1 S21)". The expression is deactivated but stays with the
// trace.
void PVtraceC::BecomeMemoryTraceOf(PVtraceC& source, const StringC& stateName, const StringC& comment) {
    const StringC text = source.expression_ ? source.expression_->Text() : source.expressionText_;
    traceFlags_ |= kMemoryTraceE;
    sourceTraceId_ = source.Uid();
    tuneStateName_ = stateName;
    legendName_ = StringC("mem(") + stateName + " " + text + ")";
    tuneComment_ = comment;
    sourceExpressionText_ = text;
    if (expression_) expression_->Deactivate();
    // The style takes the count before it is raised, so the first memory trace of a source gets
    // index 0 and the second index 1.
    SetMemoryTraceStyle(source.Color(), source.memoryTraceCount_);
    SetFlagBits(kStatusMemoryTraceDeletedE, true);
    ++source.memoryTraceCount_;
}

// The live expression's text wins; the stored text serves a trace without one, such as a fresh
// copy.
StringC PVtraceC::EquationText() const {
    return expression_ ? expression_->Text() : expressionText_;
}
