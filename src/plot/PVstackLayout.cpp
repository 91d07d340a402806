/*
 * Works out slots, text boxes and shared margins from plain numbers, keeping no state between
 * calls.
 */
#include "plot/PVstackLayout.h"

#include <algorithm>

PVstackPlanT PVplanStack(int32_t top, int32_t bottom, int32_t margin, int32_t gap,
                         const std::vector<PVstackMemberT>& members) {
    PVstackPlanT plan;
    plan.bottom = bottom;
    plan.places.resize(members.size());
    // n becomes the number of members that take a place: a lock height of 0 is taken out, so it
    // costs no gap either.
    int64_t n = int64_t(members.size());
    if (n < 1) return plan;
    int64_t deltaSum = 0, lockSum = 0, locked = 0;
    for (const PVstackMemberT& m : members) {
        deltaSum += m.deltaHeight;
        if (m.lockHeight == 0) {
            --n;
        } else if (m.lockHeight > 0) {
            lockSum += m.lockHeight;
            ++locked;
        }
    }
    // With top 0, bottom 100, margin 5, gap 10 and locks -1, 20, -1, needed is 20 + 10 + 0 + 20 =
    // 50. The share is then (100 - 50) / (3 - 1) = 25 and the slots are 5 to 30, 40 to 60 and 70
    // to 95.
    const int64_t needed = (n - 1) * gap + 2 * int64_t(margin) + deltaSum + lockSum;
    const int64_t height = int64_t(bottom) - top;
    if (height < needed) {
        plan.bottom = int32_t(top + needed);
        plan.grew = true;
        // In a box that had to grow nothing is left to share, so an unlocked member gets only its
        // positive extra height.
        plan.share = 0;
    } else {
        plan.share = n > locked ? int32_t((height - needed) / (n - locked)) : 0;
    }
    int64_t cursor = int64_t(top) + margin;
    for (size_t i = 0; i < members.size(); ++i) {
        const PVstackMemberT& m = members[i];
        if (m.lockHeight == 0) continue;
        int64_t end = cursor + (m.lockHeight > 0 ? m.lockHeight : plan.share);
        if (m.deltaHeight > 0) end += m.deltaHeight;
        plan.places[i] = {true, int32_t(cursor), int32_t(end)};
        cursor = end + gap;
    }
    return plan;
}

PVrectT PVcentreTextInSlot(const PVrectT& slot, int32_t textWidth, int32_t textHeight) {
    PVrectT r = slot;
    const int32_t slotWidth = slot.right - slot.left;
    if (slotWidth > textWidth)
        r.left = slot.left + (slotWidth - textWidth) / 2;
    else
        r.left = slot.left + slotWidth / 2 - textWidth / 2;
    r.right = r.left + textWidth;
    const int32_t slotHeight = slot.bottom - slot.top;
    // A text at least as tall as the slot keeps the slot's top and bottom.
    if (slotHeight > textHeight) {
        r.top = slot.top + (slotHeight - textHeight) / 2;
        r.bottom = r.top + textHeight;
    }
    return r;
}

bool PValignMargins(std::vector<PVsideMarginsT>& margins) {
    if (margins.empty()) return false;
    PVsideMarginsT most = margins.front();
    bool differ = false;
    for (const PVsideMarginsT& m : margins) {
        // Comparing with the first entry is enough to find a difference. Margins {10, 5} and {4,
        // 8} both become {10, 8}.
        differ = differ || m.left != margins.front().left || m.right != margins.front().right;
        most.left = std::max(most.left, m.left);
        most.right = std::max(most.right, m.right);
    }
    if (!differ) return false;
    for (PVsideMarginsT& m : margins)
        m = most;
    return true;
}
