// A trace's markers: made by get_new ("TraceMarker" at a point, "MarkerNew" from a document's marker line,
// "NonInteractiveMarker" near the trace's centre, and the line-marker request passed to the plot), the
// interactive marker at a click, and the readout refresh ("MarkerData") from the marker's expressions.
#include "trace/PVtraceC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/PVtraceMarkerC.h"
#include "model/IterIdC.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "model/pvs_page_units.h"
#include "system/PVctxEntryT.h"
#include "system/PVctxListT.h"
#include "system/PVsysC.h"
#include "system/pvs_current_history.h"
#include "view/TextC.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <optional>
#include <string>
#include <utility>

namespace {

constexpr int32_t kPlotTypeSmith = 11;
constexpr int32_t kStringType = 5;
// The number format of values shown with a marker placed by hand.
const NumberFormatT kExactFormat = NumberFormatT::Init(pvsFormatAutomatic, 32, 1);

// The shortest text that reads back as the same number: a marker's values go into its expression and
// into the document, and must find the same point again.
std::string exactNumber(double v) {
    char text[64];
    const auto end = std::to_chars(text, text + sizeof text, v);
    return std::string(text, end.ptr);
}

// One value of the block (index within it) as an expression reads it back; complex values as
// complex(re,im). Empty for data of no such value.
StringC exactValueText(PVexpressC& e, int block, int64_t i, int side) {
    switch (e.GetDataType(side)) {
    case 1:
        if (const int32_t* v = e.GetBoolDataAt(block, side, i)) return StringC(*v ? "1" : "0");
        break;
    case 2:
        if (const int32_t* v = e.GetIntDataAt(block, side, i)) return StringC(std::to_string(*v));
        break;
    case 3:
        if (const double* v = e.GetRealDataAt(block, side, i)) return StringC(exactNumber(*v));
        break;
    case 4:
        if (const double* v = e.GetComplexDataAt(block, side, i))
            return StringC("complex(" + exactNumber(v[0]) + "," + exactNumber(v[1]) + ")");
        break;
    case 5:
        if (const StringC* v = e.GetStringDataAt(block, side, i)) return *v;
        break;
    default:
        break;
    }
    return StringC();
}

// The defaults a new marker takes from the marker defaults, in this order.
const char* const kFormatDefaults[] = {"Format",    "NumDigits",    "ComplexNumberFormat",
                                       "AuxFormat", "AuxNumDigits", "AuxComplexNumberFormat",
                                       "AuxZ",      "AuxType"};
const char* const kReadoutDefaults[] = {"MkrReadoutFont", "MkrReadoutFontSize", "MkrReadoutColor",
                                        "MkrIndicatorColor"};

// A point value, or a script's list of two numbers.
bool pointOf(const PVvalT* v, PVpointT& out) {
    if (!v) return false;
    if (v->Type() == PVptE) return out = v->GetPoint(), true;
    const PVvalT::ListT* list = v->Type() == PVlistE ? v->GetList() : nullptr;
    if (!list || list->size() != 2) return false;
    for (const PVvalT* n : *list)
        if (!n || (n->Type() != PVintE && n->Type() != PVrealE)) return false;
    // A point is page units: one beyond them (or not finite) places no marker.
    int32_t x = 0, y = 0;
    if (!pvs_page_units_of((*list)[0]->AsReal(), x) || !pvs_page_units_of((*list)[1]->AsReal(), y)) return false;
    out = PVpointT::Init(x, y);
    return true;
}

// Where a marker is placed by hand: a point, or a list of the point and the search type; a script's
// get_new hands its one argument inside a list of its own.
bool ClickOf(const PVvalT& value, PVpointT& at, int32_t& searchType) {
    if (pointOf(&value, at)) return true;
    const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
    if (!list || list->empty() || !(*list)[0]) return false;
    if (list->size() == 1 && (*list)[0]->Type() == PVlistE) return ClickOf(*(*list)[0], at, searchType);
    if (!pointOf((*list)[0], at)) return false;
    if (list->size() > 1 && list->back() && list->back()->Type() == PVintE)
        searchType = list->back()->AsInt();
    return true;
}

// A plain marker asked for an independent value beyond the trace's data reads the nearest point, the
// first or last: the readout says so, naming the value asked. Empty when the value lies within the data.
StringC clampNote(PVtraceMarkerC& m, PVexpressC& trace) {
    constexpr int kReal = 3;
    if (!(m.GetSearchType() & PVtraceMarkerC::kSearchNormal) || m.Mode() == PVtraceMarkerC::kModeOffset ||
        trace.GetDataType(PVexpressC::kIndependent) != kReal)
        return StringC();
    const std::string asked = m.IndepValueText().str();
    char* end = nullptr;
    const double v = std::strtod(asked.c_str(), &end);
    if (end == asked.c_str() || !std::isfinite(v)) return StringC();
    const double lo = trace.GetIndepMin(), hi = trace.GetIndepMax();
    if (!(v > hi || v < lo)) return StringC();
    // The end the value lies beyond, in the order the sweep runs.
    const int64_t n = trace.GetNumPoints(0);
    const double* x = n > 0 ? trace.GetRealData(0, PVexpressC::kIndependent) : nullptr;
    const bool rising = !x || x[0] <= x[n - 1];
    const bool pastLast = (v > hi) == rising;
    return StringC(std::string("clamped to sweep ") + (pastLast ? "end" : "start") + " (asked " + asked + ")");
}

PVtraceMarkerC* markerIn(const PVvalT& v) {
    if (v.Type() == PVgoE) return dynamic_cast<PVtraceMarkerC*>(v.GetGo());
    if (v.Type() == PVvoidPtrE) return dynamic_cast<PVtraceMarkerC*>(static_cast<PVbaseC*>(v.GetPointer()));
    if (const IterIdC* it = v.IterPtr()) return dynamic_cast<PVtraceMarkerC*>(it->GetObject());
    return nullptr;
}

} // namespace

