// The marker indicator: construction, its symbol polygon, origin, properties and hit tests.
#include "marker/PVmarkerIndicatorC.h"

#include "marker/PVtraceMarkerC.h"
#include "marker/pvs_marker_symbol.h"
#include "model/DragC.h"
#include "model/HitRecordT.h"
#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "model/PVdefaultsI.h"
#include "model/PVnameTableT.h"
#include "model/PVpropsC.h"
#include "model/XactionIDC.h"
#include "model/pvs_page_units.h"
#include "trace/PVtraceC.h"
#include "view/PolygonC.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <utility>

namespace {

// Base flags of the indicator and its polygon: bits 11, 15, 24 and 27.
constexpr int32_t kIndicatorFlags = (1 << 11) | (1 << 15) | (1 << 24) | (1 << 27);

// An undefined default counts as 1000, and a defined one is raised to at least 1, so a stored 0
// gives 1.
int32_t resolution() {
    const PVvalT v = PVbaseC::GlobalDefault("DrawResolution");
    return v.IsNull() ? 1000 : std::max(1, v.AsInt());
}

// The default is returned as it is, even when zero or negative; HitTestPt raises it to at least 1
// before using it.
int32_t pixelSize() {
    const PVvalT v = PVbaseC::GlobalDefault("PVSpixelSize");
    return v.IsNull() ? 1 : v.AsInt();
}

// The origin's coordinate as a text that reads back as the same number: %g where that is exact, all the
// digits otherwise (a %g of a large page coordinate would move the marker when it is read back).
std::string exactText(double v) {
    // %g keeps six significant digits: 1234567 becomes 1.23457e+06, which reads back as 1234570,
    // so the second format is used and gives 1234567. 123456 passes the first test and stays
    // short. Seventeen digits are enough for a double to read back unchanged, and the buffer has
    // room for them with sign and exponent.
    char text[40];
    std::snprintf(text, sizeof text, "%g", v);
    if (std::strtod(text, nullptr) == v) return text;
    std::snprintf(text, sizeof text, "%.17g", v);
    return text;
}

// The "PlotId" of the move records, counted for the process.
int32_t nextPlotId() {
    // The first number is 1. The atomic counter gives concurrent callers different numbers.
    static std::atomic<int32_t> counter{0};
    return ++counter;
}

bool isNumber(const PVvalT& v) {
    return v.Type() == PVintE || v.Type() == PVrealE || v.Type() == PVunsignedE;
}

// Forward stands for several names that Set hands unchanged to the symbol polygon; the other
// values have a case of their own.
enum class SetE {
    None,
    Activate,
    Deactivate,
    Forward,
    IndDpyObj,
    Invisible,
    InvisibleKids,
    MkrOrigin,
    MkrIndicatorSize,
    MkrIndicatorType,
    MarkerOverrides,
    OriginX,
    OriginY,
    PlotId,
    Selectable,
    SelectableKids,
    Move,
};

const PVnameTableT<SetE> kSetNames = {
    {"Activate", SetE::Activate},
    {"Deactivate", SetE::Deactivate},
    {"Draw", SetE::Forward},
    {"FillColor", SetE::Forward},
    {"IndDpyObj", SetE::IndDpyObj},
    {"Invisible", SetE::Invisible},
    {"InvisibleKids", SetE::InvisibleKids},
    {"MkrOrigin", SetE::MkrOrigin},
    {"MkrIndicatorSize", SetE::MkrIndicatorSize},
    {"MkrIndicatorType", SetE::MkrIndicatorType},
    {"MarkerOverrides", SetE::MarkerOverrides},
    {"One5Xorigin", SetE::OriginX},
    {"One5Yorigin", SetE::OriginY},
    {"PlotId", SetE::PlotId},
    {"Selectable", SetE::Selectable},
    {"SelectableKids", SetE::SelectableKids},
    {"MOVE", SetE::Move},
};

// Names a handle on the indicator passes to its marker.
const char* const kMarkerNames[] = {
    "AuxFormat",     "AuxNumDigits",     "AuxType",           "AuxZ",          "AuxComplexNumberFormat",
    "ContainerUndelete", "ComplexNumberFormat", "DataScript", "DeltaModeStatus", "MkrLabelFont",
    "MkrLabelFontSize", "MkrLabelColor", "MkrReadoutFont",   "MkrReadoutFontSize", "MkrLabelString",
    "MkrReadoutColor", "MkrIndicatorColor", "NumDigits", "Undelete",
};

} // namespace

