// The list plot: construction from the defaults, its columns and their shared independent columns, the
// row count and the operations it adds to the plot base.
#include "plot/TcsC.h"

#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "plot/PVtextAxisC.h"
#include "system/PVsysC.h"
#include "view/PVpageC.h"
#include "trace/PVaxisLabelTextC.h"
#include "trace/PVtextTraceC.h"

#include <algorithm>
#include <memory>

namespace {

constexpr int32_t kDefaultDrawResolution = 1000;
constexpr int32_t kMadeByPlot = 0x2000 | 0x8000;

int32_t drawResolution() {
    const PVvalT r = pvs_get_default(-1, "DrawResolution");
    return r.IsNull() || r.AsInt() <= 0 ? kDefaultDrawResolution : r.AsInt();
}

PVvalT listDefault(const char* name) {
    return pvs_get_default(TcsC::kGoType, name);
}

int32_t listInt(const char* name, int32_t fallback) {
    const PVvalT v = listDefault(name);
    return v.IsNull() ? fallback : v.AsInt();
}

XactionIDC addAdmitted(PVgocC& container, PVbaseC* kid) {
    uint32_t low = 0, high = 0, typeLow = 0, typeHigh = 0;
    container.GetKidMask(low, high);
    PVcontainerC::KidMaskForType(kid->GoTypeId(), typeLow, typeHigh);
    container.SetKidMask(low | typeLow, high | typeHigh);
    XactionIDC record = container.AddKid(kid);
    container.SetKidMask(low, high);
    return record;
}

} // namespace

TcsC::TcsC(PVgocFactoryC& factory) : LcsC(factory) {
    InitList();
    const int32_t r = drawResolution();
    const PVvalT w = pvs_get_default(-1, "PlotWidth"), h = pvs_get_default(-1, "PlotHeight");
    PVrectT box = GetBbox();
    box.right = box.left + (w.IsNull() ? 3000 : w.AsInt()) - r / 10 - r / 2;
    box.bottom = box.top + (h.IsNull() ? 1854 : h.AsInt()) - r / 2 - r / 8;
    Set("Bbox", PVvalT::InitRect(box));
}

TcsC::TcsC(const PVrectT& box) {
    Set("Bbox", PVvalT::InitRect(box));
    InitList();
}

TcsC::TcsC(const TcsC& o) : LcsC(o), list_(o.list_) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    // The cloned columns and independent columns still name the source's objects: the columns answer to
    // the copy, and the independent columns are made again from them (once they have their results).
    for (PVtextTraceC* t : TextTraces())
        t->SetPlot(this);
    for (PVtextAxisC* axis : TextAxes())
        DropTextAxis(axis);
    for (PVtextTraceC* t : TextTraces())
        EnsureTextAxis(t);
}

TcsC::~TcsC() {
    DeleteAllKids();
}

void TcsC::InitList() {
    list_ = ListFieldsT();
    ReadDefaults();
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetDataChanged(1);
}

void TcsC::ReadDefaults() {
    const PVvalT font = listDefault("ListingFont");
    list_.font = font.IsText() ? font.AsString() : StringC();
    list_.fontSize = listInt("ListingFontSize", list_.fontSize);
    list_.outlineThickness = listInt("OutlineThickness", list_.outlineThickness);
    const int32_t u = drawResolution() / 72;
    Fields().leftMargin = Fields().rightMargin = Fields().bottomMargin = u;
    Fields().topMargin = 0;
    list_.outlineColor = listInt("OutlineColor", list_.outlineColor);
    SetColor(listInt("Color", Color()));
    list_.format.type = listInt("Format", list_.format.type);
    list_.format.digits = listInt("NumDigits", 3);
    list_.outlineLineType = listInt("OutlineLineType", 0);
    list_.labelOn = listInt("LabelOnOff", 1) != 0;
    list_.showIndependentData = listInt("ShowIndependentData", 1) != 0;
    if (listInt("SuppressTable", 0) == 1) list_.tableMode = list_.showTable = 0;
    list_.transposeData = listInt("TransposeData", 0) != 0;
    const PVvalT separator = listDefault("ListingDataSeparatorString");
    if (separator.IsText()) list_.separator = separator.AsString();
    const PVsysC* sys = PVsysC::Root();
    if (!(sys && (sys->State() & 0x40))) list_.autoSizeWidth = listInt("AutoSizeListingWidth", 0) != 0;
}

