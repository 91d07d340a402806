// What the operators and the text functions do with values.
#pragma once

#include "zsl/Aval.h"

#include <string>

namespace zsl {

enum class OpE : uint8_t { Add, Sub, Mul, Div, Mod, Pow, Eq, Ne, Lt, Le, Gt, Ge, And, Or, Neg, Not };

const char* OpText(OpE op);
bool Truth(const AvalT& v);
bool Equal(const AvalT& a, const AvalT& b);
// Arithmetic (+ - * / % ^) and ordering (< <= > >=); on operands that do not fit, false and a message.
bool Arith(OpE op, const AvalT& a, const AvalT& b, AvalT& out, std::string& error);
bool Order(OpE op, const AvalT& a, const AvalT& b, AvalT& out, std::string& error);
bool Negate(const AvalT& a, AvalT& out, std::string& error);

// The text of a value (print, str, strcat); source form (identify_value) quotes strings. The text stops
// growing past kMaxStringLength (a list that holds itself many times over would otherwise print without
// end): AppendText then answers false, and callers report "string too long".
std::string Text(const AvalT& v);
std::string SourceText(const AvalT& v);
bool AppendText(std::string& out, const AvalT& v, bool source);

std::string QuoteString(const std::string& s);
// A real as "%.15g".
std::string RealText(double x);
// floor(x + 0.5) kept inside the integer range; NaN gives 0.
int64_t RoundToInteger(double x);

} // namespace zsl