// The kid mask is limited to polygons, the one kind GetSymbol looks for. No polygon is made here:
// GetSymbol answers null until BuildSymbol or ReplaceSymbol supplies one, so its callers must test
// for that.
PVmarkerIndicatorC::PVmarkerIndicatorC() {
    uint32_t low = 0, high = 0;
    PVcontainerC::KidMaskForType(PolygonC::kGoType, low, high);
    SetKidMask(low, high);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetFlagBits(kIndicatorFlags, true);
}

// Origin, size, type and the delta state come from the source, while kid mask, type id, type name
// and base flags are set up again as in the plain constructor.
PVmarkerIndicatorC::PVmarkerIndicatorC(const PVmarkerIndicatorC& o)
    : GraphObjC(o), origin_(o.origin_), spare_(o.spare_), delta_(o.delta_), size_(o.size_), type_(o.type_),
      dragText_(o.dragText_) {
    uint32_t low = 0, high = 0;
    PVcontainerC::KidMaskForType(PolygonC::kGoType, low, high);
    SetKidMask(low, high);
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetFlagBits(kIndicatorFlags, true);
    // Needs a polygon on both sides; either indicator may be without one.
    if (PolygonC* mine = GetSymbol(); mine && o.GetSymbol()) mine->SetFlagBits(o.GetSymbol()->Flags(), true);
}

// The symbol is taken out of the kid list first and deleted only if the dropped reference was the
// last. If something else still holds it, that holder frees it, as in ReplaceSymbol.
PVmarkerIndicatorC::~PVmarkerIndicatorC() {
    if (PolygonC* symbol = GetSymbol()) {
        if (RemoveKid(symbol) && symbol->DropReference() < 1) delete symbol;
    }
}

// Null when the owner is not a trace marker. The methods below test for this and then use the
// indicator's own handling or answer 0.
PVtraceMarkerC* PVmarkerIndicatorC::Marker() const {
    return pvs_kind_cast<PVtraceMarkerC>(GetOwner());
}

// Decided by the owner's type id alone. SetOrigin uses it to suppress vertical moves, and
// BuildSymbol to choose the shape.
bool PVmarkerIndicatorC::OnLineMarker() const {
    const PVbaseC* owner = GetOwner();
    return owner && owner->GoTypeId() == kLineMarkerType;
}

// Answers the first live polygon among the kids. Slots that are not live are passed over, so a
// deleted symbol is not taken for the current one.
PolygonC* PVmarkerIndicatorC::GetSymbol() const {
    if (const KidListT* kids = Kids())
        for (const auto& slot : *kids)
            if (slot->IsLive())
                if (auto* p = pvs_kind_cast<PolygonC>(slot->GetTarget())) return p;
    return nullptr;
}

// Without a symbol the indicator's own stored box stands in.
PVrectT PVmarkerIndicatorC::SymbolBbox() {
    PolygonC* polygon = GetSymbol();
    return polygon ? polygon->GetBbox() : GetBbox();
}

// The old symbol leaves before the new one is adopted, because GetSymbol answers the first live
// polygon and would otherwise go on finding the old one. A null symbol just removes the old one
// and also answers 1.
int PVmarkerIndicatorC::ReplaceSymbol(PVgocC* symbol) {
    if (PolygonC* old = GetSymbol()) {
        // A walk holding the old symbol frees it when it is done.
        if (RemoveKid(old) && old->DropReference() < 1) delete old;
    }
    if (!symbol) return 1;
    // The symbol belongs to its indicator: its add is never undone on its own.
    AdoptKid(symbol);
    return 1;
}

