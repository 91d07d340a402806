// The dataset object's equations: kept in ascending order of name so that lookups are binary searches.
#include "data/DSScommC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <QString>

#include <algorithm>
#include <cctype>
#include <charconv>
#include <climits>
#include <string>

namespace {

// The searches narrow by halves while more than this many entries lie between their bounds, then scan.
constexpr size_t kScanWidth = 5;

int compareNames(const StringC& a, const StringC& b) {
    return a.str().compare(b.str());
}

// The letters, '_' and (after the first) digits of a text, "X" when none: the base of a free name. Kept
// apart from the search, which every marker of a document runs, so that its code stays small.
[[gnu::noinline]] std::string validNameBase(const std::string& given) {
    auto letter = [](char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_'; };
    auto digit = [](char c) { return c >= '0' && c <= '9'; };
    // A valid name already, as the program's own bases are ("PVSinternal", "m1"): taken as it is.
    if (!given.empty() && letter(given[0]) &&
        std::all_of(given.begin() + 1, given.end(), [&](char c) { return letter(c) || digit(c); }))
        return given;
    std::string base;
    if (std::all_of(given.begin(), given.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        // Plain ASCII.
        for (const char c : given)
            if (letter(c) || (digit(c) && !base.empty())) base += c;
    } else {
        for (const QChar c : QString::fromStdString(given))
            if (c.isLetter() || c == QChar('_') || (c.isDigit() && !base.empty()))
                base += QString(c).toStdString();
    }
    return base.empty() ? std::string(1, 'X') : base;
}

// True when no alias, server expression or script word goes by the name (the equations are asked apart).
bool freeBesideEquations(const StringC& name, const std::vector<PVexpressC*>& aliases, DSScommC* link) {
    for (const PVexpressC* alias : aliases)
        if (alias->Name() == name) return false;
    if (link && (link->IsUsedExpression(name) || !link->LookupAlias(name).IsEmpty())) return false;
    // Before the script library is loaded there is no such function, and no script word either.
    if (!avoc_find_word(avoc_find("PVS_ZSL"), "pvs_is_word_defined")) return true;
    AvalPtrT argument(aval_copy_string(name.c_str()));
    const AvalT* arguments[] = {argument.get()};
    AvalT* result = nullptr;
    const bool ran = autil_callv("PVS_ZSL", "pvs_is_word_defined", &result, 1, arguments) != 0;
    AvalPtrT answer(result);
    int defined = 0;
    return !(ran && answer && aval_boolean_value(answer.get(), &defined) && defined);
}

// The number from which free names of the base counting from `first` are searched for.
[[gnu::noinline]] int64_t& searchStart(std::unordered_map<std::string, int64_t>& starts, const std::string& base,
                                       int64_t first) {
    char number[24];
    const char* end = std::to_chars(number, number + sizeof number, first).ptr;
    std::string key;
    key.reserve(base.size() + 1 + size_t(end - number));
    key.append(base).append(1, '\n').append(number, size_t(end - number));
    return starts[std::move(key)];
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
    uniqueFrom_.clear();
    return true;
}

bool PVdssObjC::RemoveExpression(PVexpressC* e) {
    if (!e || !e->AliasFile().IsEmpty() || !expressions_ || expressions_->empty()) return false;
    TakeOut(e);
    delete e;
    return true;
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

void PVdssObjC::RemoveExpressionAt(size_t i) {
    PVexpressC* e = (*expressions_)[i];
    expressions_->erase(expressions_->begin() + std::ptrdiff_t(i));
    uniqueFrom_.clear();
    delete e;
}

int PVdssObjC::DeleteExpressionsWithPrefix(const StringC& prefix) {
    if (!expressions_ || expressions_->empty()) return 1;
    const std::string& p = prefix.str();
    auto head = [&p](const PVexpressC* e) { return e->Name().str().substr(0, p.size()); };
    // Names with the prefix are neighbours in the sorted vector: find one, step back to the first.
    ExpressionListT& v = *expressions_;
    size_t low = 0, high = v.size() - 1;
    while (high - low > kScanWidth) {
        const size_t mid = low + (high - low) / 2;
        if (head(v[mid]).compare(p) < 0)
            low = mid;
        else
            high = mid;
    }
    size_t at = low;
    while (at <= high && head(v[at]) != p)
        ++at;
    if (at > high) return 1;
    while (at > 0 && head(v[at - 1]) == p)
        --at;
    while (at < v.size() && head(v[at]) == p)
        RemoveExpressionAt(at);
    return 1;
}

std::vector<StringC> PVdssObjC::GetExpressionNames() const {
    std::vector<StringC> names;
    if (expressions_)
        for (const PVexpressC* e : *expressions_)
            names.push_back(e->Name());
    return names;
}

int PVdssObjC::IsUniqueExpressionName(const StringC& name) {
    int64_t index = 0;
    return CheckUniqueExpressionName(name, index);
}

int PVdssObjC::CheckUniqueExpressionName(const StringC& name, int64_t& index) {
    size_t position = 0;
    int64_t found = index;
    const bool taken = LookupExpression(name, position, found);
    index = found <= INT_MAX ? found : 0;
    return !taken && freeBesideEquations(name, Aliases(), link_.get()) ? 1 : 0;
}

StringC PVdssObjC::FreeNameFor(const StringC& asked) {
    if (!FindExpression(asked)) return asked;
    const StringC taken = MakeUniqueExpressionName(asked);
    NoteNameTaken(asked, taken);
    return taken;
}

void PVdssObjC::BeginNameNotes() {
    notingNames_ = true;
    nameNotes_.clear();
}

std::map<std::string, std::string> PVdssObjC::EndNameNotes() {
    notingNames_ = false;
    std::map<std::string, std::string> notes = std::move(nameNotes_);
    nameNotes_.clear();
    return notes;
}

void PVdssObjC::NoteNameTaken(const StringC& asked, const StringC& taken) {
    if (notingNames_ && !asked.IsEmpty() && !(asked == taken)) nameNotes_.emplace(asked.str(), taken.str());
}

StringC PVdssObjC::MakeUniqueExpressionName(const StringC& text) {
    std::string base = validNameBase(text.str());
    // A dataset server may read names of ASCII letters only: there a base with other letters is never free,
    // so after a while its search gives way to the base's ASCII letters.
    const bool ascii =
        std::all_of(base.begin(), base.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
    int64_t tries = 0;
    int64_t baseIndex = 0;
    if (CheckUniqueExpressionName(StringC(base), baseIndex)) return StringC(std::move(base));
    int64_t n = 1;
    size_t digits = 0;
    while (base.size() - digits >= 2 &&
           std::isdigit(static_cast<unsigned char>(base[base.size() - digits - 1])))
        ++digits;
    // A run of digits too long to count up stays part of the base.
    if (digits > 0 && digits <= 18) {
        std::from_chars(base.data() + base.size() - digits, base.data() + base.size(), n);
        ++n;
        base.erase(base.size() - digits);
    }
    // A document making many markers asks for the same base again and again: the numbers an earlier
    // search found among the equations' names are not counted through again while they stay there.
    int64_t& from = searchStart(uniqueFrom_, base, n);
    if (from > n) n = from;
    bool listed = true;
    // Each search starts near the previous candidate's place; every tenth one from the base's place.
    int64_t index = baseIndex;
    StringC candidate;
    std::string& name = candidate.str();
    for (;; ++n) {
        if (!ascii && ++tries > 1000) {
            std::string plain;
            for (const char c : base)
                if (static_cast<unsigned char>(c) < 0x80) plain += c;
            return MakeUniqueExpressionName(StringC(plain));
        }
        index = n % 10 == 0 ? baseIndex : index + 1;
        char number[24];
        const char* numberEnd = std::to_chars(number, number + sizeof number, n).ptr;
        name.assign(base).append(number, size_t(numberEnd - number));
        if (listed) {
            size_t position = 0;
            int64_t found = index;
            if (LookupExpression(candidate, position, found)) {
                index = found <= INT_MAX ? found : 0;
                continue;
            }
            listed = false;
            from = n;
            // Not among the equations, as the search just found: only the rest is asked.
            index = 0;
            if (freeBesideEquations(candidate, Aliases(), link_.get())) return candidate;
            continue;
        }
        if (CheckUniqueExpressionName(candidate, index)) return candidate;
    }
}
