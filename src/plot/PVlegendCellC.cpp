/*
 * Wraps one value of a legend in a box that measures it, places it and draws it. The constructor
 * turns the value into a content object and holds a reference on it; Size then measures the
 * content, derives the cell's extent and hands the content over to the kid list. SetBbox comes
 * after Size, because it justifies the content by the measured box and the margin that Size
 * stored. Later property changes either stay in the cell, as justification and border do, or pass
 * to the content, as the font does.
 */
#include "plot/PVlegendCellC.h"

#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "plot/PVlegendLayout.h"
#include "trace/PVtraceIconC.h"
#include "view/PVviewC.h"
#include "view/TextC.h"

namespace {

constexpr int32_t kGoTypeLegend = 30;
constexpr uint32_t kCellStatusBits = 0x3A000;

// The fallback is used only when no default exists, so a default of 0 is respected.
int32_t legendDefault(const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(kGoTypeLegend, name);
    return v.IsNull() ? fallback : v.AsInt();
}

} // namespace

PVlegendCellC::PVlegendCellC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    SetFlagBits(kCellStatusBits, true);
    // The frame is a border only: a cell never fills over its neighbours.
    fillPattern_ = -1;
    verticalJustify_ = legendDefault("LegendCellVerticalJustify", 1);
    horizontalJustify_ = legendDefault("LegendCellHorizontalJustify", 1);
    border_ = legendDefault("LegendCellBorderOnOff", 0) != 0 ? 1 : 0;
}

// The delegated constructor has already set the defaults, so a value that is neither text nor a
// graphic object leaves a valid cell with no content and blank_ at 1.
PVlegendCellC::PVlegendCellC(const PVvalT& value) : PVlegendCellC() {
    if (value.IsText()) {
        const StringC text = value.AsString();
        content_ = new TextC(text, PVrectT(), StringC(), 0);
        blank_ = text.IsEmpty() ? 1 : 0;
    } else if (auto* go = dynamic_cast<GraphObjC*>(value.GetGo())) {
        content_ = go;
        blank_ = 0;
    }
    // Held by a reference of the cell's own until it is a kid: a value's object goes with its last
    // reference, as a container's kid does.
    if (content_) content_->AddReference();
    holdsReference_ = content_ != nullptr;
}

PVlegendCellC::~PVlegendCellC() {
    LetGoOfContent();
}

// Does nothing once the content is a kid, since holdsReference_ is down by then. Before that,
// dropping the last reference deletes the content, so content_ must not be used afterwards unless
// something else holds it.
void PVlegendCellC::LetGoOfContent() {
    if (holdsReference_ && content_ && content_->DropReference() < 1) delete content_;
    holdsReference_ = false;
}

// The content may be held by the cell's reference or by the kid list, so both are released. The
// pointer is cleared before the kids go, so it does not point at a deleted object.
void PVlegendCellC::DeleteContents() {
    LetGoOfContent();
    content_ = nullptr;
    DeleteAllKids();
}

// Two cells without content are not the same, and neither are two of a type other than text or
// trace icon, so each of these starts a run of its own in the column.
bool PVlegendCellC::IsSameAs(const PVlegendCellC& other) const {
    const GraphObjC* a = content_;
    const GraphObjC* b = other.content_;
    if (!a || !b || a->GoTypeId() != b->GoTypeId()) return false;
    if (a->GoTypeId() == kGoTypeText) {
        auto* ta = dynamic_cast<TextC*>(const_cast<GraphObjC*>(a));
        auto* tb = dynamic_cast<TextC*>(const_cast<GraphObjC*>(b));
        return ta && tb && ta->GetString() == tb->GetString();
    }
    if (a->GoTypeId() == kGoTypeTraceIcon) {
        const auto* ia = dynamic_cast<const PVtraceIconC*>(a);
        const auto* ib = dynamic_cast<const PVtraceIconC*>(b);
        return ia && ib && *ia == *ib;
    }
    return false;
}

