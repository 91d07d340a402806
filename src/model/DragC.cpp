/*
 * Runs one drag as a small state machine over a list of images. Images are added first, then Arm
 * resets the points, and HandOff passes each mouse event to Start, Step or End. The steps share
 * startPoint and lastPoint: the first gives the total offset, the second the offset since the
 * previous event. Overrides of the highlight defaults are saved on first use and put back when the
 * drag ends or is destroyed.
 */
#include "model/DragC.h"

#include "model/CallContextT.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocC.h"

#include <algorithm>
#include <cstring>

namespace {

// The call-context code an object's Drag sees while the drag moves it.
constexpr int32_t kObjectDragCode = 10000;
// Fix bits that keep the images from jumping to the pointer (the second x is not among them).
constexpr int32_t kJumpBlockers = DragImageC::FixFirstXE | DragImageC::FixFirstYE | DragImageC::FixSecondYE;

// A new two-point image of the kind the flags ask for; members try the circle after the ratio box.
std::unique_ptr<DragImageC> makeImage(int32_t flags, const PVpointT& p0, const PVpointT& p1, bool member) {
    if (flags & DragImageC::KeepRatioE) return std::make_unique<DragImageCarC>(flags, p0, p1);
    // A member is made whatever its flags are, so a group holds no null pointers. A top-level
    // image without a shape flag answers null, and AddImage then uses up no id.
    if (member) {
        if (flags & DragImageC::CircleE) return std::make_unique<DragImageCircC>(flags, p0, p1);
        return std::make_unique<DragImage2ptC>(flags, p0, p1);
    }
    if (flags & (DragImageC::LineE | DragImageC::RectE))
        return std::make_unique<DragImage2ptC>(flags, p0, p1);
    if (flags & DragImageC::CircleE) return std::make_unique<DragImageCircC>(flags, p0, p1);
    return nullptr;
}

} // namespace

DragC::DragC(const DragC& o)
    : originContext(o.originContext), dropContext(o.dropContext), previousContext(o.previousContext),
      imagesShown(o.imagesShown), flags(o.flags), lastPoint(o.lastPoint), startPoint(o.startPoint),
      dropPoint(o.dropPoint), endEvent(o.endEvent), started(o.started), mode(o.mode),
      imageCount(o.imageCount), imagesBox(o.imagesBox), saved_(o.saved_) {}

DragC& DragC::operator=(const DragC& o) {
    if (this == &o) return *this;
    flags = o.flags;
    started = o.started;
    originContext = o.originContext;
    dropContext = o.dropContext;
    previousContext = o.previousContext;
    saved_ = o.saved_;
    return *this;
}

DragC::~DragC() {
    Set("ResetHighlite", PVvalT::Null());
}

DragImageGroupC* DragC::FindGroup(int32_t id) const {
    // The cast answers null for an image that is not a group, so AddImage with such an id adds
    // nothing.
    for (const auto& image : images_)
        if (image->id == id) return dynamic_cast<DragImageGroupC*>(image.get());
    return nullptr;
}

int32_t DragC::AddImage(int32_t f, const PVpointT& p0, const PVpointT& p1, int32_t groupId) {
    if (f & DragImageC::FreezeContextE) flags |= ContextFrozenE;
    // The group takes the next id, and the second call, with NewGroupE cleared so that it ends,
    // makes the first member from the same points. Members keep id 0 and do not advance
    // imageCount, so UpdateImage reaches them only through their group.
    if (f & DragImageC::NewGroupE) {
        auto group = std::make_unique<DragImageGroupC>(f);
        group->id = ++imageCount;
        const int32_t id = group->id;
        images_.push_back(std::move(group));
        AddImage(f & ~DragImageC::NewGroupE, p0, p1, id);
        return id;
    }
    if (groupId != 0) {
        if (DragImageGroupC* group = FindGroup(groupId)) group->members.push_back(makeImage(f, p0, p1, true));
        return imageCount;
    }
    std::unique_ptr<DragImageC> image = makeImage(f, p0, p1, false);
    if (!image) return imageCount;
    image->id = ++imageCount;
    images_.push_back(std::move(image));
    return imageCount;
}