int TcsC::Copy(PVgocC*& out, CallContextT*) {
    out = nullptr;
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new TcsC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

int TcsC::Erase(PVviewC* view, const PVvalT& arg) {
    if (pvs_get_default(-1, "DataUpdateMode").AsInt() != 0) return 0;
    if (int32_t t = PreTrigger(GoEraseE)) return t == PVtriggerListT::HandledE;
    const int answer = LcsC::Erase(view, arg);
    PostTrigger(GoEraseE);
    return answer;
}

int TcsC::Drag(DragC* drag, CallContextT* context) {
    const int answer = GraphObjC::Drag(drag, context);
    if (drag && context && context->hitCode == kHitBody) AddDragImage(drag);
    return answer;
}

void TcsC::InitPlotData(PVviewC*, CallContextT*, int32_t, double, double) {
    // Columns take their names (and their labels' texts) from their expressions.
    RefreshTraceNames();
}

std::vector<PVtextTraceC*> TcsC::TextTraces() const {
    std::vector<PVtextTraceC*> out;
    for (GraphObjC* kid : InnerKids(kGoTypeTrace))
        if (auto* t = dynamic_cast<PVtextTraceC*>(kid); t && !t->IsDeleted()) out.push_back(t);
    return out;
}

std::vector<PVtextAxisC*> TcsC::TextAxes() const {
    std::vector<PVtextAxisC*> out;
    for (GraphObjC* kid : InnerKids(kGoTypeAxis))
        if (auto* a = dynamic_cast<PVtextAxisC*>(kid); a && !a->IsDeleted()) out.push_back(a);
    return out;
}

bool TcsC::IsSweptTrace(PVtextTraceC* trace) {
    return trace && trace->IsSweptTrace();
}

int64_t TcsC::CountListRows() {
    int64_t most = 0;
    for (PVtextTraceC* t : TextTraces())
        most = std::max(most, t->CountRows(list_.tableMode, list_.transposeData));
    return most;
}

void TcsC::CopyFormatToTraces() {
    for (PVtextTraceC* t : TextTraces()) {
        t->DependentFormat() = list_.format;
        t->IndependentFormat() = list_.format;
    }
}

GraphObjC* TcsC::CreateTrace(PVexpressC* expression, const StringC&, const StringC&, int32_t, PVvalT* undo) {
    auto trace = std::make_unique<PVtextTraceC>(this, expression);
    auto indepLabel = std::make_unique<PVaxisLabelTextC>(PVaxisLabelTextC::kIndependent);
    auto depLabel = std::make_unique<PVaxisLabelTextC>(PVaxisLabelTextC::kDependent);
    trace->DependentFormat() = list_.format;
    trace->IndependentFormat() = list_.format;
    trace->SetApplicationOwner(ApplicationOwner());
    XactionIDC record = AddKidAdmitted(trace.get());
    if (record.IsEmpty()) return nullptr;
    PVtextTraceC* made = trace.release();
    if (undo) *undo = PVvalT::InitXaction(record);
    for (std::unique_ptr<PVaxisLabelTextC>* label : {&indepLabel, &depLabel})
        if (!addAdmitted(*made, label->get()).IsEmpty()) label->release()->SetFlagBits(kMadeByPlot, true);
    made->SetFlagBits(kMadeByPlot, true);
    // The column's shape (swept or scalar) decides its independent column: the result is read now.
    made->Set("ExpressionEvaluate", PVvalT::Null());
    EnsureTextAxis(made);
    list_.tableFormatRead = 0;
    SetDataChanged(1);
    return made;
}

bool TcsC::HasTextAxisFor(PVtextTraceC* trace, PVtextAxisC* except) {
    for (PVtextAxisC* axis : TextAxes()) {
        if (axis == except) continue;
        auto* owner = dynamic_cast<PVtextTraceC*>(axis->OwningTrace());
        if (owner && !owner->IsDeleted() && PVtraceC::HasSameIndepData(owner, trace)) return true;
    }
    return false;
}

void TcsC::EnsureTextAxis(PVtextTraceC* trace) {
    if (!IsSweptTrace(trace) || HasTextAxisFor(trace)) return;
    auto axis = std::make_unique<PVtextAxisC>();
    axis->SetOwner(this);
    axis->SetOwningTrace(trace);
    if (AddKidAdmitted(axis.get()).IsEmpty()) return;
    axis.release()->SetFlagBits(kMadeByPlot, true);
}

void TcsC::DropTextAxis(PVtextAxisC* axis) {
    // Independent columns are made again from the traces, never saved or undone: the column goes for good.
    if (PVpageC* page = ActiveInnerPage()) page->RemoveKidObject(axis);
}

void TcsC::ReleaseTextAxis(PVtextTraceC* trace) {
    for (PVtextAxisC* axis : TextAxes()) {
        if (axis->OwningTrace() != trace) continue;
        for (PVtextTraceC* other : TextTraces())
            if (other != trace && PVtraceC::HasSameIndepData(other, trace)) {
                axis->SetOwningTrace(other);
                return;
            }
        DropTextAxis(axis);
        return;
    }
}

int TcsC::UpdateExpression(const PVvalT& arg) {
    const int answer = LcsC::UpdateExpression(arg);
    if (!answer) return answer;
    bool rebuild = false;
    std::vector<PVtextAxisC*> axes = TextAxes();
    for (size_t i = 0; i < axes.size() && !rebuild; ++i) {
        auto* owner = dynamic_cast<PVtextTraceC*>(axes[i]->OwningTrace());
        if (!owner || owner->IsDeleted()) {
            DropTextAxis(axes[i]);
            continue;
        }
        if (!IsSweptTrace(owner) || HasTextAxisFor(owner, axes[i])) rebuild = true;
    }
    if (!rebuild)
        for (PVtextTraceC* t : TextTraces())
            if (IsSweptTrace(t) && !HasTextAxisFor(t)) rebuild = true;
    if (rebuild)
        for (PVtextAxisC* axis : TextAxes())
            DropTextAxis(axis);
    for (PVtextTraceC* t : TextTraces())
        EnsureTextAxis(t);
    list_.tableFormatRead = 0;
    return answer;
}
