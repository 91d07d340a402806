// Interpreter values: creation, reading, lists and release.
#include "zsl/Aval.h"

#include "zsl/Heap.h"

#include <cmath>
#include <cstring>
#include <map>
#include <string>

using namespace zsl;

namespace {

// Implements the value type and the C-style functions around it. Numbers and booleans sit inside
// the AvalT itself, while strings, lists, complex and typed values point to a block with a
// reference count that copies share. The Make functions build a block and wrap it as a value, and
// the aval_ creators move such a value to the heap for the caller to free. Lists are copied on
// write: a change first obtains an unshared block, then edits it, then brings its stored depth up
// to date.
const AvalTypeT kNull{"NULL", 0, nullptr};
const AvalTypeT kInteger{"integer", 0, nullptr};
const AvalTypeT kReal{"real", 0, nullptr};
const AvalTypeT kString{"string", 0, nullptr};
const AvalTypeT kBoolean{"boolean", 0, nullptr};
const AvalTypeT kList{"list", 0, nullptr};
const AvalTypeT kComplex{"complex", 0, nullptr};

// Typed kinds by name. Never destroyed: values held by other static objects may be released at exit,
// after any destructor of ours would have run.
std::map<std::string, AvalTypeT>& Types() {
    static auto* types = new std::map<std::string, AvalTypeT>;
    return *types;
}

// Constant-initialised, so other libraries' static initialisers may copy them.
constinit const AvalT kTrue = AvalT::Boolean(true);
constinit const AvalT kFalse = AvalT::Boolean(false);

// The bridge from values to the pointer interface: the caller owns the result and ends it with
// aval_free_value.
AvalT* Box(AvalT v) {
    return new AvalT(std::move(v));
}

} // namespace

const AvalTypeT* const AvalNull = &kNull;
const AvalTypeT* const AvalInteger = &kInteger;
const AvalTypeT* const AvalReal = &kReal;
const AvalTypeT* const AvalString = &kString;
const AvalTypeT* const AvalBoolean = &kBoolean;
const AvalTypeT* const AvalList = &kList;
const AvalTypeT* const AvalComplex = &kComplex;
// Runs during static initialisation, which works because Types() builds its map on first use. The
// owner sets the callback later by creating the same name with the same payload size.
AvalTypeT* const Avalqyvar = aval_create_typex("qyvar", sizeof(void*), nullptr);
const AvalT* const AvalTrue = &kTrue;
const AvalT* const AvalFalse = &kFalse;

// Valid only for tags from StringE up, where the union holds a block pointer; the copy constructor
// checks this first.
void AvalT::retain() const {
    ++h_->refs;
}

// Leaves the tag and pointer as they were, so the caller must overwrite the value or be destroying
// it. Each block is deleted through its concrete type, and the default case is TypedE, since
// inline kinds do not get here.
void AvalT::release() {
    if (--h_->refs != 0) return;
    switch (tag_) {
    case StringE:
        delete AsString(*this);
        break;
    case ListE:
        delete AsList(*this);
        break;
    case ComplexE:
        delete AsComplex(*this);
        break;
    default:
        delete AsTyped(*this);
        break;
    }
}

namespace zsl {

// The callback runs in the destructor body, before the members are destroyed, so the payload is
// still readable.
TypedBlockT::~TypedBlockT() {
    if (type && type->freeCb) type->freeCb(payload.get());
}

AvalT MakeString(std::string text) {
    auto* b = new StringBlockT;
    b->text = std::move(text);
    return AvalT::FromBlock(AvalT::StringE, b);
}

AvalT MakeComplex(double re, double im) {
    auto* b = new ComplexBlockT;
    b->re = re;
    b->im = im;
    return AvalT::FromBlock(AvalT::ComplexE, b);
}

// A list's depth is one more than that of its deepest item, and 1 when empty: an item of depth 2
// makes a list of depth 3. Releasing a list releases nested lists recursively, so the limit also
// bounds that recursion. On failure out is left untouched.
bool MakeList(std::vector<AvalT> items, AvalT& out) {
    if (items.size() > kMaxListLength) return false;
    int depth = 1;
    for (const AvalT& v : items)
        depth = std::max(depth, ItemDepth(v) + 1);
    if (depth > kMaxListDepth) return false;
    auto* b = new ListBlockT;
    b->items = std::move(items);
    b->depth = depth;
    out = AvalT::FromBlock(AvalT::ListE, b);
    return true;
}

// Call this before any edit, with a value that is a list. A block with a single reference is
// edited in place; otherwise the items are copied into a new block, and the assignment drops this
// value's reference to the old one, which other holders keep unchanged.
ListBlockT* MutableList(AvalT& list) {
    ListBlockT* b = AsList(list);
    if (b->refs == 1) return b;
    auto* copy = new ListBlockT;
    copy->items = b->items;
    copy->depth = b->depth;
    list = AvalT::FromBlock(AvalT::ListE, copy);
    return copy;
}

// Needs a full pass because replacing the deepest item can lower the depth as well as raise it.
void RecomputeDepth(ListBlockT* list) {
    int depth = 1;
    for (const AvalT& v : list->items)
        depth = std::max(depth, ItemDepth(v) + 1);
    list->depth = depth;
}

} // namespace zsl

