// The view layer's registration with the object model below it.
#include "view/PVrawViewT.h"
#include "view/PVviewC.h"

#include "model/PVvalT.h"
#include "model/PVviewOpsT.h"

#include <vector>

namespace {

// Builds an owned value's copy with T's copy constructor. Its partner below must be registered
// with the same T, since deleting through a void pointer needs the real type back.
template <class T> void* copyOf(const void* p) {
    return new T(*static_cast<const T*>(p));
}
template <class T> void release(void* p) {
    delete static_cast<T*>(p);
}

// The list holds raw pointers, so it needs its own pair: copying the vector alone would share the
// views between two values.
void* copyViewList(const void* p) {
    return new std::vector<PVviewC*>(pv_copy_view_list(*static_cast<const std::vector<PVviewC*>*>(p)));
}
void releaseViewList(void* p) {
    auto* list = static_cast<std::vector<PVviewC*>*>(p);
    // The views go first; deleting the vector would free only its pointers.
    pv_delete_view_list(*list);
    delete list;
}

PVviewOpsT viewOps() {
    PVviewOpsT ops;
    ops.viewLayer = [](const PVviewC* v) { return v->GetLayerId(); };
    ops.pixelSize = [](const PVviewC* v) { return v->GetPixelSize(); };
    ops.setExtentClip = [](PVviewC* v, bool on) { v->SetExtentClip(on); };
    ops.clearRect = [](PVviewC* v, const PVrectT& r) { v->ClearRect(r); };
    ops.drawHighliteRect = [](PVviewC* v, const PVrectT& r) { v->DrawHighliteRect(r); };
    ops.beginHighlite = [](PVviewC* v, int32_t type, int32_t width, int32_t color) {
        v->SetLineType(type);
        v->SetLineWidth(width);
        v->SetForegroundColor(color);
        v->SetFillPattern(-1);
        // Read before the switch to mode 1, because the caller must hand this value to
        // endHighlite. Line style, colour, fill and extent clip are not handed back.
        const int32_t mode = v->DrawMode();
        v->SetDrawMode(1);
        v->SetExtentClip(false);
        v->BeginDrawBatch();
        return mode;
    };
    ops.endHighlite = [](PVviewC* v, int32_t mode) {
        // The batch is closed while the highlight's mode still holds; only then does the caller's
        // mode return.
        v->EndDrawBatch();
        v->SetDrawMode(mode);
    };
    return ops;
}

} // namespace

void pvs_install_view_layer() {
    // Installed again whenever the operations were taken away, so tests can swap them.
    if (PVviewOpsT::Get().viewLayer) return;
    // Installing fills viewLayer, which the test above takes as the mark that the table is in
    // place.
    PVviewOpsT::Install(viewOps());
    PVvalT::RegisterOwnedType(PVviewE, {copyOf<PVviewC>, release<PVviewC>});
    PVvalT::RegisterOwnedType(PVviewListE, {copyViewList, releaseViewList});
    PVvalT::RegisterOwnedType(PVrawViewE, {copyOf<PVrawViewT>, release<PVrawViewT>});
}
