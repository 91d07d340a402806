/*
 * Draws a box filled with an image that is found by name and scaled to the box's size on the
 * device. Draw and LoadData both go through GetScaledPixmap, which loads the source on demand and
 * keeps two pixmaps: the source and the last scaled result. A new image name or a delete drops
 * both. Moving a corner changes the box and sets refit_, and the next rescale then fits the box to
 * the image it made, so a draw can change the geometry.
 */
#include "view/PVpictureC.h"

#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"
#include "ui/UiIcons.h"
#include "view/PVobjC.h"
#include "view/PVviewC.h"

#include <cmath>
#include <cstdlib>

namespace {

// Rubber-band kinds of the ratio-keeping corner images, by corner hit code.
struct CornerKindT {
    int32_t hit;
    int32_t kind;
};
constexpr CornerKindT kCornerKinds[] = {
    {BoxC::HitTopLeftE, 0x400062},
    {BoxC::HitBottomLeftE, 0x400032},
    {BoxC::HitTopRightE, 0x40004A},
    {BoxC::HitBottomRightE, 0x40001A},
};

// Zero doubles as the answer "not a corner": Move and Drag branch on it, so no row of the table
// may have kind 0.
int32_t cornerKind(int32_t hit) {
    for (const CornerKindT& row : kCornerKinds)
        if (row.hit == hit) return row.kind;
    return 0;
}

// The corner a hit code grabs, and the one that stays.
void corners(const PVrectT& b, int32_t hit, PVpointT& grabbed, PVpointT& fixed) {
    // A hit code that is no corner leaves both flags false and comes out as bottom right, so
    // callers check cornerKind before they use the points.
    const bool left = hit == BoxC::HitTopLeftE || hit == BoxC::HitBottomLeftE;
    const bool top = hit == BoxC::HitTopLeftE || hit == BoxC::HitTopRightE;
    grabbed = PVpointT::Init(left ? b.left : b.right, top ? b.top : b.bottom);
    fixed = PVpointT::Init(left ? b.right : b.left, top ? b.bottom : b.top);
}

// Where the grabbed corner goes when it is moved by the offset and the box keeps its ratio: the larger
// of the two relative changes decides the scale.
PVpointT constrainCorner(const PVrectT& b, int32_t hit, const PVpointT& d) {
    // Example: a box 200 wide and 100 high at the origin, grabbed bottom right and moved by (20,
    // 30), asks for 220 by 130. The ratios are 1.1 and 1.3, so 1.3 wins and the corner lands on
    // (260, 130).
    PVpointT grabbed, fixed;
    corners(b, hit, grabbed, fixed);
    const double w0 = std::abs(grabbed.x - fixed.x), h0 = std::abs(grabbed.y - fixed.y);
    // A box without width or height has no ratio to keep and would divide by zero below, so its
    // corner moves freely.
    if (w0 == 0 || h0 == 0) return PVpointT::Init(grabbed.x + d.x, grabbed.y + d.y);
    const double w = std::abs(double(grabbed.x) + d.x - fixed.x),
                 h = std::abs(double(grabbed.y) + d.y - fixed.y);
    const double s = std::max(w / w0, h / h0);
    // The direction comes from the corner before the move, so dragging past the fixed corner does
    // not flip the box over.
    const int32_t sx = grabbed.x >= fixed.x ? 1 : -1, sy = grabbed.y >= fixed.y ? 1 : -1;
    return PVpointT::Init(fixed.x + sx * int32_t(std::lround(w0 * s)),
                          fixed.y + sy * int32_t(std::lround(h0 * s)));
}

// The box with the grabbed corner's two sides replaced by the point.
PVrectT withCorner(PVrectT r, int32_t hit, const PVpointT& p) {
    const bool left = hit == BoxC::HitTopLeftE || hit == BoxC::HitBottomLeftE;
    const bool top = hit == BoxC::HitTopLeftE || hit == BoxC::HitTopRightE;
    (left ? r.left : r.right) = p.x;
    (top ? r.top : r.bottom) = p.y;
    return r;
}

} // namespace

PVpictureC::PVpictureC() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    ReadTypeDefaults();
}

// The pixmaps are not copied: the new object loads and scales its own from the copied name when
// first needed.
PVpictureC::PVpictureC(const PVpictureC& o)
    : BoxC(o), imageName_(o.imageName_), secondName_(o.secondName_), autoUpdate_(o.autoUpdate_),
      lockAspectRatio_(o.lockAspectRatio_), useCachedFile_(o.useCachedFile_),
      cacheDirectory_(o.cacheDirectory_), drawRectangle_(o.drawRectangle_), refit_(o.refit_) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    ReadTypeDefaults();
}

