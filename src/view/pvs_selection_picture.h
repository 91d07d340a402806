// Pictures of a container's selection drawn into a device other than a window: the clipboard (mode 4)
// or a printer device handed in (mode 2). They live with the views because the object model does not
// reach the plot device.
#pragma once

#include <cstdint>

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
