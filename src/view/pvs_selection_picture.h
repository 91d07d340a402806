// Pictures of a container's selection drawn into a device other than a window: the clipboard (mode 4)
// or a printer device handed in (mode 2). They live with the views because the object model does not
// reach the plot device.
#pragma once

#include "sys/StringC.h"

#include <cstdint>
#include <functional>
#include <vector>

class PVbaseC;
class PVgocC;
struct GPlot;

enum PVpictureModeE : int32_t {
    PVpicturePrintE = 2,
    PVpictureClipboardE = 4,
};

// Draws the selected, not deleted objects of a select owner, with the "ClipboardMarginWidth" margin,
// into the device (mode 4 opens a clipboard device of the picture's size when none is given). Every
// entry's call context gets the operation code. True when a picture was drawn.
bool pvs_copy_selection_to_clipboard(PVgocC& container, GPlot* device, int32_t operation, int32_t mode);

// An equation-manager item: the id text of an object and the offsets that stack the objects in one column.
struct PVeqItemT {
    StringC id;
    int32_t xOffset = 0;
    int32_t yOffset = 0;
};

// The items with their cursor (-1 for none).
struct PVeqItemListT {
    std::vector<PVeqItemT> items;
    int32_t cursor = -1;
};

// Finds the object an id text names, or null.
using PVobjectResolverT = std::function<PVbaseC*(const StringC&)>;

// Stacks the found, not deleted objects left-aligned one below the other, 120 page units apart, filling
// each item's offsets, and draws them where they are into the device as above. True when a picture was
// drawn.
bool pvs_copy_selection_for_equation_manager(GPlot* device, int32_t operation, int32_t mode,
                                             PVeqItemListT& items, const PVobjectResolverT& resolve);
