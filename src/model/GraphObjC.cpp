// The graphic-object base: fields, copies, the property protocol, the graphic script block and the
// method and property items through which triggers are registered.
#include "model/GraphObjC.h"

#include "model/CallContextT.h"
#include "model/PVnameTableT.h"
#include "model/printfToBuffer.h"
#include "model/pvs_finite_values.h"

#include <cmath>
#include <string>

namespace {

enum class GoGetE {
    None,
    Bbox,
    Bottom,
    Left,
    Right,
    Top,
    CanScroll,
    Color,
    Copy,
    Inside,
    IsAutoPlotObject,
    KidSnapshot,
    LineType,
    LineWidth,
    PrintSelectedBBox,
    Page,
    Snapshot,
    SelfSnapshot,
    Status,
    Type,
    TypeID,
    Uid,
    Xrot,
    Yrot,
    Zrot
};

// Names with the same key share one answer, as "LineWidth" and "LineThick" do. A name absent here
// falls through Get to the container and then to the property rows, so adding one here puts its
// case ahead of both.
const PVnameTableT<GoGetE> kGetNames = {
    {"Bbox", GoGetE::Bbox},
    {"Bottom", GoGetE::Bottom},
    {"Left", GoGetE::Left},
    {"Right", GoGetE::Right},
    {"Top", GoGetE::Top},
    {"CanScrollLeft", GoGetE::CanScroll},
    {"CanScrollRight", GoGetE::CanScroll},
    {"Color", GoGetE::Color},
    {"LineColor", GoGetE::Color},
    {"Copy", GoGetE::Copy},
    {"Inside", GoGetE::Inside},
    {"IsAutoPlotObject", GoGetE::IsAutoPlotObject},
    {"KidSnapshot", GoGetE::KidSnapshot},
    {"LineType", GoGetE::LineType},
    {"LineWidth", GoGetE::LineWidth},
    {"LineThick", GoGetE::LineWidth},
    {"PrintSelectedBBox", GoGetE::PrintSelectedBBox},
    {"Page", GoGetE::Page},
    {"PageOwner", GoGetE::Page},
    {"Snapshot", GoGetE::Snapshot},
    {"SelfSnapshot", GoGetE::SelfSnapshot},
    {"Status", GoGetE::Status},
    {"Type", GoGetE::Type},
    {"TypeID", GoGetE::TypeID},
    {"Uid", GoGetE::Uid},
    {"Xrot", GoGetE::Xrot},
    {"Yrot", GoGetE::Yrot},
    {"Zrot", GoGetE::Zrot},
};

// Set names; the drawing and moving commands are handled in GraphObjCOperations.cpp.
enum GoSetE : int {
    SetNoneE,
    SetBboxE,
    SetBottomE,
    SetTopE,
    SetLeftE,
    SetRightE,
    SetColorE,
    SetLineWidthE,
    SetLineTypeE,
    SetXrotE,
    SetYrotE,
    SetZrotE,
    SetAutoPlotE,
    SetStatusE,
    SetInvisibleKidsE,
    SetSelectableKidsE,
    // The codes from here to SetPostOpE have no case of their own in Set and reach SetCommand
    // through its default branch. A new code added without a case would go there too.
    SetDrawE,
    SetEraseE,
    SetHighliteE,
    SetUnhighliteE,
    SetMoveE,
    SetMoveWholeE,
    SetDragImageE,
    SetPreOpE,
    SetPostOpE,
    SetRedrawAllE,
    // These two codes stand for names that are accepted without effect: Set returns 1 or 0 at
    // once, and neither the container nor the property rows see them.
    SetNothingTrueE,
    SetNothingFalseE,
};

const PVnameTableT<int> kSetNames = {
    {"Bbox", SetBboxE},
    {"Bottom", SetBottomE},
    {"Top", SetTopE},
    {"Left", SetLeftE},
    {"Right", SetRightE},
    {"Color", SetColorE},
    {"LineColor", SetColorE},
    {"LineWidth", SetLineWidthE},
    {"LineThick", SetLineWidthE},
    {"LineType", SetLineTypeE},
    {"Xrot", SetXrotE},
    {"Yrot", SetYrotE},
    {"Zrot", SetZrotE},
    {"IsAutoPlotObject", SetAutoPlotE},
    {"Status", SetStatusE},
    {"InvisibleKids", SetInvisibleKidsE},
    {"SelectableKids", SetSelectableKidsE},
    {"Draw", SetDrawE},
    {"Erase", SetEraseE},
    {"Highlite", SetHighliteE},
    {"Highlight", SetHighliteE},
    {"Unhighlite", SetUnhighliteE},
    {"Unhighlight", SetUnhighliteE},
    {"MOVE", SetMoveE},
    {"MoveWholeObject", SetMoveWholeE},
    {"DragImage", SetDragImageE},
    {"PreOp", SetPreOpE},
    {"PostOp", SetPostOpE},
    {"DrawRedrawAll", SetRedrawAllE},
    {"OptimizationStartTune", SetNothingTrueE},
    {"OptimizationEndTune", SetNothingTrueE},
    {"PlotLogoHide", SetNothingTrueE},
    {"Undelete", SetNothingTrueE},
    {"UnselectOptimizationTuneTrace", SetNothingFalseE},
    {"UpdateMarkerSweepExpressions", SetNothingFalseE},
};

// Flags that the written "Status" leaves to their own lines, and the highlight mark, which belongs to
// the container that drew it and must not come back from a saved or undone text.
constexpr int32_t kStatusNotWritten = 0x2000 | 0x20000 | 0x400 | PVbaseC::FlagHighlightedE;

// Raised while the topmost owner redraws, so that a "DrawRedrawAll" arriving during that redraw
// does not start another one. One flag serves all objects.
bool redrawAllRunning = false;

// The line writers share this buffer. Each copies its formatted text into a std::string at once,
// because the next line is formatted in the same place.
std::vector<char>& lineBuffer() {
    static std::vector<char> buffer;
    return buffer;
}

// Builds one script assignment. For the variable p, "Left" and 5 it gives set(p, "Left", 5); on a
// line of its own, with a leading tab when indented.
std::string intLine(bool indented, const StringC& var, const char* name, int32_t value) {
    return std::string(printfToBuffer(lineBuffer(),
                                      indented ? "\tset(%s, \"%s\", %d);\n" : "set(%s, \"%s\", %d);\n",
                                      var.c_str(), name, value));
}

std::string realLine(const StringC& var, const char* name, double value) {
    return "\tset(" + var.str() + ", \"" + name + "\", " + pvs_script_real_text(value, "%f") + ");\n";
}

std::string wordLine(const StringC& var, const char* name, bool on) {
    return std::string(
        printfToBuffer(lineBuffer(), "\tset(%s, \"%s\", %s);\n", var.c_str(), name, on ? "TRUE" : "FALSE"));
}

} // namespace