StringC PVtraceC::ExactValueText(PVexpressC& e, int block, int64_t i, int side) {
    return exactValueText(e, block, i, side);
}

PVdssObjC* PVtraceC::Datasets() const {
    return DatasetObject();
}

StringC PVtraceC::MarkerTraceRef(int sweep) {
    if (!expression_) return StringC();
    const StringC index = expression_->GetSweepIndexText(sweep);
    if (index == "InvalidExp" || index == "OutOfRange") return expression_->Name();
    return expression_->Name() + index;
}

int PVtraceC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    const bool interactive = kind == "TraceMarker";
    if ((interactive || kind == "MarkerNew") && !args.IsNull()) return NewMarkerKid(interactive, it, args);
    if (kind == "LineMarker") return LineMarkerRequest(it, args, aux);
    if (kind == "NonInteractiveMarker") return CreateNonInteractiveMarker(kind, it, args, aux);
    // Words the trace does not know make nothing, and a script's get_new does not fail on them.
    return 1;
}

int PVtraceC::NewMarkerKid(bool interactive, IterIdC& it, const PVvalT& args) {
    if (!expression_) return 0;
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    GetKidMask(low, high);
    PVcontainerC::KidMaskForType(kGoTypeMarker, typeLow, typeHigh);
    if (!(low & typeLow) && !(high & typeHigh)) return 0;
    PVtraceMarkerC* marker =
        interactive ? dynamic_cast<PVtraceMarkerC*>(EditMarker(args)) : CreateMarkerFromList(args);
    if (!marker) return 0;
    // A marker placed by hand is one undo step, with its readout box when it made one; a document's
    // marker line is none, so its adds write no undo lines.
    PVvalT contexts;
    TransactionC* history = nullptr;
    const bool recorded = interactive && pvs_current_history(contexts, history);
    std::optional<UnrecordedAddsT> unrecorded;
    if (!recorded) unrecorded.emplace(*this);
    XactionIDC record = AddKid(marker);
    unrecorded.reset();
    marker->SetHostTrace(nullptr);
    if (record.IsEmpty()) {
        delete marker;
        return 0;
    }
    // The add's handle on the marker: a look-up would walk every marker added before it.
    IterIdC made;
    made.Assign(record.Object());
    marker->SetFlagBits(PVtraceMarkerC::kStatusPlacedE, true);
    for (const char* name : kFormatDefaults) {
        const PVvalT v = pvs_get_default(kGoTypeMarker, name);
        if (!v.IsNull()) marker->Set(name, v);
    }
    if (marker->PrimaryExpression()) marker->SetLastPrimaryName(marker->PrimaryExpression()->Name());
    if (PlotTypeOfTrace() == kPlotTypeSmith) AttachAuxiliaryExpression(*marker);
    marker->UpdateIndicator();
    EnsureReadoutTexts(*marker);
    PVvalT boxRecord;
    const int boxMade = marker->CreateReadoutViewBox(recorded ? &boxRecord : nullptr);
    if (recorded) pvs_record_step("Insert Marker", record, boxMade ? boxRecord.XactionPtr() : nullptr);
    // A search marker stands on the point its expression found, not on the point clicked.
    if (interactive) ReplaceMarker(*marker);
    marker->Set("MkrOrigin", PVvalT::InitPoint(marker->Position()));
    // A default the registry does not hold sets nothing: each of these names refuses a value of no type.
    for (const char* name : kReadoutDefaults)
        if (const PVvalT v = pvs_get_default(kGoTypeMarker, name); !v.IsNull()) marker->Set(name, v);
    // Its sweep expressions, and the point it stands on among them.
    marker->RefreshSweepExpressions();
    if (made.IsValid() && made.GetObject() == marker)
        it.Assign(made), it.SetKind(kGoTypeTraceMarker);
    else if (GetIterOn(it, "Kid", marker))
        it.SetKind(kGoTypeTraceMarker);
    if (GraphObjC* plot = plot_) marker->WatchPlot(plot->Uid());
    // Its readout lines still hold their role names: the plot's next draw loads them and lays the box
    // out in the view it draws through, so the first picture of the marker shows its values.
    PlotDataChanged(1);
    return 1;
}

