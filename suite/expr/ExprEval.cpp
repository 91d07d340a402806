/*
 * Walks a parsed equation tree and returns a value, which may cover a whole sweep. Eval wraps
 * every node with a stack check and an error position, and EvalNode hands the node to the method
 * for its kind, which calls Eval again for the children. Names, matrix variables and script
 * functions come from the scope; built-in functions come from one process-wide table, which must
 * be filled through ExprRegisterFunctions before equations can use them. Failures travel as
 * ExprFailT and pick up the position and function name on the way out.
 */
#include "expr/ExprEval.h"

#include "expr/ExprSlice.h"
#include "zsl/Parser.h"

#include <algorithm>
#include <unordered_map>

using zsl::OpE;

namespace {

// Hashed: every name an equation evaluates, and every name a new equation may take, is looked up here.
std::unordered_map<std::string, ExprFunctionRowT>& Functions() {
    // Built on the first call, so a registration works however early it runs.
    static std::unordered_map<std::string, ExprFunctionRowT> table;
    return table;
}

std::string ArgCountText(const ExprFunctionRowT& f) {
    if (f.maxArgs < 0) return "at least " + std::to_string(f.minArgs);
    if (f.minArgs == f.maxArgs) return std::to_string(f.minArgs);
    return std::to_string(f.minArgs) + " to " + std::to_string(f.maxArgs);
}

// Constant integer indices of an index or call node, for names such as "S[2,1]"; false otherwise.
bool ConstantIndices(const ExprNodeT& node, size_t from, std::vector<int64_t>& out) {
    for (size_t i = from; i < node.kids.size(); ++i) {
        const ExprNodeT& k = *node.kids[i];
        // On false, out may already hold the indices read before this node, so a caller must clear
        // it before reuse.
        if (k.kind != ExprNodeT::ConstE || k.value->Dep().type != ExprTypeE::Integer) return false;
        out.push_back(int64_t(k.value->Dep().num[0]));
    }
    // An empty list does not count as indices, so "S()" never looks for a variable named "S[]".
    return !out.empty();
}

// The text of a call whose arguments are all names or integers, as a variable name: "v(out)"; "" for
// any other call.
std::string CallText(const ExprNodeT& node) {
    std::string text = node.name + "(";
    for (size_t i = 0; i < node.kids.size(); ++i) {
        const ExprNodeT& k = *node.kids[i];
        if (k.kind == ExprNodeT::NameE)
            text += (i ? "," : "") + k.name;
        else if (k.kind == ExprNodeT::ConstE && k.value->Dep().type == ExprTypeE::Integer)
            text += (i ? "," : "") + std::to_string(int64_t(k.value->Dep().num[0]));
        else
            return "";
    }
    return text + ")";
}

} // namespace

const ExprValueP& ExprCallT::Arg(size_t i) const {
    if (!Given(i)) ExprThrow("argument " + std::to_string(i + 1) + " is missing");
    return args[i];
}

void ExprRegisterFunctions(const ExprFunctionRowT* rows, size_t n) {
    // Registering a name again replaces its earlier row.
    for (size_t i = 0; i < n; ++i)
        Functions()[rows[i].name] = rows[i];
}

const ExprFunctionRowT* ExprFindFunction(const std::string& name) {
    auto it = Functions().find(name);
    // The pointer stays valid while more functions are registered, because an unordered_map does
    // not move its elements when it grows.
    return it == Functions().end() ? nullptr : &it->second;
}

std::vector<std::string> ExprFunctionNames() {
    std::vector<std::string> out;
    for (const auto& [name, row] : Functions())
        out.push_back(name);
    std::sort(out.begin(), out.end());
    return out;
}

std::string ExprIndexSuffix(const std::vector<int64_t>& indices) {
    // Written without spaces, so {2,1} gives "[2,1]"; the scope is searched for exactly this text.
    std::string s = "[";
    for (size_t i = 0; i < indices.size(); ++i)
        s += (i ? "," : "") + std::to_string(indices[i]);
    return s + "]";
}

ExprValueP ExprMatrixElement(const ExprValueP& m, const std::vector<int64_t>& indices) {
    if (m->dims.empty()) ExprThrow("\"" + m->name + "\" is neither a function nor a matrix");
    if (m->dims.size() != indices.size())
        ExprThrow("a matrix of " + std::to_string(m->dims.size()) + " dimensions needs as many indices");
    size_t at = 0;
    for (size_t k = 0; k < indices.size(); ++k) {
        if (indices[k] < 1 || indices[k] > m->dims[k])
            ExprThrow("matrix index " + std::to_string(indices[k]) + " is outside 1.." +
                      std::to_string(m->dims[k]));
        // Elements are stored row by row, the last index running fastest. In a 2 by 3 matrix,
        // indices {2,1} give at = 1 after the first step and 1 * 3 + 0 = 3 after the second, so
        // deps[3].
        at = at * size_t(m->dims[k]) + size_t(indices[k] - 1);
    }
    auto out = std::make_shared<ExprDataC>();
    out->sweep = m->sweep;
    out->attrs = m->attrs;
    out->deps.push_back(m->deps[at]);
    // depNames may be shorter than deps; an element without a name gets an empty one.
    out->depNames.push_back(at < m->depNames.size() ? m->depNames[at] : "");
    out->name = m->name.empty() ? "" : m->name + ExprIndexSuffix(indices);
    return out;
}

