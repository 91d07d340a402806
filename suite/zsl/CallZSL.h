// The call object: a ZSL function by name with text and integer arguments.
#pragma once

#include "zsl/Aval.h"

#include <cstdint>
#include <string>
#include <vector>

// The result of a call: owns its value (null for no value or a failed call).
class ZSLValue {
public:
    ZSLValue() = default;
    ZSLValue(AvalT* value, bool ran) : value_(value), ran_(ran) {}
    ZSLValue(ZSLValue&& o) noexcept : value_(o.value_), ran_(o.ran_) { o.value_ = nullptr; }
    ZSLValue& operator=(ZSLValue&& o) noexcept;
    ZSLValue(const ZSLValue&) = delete;
    ZSLValue& operator=(const ZSLValue&) = delete;
    ~ZSLValue() { aval_free_value(value_); }

    const AvalT* get() const { return value_; }
    // Hands the value over; the caller releases it.
    AvalT* release();
    bool ran() const { return ran_; }

private:
    AvalT* value_ = nullptr;
    bool ran_ = false;
};

// The integer of a result (a boolean as 0/1, a real rounded to nearest); 0 for anything else.
int64_t IntZSLValue(const ZSLValue& value);

class CallZSL {
public:
    CallZSL(const char* function, const char* vocabulary);
    ~CallZSL();
    CallZSL(const CallZSL&) = delete;
    CallZSL& operator=(const CallZSL&) = delete;

    void add_arg(const char* text);
    void add_arg(int64_t n);
    void add_arg(int n) { add_arg(static_cast<int64_t>(n)); }
    // A copy of the value (handles and lists).
    void add_arg(const AvalT* value);
    ZSLValue execute();

private:
    std::string function_;
    std::string vocabulary_;
    std::vector<AvalT*> args_;
};
