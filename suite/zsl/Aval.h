// Interpreter values (aval_*): one tagged 16-byte value; strings, lists, complex numbers and typed values
// live in shared, reference-counted blocks, so copies are cheap and a value is released exactly once.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace zsl {
struct HeapBlockT;
}

// A value kind. The built-in kinds have fixed descriptors (AvalInteger ...); typed values carry a
// descriptor made by aval_create_typex. Descriptors live until the process ends.
struct AvalTypeT {
    // Frees what a typed value's payload refers to; called once, when the last copy of the value goes.
    using FreeFn = int (*)(void* payload);
    const char* name;
    size_t payloadSize;
    FreeFn freeCb;
};

extern const AvalTypeT* const AvalNull;
extern const AvalTypeT* const AvalInteger;
extern const AvalTypeT* const AvalReal;
extern const AvalTypeT* const AvalString;
extern const AvalTypeT* const AvalBoolean;
extern const AvalTypeT* const AvalList;
extern const AvalTypeT* const AvalComplex;
// The data manager's variable values (arrays over sweeps): a typed kind named "qyvar" whose payload is
// one pointer; its owner sets freeCb.
extern AvalTypeT* const Avalqyvar;

class AvalT {
public:
    enum TagE : uint32_t { NullE, IntegerE, RealE, BooleanE, StringE, ListE, ComplexE, TypedE };

    constexpr AvalT() : tag_(NullE), i_(0) {}
    AvalT(const AvalT& o) : tag_(o.tag_), i_(o.i_) {
        if (tag_ >= StringE) retain();
    }
    AvalT(AvalT&& o) noexcept : tag_(o.tag_), i_(o.i_) { o.tag_ = NullE; }
    AvalT& operator=(const AvalT& o) {
        if (this != &o) {
            AvalT copy(o);
            swap(copy);
        }
        return *this;
    }
    AvalT& operator=(AvalT&& o) noexcept {
        swap(o);
        return *this;
    }
    constexpr ~AvalT() {
        if (tag_ >= StringE) release();
    }
    void swap(AvalT& o) noexcept {
        TagE t = tag_;
        int64_t i = i_;
        tag_ = o.tag_;
        i_ = o.i_;
        o.tag_ = t;
        o.i_ = i;
    }

    static constexpr AvalT Integer(int64_t v) { return AvalT(IntegerE, v); }
    static constexpr AvalT Boolean(bool v) { return AvalT(BooleanE, v ? 1 : 0); }
    static AvalT Real(double v) {
        AvalT a;
        a.tag_ = RealE;
        a.r_ = v;
        return a;
    }
    // Takes over one reference to the block.
    static AvalT FromBlock(TagE tag, zsl::HeapBlockT* block) {
        AvalT a;
        a.tag_ = tag;
        a.h_ = block;
        return a;
    }

    void SetInteger(int64_t v) {
        if (tag_ >= StringE) release();
        tag_ = IntegerE;
        i_ = v;
    }

    TagE tag() const { return tag_; }
    bool IsNull() const { return tag_ == NullE; }
    int64_t integer() const { return i_; }
    double real() const { return r_; }
    bool boolean() const { return i_ != 0; }
    zsl::HeapBlockT* block() const { return h_; }

private:
    constexpr AvalT(TagE tag, int64_t v) : tag_(tag), i_(v) {}
    void retain() const;
    void release();

    TagE tag_;
    union {
        int64_t i_;
        double r_;
        zsl::HeapBlockT* h_;
    };
};

extern const AvalT* const AvalTrue;
extern const AvalT* const AvalFalse;

// Typed kinds. Creating a name that exists answers the existing descriptor (its callback replaced); null
// for an empty name or a different payload size.
AvalTypeT* aval_create_typex(const char* name, size_t payloadSize, AvalTypeT::FreeFn freeCb);
// The descriptor of a typed kind by name, or null.
const AvalTypeT* aval_find_type(const char* name);

// Creation: each answers a new value that the caller releases with aval_free_value.
AvalT* aval_create_null();
AvalT* aval_copy_integer(int64_t v);
AvalT* aval_copy_real(double v);
AvalT* aval_copy_boolean(int v);
AvalT* aval_copy_string(const char* text);
AvalT* aval_copy_string(const char* text, size_t length);
AvalT* aval_create_complex(double re, double im);
// A list of n NULL slots.
AvalT* aval_create_list(int n);
// A typed value holding a copy of payloadSize bytes from source (zero bytes when source is null).
AvalT* aval_allocf_value(const AvalTypeT* type, const void* source);
// Copies of a typed value share its payload; the free callback runs once, when the last copy goes.
AvalT* aval_dup_value(const AvalT* v);
AvalT* aval_dup_list(const AvalT* list);

// Reading. A read of the wrong kind answers 0, 0.0, null or leaves the out parameter unchanged.
const AvalTypeT* aval_type(const AvalT* v);
const char* aval_type_name(const AvalT* v);
int64_t aval_integer_value(const AvalT* v);       // integer, boolean as 0/1
double aval_real_value(const AvalT* v);           // real, integer converted
int aval_boolean_value(const AvalT* v, int* out); // boolean or integer; non-zero when read
int aval_complex_value(const AvalT* v, double* re, double* im);
// Copies the text and a NUL into buffer; 0 (buffer untouched) when not a string or it does not fit.
int aval_string_value(const AvalT* v, size_t bufferSize, char* buffer);
size_t aval_string_length(const AvalT* v);
// The text of a string value (NUL-terminated, may hold NULs inside), valid while the value lives; null
// for other kinds.
const char* aval_string_data(const AvalT* v);
void* aval_value_data(const AvalT* v);
int aval_list_length(const AvalT* list);
// The item itself, valid until the list changes or goes; null when out of range.
const AvalT* aval_nth_list(const AvalT* list, int i);
// A new copy of item i into *out; non-zero when there is such an item.
int aval_get_list_item(const AvalT* list, int i, AvalT** out);

// Lists. Items are copied in; the caller keeps its own value. Slots past the end are added as NULL.
int aval_put_list_item(AvalT* list, int i, const AvalT* item);
AvalT* aval_append_list_item(AvalT* list, const AvalT* item);
// Inserts before the existing items; a null list gives a new one-item list. Answers the list to keep.
AvalT* aval_insert_list_item(AvalT* list, const AvalT* item);

void aval_free_value(AvalT* v);
void aval_free_values(int n, AvalT** values);

// An interpreter value owned by the caller, freed with aval_free_value.
struct AvalDeleterT {
    void operator()(AvalT* v) const { aval_free_value(v); }
};
using AvalPtrT = std::unique_ptr<AvalT, AvalDeleterT>;
