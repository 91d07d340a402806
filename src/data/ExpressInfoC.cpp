// The result descriptor: filling from the server's description and the questions callers ask it.
#include "data/ExpressInfoC.h"

#include "data/DSScommC.h"
#include "dataserver/dsetsrv.h"

#include <cstdio>
#include <cstdlib>
#include <string_view>

namespace {

// Copies the server's description of a result into plain lists and answers callers' questions from
// that copy. Fill sets the counts, array bounds, types, names and attributes, and the getters fall
// back to fixed answers when nothing was filled in. Point counts are not part of the copy, so
// counting or comparing sweeps asks the link again, through one recursive walk shared by both. Bit
// widths build on the type getters and the attribute search, so they follow the same fallbacks.
struct TypeCodeT {
    int code;
    int32_t type;
};
// Every other code, the integer code 300 among them, is an integer.
constexpr TypeCodeT kTypeCodes[] = {{100, 0}, {200, 1}, {400, 3}, {500, 4}, {600, 5}, {700, 6}};

// The attributes a descriptor takes over, in this order; views, so that a name of another length is told
// apart without reading it through.
constexpr std::string_view kCopiedAttributes[] = {
    "Permute",      "TraceType",   "TraceColor",     "length",       "numint",     "arithType",
    "fc",           "dataType",    "flags",          "table_format", "TraceLabel", "DispFormat",
    "FormatDigits", "IndexOffset", "AutoSequencing", "PVSCommand"};

// Gives null for an index outside the lists, which includes the -1 that GetAttribute computes from
// an empty list.
const AttrListT* findIn(const std::vector<AttrListT>& lists, int i) {
    return i >= 0 && size_t(i) < lists.size() ? &lists[size_t(i)] : nullptr;
}

// The first entry with the name wins. On a miss the value is left untouched, so a caller can try
// one list after another.
bool lookUp(const AttrListT& list, const StringC& name, StringC& value) {
    for (const auto& [n, v] : list)
        if (n == name) {
            value = v;
            return true;
        }
    return false;
}

// The flat index split over the dimensions, or empty.
StringC formatIndex(const char* format, int64_t a, int64_t b = 0) {
    // Two 64-bit numbers take at most 20 characters each, so with the brackets, comma and
    // terminator 44 bytes are enough.
    char text[64];
    std::snprintf(text, sizeof text, format, static_cast<long long>(a), static_cast<long long>(b));
    return StringC(text);
}

// Visits every node of the sweep tree below level 0: level by level, each index below the count of
// the level above, with the count the link gives for it. The visitor answers false to stop the walk.
template <class VisitT> bool walkSweeps(int n, IndexVectorT& index, int level, int64_t above, VisitT& visit) {
    for (int64_t i = 0; i < above; ++i) {
        // The level is written again on each turn because the recursive call below leaves its own
        // deeper level in slot 0.
        index[0] = level;
        index[size_t(level)] = i;
        int64_t count = 0;
        if (!visit(index, count)) return false;
        // The last level visited is n - 1: with three sweeps the walk covers levels 1 and 2, and
        // the count found at level 2 is not descended into.
        if (level < n - 1 && !walkSweeps(n, index, level + 1, count, visit)) return false;
    }
    return true;
}

} // namespace

// Nothing is reserved: most descriptions are made empty and replaced (an equation not yet validated), and
// Fill sizes the lists of the others.
ExpressInfoC::ExpressInfoC() = default;

ExpressInfoC::~ExpressInfoC() = default;

int32_t ExpressInfoC::TypeOfCode(int code) {
    for (const TypeCodeT& row : kTypeCodes)
        if (row.code == code) return row.type;
    return 2;
}

// Entries arrive in the order of the table above, not in the server's order. Names outside the
// table are dropped.
void ExpressInfoC::CopyListed(const QYattributeList& from, AttrListT& to) {
    if (from.count() == 0) return;
    for (const std::string_view name : kCopiedAttributes)
        for (const auto& [listed, value] : from.items())
            if (listed == name) {
                to.emplace_back(StringC(name), StringC(value));
                // Of a repeated name the first value is kept, which matches how lookUp reads a
                // list.
                break;
            }
}

