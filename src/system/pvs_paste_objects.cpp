#include "system/pvs_paste_objects.h"

#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"

namespace {

constexpr int kCancelled = 5;

// Adds the copy to the container, else to the container's application owner; false when neither took it.
bool place(PVbaseC* container, PVgocC* copy) {
    auto* target = dynamic_cast<PVcontainerC*>(container);
    if (target && !target->AddKid(copy).IsEmpty()) return true;
    auto* owner = container ? dynamic_cast<PVcontainerC*>(container->FindApplicationOwner()) : nullptr;
    return owner && !owner->AddKid(copy).IsEmpty();
}

} // namespace

int pvs_paste_objects(const std::vector<PVbaseC*>& objects) {
    PVsysC* sys = PVsysC::Root();
    PVcontextT* context = sys ? sys->CurrentContext() : nullptr;
    if (!context || context->empty()) return kCancelled;
    const PVctxEntryT& main = context->front();
    CallContextT call;
    for (PVbaseC* object : objects) {
        auto* original = dynamic_cast<PVgocC*>(object);
        if (!original) continue;
        call.operation = kPasteCopyEvent;
        PVgocC* copy = nullptr;
        original->Copy(copy, &call);
        if (!copy) continue;
        original->HandleEvent(&call);
        call.operation = kPastePlaceEvent;
        if (!place(main.contextObject, copy)) {
            delete copy;
            continue;
        }
        copy->HandleEvent(&call);
    }
    for (const auto& window : sys->Windows())
        if (window->Document() == main.document) window->DrawActivePage();
    return 1;
}

int pvs_move_each(const std::vector<PVbaseC*>& objects, const PVpointT& offset, CallContextT* context) {
    for (PVbaseC* object : objects)
        if (auto* goc = dynamic_cast<PVgocC*>(object)) goc->Move(offset, context);
    return 1;
}

int pvs_drag_each(const std::vector<PVbaseC*>& objects, DragC* drag, CallContextT* context,
                  uint64_t& kindMask) {
    for (PVbaseC* object : objects) {
        auto* goc = dynamic_cast<PVgocC*>(object);
        if (!goc) continue;
        goc->Drag(drag, context);
        const int32_t type = goc->GoTypeId();
        if (type >= 0 && type < 64) kindMask |= uint64_t(1) << type;
    }
    return 1;
}