int DragC::UpdateImage(int32_t id, int32_t f, PVgocC* object, const PVviewC* view) {
    if (f & DragImageC::FreezeContextE) flags |= ContextFrozenE;
    for (auto& image : images_)
        if (image->id == id) {
            image->Attach(f, object, view);
            return 1;
        }
    return 0;
}

int DragC::Arm(int32_t dragFlags, const PVviewC& view) {
    if (images_.empty()) return 0;
    flags |= dragFlags;
    started = 0;
    lastPoint = startPoint = PVpointT();
    SetView(view);
    // Start measures the anchor jump from this box, so it must be ready before the first event.
    if (dragFlags & AnchorBoxE) ComputeImagesBox();
    return 1;
}

void DragC::ComputeImagesBox() {
    // An inside-out box gives way to the first real one. If no image offers a box, left stays
    // greater than right, which Start tests before it anchors.
    imagesBox = PVrectT::Init(1000000000, 1000000000, -1000000000, -1000000000);
    for (const auto& image : images_) {
        const PVrectT b = image->GetBox();
        if (b.top == 0 && b.left == 0 && b.bottom == 0 && b.right == 0) continue;
        imagesBox.top = std::min(imagesBox.top, b.top);
        imagesBox.left = std::min(imagesBox.left, b.left);
        imagesBox.bottom = std::max(imagesBox.bottom, b.bottom);
        imagesBox.right = std::max(imagesBox.right, b.right);
    }
}

int32_t DragC::HandOff(int32_t type, const PVpointT& p, const PVvalT& context, bool& drawNow) {
    drawNow = false;
    // The event that starts the drag moves nothing by a step and leaves drawNow false; movement
    // begins with the next event.
    if (!started && type != DoubleClickEv) return Start(type, p);
    // A click ends a running drag without any flag; the other event types need theirs.
    const bool ends = type == ClickEv || (type == DragStopEv && (flags & EndOnDragStopE)) ||
                      (type == DragStartEv && (flags & EndOnDragStartE)) ||
                      (type == MoveEv && (flags & EndOnMoveE)) ||
                      (type == DoubleClickEv && (flags & EndOnDoubleClickE));
    if (ends) {
        End(type, p, context);
        return EndedE;
    }
    Step(p);
    drawNow = true;
    return HandledE;
}

int32_t DragC::Start(int32_t type, const PVpointT& p) {
    const bool onClick = (flags & StartOnClickE) && type == ClickEv;
    const bool onDrag = (flags & StartOnDragE) && (type == DragStartEv || type == DragEv);
    const bool onMove = (flags & StartOnMoveE) && type == MoveEv;
    if (!onClick && !onDrag && !onMove) return IgnoredE;
    // A drag begun by a click has no button held down, so the next drag start ends it just as a
    // second click would.
    if (onClick) flags |= EndOnDragStartE;
    mode = onDrag ? 1 : 2;
    started = 1;
    startPoint = lastPoint = p;
    for (auto& image : images_)
        image->SetStart(p);
    // A box with no corner of its own yet (the sentinel) would throw the images off the page.
    if ((flags & AnchorBoxE) && imagesBox.left <= imagesBox.right) {
        // With the box's corner at (100, 50) and the pointer at (130, 70), the images jump by (30,
        // 20) to put that corner under the pointer. startPoint becomes (100, 50), so the drop
        // offset includes the jump.
        const int32_t dx = p.x - imagesBox.left, dy = p.y - imagesBox.top;
        for (auto& image : images_)
            image->Move(dx, dy);
        startPoint = PVpointT::Init(startPoint.x - dx, startPoint.y - dy);
    }
    return HandledE;
}

void DragC::End(int32_t type, const PVpointT& p, const PVvalT& context) {
    // The images stay where the last step put them; GetImageDeltas works from dropPoint, so the
    // final position counts without another move.
    dropPoint = p;
    endEvent = type;
    imagesShown = false;
    previousContext = dropContext;
    dropContext = context;
    Set("ResetHighlite", PVvalT::Null());
}

