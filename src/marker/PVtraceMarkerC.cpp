// The trace marker's construction, its expression texts and the expressions it registers: the primary
// expression that searches the trace, the marker expression under the marker's name, the delta and
// auxiliary expressions, and the sweep expressions that publish its position in the outer sweeps.
#include "marker/PVtraceMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "model/PVeventListT.h"
#include "model/PVrootLinkT.h"
#include "model/pvs_text_utils.h"
#include "trace/PVtraceC.h"
#include "view/TextC.h"

#include <cmath>
#include <cstdio>
#include <string>

namespace {

constexpr int32_t kEventPlotMoved = 1;
constexpr int32_t kEventPlotResized = 2;

// The integer of a default as a value turns into one (floor(x + 0.5)); a missing default counts as 0.
int32_t defaultInt(const char* name) {
    const PVvalT v = pvs_get_default(PVmarkerC::kGoType, name);
    if (v.IsNull()) return 0;
    if (v.Type() == PVrealE) return int32_t(std::floor(v.AsReal() + 0.5));
    return v.AsInt();
}

std::string decimalOrEmpty(int32_t n) {
    return n ? std::to_string(n) : std::string();
}

// The top-level arguments of the call that opens the text, split at commas outside brackets,
// parentheses and quotes; empty when the text is no call.
std::vector<std::string> callArguments(const std::string& text, std::string* function = nullptr) {
    std::vector<std::string> out;
    const size_t open = text.find('(');
    if (open == std::string::npos) return out;
    if (function) *function = text.substr(0, open);
    int depth = 0;
    bool quoted = false;
    std::string current;
    for (size_t i = open + 1; i < text.size(); ++i) {
        const char c = text[i];
        if (quoted) {
            current += c;
            if (c == '"') quoted = false;
            continue;
        }
        if (c == '"')
            quoted = true;
        else if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if (c == ')' && depth == 0) {
            out.push_back(current);
            return out;
        } else if (c == ',' && depth == 0) {
            out.push_back(current);
            current.clear();
            continue;
        }
        current += c;
    }
    out.push_back(current);
    return out;
}

std::string unquoted(std::string s) {
    while (!s.empty() && s.front() == ' ')
        s.erase(0, 1);
    while (!s.empty() && s.back() == ' ')
        s.pop_back();
    if (s.size() >= 2 && s.front() == '"' && s.back() == '"') return s.substr(1, s.size() - 2);
    return s;
}

} // namespace

// The independent value of a primary expression text: its second argument, or its third for
// marker_offset (whose second is the reference); brackets of a sweep index do not split.
static StringC pvs_marker_indep_from_text(const StringC& text) {
    std::string function;
    const std::vector<std::string> args = callArguments(text.str(), &function);
    const size_t at = function == "marker_offset" ? 2 : 1;
    return at < args.size() ? StringC(unquoted(args[at])) : StringC();
}

// The reference of a delta text vs(P-Q, indep(P)-indep(Q)): Q, the part of the first argument after its
// first top-level minus.
static StringC pvs_marker_reference_from_text(const StringC& text) {
    const std::vector<std::string> args = callArguments(text.str());
    if (args.empty()) return StringC();
    const std::string& first = args[0];
    int depth = 0;
    for (size_t i = 0; i < first.size(); ++i) {
        const char c = first[i];
        if (c == '(' || c == '[')
            ++depth;
        else if ((c == ')' || c == ']') && depth > 0)
            --depth;
        else if (c == '-' && depth == 0)
            return StringC(unquoted(first.substr(i + 1)));
    }
    return StringC();
}

PVtraceMarkerC::PVtraceMarkerC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    ReadDefaults();
    if (sweepExpressionsEnabled_) SetMarkerFlag(kSweepUpdateE | kSweepRefreshE, true);
}

