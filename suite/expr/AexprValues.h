// Expression handles and data values as interpreter values.
#pragma once

#include "expr/aexpr.h"

#include <cstdint>

void AexprRegisterValueKinds();
// A handle value naming the expression with that serial number.
AvalT* AexprMakeHandle(uint64_t serial);
bool AexprHandleSerial(const AvalT* handle, uint64_t& serial);
// An interpreter value as an equation value; null for NULL, typed values and lists of other than single
// values.
ExprValueP AexprFromAval(const AvalT* v);