void ExpressInfoC::Fill(const DexprInfoT& info) {
    resultKind_ = int32_t(info.kind);
    numDependents_ = int32_t(info.deps.size());
    numIndependents_ = int32_t(info.indeps.size());
    numDimensions_ = int32_t(info.dims.size());
    // Without dimensions both arrays stay null, so readers must test numDimensions_ before they
    // index them.
    dimStart_.reset(numDimensions_ > 0 ? new int32_t[size_t(numDimensions_)] : nullptr);
    dimSize_.reset(numDimensions_ > 0 ? new int32_t[size_t(numDimensions_)] : nullptr);
    for (int d = 0; d < numDimensions_; ++d) {
        const auto& [lower, upper] = info.dims[size_t(d)];
        dimStart_[size_t(d)] = int32_t(lower);
        // The upper bound is inclusive: bounds 1 to 10 give a size of 10.
        dimSize_[size_t(d)] = int32_t(upper - lower + 1);
    }
    CopyListed(info.attrs, exprAttributes_);
    // The loops below append, so the room asked for includes what the lists already hold.
    depTypes_.reserve(depTypes_.size() + info.deps.size());
    depNames_.reserve(depNames_.size() + info.deps.size());
    indepAttributes_.reserve(indepAttributes_.size() + info.indeps.size());
    indepTypes_.reserve(indepTypes_.size() + info.indeps.size());
    indepNames_.reserve(indepNames_.size() + info.indeps.size());
    for (const DexprVarInfoT& dep : info.deps) {
        // The attributes of the dependents share one list, so a search finds the first dependent
        // that carries the name.
        CopyListed(dep.attrs, depAttributes_);
        depTypes_.push_back(TypeOfCode(dep.type));
        // An unnamed variable still gets an entry, which keeps names and types at the same
        // positions.
        depNames_.emplace_back(dep.hasName ? dep.name : std::string());
    }
    for (const DexprVarInfoT& indep : info.indeps) {
        // A list is added even when the variable has no attributes, so that list i belongs to
        // independent i.
        indepAttributes_.emplace_back();
        CopyListed(indep.attrs, indepAttributes_.back());
        indepTypes_.push_back(TypeOfCode(indep.type));
        indepNames_.emplace_back(indep.hasName ? indep.name : std::string());
    }
    const DexprVarInfoT* last = info.indeps.empty() ? nullptr : &info.indeps.back();
    // An innermost independent without a name counts as an index too. With no independents the
    // flag becomes 0, although a fresh descriptor starts with 1.
    innermostIsIndex_ = last && (!last->hasName || last->type == QYindexT) ? 1 : 0;
}

// Sets the counts without touching the lists. A subclass that uses this must override the getters
// that read the lists, or they give their fallbacks.
void ExpressInfoC::SetCounts(int32_t numIndependents, int32_t numDependents) {
    numIndependents_ = numIndependents;
    numDependents_ = numDependents;
}

// With nothing described the answer is integer (2), while an index outside a filled list gives 0.
int32_t ExpressInfoC::GetIndepType(int i) const {
    if (numIndependents_ == 0 || indepTypes_.empty()) return 2;
    return i >= 0 && size_t(i) < indepTypes_.size() ? indepTypes_[size_t(i)] : 0;
}

// No independents and an index out of range both give "index". An empty text means that
// independents are counted but no names were filled in.
StringC ExpressInfoC::GetIndepName(int i) const {
    if (numIndependents_ == 0) return "index";
    if (indepNames_.empty()) return StringC();
    const bool listed = i >= 0 && size_t(i) < indepTypes_.size() && size_t(i) < indepNames_.size();
    return listed ? indepNames_[size_t(i)] : StringC("index");
}

int32_t ExpressInfoC::GetDepType(int i) const {
    if (numDependents_ == 0 || depTypes_.empty()) return 2;
    return i >= 0 && size_t(i) < depTypes_.size() ? depTypes_[size_t(i)] : 0;
}

// Follows the same three cases as GetIndepName, with the dependents' count and lists.
StringC ExpressInfoC::GetDepName(int i) const {
    if (numDependents_ == 0) return "index";
    if (depNames_.empty()) return StringC();
    const bool listed = i >= 0 && size_t(i) < depTypes_.size() && size_t(i) < depNames_.size();
    return listed ? depNames_[size_t(i)] : StringC("index");
}

// Adds the outermost count and the count below each visited node. Two sweeps with 3 outer points
// and 5 inner points under each give 3 + 15 = 18. With one sweep or none the answer is 1 and the
// link is not asked.
int64_t ExpressInfoC::CountSweepBlocks(DSScommC& link, ExprHandleT handle) const {
    const int n = numIndependents_;
    if (n <= 1) return 1;
    // Slot 0 holds the level and slot k the position at level k, hence one slot more than there
    // are sweeps. All zeros ask for the outermost count.
    IndexVectorT index(size_t(n) + 1, 0);
    int64_t total = link.GetNumberOfPoints(handle, index);
    auto add = [&](const IndexVectorT& at, int64_t& count) {
        count = link.GetNumberOfPoints(handle, at);
        total += count;
        return true;
    };
    walkSweeps(n, index, 1, total, add);
    return total;
}

// Both expressions are walked with the number of sweeps of this descriptor.
int ExpressInfoC::HasSameSweepShape(DSScommC& link, ExprHandleT a, ExprHandleT b) const {
    const int n = numIndependents_;
    if (n <= 1) return 1;
    IndexVectorT index(size_t(n) + 1, 0);
    const int64_t top = link.GetNumberOfPoints(a, index);
    if (top != link.GetNumberOfPoints(b, index)) return 0;
    auto same = [&](const IndexVectorT& at, int64_t& count) {
        count = link.GetNumberOfPoints(a, at);
        // Once the counts agree, the one from a can steer the descent for both. The first
        // difference stops the walk.
        return count == link.GetNumberOfPoints(b, at);
    };
    return walkSweeps(n, index, 1, top, same) ? 1 : 0;
}

