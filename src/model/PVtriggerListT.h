// An object's trigger callbacks, numbered in order of registration: ZSL functions ("~name"), ZSL files
// ("!path") or native functions, run before and after graphic operations and property accesses.
#pragma once

#include "model/PVvalT.h"

#include <cstdint>
#include <list>

class IterIdC;

class PVtriggerListT {
public:
    // Trigger answers.
    enum AnswerE : int32_t { HandledE = 1, RefusedE = 2, NothingRanE = 3 };
    // A native callback: the object's handle and 0.
    using NativeT = int (*)(const IterIdC& handle, int32_t arg);

    // Appends a copy of the value under the next id, which it answers; ids are never handed out twice.
    int32_t Add(const PVvalT& callback);
    // The callback of the id, or null.
    const PVvalT* Find(int32_t id) const;
    bool Remove(int32_t id);
    int32_t LastId() const { return lastId_; }
    size_t Count() const { return entries_.size(); }

private:
    struct EntryT {
        PVvalT callback;
        int32_t id;
    };
    std::list<EntryT> entries_;
    int32_t lastId_ = 0;
};

// Runs the callback of the id with the handle; 3 when none ran.
int32_t runCallbackByKey(const PVtriggerListT& list, int32_t id, const IterIdC& handle);
