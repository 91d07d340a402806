// The line shape's marker: its parts, origin, values by name and script form.
#include "marker/PVlineShapeMarkerC.h"

#include "model/GoTables.h"
#include "model/PVnameTableT.h"
#include "model/printfToBuffer.h"
#include "view/LineC.h"

#include <string>
#include <vector>

namespace {

// Get and Set both look a name up in kNames and switch on the result, so a name has one meaning
// for reading and writing. None is the fallback for names left to GraphObjC.
enum class PropE {
    None,
    InitMarker,
    Indicator,
    Readout,
    Origin,
    Font,
    FontSize,
    ReadoutColor,
    IndicatorColor,
};

const PVnameTableT<PropE> kNames = {
    {"InitMarker", PropE::InitMarker},        {"IndDpyObj", PropE::Indicator},
    {"ReadDpyObj", PropE::Readout},           {"MkrOrigin", PropE::Origin},
    {"MkrReadoutFont", PropE::Font},          {"MkrReadoutFontSize", PropE::FontSize},
    {"MkrReadoutColor", PropE::ReadoutColor}, {"MkrIndicatorColor", PropE::IndicatorColor},
};

// A readout default reaches the part it styles; a default that is not defined changes nothing.
void style(PVgocC* part, const char* name, const PVvalT& value) {
    // A part that has not been handed over yet is skipped as well. The caller keeps the default in
    // its member, and Set applies it when the part arrives.
    if (part && !value.IsNull()) part->Set(name, value);
}

// SetIter compares the owner's type with this to tell a page from a line that holds the marker
// directly.
constexpr int32_t kGoTypePage = 25;

// Accepts a null pointer, so that an entry of a list can be tested before SetOrigin dereferences
// it.
bool isNumber(const PVvalT* v) {
    return v && (v->Type() == PVintE || v->Type() == PVrealE || v->Type() == PVunsignedE);
}

} // namespace

// The marker starts bare: indicator_ and readout_ stay null until Set receives them. SetOrigin
// relies on the null indicator to recognise a marker that its line still has to complete.
PVlineShapeMarkerC::PVlineShapeMarkerC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

PVlineShapeMarkerC::~PVlineShapeMarkerC() = default;

bool PVlineShapeMarkerC::TakePart(const PVvalT& value, std::unique_ptr<PVgocC>& part) {
    auto* object = dynamic_cast<PVgocC*>(value.GetGo());
    if (!object) return false;
    // Handing over the part already held must not reach reset: the unique_ptr would delete the
    // object and go on pointing at it.
    if (object != part.get()) part.reset(object);
    return true;
}

// Takes a point, or a list whose first two entries are numbers; further entries are ignored, so
// list(120, 45, 7) gives (120, 45). Any other value answers 0 and leaves origin_ as it was.
int PVlineShapeMarkerC::SetOrigin(const PVvalT& value) {
    PVpointT at{};
    const PVvalT::ListT* list = value.Type() == PVlistE ? value.GetList() : nullptr;
    if (value.Type() == PVptE)
        at = value.GetPoint();
    else if (list && list->size() >= 2 && isNumber((*list)[0]) && isNumber((*list)[1]))
        at = PVpointT::Init((*list)[0]->AsInt(), (*list)[1]->AsInt());
    else
        return 0;
    // Stored before the line is called, so that PlaceMarker finds the marker already standing on
    // its new origin.
    origin_ = at;
    // A marker read from a document is bare until its origin arrives: the line then completes it.
    if (!indicator_)
        if (auto* line = dynamic_cast<LineC*>(GetOwner())) return line->PlaceMarker(*this, at);
    // Reached when the marker has an indicator or its owner is no line. Just the stored origin
    // changes then; indicator and readout are not moved from here.
    return 1;
}

