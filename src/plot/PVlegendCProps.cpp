// The legend's properties, its deletion through its owner, the handles it answers, and its script block.
#include "plot/PVlegendC.h"

#include "model/CallContextT.h"
#include "model/PVnameTableT.h"
#include "model/pvs_page_units.h"
#include "model/pvs_text_utils.h"
#include "plot/PVlegendColumnC.h"
#include "system/PVdefaultsC.h"
#include "system/PVfontT.h"

#include <algorithm>
#include <limits>
#include <string>

namespace {

// Names that act alike share one value here, and the handler compares the name again where it must
// tell them apart, as the CellStyle case does for its three names.
enum class SetE {
    None,
    Font,
    FontSize,
    FontSizeLarger,
    FontSizeSmaller,
    CellMargin,
    InterCellMargin,
    CellStyle,
    Border,
    Indentable,
    ViewBoxOffset,
    ViewBoxCommand,
    Delete,
};

// A name that is not listed is found as None and goes on to GraphObjC::Set, so a case added to Set
// cannot be reached until its name stands here too.
const PVnameTableT<SetE> kSetNames = {
    {"Font", SetE::Font},
    {"AllFonts", SetE::Font},
    {"FontSize", SetE::FontSize},
    {"FontSizeLarger", SetE::FontSizeLarger},
    {"FontSizeSmaller", SetE::FontSizeSmaller},
    {"LegendCellMargin", SetE::CellMargin},
    {"LegendInterCellMargin", SetE::InterCellMargin},
    {"LegendCellBorderOnOff", SetE::CellStyle},
    {"LegendCellVerticalJustify", SetE::CellStyle},
    {"LegendCellHorizontalJustify", SetE::CellStyle},
    {"LegendBorderOnOff", SetE::Border},
    {"LegendIndentableOnOff", SetE::Indentable},
    {"LegendViewBoxOffset", SetE::ViewBoxOffset},
    {"Activate", SetE::ViewBoxCommand},
    {"Deactivate", SetE::ViewBoxCommand},
    {"ToggleActivationState", SetE::ViewBoxCommand},
    {"Delete", SetE::Delete},
};

bool isNumber(const PVvalT& v) {
    return v.Type() == PVintE || v.Type() == PVrealE;
}

// An integer or a real truncated toward zero, saturated to the 32-bit range.
int64_t numberOf(const PVvalT& v) {
    if (v.Type() == PVintE) return v.AsInt();
    const double d = v.AsReal();
    // NaN is the one value unequal to itself, and casting it to an integer is undefined, so it
    // becomes 0 here.
    if (!(d == d)) return 0;
    // The clamp comes before the cast, so callers may narrow the result to 32 bits without loss:
    // 3e9 gives 2147483647 and -2.7 gives -2.
    return int64_t(std::clamp(d, -2147483648.0, 2147483647.0));
}

int32_t clampSize(int64_t size) {
    return pvs_clamp_size(size);
}

// The requested name is kept when there is no defaults registry or when the font that was looked
// up has no name, so a failed lookup does not blank the request.
StringC resolveFont(const StringC& name) {
    if (!pvsDefaultsRegistry) return name;
    PVfontT font;
    pvsDefaultsRegistry->FindFont(font, name);
    return font.Name().IsEmpty() ? name : font.Name();
}

// Modes in which the offset goes with the plot's creating line rather than with the legend's block:
// closing and destroying a window, the saves, closing a file, and no mode at all.
bool offsetWithCreation(int32_t mode) {
    // A true answer makes SelfSnapshot leave out the LegendViewBoxOffset line: modes 0 and 9
    // answer true, mode 12 answers false.
    return mode == 0 || (mode >= 7 && mode <= 11) || mode == 21 || mode == 210;
}

// The value is put in as it stands, so a caller must quote text beforehand. With goId, FontSize
// and 12 the line reads set(goId, "FontSize", 12); after two tabs.
std::string setLine(const std::string& var, const char* name, const std::string& value) {
    return "\t\tset(" + var + ", \"" + name + "\", " + value + ");\n";
}

} // namespace

// The columns' answers are dropped, so a column that refuses a value does not change what the
// legend answers.
void PVlegendC::PassToColumns(const StringC& name, const PVvalT& value, const PVvalT& arg) {
    for (PVlegendColumnC* column : Columns())
        column->Set(name, value, arg, nullptr);
}

// There is no test for an unchanged font: a text value is resolved, passed on and followed by a
// refresh even when it names the current font.
int PVlegendC::SetFontName(const PVvalT& value) {
    if (!value.IsText()) return 0;
    font_ = resolveFont(value.AsString());
    PassToColumns(StringC("Font"), value, PVvalT::Null());
    Refresh(true);
    return 1;
}

// The size is clamped before it is compared, so a request beyond the limits that ends at the
// current size counts as no change and answers 1 without a refresh.
int PVlegendC::SetFontSize(int64_t size) {
    const int32_t s = clampSize(size);
    if (s == fontSize_) return 1;
    PassToColumns(StringC("FontSize"), PVvalT::InitInt(s), PVvalT::Null());
    fontSize_ = s;
    Refresh(true);
    return 1;
}

