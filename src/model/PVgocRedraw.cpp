// Redraw marking over the draw list and the two redraw passes of a container.
#include "model/CallContextT.h"
#include "model/PVgocC.h"
#include "model/PVrootLinkT.h"
#include "model/PVviewOpsT.h"

namespace {

// True only when width and height are both zero; a horizontal or vertical line still counts as an
// area to redraw.
bool isPoint(const PVrectT& r) {
    return r.left == r.right && r.top == r.bottom;
}

int32_t layerOfView(const PVviewC* view) {
    const PVviewOpsT& ops = PVviewOpsT::Get();
    return view && ops.viewLayer ? ops.viewLayer(view) : 0;
}

PVgocC* kidOf(const GOdrawC& entry) {
    return dynamic_cast<PVgocC*>(entry.Kid());
}

} // namespace

// Marks the entries touching the rectangle, then whatever touches those, and so on. If the
// rectangle meets A and A's box meets B, B is marked too, though the rectangle misses it. The
// owner then does the same from the original rectangle.
int PVgocC::MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) {
    if (isPoint(rect)) return 0;
    if (PVrootLinkT::RootState() & PVrootLinkT::kStateReadingScript) return 0;
    std::vector<PVrectT> queue;
    for (GOdrawC& entry : drawList_)
        MarkEntryForRedraw(entry, queue, rect, flags);
    // The queue grows while it is read: every entry adds its box once, so the run ends.
    for (size_t i = 0; i < queue.size(); ++i) {
        // Copied because marking can append to the queue and move its storage, which would leave a
        // reference dangling.
        const PVrectT r = queue[i];
        for (GOdrawC& entry : drawList_)
            MarkEntryForRedraw(entry, queue, r, flags);
    }
    if (PVgocC* owner = OwnerGoc()) owner->MarkForRedraw(rect, pageId, flags);
    return 1;
}

void PVgocC::MarkEntryForRedraw(GOdrawC& entry, std::vector<PVrectT>& queue, const PVrectT& rect,
                                int32_t flags) {
    // An entry with a dormant slot does not take the erase-only bit.
    const int32_t f = entry.Slot() && entry.Slot()->IsDormant() ? (flags & ~MarkEraseOnlyE) : flags;
    const int32_t wanted = f | GOdrawC::MarkedE;
    // An entry that already holds the wanted bits is left out; this keeps its box from being
    // queued again and lets the spreading end.
    if (entry.Holds(wanted)) return;
    PVgocC* kid = kidOf(entry);
    if (!kid || kid->IsDeleted()) return;
    // The extended box is tested first and spares the descent into kids that are out of reach.
    if (!kid->GetExtendedBbox().Intersects(rect)) return;
    kid->MarkKidsForRedraw(kid, rect, f);
    // Tested again because marks may have been set during the descent.
    if (entry.Holds(wanted)) return;
    const PVrectT outer = kid->GetOuterBbox();
    // The kids may have been marked although the entry itself is not; RedrawMarked reaches them by
    // descending into unmarked entries as well.
    if (!outer.Intersects(rect)) return;
    entry.MarkDraw(f);
    queue.push_back(outer);
}

int PVgocC::MarkKidsForRedraw(PVgocC* skip, const PVrectT& rect, int32_t flags) {
    if (isPoint(rect)) return 0;
    for (GOdrawC& entry : drawList_) {
        if (!entry.IsLive()) continue;
        PVgocC* kid = kidOf(entry);
        if (!kid || kid == skip) continue;
        // The descent comes before the entry's own box test, so inner kids are reached even if
        // this kid's box misses the rectangle.
        if (!entry.Holds(flags | GOdrawC::MarkedE)) kid->MarkKidsForRedraw(kid, rect, flags);
        if (kid->GetBbox().Intersects(rect)) entry.MarkDraw(flags);
    }
    return 1;
}

