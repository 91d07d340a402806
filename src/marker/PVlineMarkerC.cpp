// The line marker's construction, its set-up from the plot's creation lists, the rebuild of its
// line_marker call when the plot's traces change, and its property dispatch and copy.
#include "marker/PVlineMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVreadoutTextC.h"
#include "model/GoTables.h"
#include "model/IterIdC.h"
#include "model/pvs_page_units.h"
#include "plot/LcsC.h"
#include "plot/PVplotCtrC.h"
#include "plot/PVviewBoxC.h"

#include <charconv>
#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

constexpr int32_t kGoTypePage = 25;

const PVvalT* item(const PVvalT& list, size_t n) {
    const PVvalT::ListT* items = list.Type() == PVlistE ? list.GetList() : nullptr;
    return items && n < items->size() ? (*items)[n] : nullptr;
}

size_t countOf(const PVvalT& list) {
    const PVvalT::ListT* items = list.Type() == PVlistE ? list.GetList() : nullptr;
    return items ? items->size() : 0;
}

bool isNumber(const PVvalT* v) {
    return v && (v->Type() == PVintE || v->Type() == PVrealE || v->Type() == PVunsignedE);
}

// A number, or a text that is one from its first character to its last.
bool numberOf(const PVvalT* v, double& out) {
    if (isNumber(v)) return out = v->AsReal(), true;
    if (!v || !v->IsText()) return false;
    const std::string text = v->AsString().str();
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    while (end && (*end == ' ' || *end == '\t'))
        ++end;
    return !text.empty() && end && end != text.c_str() && *end == '\0';
}

StringC textOf(const PVvalT* v) {
    return v && !v->IsNull() ? v->AsString() : StringC();
}

} // namespace

PVlineMarkerC::PVlineMarkerC() {
    SetUp();
}

PVlineMarkerC::PVlineMarkerC(const PVtraceMarkerC& o) : PVtraceMarkerC(o) {
    SetUp();
}

void PVlineMarkerC::SetUp() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // A line marker publishes no sweep expressions: its value is one per trace, not per sweep.
    SetMarkerFlag(kSweepUpdateE | kSweepRefreshE, false);
}

GraphObjC* PVlineMarkerC::Host() const {
    PVbaseC* owner = GetOwner();
    if (!owner) return nullptr;
    // A plot's line markers live on its inner page; the plot answers for them.
    if (owner->GoTypeId() == kGoTypePage) owner = owner->FindApplicationOwner();
    return dynamic_cast<GraphObjC*>(owner);
}

bool PVlineMarkerC::OnStack() const {
    const GraphObjC* host = Host();
    return host && host->GoTypeId() == kGoTypeStackedPlot;
}

StringC PVlineMarkerC::PrimaryTail() const {
    const std::string old = PrimaryExpression() ? PrimaryExpression()->Text().str() : std::string();
    const size_t comma = old.find(',');
    return comma == std::string::npos ? StringC() : StringC(old.substr(comma));
}

int PVlineMarkerC::InitLineMarkerFromList(const PVvalT& list, PVdssObjC* dss) {
    PVtraceMarkerC::Set("InitMarker", PVvalT::InitInt(0));
    // Elements 0 to 2 are the operation's own; the value, the point and the trace list follow.
    const PVvalT* value = item(list, 3);
    const PVvalT* point = item(list, 4);
    char x[64];
    std::snprintf(x, sizeof x, "%e", isNumber(value) ? value->AsReal() : 0.0);
    const StringC traces = textOf(item(list, 5));
    const StringC text = traces.IsEmpty()
                             ? StringC("line_marker")
                             : StringC("line_marker(" + std::string(x) + ", TRUE" + traces.str() + ")");
    SetScripts("trcdata", "do_marker_edit");
    SetIndepValueText(StringC(x));
    if (!dss) return 0;
    PVexpressC* primary = RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"), text, 0);
    SetPrimaryExpression(primary);
    const StringC name = dss->MakeUniqueExpressionName("m1");
    SetPosition(point && point->Type() == PVptE ? point->GetPoint() : PVpointT());
    PVexpressC* marker = RegisterExpression(dss, name, primary->Name(), 1);
    SetMarkerExpression(marker);
    PVtraceMarkerC::Set("MkrLabelString", PVvalT::InitString(name));
    SetSubIndex(0);
    SetDataValid(1);
    return 1;
}