GraphObjC::GraphObjC() : GraphObjC(PVbaseC::GlobalDefault("WinFGColor").AsInt()) {}

GraphObjC::GraphObjC(int32_t foreground) {
    SetGoTypeId(0);
    SetTypeName(GoTypeName(0));
    color_ = foreground;
}

// The fields are listed by hand because a unique_ptr member rules out the default copy. A new
// field must be added here, or copies start with its default value. The id table is duplicated,
// not shared, so registering a trigger on one object leaves the ids of the other alone.
GraphObjC::GraphObjC(const GraphObjC& o)
    : PVgocC(o), bbox_(o.bbox_), layerId_(o.layerId_), color_(o.color_), lineWidth_(o.lineWidth_),
      lineType_(o.lineType_), zrot_(o.zrot_), yrot_(o.yrot_), xrot_(o.xrot_), deactivated_(o.deactivated_),
      triggerIds_(o.triggerIds_ ? std::make_unique<TriggerIdsT>(*o.triggerIds_) : nullptr), items_(o.items_),
      dataChanged_(o.dataChanged_), snapOffset_(o.snapOffset_) {}

GraphObjC::~GraphObjC() = default;

// Makes the id table at the first access meant for writing. Once made it is not replaced while the
// object lives, so a reference to one of its rows stays good during a registration.
GraphObjC::TriggerIdsT& GraphObjC::OwnTriggerIds() {
    if (!triggerIds_) triggerIds_ = std::make_unique<TriggerIdsT>();
    return *triggerIds_;
}

