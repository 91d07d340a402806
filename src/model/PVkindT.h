// Type tests over the object tree without the run-time library's search. A class that callers look
// for answers its own key in AsKind and hands every other key to its base, so a test is a virtual call
// and a few compares instead of a walk of the type tree comparing names. Like dynamic_cast, a test made
// while an object is being built or torn down sees only the classes built so far.
#pragma once

#include <type_traits>

// A class's key: the address of a variable made for that class alone.
using PVkindKeyT = const void*;

template <class T> inline constexpr char kPVkindTag = 0;

template <class T> constexpr PVkindKeyT PVkindKey() {
    return &kPVkindTag<T>;
}

// The object as a T, or null. T must answer its own key: a class that only inherits AsKind would
// answer its base's question.
template <class T, class FromT> T* pvs_kind_cast(FromT* object) {
    static_assert(std::is_same_v<decltype(&T::AsKind), void* (T::*)(PVkindKeyT)>,
                  "the class asked for overrides AsKind with its own key");
    return object ? static_cast<T*>(object->AsKind(PVkindKey<T>())) : nullptr;
}

template <class T, class FromT> const T* pvs_kind_cast(const FromT* object) {
    return pvs_kind_cast<T>(const_cast<FromT*>(object));
}