// A default the registry does not hold leaves the field as it is.
void PVpictureC::ReadTypeDefaults() {
    const struct {
        const char* name;
        bool* field;
    } flags[] = {{"LockAspectRatio", &lockAspectRatio_},
                 {"UseCachedFile", &useCachedFile_},
                 {"AutoUpdate", &autoUpdate_},
                 {"DrawRectangleOnOff", &drawRectangle_}};
    for (const auto& f : flags) {
        const PVvalT v = pvs_get_default(kGoType, f.name);
        // Only the value 1 switches a flag on; any other value that is not null switches it off.
        if (!v.IsNull()) *f.field = v.AsInt() == 1;
    }
    const PVvalT dir = pvs_get_default(kGoType, "CacheDirectory");
    if (dir.IsText()) cacheDirectory_ = dir.AsString();
}

// Both must go together: GetScaledPixmap recognises a scaled pixmap by its size alone, so one left
// behind could be shown for a different image.
void PVpictureC::DropPixmaps() {
    loaded_.reset();
    scaled_.reset();
}

void PVpictureC::SetImageName(const StringC& name) {
    // Setting the same name again keeps the pixmaps, so it does not read the image anew.
    if (name == imageName_) return;
    imageName_ = name;
    DropPixmaps();
}

int PVpictureC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    // The image name is a property so that a saved document brings its pictures back with their images.
    if (name == "ImageName") return out.SetString(imageName_), 1;
    if (!(name == "SelfSnapshot") || (arg.Type() == PVintE && arg.AsInt() == 0))
        return BoxC::Get(name, out, arg);
    const int answer = BoxC::Get(name, out, arg);
    // In snapshot mode 3 the text of the box is handed back without the image name.
    if (SnapshotMode(arg) == 3) return answer;
    StringC block = "\tset(";
    block += VariableName(arg);
    block += ", \"ImageName\", ";
    block += quoteZslString(imageName_);
    block += ");\n";
    out.SetString(out.AsString() + block);
    return answer;
}

int PVpictureC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "ImageName") {
        // A value that is not text is refused with 0, and the old name and pixmaps stay.
        if (!value.IsText()) return 0;
        SetImageName(value.AsString());
        return 1;
    }
    if (name == "ContainerDelete") return Set("Delete", value, arg, aux);
    if (name == "ContainerUndelete") return Set("Undelete", value, arg, aux);
    if (name == "Delete") {
        // The image name survives, so a later draw can load the picture again.
        DropPixmaps();
        return 1;
    }
    return BoxC::Set(name, value, arg, aux);
}

// A relative image name is the document's: a document moved with its pictures, or opened from another
// working folder, still finds them. The name as given stays the fallback for older documents.
QString PVpictureC::DocumentRelativeName(const QString& name) const {
    if (!pvs_path_is_relative(imageName_)) return name;
    auto* document = dynamic_cast<PVobjC*>(FindApplicationOwner());
    PVvalT folder;
    if (!document || document->Get("Path", folder) != 1 || folder.AsString().IsEmpty()) return name;
    return QString::fromUtf8(pvs_resolve_path(imageName_, folder.AsString()).c_str());
}

// Tries the icon lookup first, then the name resolved against the document's folder, then the name
// as given. A failure is not remembered, so each later call tries again.
const QPixmap* PVpictureC::LoadPixmap() {
    if (loaded_) return loaded_.get();
    if (useCachedFile_ || imageName_.IsEmpty()) return nullptr;
    QPixmap pixmap;
    const QString name = QString::fromUtf8(imageName_.c_str());
    if (!api_get_icon(pixmap, name, -1) || pixmap.isNull()) pixmap = QPixmap(DocumentRelativeName(name));
    if (pixmap.isNull()) pixmap = QPixmap(name);
    if (pixmap.isNull()) return nullptr;
    loaded_ = std::make_unique<QPixmap>(pixmap);
    return loaded_.get();
}