void PVtraceC::AttachAuxiliaryExpression(PVtraceMarkerC& marker) {
    PVdssObjC* dss = DatasetObject();
    PVvalT text;
    if (dss && !marker.AuxiliaryExpression() && marker.Get("AuxiliaryExpression", text) && text.IsText())
        marker.SetAuxiliaryExpression(PVtraceMarkerC::RegisterExpression(
            dss, dss->MakeUniqueExpressionName("PVSuser"), text.AsString(), 0));
}

void PVtraceC::EnsureReadoutTexts(PVtraceMarkerC& marker) {
    // The texts are made once; the readout box gives them its layer.
    if (!marker.FindInternalTextKid(StringC("Readout"))) marker.CreateReadoutTexts(-1);
}

PVgocC* PVtraceC::EditMarker(const PVvalT& value) {
    if (!expression_) return nullptr;
    auto marker = std::make_unique<PVtraceMarkerC>();
    marker->SetHostTrace(this);
    marker->Set("InitMarker", PVvalT::InitInt(0));
    PVpointT clicked{};
    int32_t searchType = 0;
    if (!ClickOf(value, clicked, searchType)) return nullptr;
    if (searchType) marker->SetSearchType(searchType);
    PVpointT p{};
    FindNearestPoint(p, clicked, 0, 0, 0, false);
    const int s = nearestSweep_;
    const int64_t f = SweepOffset(size_t(s));
    const int64_t k = nearestIndex_;
    const StringC ref = MarkerTraceRef(s);
    // Texts of string data come from the axis position rounded to an index; numbers from the point.
    StringC indep, indepArg;
    if (expression_->GetDataType(PVexpressC::kIndependent) == kStringType) {
        const auto r = int64_t(std::trunc(AxisWorldToValue(xAxisName_, p.x) + 0.5));
        indep = exactValueText(*expression_, s, f + r, PVexpressC::kIndependent);
        indepArg = StringC("\"" + indep.str() + "\"");
    } else {
        indep = indepArg = exactValueText(*expression_, s, f + k, PVexpressC::kIndependent);
    }
    marker->SetIndepValueText(indep);
    StringC depText, depExpression;
    if (!expression_->HasInvalidPoints(s, PVexpressC::kIndependent)) {
        if (expression_->GetDataType(PVexpressC::kDependent) == kStringType) {
            const auto r = int64_t(std::trunc(AxisWorldToValue(yAxisName_, p.y) + 0.5));
            depText = depExpression =
                StringC("\"" + exactValueText(*expression_, s, f + r, PVexpressC::kDependent).str() + "\"");
        } else {
            depText =
                expression_->GetFormattedValue(s, f + k, kExactFormat, PVexpressC::kDependent, StringC());
            depExpression = exactValueText(*expression_, s, f + k, PVexpressC::kDependent);
        }
    }
    marker->SetDepValueText(depText);
    marker->SetDepExpressionText(depExpression);
    const StringC text = marker->BuildMarkerExpression(ref, indepArg, depExpression, 0, 0);
    marker->SetScripts("trcdata", "do_marker_edit");
    PVdssObjC* dss = DatasetObject();
    if (!dss) return nullptr;
    PVexpressC* primary =
        PVtraceMarkerC::RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"), text, 0);
    marker->SetPrimaryExpression(primary);
    PVexpressC* named =
        PVtraceMarkerC::RegisterExpression(dss, dss->MakeUniqueExpressionName("m1"), primary->Name(), 1);
    marker->SetMarkerExpression(named);
    marker->Set("MkrLabelString", PVvalT::InitString(named->Name()));
    marker->SetVariableNames(expression_->GetVariableName(PVexpressC::kIndependent, 0),
                             expression_->GetVariableName(PVexpressC::kDependent, 0));
    marker->SetPosition(p);
    marker->SetDataIndex(int32_t(f + k));
    marker->SetSubIndex(s);
    marker->SetDataValid(1);
    return marker.release();
}

