// Operators on values: truth, equality, arithmetic, ordering, and value texts.
#include "zsl/ValueOps.h"

#include "sys/NumberText.h"
#include "zsl/Heap.h"

#include <cmath>
#include <complex>
#include <cstdio>
#include <limits>

namespace zsl {

namespace {

// Implements the operators of the script language on tagged values and turns values into text.
// Arith tries the operand kinds from narrowest to widest: integers, reals, complex numbers, then
// string joining, and operands that fit none of these end in an error message. Order and Equal
// likewise compare integers exactly before falling back to doubles. Text and SourceText both run
// through AppendText, which recurses into lists and enforces the length limit. The functions keep
// no state between calls.
bool IsNumber(const AvalT& v) {
    return v.tag() == AvalT::IntegerE || v.tag() == AvalT::RealE || v.tag() == AvalT::BooleanE;
}
// Booleans count as integers, so TRUE + TRUE takes the integer path and gives 2.
bool IsIntegral(const AvalT& v) {
    return v.tag() == AvalT::IntegerE || v.tag() == AvalT::BooleanE;
}
// Callers check IsNumber first, because whatever is not a real is read through integer(). Integers
// beyond 2^53 may be rounded here.
double AsDouble(const AvalT& v) {
    return v.tag() == AvalT::RealE ? v.real() : double(v.integer());
}
std::complex<double> AsComplexNumber(const AvalT& v) {
    if (v.tag() == AvalT::ComplexE) return {AsComplex(v)->re, AsComplex(v)->im};
    return {AsDouble(v), 0.0};
}

// Integer arithmetic wraps around like the machine's, without undefined behaviour.
int64_t Wrap(uint64_t u) {
    return int64_t(u);
}

// Squares the base once per exponent bit and multiplies in the squares whose bit is set. For 3^5
// (bits 101) the result goes 1, 3, 3, 243 while b goes 3, 9, 81. The exponent must not be
// negative: the loop would be skipped and give 1.
int64_t IntegerPower(int64_t base, int64_t exp) {
    uint64_t result = 1, b = uint64_t(base);
    while (exp > 0) {
        if (exp & 1) result *= b;
        b *= b;
        exp >>= 1;
    }
    return Wrap(result);
}

bool IntegerArith(OpE op, int64_t a, int64_t b, AvalT& out, std::string& error) {
    switch (op) {
    case OpE::Add:
        out = AvalT::Integer(Wrap(uint64_t(a) + uint64_t(b)));
        return true;
    case OpE::Sub:
        out = AvalT::Integer(Wrap(uint64_t(a) - uint64_t(b)));
        return true;
    case OpE::Mul:
        out = AvalT::Integer(Wrap(uint64_t(a) * uint64_t(b)));
        return true;
    case OpE::Div:
    case OpE::Mod:
        // Covers the remainder too, since both operations are undefined in C++ for a zero divisor.
        if (b == 0) {
            error = "integer division by zero";
            return false;
        }
        // Negating as unsigned wraps, so INT64_MIN / -1 gives INT64_MIN again, and the remainder
        // by -1 is 0 whatever a is.
        if (b == -1) // INT64_MIN / -1 overflows in hardware
            out = AvalT::Integer(op == OpE::Div ? Wrap(0 - uint64_t(a)) : 0);
        else
            out = AvalT::Integer(op == OpE::Div ? a / b : a % b);
        return true;
    case OpE::Pow:
        // The sign of the exponent decides the kind of the result: 2 ^ 3 is the integer 8, 2 ^ -1
        // the real 0.5.
        if (b >= 0)
            out = AvalT::Integer(IntegerPower(a, b));
        else
            out = AvalT::Real(std::pow(double(a), double(b)));
        return true;
    default:
        return false;
    }
}

bool RealArith(OpE op, double a, double b, AvalT& out) {
    switch (op) {
    case OpE::Add:
        out = AvalT::Real(a + b);
        return true;
    case OpE::Sub:
        out = AvalT::Real(a - b);
        return true;
    case OpE::Mul:
        out = AvalT::Real(a * b);
        return true;
    // Unlike the integer case, a zero divisor raises no error here: 1.0 / 0 gives infinity.
    case OpE::Div:
        out = AvalT::Real(a / b);
        return true;
    case OpE::Mod:
        out = AvalT::Real(std::fmod(a, b));
        return true;
    case OpE::Pow:
        out = AvalT::Real(std::pow(a, b));
        return true;
    default:
        return false;
    }
}

// There is no complex remainder: false leaves out untouched and lets Arith go on to its operand
// error.
bool ComplexArith(OpE op, std::complex<double> a, std::complex<double> b, AvalT& out) {
    std::complex<double> r;
    switch (op) {
    case OpE::Add:
        r = a + b;
        break;
    case OpE::Sub:
        r = a - b;
        break;
    case OpE::Mul:
        r = a * b;
        break;
    case OpE::Div:
        r = a / b;
        break;
    case OpE::Pow:
        r = std::pow(a, b);
        break;
    default:
        return false;
    }
    out = MakeComplex(r.real(), r.imag());
    return true;
}

std::string OperandError(OpE op, const AvalT& a, const AvalT& b) {
    return std::string("invalid operands to '") + OpText(op) + "': " + aval_type_name(&a) + " and " +
           aval_type_name(&b);
}

} // namespace

// The texts are indexed by the enum's value, so their order must match OpE exactly.
const char* OpText(OpE op) {
    static const char* const texts[] = {
        "+", "-", "*", "/", "%", "^", "==", "!=", "<", "<=", ">", ">=", "&&", "||", "-", "!"};
    return texts[int(op)];
}

bool Truth(const AvalT& v) {
    switch (v.tag()) {
    case AvalT::NullE:
        return false;
    case AvalT::IntegerE:
    case AvalT::BooleanE:
        return v.integer() != 0;
    // NaN counts as true, because it compares unequal to 0.0.
    case AvalT::RealE:
        return v.real() != 0.0;
    case AvalT::StringE:
        return !AsString(v)->text.empty();
    // Lists, complex numbers and typed values are true whatever they hold, even an empty list or
    // complex(0, 0).
    default:
        return true;
    }
}

bool Equal(const AvalT& a, const AvalT& b) {
    if (IsNumber(a) && IsNumber(b)) {
        // Comparing integers directly keeps 2^53 and 2^53 + 1 apart; as doubles they would be
        // equal.
        if (IsIntegral(a) && IsIntegral(b)) return a.integer() == b.integer();
        return AsDouble(a) == AsDouble(b);
    }
    // A plain number equals a complex one when the imaginary part is 0 and the real parts match.
    if ((a.tag() == AvalT::ComplexE && (IsNumber(b) || b.tag() == AvalT::ComplexE)) ||
        (b.tag() == AvalT::ComplexE && IsNumber(a)))
        return AsComplexNumber(a) == AsComplexNumber(b);
    if (a.tag() != b.tag()) return false;
    switch (a.tag()) {
    case AvalT::NullE:
        return true;
    case AvalT::StringE:
        return AsString(a)->text == AsString(b)->text;
    case AvalT::ListE: {
        const auto& x = AsList(a)->items;
        const auto& y = AsList(b)->items;
        if (x.size() != y.size()) return false;
        for (size_t i = 0; i < x.size(); ++i)
            if (!Equal(x[i], y[i])) return false;
        return true;
    }
    // Remaining kinds compare by identity: two values are equal when they share one block,
    // whatever the contents.
    default:
        return a.block() == b.block();
    }
}

bool Arith(OpE op, const AvalT& a, const AvalT& b, AvalT& out, std::string& error) {
    if (IsIntegral(a) && IsIntegral(b)) return IntegerArith(op, a.integer(), b.integer(), out, error);
    if (IsNumber(a) && IsNumber(b)) return RealArith(op, AsDouble(a), AsDouble(b), out);
    bool complexA = a.tag() == AvalT::ComplexE || IsNumber(a);
    bool complexB = b.tag() == AvalT::ComplexE || IsNumber(b);
    // Two plain numbers have already returned above, so at least one side is complex here. On
    // failure, control falls through to the operand message.
    if (complexA && complexB && ComplexArith(op, AsComplexNumber(a), AsComplexNumber(b), out)) return true;
    if (op == OpE::Add && a.tag() == AvalT::StringE && b.tag() == AvalT::StringE) {
        const std::string& x = AsString(a)->text;
        const std::string& y = AsString(b)->text;
        // Checked before anything is allocated; a result of exactly kMaxStringLength is still
        // allowed.
        if (x.size() + y.size() > kMaxStringLength) {
            error = "string too long";
            return false;
        }
        std::string joined;
        joined.reserve(x.size() + y.size());
        joined.append(x).append(y);
        out = MakeString(std::move(joined));
        return true;
    }
    error = OperandError(op, a, b);
    return false;
}

bool Order(OpE op, const AvalT& a, const AvalT& b, AvalT& out, std::string& error) {
    int c;
    if (IsIntegral(a) && IsIntegral(b)) {
        // c holds only a sign: negative, zero or positive for less, equal or greater.
        c = a.integer() < b.integer() ? -1 : a.integer() > b.integer();
    } else if (IsNumber(a) && IsNumber(b)) {
        double x = AsDouble(a), y = AsDouble(b);
        // With NaN both comparisons below would be false and c would be 0, making <= and >= true.
        // Returning 0 early makes all four orderings false.
        if (std::isnan(x) || std::isnan(y)) {
            out = AvalT::Integer(0);
            return true;
        }
        c = x < y ? -1 : x > y;
    } else if (a.tag() == AvalT::StringE && b.tag() == AvalT::StringE) {
        // Compares byte by byte, not by numeric value, so "10" sorts before "9".
        c = AsString(a)->text.compare(AsString(b)->text);
    } else {
        error = OperandError(op, a, b);
        return false;
    }
    // Any operator other than Lt, Le and Gt is treated as Ge, so callers pass only ordering
    // operators.
    bool r = op == OpE::Lt ? c < 0 : op == OpE::Le ? c <= 0 : op == OpE::Gt ? c > 0 : c >= 0;
    out = AvalT::Integer(r);
    return true;
}

bool Negate(const AvalT& a, AvalT& out, std::string& error) {
    if (IsIntegral(a))
        out = AvalT::Integer(Wrap(0 - uint64_t(a.integer())));
    else if (a.tag() == AvalT::RealE)
        out = AvalT::Real(-a.real());
    else if (a.tag() == AvalT::ComplexE)
        out = MakeComplex(-AsComplex(a)->re, -AsComplex(a)->im);
    else {
        error = std::string("invalid operand to unary '-': ") + aval_type_name(&a);
        return false;
    }
    return true;
}

std::string RealText(double x) {
    char buf[64];
    sys_format_number(buf, sizeof buf, "%.15g", x);
    return buf;
}

// Halves go upward, not away from zero: 2.5 gives 3, but -2.5 gives -2.
int64_t RoundToInteger(double x) {
    if (std::isnan(x)) return 0;
    double r = std::floor(x + 0.5);
    // The literal is 2^63 as a double, one past the largest int64_t. The limits must be tested
    // before the cast, which is undefined outside the range.
    if (r >= 9.2233720368547758e18) return std::numeric_limits<int64_t>::max();
    if (r <= -9.2233720368547758e18) return std::numeric_limits<int64_t>::min();
    return int64_t(r);
}

std::string QuoteString(const std::string& s) {
    std::string out;
    out.reserve(s.size() + 2);
    out += '"';
    // Reading bytes as unsigned keeps those from 0x80 up out of the control range test, so UTF-8
    // text passes unchanged.
    for (unsigned char ch : s) {
        switch (ch) {
        case '"':
            out += "\\\"";
            break;
        case '\\':
            out += "\\\\";
            break;
        case '\n':
            out += "\\n";
            break;
        case '\t':
            out += "\\t";
            break;
        case '\r':
            out += "\\r";
            break;
        default:
            if (ch < 0x20 || ch == 0x7f) {
                char buf[8];
                std::snprintf(buf, sizeof buf, "\\x%02x", ch);
                out += buf;
            } else {
                out += char(ch);
            }
        }
    }
    out += '"';
    return out;
}

// Appends to what out already holds, and that earlier text counts toward the limit. One piece may
// overshoot before the final check notices, so on false the text can be longer than the limit.
bool AppendText(std::string& out, const AvalT& v, bool source) {
    if (out.size() > kMaxStringLength) return false;
    switch (v.tag()) {
    case AvalT::NullE:
        out += "NULL";
        break;
    case AvalT::IntegerE:
        out += std::to_string(v.integer());
        break;
    case AvalT::BooleanE:
        out += v.boolean() ? "TRUE" : "FALSE";
        break;
    case AvalT::RealE: {
        // Source form turns 2 into "2.0". The search for 'n' spares "nan" and "inf", and 'e'
        // spares exponents such as "1e+20".
        std::string t = RealText(v.real());
        // In source form a real keeps looking like one.
        if (source && t.find_first_of(".eEn") == std::string::npos) t += ".0";
        out += t;
        break;
    }
    case AvalT::StringE:
        out += source ? QuoteString(AsString(v)->text) : AsString(v)->text;
        break;
    case AvalT::ComplexE:
        out += "complex(" + RealText(AsComplex(v)->re) + ", " + RealText(AsComplex(v)->im) + ")";
        break;
    case AvalT::ListE: {
        out += "list(";
        bool first = true;
        for (const AvalT& item : AsList(v)->items) {
            if (!first) out += ", ";
            first = false;
            // Items are written in source form even for plain text, so strings inside a list are
            // quoted. A false passes up through the nested lists and leaves the text unclosed.
            if (!AppendText(out, item, true)) return false;
        }
        out += ")";
        break;
    }
    case AvalT::TypedE:
        out += std::string("<") + AsTyped(v)->type->name + ">";
        break;
    }
    return out.size() <= kMaxStringLength;
}


// Ignores the answer of AppendText, so an overlong value comes back incomplete without notice;
// callers that must report it call AppendText themselves.
std::string Text(const AvalT& v) {
    std::string s;
    AppendText(s, v, false);
    return s;
}

std::string SourceText(const AvalT& v) {
    std::string s;
    AppendText(s, v, true);
    return s;
}

} // namespace zsl