// An object without a table answers with one shared row of zeros, so reading ids allocates
// nothing. The row is not checked here: it must lie between 0 and GoMethodRowsE - 1.
const GraphObjC::MethodTriggersT& GraphObjC::MethodRow(int32_t row) const {
    static const MethodTriggersT none;
    return triggerIds_ ? triggerIds_->methods[size_t(row)] : none;
}

const GraphObjC::PropertyTriggersT& GraphObjC::PropertyRow(int32_t row) const {
    static const PropertyTriggersT none;
    return triggerIds_ ? triggerIds_->properties[size_t(row)] : none;
}

// Far narrower than the copy constructor. No base-class assignment runs, so flags and kids stay
// the target's own, as do its line width, line type and trigger ids.
GraphObjC& GraphObjC::operator=(const GraphObjC& o) {
    if (this == &o) return *this;
    bbox_ = o.bbox_;
    color_ = o.color_;
    items_ = o.items_;
    zrot_ = o.zrot_;
    yrot_ = o.yrot_;
    xrot_ = o.xrot_;
    layerId_ = o.layerId_;
    return *this;
}

void GraphObjC::SetBbox(const PVrectT& box) {
    bbox_ = box;
    NormalizeBbox();
}

// Crossed edges change places, so left 30 and right 10 become left 10 and right 30. The
// single-edge names in Set behave differently: there the opposite edge is pulled along.
void GraphObjC::NormalizeBbox() {
    if (bbox_.right < bbox_.left) std::swap(bbox_.left, bbox_.right);
    if (bbox_.bottom < bbox_.top) std::swap(bbox_.top, bbox_.bottom);
}

// The container's -1e20 marks that it has no area to offer, and the test needs exactly that value.
// The box's own area is multiplied as double, since a box of 100000 by 100000 gives 1e10, more
// than 32 bits can hold.
double GraphObjC::GetHitArea(int32_t sequenceNumber) {
    const double kid = PVgocC::GetHitArea(sequenceNumber);
    if (kid != -1e20) return kid;
    const PVrectT b = GetBbox();
    return double(b.right - b.left) * double(b.bottom - b.top);
}

