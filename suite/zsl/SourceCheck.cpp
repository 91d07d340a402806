// Checks that a text would read back without running it: it parses, and every name it reads as a value
// finds one when it runs (a saved "nan" parses but stops the file at its first use).
#include "zsl/Autil.h"

#include "zsl/Avoc.h"
#include "zsl/Parser.h"

#include <memory>
#include <unordered_set>
#include <vector>

using namespace zsl;

namespace {

struct NameUseT {
    const GlobalCellT* cell;
    int line;
    int column;
};

// The names one function body (or the top level, without slots) reads and defines.
struct ScopeUsesT {
    std::vector<NameUseT> globalReads;
    std::vector<std::pair<int, NameUseT>> localReads; // slot, use
    std::unordered_set<int> definedSlots;
};

class CheckerC {
public:
    CheckerC(AvocC* module, const std::vector<std::string>& bound) : module_(module) {
        for (const std::string& name : bound)
            definedGlobals_.insert(module->Cell(name));
    }

    void TopLevel(const StmtT* s) { Stmt(s, top_); }

    // The first name read that nothing defines; false when there is none.
    bool FirstUndefined(NameUseT& use) {
        for (const NameUseT& read : top_.globalReads)
            if (!Defined(read.cell)) {
                use = read;
                return true;
            }
        return false;
    }

private:
    bool Defined(const GlobalCellT* cell) const {
        return cell->defined || definedGlobals_.count(cell) || LookupVisibleWord(module_, cell->name);
    }

    void Function(const FunctionT& fn) {
        ScopeUsesT scope;
        for (int slot = 0; slot < fn.paramCount; ++slot)
            scope.definedSlots.insert(slot);
        Stmt(fn.body, scope);
        // A local that its function never sets reads the module global of its name.
        for (const auto& [slot, use] : scope.localReads)
            if (!scope.definedSlots.count(slot)) top_.globalReads.push_back(use);
        for (const NameUseT& use : scope.globalReads)
            top_.globalReads.push_back(use);
    }

    void Stmt(const StmtT* s, ScopeUsesT& scope) {
        if (!s) return;
        switch (s->kind) {
        case StmtT::DefunE:
            if (s->function && *s->function) Function(**s->function);
            return;
        case StmtT::DeclE:
            for (const DeclItemT& item : s->decls) {
                Expr(item.init, scope);
                if (item.slot >= 0)
                    scope.definedSlots.insert(item.slot);
                else if (item.cell)
                    definedGlobals_.insert(item.cell);
            }
            return;
        default:
            break;
        }
        Expr(s->e, scope);
        Expr(s->e2, scope);
        Expr(s->e3, scope);
        Stmt(s->s1, scope);
        Stmt(s->s2, scope);
        for (const StmtT* inner : s->list)
            Stmt(inner, scope);
    }

    void Expr(const ExprT* e, ScopeUsesT& scope) {
        if (!e) return;
        switch (e->kind) {
        case ExprT::GlobalE:
            scope.globalReads.push_back({e->cell, e->line, e->column});
            break;
        case ExprT::LocalE:
            scope.localReads.push_back({e->slot, {e->cell, e->line, e->column}});
            break;
        case ExprT::AssignGlobalE:
            definedGlobals_.insert(e->cell);
            break;
        case ExprT::AssignLocalE:
            scope.definedSlots.insert(e->slot);
            // An assignment in a function may set the module global of that name.
            definedGlobals_.insert(e->cell);
            break;
        default:
            break;
        }
        Expr(e->a, scope);
        Expr(e->b, scope);
        Expr(e->c, scope);
        for (const ExprT* arg : e->args)
            Expr(arg, scope);
    }

    AvocC* module_;
    ScopeUsesT top_;
    std::unordered_set<const GlobalCellT*> definedGlobals_;
};

} // namespace

int zsl_check_source(const char* vocabulary, const std::string& text, const char* sourceName,
                     const std::vector<std::string>& bound, ZslMessageT* problem) {
    AvocC* module = avoc_create(vocabulary ? vocabulary : "ZSL");
    const std::string source = sourceName ? sourceName : "statement";
    StatementReaderC reader(text, std::make_shared<const std::string>(source), module);
    CheckerC checker(module, bound);
    while (const StmtT* s = reader.Next()) {
        checker.TopLevel(s);
        reader.Recycle();
    }
    ZslMessageT found;
    found.source = source;
    if (reader.failed()) {
        found.line = reader.error().line;
        found.column = reader.error().column;
        found.text = reader.error().message;
    } else if (NameUseT use{}; checker.FirstUndefined(use)) {
        found.line = use.line;
        found.column = use.column;
        found.text = "undefined name '" + use.cell->name + "'";
    } else {
        return 1;
    }
    if (problem) *problem = found;
    return 0;
}