ExprValueP ExprEvalC::Eval(const ExprNodeT& node) {
    try {
        // Equations reading equations nest evaluations; the stack ends the chain before it overflows.
        if (zsl::StackNearlyFull()) ExprThrow("equations nested too deeply");
        return EvalNode(node);
    } catch (ExprFailT& f) {
        // The innermost failing node sets the position first, and the enclosing Eval calls then
        // leave it alone, so the error points at the smallest failing part.
        if (f.position < 0) f.position = node.position;
        throw;
    }
}

ExprValueP ExprEvalC::EvalNode(const ExprNodeT& node) {
    switch (node.kind) {
    case ExprNodeT::ConstE:
        return node.value;
    case ExprNodeT::NameE:
        return Name(node);
    case ExprNodeT::CallE:
        return Call(node);
    case ExprNodeT::UnaryE:
        return ExprUnary(node.op, Eval(*node.kids[0]));
    case ExprNodeT::BinaryE: {
        ExprValueP a = Eval(*node.kids[0]);
        // Single values short-circuit as in ZSL; sweeps combine point by point.
        if ((node.op == OpE::And || node.op == OpE::Or) && a->Points() == 1 && a->deps.size() == 1) {
            const bool t = ExprScalarTruth(*a);
            // True for "or" or false for "and" settles the result, and the right side is never
            // evaluated, so an error in it does not surface.
            if (t == (node.op == OpE::Or)) return ExprMakeBoolean(t);
        }
        return ExprBinary(node.op, a, Eval(*node.kids[1]));
    }
    case ExprNodeT::IndexE:
        return Index(node);
    case ExprNodeT::VectorE:
        return Vector(node);
    case ExprNodeT::IfE: {
        ExprValueP c = Eval(*node.kids[0]);
        // With a single condition only the chosen branch is evaluated, so the other may be
        // invalid. A swept condition needs both, since each point may choose differently.
        if (c->Points() == 1 && c->deps.size() == 1) return Eval(*node.kids[ExprScalarTruth(*c) ? 1 : 2]);
        return ExprSelect(c, Eval(*node.kids[1]), Eval(*node.kids[2]));
    }
    case ExprNodeT::EmptyE:
        ExprThrow("a value is missing");
    case ExprNodeT::AllE:
    case ExprNodeT::RangeE:
        // Index reads these two kinds itself without passing them to Eval, so reaching this point
        // means they stand somewhere else.
        ExprThrow("\"::\" and \"..\" belong inside an index");
    }
    ExprThrow("unknown equation element");
}

ExprValueP ExprEvalC::Name(const ExprNodeT& node) {
    // The imaginary unit, unless the scope defines its own "j".
    if (node.name == "j" && !scope_.Exists("j")) return ExprMakeComplex({0.0, 1.0});
    // A function that takes no arguments may be written without parentheses ("line_marker").
    const ExprFunctionRowT* f = ExprFindFunction(node.name);
    // A variable of the same name wins over the function here, whereas Call tries the built-in
    // function first.
    if (f && f->minArgs == 0 && !scope_.Exists(node.name)) {
        ExprCallT call{*this, node, {}};
        return f->fn(call);
    }
    return scope_.Lookup(node.name);
}

