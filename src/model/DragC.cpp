#include "model/DragC.h"

DragC::DragC(const PVviewC* view) {
    if (view) view_ = PVvalT::InitView(*view);
}

int32_t DragC::AddImage(int32_t flags, const PVpointT& first, const PVpointT& second, int32_t group) {
    if (!(flags & (LineE | RectE | CircleE))) return int32_t(images_.size());
    ImageT image;
    image.id = ++nextId_;
    image.flags = flags;
    image.first = first;
    image.second = second;
    image.view = view_;
    image.group = (flags & NewGroupE) ? ++nextGroup_ : group;
    images_.push_back(std::move(image));
    return (flags & NewGroupE) ? images_.back().group : images_.back().id;
}

void DragC::MoveBy(const PVpointT& d) {
    for (ImageT& image : images_) {
        if (!(image.flags & FixFirstXE)) image.first.x += d.x;
        if (!(image.flags & FixFirstYE)) image.first.y += d.y;
        if (!(image.flags & FixSecondXE)) image.second.x += d.x;
        if (!(image.flags & FixSecondYE)) image.second.y += d.y;
    }
}