// Computes the vertices for the current type, size and origin, puts them in the existing polygon
// or a new one, applies the style and finally aligns the result through SetOrigin. Refilling an
// existing polygon keeps the object, and with it its place among the kids and whatever style was
// set on it.
void PVmarkerIndicatorC::BuildSymbol() {
    const PVpointT o = GetOrigin();
    PVmarkerSymbolT symbol = pvs_marker_symbol(type_, delta_ != 0, OnLineMarker(), size_, resolution(), o);
    PolygonC* polygon = GetSymbol();
    if (polygon) {
        // The old vertices must go first; the loop adds points and would otherwise extend the
        // previous outline.
        polygon->Set("ClearPointList", PVvalT::InitInt(0));
        for (const PVpointT& p : symbol.vertices) {
            IterIdC handle;
            polygon->GetNew("Point", handle, PVvalT::InitPoint(p), PVvalT::InitInt(0));
        }
    } else {
        // A new symbol takes its vertices whole: every marker of an opened document makes one, and a
        // vertex added through a handle costs a handle and its position each.
        polygon = new PolygonC(std::move(symbol.vertices));
        polygon->Set("VertexSelect", PVvalT::InitInt(0));
        polygon->Set("HighliteArea", PVvalT::InitInt(1));
        polygon->Set("LineThick", PVvalT::InitInt(0));
        polygon->Set("LineColor", PVvalT::InitInt(0));
        polygon->Set("FillPattern", PVvalT::InitInt(-2));
        polygon->Set("DisplaySelectRectangle", PVvalT::InitInt(0));
        polygon->EnsureProps().AddProp("PVSoverrideTypeId", PVvalT::InitInt(kMarkerType), 2);
        polygon->SetFlagBits(kIndicatorFlags, true);
        // Adopted once its properties and flags are in place; from here on GetSymbol finds it.
        ReplaceSymbol(polygon);
    }
    // A symbol with keepStyle leaves pattern and line width as they are: those of the existing
    // polygon, or the ones given to a new polygon above.
    if (!symbol.keepStyle) {
        polygon->Set("FillPattern", PVvalT::InitInt(symbol.fillPattern));
        polygon->Set("LineWidth", PVvalT::InitInt(symbol.lineWidth));
    }
    // SetOrigin measures the anchor from the polygon's box, so the box has to match the new
    // vertices before that call.
    polygon->UpdateBbox();
    SetOrigin(o);
}

// Stores the origin and shifts the symbol so that its anchor lands there. With no symbol yet the
// origin is just kept, and BuildSymbol uses it later.
void PVmarkerIndicatorC::SetOrigin(const PVpointT& p) {
    // A point of data far out (a huge value on a polar plot) stands at the edge of the page units, so
    // that moving the symbol there stays within 32 bits.
    origin_ = PVpointT::Init(pvs_clamp_page_units(int64_t(p.x)), pvs_clamp_page_units(int64_t(p.y)));
    PolygonC* polygon = GetSymbol();
    if (!polygon) return;
    // The offset is the distance from the symbol's present anchor to the origin: for origin (500,
    // 300) and anchor (480, 310) it is (20, -10). On a line marker the vertical part is dropped,
    // giving (20, 0), because its bar spans the axes boxes and follows x alone. The saturating
    // subtraction keeps extreme coordinates from wrapping.
    const PVpointT a = pvs_marker_symbol_anchor(polygon->GetBbox(), type_, delta_ != 0);
    const PVpointT offset = PVpointT::Init(PVsatSub(origin_.x, a.x), OnLineMarker() ? 0 : PVsatSub(origin_.y, a.y));
    if (offset.x || offset.y) {
        CallContextT own;
        own.operation = kSymbolMoveCode;
        own.hitCode = kHitInside;
        polygon->Move(offset, &own);
    }
    // Done even without a move: BuildSymbol may have changed the outline while the anchor stayed
    // in place.
    SetBbox(polygon->GetBbox());
}

