// Hit testing over the kids: by rectangle, by point (the smallest object hit wins), the deep point test
// that fills a hit record for the selection, and the context container under a point.
#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVgocC.h"
#include "model/PVviewOpsT.h"

namespace {

// Answer of GetHitArea when no live kid carries the asked number; it lies far below any ordinary
// area.
constexpr double kNoArea = -1e20;
// Starting value of the smallest-area searches, so the first candidate with an ordinary area beats
// it.
constexpr double kHugeArea = 1e20;

// Without a view, or without an installed viewLayer hook, the layer is 0, so callers then compare
// kids against layer 0.
int32_t layerOfView(const PVviewC* view) {
    const PVviewOpsT& ops = PVviewOpsT::Get();
    return view && ops.viewLayer ? ops.viewLayer(view) : 0;
}

int32_t pixelSizeOf(const PVviewC* view) {
    const PVviewOpsT& ops = PVviewOpsT::Get();
    return view && ops.pixelSize ? ops.pixelSize(view) : 0;
}

struct KidT {
    PVslotC* slot;
    PVgocC* kid;
};

// Live graphic kids in kid order, in the view's layer when a view is given.
std::vector<KidT> liveKids(const PVcontainerC& c, const PVviewC* view) {
    // The pairs are plain pointers collected up front; they hold only as long as the slots and
    // kids themselves exist.
    std::vector<KidT> out;
    if (!c.Kids()) return out;
    const int32_t layer = layerOfView(view);
    for (const auto& slot : *c.Kids()) {
        if (!slot->IsLive()) continue;
        // A slot whose target is empty or is not a PVgocC drops out here, so callers can use the
        // kid without a test.
        auto* kid = dynamic_cast<PVgocC*>(slot->GetTarget());
        if (!kid || kid->IsDeleted()) continue;
        if (view && kid->LayerId() != layer) continue;
        out.push_back({slot.get(), kid});
    }
    return out;
}

// Reads the "KidMask" value as two 32-bit words and answers true when either has a bit set. The
// type is checked before the pointer is read.
bool hasMask(PVgocC* object) {
    PVvalT mask;
    if (!object->Get("KidMask", mask) || mask.Type() != PVvoidPtrE) return false;
    const auto* words = static_cast<const uint32_t*>(mask.GetPointer());
    return words && (words[0] || words[1]);
}

} // namespace

// The first kid in kid order that reports a hit ends the search. Its slot's sequence number is the
// answer, and 0 means a miss.
int32_t PVgocC::HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) {
    for (const KidT& k : liveKids(*this, view))
        if (k.kid->HitTestRect(rect, view, mode)) return k.slot->SequenceNumber();
    return 0;
}

int PVgocC::HitTestRectAll(const PVrectT& rect, PVviewC* view, std::vector<HitRecordT>& out, int32_t mode) {
    if (!HasKidList()) return 0;
    for (const KidT& k : liveKids(*this, view)) {
        // The kid searches its own kids first, so records of deeper objects come before the kid's
        // own record in the shared vector.
        k.kid->HitTestRectAll(rect, view, out, mode);
        const int32_t hit = k.kid->HitTestRect(rect, view, mode);
        if (!hit) continue;
        HitRecordT record;
        CallContextT* made = nullptr;
        k.kid->Select(&made, hit);
        // Select hands the context back through a raw pointer; the unique_ptr takes it over and
        // frees it at the end of the turn.
        std::unique_ptr<CallContextT> context(made);
        if (context) {
            context->SetView(view);
            record.SetCallContext(context.get());
        }
        GetIterOn(record.Object(), "Kid", k.kid);
        out.push_back(std::move(record));
    }
    // The answer tells whether the vector holds anything, including records that were in it before
    // this call.
    return out.empty() ? 0 : 1;
}

int32_t PVgocC::HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) {
    const int32_t t = pixelSizeOf(view);
    double best = kHugeArea;
    PVslotC* bestSlot = nullptr;
    for (const KidT& k : liveKids(*this, view)) {
        // The value goes in as the tolerance for "Inside": a pixel size of 20 gives 100, and a
        // missing view gives 0.
        PVvalT inside = PVvalT::InitInt(5 * t);
        if (!k.kid->Get("Inside", inside, PVvalT::InitPoint(point))) continue;
        const int32_t hit = k.kid->HitTestPt(point, view, mode);
        // The test takes the area for the hit code, but the area for code 0 is stored. After a kid
        // with areas 400 and 900 wins, best is 900, so a later kid with 500 still wins. On equal
        // areas the earlier kid stays.
        if (hit && best > k.kid->GetHitArea(hit)) {
            best = k.kid->GetHitArea(0);
            bestSlot = k.slot;
        }
    }
    return bestSlot ? bestSlot->SequenceNumber() : 0;
}

