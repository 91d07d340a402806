// Objects held for the span of a walk: a walk over a list taken before it starts may remove some of them
// with its own steps (a list plot's independent column goes with its last column), and a removed object
// held here is freed only when the walk ends, so the walk can still ask whether it is there.
#pragma once

#include "model/PVbaseC.h"

#include <cstddef>
#include <vector>

template <class T> class PVheldObjectsT {
public:
    // Only an object its owners count references to is held: one owned otherwise (a kid's adapter, owned by
    // its slot) is walked as it is.
    template <class List> explicit PVheldObjectsT(const List& list) {
        for (auto* object : list)
            if (object) {
                const bool counted = object->RefCount() > 0;
                if (counted) object->AddReference();
                objects_.push_back({object, counted});
            }
    }
    ~PVheldObjectsT() {
        for (const HeldT& h : objects_)
            if (h.counted && h.object->DropReference() < 1) delete static_cast<PVbaseC*>(h.object);
    }
    PVheldObjectsT(const PVheldObjectsT&) = delete;
    PVheldObjectsT& operator=(const PVheldObjectsT&) = delete;

    std::vector<T*> Objects() const {
        std::vector<T*> out;
        for (const HeldT& h : objects_)
            out.push_back(h.object);
        return out;
    }
    size_t size() const { return objects_.size(); }
    bool empty() const { return objects_.empty(); }
    // True while the object is still in the list the walk would take now (found by address alone, which
    // stays valid for an object held here).
    template <class List> static bool In(const List& now, const T* object) {
        for (auto* o : now)
            if (o == object) return true;
        return false;
    }

private:
    struct HeldT {
        T* object;
        bool counted;
    };
    std::vector<HeldT> objects_;
};