int GraphObjC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kGetNames.Find(name, GoGetE::None)) {
    // Answers the union of the object's box and the container's answer for the kids. Own edges
    // left 10, right 50 with kids at left 0, right 40 give left 0, right 50. The single-edge names
    // below leave the kids out.
    case GoGetE::Bbox: {
        PVvalT kids;
        PVrectT box = GetBbox();
        if (PVgocC::Get("Bbox", kids, arg)) {
            const PVrectT k = kids.GetRect();
            box = PVrectT::Init(std::min(box.top, k.top), std::min(box.left, k.left),
                                std::max(box.bottom, k.bottom), std::max(box.right, k.right));
        }
        out.SetRect(box);
        return 1;
    }
    case GoGetE::Bottom:
        out.SetInt(GetBbox().bottom);
        return 1;
    case GoGetE::Left:
        out.SetInt(GetBbox().left);
        return 1;
    case GoGetE::Right:
        out.SetInt(GetBbox().right);
        return 1;
    case GoGetE::Top:
        out.SetInt(GetBbox().top);
        return 1;
    case GoGetE::CanScroll:
        out.SetInt(0);
        return 1;
    case GoGetE::Color:
        out.SetInt(color_);
        return 1;
    // A failed copy still returns 1 with a null value, so a caller has to test the value and not
    // the return code.
    case GoGetE::Copy: {
        PVgocC* copy = nullptr;
        if (Copy(copy, arg.GetContext()) && copy)
            out.SetGo(copy);
        else
            out.SetNull();
        return 1;
    }
    case GoGetE::Inside: {
        // With an argument that is not a point, the name goes on to the container and the property
        // rows like one without a case.
        if (arg.Type() != PVptE) break;
        // The tolerance grows with the highlight line: a pixel size of 20 and a line width of 3
        // give 60.
        const int32_t tolerance = PVbaseC::GlobalDefault("PVSpixelSize").AsInt() *
                                  PVbaseC::GlobalDefault("HighliteLineWidth").AsInt();
        IterIdC found;
        if (!IsInside(arg.GetPoint(), found, tolerance)) return 0;
        out.SetIter(found);
        return 1;
    }
    case GoGetE::IsAutoPlotObject:
        out.SetInt(HasFlag(kFlagAutoPlotE) ? 1 : 0);
        return 1;
    case GoGetE::KidSnapshot:
    case GoGetE::Snapshot:
        return PVgocC::Get(name, out, arg);
    case GoGetE::LineType:
        out.SetInt(lineType_);
        return 1;
    case GoGetE::LineWidth:
        out.SetInt(lineWidth_);
        return 1;
    case GoGetE::PrintSelectedBBox:
        out.SetRect(GetBbox());
        return 1;
    case GoGetE::Page: {
        // The question climbs the chain of owners, since a GraphObjC owner without its own answer
        // passes it on in the same way. An object without an owner ends it with 0.
        PVbaseC* owner = GetOwner();
        return owner ? owner->Get(name, out, arg) : 0;
    }
    case GoGetE::SelfSnapshot:
        // The container's text has to be in out first, because WriteGraphicBlock appends to what
        // it finds there.
        if (!PVgocC::Get(name, out, arg)) return 0;
        WriteGraphicBlock(out, arg);
        return 1;
    // The flags go out unfiltered, highlight mark included. Only the written script block masks
    // some of them.
    case GoGetE::Status:
        out.SetInt(Flags());
        return 1;
    case GoGetE::Type:
        out.SetString(TypeName());
        return 1;
    case GoGetE::TypeID:
        out.SetInt(GoTypeId());
        return 1;
    case GoGetE::Uid:
        out.SetInt(Uid());
        return 1;
    case GoGetE::Xrot:
        out.SetReal(xrot_);
        return 1;
    case GoGetE::Yrot:
        out.SetReal(yrot_);
        return 1;
    case GoGetE::Zrot:
        out.SetReal(zrot_);
        return 1;
    case GoGetE::None:
        break;
    }
    // The container, then the base and its property map.
    if (PVgocC::Get(name, out, arg)) return 1;
    // The property rows come last. Both -1 and row 0 mean that no row has this name.
    const int32_t row = GoPropertyRow(name.c_str());
    return row > 0 ? GetGoProp(row, out) : 0;
}

