// Names of the expressions of a dataset object: order, lookup and unique names.
#include "model/PVdssObjC.h"
#include "model/PVexpressC.h"

#include "zsl/Avoc.h"

#include <algorithm>
#include <cctype>
#include <string>

// Restores the order that AddExpression's binary search needs. Expressions of equal name keep
// their relative order.
void PVdssObjC::SortExpressions() {
    if (!expressions_) return;
    std::stable_sort(expressions_->begin(), expressions_->end(),
                     [](const PVexpressC* a, const PVexpressC* b) { return a->Name() < b->Name(); });
}

// Looks at each entry in turn, so it works even while a rename has left the list out of order.
PVexpressC* PVdssObjC::FindExpression(const StringC& name) const {
    if (!expressions_) return nullptr;
    for (PVexpressC* e : *expressions_)
        if (e->Name() == name) return e;
    return nullptr;
}

// For base "2a-b" the leading digit and the dash are dropped, leaving "ab"; if "ab1" is taken, the
// result is "ab2".
void PVdssObjC::MakeUniqueExpressionName(StringC& out, const StringC& base) const {
    std::string stem;
    for (char c : base.str()) {
        // The character tests need a non-negative value, which a plain char may not be.
        const auto u = static_cast<unsigned char>(c);
        if (std::isalpha(u) || c == '_' || (std::isdigit(u) && !stem.empty())) stem += c;
    }
    if (stem.empty()) stem = "X";
    for (long n = 1;; ++n) {
        StringC candidate(stem + std::to_string(n));
        if (!FindExpression(candidate)) {
            out = candidate;
            return;
        }
    }
}

bool PVdssObjC::IsUniqueExpressionName(const StringC& name) const {
    return !FindExpression(name) && !avoc_find_word(nullptr, name.c_str());
}