void PVtraceMarkerC::ReadDefaults() {
    // A default the registry does not hold reads 0: a registry without marker defaults switches the
    // readout off (kept: documents and defaults files rely on the registry being complete).
    apertureX_ = defaultInt("MkrAperturePercentX");
    apertureY_ = defaultInt("MkrAperturePercentY");
    offsetValue_ = double(defaultInt("MkrOffsetValue"));
    sweepExpressionsEnabled_ = defaultInt("MkrSweepExpressionsEnabled") == 1;
    const struct {
        const char* name;
        SwitchE which;
    } switches[] = {
        {"ReadoutChartVisualLabel", ChartE}, {"ReadoutSweepVisualLabel", SweepE},
        {"ReadoutTypeVisualLabel", TypeE},   {"ReadoutOutlineVisualLabel", OutlineE},
        {"ReadoutIndeVisualLabel", IndeE},   {"ReadoutDepeVisualLabel", DepeE},
        {"ReadoutNameVisualLabel", NameE},   {"ReadoutVisualLabel", ReadoutE},
    };
    for (const auto& s : switches)
        switches_[s.which] = defaultInt(s.name) != 0;
    symbolOn_ = defaultInt("SymbolVisualLabel") != 0;
    nameLabelVisible_ = defaultInt("NameVisualLabel") != 0;
    switches_[DontMoveE] = defaultInt("MkrDontMoveReadoutWithPlot") != 0;
    SetMarkerFlag(kDrawApertureE, defaultInt("DrawApertureOnOff") != 0);
}

PVtraceMarkerC::PVtraceMarkerC(const PVtraceMarkerC& o)
    : PVmarkerC(o), referenceName_(o.referenceName_), subIndex_(o.subIndex_), symbolOn_(o.symbolOn_),
      dataIndex_(o.dataIndex_), auxZ_(o.auxZ_), auxType_(o.auxType_), indepValueText_(o.indepValueText_),
      mainFormat_(o.mainFormat_), auxFormat_(o.auxFormat_), apertureX_(o.apertureX_),
      apertureY_(o.apertureY_), offsetValue_(o.offsetValue_), lastPrimaryName_(o.lastPrimaryName_),
      sweepExpressionsEnabled_(o.sweepExpressionsEnabled_) {
    for (int i = 0; i < SwitchCountE; ++i)
        switches_[i] = o.switches_[i];
    nameLabelVisible_ = o.nameLabelVisible_;
    // The copy's readout box is made where the copied one stood from its plot (its offset taken before
    // the copy).
    hasReadoutOffset_ = o.hasReadoutOffset_;
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    if (sweepExpressionsEnabled_) SetMarkerFlag(kSweepUpdateE | kSweepRefreshE, true);
}

PVtraceMarkerC::~PVtraceMarkerC() {
    // The other expressions stay: deleting a marker removes them first, closing the document removes
    // them with it.
    ClearSweepExpressions();
    WatchPlot(0);
}

PVtraceC* PVtraceMarkerC::OwnerTrace() const {
    PVbaseC* owner = GetOwner();
    return owner ? pvs_kind_cast<PVtraceC>(owner) : hostTrace_;
}

GraphObjC* PVtraceMarkerC::OwnerPlot() const {
    PVtraceC* trace = OwnerTrace();
    return trace ? pvs_kind_cast<GraphObjC>(trace->GetApplicationOwner()) : nullptr;
}

int32_t PVtraceMarkerC::PlotType() const {
    PVtraceC* trace = OwnerTrace();
    if (!trace) return kGoTypeRectPlot;
    if (const int32_t type = trace->PlotTypeOfTrace()) return type;
    // A trace without a plot and a plot of type 0 both read 0 there: the property tells them apart.
    PVvalT v;
    return trace->Get("PlotType", v) ? v.AsInt() : kGoTypeRectPlot;
}

int32_t PVtraceMarkerC::TraceType() const {
    PVtraceC* trace = OwnerTrace();
    return trace ? trace->GetTraceType() : kLinearTraceType;
}

PVdssObjC* PVtraceMarkerC::Datasets() const {
    if (datasets_) return datasets_;
    if (PVtraceC* trace = OwnerTrace())
        if (PVdssObjC* dss = trace->Datasets()) return dss;
    return GetDatasetObject();
}

void PVtraceMarkerC::NormaliseForPlotKind(int32_t& searchType, int32_t& mode) {
    if (PlotType() == kGoTypeRectPlot && TraceType() == kLinearTraceType) return;
    if (searchType == kSearchPeak) searchType = kSearchMax;
    if (searchType == kSearchValley) searchType = kSearchMin;
    if (mode == kModeOffset) mode = kModeDelta;
}

void PVtraceMarkerC::SetSearchType(int32_t searchType) {
    int32_t type = searchType & kSearchMaskE;
    // Several search bits name no search, and "MkrType" refuses them when the saved marker is read back:
    // the type stays as it is.
    if (type & (type - 1)) return;
    int32_t mode = mode_;
    NormaliseForPlotKind(type, mode);
    mode_ = mode;
    flags_ = (flags_ & ~kSearchMaskE) | type;
}