const QPixmap* PVpictureC::GetScaledPixmap(PVviewC* view) {
    const QPixmap* source = LoadPixmap();
    if (!source || !view) return nullptr;
    const PVrectT b = GetBbox();
    const int32_t lw = LineWidth();
    // The image lies inside the frame: a box 100 wide with line width 2 leaves 96 for it.
    const PVrectT inner = PVrectT::Init(b.top + lw, b.left + lw, b.bottom - lw, b.right - lw);
    PVrectT d = view->PortRectToDevice(inner);
    const int w = std::abs(d.right - d.left), h = std::abs(d.bottom - d.top);
    if (w == source->width() && h == source->height()) return source;
    // With the ratio kept, the result can be smaller than the room asked for: a 400 by 200 image
    // in 100 by 100 pixels becomes 100 by 50. It then fails this test and is scaled again on the
    // next call, until the box has the image's ratio.
    if (scaled_ && scaled_->width() == w && scaled_->height() == h) return scaled_.get();
    scaled_.reset();
    QPixmap made = source->scaled(w, h, lockAspectRatio_ ? Qt::KeepAspectRatio : Qt::IgnoreAspectRatio,
                                  Qt::SmoothTransformation);
    // An empty target size gives a null pixmap, and Draw then falls back to the plain box.
    if (made.isNull()) return nullptr;
    scaled_ = std::make_unique<QPixmap>(made);
    d.right = d.left + scaled_->width();
    d.bottom = d.top + scaled_->height();
    const PVrectT p = view->DeviceRectToPort(d);
    // The top left corner stays and the box takes the scaled image's size in port units. The flag
    // is cleared so that later rescales, at another zoom for example, leave the box alone.
    if (refit_) {
        SetBbox(PVrectT::Init(b.top, b.left, b.top + (p.bottom - p.top), b.left + (p.right - p.left)));
        refit_ = false;
    }
    return scaled_.get();
}

int PVpictureC::Draw(PVviewC* view, CallContextT* context) {
    if (HasFlag(FlagInvisibleE)) return 0;
    if (const QPixmap* p = GetScaledPixmap(view)) {
        const PVrectT b = GetBbox();
        view->DrawPixmap(PVpointT::Init(b.left + LineWidth(), b.top + LineWidth()), *p);
        // The box is drawn over the image only on request, but without an image it is drawn
        // whatever the flag says, so the object stays visible.
        if (!drawRectangle_) return 1;
    }
    BoxC::Draw(view, context);
    return 1;
}

int PVpictureC::Erase(PVviewC* view, const PVvalT& arg) {
    return BoxC::Erase(view, arg);
}

int PVpictureC::Copy(PVgocC*& out, CallContextT*) {
    out = new PVpictureC(*this);
    return 1;
}

int PVpictureC::Highlite(PVviewC* view, const PVvalT& arg) {
    // Answers 1 as if done, though nothing is drawn.
    return HasFlag(FlagNotSelectableE) ? 1 : BoxC::Highlite(view, arg);
}

int PVpictureC::Unhighlite(PVviewC* view, const PVvalT& arg) {
    return HasFlag(FlagNotSelectableE) ? 1 : BoxC::Unhighlite(view, arg);
}

int PVpictureC::Move(const PVpointT& d, CallContextT* context) {
    const int32_t hit = context ? context->hitCode : 0;
    PVrectT r = GetBbox();
    // Without a context, or with a hit code that is no corner, the whole box shifts and keeps its
    // size, so no refit is needed.
    if (!cornerKind(hit)) {
        r.Offset(d.x, d.y);
    } else if (lockAspectRatio_) {
        r = withCorner(r, hit, constrainCorner(r, hit, d));
    } else {
        PVpointT grabbed, fixed;
        corners(r, hit, grabbed, fixed);
        r = withCorner(r, hit, PVpointT::Init(grabbed.x + d.x, grabbed.y + d.y));
    }
    if (cornerKind(hit)) refit_ = true;
    SetBbox(r);
    return 1;
}

int PVpictureC::Drag(DragC* drag, CallContextT* context) {
    if (!lockAspectRatio_) return BoxC::Drag(drag, context);
    const PVrectT b = GetBbox();
    PVpointT p1 = PVpointT::Init(b.left, b.top), p2 = PVpointT::Init(b.right, b.bottom);
    const int32_t hit = context ? context->hitCode : 0;
    const int32_t kind = cornerKind(hit);
    PVpointT grabbed, fixed;
    corners(b, hit, grabbed, fixed);
    // Snapping applies to the point that leads the movement: the grabbed corner, or the top left
    // one when the whole box moves.
    ComputeSnapOffset(context ? context->View() : nullptr, kind ? grabbed : p1);
    const PVpointT s = SnapOffset();
    if (kind) {
        const PVrectT moved = withCorner(b, hit, PVpointT::Init(grabbed.x + s.x, grabbed.y + s.y));
        p1 = PVpointT::Init(moved.left, moved.top);
        p2 = PVpointT::Init(moved.right, moved.bottom);
    } else {
        p1 = PVpointT::Init(p1.x + s.x, p1.y + s.y);
        p2 = PVpointT::Init(p2.x + s.x, p2.y + s.y);
    }
    // Only the rubber-band image is added here; the box itself changes in Move.
    if (drag) drag->AddImage(kind ? kind : int32_t(DragC::RectE), p1, p2);
    return 1;
}

int PVpictureC::LoadData(PVviewC* view, CallContextT*) {
    // Prepares the pixmap ahead of Draw; a failed load still answers 1.
    GetScaledPixmap(view);
    return 1;
}
