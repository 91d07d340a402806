// The syntax tree the parser builds and the evaluator walks. Names are resolved while parsing: a name in
// a function body is a local slot (falling back to the module global), elsewhere a module global cell.
#pragma once

#include "zsl/ValueOps.h"
#include "zsl/Vocabulary.h"

#include <memory>
#include <string>
#include <vector>

namespace zsl {

struct ExprT {
    enum KindE : uint8_t {
        ConstE,        // value
        GlobalE,       // cell
        LocalE,        // slot, cell
        AssignGlobalE, // cell = a
        AssignLocalE,  // slot (cell) = a
        CallE,         // name(args) looked up in module
        UnaryE,        // op a
        BinaryE,       // a op b
        AndE,          // a && b
        OrE,           // a || b
        CondE,         // a ? b : c
        IndexE,        // a[b]
    };

    KindE kind;
    OpE op = OpE::Add;
    int line = 0;
    int column = 0;
    int slot = -1;
    GlobalCellT* cell = nullptr;
    AvalT value;
    std::unique_ptr<ExprT> a, b, c;
    std::vector<std::unique_ptr<ExprT>> args;
    std::string name;
    AvocC* module = nullptr;
    // What the name found last time, valid while gWordGeneration is unchanged.
    mutable AvocWordC* word = nullptr;
    mutable uint64_t generation = 0;

    ExprT(KindE k, int l, int c) : kind(k), line(l), column(c) {}
};

struct FunctionT;

struct DeclItemT {
    int slot = -1; // -1: a module global
    GlobalCellT* cell = nullptr;
    std::unique_ptr<ExprT> init;
};

struct StmtT {
    enum KindE : uint8_t { ExprE, DeclE, IfE, WhileE, DoE, ForE, ReturnE, BreakE, ContinueE, BlockE, EmptyE, DefunE };

    KindE kind;
    int line = 0;
    int column = 0;
    std::unique_ptr<ExprT> e, e2, e3; // expression / condition; for: init, condition, step
    std::unique_ptr<StmtT> s1, s2;    // then, else, body
    std::vector<std::unique_ptr<StmtT>> list;
    std::vector<DeclItemT> decls;
    std::shared_ptr<FunctionT> function;

    StmtT(KindE k, int l, int c) : kind(k), line(l), column(c) {}
};

struct FunctionT {
    std::string name;
    int paramCount = 0;
    int slotCount = 0;
    std::unique_ptr<StmtT> body;
    std::shared_ptr<const std::string> source;
    AvocC* module = nullptr;
};

// A parsed file or statement text.
struct ProgramT {
    std::vector<std::unique_ptr<StmtT>> statements;
    std::shared_ptr<const std::string> source;
    AvocC* module = nullptr;
};

} // namespace zsl
