// Page owners and program dialogs made through the root's "PGO" and "Dialog" kinds, and the debug dump.
#include "system/PVsysC.h"

#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "model/PVgocC.h"
#include "system/PVlapiDialogC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <string>

namespace {

PVsysC::DialogFactoryT& dialogFactory() {
    static PVsysC::DialogFactoryT f = PVlapiDialogC::Make;
    return f;
}

// A list element that is a non-empty text.
bool nonEmptyText(const PVvalT* v) {
    return v && v->IsText() && !v->AsString().IsEmpty();
}

} // namespace

void PVsysC::SetDialogFactory(DialogFactoryT factory) {
    dialogFactory() = factory ? std::move(factory) : PVlapiDialogC::Make;
}

int PVsysC::NewDialog(IterIdC& it, const StringC& kind, const PVvalT& value) {
    const PVvalT::ListT* list = value.GetList();
    // Name, an element passed on unchanged, and the drawing area's name; a fourth element is optional.
    if (!list || list->size() < 3 || list->size() > 4) return 0;
    if (!nonEmptyText((*list)[0]) || !nonEmptyText((*list)[2])) return 0;
    if (list->size() == 4 && !nonEmptyText((*list)[3])) return 0;
    if (!dialogFactory() || !(*list)[1]) return 0;
    std::unique_ptr<PVwinBaseC> dialog =
        dialogFactory()(*(*list)[0], *(*list)[1], *(*list)[2], list->size() == 4 ? (*list)[3] : nullptr);
    if (!dialog) return 0;
    PVwinBaseC* made = dialog.get();
    AddWindow(std::move(dialog));
    currentWindow_ = made;
    Place(it, KindWindowE, kind, made);
    return 1;
}

int PVsysC::NewPageOwner(IterIdC& it, const PVvalT& value) {
    PVdssObjC* shared = nullptr;
    if (value.Type() == PVvoidPtrE) {
        auto* object = dynamic_cast<PVgocC*>(static_cast<PVbaseC*>(value.GetPointer()));
        shared = object ? object->GetDatasetObject() : nullptr;
        if (!shared) return 0;
    } else if (const StringC name = value.AsString(); name.IsEmpty()) {
        // A page owner made for the current context shares its data, provided there is data to share.
        PVcontextT* context = CurrentContext();
        PVpageOwnerC* current = context && !context->empty() ? context->front().pageOwner : nullptr;
        if (current) {
            shared = current->GetDatasetObject();
            if (!shared || !shared->GetLink()) return 0;
        }
    } else if (const KidListT* kids = Kids()) {
        for (const auto& slot : *kids) {
            auto* owner = dynamic_cast<PVpageOwnerC*>(slot->Held());
            PVdssObjC* dss = owner ? owner->GetDatasetObject() : nullptr;
            // The search ends at the first page owner without a dataset link.
            if (!dss || !dss->GetLink()) break;
            if (dss->GetLink()->Name() == name) {
                shared = dss;
                break;
            }
        }
    }
    auto* owner = shared ? new PVpageOwnerC(shared) : new PVpageOwnerC();
    XactionIDC record = AddKid(owner);
    if (record.IsEmpty()) {
        delete owner;
        return 0;
    }
    GetIterOn(it, "Kid", owner);
    return 1;
}

void PVsysC::DebugDump(FILE* stream, const char* indent) const {
    const std::string grown = std::string(indent) + "  ";
    std::fprintf(stream, "PVsys:0x%p\n", static_cast<const void*>(this));
    std::fprintf(stream, "ZSL iterators:\n");
    for (const auto& it : iterators_)
        std::fprintf(stream, "%s%s:%p = %d\n", grown.c_str(), it->RelationName().c_str(),
                     static_cast<const void*>(it->Designated()), int(it->Serial()));
    std::fprintf(stream, "Iterators:\n");
    IterIdC::DumpRegistry(stream, "    ");
    std::fprintf(stream, "PVsys Windows:\n");
    for (const auto& w : windows_)
        w->DebugDump(stream, grown.c_str());
    std::fprintf(stream, "PVsys Objects:\n");
    for (const auto& d : documents_)
        d->DebugDump(stream, grown.c_str());
}