StringC PVmarkerIndicatorC::OriginSnapshot(const StringC& v) const {
    const std::string s = v.IsEmpty() ? std::string("goId") : v.str();
    // x is written before y on purpose: when the script runs, SetOriginCoordinate reports to the
    // marker on y, and by then both coordinates are new. An empty variable name becomes goId, and
    // the NULL test in the script skips both lines for an object that was not found.
    return StringC("\t// Marker indicator:\n\tif (" + s + " != NULL) {\n\t\t set(" + s + ", \"One5Xorigin\", " +
                   exactText(origin_.x) + ");\n\t\t set(" + s + ", \"One5Yorigin\", " + exactText(origin_.y) +
                   ");\n\t}\n");
}

// Like OriginSnapshot, with a "PlotId" line in front. The number is drawn anew on each call, so
// the two records of one move differ in it even if the origin does not. Set accepts "PlotId"
// without storing it.
StringC PVmarkerIndicatorC::MoveSnapshot(const StringC& v) const {
    const std::string s = v.IsEmpty() ? std::string("goId") : v.str();
    return StringC("\t// Marker indicator move:\n\tif (" + s + " != NULL) {\n\t\t set(" + s + ", \"PlotId\", " +
                   std::to_string(nextPlotId()) + ");\n\t\t set(" + s + ", \"One5Xorigin\", " +
                   exactText(origin_.x) + ");\n\t\t set(" + s + ", \"One5Yorigin\", " + exactText(origin_.y) +
                   ");\n\t}\n");
}

int PVmarkerIndicatorC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    PVtraceMarkerC* marker = Marker();
    PolygonC* polygon = GetSymbol();
    // Copying goes to the marker, since the indicator is one part of it; without a marker the
    // answer is 0.
    if (name == "Copy") return marker ? marker->Get("Copy", out, arg) : 0;
    if (name == "FillColor") return polygon ? polygon->Get("FillColor", out) : 0;
    // The handle is on the marker, not on the indicator, and comes from the marker's owner. A
    // marker that stands in no owner has no such handle, and the answer is 0.
    if (name == "Marker") {
        PVbaseC* owner = marker ? marker->GetOwner() : nullptr;
        IterIdC it;
        if (!owner || !owner->GetIterOn(it, "Kid", marker)) return 0;
        return out.SetIter(it), 1;
    }
    if (name == "MkrIndicatorBbox") return out = PVvalT::InitRect(SymbolBbox()), 1;
    if (name == "MkrIndicatorSize") return out.SetInt(size_), 1;
    if (name == "MkrIndicatorType") return out.SetInt(type_), 1;
    if (name == "One5Xorigin") return out.SetInt(origin_.x), 1;
    if (name == "One5Yorigin") return out.SetInt(origin_.y), 1;
    if (name == "PlotType" || name == "TraceType") return marker ? marker->Get(name, out, arg) : 0;
    // The origin script is appended to the base class's text. An argument of integer 0 skips this
    // and falls through to the plain base answer; an argument that is no text gives an empty
    // variable name.
    if (name == "SelfSnapshot" && !arg.IsInt(0)) {
        PVvalT base;
        GraphObjC::Get(name, base, arg);
        const StringC variable = arg.IsText() ? arg.AsString() : StringC();
        return out.SetString(base.AsString() + OriginSnapshot(variable)), 1;
    }
    return GraphObjC::Get(name, out, arg);
}

