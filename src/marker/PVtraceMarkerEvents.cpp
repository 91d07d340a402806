// The trace marker as an object of the page: erasing, moving and highlighting through its indicator, hit
// tests that answer for the marker, copy and paste with its readout box, the events of the commands that
// act on it, and its indicator kinds of get_new.
#include "marker/PVtraceMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/IterIdC.h"
#include "model/NumberFormatT.h"
#include "model/PVpropsC.h"
#include "model/XactionIDC.h"
#include "plot/LcsC.h"
#include "plot/PVviewBoxC.h"
#include "plot/PVxformLogPhysC.h"
#include "trace/PVtraceC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

#include <cstdlib>
#include <string>

namespace {

// Passes page operations on a trace marker to its parts: erasing, moving and highlighting go to
// the indicator kid, and the name label joins in only for erasing and some moves. Hit tests and
// selection stamp the call context with the marker's own object type, so that what follows acts on
// the marker and not on its symbol. The command events share the readout box, the expressions and
// the watched plot: PreHandleEvent records or releases them, HandleEvent sets them up again after
// a paste. GetNew makes the indicator or readout on request, and IndepValueToWorldX turns the
// marker's x value into a plot position.
constexpr int32_t kOpCopy = 26;
constexpr int32_t kOpPaste = 27;
constexpr int32_t kOpPasteCopy = 28;
constexpr int32_t kOpPlotPasted = 29;
constexpr int32_t kOpDelete = 30;
constexpr int32_t kOpClose = 210;
constexpr int32_t kOpAfterPaste = 219;
constexpr int32_t kOverrideType = 19;
constexpr int32_t kStackedPlot = 13;
constexpr int32_t kBoxFlags = 0xd800;
constexpr int32_t kMovedWithStackE = 1 << 25;

} // namespace

// The label is drawn by the marker's own Draw, next to the kids, so it has to be erased here
// beside the indicator.
int PVtraceMarkerC::Erase(PVviewC* view, const PVvalT& arg) {
    if (PVmarkerIndicatorC* indicator = Indicator()) indicator->Erase(view, arg);
    if (label_) label_->Erase(view, arg);
    return 1;
}

// The label is shifted only while the flag bit is set; the indicator is shifted on each call, and
// its answer is returned. This method does not write position_ itself.
int PVtraceMarkerC::Move(const PVpointT& offset, CallContextT* context) {
    if (HasFlag(kMovedWithStackE) && label_) label_->Move(offset, context);
    PVmarkerIndicatorC* indicator = Indicator();
    return indicator ? indicator->Move(offset, context) : 1;
}

int PVtraceMarkerC::Highlite(PVviewC* view, const PVvalT& arg) {
    if (PVmarkerIndicatorC* indicator = Indicator()) indicator->Highlite(view, arg);
    return 1;
}

int PVtraceMarkerC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    if (PVmarkerIndicatorC* indicator = Indicator()) indicator->Unhighlite(view, arg);
    return 1;
}

// The caller owns the context put in out. With a null out the context is deleted at once and the
// answer is still 1.
int PVtraceMarkerC::Select(CallContextT** out, int32_t hitCode) {
    auto* context = new CallContextT;
    context->hitCode = hitCode;
    context->objectType = kOverrideType;
    if (out)
        *out = context;
    else
        delete context;
    return 1;
}

int32_t PVtraceMarkerC::HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record,
                                        int32_t mode) {
    if (IsDeactivatedGo()) return 0;
    const int32_t hit = GraphObjC::HitTestPtRecord(point, view, record, mode);
    if (!hit) return 0;
    // A hit on a text keeps the object type the base test gave it; a hit on something else, such
    // as the indicator, is reported as the marker's type. A record without a call context is left
    // as it is.
    if (CallContextT* call = record.GetCallContext())
        if (!dynamic_cast<TextC*>(record.Object().GetObject())) call->objectType = kOverrideType;
    return hit;
}

