// Evaluates an equation tree over whole values. Names and script functions come from a scope (the
// expression database); the built-in functions from the function tables.
#pragma once

#include "expr/ExprOps.h"
#include "expr/ExprParser.h"

#include <string>
#include <vector>

// What an evaluation asks of its surroundings.
class ExprScopeI {
public:
    virtual ~ExprScopeI() = default;
    // The value of an equation, dataset variable or constant; throws (ExprThrow) when unknown.
    virtual ExprValueP Lookup(const std::string& name) = 0;
    virtual bool Exists(const std::string& name) = 0;
    // A ZSL function of that name, or false when there is none.
    virtual bool HasScriptFunction(const std::string& name) = 0;
    // Calls it with the values; throws when the call fails.
    virtual ExprValueP CallScript(const std::string& name, const std::vector<ExprValueP>& args) = 0;
};

class ExprEvalC;

// One built-in call: the node, its evaluated arguments (null for an empty argument; all null for a
// function that evaluates its own) and the evaluator.
struct ExprCallT {
    ExprEvalC& eval;
    const ExprNodeT& node;
    std::vector<ExprValueP> args;

    size_t count() const { return args.size(); }
    bool Given(size_t i) const { return i < args.size() && args[i]; }
    // Argument i, which must be given.
    const ExprValueP& Arg(size_t i) const;
};

using ExprFunctionFn = ExprValueP (*)(ExprCallT& call);

struct ExprFunctionRowT {
    const char* name;
    int minArgs;
    int maxArgs; // -1: any number
    ExprFunctionFn fn;
    bool ownArgs = false; // the function reads its argument nodes itself
};

// Registers a table of built-in functions (genfunlib_init and amisc_initialize call this once each).
void ExprRegisterFunctions(const ExprFunctionRowT* rows, size_t n);
const ExprFunctionRowT* ExprFindFunction(const std::string& name);
// Every registered function name, sorted.
std::vector<std::string> ExprFunctionNames();

class ExprEvalC {
public:
    explicit ExprEvalC(ExprScopeI& scope) : scope_(scope) {}
    // Throws ExprFailT with the position of the node that failed.
    ExprValueP Eval(const ExprNodeT& node);
    ExprScopeI& scope() { return scope_; }

private:
    ExprValueP EvalNode(const ExprNodeT& node);
    ExprValueP Call(const ExprNodeT& node);
    ExprValueP Index(const ExprNodeT& node);
    ExprValueP Vector(const ExprNodeT& node);
    ExprValueP Name(const ExprNodeT& node);

    ExprScopeI& scope_;
};

// Element selection of a matrix value by 1-based (row, column ...) indices.
ExprValueP ExprMatrixElement(const ExprValueP& m, const std::vector<int64_t>& indices);
// The text of an integer index list "[1,2]" as variable names carry it.
std::string ExprIndexSuffix(const std::vector<int64_t>& indices);