// Names with a case are settled here, drawing and moving commands go to SetCommand, and the rest
// are offered to the container and then to the property rows. A result of 0 means that the name
// was not taken or was refused.
int GraphObjC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const int code = kSetNames.Find(name, SetNoneE);
    switch (code) {
    case SetBboxE:
        SetBbox(value.GetRect());
        return 1;
    case SetBottomE:
        // An edge moved past its opposite pulls that one along, so the box collapses instead of
        // turning over: top 10, bottom 50 and a new bottom of 5 give top 5, bottom 5. The other
        // three edges follow the same rule.
        bbox_.bottom = value.AsInt();
        if (bbox_.top > bbox_.bottom) bbox_.top = bbox_.bottom;
        return 1;
    case SetTopE:
        bbox_.top = value.AsInt();
        if (bbox_.bottom < bbox_.top) bbox_.bottom = bbox_.top;
        return 1;
    case SetLeftE:
        bbox_.left = value.AsInt();
        if (bbox_.right < bbox_.left) bbox_.right = bbox_.left;
        return 1;
    case SetRightE:
        bbox_.right = value.AsInt();
        if (bbox_.left > bbox_.right) bbox_.left = bbox_.right;
        return 1;
    case SetColorE:
        color_ = value.AsInt();
        return 1;
    case SetLineWidthE:
        lineWidth_ = value.AsInt();
        return 1;
    case SetLineTypeE:
        lineType_ = value.AsInt();
        return 1;
    case SetXrotE:
        xrot_ = float(value.AsReal());
        return 1;
    case SetYrotE:
        yrot_ = float(value.AsReal());
        return 1;
    case SetZrotE:
        zrot_ = float(value.AsReal());
        return 1;
    case SetAutoPlotE:
        SetFlagBits(kFlagAutoPlotE, value.AsInt() != 0);
        return 1;
    case SetStatusE:
        // The highlight mark stays as the container left it (see kStatusNotWritten).
        SetFlags((value.AsInt() & ~FlagHighlightedE) | (Flags() & FlagHighlightedE));
        return 1;
    case SetInvisibleKidsE:
        return PVgocC::Set("Invisible", value, arg, aux);
    case SetSelectableKidsE:
        return PVgocC::Set("Selectable", value, arg, aux);
    case SetRedrawAllE:
        if (!redrawAllRunning && FindApplicationOwner()) {
            PVbaseC* top = FindApplicationOwner();
            // Climbs to the outermost application owner. An owner that names itself ends the
            // climb, as the loop would otherwise not finish.
            while (PVbaseC* up = top->FindApplicationOwner()) {
                if (up == top) break;
                top = up;
            }
            redrawAllRunning = true;
            top->Set("DrawRedraw", PVvalT::Null());
            redrawAllRunning = false;
            // The redraw happened, so the answer says so.
            return 1;
        }
        break;
    case SetNothingTrueE:
        return 1;
    case SetNothingFalseE:
        return 0;
    case SetNoneE:
        break;
    default:
        // A drawing command naming another object is the container's command for that kid.
        if (value.Type() == PVgoE && value.GetGo() != this && arg.GetContext()) break;
        return SetCommand(code, value, arg, aux);
    }
    if (PVgocC::Set(name, value, arg, aux)) return 1;
    const int32_t row = GoPropertyRow(name.c_str());
    return row > 0 ? SetGoProp(row, value) : 0;
}

// The pre trigger can end the read: handled gives 1 and refused gives 0, in both cases before a
// field is read and without the post trigger.
int GraphObjC::GetGoProp(int32_t row, PVvalT& out) {
    if (row < 1 || row >= GoPropertyRowsE) return 0;
    const PropertyTriggersT& t = PropertyRow(row);
    const int32_t pre = RunTrigger(t.getPre);
    if (pre == PVtriggerListT::HandledE) return 1;
    if (pre == PVtriggerListT::RefusedE) return 0;
    // The value is taken before the post trigger runs, so a change made by that trigger shows at
    // the next read. Rows without a case leave this null; out then keeps what it held, and the
    // result is still 1.
    PVvalT answer;
    switch (row) {
    case GoLeftE:
        answer.SetInt(bbox_.left);
        break;
    case GoTopE:
        answer.SetInt(bbox_.top);
        break;
    case GoRightE:
        answer.SetInt(bbox_.right);
        break;
    case GoBottomE:
        answer.SetInt(bbox_.bottom);
        break;
    case GoTypeE:
        answer.SetString(TypeName());
        break;
    case GoTypeIdE:
        answer.SetInt(GoTypeId());
        break;
    case GoUidE:
        answer.SetInt(Uid());
        break;
    case GoColorE:
        answer.SetInt(color_);
        break;
    default:
        break;
    }
    RunTrigger(t.getPost);
    if (!answer.IsNull()) out = answer;
    return 1;
}

