// Property names of a class mapped to the class's own codes, so Get and Set switch on a code.
#pragma once

#include "sys/StringC.h"

#include <initializer_list>
#include <string_view>
#include <unordered_map>
#include <utility>

template <class CodeE> class PVnameTableT {
public:
    PVnameTableT(std::initializer_list<std::pair<std::string_view, CodeE>> rows)
        : map_(rows.begin(), rows.end()) {}

    // The code of the name (exact, case-sensitive), or the fallback.
    CodeE Find(const StringC& name, CodeE fallback) const {
        auto it = map_.find(std::string_view(name.str()));
        return it == map_.end() ? fallback : it->second;
    }

private:
    std::unordered_map<std::string_view, CodeE> map_;
};