int PVmarkerIndicatorC::SetOriginCoordinate(bool x, const PVvalT& value) {
    // A coordinate is a number; a text or anything else is refused and the marker stays on its point.
    if (!isNumber(value)) return 0;
    // Clamped while still a real number, so that a huge value ends at the edge of the page units
    // instead of overflowing the integer.
    const int32_t v = pvs_clamp_page_units_real(value.AsReal());
    if (x) {
        SetOrigin(PVpointT::Init(v, origin_.y));
        return 1;
    }
    SetOrigin(PVpointT::Init(origin_.x, v));
    // Only the y branch tells the marker. The snapshots set x first, so origin_ is complete here;
    // a script that sets y before x would report the old x.
    if (PVtraceMarkerC* marker = Marker()) marker->Set("MkrIndicatorMoved", PVvalT::InitPoint(origin_));
    return 1;
}

// The answer is not a success flag: several cases return 0 after doing their work, among them
// "Activate", "MkrOrigin" and the size and type.
int PVmarkerIndicatorC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    PVtraceMarkerC* marker = Marker();
    PolygonC* polygon = GetSymbol();
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::Activate:
        SetDeactivated(0);
        return 0;
    case SetE::Deactivate:
        SetDeactivated(1);
        return 0;
    case SetE::Forward:
        if (polygon) polygon->Set(name, value, arg, aux);
        return 0;
    // A value that holds no graphic object leaves the present symbol in place.
    case SetE::IndDpyObj: {
        auto* symbol = pvs_kind_cast<PVgocC>(value.GetGo());
        if (symbol) ReplaceSymbol(symbol);
        return 0;
    }
    // The plain name is passed up to the marker, which decides for all its parts, while the name
    // with "Kids" stops here at the symbol and the base class. Forwarding the second one too would
    // let a request from the marker circle back to it.
    case SetE::Invisible:
        return marker ? marker->Set("Invisible", value, arg, aux) : GraphObjC::Set(name, value, arg, aux);
    case SetE::InvisibleKids:
        if (PolygonC* symbol = GetSymbol()) symbol->Set("Invisible", value);
        return GraphObjC::Set("Invisible", value, arg, aux);
    case SetE::MkrOrigin:
        if (value.Type() == PVptE) SetOrigin(value.GetPoint());
        return 0;
    case SetE::MkrIndicatorSize:
        if (value.Type() != PVintE) return 0;
        // Nothing to rebuild for a size that is not positive or is the current one.
        if (value.AsInt() > 0 && value.AsInt() != size_) {
            size_ = value.AsInt();
            BuildSymbol();
        }
        return 0;
    case SetE::MkrIndicatorType: {
        // A type outside 0 to 2, or a value that is no integer, counts as 0: 2 stays 2, 5 becomes
        // 0.
        const int32_t t = value.Type() == PVintE ? value.AsInt() : 0;
        const int32_t type = t >= 0 && t <= 2 ? t : 0;
        // As for the size: the symbol is built again only for another type (a document sets the type its
        // marker already has).
        if (type == type_ && polygon) return 0;
        type_ = type;
        BuildSymbol();
        return 0;
    }
    case SetE::MarkerOverrides:
        // Applies to the symbol alone, and does nothing while there is none.
        if (polygon) {
            polygon->EnsureProps().AddProp("PVSoverrideTypeId", PVvalT::InitInt(kMarkerType), 0);
            polygon->SetItemValue(1, pvs_get_default(kMarkerType, "EditAction"));
        }
        return 0;
    case SetE::OriginX:
        return SetOriginCoordinate(true, value);
    case SetE::OriginY:
        return SetOriginCoordinate(false, value);
    case SetE::PlotId:
        // The move records' counter: read, nothing to set.
        return 1;
    // Split like "Invisible": this name goes up to the marker, the one with "Kids" is applied to
    // symbol and indicator here.
    case SetE::Selectable:
        return marker ? marker->Set("SelectableKids", value, arg, aux) : GraphObjC::Set(name, value, arg, aux);
    case SetE::SelectableKids:
        if (PolygonC* symbol = GetSymbol()) symbol->Set("Selectable", value);
        return GraphObjC::Set("Selectable", value, arg, aux);
    case SetE::Move:
        return RecordedMove(value, arg, aux);
    case SetE::None:
        break;
    }
    return GraphObjC::Set(name, value, arg, aux);
}