// Follows the same trigger protocol as GetGoProp. An edge is stored alone here, without moving its
// opposite as the names in Set do.
int GraphObjC::SetGoProp(int32_t row, const PVvalT& value) {
    if (row < 1 || row >= GoPropertyRowsE) return 0;
    const PropertyTriggersT& t = PropertyRow(row);
    const int32_t pre = RunTrigger(t.setPre);
    if (pre == PVtriggerListT::HandledE) return 1;
    if (pre == PVtriggerListT::RefusedE) return 0;
    // The value's integer conversion, so a real sets its rounded value and not its raw bits.
    const int32_t v = value.AsInt();
    switch (row) {
    case GoLeftE:
        bbox_.left = v;
        break;
    case GoTopE:
        bbox_.top = v;
        break;
    case GoRightE:
        bbox_.right = v;
        break;
    case GoBottomE:
        bbox_.bottom = v;
        break;
    case GoColorE:
        color_ = v;
        break;
    default:
        break;
    }
    // Runs after the field has changed, so the callback finds the new value. Rows without a case
    // store nothing, yet run both triggers and return 1.
    RunTrigger(t.setPost);
    return 1;
}

void GraphObjC::WriteGraphicBlock(PVvalT& out, const PVvalT& arg) {
    const StringC var = VariableName(arg);
    // Writing the block can change the object's own box. The edges must be in order for the script
    // to restore them through Set: with left 30 and right 10, the later "Left" line would push
    // right to 30 and leave a box of no width.
    NormalizeBbox();
    const PVrectT b = GetBbox();
    const CallContextT* ctx = arg.GetContext();
    std::string text = out.AsString().str();
    // Operation 3 asks for the short form, which holds the header line and the four edges without
    // tabs and then stops.
    const bool shortForm = ctx && ctx->operation == 3;
    text += "// Graphical Object:\n";
    for (auto [n, v] : {std::pair{"Right", b.right}, {"Bottom", b.bottom}, {"Left", b.left}, {"Top", b.top}})
        text += intLine(!shortForm, var, n, v);
    if (shortForm) {
        out.SetString(StringC(std::move(text)));
        return;
    }
    for (auto [n, v] : {std::pair{"Zrot", zrot_}, {"Yrot", yrot_}, {"Xrot", xrot_}})
        text += realLine(var, n, double(v));
    // The flags in kStatusNotWritten are masked out, so reading the text back clears them, except
    // for the highlight mark, which Set keeps from the object.
    for (auto [n, v] : {std::pair{"Status", Flags() & ~kStatusNotWritten},
                        {"LineColor", color_},
                        {"LineType", lineType_},
                        {"LineWidth", lineWidth_}})
        text += intLine(true, var, n, v);
    // One of the three flags is enough for all three lines to be written; with none set they are
    // left out. The first two flags say "not" while their words are positive, hence the negation,
    // which "Invisible" does not need.
    if (HasFlag(FlagNotMovableE | FlagNotSelectableE | FlagInvisibleE)) {
        text += wordLine(var, "Moveable", !HasFlag(FlagNotMovableE));
        text += wordLine(var, "Selectable", !HasFlag(FlagNotSelectableE));
        text += wordLine(var, "Invisible", HasFlag(FlagInvisibleE));
    }
    if (deactivated_) text += "\tset(" + var.str() + ", \"Deactivate\", 0);\n";
    out.SetString(StringC(std::move(text)));
}