void DragC::Step(const PVpointT& p) {
    // Each image gets the offset its Move expects. With the start at (10, 10), the last point at
    // (30, 10) and the pointer at (35, 12), a plain image gets the step (5, 2). An object that
    // steers its image is handed the total (25, 2) and may change it in the call's point. A ratio
    // image gets the pointer position itself.
    const int32_t dx = p.x - lastPoint.x, dy = p.y - lastPoint.y;
    for (auto& image : images_) {
        PVpointT offset = PVpointT::Init(dx, dy);
        if ((image->flags & DragImageC::ObjectMoveE) && image->object) {
            CallContextT call;
            call.operation = kObjectDragCode;
            call.point = PVpointT::Init(p.x - startPoint.x, p.y - startPoint.y);
            call.SetView(View());
            image->object->Drag(this, &call);
            offset = call.point;
        } else if (image->flags & DragImageC::KeepRatioE) {
            offset = p;
        }
        image->Move(offset.x, offset.y);
    }
    lastPoint = p;
}

void DragC::MoveImagesTo(const PVpointT& p) {
    // One image with a blocking bit holds back the jump for all, so the images stay in line with
    // each other.
    for (const auto& image : images_)
        if (image->flags & kJumpBlockers) return;
    if (!imagesShown || images_.empty()) return;
    const PVpointT r = images_.front()->Reference();
    for (auto& image : images_)
        image->Move(p.x - r.x, p.y - r.y);
    // startPoint shifts by the distance between pointer and reference, so later offsets count from
    // where the reference began. With the start at (10, 10), the last point at (30, 30) and the
    // reference now at (25, 28), it becomes (5, 8).
    startPoint = PVpointT::Init(startPoint.x - (lastPoint.x - r.x), startPoint.y - (lastPoint.y - r.y));
    lastPoint = p;
}

void DragC::DrawImages(DragPainterI& painter) const {
    for (const auto& image : images_)
        image->Draw(painter);
}

PVvalT DragC::GetImageDeltas(int32_t id, const char* name) const {
    if (std::strcmp(name, "Deltas") != 0) return PVvalT::Null();
    for (const auto& image : images_) {
        if (image->id != id) continue;
        // A ratio image answers its constrained size change, since the pointer's travel ignores
        // the ratio. Other images, groups included, answer the travel from startPoint to the drop.
        if (auto* ratio = dynamic_cast<const DragImageCarC*>(image.get()))
            return PVvalT::InitPoint(PVpointT::Init(ratio->deltaX, ratio->deltaY));
        return PVvalT::InitPoint(PVpointT::Init(dropPoint.x - startPoint.x, dropPoint.y - startPoint.y));
    }
    return PVvalT::Null();
}

int DragC::Get(const char* name, PVvalT& out, const PVvalT& arg) const {
    if (std::strcmp(name, "RestoreSnapGrid") == 0) {
        out = PVvalT::InitInt((flags & RestoreSnapE) ? 1 : 0);
        return 1;
    }
    if (std::strcmp(name, "Image") == 0) return arg.GetContext() && arg.GetContext()->operation == 1;
    return 0;
}

int DragC::Set(const char* name, const PVvalT& value) {
    PVdefaultsI* defaults = pvs_defaults();
    if (std::strcmp(name, "ResetHighlite") == 0) {
        if (!defaults) return 1;
        for (const SavedT& s : saved_)
            if (s.saved) defaults->SetGlobalDefault(s.global, s.value);
        return 1;
    }
    for (SavedT& s : saved_) {
        if (std::strcmp(name, s.name) != 0) continue;
        if (!defaults) return 0;
        // Only the first override reads the old default: if it was 2, setting 5 and then 7 still
        // restores 2.
        if (!s.saved) {
            s.value = pvs_get_default(-1, s.global);
            s.saved = true;
        }
        defaults->SetGlobalDefault(s.global, value);
        return 1;
    }
    return 0;
}