int32_t PVgocC::HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode) {
    if (!HasKidList()) return 0;
    const int32_t layer = layerOfView(view);
    double best = kHugeArea;
    PVgocC* bestKid = nullptr;
    int32_t bestHit = 0;
    // No view is passed, so kids of other layers are searched too; the layer is checked below on
    // the object that was finally hit.
    for (const KidT& k : liveKids(*this, nullptr)) {
        PVgocC* target = k.kid;
        int32_t hit = 0;
        if (k.kid->HitTestPtRecord(point, view, record, mode)) {
            // A deeper object was hit: it competes in place of this kid.
            if (auto* deeper = dynamic_cast<PVgocC*>(record.Object().GetObject()); deeper && deeper != k.kid)
                target = deeper;
            hit = record.GetCallContext() ? record.GetCallContext()->hitCode
                                          : k.kid->HitTestPt(point, view, mode);
        } else {
            hit = k.kid->HitTestPt(point, view, mode);
        }
        if (!hit || target->HasFlag(FlagInvisibleE | FlagNotSelectableE) || target->LayerId() != layer)
            continue;
        // The caller's mode in the record decides whether objects flagged as not movable may win.
        if (target->HasFlag(FlagNotMovableE) && record.mode == HitRecordT::kSkipImmovableMode) continue;
        if (best > target->GetHitArea(hit)) {
            best = target->GetHitArea(0);
            bestKid = target;
            bestHit = hit;
        }
    }
    if (!bestHit) return 0;
    // A context filled in by a deeper call is kept; only a record without one gets a context from
    // the winner's Select.
    if (!record.GetCallContext()) {
        CallContextT* made = nullptr;
        bestKid->Select(&made, bestHit);
        std::unique_ptr<CallContextT> context(made);
        if (context) {
            context->SetView(view);
            context->operation = mode;
            record.SetCallContext(context.get());
        }
        // The iterator comes from the winner's own owner, which may be a container further down
        // than this one.
        if (PVbaseC* owner = bestKid->GetOwner()) owner->GetIterOn(record.Object(), "Kid", bestKid);
    }
    // This runs after the deeper calls, so an outer container with the bit set names itself last.
    if (GocState() & GocHitSelectOwnerE) record.SetSelectOwner(this);
    return bestHit;
}

// Looks one level down only: finds the live kid with the number and asks it for its area under
// code 0.
double PVgocC::GetHitArea(int32_t sequenceNumber) {
    for (const KidT& k : liveKids(*this, nullptr))
        if (k.slot->SequenceNumber() == sequenceNumber) return k.kid->GetHitArea(0);
    return kNoArea;
}

int PVgocC::GetContext(PVvalT& out, const PVvalT& arg) {
    if (arg.Type() != PVptE) return 0;
    if (GocState() & GocNotContextE) return 0;
    PVvalT state;
    Get("State", state);
    // Without kids the mask alone decides, and out is left untouched.
    if (!(state.AsInt() & kStateHasKidsE)) return hasMask(this) ? 1 : 0;
    double best = kHugeArea;
    PVvalT bestValue;
    for (const KidT& k : liveKids(*this, nullptr)) {
        if (!k.kid->HasKidList() && !hasMask(k.kid)) continue;
        PVvalT inside;
        if (!k.kid->Get("Inside", inside, arg)) continue;
        PVgocC* within = k.kid;
        const IterIdC* found = inside.IterPtr();
        auto* deeper = found && found->IsValid() ? dynamic_cast<PVgocC*>(found->GetObject()) : nullptr;
        if (deeper && deeper != k.kid) {
            // A deeper object with neither a kid list nor a mask cannot serve as context, so the
            // result is turned back into an iterator on the direct kid.
            if (deeper->HasKidList() || hasMask(deeper)) {
                within = deeper;
            } else {
                IterIdC onKid;
                GetIterOn(onKid, "Kid", k.kid);
                inside.SetIter(onKid);
            }
        }
        PVvalT answer;
        if (within->Get("Context", answer, arg) && best > within->GetHitArea(0)) {
            best = within->GetHitArea(0);
            bestValue = inside;
        }
    }
    // The answer is 1 even when no kid qualified; out then receives a default PVvalT, so callers
    // have to look at the value.
    out = bestValue;
    return 1;
}
