// Line markers: the marker a script or the insert operation puts on a line, with its two equations in
// the document's dataset object, its indicator triangle, its readout text and the view box that shows the
// readout; and the readout text a marker asks its line for.
#include "view/LineC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "model/printfToBuffer.h"
#include "view/PVlineMarkerI.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PolygonC.h"
#include "view/TextC.h"

#include <algorithm>
#include <vector>

namespace {

constexpr int32_t kReadoutLayer = 1001;
constexpr int32_t kReadoutViewBoxStatus = 2;
constexpr int32_t kGoTypeMarker = 19;

bool isNumber(const PVvalT* v) {
    return v && (v->Type() == PVintE || v->Type() == PVrealE || v->Type() == PVunsignedE);
}

// The point of a marker request: a point value, or a list whose first item holds it. Scripts cannot make
// point values, so two numbers, or a list whose first item is a list of two numbers, stand for one.
bool markerPoint(const PVvalT& value, PVpointT& out) {
    if (value.Type() == PVptE) return out = value.GetPoint(), true;
    const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
    if (!list || list->empty() || !(*list)[0]) return false;
    const PVvalT& first = *(*list)[0];
    if (first.Type() == PVptE) return out = first.GetPoint(), true;
    if (first.Type() == PVlistE) return markerPoint(first, out);
    if (list->size() >= 2 && isNumber((*list)[0]) && isNumber((*list)[1]))
        return out = PVpointT::Init((*list)[0]->AsInt(), (*list)[1]->AsInt()), true;
    return false;
}

PVlineMarkerI* asLineMarker(PVbaseC* object) {
    return dynamic_cast<PVlineMarkerI*>(object);
}

} // namespace

StringC LineC::MarkerRatioText(const PVpointT& p) const {
    const double ax = double(start_.x) - p.x, ay = double(start_.y) - p.y;
    const double lx = double(end_.x) - start_.x, ly = double(end_.y) - start_.y;
    const double length = ly * ly + lx * lx;
    // A line of no length has its every marker at its one point.
    const double ratio = length > 0.0 ? (ay * ay + ax * ax) / length : 0.0;
    std::vector<char> buffer;
    return StringC(printfToBuffer(buffer, "%g", ratio));
}

void LineC::MakeMarkerEquations(PVlineMarkerI& marker, const PVpointT& p) {
    PVdssObjC* dss = GetDatasetObject();
    if (!dss) return;
    PVlineMarkerI::FieldsT& fields = marker.MarkerFields();
    StringC internalName;
    dss->MakeUniqueExpressionName(internalName, "PVSinternal");
    auto* internal = new PVexpressC(dss->GetLink(), internalName, MarkerRatioText(p), PVexpressC::OrdinaryE);
    fields.internalEquation = internal;
    internal->SetUsageKind(0);
    dss->AddExpression(internal);
    StringC visibleName;
    dss->MakeUniqueExpressionName(visibleName, "m1");
    auto* visible = new PVexpressC(dss->GetLink(), visibleName, internalName, PVexpressC::OrdinaryE);
    visible->SetUsageKind(1);
    dss->AddExpression(visible);
    fields.equation = visible;
    // The readout shows the value at once: both equations leave the deactivated state they start in.
    internal->Activate();
    visible->Activate();
}

PVgocC* LineC::EditMarker(const PVvalT& value) {
    const PVlineMarkerI::MakersT& makers = PVlineMarkerI::Makers();
    GraphObjC* made = makers.lineMarker ? makers.lineMarker() : nullptr;
    PVlineMarkerI* marker = asLineMarker(made);
    if (!marker) {
        delete made;
        return nullptr;
    }
    PVpointT p{};
    markerPoint(value, p);
    MakeMarkerEquations(*marker, p);
    PVlineMarkerI::FieldsT& fields = marker->MarkerFields();
    fields.sweepTexts[0] = "pos";
    fields.sweepTexts[1] = "percent";
    fields.position = p;
    fields.editText = "do_marker_edit";
    fields.dataKind = "linedata";
    return made;
}

bool LineC::AdoptMarker(PVgocC* marker) {
    if (AddKid(marker).IsEmpty()) {
        // Refused: its equations go with it, nobody else refers to them.
        if (PVlineMarkerI* m = asLineMarker(marker)) {
            PVdssObjC* dss = GetDatasetObject();
            for (PVexpressC* e : {m->MarkerFields().equation, m->MarkerFields().internalEquation})
                if (dss && e) dss->RemoveExpression(e);
        }
        delete marker;
        return false;
    }
    marker->Set("InitMarker", PVvalT::InitInt(0));
    return true;
}

PVrectT LineC::DressMarker(PVgocC& marker, const PVpointT& at) {
    const int32_t o = PVbaseC::GlobalDefault("DrawResolution").AsInt() / 16;
    auto* indicator = new PolygonC(
        {PVpointT::Init(at.x - o, at.y - o), PVpointT::Init(at.x + o, at.y - o), PVpointT::Init(at.x, at.y)});
    indicator->Set("FillPattern", PVvalT::InitInt(-2));
    indicator->Set("LineThick", PVvalT::InitInt(0));
    indicator->Set("LineColor", PVvalT::InitInt(0));
    indicator->Set("VertexSelect", PVvalT::InitInt(0));
    indicator->Set("HighliteArea", PVvalT::InitInt(1));
    marker.Set("IndDpyObj", PVvalT::InitGo(indicator));

    const PVrectT b = indicator->GetBbox();
    const PVrectT r = PVrectT::Init(b.bottom - 400, b.left, b.bottom - 200, b.left + 2000);
    const PVvalT font = PVbaseC::GlobalDefault("DefaultFontName");
    auto* readout = new TextC(StringC(""), r, font.IsText() ? font.AsString() : StringC(), 100);
    readout->SetLayerId(kReadoutLayer);
    marker.Set("ReadDpyObj", PVvalT::InitGo(readout));
    marker.Set("MkrOrigin", PVvalT::InitPoint(at));
    for (const char* name : {"MkrReadoutFont", "MkrReadoutFontSize", "MkrReadoutColor", "MkrIndicatorColor"})
        marker.Set(name, pvs_get_default(kGoTypeMarker, name));
    return r;
}