void PVlegendCellC::Size(PVviewC* view, const StringC& font, int32_t fontSize, int32_t cellMargin,
                         int32_t interMargin) {
    cellMargin_ = cellMargin;
    interMargin_ = interMargin;
    int32_t w = 0, h = 0;
    if (auto* text = dynamic_cast<TextC*>(content_)) {
        // Font and size must be set before measuring, or the extent would belong to the old font.
        // The text keeps its top left corner and takes the measured size.
        text->Set("FontSize", PVvalT::InitInt(fontSize));
        text->Set("Font", PVvalT::InitString(font));
        text->MeasureText(view, w, h);
        const PVrectT b = text->GetBbox();
        text->SetBbox(PVrectT::Init(b.top, b.left, b.top + h, b.left + w));
    } else if (auto* icon = dynamic_cast<PVtraceIconC*>(content_)) {
        icon->Set("FontSize", PVvalT::InitInt(fontSize));
        icon->SetIconSize();
        const PVrectT b = icon->GetBbox();
        w = b.right - b.left;
        h = b.bottom - b.top;
    } else if (content_) {
        const PVrectT b = content_->GetBbox();
        w = b.right - b.left;
        h = b.bottom - b.top;
    }
    // Content 40 wide with margins 10 and 2 makes a cell 64 wide; content without width leaves the
    // cell at 0.
    width_ = legendlayout::CellExtent(w, cellMargin, interMargin);
    height_ = legendlayout::CellExtent(h, cellMargin, interMargin);
    if (content_ && holdsReference_) {
        uint32_t low = 0, high = 0;
        // The mask must admit the content's type before AddKid. If AddKid answers empty, the cell
        // keeps its own reference and the next Size tries again.
        KidMaskForType(content_->GoTypeId(), low, high);
        SetKidMask(low, high);
        // The kid list holds it from now on.
        if (!AddKid(content_).IsEmpty()) LetGoOfContent();
    }
}

// The content is placed from the box as given, before the box itself is stored and normalized.
void PVlegendCellC::SetBbox(const PVrectT& box) {
    if (content_) {
        const PVrectT t = legendlayout::JustifyContent(box, content_->GetBbox(), verticalJustify_,
                                                       horizontalJustify_, cellMargin_);
        content_->SetBbox(t);
    }
    BoxC::SetBbox(box);
    NormalizeBbox();
}

int PVlegendCellC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "LayerId") return out.SetInt(LayerId()), 1;
    if (name == "LegendCellBorderOnOff") return out.SetInt(border_), 1;
    if (name == "LegendCellHorizontalJustify") return out.SetInt(horizontalJustify_), 1;
    if (name == "LegendCellVerticalJustify") return out.SetInt(verticalJustify_), 1;
    return BoxC::Get(name, out, arg);
}

int PVlegendCellC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "LayerId") {
        SetLayerId(value.AsInt());
        if (content_) content_->SetLayerId(value.AsInt());
        return 1;
    }
    if (name == "LegendCellBorderOnOff") return border_ = value.AsInt() != 0 ? 1 : 0, 1;
    if (name == "LegendCellHorizontalJustify") return horizontalJustify_ = value.AsInt(), 1;
    if (name == "LegendCellVerticalJustify") return verticalJustify_ = value.AsInt(), 1;
    if (name == "Bbox" && value.Type() == PVrectE) return SetBbox(value.GetRect()), 1;
    if (name == "DeleteContents") return DeleteContents(), 1;
    if (name == "Font" || name == "FontSize" || name == "FontSizeSmaller" || name == "FontSizeLarger")
        return content_ ? content_->Set(name, value, arg, aux) : 1;
    if (name == "FullWidthLocation") {
        // Going through SetBbox places the content anew: a cell from 100 to 160 stretched to 400
        // moves centred content 20 wide to 240 to 260. A cell that is not full width moves only
        // when the argument is nonzero.
        if (fullWidth_ || arg.AsInt() != 0) {
            PVrectT b = GetBbox();
            b.right = value.AsInt();
            SetBbox(b);
        }
        return 1;
    }
    return BoxC::Set(name, value, arg, aux);
}

int PVlegendCellC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE)) return 0;
    int answer = 1;
    // The border is drawn first so the content lies on top of it, and the content's answer then
    // replaces the border's.
    if (border_) answer = BoxC::Draw(view, context);
    if (content_) answer = content_->Draw(view, context);
    return answer;
}

int PVlegendCellC::Erase(PVviewC* view, const PVvalT& arg) {
    if (content_) content_->Erase(view, arg);
    if (border_) BoxC::Erase(view, arg);
    return 1;
}
