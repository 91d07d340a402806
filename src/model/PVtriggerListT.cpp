/*
 * Stores callback values under growing ids and runs one of them on request. A caller keeps the id
 * that Add answers and hands it to runCallbackByKey, which looks the value up and chooses by its
 * tag and first character: a ZSL function, a ZSL file or a native function.
 */
#include "model/PVtriggerListT.h"

#include "model/IterIdC.h"
#include "model/pvsZslIdType.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

int32_t PVtriggerListT::Add(const PVvalT& callback) {
    // The counter is raised before use, so the first id is 1 and 0 matches no entry.
    entries_.push_back({callback, ++lastId_});
    return lastId_;
}

const PVvalT* PVtriggerListT::Find(int32_t id) const {
    for (const EntryT& e : entries_)
        if (e.id == id) return &e.callback;
    return nullptr;
}

bool PVtriggerListT::Remove(int32_t id) {
    for (auto it = entries_.begin(); it != entries_.end(); ++it)
        if (it->id == id) {
            entries_.erase(it);
            return true;
        }
    return false;
}

namespace {

// Answers 0 when the handle cannot be converted, the call fails or it gives no result, which
// differs from the 3 of NothingRanE.
int32_t runZslFunction(const char* name, const IterIdC& handle) {
    AvalT* arg = pvs_make_zsl_id_value(handle);
    if (!arg) return 0;
    AvalT* result = nullptr;
    const AvalT* args[] = {arg};
    const int ok = autil_callv("PVS_ZSL", name, &result, 1, args);
    aval_free_value(arg);
    const int32_t answer = ok && result ? int32_t(aval_integer_value(result)) : 0;
    if (result) aval_free_value(result);
    return answer;
}

} // namespace

int32_t runCallbackByKey(const PVtriggerListT& list, int32_t id, const IterIdC& handle) {
    const PVvalT* cb = list.Find(id);
    if (!cb) return PVtriggerListT::NothingRanE;
    if (cb->IsText()) {
        const char* text = cb->AsChars();
        if (!text) return PVtriggerListT::NothingRanE;
        if (text[0] == '~') return runZslFunction(text + 1, handle);
        // The file is read for its effects only; the answer stays NothingRanE.
        if (text[0] == '!') autil_read_file("PVS_ZSL", text + 1);
        return PVtriggerListT::NothingRanE;
    }
    if (cb->Type() == PVtriggerCbE) {
        auto fn = reinterpret_cast<PVtriggerListT::NativeT>(cb->GetTriggerCb());
        return fn ? fn(handle, 0) : PVtriggerListT::NothingRanE;
    }
    return PVtriggerListT::NothingRanE;
}