int PVtraceMarkerC::Copy(PVgocC*& out, CallContextT*) {
    const int32_t t = PreTrigger(GoCopyE);
    // A non-zero trigger result ends the copy with out untouched: 1 is answered as success,
    // another value such as 2 as failure. GoCopyE's post trigger runs only when a copy was made.
    if (t) return t == 1;
    // The copy's readout box is made when it is pasted (or at its first data load).
    out = new PVtraceMarkerC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

// A null context counts as operation 0, which matches no branch and goes straight to the base.
int PVtraceMarkerC::PreHandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    if (code == kOpCopy) {
        auto* box = dynamic_cast<GraphObjC*>(readoutViewBox_);
        GraphObjC* plot = OwnerPlot();
        if (box && plot) {
            const PVrectT extent =
                dynamic_cast<PVviewBoxC*>(box) ? static_cast<PVviewBoxC*>(box)->Extent() : box->GetBbox();
            // For a plot inside a stack the offset is measured from the stack and not from the
            // single plot. With a box left edge at 300 and a reference left edge at 100, the
            // stored x offset is 200.
            GraphObjC* reference = plot;
            if (PVbaseC* stack = plot->GetOwner(); stack && stack->GoTypeId() == kStackedPlot)
                reference = dynamic_cast<GraphObjC*>(stack);
            const PVrectT r = reference->GetBbox();
            readoutOffset_ = PVpointT::Init(extent.left - r.left, extent.top - r.top);
            hasReadoutOffset_ = true;
        }
    } else if (code == kOpDelete) {
        MarkForRedraw(GetBbox(), 0, 12);
    } else if (code == kOpClose) {
        PVdssObjC* dss = Datasets();
        for (PVexpressC** e : {&markerExpression_, &deltaExpression_, &auxiliaryExpression_,
                               &auxDeltaExpression_, &primaryExpression_}) {
            // The field is cleared even when no dataset object is found, so code running later in
            // the close sees null and not an expression already removed.
            if (*e && dss) dss->RemoveExpression(*e);
            *e = nullptr;
        }
        readoutHandle_.reset();
        WatchPlot(0);
    }
    return GraphObjC::PreHandleEvent(context);
}

int PVtraceMarkerC::HandleEvent(CallContextT* context) {
    const int32_t code = context ? context->operation : 0;
    switch (code) {
    case kOpPaste:
    case kOpPasteCopy:
        if (PVmarkerIndicatorC* indicator = Indicator()) indicator->Set("MarkerOverrides", PVvalT::Null());
        break;
    case kOpPlotPasted:
        // After its plot was pasted, the marker asks for its expressions again and watches the uid
        // of the plot that now owns it.
        RequestExpressions();
        if (GraphObjC* plot = OwnerPlot()) WatchPlot(plot->Uid());
        break;
    case kOpAfterPaste:
        if (GetOwner() && GetOwner()->GoTypeId() == kGoTypeTrace) CreateEditExpression();
        break;
    case kOpDelete:
        MarkForRedraw(GetBbox(), 0, 0);
        break;
    default:
        break;
    }
    return 1;
}

int PVtraceMarkerC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    if (kind == "ReadoutObj") {
        if (!readoutViewBox_ && !CreateReadoutViewBox(nullptr)) return 0;
        PVreadoutTextC* readout = FindInternalTextKid(StringC("Readout"));
        if (!readout) return 0;
        GetIterOn(it, "Kid", readout);
        return 1;
    }
    if (kind == "MkrIndicator" || kind == "MkrDeltaIndicator") {
        // The mode is set before UpdateIndicator because that method chooses the delta style from
        // mode_.
        if (kind == "MkrDeltaIndicator") mode_ = kModeDelta;
        UpdateIndicator();
        if (PVmarkerIndicatorC* indicator = Indicator()) GetIterOn(it, "Kid", indicator);
        return 1;
    }
    return PVmarkerC::GetNew(kind, it, args, aux);
}

PVpointT PVtraceMarkerC::IndepValueToWorldX(PVexpressC* expression) {
    PVexpressC* e = markerExpression_ ? markerExpression_ : expression;
    if (expression) expression->Refresh();
    double v = 0;
    if (e && e->GetNumBlocks() > 0) {
        // The value is read back from text, so it is written with 17 significant digits, enough to
        // restore a double exactly.
        NumberFormatT full = mainFormat_;
        full.type = pvsFormatFull;
        full.digits = 17;
        const std::string text = e->GetSweepLabel(0, full, 0, StringC()).str();
        const size_t eq = text.find('=');
        if (eq != std::string::npos) {
            // The number lies between the first equals sign and the next one, or the end. From
            // "a=1.5 b=2" the cut is "1.5 b", and strtod stops at the space with 1.5. A label
            // without an equals sign leaves v at 0.
            const std::string rest = text.substr(eq + 1, text.find('=', eq + 1) - eq - 1);
            v = std::strtod(rest.c_str(), nullptr);
        }
    }
    auto* plot = dynamic_cast<LcsC*>(OwnerPlot());
    if (!plot) return PVpointT();
    StringC axis("X Axis");
    IterIdC it;
    // The axis name comes from the first trace, else from the first axis, else stays "X Axis".
    if (plot->GetFirst("Trace", it)) {
        if (PVtraceC* t = dynamic_cast<PVtraceC*>(it.GetObject())) axis = t->XaxisName();
    } else if (plot->GetFirst("Axis", it)) {
        if (PVbaseC* a = it.GetObject()) {
            PVvalT name;
            if (a->Get("Name", name) && name.IsText()) axis = name.AsString();
        }
    }
    PVxformLogPhysC* xform = plot->GetAxisXform(axis);
    return PVpointT::Init(xform ? xform->ToPhysical(v, 1) : 0, 0);
}
