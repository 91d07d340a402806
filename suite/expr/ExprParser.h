// Reads equation texts into trees. Equations share ZSL's tokens and operators and add the imaginary unit
// j, sweep indices and slices (x[1, ::], x[1..3]), vector literals [a, b], "if c then a else b", empty
// call arguments and the "name = text" definition form.
#pragma once

#include "expr/ExprData.h"
#include "zsl/ValueOps.h"

#include <memory>
#include <set>
#include <string>
#include <vector>

struct ExprNodeT {
    enum KindE : uint8_t {
        ConstE,  // value
        NameE,   // name
        CallE,   // name(kids)
        UnaryE,  // op kids[0]
        BinaryE, // kids[0] op kids[1]; And and Or too
        IndexE,  // kids[0][kids[1..]]
        VectorE, // [kids]
        IfE,     // if kids[0] then kids[1] else kids[2]; also c ? a : b
        EmptyE,  // an empty call argument
        AllE,    // "::" in an index
        RangeE,  // kids[0] .. kids[1] in an index
    };

    KindE kind;
    zsl::OpE op = zsl::OpE::Add;
    int position = 0; // character offset in the equation text
    int height = 1;   // levels of the tree below and including this node
    std::string name;
    ExprValueP value;
    std::vector<std::unique_ptr<ExprNodeT>> kids;

    ExprNodeT(KindE k, int pos) : kind(k), position(pos) {}
};

struct ExprParseT {
    std::string name; // from "name = text", else ""
    std::string body; // the text after "name =", or the whole text
    std::unique_ptr<ExprNodeT> tree;
    bool ok = false;
    int errorPosition = -1; // character offset in the whole text
    std::string error;
};

// Parses a whole equation text; on failure the result names the position and the fault.
ExprParseT ExprParse(const std::string& text);

// Every name the tree reads or calls (what the equation depends on).
void ExprCollectNames(const ExprNodeT& node, std::set<std::string>& names);
