// The call object over autil_callv.
#include "zsl/CallZSL.h"

#include "zsl/Autil.h"

#include <cmath>

// Gathers arguments as values of its own, calls a function by name through autil_callv and wraps
// the answer in a ZSLValue, which frees it unless release hands it over. The arguments stay in
// args_ until the CallZSL is destroyed, so execute does not use them up.
ZSLValue& ZSLValue::operator=(ZSLValue&& o) noexcept {
    if (this != &o) {
        aval_free_value(value_);
        value_ = o.value_;
        ran_ = o.ran_;
        o.value_ = nullptr;
    }
    return *this;
}

AvalT* ZSLValue::release() {
    AvalT* v = value_;
    value_ = nullptr;
    return v;
}

int64_t IntZSLValue(const ZSLValue& value) {
    const AvalT* v = value.get();
    // Halves go upward: 2.5 becomes floor(3.0) = 3 and -2.5 becomes floor(-2.0) = -2. Infinities
    // and NaN are left to aval_integer_value.
    if (v && v->tag() == AvalT::RealE && std::isfinite(v->real()))
        return int64_t(std::floor(v->real() + 0.5));
    return aval_integer_value(v);
}

CallZSL::CallZSL(const char* function, const char* vocabulary)
    : function_(function ? function : ""), vocabulary_(vocabulary ? vocabulary : "ZSL") {}

CallZSL::~CallZSL() {
    aval_free_values(int(args_.size()), args_.data());
}

void CallZSL::add_arg(const char* text) {
    args_.push_back(aval_copy_string(text));
}
void CallZSL::add_arg(int64_t n) {
    args_.push_back(aval_copy_integer(n));
}
void CallZSL::add_arg(const AvalT* value) {
    args_.push_back(value ? aval_dup_value(value) : aval_create_null());
}

ZSLValue CallZSL::execute() {
    AvalT* result = nullptr;
    int ran = autil_callv(vocabulary_.c_str(), function_.c_str(), &result, int(args_.size()), args_.data());
    return ZSLValue(ran ? result : nullptr, ran != 0);
}
