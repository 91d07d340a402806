#include "view/pvs_selection_picture.h"

#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "model/PVrootLinkT.h"
#include "plotdev/GPlot.h"
#include "view/PVviewC.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The selected kid of an entry, when it is there and not deleted.
PVgocC* liveObject(const HitRecordT& entry) {
    PVbaseC* object = entry.Object().GetObject();
    return object && !object->IsDeleted() ? dynamic_cast<PVgocC*>(object) : nullptr;
}

int32_t pictureMargin() {
    return PVbaseC::GlobalDefault("ClipboardMarginWidth").AsInt() *
           PVbaseC::GlobalDefault("PVSpixelSize").AsInt();
}

} // namespace

bool pvs_copy_selection_to_clipboard(PVgocC& container, GPlot* device, int32_t operation, int32_t mode) {
    const PVgocC::SelectListT* list = container.SelectList();
    if (!(container.GocState() & PVgocC::GocSelectOwnerE) || !list || list->empty()) return false;

    std::vector<std::pair<PVgocC*, HitRecordT*>> drawn;
    PVrectT area;
    for (const auto& entry : *list) {
        PVgocC* object = liveObject(*entry);
        if (!object) continue;
        PVvalT box;
        object->Get("PrintSelectedBBox", box);
        if (drawn.empty())
            area = box.GetRect();
        else
            area.Include(box.GetRect());
        drawn.emplace_back(object, entry.get());
    }
    if (drawn.empty()) return false;
    const int32_t m = pictureMargin();
    area = PVrectT::Init(area.top - m, area.left - m, area.bottom + m, area.right + m);

    PVviewC* current = PVrootLinkT::CurrentView();
    if (!current) return false;
    GPlot* target = device;
    if (mode == PVpictureClipboardE)
        target =
            gplot_open_clipboard_new(0, std::abs(area.right - area.left), std::abs(area.top - area.bottom));
    const bool opened = target && target != device;
    {
        PVviewC view(*current, target, area);
        for (auto& [object, entry] : drawn) {
            if (!entry->GetCallContext()) {
                CallContextT fresh;
                entry->SetCallContext(&fresh);
            }
            CallContextT* context = entry->GetCallContext();
            context->operation = operation;
            view.SetExtentClip(false);
            object->Draw(&view, context);
        }
    }
    // A clipboard that could not be filled is no picture.
    return !opened || gplot_close(target) == 0;
}