// Method and property items: kind 4 or 2, the row number as position.
int GraphObjC::GetFirst(const StringC& relation, IterIdC& it) {
    const bool methods = relation == "Method";
    if (!methods && !(relation == "GoProperty")) return PVgocC::GetFirst(relation, it);
    // Starts at row 1 because row 0 holds the placeholder word. The number sits in the pointer
    // itself, so this position must not be dereferenced or freed.
    it.Place(this, this, methods ? kMethodItemKind : kPropertyItemKind, relation,
             reinterpret_cast<void*>(intptr_t(1)));
    return 1;
}

int GraphObjC::GetNext(IterIdC& it) {
    const int32_t kind = it.Kind();
    if (it.Issuer() != this || (kind != kMethodItemKind && kind != kPropertyItemKind))
        return PVgocC::GetNext(it);
    const intptr_t row = reinterpret_cast<intptr_t>(it.Position()) + 1;
    const intptr_t rows = kind == kMethodItemKind ? intptr_t(GoMethodRowsE) : intptr_t(GoPropertyRowsE);
    // Row 20 is the last method item: the step to 21 meets GoMethodRowsE, resets the iterator and
    // returns 0. Property items end after row 19 in the same way.
    if (row >= rows) {
        it.Reset();
        return 0;
    }
    it.SetPosition(reinterpret_cast<void*>(row));
    return 1;
}

// A row number is its own copy, so nothing is allocated for these items. Iterators of other kinds
// or issuers are left to the container.
void* GraphObjC::NewIteratorPtr(const IterIdC& it) {
    if (it.Issuer() == this && (it.Kind() == kMethodItemKind || it.Kind() == kPropertyItemKind))
        return it.Position();
    return PVgocC::NewIteratorPtr(it);
}

void GraphObjC::DeleteIteratorPtr(IterIdC& it) {
    // There is no memory behind a row number. Passing it on would hand the container a small
    // integer in place of a pointer of its own.
    if (it.Issuer() == this && (it.Kind() == kMethodItemKind || it.Kind() == kPropertyItemKind)) return;
    PVgocC::DeleteIteratorPtr(it);
}

int GraphObjC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    if (it.Issuer() == this && (it.Kind() == kMethodItemKind || it.Kind() == kPropertyItemKind))
        return GetItem(name, out, it);
    return PVgocC::GetIter(name, out, it, arg);
}

int GraphObjC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                       PVvalT* aux) {
    if (it.Issuer() == this && (it.Kind() == kMethodItemKind || it.Kind() == kPropertyItemKind))
        return SetItem(name, value, it);
    // Tested after the row items, so on an iterator standing on one of them this name goes to
    // SetItem. For "FindMe" the iterator receives the result and is not a starting point.
    if (name == "FindMe") return FindMe(value, it);
    return PVgocC::SetIter(name, value, it, arg, aux);
}

int GraphObjC::GetItem(const StringC& name, PVvalT& out, IterIdC& it) {
    const auto row = int32_t(reinterpret_cast<intptr_t>(it.Position()));
    // Turns an id into its callback value. The answer is 0 for an unset id and also when the list
    // has no such entry, as in a fresh copy, whose ids are copied while its list is empty.
    auto answer = [&](int32_t id) {
        const PVvalT* cb = id ? Triggers().Find(id) : nullptr;
        if (!cb) return 0;
        out = *cb;
        return 1;
    };
    if (it.Kind() == kMethodItemKind) {
        const MethodTriggersT& t = MethodRow(row);
        if (name == "Name") out.SetChars(GoMethodWord(row));
        if (name == "TriggerPre") return answer(t.pre);
        if (name == "TriggerPost") return answer(t.post);
        return 1;
    }
    const PropertyTriggersT& t = PropertyRow(row);
    if (name == "Name") out.SetChars(GoPropertyWord(row));
    // Reading the value this way runs the row's get triggers as well.
    if (name == "Value") return GetGoProp(row, out);
    if (name == "GetTriggerPre") return answer(t.getPre);
    if (name == "GetTriggerPost") return answer(t.getPost);
    if (name == "SetTriggerPre") return answer(t.setPre);
    if (name == "SetTriggerPost") return answer(t.setPost);
    return 1;
}