ExprValueP ExprEvalC::Call(const ExprNodeT& node) {
    const std::string& name = node.name;
    try {
        if (const ExprFunctionRowT* f = ExprFindFunction(name)) {
            // Empty arguments count too, so "f(a,,b)" has three.
            const int n = int(node.kids.size());
            if (n < f->minArgs || (f->maxArgs >= 0 && n > f->maxArgs))
                ExprThrow("takes " + ArgCountText(*f) + " argument" + (f->maxArgs == 1 ? "" : "s") + ", " +
                          std::to_string(n) + " given");
            // The arguments start out null, and an empty one stays null, which Given reports as
            // not given. A function with ownArgs gets them all null and evaluates the nodes
            // itself.
            ExprCallT call{*this, node, std::vector<ExprValueP>(size_t(n))};
            if (!f->ownArgs)
                for (int i = 0; i < n; ++i)
                    if (node.kids[size_t(i)]->kind != ExprNodeT::EmptyE)
                        call.args[size_t(i)] = Eval(*node.kids[size_t(i)]);
            return f->fn(call);
        }
        // v(out), i(v1), v(n1,n2): a dataset variable whose name has the form of a call.
        const std::string literal = CallText(node);
        if (!literal.empty() && scope_.Exists(literal)) return scope_.Lookup(literal);
        // S(2,1): an element of a matrix, or the variable "S[2,1]".
        std::vector<int64_t> indices;
        if (scope_.Exists(name) ||
            (ConstantIndices(node, 0, indices) && scope_.Exists(name + ExprIndexSuffix(indices)))) {
            // The constant check may have filled the list. Evaluating the nodes afresh also admits
            // computed indices such as S(i,1).
            indices.clear();
            for (const auto& k : node.kids)
                indices.push_back(ExprScalarInteger(Eval(*k), "a matrix index"));
            // A variable carrying the full indexed name wins over an element of the matrix.
            if (scope_.Exists(name + ExprIndexSuffix(indices)))
                return scope_.Lookup(name + ExprIndexSuffix(indices));
            return ExprMatrixElement(scope_.Lookup(name), indices);
        }
        if (scope_.HasScriptFunction(name)) {
            std::vector<ExprValueP> args;
            for (const auto& k : node.kids)
                args.push_back(k->kind == ExprNodeT::EmptyE ? nullptr : Eval(*k));
            return scope_.CallScript(name, args);
        }
    } catch (ExprFailT& f) {
        // The innermost call that catches the failure gives its name; outer calls keep it.
        if (f.function.empty()) f.function = name;
        throw;
    }
    // v(nosuch), i(vx): the form of a simulator's node or branch name that the dataset does not hold.
    if (name.size() == 1 && !node.kids.empty()) {
        const std::string literal = CallText(node);
        if (!literal.empty()) ExprThrow("unknown variable \"" + literal + "\"");
    }
    ExprThrow("unknown function \"" + name + "\"");
}

ExprValueP ExprEvalC::Index(const ExprNodeT& node) {
    const ExprNodeT& base = *node.kids[0];
    std::vector<int64_t> constant;
    // Used only when the base name itself is unknown: unlike in Call, an existing "S" wins over a
    // variable named "S[2,1]".
    if (base.kind == ExprNodeT::NameE && !scope_.Exists(base.name) && ConstantIndices(node, 1, constant) &&
        scope_.Exists(base.name + ExprIndexSuffix(constant)))
        return scope_.Lookup(base.name + ExprIndexSuffix(constant));
    ExprValueP v = Eval(base);
    std::vector<ExprSelectorT> sel;
    // Child 0 is the indexed value; the selectors start at child 1.
    for (size_t i = 1; i < node.kids.size(); ++i) {
        const ExprNodeT& k = *node.kids[i];
        ExprSelectorT s;
        if (k.kind == ExprNodeT::RangeE) {
            s.kind = ExprSelectorT::RangeE;
            s.first = ExprScalarInteger(Eval(*k.kids[0]), "a range start");
            s.last = ExprScalarInteger(Eval(*k.kids[1]), "a range end");
        } else if (k.kind != ExprNodeT::AllE) {
            s.kind = ExprSelectorT::OneE;
            s.first = s.last = ExprScalarInteger(Eval(k), "an index");
        }
        sel.push_back(s);
    }
    const bool allOne = std::all_of(sel.begin(), sel.end(),
                                    [](const ExprSelectorT& s) { return s.kind == ExprSelectorT::OneE; });
    // One plain index per dimension picks a matrix element. Anything else, such as a range, "::"
    // or a different number of indices, goes to ExprSlice.
    if (!v->dims.empty() && allOne && sel.size() == v->dims.size()) {
        std::vector<int64_t> indices;
        for (const auto& s : sel)
            indices.push_back(s.first);
        return ExprMatrixElement(v, indices);
    }
    return ExprSlice(v, sel);
}

ExprValueP ExprEvalC::Vector(const ExprNodeT& node) {
    std::vector<ExprValueP> items;
    ExprColumnT col;
    col.type = ExprTypeE::Index;
    for (const auto& k : node.kids) {
        ExprValueP v = Eval(*k);
        if (v->Points() != 1 || v->deps.size() != 1) ExprThrow("a vector item must be a single value");
        if (!items.empty() && (col.type == ExprTypeE::String) != (v->Dep().type == ExprTypeE::String))
            ExprThrow("a vector cannot mix strings and numbers");
        // The column takes the highest type in ExprTypeE order among the items, so that order
        // decides the promotion. It is settled before the loop below appends anything.
        col.type = std::max(col.type, v->Dep().type);
        items.push_back(std::move(v));
    }
    if (items.empty()) col.type = ExprTypeE::Real;
    ExprColumnT index;
    index.type = ExprTypeE::Index;
    for (size_t i = 0; i < items.size(); ++i) {
        col.AppendFrom(items[i]->Dep(), 0);
        // The vector's own sweep counts from 0: three items get 0, 1, 2.
        index.num.push_back(double(i));
    }
    // Items that were all of type Index become ordinary integers; only the sweep column keeps that
    // type.
    if (col.type == ExprTypeE::Index) col.type = ExprTypeE::Integer;
    return ExprMakeColumn(std::move(col), ExprSweepT::Single("", std::move(index)));
}