int PVtraceC::CreateNonInteractiveMarker(const StringC& kind, IterIdC& it, const PVvalT& args,
                                         const PVvalT& aux) {
    (void)kind;
    (void)args;
    Set("ExpressionEvaluate", PVvalT::InitInt(1));
    const PVrectT box = GetBbox();
    PVvalT centre = PVvalT::InitPoint(PVpointT::Init((box.left + box.right) / 2, (box.top + box.bottom) / 2));
    PVvalT normal = PVvalT::InitInt(PVtraceMarkerC::kSearchNormal);
    GetNew("TraceMarker", it, PVvalT::InitList({&centre, &normal}), aux);
    return 1;
}

int PVtraceC::LineMarkerRequest(IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    // Only a list that starts with the clicked point asks for a line marker; anything else is refused
    // rather than read.
    const PVvalT::ListT* list = args.Type() == PVlistE ? args.GetList() : nullptr;
    if (!list || list->empty() || !(*list)[0] || (*list)[0]->Type() != PVptE) return 0;
    const int32_t x0 = (*list)[0]->GetPoint().x;
    PVvalT clicked = *(*list)[0];
    PVvalT second = PVvalT::InitVoidPtr(list->size() > 1 && (*list)[1] ? (*list)[1]->GetPointer() : nullptr);
    PVvalT code = PVvalT::InitInt(32);
    PVvalT value = PVvalT::InitReal(AxisWorldToValue(xAxisName_, x0));
    PVvalT origin = PVvalT::InitPoint(PVpointT::Init(x0, 0));
    PVbaseC* target = plot_;
    if (plot_ && plot_->OwnerLink() && plot_->OwnerLink()->GoTypeId() == kGoTypeStackedPlot)
        target = plot_->OwnerLink();
    if (!target) return 0;
    PVvalT context = aux;
    if (!target->Set("LineMarker", PVvalT::Null(),
                     PVvalT::InitList({&clicked, &second, &code, &value, &origin}), &context))
        return 0;
    if (const IterIdC* made = context.IterPtr()) it.Assign(*made);
    return 1;
}