PVgocC* LineC::NewReadoutViewBox(const PVrectT& r) {
    const PVlineMarkerI::MakersT& makers = PVlineMarkerI::Makers();
    GraphObjC* box = makers.viewBox ? makers.viewBox() : nullptr;
    if (!box) return nullptr;
    box->SetBbox(r);
    PVvalT pageOwner;
    GraphObjC::Get("PageOwner", pageOwner);
    box->Set("RegisterPageOwner", pageOwner);
    // The box shows the page the line is on.
    const PVpageC* page = GetPage();
    box->Set("ViewBoxActiveViewPageId", PVvalT::InitInt(page ? page->Uid() : 0));
    box->Set("ViewBoxExtent", PVvalT::InitRect(box->GetBbox()));
    box->Set("ViewBoxStatus", PVvalT::InitInt(kReadoutViewBoxStatus));
    box->Set("ViewBoxPort", PVvalT::InitRect(r));
    box->Set("ViewLayerId", PVvalT::InitInt(kReadoutLayer));
    if (AddKid(box).IsEmpty()) {
        delete box;
        return nullptr;
    }
    return box;
}

int LineC::NewMarker(IterIdC& it, const PVvalT& args, bool handleOnMarker) {
    PVgocC* marker = EditMarker(PVvalT(args));
    if (!marker || !AdoptMarker(marker)) return 0;
    PVlineMarkerI* fields = asLineMarker(marker);
    const PVpointT at = fields->MarkerFields().position;
    const PVrectT r = DressMarker(*marker, at);
    fields->MarkerFields().viewBox = NewReadoutViewBox(r);
    if (handleOnMarker) {
        GetIterOn(it, StringC("Kid"), marker);
        return 1;
    }
    // The handle keeps the kind the container gave it: a kid handle of another kind could not give its
    // position back to the container.
    if (!PVcontainerC::GetFirst(StringC("Kid"), it)) it.Reset();
    return 1;
}

int LineC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT&) {
    PVpointT at;
    if (kind == "Marker") return NewMarker(it, args, false);
    if (kind == "LineMarker" && markerPoint(args, at)) return NewMarker(it, args, true);
    if (kind == "LineMarker") {
        // A saved document makes its markers bare: each marker's block then places it (PlaceMarker) and
        // the view box written after it becomes its readout box.
        const PVlineMarkerI::MakersT& makers = PVlineMarkerI::Makers();
        GraphObjC* marker = makers.lineMarker ? makers.lineMarker() : nullptr;
        if (!marker || !AdoptMarker(marker)) return 0;
        GetIterOn(it, StringC("Kid"), marker);
        return 1;
    }
    if (kind == "ViewBox") {
        PVlineMarkerI* owner = nullptr;
        if (Kids())
            for (const auto& slot : *Kids()) {
                PVlineMarkerI* m = slot->IsLive() ? asLineMarker(slot->GetTarget()) : nullptr;
                if (m && !m->MarkerFields().viewBox) owner = m;
            }
        PVgocC* readout = owner ? owner->GetReadoutText() : nullptr;
        PVgocC* box = NewReadoutViewBox(readout ? readout->GetBbox() : PVrectT::Init(0, 0, 100, 100));
        if (!box) return 0;
        if (owner) owner->MarkerFields().viewBox = box;
        GetIterOn(it, StringC("Kid"), box);
        return 1;
    }
    return 0;
}

int LineC::PlaceMarker(PVgocC& marker, const PVpointT& at) {
    PVlineMarkerI* m = asLineMarker(&marker);
    if (!m) return 0;
    PVlineMarkerI::FieldsT& fields = m->MarkerFields();
    if (!fields.internalEquation) MakeMarkerEquations(*m, at);
    fields.sweepTexts[0] = "pos";
    fields.sweepTexts[1] = "percent";
    fields.position = at;
    fields.editText = "do_marker_edit";
    fields.dataKind = "linedata";
    DressMarker(marker, at);
    return 1;
}

int LineC::MarkerData(PVvalT& out, const PVvalT& arg) {
    PVbaseC* held = out.GetGo();
    PVlineMarkerI* marker = asLineMarker(held);
    if (!marker) return 0;
    PVexpressC* equation = marker->MarkerFields().equation;
    // The equation may have been deleted from the dataset object since (the equation manager can).
    PVdssObjC* dss = GetDatasetObject();
    const PVdssObjC::ExpressionListT* list = dss ? dss->GetExpressions() : nullptr;
    const bool inDataset = list && std::find(list->begin(), list->end(), equation) != list->end();
    StringC text;
    if (equation && inDataset) {
        NumberFormatT format = NumberFormatT::Init(pvsFormatEngineering, 6, 1);
        format.fallbackType = pvsFormatFullOrScientific;
        text = equation->GetFormattedValue(0, 0, format, arg.AsInt() != 0 ? 1 : 0, StringC());
    }
    out.SetString(text);
    if (PVgocC* readout = marker->GetReadoutText()) readout->Set("String", out);
    return 1;
}