int32_t ExpressInfoC::GetLastDepType() const {
    return depTypes_.empty() ? 2 : depTypes_.back();
}

int32_t ExpressInfoC::GetLastIndepType() const {
    return indepTypes_.empty() ? 2 : indepTypes_.back();
}

StringC ExpressInfoC::GetLastDepName() const {
    return depNames_.empty() ? StringC() : depNames_.back();
}

StringC ExpressInfoC::GetLastIndepName() const {
    if (numIndependents_ == 0) return "index";
    return indepNames_.empty() ? StringC() : indepNames_.back();
}

int32_t ExpressInfoC::GetDimensionSize(int i) const {
    return i >= 0 && i < numDimensions_ ? dimSize_[size_t(i)] : -1;
}

// Gives 0 for a missing dimension, which looks like a real start of 0; GetNumDimensions tells the
// two apart.
int32_t ExpressInfoC::DimensionStart(int i) const {
    return i >= 0 && i < numDimensions_ ? dimStart_[size_t(i)] : 0;
}

int32_t ExpressInfoC::GetNumDimensions() const {
    return numDimensions_;
}

// Searches from the specific to the general: dependents, then one independent, then the
// expression. A value on a variable therefore hides one of the same name on the expression.
int ExpressInfoC::GetAttribute(const StringC& name, StringC& value, int where, int independent) const {
    if ((where & AttrDepsE) && lookUp(depAttributes_, name, value)) return 1;
    if (where & AttrIndepE) {
        const int i = independent == -1 ? int(indepAttributes_.size()) - 1 : independent;
        if (const AttrListT* list = findIn(indepAttributes_, i); list && lookUp(*list, name, value)) return 1;
    }
    if ((where & AttrExprE) && lookUp(exprAttributes_, name, value)) return 1;
    return 0;
}

int32_t ExpressInfoC::CountAttributes() const {
    size_t n = exprAttributes_.size() + depAttributes_.size();
    for (const AttrListT& list : indepAttributes_)
        n += list.size();
    return int32_t(n);
}

// Takes the attributes alone; counts, names, types and dimensions stay. Independent -1 in
// GetAttribute then means the last of the copied lists.
void ExpressInfoC::CopyAttributes(const ExpressInfoC& other) {
    if (&other == this) return;
    exprAttributes_ = other.exprAttributes_;
    depAttributes_ = other.depAttributes_;
    indepAttributes_ = other.indepAttributes_;
}

int32_t ExpressInfoC::BitWidth(int32_t type, int where) const {
    switch (type) {
    case 3:
        return 64;
    case 4:
        return 128;
    case 5:
    case 6: {
        StringC length;
        // A "length" of "80" gives 80 bits. Text that does not start with a number gives 0, and a
        // missing attribute gives 256.
        return GetAttribute("length", length, where, -1) ? int32_t(std::atol(length.c_str())) : 256;
    }
    default:
        return 32;
    }
}

int32_t ExpressInfoC::GetIndepBitWidth(int i) const {
    if (indepTypes_.empty()) return 0;
    return BitWidth(GetIndepType(i), AttrExprE | AttrIndepE);
}

int32_t ExpressInfoC::GetDepBitWidth(int i) const {
    if (depTypes_.empty()) return 0;
    return BitWidth(GetDepType(i), AttrExprE | AttrDepsE);
}

// Goes through the virtual getter, so a subclass that overrides GetIndepBitWidth is respected
// here.
int32_t ExpressInfoC::GetLastIndepBitWidth() const {
    return numIndependents_ > 0 ? GetIndepBitWidth(numIndependents_ - 1) : 0;
}

int32_t ExpressInfoC::GetLastDepBitWidth() const {
    return numDependents_ > 0 ? GetDepBitWidth(numDependents_ - 1) : 0;
}

int32_t ExpressInfoC::IsInnermostIndex() const {
    return innermostIsIndex_;
}

StringC ExpressInfoC::GetIndexText(int64_t index) const {
    if (numDimensions_ < 1 || numDimensions_ > 2) return StringC();
    StringC offsetText;
    const bool hasOffset = GetAttribute("IndexOffset", offsetText, AttrDepsE, 0) != 0;
    const int64_t offset = hasOffset ? std::atol(offsetText.c_str()) : 0;
    // An "IndexOffset" replaces the dimension's start and is not added to it: index 4 with start 1
    // and no offset gives "(5)".
    if (numDimensions_ == 1) return formatIndex("(%lld)", index + (hasOffset ? offset : dimStart_[0]));
    const int64_t b = dimSize_[1];
    // A server that reports an empty second dimension gives no index to split.
    if (b <= 0) return StringC();
    // The second dimension runs fastest. With size 4, index 6 is row 1, column 2, and with both
    // starts at 1 the text is "(2,3)".
    const int64_t row = index / b;
    const int64_t column = index % b;
    if (hasOffset) return formatIndex("(%lld,%lld)", offset + row, offset + column);
    return formatIndex("(%lld,%lld)", dimStart_[0] + row, dimStart_[1] + column);
}