AvalTypeT* aval_create_typex(const char* name, size_t payloadSize, AvalTypeT::FreeFn freeCb) {
    if (!name || !*name) return nullptr;
    auto& types = Types();
    auto it = types.find(name);
    if (it != types.end()) {
        // Existing values point to this descriptor and their payloads were allocated with its
        // size, so the size cannot change. A new callback also applies to values already made.
        if (it->second.payloadSize != payloadSize) return nullptr;
        it->second.freeCb = freeCb;
        return &it->second;
    }
    it = types.emplace(name, AvalTypeT{nullptr, payloadSize, freeCb}).first;
    // The name borrows the key's own characters. Map nodes do not move, so both this pointer and
    // the descriptor's address stay valid as more kinds are added.
    it->second.name = it->first.c_str();
    return &it->second;
}

const AvalTypeT* aval_find_type(const char* name) {
    if (!name) return nullptr;
    auto it = Types().find(name);
    return it == Types().end() ? nullptr : &it->second;
}

AvalT* aval_create_null() {
    return new AvalT;
}
AvalT* aval_copy_integer(int64_t v) {
    return Box(AvalT::Integer(v));
}
AvalT* aval_copy_real(double v) {
    return Box(AvalT::Real(v));
}
AvalT* aval_copy_boolean(int v) {
    return Box(AvalT::Boolean(v != 0));
}
AvalT* aval_copy_string(const char* text) {
    return Box(MakeString(text ? text : ""));
}

AvalT* aval_copy_string(const char* text, size_t length) {
    return Box(MakeString(text ? std::string(text, length) : std::string()));
}

AvalT* aval_create_complex(double re, double im) {
    return Box(MakeComplex(re, im));
}

AvalT* aval_create_list(int n) {
    AvalT list;
    // The sign is tested before the cast, which would turn a negative count into a huge one.
    if (n < 0 || !MakeList(std::vector<AvalT>(size_t(n)), list)) return nullptr;
    return Box(std::move(list));
}

AvalT* aval_allocf_value(const AvalTypeT* type, const void* source) {
    if (!type) return nullptr;
    auto* b = new TypedBlockT;
    // Rounds up to whole max_align_t cells so the payload is aligned for ordinary types: with
    // 16-byte cells, 20 bytes take (20 + 15) / 16 = 2 cells. A size of zero still gets one cell,
    // and the cells start zeroed.
    size_t cells = (type->payloadSize + sizeof(max_align_t) - 1) / sizeof(max_align_t);
    b->payload.reset(new max_align_t[cells > 0 ? cells : 1]());
    if (source && type->payloadSize) std::memcpy(b->payload.get(), source, type->payloadSize);
    b->type = type;
    return Box(AvalT::FromBlock(AvalT::TypedE, b));
}

// Shares the block of a string, list, complex or typed value; a later write to either list
// separates them through MutableList.
AvalT* aval_dup_value(const AvalT* v) {
    return v ? new AvalT(*v) : nullptr;
}

AvalT* aval_dup_list(const AvalT* list) {
    return list && list->tag() == AvalT::ListE ? new AvalT(*list) : nullptr;
}

const AvalTypeT* aval_type(const AvalT* v) {
    if (!v) return nullptr;
    switch (v->tag()) {
    case AvalT::NullE:
        return AvalNull;
    case AvalT::IntegerE:
        return AvalInteger;
    case AvalT::RealE:
        return AvalReal;
    case AvalT::BooleanE:
        return AvalBoolean;
    case AvalT::StringE:
        return AvalString;
    case AvalT::ListE:
        return AvalList;
    case AvalT::ComplexE:
        return AvalComplex;
    case AvalT::TypedE:
        return AsTyped(*v)->type;
    }
    return nullptr;
}

const char* aval_type_name(const AvalT* v) {
    const AvalTypeT* t = aval_type(v);
    return t ? t->name : "";
}

int64_t aval_integer_value(const AvalT* v) {
    // A boolean stores 0 or 1 in the integer field, so one read serves both. A real answers 0 and
    // is not truncated.
    if (v && (v->tag() == AvalT::IntegerE || v->tag() == AvalT::BooleanE)) return v->integer();
    return 0;
}