// Phase 1 erases and loads data, any other phase draws. Both work from the same marks, which stay
// set until one of the clearing methods runs.
int PVgocC::RedrawMarked(PVviewC* view, int32_t phase) {
    std::vector<std::pair<GOdrawC*, PVgocC*>> live;
    for (GOdrawC& entry : drawList_)
        if (entry.IsLive())
            if (PVgocC* kid = kidOf(entry)) live.emplace_back(&entry, kid);
    if (live.empty()) return 1;
    CallContextT context;
    context.SetView(view);
    const PVvalT contextArg = [&] {
        PVvalT v;
        v.SetContext(&context);
        return v;
    }();
    for (auto [entry, kid] : live) {
        // Changed data marks an entry that nobody marked, and in phase 1 it also asks for the old
        // picture to be erased.
        if (kid->HasDataChanged()) entry->MarkDraw(phase == 1 ? int32_t(GOdrawC::EraseFirstE) : 0);
        if (!entry->IsDrawMarked()) {
            kid->RedrawMarked(view, phase);
            continue;
        }
        // An object that draws its own kids is not descended into, which would handle them twice.
        if (!(kid->ResetStateFlags() & GocDrawsOwnKidsE)) kid->RedrawMarked(view, phase);
        if (phase == 1) {
            // Has to come before LoadData, which can change the box that is to be erased.
            if (entry->Holds(GOdrawC::EraseFirstE)) kid->Erase(view, contextArg);
            if (entry->Holds(GOdrawC::EraseOnlyE)) continue;
            const PVrectT before = kid->GetBbox();
            kid->LoadData(view, &context);
            // Set when the old box does not cover the new one: a width going from 100 to 120
            // counts, from 100 to 80 does not.
            entry->SetBoxGrew(!before.Contains(kid->GetBbox()));
            if (entry->Holds(GOdrawC::EraseAfterLoadE)) kid->Erase(view, contextArg);
        } else if (!entry->Holds(GOdrawC::EraseOnlyE)) {
            kid->Draw(view, &context);
        }
    }
    return 1;
}

int PVgocC::ClearRedrawMarksInLayer(PVviewC* view) {
    const int32_t layer = layerOfView(view);
    for (GOdrawC& entry : drawList_) {
        if (!entry.IsLive()) continue;
        PVgocC* kid = kidOf(entry);
        if (!kid) continue;
        // The layer decides only about this entry's marks; its kids are visited either way, since
        // they may lie in another layer. BoxGrewE is not among the cleared bits.
        if (kid->LayerId() == layer && entry.IsDrawMarked())
            entry.ClearMarks(GOdrawC::MarkedE | GOdrawC::EraseFirstE | GOdrawC::EraseOnlyE |
                             GOdrawC::EraseAfterLoadE);
        kid->ClearRedrawMarksInLayer(view);
    }
    return 1;
}

// Does the same for the whole tree, whatever the layer.
int PVgocC::ClearRedrawMarks() {
    for (GOdrawC& entry : drawList_) {
        if (!entry.IsLive()) continue;
        PVgocC* kid = kidOf(entry);
        if (!kid) continue;
        if (entry.IsDrawMarked())
            entry.ClearMarks(GOdrawC::MarkedE | GOdrawC::EraseFirstE | GOdrawC::EraseOnlyE |
                             GOdrawC::EraseAfterLoadE);
        kid->ClearRedrawMarks();
    }
    return 1;
}

void PVgocC::CollectMarkedRects(PVviewC* view, std::vector<PVrectT>& out, bool changedOnly) {
    const int32_t layer = layerOfView(view);
    for (GOdrawC& entry : drawList_) {
        if (!entry.IsLive()) continue;
        PVgocC* kid = kidOf(entry);
        if (!kid) continue;
        if (kid->LayerId() == layer && entry.IsDrawMarked() &&
            (!changedOnly || entry.Holds(GOdrawC::BoxGrewE)))
            out.push_back(kid->GetBbox());
        // The limit to grown boxes holds for this level only; below it the marked kids in the
        // view's layer are collected without it.
        kid->CollectMarkedRects(view, out, false);
    }
}