void PVtraceMarkerC::SetGivenName(const StringC& name) {
    givenName_ = name;
    SetMarkerFlag(kGivenNamePendingE, !name.IsEmpty());
}

StringC PVtraceMarkerC::GetMarkerTypeWord() const {
    if (mode_ == kModeDelta) return StringC("Delta");
    if (mode_ == kModeOffset) return StringC("Offset");
    switch (GetSearchType()) {
    case kSearchPeak:
        return StringC("Peak");
    case kSearchValley:
        return StringC("Valley");
    case kSearchMax:
        return StringC("Max");
    case kSearchMin:
        return StringC("Min");
    default:
        return StringC("Normal");
    }
}

StringC PVtraceMarkerC::BuildMarkerExpression(const StringC& traceRef, const StringC& indepText,
                                              const StringC& depText, int32_t indexA, int32_t indexB) const {
    const std::string t = traceRef.str(), x = indepText.str(), d = depText.str();
    const std::string a = decimalOrEmpty(indexA), b = decimalOrEmpty(indexB);
    if (mode_ == kModeOffset) {
        char offset[64];
        std::snprintf(offset, sizeof offset, "%g", offsetValue_);
        return StringC("marker_offset(" + t + "," + referenceName_.str() + "," + x + "," + d + "," + b + "," +
                       offset + ")");
    }
    switch (GetSearchType()) {
    case kSearchPeak:
    case kSearchValley:
        return StringC((GetSearchType() == kSearchPeak ? "marker_peak(" : "marker_valley(") + t + "," + x +
                       "," + d + "," + a + "," + b + "," + std::to_string(apertureX_) + "," +
                       std::to_string(apertureY_) + ")");
    case kSearchMax:
    case kSearchMin:
        return StringC((GetSearchType() == kSearchMax ? "marker_max(" : "marker_min(") + t + "," + x + "," +
                       d + "," + a + "," + b + ")");
    default:
        return StringC("marker(" + t + "," + x + (d.empty() ? "" : "," + d) + (a.empty() ? "" : "," + a) +
                       ")");
    }
}

PVexpressC* PVtraceMarkerC::RegisterExpression(PVdssObjC* datasets, const StringC& name, const StringC& text,
                                               int32_t usage) {
    if (!datasets) return nullptr;
    auto* e = new PVexpressC(datasets->GetLink(), name, text, 0);
    e->SetUsageKind(usage);
    // A new expression starts deactivated; one that does not validate stays registered and answers
    // "<invalid>" until its data come. It is validated at its first use: the refresh below would
    // discard a validation made now.
    e->ActivateUnvalidated();
    datasets->AddExpression(e);
    // A new expression holds no data and no validation yet: only one its link refused registers again.
    if (!e->Handle()) e->Refresh();
    return e;
}

int PVtraceMarkerC::NewExpression(const StringC& kind, const PVvalT& args) {
    const PVvalT::ListT* list = args.Type() == PVlistE ? args.GetList() : nullptr;
    if (!list) return 0;
    auto text = [&](size_t i) {
        const PVvalT* v = i < list->size() ? (*list)[i] : nullptr;
        return v && v->IsText() ? v->AsString() : StringC();
    };
    StringC name = text(0);
    StringC body = text(1);
    PVdssObjC* dss = Datasets();
    if (kind == "Expression") {
        if (mode_ == kModeDelta && deltaExpression_)
            body = deltaExpression_->Name();
        else if (primaryExpression_)
            body = primaryExpression_->Name();
        markerName_ = name;
        if (dss && dss->FindExpression(name)) name = dss->MakeUniqueExpressionName(name);
        if (PVexpressC* e = RegisterExpression(dss, name, body, 1)) {
            markerExpression_ = e;
            // The name asked for stays the marker's even where its equation took a free one.
            SetLabelString(markerName_);
            e->Refresh();
        }
        return 0;
    }
    if (kind == "AuxiliaryExpression") {
        PVexpressC* existing = dss ? dss->FindExpression(name) : nullptr;
        if (existing)
            auxiliaryExpression_ = existing;
        else if (PVexpressC* e = RegisterExpression(dss, name, body, 0))
            auxiliaryExpression_ = e;
        return 0;
    }
    if (kind == "PrimaryExpression") {
        indepValueText_ = pvs_marker_indep_from_text(body);
        if (!dss) return 0;
        if (GraphObjC* plot = OwnerPlot()) WatchPlot(plot->Uid());
        if (dss->FindExpression(name)) name = dss->MakeUniqueExpressionName(name);
        if (PVexpressC* e = RegisterExpression(dss, name, body, 0)) {
            primaryExpression_ = e;
            e->Refresh();
        }
        return 0;
    }
    // "DeltaExpression"
    mode_ = kModeDelta;
    referenceName_ = pvs_marker_reference_from_text(body);
    PVexpressC* existing = dss ? dss->FindExpression(name) : nullptr;
    if (existing)
        deltaExpression_ = existing;
    else if (PVexpressC* e = RegisterExpression(dss, name, body, 0))
        deltaExpression_ = e;
    return 1;
}