int GraphObjC::SetItem(const StringC& name, const PVvalT& value, IterIdC& it) {
    const auto row = int32_t(reinterpret_cast<intptr_t>(it.Position()));
    if (it.Kind() == kMethodItemKind) {
        MethodTriggersT& t = MethodTriggers(row);
        if (name == "TriggerPre") Register(t.pre, value);
        if (name == "TriggerPost") Register(t.post, value);
        return 1;
    }
    // Settled before PropertyTriggers is called, which would make the whole id table just to store
    // a value.
    if (name == "Value") return SetGoProp(row, value);
    PropertyTriggersT& t = PropertyTriggers(row);
    if (name == "GetTriggerPre") Register(t.getPre, value);
    if (name == "GetTriggerPost") Register(t.getPost, value);
    if (name == "SetTriggerPre") Register(t.setPre, value);
    if (name == "SetTriggerPost") Register(t.setPost, value);
    return 1;
}

// Registering again replaces the callback: the old entry leaves the list before the new id is
// stored, so entries do not pile up for one place.
void GraphObjC::Register(int32_t& place, const PVvalT& callback) {
    if (place) Triggers().Remove(place);
    place = Triggers().Add(callback);
}

// An id of 0 means that no callback is registered. An object without an owner link runs none
// either, so its triggers stay silent until it has one. Both cases give NothingRanE, which the
// callers here take as leave to go on.
int32_t GraphObjC::RunTrigger(int32_t id) {
    if (id == 0 || !OwnerLink()) return PVtriggerListT::NothingRanE;
    // The callback gets the handle of the object's own container over "Kid", with which a script can
    // act on the object.
    IterIdC handle;
    if (PVbaseC* owner = GetOwner()) owner->GetIterOn(handle, "Kid", this);
    return runCallbackByKey(Triggers(), id, handle);
}

// Only the handled and refused answers stop an operation. Anything else, including that no trigger
// ran, becomes 0, so the caller can simply test for a nonzero result.
int32_t GraphObjC::PreTrigger(int32_t row) {
    const int32_t answer = RunTrigger(MethodRow(row).pre);
    return answer == PVtriggerListT::HandledE || answer == PVtriggerListT::RefusedE ? answer : 0;
}

// The answer is dropped, because the operation is already done and can no longer be stopped.
void GraphObjC::PostTrigger(int32_t row) {
    RunTrigger(MethodRow(row).post);
}

// Looks for a direct kid with the given uid. A deleted object does not search its own kids: it
// asks its owner for the live object with its own uid and searches the kids of that one.
int GraphObjC::FindMe(const PVvalT& value, IterIdC& it) {
    GraphObjC* searched = this;
    if (IsDeleted()) {
        PVbaseC* owner = GetOwner();
        if (!owner) return 0;
        // Type 25 is "Page" in the type table. For such an owner its application owner is asked
        // instead, if it has one.
        if (owner->GoTypeId() == 25)
            if (PVbaseC* app = owner->FindApplicationOwner()) owner = app;
        IterIdC live;
        if (!owner->SetIter("FindMe", PVvalT::InitInt(Uid()), live, PVvalT::Null())) return 0;
        // The object found may be of another class, and the search then ends with 0.
        searched = dynamic_cast<GraphObjC*>(live.GetObject());
        if (!searched) return 0;
    }
    const int32_t uid = value.AsInt();
    IterIdC h;
    for (int ok = searched->GetFirst("Kid", h); ok && h.IsValid(); ok = searched->GetNext(h)) {
        PVbaseC* kid = h.GetObject();
        if (kid && kid->Uid() == uid) {
            // The first match wins. The caller's iterator is written only here, so a search
            // without a match leaves it as it was.
            it.Assign(h);
            return 1;
        }
    }
    return 0;
}