double aval_real_value(const AvalT* v) {
    if (!v) return 0.0;
    if (v->tag() == AvalT::RealE) return v->real();
    if (v->tag() == AvalT::IntegerE) return double(v->integer());
    return 0.0;
}

int aval_boolean_value(const AvalT* v, int* out) {
    if (!v || !out || (v->tag() != AvalT::BooleanE && v->tag() != AvalT::IntegerE)) return 0;
    *out = v->integer() != 0;
    return 1;
}

int aval_complex_value(const AvalT* v, double* re, double* im) {
    if (!v || v->tag() != AvalT::ComplexE || !re || !im) return 0;
    *re = AsComplex(*v)->re;
    *im = AsComplex(*v)->im;
    return 1;
}

int aval_string_value(const AvalT* v, size_t bufferSize, char* buffer) {
    if (!v || v->tag() != AvalT::StringE || !buffer) return 0;
    const std::string& s = AsString(*v)->text;
    // The terminating NUL counts: a text of 5 characters needs a buffer of at least 6.
    if (s.size() + 1 > bufferSize) return 0;
    std::memcpy(buffer, s.data(), s.size());
    buffer[s.size()] = '\0';
    return 1;
}

size_t aval_string_length(const AvalT* v) {
    return v && v->tag() == AvalT::StringE ? AsString(*v)->text.size() : 0;
}

const char* aval_string_data(const AvalT* v) {
    return v && v->tag() == AvalT::StringE ? AsString(*v)->text.c_str() : nullptr;
}

void* aval_value_data(const AvalT* v) {
    return v && v->tag() == AvalT::TypedE ? AsTyped(*v)->payload.get() : nullptr;
}

int aval_list_length(const AvalT* list) {
    return list && list->tag() == AvalT::ListE ? int(AsList(*list)->items.size()) : 0;
}

const AvalT* aval_nth_list(const AvalT* list, int i) {
    if (!list || list->tag() != AvalT::ListE || i < 0 || size_t(i) >= AsList(*list)->items.size())
        return nullptr;
    return &AsList(*list)->items[size_t(i)];
}

int aval_get_list_item(const AvalT* list, int i, AvalT** out) {
    const AvalT* item = aval_nth_list(list, i);
    if (!item || !out) return 0;
    *out = new AvalT(*item);
    return 1;
}

int aval_put_list_item(AvalT* list, int i, const AvalT* item) {
    if (!list || list->tag() != AvalT::ListE || i < 0 || size_t(i) >= kMaxListLength) return 0;
    // Copied before the list is touched, because item may point into this list and resizing would
    // move it. It also keeps a list put into itself from forming a cycle: the copy's extra
    // reference makes MutableList clone the block, so the item keeps the old one.
    AvalT copy = item ? *item : AvalT();
    if (ItemDepth(copy) + 1 > kMaxListDepth) return 0;
    ListBlockT* b = MutableList(*list);
    // Putting at index 5 in a list of 2 grows it to 6, with slots 2 to 4 left NULL.
    if (size_t(i) >= b->items.size()) b->items.resize(size_t(i) + 1);
    b->items[size_t(i)] = std::move(copy);
    RecomputeDepth(b);
    return 1;
}

AvalT* aval_append_list_item(AvalT* list, const AvalT* item) {
    if (!list || list->tag() != AvalT::ListE) return list;
    // The index equals the length, so the put grows the list by one. When a limit refuses the
    // item, the list comes back unchanged and nothing signals it.
    aval_put_list_item(list, aval_list_length(list), item);
    return list;
}

AvalT* aval_insert_list_item(AvalT* list, const AvalT* item) {
    // Taken first for the same reasons as in aval_put_list_item. An item that is too deep leaves
    // the list as it was, which for a null list means null.
    AvalT copy = item ? *item : AvalT();
    if (ItemDepth(copy) + 1 > kMaxListDepth) return list;
    if (!list) {
        AvalT made;
        std::vector<AvalT> items;
        items.push_back(std::move(copy));
        return MakeList(std::move(items), made) ? Box(std::move(made)) : nullptr;
    }
    if (list->tag() != AvalT::ListE || AsList(*list)->items.size() >= kMaxListLength) return list;
    ListBlockT* b = MutableList(*list);
    b->items.insert(b->items.begin(), std::move(copy));
    RecomputeDepth(b);
    return list;
}

void aval_free_value(AvalT* v) {
    delete v;
}

// Frees the values but not the array, and nulls each entry so that a repeated call does no harm.
void aval_free_values(int n, AvalT** values) {
    if (!values) return;
    for (int i = 0; i < n; ++i) {
        delete values[i];
        values[i] = nullptr;
    }
}