void PVtraceMarkerC::SaveAndRemoveExpressions() {
    PVdssObjC* dss = Datasets();
    for (PVexpressC** e :
         {&markerExpression_, &primaryExpression_, &deltaExpression_, &auxiliaryExpression_}) {
        if (*e) {
            savedExpressions_.push_back((*e)->Name());
            savedExpressions_.push_back((*e)->Text());
            if (dss) dss->RemoveExpression(*e);
        } else {
            savedExpressions_.emplace_back();
            savedExpressions_.emplace_back();
        }
        *e = nullptr;
    }
}

void PVtraceMarkerC::RequestExpressions() {
    PVtraceC* trace = OwnerTrace();
    if (!trace) {
        // Not on a trace: a line marker of its plot.
        SetGoTypeId(kGoTypeLineMarker);
        SetTypeName(GoTypeName(kGoTypeLineMarker));
        auto* app = pvs_kind_cast<GraphObjC>(GetApplicationOwner());
        IterIdC it;
        if (app && app->GoTypeId() == kGoTypeRectPlot && app->GetFirst("Trace", it))
            trace = pvs_kind_cast<PVtraceC>(it.GetObject());
        if (app && app->GoTypeId() == kGoTypeRectPlot && !trace) {
            PVdssObjC* dss = GetDatasetObject();
            dataScript_ = "trcdata";
            editScript_ = "do_marker_edit";
            primaryExpression_ = RegisterExpression(
                dss, dss ? dss->MakeUniqueExpressionName("PVSinternal") : StringC(), "line_marker", 0);
            if (!primaryExpression_) return;
            markerExpression_ =
                RegisterExpression(dss, dss->MakeUniqueExpressionName("m1"), primaryExpression_->Name(), 1);
            markerName_ = markerExpression_->Name();
            Set("MkrLabelString", PVvalT::InitString(markerName_));
            subIndex_ = 0;
            dataValid_ = 1;
            return;
        }
        if (!trace) return;
    }
    PVdssObjC* dss = trace->Datasets();
    if (!dss) return;
    datasets_ = dss;
    PVvalT self = PVvalT::InitVoidPtr(this);
    PVvalT name = PVvalT::InitString(dss->MakeUniqueExpressionName("m1"));
    PVvalT indep = PVvalT::InitString(indepValueText_);
    PVvalT sub = PVvalT::InitInt(subIndex_);
    PVvalT empty = PVvalT::InitString(StringC());
    trace->Set("RestoreMarkerExpressions", PVvalT::InitList({&self, &name, &indep, &sub, &empty}));
}