// The field is the legend's own cellMargin_ or interMargin_, written through the reference before
// the refresh, because a column copies both margins from the legend in its Rebuild. A real is
// truncated first, so 10.9 against a margin of 10 changes nothing.
int PVlegendC::SetMargin(int32_t& field, const char* name, const PVvalT& value) {
    if (!isNumber(value)) return 0;
    const auto m = int32_t(numberOf(value));
    if (m == field) return 1;
    field = m;
    PassToColumns(StringC(name), PVvalT::InitInt(m), PVvalT::Null());
    Refresh(true);
    return 1;
}

// The view box hears of the border only when it changes, while the refresh runs either way.
// Without a view box the state is still kept in border_.
int PVlegendC::SetBorder(const PVvalT& value) {
    const bool on = value.AsInt() != 0;
    if (on != border_) {
        border_ = on;
        if (viewBox_) viewBox_->Set("ViewBoxBorderOnOff", PVvalT::InitInt(on ? 1 : 0));
    }
    Refresh(false);
    return 1;
}

int PVlegendC::SetViewBoxOffset(const PVvalT& value) {
    PVpointT p;
    if (value.Type() == PVptE) {
        p = value.GetPoint();
    } else {
        // A script gives list(x, y) of two integers; anything else is refused and changes nothing.
        const PVvalT::ListT* list = value.GetList();
        // Each element is tested for null before its type is read, so the order of these tests
        // matters.
        if (!list || list->size() != 2 || !(*list)[0] || !(*list)[1] || (*list)[0]->Type() != PVintE ||
            (*list)[1]->Type() != PVintE)
            return 0;
        p = PVpointT::Init((*list)[0]->AsInt(), (*list)[1]->AsInt());
    }
    // Stored before the view box and plot are tested, so even when the answer below is 0 the new
    // offset stays for SelfSnapshot to write.
    offset_ = p;
    GraphObjC* plot = Plot();
    if (!viewBox_ || !plot) return 0;
    const PVrectT b = GetBbox();
    const PVpointT at = PlaceAt(plot->GetBbox(), p);
    // The box moves and keeps its size: top 10, left 20, bottom 110, right 220 placed at x 500, y
    // 300 becomes 300, 500, 400, 700. The differences are taken in 64 bits because a 32-bit
    // subtraction could overflow.
    const PVrectT r = PVrectT::Init(at.y, at.x, PVsatAdd(at.y, int64_t(b.bottom) - b.top),
                                    PVsatAdd(at.x, int64_t(b.right) - b.left));
    viewBox_->Set("Bbox", PVvalT::InitRect(r));
    Refresh(false);
    return 1;
}

// The legend does not delete itself: it has its owner find a handle on it among the kids and sends
// the Delete there. While the owner works deleting_ is up, so a Delete that comes back through Set
// or SetIter answers 0 instead of going round again.
int PVlegendC::AskOwnerToDelete(const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (deleting_) return 0;
    PVbaseC* owner = GetOwner();
    IterIdC handle;
    if (!owner || !owner->GetIterOn(handle, StringC("Kid"), this) || !handle.IsValid()) return 0;
    deleting_ = true;
    const int answer = owner->SetIter(StringC("Delete"), value, handle, arg, aux);
    deleting_ = false;
    return answer;
}

// The plot is asked, by Uid, only for a legend that is marked deleted. In the other cases, and
// when the plot finds nothing, the handle is reset so that no earlier position is left in it.
int PVlegendC::FindMyObject(IterIdC& it) {
    GraphObjC* plot = IsDeleted() ? Plot() : nullptr;
    IterIdC found;
    if (plot && plot->SetIter(StringC("FindMe"), PVvalT::InitInt(Uid()), found, PVvalT::Null()) &&
        found.IsValid()) {
        it.Assign(found);
        return 1;
    }
    it.Reset();
    return 0;
}