int PVlineMarkerC::InitNewLineMarkerFromList(const PVvalT& list, PVdssObjC* dss, StringC* error) {
    // A document's line: the name and the value must be there and the position must be a number, or
    // the marker would stand nowhere; the load says so rather than making a marker at 0.
    const size_t n = countOf(list);
    double x = 0;
    auto refuse = [error](const char* why) {
        if (error) *error = StringC(why);
        return 0;
    };
    if (n < 5) return refuse("a line marker needs a name, a value, a sub index and a position");
    if (!item(list, 0)->IsText()) return refuse("the line marker's name is no text");
    if (!numberOf(item(list, 3), x)) return refuse("the line marker's position is no number");
    int32_t position = 0;
    if (!pvs_page_units_of(x, position)) {
        char why[160];
        std::snprintf(why, sizeof why, "the line marker's position %.17g lies outside the page units (-%d to %d)", x,
                      int(kPageUnitLimit), int(kPageUnitLimit));
        return refuse(why);
    }
    PVtraceMarkerC::Set("InitMarker", PVvalT::InitInt(0));
    StringC given = textOf(item(list, 0));
    StringC value = textOf(item(list, 1));
    if (value.IsEmpty()) value = StringC("0.0");
    SetIndepValueText(value);
    if (n > 5) {
        SetDepValueText(textOf(item(list, 4)));
        SetDepExpressionText(textOf(item(list, 4)));
    }
    if (n > 6 && isNumber(item(list, 5))) SetSearchType(item(list, 5)->AsInt());
    if (n > 7 && isNumber(item(list, 6))) SetDataIndex(item(list, 6)->AsInt());
    SetScripts("trcdata", "do_marker_edit");
    if (!dss) return refuse("the document has no dataset object");
    // The call is completed with the trace list by the next "ExpressionEvaluate".
    PVexpressC* primary = RegisterExpression(dss, dss->MakeUniqueExpressionName("PVSinternal"),
                                             StringC("line_marker(" + value.str() + ", "), 0);
    SetPrimaryExpression(primary);
    if (given.IsEmpty()) given = StringC("m1");
    const StringC name = dss->FreeNameFor(given);
    PVexpressC* marker = RegisterExpression(dss, name, primary->Name(), 1);
    SetMarkerExpression(marker);
    SetMarkerName(name);
    if (label_) label_->Set("String", PVvalT::InitString(name));
    SetPosition(PVpointT::Init(position, 0));
    SetDataValid(1);
    return 1;
}

StringC PVlineMarkerC::HostTraceList() {
    GraphObjC* host = Host();
    if (!host) return StringC();
    if (!OnStack()) return BuildTraceList(host, StringC());
    auto* stack = dynamic_cast<PVplotCtrC*>(host);
    return stack ? stack->CheckLineMarkerTraces(*this) : StringC();
}

void PVlineMarkerC::RebuildExpression() {
    traceCount_ = 0;
    const StringC traces = HostTraceList();
    std::string args = Host() ? ", TRUE" + traces.str() + ")" : std::string();
    PVexpressC* primary = PrimaryExpression();
    const std::string old = primary ? primary->Text().str() : std::string();
    if (old.empty()) return;
    const size_t comma = old.find(',');
    std::string head = old.substr(0, comma);
    const std::string tail = comma == std::string::npos ? std::string() : old.substr(comma);
    if (tail == args) {
        primary->ValidateHandle();
        return;
    }
    if (head == "line_marker" && !traces.IsEmpty()) {
        // Traces came back after a call with none: the value is read from the position at the next load.
        if (old == "line_marker" && !OnStack()) SetIndepValueText(StringC("from_empty_trace"));
        if (!IndepValueText().IsEmpty()) head = "line_marker(" + IndepValueText().str();
    }
    if (!tail.empty() && traces.IsEmpty()) {
        args.clear();
        head = "line_marker";
    }
    std::string text = head + args;
    if (args == ", TRUE)") text = "line_marker";
    primary->SetExpressionText(StringC(text));
    primary->Refresh();
    primary->Activate();
    if (!primary->ValidateHandle()) primary->Deactivate();
}