int PVmarkerIndicatorC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    if (name == "Copy") {
        PVtraceMarkerC* marker = Marker();
        return marker ? marker->Get("Copy", out, arg) : 0;
    }
    if (name == "Snapshot" && !arg.IsInt(0)) {
        const StringC variable = arg.IsText() ? arg.AsString() : StringC();
        const CallContextT* call = arg.GetContext();
        // An operation in the caller's context has priority; when there is no context, or its
        // operation is 0, the global default decides.
        const int32_t mode =
            call && call->operation ? call->operation : PVbaseC::GlobalDefault("SysOperation").AsInt();
        if (mode == 3) return out.SetString(MoveSnapshot(variable)), 1;
        PVtraceMarkerC* marker = Marker();
        // The marker's own text is used only if it answers nonzero with a text that is not empty.
        // Otherwise the indicator describes itself by its origin.
        if (marker && marker->Get("SubObjSnap", out, arg) && out.IsText() && !out.AsString().IsEmpty()) return 1;
        return out.SetString(OriginSnapshot(variable)), 1;
    }
    return GraphObjC::GetIter(name, out, it, arg);
}

// Moves the indicator and records the origin on both sides of the move. The scripts hold absolute
// coordinates, so undo does not depend on reversing the offset. The answer is 0 in each case; the
// record is delivered through aux, and without aux the move is made but not recorded.
int PVmarkerIndicatorC::RecordedMove(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (value.Type() != PVptE) return 0;
    PolygonC* polygon = GetSymbol();
    const StringC variable = arg.IsText() ? arg.AsString() : StringC();
    // Must be taken before Move, which changes what the snapshot reads.
    const StringC before = MoveSnapshot(variable);
    CallContextT* call = arg.GetContext();
    // Declared outside the if because call may point at it until Move has returned.
    CallContextT own;
    if (!call) {
        own.point = value.GetPoint();
        call = &own;
    }
    Move(value.GetPoint(), call);
    const StringC after = MoveSnapshot(variable);
    if (aux) {
        XactionIDC x;
        x.SetUndoScript(before);
        x.SetRedoScript(after);
        // The transaction refers to the symbol polygon through a handle from this indicator;
        // without a polygon its object is left unset.
        if (polygon) GetIterOn(x.Object(), "Kid", polygon);
        aux->SetXaction(x);
    }
    return 0;
}

// Requests through a handle mostly concern the whole marker, so with a marker present many names
// are passed on to it before the indicator's own are tried. Without a marker that block is skipped
// and the names fall to the cases below or the base class.
int PVmarkerIndicatorC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                                PVvalT* aux) {
    PVtraceMarkerC* marker = Marker();
    PolygonC* polygon = GetSymbol();
    if (marker) {
        for (const char* forwarded : kMarkerNames)
            if (name == forwarded) {
                // The marker's answer is dropped for the names in this table; the names tested
                // after the loop return the answer they get.
                marker->Set(name, value, arg, aux);
                return 0;
            }
        if (name == "MkrIndicatorSize" || name == "MkrIndicatorType") return Set(name, value, arg, aux);
        if (name == "Format" || name == "Invisible") return marker->Set(name, value, arg, aux);
        if (name == "Selectable") return marker->Set("SelectableKids", value, arg, aux);
        if (name == "ContainerDelete" || name == "Delete") {
            // Deleting the indicator means deleting its marker. The handle passed in stands for
            // the indicator, so one on the marker is fetched from the marker's owner; it stays
            // empty if there is no owner.
            IterIdC mine;
            if (PVbaseC* owner = marker->GetOwner()) owner->GetIterOn(mine, "Kid", marker);
            marker->SetIter(name, value, mine, arg, aux);
            return 0;
        }
    }
    // Symbol and label are erased first, as the base class call at the end is made for the
    // indicator alone.
    if (name == "Erase") {
        if (polygon) polygon->Set("Erase", value, arg);
        if (marker) marker->Set("MkrEraseLabel", value, arg);
        return GraphObjC::SetIter(name, value, it, arg, aux);
    }
    if (name == "DragImage") {
        CallContextT* call = arg.GetContext();
        // The cast is unchecked: the caller has to pass a DragC pointer or null.
        auto* drag = static_cast<DragC*>(value.GetPointer());
        if (!drag) return 0;
        int answer = 0;
        // Set before the polygon is dragged, so that its Drag already sees the operation as a
        // symbol move.
        if (call) call->operation = kSymbolMoveCode;
        if (polygon) answer = polygon->Drag(drag, call);
        // Without a context the image index is the drag's current count and there is no view.
        drag->UpdateImage(call ? call->dragImage : drag->imageCount, 0x880000, this, call ? call->View() : nullptr);
        drag->Set("LineWidth", PVvalT::InitInt(0));
        drag->Set("LineType", PVvalT::InitInt(0));
        return answer;
    }
    if (name == "MOVE") return RecordedMove(value, arg, aux);
    if (name == "One5Xorigin" || name == "One5Yorigin" || name == "PlotId") return Set(name, value, arg, aux);
    return GraphObjC::SetIter(name, value, it, arg, aux);
}

