// The state the operations of one running command share. The controller makes one per started command
// (a pushed drag command shares the one below it); callers that run one operation directly make one for
// that call.
#pragma once
#include "command/PVopResultE.h"
#include "model/PVpropsC.h"
#include "model/PVrectT.h"
#include "model/PVvalT.h"
#include "sys/StringC.h"
#include "view/PVviewC.h"

#include <cstdint>
#include <vector>

class AvalT;
class DragC;

struct OpContextT {
    // Bits of flags.
    enum FlagE : int32_t {
        SharedWithDragE = 0x1,
        ViewCommandInDragE = 0x2,
        OnscreenEditPendingE = 0x4,
        NoUndoNextDefaultE = 0x8,
        NoRedrawNextDefaultE = 0x10,
    };
    // The kind bit that marks a command run in base-context-only mode.
    static constexpr int32_t kBaseContextOnlyKind = 4;

    // Made and released by the drag operations; one left when its command ends goes with the controller's
    // context.
    DragC* drag = nullptr;
    PVpropsC props;
    // Owned by the poly operations, which hand it to the new shape; one left when its command ends goes
    // with the controller's context.
    std::vector<PVpointT>* polyPoints = nullptr;
    StringC directory;
    StringC fileName;
    PVvalT value;
    // The on-screen editor's handle; not released here.
    AvalT* editObject = nullptr;
    // Repaints the command's feedback; non-null also counts as a drag in progress.
    OpHandlerT redraw = nullptr;
    PVpointT hitPoint;
    // The last mouse point the command saw, in page units.
    PVpointT point;
    int32_t command = 0;
    int32_t kind = 0;
    uint64_t kindMask = 0;
    int32_t clickModifiers = 0;
    int32_t flags = 0;
    PVviewC editView;
};

// The kind mask of a graphic-object type code: 0 none, 1 to 63 that bit, -1 every bit; other codes 0.
uint64_t pvs_kind_mask_of_code(int32_t code);