int PVtraceC::MarkerData(PVtraceMarkerC& m) {
    PVexpressC* named = m.MarkerExpression();
    if (!named) return 0;
    const int32_t plotType = PlotTypeOfTrace();
    PVexpressC* readout = m.ReadoutExpression();
    StringC w = readout->GetVariableName(PVexpressC::kIndependent, 0);
    // Without a named independent variable the name is made from the expression's own text or name,
    // which the search and the marker expression do not share.
    if (readout != named && w.str().rfind("indep(", 0) == 0)
        w = named->GetVariableName(PVexpressC::kIndependent, 0);
    const StringC variable = w;
    StringC x = (traceFlags_ & (kMemoryTraceE | kDimmedE)) ? legendName_ : displayName_;
    const StringC r = m.FormattedValue(PVexpressC::kDependent);
    const StringC i = m.FormattedValue(PVexpressC::kIndependent);
    if (m.Mode() == PVtraceMarkerC::kModeDelta) {
        w = "ind Delta";
        x = "dep Delta";
    } else if (m.Mode() == PVtraceMarkerC::kModeOffset) {
        const StringC t = formatRealValue(m.OffsetValue(), m.MainFormat());
        w = "ind offset";
        x = r == t ? StringC("dep offset") : StringC("target dep offset=" + t.str() + "\nactual dep offset");
    }
    if (m.PrimaryExpression()) m.SetLastPrimaryName(m.PrimaryExpression()->Name());
    const StringC n = named->Name();
    std::string other;
    auto add = [&other](const StringC& line) {
        if (line.IsEmpty()) return;
        if (!other.empty()) other += "\n";
        other += line.str();
    };
    if (!(i == "<invalid>") && !(r == "<invalid>")) {
        StringC sweep;
        if (m.GetFormattedSweepValues(sweep)) add(sweep);
        StringC smith;
        if (plotType == kPlotTypeSmith && m.Shows(PVtraceMarkerC::ChartE) && m.GetSmithReadout(smith)) add(smith);
    }
    if (expression_ && !(i == "<invalid>")) add(clampNote(m, *expression_));
    StringC modeLine;
    if (m.GetModeText(modeLine) && m.Shows(PVtraceMarkerC::TypeE)) add(modeLine);
    // Walked in place: filling a line's text adds or removes no kid of the marker.
    m.ForLiveKids([&](PVbaseC* kid) {
        // Each role's text, handed to `put`.
        auto fill = [&](PVreadoutTextC::RoleE role, auto&& put) {
            switch (role) {
            case PVreadoutTextC::MarkerNameE:
                return put(n);
            case PVreadoutTextC::IndependentNameE:
                return put(w + "=");
            case PVreadoutTextC::DependentE:
                return put(x + "=" + r);
            case PVreadoutTextC::OtherStuffE:
                return put(StringC(other));
            case PVreadoutTextC::IndependentValueE:
                return put(i);
            default:
                return;
            }
        };
        // A readout line knows its role and takes its text directly, as its "String" would set it.
        if (auto* line = PVreadoutTextC::Of(kid))
            return fill(line->RoleId(), [&](StringC text) { line->SetStringShown(std::move(text)); });
        PVvalT v;
        if (!kid || !kid->Get("PVSinternalReadoutObjName", v) || !v.IsText()) return;
        fill(PVreadoutTextC::RoleOf(v.AsString()),
             [&](const StringC& text) { kid->Set("String", PVvalT::InitString(text)); });
    });
    if (!(m.MarkerName() == n)) m.Set("MkrLabelString", PVvalT::InitString(n));
    return 1;
}

int32_t PVtraceC::PlotTypeOfTrace() {
    // A trace with its expression answers "PlotType" with its plot's type, and no kind of trace answers
    // the name otherwise: asked directly, not through the property tables of every kind.
    if (expression_ || IsDeactivatedGo()) {
        PVbaseC* plot = plot_ ? plot_ : FindApplicationOwner();
        return plot ? plot->GoTypeId() : 0;
    }
    PVvalT v;
    return Get("PlotType", v) ? v.AsInt() : 0;
}

int PVtraceC::GetMarkerValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled) {
    handled = name == "MarkerData";
    if (!handled) return 0;
    PVtraceMarkerC* m = markerIn(arg);
    if (!m) m = markerIn(out);
    return m ? MarkerData(*m) : 0;
}