// The two parts are answered as plain pointers, null while missing, and remain owned by the
// marker. The readout and indicator defaults come back as they were set, null values included.
int PVlineShapeMarkerC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kNames.Find(name, PropE::None)) {
    case PropE::Indicator:
        return out = PVvalT::InitGo(indicator_.get()), 1;
    case PropE::Readout:
        return out = PVvalT::InitGo(readout_.get()), 1;
    case PropE::Origin:
        return out = PVvalT::InitPoint(origin_), 1;
    case PropE::Font:
        return out = readoutFont_, 1;
    case PropE::FontSize:
        return out = readoutFontSize_, 1;
    case PropE::ReadoutColor:
        return out = readoutColor_, 1;
    case PropE::IndicatorColor:
        return out = indicatorColor_, 1;
    case PropE::InitMarker:
    case PropE::None:
        break;
    }
    // An argument of integer 0 gets the base class's answer without the origin line.
    if (!(name == "SelfSnapshot") || arg.IsInt(0)) return GraphObjC::Get(name, out, arg);
    const int answer = GraphObjC::Get(name, out, arg);
    const StringC var = VariableName(arg);
    std::vector<char> buffer;
    // With the variable m and the origin (300, 200) this writes set(m, "MkrOrigin", list(300,
    // 200)); and SetOrigin accepts that list form when the script is run.
    const std::string block(printfToBuffer(buffer, "// Line Marker...\n\tset(%s, \"%s\", list(%d, %d));\n",
                                           var.c_str(), "MkrOrigin", origin_.x, origin_.y));
    // The origin goes after the base text, so it is set once the statements of the base class have
    // run.
    out.SetString(out.AsString() + StringC(block));
    return answer;
}

// A default is stored and also applied to a part that is present, and a part receives the stored
// defaults on arrival, so the two may come in either order. A font size of 12 set before
// "ReadDpyObj" still reaches the readout.
int PVlineShapeMarkerC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kNames.Find(name, PropE::None)) {
    case PropE::InitMarker:
        return 1;
    case PropE::Indicator:
        if (!TakePart(value, indicator_)) return 0;
        // TakePart answered true, so indicator_ is not null here. The marker's own box is that of
        // its indicator.
        SetBbox(indicator_->GetBbox());
        style(indicator_.get(), "FillColor", indicatorColor_);
        return 1;
    case PropE::Readout:
        if (!TakePart(value, readout_)) return 0;
        style(readout_.get(), "Font", readoutFont_);
        style(readout_.get(), "FontSize", readoutFontSize_);
        style(readout_.get(), "Color", readoutColor_);
        return 1;
    case PropE::Origin:
        return SetOrigin(value);
    case PropE::Font:
        readoutFont_ = value;
        style(readout_.get(), "Font", value);
        return 1;
    case PropE::FontSize:
        readoutFontSize_ = value;
        style(readout_.get(), "FontSize", value);
        return 1;
    case PropE::ReadoutColor:
        readoutColor_ = value;
        style(readout_.get(), "Color", value);
        return 1;
    case PropE::IndicatorColor:
        indicatorColor_ = value;
        style(indicator_.get(), "FillColor", value);
        return 1;
    case PropE::None:
        break;
    }
    return GraphObjC::Set(name, value, arg, aux);
}

int PVlineShapeMarkerC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                                PVvalT* aux) {
    if (!(name == "FindMyObject")) return GraphObjC::SetIter(name, value, it, arg, aux);
    // A marker of a plot lives on the plot's inner page; the plot answers for its kids.
    PVbaseC* holder = GetOwner();
    // The page is replaced by its application owner, which may be missing; the last line then
    // answers 0 and leaves the handle alone.
    if (holder && holder->GoTypeId() == kGoTypePage) holder = holder->FindApplicationOwner();
    return holder ? holder->SetIter("FindMe", PVvalT::InitInt(Uid()), it, PVvalT::Null()) : 0;
}

// The base PVgocC::Draw runs even for an invisible marker; the parts and the rest of the drawing
// are skipped for it. The readout is drawn after the indicator and so lies over it.
int PVlineShapeMarkerC::Draw(PVviewC* view, CallContextT* context) {
    PVgocC::Draw(view, context);
    if (HasFlag(FlagInvisibleE)) return 0;
    if (indicator_) indicator_->Draw(view, context);
    if (readout_) readout_->Draw(view, context);
    return GraphObjC::Draw(view, context);
}

// Origin, shared fields and both parts take the same offset, or the triangle and text would drift
// from the point they mark. Moving (300, 200) by (10, -5) stores (310, 195). The parts move
// without the caller's context.
int PVlineShapeMarkerC::Move(const PVpointT& d, CallContextT* context) {
    const int answer = GraphObjC::Move(d, context);
    origin_ = PVpointT::Init(origin_.x + d.x, origin_.y + d.y);
    fields_.position = PVpointT::Init(fields_.position.x + d.x, fields_.position.y + d.y);
    if (indicator_) indicator_->Move(d, nullptr);
    if (readout_) readout_->Move(d, nullptr);
    return answer;
}
