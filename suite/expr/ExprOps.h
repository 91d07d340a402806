// Element-wise operators over whole values: shapes are matched once, then one loop runs over all points.
#pragma once

#include "expr/ExprData.h"
#include "zsl/ValueOps.h"

#include <string>
#include <vector>

// An evaluation fault on its way out of the evaluator: the position (-1 until the node that failed is
// known), the function it happened in and the text.
struct ExprFailT {
    int position = -1;
    std::string function;
    std::string message;
    std::vector<std::string> chain; // the equations it happened in, outermost first
};

[[noreturn]] void ExprThrow(std::string message);

// The sweep, dependent count and point count two operands combine into: equal shapes, or one side a
// single point (and one dependent) spread over the other. Throws on a mismatch.
struct ExprShapeT {
    const ExprDataC* model; // the operand whose sweep, names and attributes the result takes
    size_t deps;
    int64_t points;
};
ExprShapeT ExprCommonShape(const ExprDataC& a, const ExprDataC& b);
// A new value of that shape with no columns yet.
std::shared_ptr<ExprDataC> ExprShell(const ExprShapeT& shape);
std::shared_ptr<ExprDataC> ExprShell(const ExprDataC& model);

ExprValueP ExprBinary(zsl::OpE op, const ExprValueP& a, const ExprValueP& b);
ExprValueP ExprUnary(zsl::OpE op, const ExprValueP& a);
// The truth of a single-point value; throws for a value of several points.
bool ExprScalarTruth(const ExprDataC& v);
// The element-wise choice of "if c then a else b" where c has several points.
ExprValueP ExprSelect(const ExprValueP& c, const ExprValueP& a, const ExprValueP& b);
// A single-point number as a double / integer; throws with what for anything else.
double ExprScalarReal(const ExprValueP& v, const char* what);
int64_t ExprScalarInteger(const ExprValueP& v, const char* what);