int PVlineMarkerC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "MarkerData") return MarkerData();
    if (name == "PositionText") return out.SetString(IndepValueText()), 1;
    if (name == "StoredValueText") return out.SetString(DepValueText()), 1;
    if (name == "MkrSweepExpressionsEnabled") return out.SetInt(0), 1;
    if (name == "Name" && MarkerExpression()) return out.SetString(MarkerExpression()->Name()), 1;
    return PVtraceMarkerC::Get(name, out, arg);
}

int PVlineMarkerC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "ExpressionEvaluate") {
        RebuildExpression();
        PVtraceMarkerC::Set(name, value, arg, aux);
        return 1;
    }
    if (name == "MkrSweepExpressionsEnabled") return 1;
    if (name == "MkrMove") return StepMarker(value.AsInt());
    if (name == "MkrIndicatorMoved") {
        if (value.Type() != PVptE) return 0;
        const PVpointT p = value.GetPoint();
        LcsC* plot = FindPlot();
        if (!plot) return 0;
        double v = 0;
        if (PrimaryExpression() && FindFirstValidTrace(plot) && WorldToValue(p.x, v)) {
            // Dropped where a drag step snapped it: on the data value its readout showed, all its digits
            // (a world x read back gives that value only to the page's resolution).
            double data = 0;
            int32_t snapped = 0;
            char x[64];
            if (SnapToData(p.x, data, snapped) && snapped == p.x) {
                const auto end = std::to_chars(x, x + sizeof x - 1, data);
                *end.ptr = '\0';
            } else {
                std::snprintf(x, sizeof x, "%e", v);
            }
            MoveToIndepValue(StringC(x));
        } else {
            position_ = p;
            if (WorldToValue(p.x, v)) {
                char x[64];
                std::snprintf(x, sizeof x, "%g", v);
                SetIndepValueText(StringC(x));
            }
        }
        MarkerData();
        LoadViewboxData(nullptr);
        if (ReadoutViewBox()) PlaceReadoutBox(ReadoutViewBox());
        return 1;
    }
    if (name == "LoadViewboxData") return LoadViewboxData(nullptr);
    if (name == "MkrOrigin") {
        const int answer = PVtraceMarkerC::Set(name, value, arg, aux);
        if (answer) LayOutBar();
        return answer;
    }
    return PVtraceMarkerC::Set(name, value, arg, aux);
}

int PVlineMarkerC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                           PVvalT* aux) {
    if (name == "FindMyObject") {
        // The host answers for its kids by id (a plot's line markers live on its inner page).
        GraphObjC* host = Host();
        return host ? host->SetIter("FindMe", PVvalT::InitInt(Uid()), it, PVvalT::Null()) : 0;
    }
    PVbaseC* target = it.IsValid() ? it.GetObject() : nullptr;
    if (name == "String" && dynamic_cast<PVreadoutTextC*>(target) &&
        dynamic_cast<PVreadoutTextC*>(target)->Role() == "MarkerIndependentVarValue") {
        MoveToIndepValue(value.AsString());
        const int answer = GraphObjC::SetIter(name, value, it, arg, aux);
        MarkerData();
        LoadViewboxData(nullptr);
        if (ReadoutViewBox()) PlaceReadoutBox(ReadoutViewBox());
        return answer;
    }
    return PVtraceMarkerC::SetIter(name, value, it, arg, aux);
}

int PVlineMarkerC::Copy(PVgocC*& out, CallContextT*) {
    const int32_t t = PreTrigger(GoCopyE);
    if (t) return t == 1;
    // The copy's expressions and readout box are made at its first data load.
    out = new PVlineMarkerC(static_cast<const PVtraceMarkerC&>(*this));
    PostTrigger(GoCopyE);
    return 1;
}
