// The rubber-band images of a drag in progress: outlines that follow the pointer until the drag ends.
// Graphic objects add their images; the drag operation moves and draws them.
#pragma once

#include "model/PVrectT.h"
#include "model/PVvalT.h"

#include <cstdint>
#include <vector>

class PVviewC;

class DragC {
public:
    enum FlagE : int32_t {
        LineE = 0x1,
        RectE = 0x2,
        CircleE = 0x4,
        // A point coordinate that stays put while the pointer moves.
        FixFirstXE = 0x8,
        FixFirstYE = 0x10,
        FixSecondXE = 0x20,
        FixSecondYE = 0x40,
        // The image starts a new group, whose id AddImage answers.
        NewGroupE = 0x40000,
        // The image keeps the width-to-height ratio of its two points.
        KeepRatioE = 0x400000,
    };

    struct ImageT {
        int32_t id = 0;
        int32_t flags = 0;
        PVpointT first;
        PVpointT second;
        // The group the image belongs to; 0 for none.
        int32_t group = 0;
        // A copy of the drag's view, or null.
        PVvalT view;
    };

    explicit DragC(const PVviewC* view = nullptr);

    // Adds a line (1), rectangle (2) or circle (4) image between the points, in the group given, and
    // answers its id, or the id of the new group it starts (NewGroupE); with none of these kinds nothing
    // is added and the number of images is answered.
    int32_t AddImage(int32_t flags, const PVpointT& first, const PVpointT& second, int32_t group = 0);
    // The pointer moved by the offset: each image point moves unless its flags hold it.
    void MoveBy(const PVpointT& offset);
    const std::vector<ImageT>& Images() const { return images_; }

private:
    PVvalT view_;
    std::vector<ImageT> images_;
    int32_t nextId_ = 0;
    int32_t nextGroup_ = 0;
};