int PVlegendC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    switch (kSetNames.Find(name, SetE::None)) {
    case SetE::None:
        break;
    case SetE::Font:
        return SetFontName(value);
    case SetE::FontSize:
        return isNumber(value) ? SetFontSize(numberOf(value)) : 0;
    case SetE::FontSizeLarger:
    case SetE::FontSizeSmaller: {
        if (!isNumber(value)) return 0;
        const int64_t step = numberOf(value);
        // The sum is made in 64 bits and clamped afterwards, so a huge step cannot wrap: size 12
        // with step 3 gives 15 for larger and 9 for smaller.
        const int32_t size = clampSize(name == "FontSizeLarger" ? int64_t(fontSize_) + step : int64_t(fontSize_) - step);
        PassToColumns(name, value, arg);
        fontSize_ = size;
        Refresh(true);
        return 1;
    }
    case SetE::CellMargin:
        return SetMargin(cellMargin_, "LegendCellMargin", value);
    case SetE::InterCellMargin:
        return SetMargin(interMargin_, "LegendInterCellMargin", value);
    case SetE::CellStyle: {
        if (!isNumber(value)) return 0;
        const auto v = int32_t(numberOf(value));
        // Kept for the cells of the next rebuilds as well; never written to the script.
        if (name == "LegendCellBorderOnOff") cellBorder_ = v != 0;
        if (name == "LegendCellVerticalJustify") verticalJustify_ = v;
        if (name == "LegendCellHorizontalJustify") horizontalJustify_ = v;
        // The columns get the truncated number, the same one the legend has just kept, so 0.5
        // arrives as 0.
        PassToColumns(name, PVvalT::InitInt(v), arg);
        Refresh(true);
        return 1;
    }
    case SetE::Border:
        return SetBorder(value);
    case SetE::Indentable: {
        if (!isNumber(value)) return 0;
        const bool on = numberOf(value) != 0;
        // A column settles whether it is indentable while building its cells, so a changed switch
        // asks for a rebuild and not just a redraw.
        if (on != indentable_) {
            indentable_ = on;
            rebuild_ = true;
        }
        Refresh(false);
        return 1;
    }
    case SetE::ViewBoxOffset:
        return SetViewBoxOffset(value);
    case SetE::ViewBoxCommand:
        return viewBox_ ? viewBox_->Set(name, value, arg, aux) : 0;
    case SetE::Delete:
        return AskOwnerToDelete(value, arg, aux);
    }
    return GraphObjC::Set(name, value, arg, aux);
}

int PVlegendC::SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                       PVvalT* aux) {
    if (name == "Delete") {
        // A Delete arriving during a deletion answers 0. Otherwise the answer is 1 even if Set
        // refused, so it does not tell whether the owner agreed.
        if (deleting_) return 0;
        Set(name, value, arg, aux);
        return 1;
    }
    if (name == "Undelete") {
        GraphObjC::Set(name, value, arg, aux);
        return 1;
    }
    if (name == "FindMyObject") return FindMyObject(it);
    return GraphObjC::SetIter(name, value, it, arg, aux);
}

int PVlegendC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "Font") return out.SetString(font_), 1;
    if (name == "FontSize") return out.SetInt(fontSize_), 1;
    if (name == "LegendCellMargin") return out.SetInt(cellMargin_), 1;
    if (name == "LegendInterCellMargin") return out.SetInt(interMargin_), 1;
    // These three answer a constant 0, not the values kept for the cells; a cell answers its own.
    if (name == "LegendCellBorderOnOff" || name == "LegendCellVerticalJustify" ||
        name == "LegendCellHorizontalJustify")
        return out.SetInt(0), 1;
    if (name == "LegendBorderOnOff") return out.SetInt(border_ ? 1 : 0), 1;
    if (name == "LegendIndentableOnOff") return out.SetInt(indentable_ ? 1 : 0), 1;
    // This is the offset as computed now, whereas SelfSnapshot writes the stored offset_.
    if (name == "LegendViewBoxOffset") return out = PVvalT::InitPoint(ComputeOffset()), 1;
    if (name == "KidSnapshot") return out.SetString(StringC()), 1;
    if (name == "SelfSnapshot") return SelfSnapshot(out, arg);
    return GraphObjC::Get(name, out, arg);
}

int PVlegendC::GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) {
    if (name == "LegendViewBoxOffset") return out = PVvalT::InitPoint(ComputeOffset()), 1;
    // Get has no case for this name and hands it to the base, so the handle plays no part in the
    // answer.
    if (name == "Snapshot") return Get(name, out, arg);
    return GraphObjC::GetIter(name, out, it, arg);
}

// The block is appended to text already in the output value, so several objects can build one
// script in turn. The if on the variable makes the script skip these lines when the object was not
// created.
int PVlegendC::SelfSnapshot(PVvalT& out, const PVvalT& arg) {
    // The legend's own lines only: its Uid is one of them, and the table's far-away box is rebuilt on
    // loading and lies outside the page units a script may set.
    if (arg.IsInt(0)) return PVgocC::Get(StringC("SelfSnapshot"), out, arg);
    const std::string var = VariableName(arg, "goId").str();
    const int32_t mode = SnapshotMode(arg);
    std::string text = out.IsText() ? out.AsString().str() : std::string();
    text += "// Legend\n\tif(" + var + " != NULL) {\n";
    if (!offsetWithCreation(mode))
        text += "\t\tset(" + var + ", \"LegendViewBoxOffset\", list(" + std::to_string(offset_.x) + "," +
                std::to_string(offset_.y) + "));\n";
    text += setLine(var, "Font", quoteZslString(font_).str());
    text += setLine(var, "FontSize", std::to_string(fontSize_));
    text += setLine(var, "LegendIndentableOnOff", indentable_ ? "TRUE" : "FALSE");
    // The Uid is written as an unsigned 32-bit number, so -1 would appear as 4294967295.
    text += setLine(var, "Uid", std::to_string(uint32_t(Uid())));
    text += "\t}\n";
    out.SetString(StringC(std::move(text)));
    return 1;
}
