// Property names of a class mapped to the class's own codes, so Get and Set switch on a code.
#pragma once

#include "sys/StringC.h"

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

template <class CodeE> class PVnameTableT {
public:
    // A name given twice keeps its first code. The table keeps views of the names: literals, or texts
    // that outlive it.
    PVnameTableT(std::initializer_list<std::pair<std::string_view, CodeE>> rows) { Build(rows); }
    explicit PVnameTableT(const std::vector<std::pair<std::string_view, CodeE>>& rows) { Build(rows); }

    // The code of the name (exact, case-sensitive), or the fallback.
    CodeE Find(const StringC& name, CodeE fallback) const {
        const std::string& s = name.str();
        // A quarter full at most: an empty slot ends every search.
        for (size_t at = keyOf(s) & mask_;; at = (at + 1) & mask_) {
            const SlotT& slot = slots_[at];
            if (!slot.used) return fallback;
            if (slot.name.size() == s.size() &&
                std::char_traits<char>::compare(slot.name.data(), s.data(), s.size()) == 0)
                return slot.code;
        }
    }

private:
    template <class RowsT> void Build(const RowsT& rows) {
        size_t size = 16;
        while (size < rows.size() * 4)
            size *= 2;
        slots_.resize(size);
        mask_ = size - 1;
        for (const auto& [name, code] : rows) {
            size_t at = keyOf(name) & mask_;
            while (slots_[at].used && slots_[at].name != name)
                at = (at + 1) & mask_;
            if (!slots_[at].used) slots_[at] = SlotT{name, code, true};
        }
    }

    struct SlotT {
        std::string_view name;
        CodeE code{};
        bool used = false;
    };
    // Every property call looks its name up: the key reads the length and three characters rather than
    // hashing the whole name, and the one comparison that confirms it settles most names by length.
    static size_t keyOf(std::string_view s) {
        if (s.empty()) return 0;
        const auto c = [&s](size_t i) { return size_t(static_cast<unsigned char>(s[i])); };
        return s.size() * 0x9e37u ^ c(0) * 0x85ebu ^ c(s.size() / 2) * 0xc2b3u ^ c(s.size() - 1) * 0x27d5u;
    }

    std::vector<SlotT> slots_;
    size_t mask_ = 0;
};