// Tests the marker's label box first and then the symbol, both grown by the same margin, so a
// click on the label selects the marker too.
int32_t PVmarkerIndicatorC::HitTestPt(const PVpointT& point, PVviewC*, int32_t) {
    if (HasFlag(FlagInvisibleE | FlagNotSelectableE) || IsDeactivatedGo()) return 0;
    const PVvalT expand = pvs_get_default(kMarkerType, "MarkerExpandSelectionBoxPixels");
    // With a pixel size of 4 and no default for the expansion the margin is 4 * 10 = 40 units, so
    // a box whose left edge is 100 is hit from x = 60 on.
    const int64_t e = int64_t(std::max(pixelSize(), 1)) * (expand.IsNull() ? 10 : expand.AsInt());
    // In 64 bits: a box near the end of the coordinate range grown by e does not wrap around.
    auto inside = [&](const PVrectT& r) {
        // The edges are sorted because a rectangle may have its top above or below its bottom in
        // number; unsorted, the comparison would fail for one of the two forms.
        const int64_t top = std::min(r.top, r.bottom), bottom = std::max(r.top, r.bottom);
        const int64_t left = std::min(r.left, r.right), right = std::max(r.left, r.right);
        return left - e <= point.x && point.x <= right + e && top - e <= point.y && point.y <= bottom + e;
    };
    PVvalT label;
    if (PVtraceMarkerC* marker = Marker(); marker && marker->Get("MkrLabelBboxString", label) &&
                                           label.Type() == PVrectE && inside(label.GetRect()))
        return kHitInside;
    PolygonC* polygon = GetSymbol();
    // While there is no symbol, the indicator's own box is tested.
    return inside(polygon ? polygon->GetBbox() : GetBbox()) ? kHitInside : 0;
}

// Runs the plain hit test and describes a hit in the record. A miss or a deactivated indicator
// leaves the record untouched.
int32_t PVmarkerIndicatorC::HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record,
                                            int32_t mode) {
    if (IsDeactivatedGo()) return 0;
    const int32_t hit = HitTestPt(point, view, mode);
    if (!hit) return 0;
    if (!record.GetCallContext()) {
        CallContextT call;
        call.hitCode = hit;
        // Reported with the marker's type, so a hit on the indicator is treated as one on its
        // marker, although the handle below refers to the indicator.
        call.objectType = kMarkerType;
        call.SetView(view);
        call.operation = mode;
        record.SetCallContext(&call);
        if (PVbaseC* owner = GetOwner()) owner->GetIterOn(record.Object(), "Kid", this);
    } else {
        // A record that already has a context keeps its hit code, view, operation and object
        // handle; just the object type is changed.
        record.GetCallContext()->objectType = kMarkerType;
    }
    return hit;
}
