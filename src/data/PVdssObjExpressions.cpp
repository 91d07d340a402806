// The dataset object's equations: kept in ascending order of name so that lookups are binary searches.
#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"

#include <algorithm>

namespace pvsdata {

namespace {

// The searches narrow by halves while more than this many entries lie between their bounds, then scan.
constexpr size_t kScanWidth = 5;

int compareNames(const StringC& a, const StringC& b) {
    return a.str().compare(b.str());
}

} // namespace

void PVdssObjC::AddExpression(PVexpressC* e) {
    if (!e) return;
    e->SetOwner(this);
    if (!expressions_) expressions_ = std::make_unique<ExpressionListT>();
    ExpressionListT& v = *expressions_;
    if (v.empty()) {
        v.push_back(e);
        return;
    }
    size_t low = 0, high = v.size() - 1;
    while (high - low > kScanWidth) {
        const size_t mid = low + (high - low) / 2;
        if (compareNames(v[mid]->Name(), e->Name()) < 0)
            low = mid;
        else
            high = mid;
    }
    size_t at = low;
    while (at <= high && compareNames(v[at]->Name(), e->Name()) <= 0)
        ++at;
    v.insert(v.begin() + std::ptrdiff_t(at), e);
}

bool PVdssObjC::TakeOut(PVexpressC* e) {
    if (!expressions_) return false;
    auto at = std::find(expressions_->begin(), expressions_->end(), e);
    if (at == expressions_->end()) return false;
    expressions_->erase(at);
    return true;
}

void PVdssObjC::RemoveExpression(PVexpressC* e) {
    if (!e || !e->AliasFile().IsEmpty() || !expressions_ || expressions_->empty()) return;
    TakeOut(e);
    delete e;
}

bool PVdssObjC::LookupExpression(const StringC& name, size_t& position, int64_t& index) const {
    if (!expressions_ || expressions_->empty()) {
        index = 0;
        return false;
    }
    const ExpressionListT& v = *expressions_;
    size_t high = v.size() - 1;
    size_t low = std::clamp<int64_t>(index, 0, int64_t(high));
    // The hint is only a lower bound when it does not pass the name.
    if (compareNames(v[low]->Name(), name) > 0) low = 0;
    while (high - low > kScanWidth) {
        const size_t mid = low + (high - low) / 2;
        const int c = compareNames(v[mid]->Name(), name);
        if (c == 0) {
            position = mid;
            index = int64_t(mid);
            return true;
        }
        if (c < 0)
            low = mid;
        else
            high = mid;
    }
    for (size_t i = low; i <= high; ++i)
        if (compareNames(v[i]->Name(), name) == 0) {
            position = i;
            index = int64_t(i);
            return true;
        }
    index = 0;
    return false;
}

PVexpressC* PVdssObjC::FindExpression(const StringC& name) const {
    size_t position = 0;
    int64_t index = 0;
    return LookupExpression(name, position, index) ? (*expressions_)[position] : nullptr;
}

} // namespace pvsdata
