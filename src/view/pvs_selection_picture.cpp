#include "view/pvs_selection_picture.h"

#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "model/PVrectT.h"
#include "model/PVrootLinkT.h"
#include "plotdev/GPlot.h"
#include "view/PVviewC.h"

#include <cstdlib>
#include <memory>
#include <vector>

namespace {

// The space between equations stacked for the equation manager, in page units.
constexpr int32_t kEquationGap = 120;

// The graphic object, when it is there and not deleted.
PVgocC* liveObject(PVbaseC* object) {
    return object && !object->IsDeleted() ? dynamic_cast<PVgocC*>(object) : nullptr;
}

int32_t pictureMargin() {
    return PVsaturate(int64_t(PVbaseC::GlobalDefault("ClipboardMarginWidth").AsInt()) *
                      PVbaseC::GlobalDefault("PVSpixelSize").AsInt());
}

// The area grown by the margin; a view of it on the device (a clipboard device of its size in mode 4)
// made from the current view; then each object drawn with its call context. A device opened here is
// closed here, also when no view can be made.
bool drawPicture(PVrectT area, GPlot* device, int32_t operation, int32_t mode,
                 const std::vector<std::pair<PVgocC*, CallContextT*>>& drawn) {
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
        for (const auto& [object, context] : drawn) {
            context->operation = operation;
            view.SetExtentClip(false);
            object->Draw(&view, context);
        }
    }
    // A clipboard that could not be filled is no picture.
    return !opened || gplot_close(target) == 0;
}

} // namespace

bool pvs_copy_selection_to_clipboard(PVgocC& container, GPlot* device, int32_t operation, int32_t mode) {
    const PVgocC::SelectListT* list = container.SelectList();
    if (!(container.GocState() & PVgocC::GocSelectOwnerE) || !list || list->empty()) return false;

    std::vector<std::pair<PVgocC*, CallContextT*>> drawn;
    PVrectT area;
    for (const auto& entry : *list) {
        PVgocC* object = liveObject(entry->Object().GetObject());
        if (!object) continue;
        PVvalT box;
        object->Get("PrintSelectedBBox", box);
        if (drawn.empty())
            area = box.GetRect();
        else
            area.Include(box.GetRect());
        if (!entry->GetCallContext()) {
            CallContextT fresh;
            entry->SetCallContext(&fresh);
        }
        drawn.emplace_back(object, entry->GetCallContext());
    }
    if (drawn.empty()) return false;
    return drawPicture(area, device, operation, mode, drawn);
}

bool pvs_copy_selection_for_equation_manager(GPlot* device, int32_t operation, int32_t mode,
                                             PVeqItemListT& items, const PVobjectResolverT& resolve) {
    if (items.items.empty() || !resolve) return false;
    PVrectT area;
    std::vector<PVgocC*> placed;
    for (items.cursor = 0; items.cursor < int32_t(items.items.size()); ++items.cursor) {
        PVeqItemT& item = items.items[size_t(items.cursor)];
        PVgocC* object = liveObject(resolve(item.id));
        if (!object) continue;
        PVvalT value;
        object->Get("PrintSelectedBBox", value);
        const PVrectT b = value.GetRect();
        if (area.right - area.left < b.right - b.left) area.right = area.left + (b.right - b.left);
        item.xOffset = area.left - b.left;
        item.yOffset = area.bottom - b.top + kEquationGap;
        area.bottom += (b.bottom - b.top) + kEquationGap;
        placed.push_back(object);
    }
    items.cursor = -1;
    if (placed.empty()) return false;
    std::vector<CallContextT> contexts(placed.size());
    std::vector<std::pair<PVgocC*, CallContextT*>> drawn;
    for (size_t i = 0; i < placed.size(); ++i)
        drawn.emplace_back(placed[i], &contexts[i]);
    return drawPicture(area, device, operation, mode, drawn);
}