void PVtraceMarkerC::CreateEditExpression() {
    PVtraceC* trace = OwnerTrace();
    if (!trace) {
        IterIdC it;
        auto* app = pvs_kind_cast<GraphObjC>(GetApplicationOwner());
        if (app && app->GetFirst("Trace", it)) trace = pvs_kind_cast<PVtraceC>(it.GetObject());
    }
    PVdssObjC* dss = trace ? trace->Datasets() : nullptr;
    if (!dss) return;
    datasets_ = dss;
    const StringC traceRef = trace->MarkerTraceRef(subIndex_ < 0 ? 0 : subIndex_);
    const StringC text = BuildMarkerExpression(traceRef, indepValueText_, StringC(), 0, 0);
    dataScript_ = "trcdata";
    editScript_ = "do_marker_edit";
    if (PVexpressC* e = RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"), text, 0))
        primaryExpression_ = e;
}

StringC PVtraceMarkerC::SweepExpressionName(const StringC& indepName) const {
    std::string out = label_ ? label_->GetString().str() : std::string();
    const PVvalT ending = pvs_get_default(kGoType, "MkrSweepExpressionsEnding");
    const std::string end = ending.IsText() ? ending.AsString().str() : std::string();
    StringC v = indepName;
    if (!(makeValidZslName(v) == v)) v = makeValidZslName(v);
    if (!indepName.IsEmpty()) out += "_" + v.str();
    if (!end.empty()) out += "_" + end;
    return StringC(out);
}

void PVtraceMarkerC::UpdateSweepExpressions() {
    if (!sweepExpressionsEnabled_ || !(flags_ & kSweepUpdateE) || !GetOwner()) return;
    PVtraceC* trace = OwnerTrace();
    PVexpressC* traceExpression = trace ? trace->Expression() : nullptr;
    PVdssObjC* dss = Datasets();
    if (traceExpression && dss) {
        if (traceExpression->IsDeactivated() && !traceExpression->Activate()) traceExpression->Deactivate();
        for (int i = 0; i < traceExpression->GetSweepDepth(); ++i) {
            const StringC variable = traceExpression->GetVariableNameAt(i, PVexpressC::kIndependent);
            const StringC name = SweepExpressionName(variable);
            const StringC text = subIndex_ >= 0 && subIndex_ < traceExpression->GetNumBlocks()
                                     ? traceExpression->GetSweepIndex(subIndex_, i)
                                     : StringC("0");
            SweepExpressionT* entry = nullptr;
            for (auto& e : sweepExpressions_)
                if (e->indepName == variable) entry = e.get();
            if (!entry) {
                sweepExpressions_.push_back(std::make_unique<SweepExpressionT>());
                entry = sweepExpressions_.back().get();
                entry->indepName = variable;
            }
            entry->touched = 1;
            if (entry->expression && entry->expression->Name() == name) {
                if (!(entry->expression->Text() == text)) entry->expression->SetExpressionText(text);
                continue;
            }
            if (entry->expression && entry->datasets) entry->datasets->RemoveExpression(entry->expression);
            const StringC unique = dss->FindExpression(name) ? dss->MakeUniqueExpressionName(name) : name;
            entry->expression = RegisterExpression(dss, unique, text, 1);
            entry->datasets = dss;
        }
    }
    SetMarkerFlag(kSweepUpdateE, false);
}

void PVtraceMarkerC::ClearSweepExpressions() {
    for (auto& e : sweepExpressions_)
        if (e->expression && e->datasets) e->datasets->RemoveExpression(e->expression);
    sweepExpressions_.clear();
    if (sweepExpressionsEnabled_) SetMarkerFlag(kSweepUpdateE | kSweepRefreshE, true);
}

StringC PVtraceMarkerC::AuxiliaryExpressionText() const {
    // Impedance, or admittance for AuxType 1, over the primary expression with the reference impedance.
    // "0" asks for none; "Normalized" is the unit impedance.
    if (!primaryExpression_ || auxZ_ == "0") return StringC();
    const std::string reference = auxZ_ == "Normalized" ? std::string("1") : auxZ_.str();
    const std::string z = "(zin(" + primaryExpression_->Name().str() + ", (" + reference + ")))";
    return StringC(auxType_ == 1 ? "(1/" + z + ")" : z);
}

PVexpressC* PVtraceMarkerC::ReadoutExpression() const {
    // A plain marker's expression reads the search's result under the marker's name: evaluating,
    // describing and reading it again would give that very result. Any other text, or either
    // expression switched off or unregistered, is read as it stands.
    PVexpressC* named = markerExpression_;
    PVexpressC* search = primaryExpression_;
    if (named && search && mode_ == kModeNormal && named->Handle() && !named->IsDeactivated() &&
        !search->IsDeactivated() && named->Text() == search->Name())
        return search;
    return named ? named : search;
}

StringC PVtraceMarkerC::FormattedValue(int side) {
    PVexpressC* e = ReadoutExpression();
    if (!e || !e->ValidateHandle() || e->GetNumBlocks() <= 0 || e->GetNumPoints(0) <= 0)
        return StringC("<invalid>");
    return e->GetFormattedValue(0, 0, mainFormat_, side, StringC());
}

void PVtraceMarkerC::WatchPlot(int32_t plotUid) {
    PVeventListT* events = PVrootLinkT::Events();
    if (watchedPlot_ && events) {
        unregisterObjectEvent(events, this, kEventPlotMoved, "PlotMoved", watchedPlot_);
        unregisterObjectEvent(events, this, kEventPlotResized, "PlotResized", watchedPlot_);
    }
    watchedPlot_ = 0;
    if (!plotUid || !events) return;
    registerObjectEvent(events, this, kEventPlotMoved, "PlotMoved", plotUid);
    registerObjectEvent(events, this, kEventPlotResized, "PlotResized", plotUid);
    watchedPlot_ = plotUid;
}
