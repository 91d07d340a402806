// Recursive-descent parser for ZSL statements and expressions (precedence climbing for binary operators).
#include "zsl/Parser.h"

#include "zsl/Heap.h"

#include <pthread.h>

namespace zsl {

namespace {

// Statements and expressions nest at most this deep.
constexpr int kMaxNesting = 1000;

// Thrown by FailAt from any depth of the descent and caught in StatementReaderC::Next, which turns
// it into a stored error; callers of the reader do not see it.
struct ParseFailT {
    ParseErrorT error;
};

// Numbers the names of one function in the order they are first met, parameters first. Blocks open
// no scope of their own, so the same name in two blocks shares a slot. Names that are merely
// called take one too, because Call goes through Name: defun f(a, b) { decl c; g(a); } gives a 0,
// b 1, c 2, g 3.
struct FunctionScopeT {
    NameMap<int> slots;
    int count = 0;
    int Slot(std::string_view name) {
        auto it = slots.find(name);
        if (it != slots.end()) return it->second;
        slots.emplace(std::string(name), count);
        return count++;
    }
};

// A higher precedence binds tighter. Binary reads rightAssoc to decide whether an equal operator
// to the right belongs to the right operand.
struct BinaryOpT {
    TokE token;
    OpE op;
    int precedence;
    bool rightAssoc;
};
constexpr BinaryOpT kBinaryOps[] = {
    {TokE::OrOr, OpE::Or, 1, false},     {TokE::AndAnd, OpE::And, 2, false},
    {TokE::Eq, OpE::Eq, 3, false},       {TokE::Ne, OpE::Ne, 3, false},
    {TokE::Lt, OpE::Lt, 4, false},       {TokE::Le, OpE::Le, 4, false},
    {TokE::Gt, OpE::Gt, 4, false},       {TokE::Ge, OpE::Ge, 4, false},
    {TokE::Plus, OpE::Add, 5, false},    {TokE::Minus, OpE::Sub, 5, false},
    {TokE::Star, OpE::Mul, 6, false},    {TokE::Slash, OpE::Div, 6, false},
    {TokE::Percent, OpE::Mod, 6, false}, {TokE::Caret, OpE::Pow, 7, true},
};

// The operator of each token kind (null for the others): one look-up per operand, not a search.
constexpr size_t kTokenKinds = size_t(TokE::DotDot) + 1;
// Sized by DotDot, which must remain the last TokE enumerator: a kind added after it would fall
// outside the table, and FindBinary would answer null for it.
struct BinaryTableT {
    const BinaryOpT* byToken[kTokenKinds] = {};
    constexpr BinaryTableT() {
        for (const BinaryOpT& b : kBinaryOps)
            byToken[size_t(b.token)] = &b;
    }
};
constexpr BinaryTableT kBinaryTable;

const BinaryOpT* FindBinary(TokE t) {
    return size_t(t) < kTokenKinds ? kBinaryTable.byToken[size_t(t)] : nullptr;
}

using ExprP = ExprT*;
using StmtP = StmtT*;

// Shared by the nodes of NULL literals and empty arguments. It belongs to no arena, so it stays
// valid through a Reset.
const AvalT kNullConstant;

// Works on two tokens, the current tok_ and the lookahead next_. Each parsing method starts with
// tok_ on the first token of its construct and leaves it on the token after. Expressions descend
// through Expression, Conditional, Binary, Unary, Postfix and Primary, and their nodes come from
// arena_, which Defun switches for a function body. After a Fail the state is not restored, so a
// parser that has thrown must not be used again.
class ParserC {
public:
    ParserC(std::string_view text, AvocC* module, std::shared_ptr<const std::string> source, AstArenaC* arena)
        : lexer_(text), module_(module), source_(std::move(source)), arena_(arena) {
        // Read without the error check of Advance: this runs outside the try block of
        // StatementReaderC::Next. A bad first token is reported when the first statement is
        // parsed.
        lexer_.Next(*tok_);
        lexer_.Next(*next_);
    }

    // The next top-level statement, or null at the end.
    StmtT* NextStatement() { return tok_->kind == TokE::End ? nullptr : Statement(); }

private:
    struct DepthGuardT {
        // The stack is looked at every few levels: a handful of parser frames fit in the reserve it keeps.
        explicit DepthGuardT(ParserC& p) : p_(p) {
            // A Fail here leaves depth_ raised, because the destructor of a guard whose
            // constructor throws does not run. That does no harm, since parsing ends with the
            // first error.
            if (++p_.depth_ > kMaxNesting || ((p_.depth_ & 3) == 0 && StackNearlyFull()))
                p_.Fail("nesting too deep");
        }
        ~DepthGuardT() { --p_.depth_; }
        ParserC& p_;
    };

    [[noreturn]] void Fail(const std::string& message) { FailAt(*tok_, message); }
    [[noreturn]] void FailAt(const TokenT& t, const std::string& message) {
        ParseFailT f;
        f.error.line = t.line;
        f.error.column = t.column;
        // The lexer's message says what is wrong with the token itself and wins over what the
        // parser expected.
        if (t.kind == TokE::Error) {
            f.error.message = t.string;
        } else {
            f.error.message = message;
        }
        if (t.kind == TokE::End || t.text.empty()) {
            f.error.message += " at end of input";
        } else {
            // At most 30 bytes are quoted, with line ends and tabs made blanks, so that the
            // message stays on one line.
            std::string near(t.text.substr(0, 30));
            for (char& ch : near)
                if (ch == '\n' || ch == '\r' || ch == '\t') ch = ' ';
            f.error.message += " near '" + near + "'";
        }
        throw f;
    }

    // An Error token cannot be stepped over: it throws as soon as it becomes current, though not
    // while it is still the lookahead, so the statement before it can be parsed up to that point.
    void Advance() {
        if (tok_->kind == TokE::Error) Fail("");
        // Swaps the pointers instead of copying, so both tokens keep their string buffers.
        std::swap(tok_, next_);
        // At the end next_ is not refilled and still holds the token just passed; a test of next_
        // means something only together with a test of tok_.
        if (tok_->kind != TokE::End) lexer_.Next(*next_);
        if (tok_->kind == TokE::Error) Fail("");
    }
    bool Accept(TokE k) {
        if (tok_->kind != k) return false;
        Advance();
        return true;
    }
    void Expect(TokE k, const char* what) {
        if (tok_->kind != k) Fail(std::string("expected ") + what);
        Advance();
    }

    // Takes its position from the current token, so it has to be called before Advance moves on.
    StmtP NewStmt(StmtT::KindE k) { return arena_->New<StmtT>(k, tok_->line, tok_->column); }
    struct PosT {
        int line;
        int column;
    };
    PosT Here() const { return PosT{tok_->line, tok_->column}; }
    ExprP NewExpr(ExprT::KindE k, PosT at) { return arena_->New<ExprT>(k, at.line, at.column); }

    StmtP Statement() {
        DepthGuardT guard(*this);
        switch (tok_->kind) {
        case TokE::LBrace:
            return Block();
        case TokE::Semicolon: {
            StmtP s = NewStmt(StmtT::EmptyE);
            Advance();
            return s;
        }
        case TokE::Decl:
            return Decl();
        case TokE::If: {
            StmtP s = NewStmt(StmtT::IfE);
            Advance();
            s->e = Condition();
            s->s1 = Statement();
            // The inner Statement has already taken an else that follows it, so an else belongs to
            // the nearest if.
            if (Accept(TokE::Else)) s->s2 = Statement();
            return s;
        }
        case TokE::While: {
            StmtP s = NewStmt(StmtT::WhileE);
            Advance();
            s->e = Condition();
            s->s1 = LoopBody();
            return s;
        }
        case TokE::Do: {
            StmtP s = NewStmt(StmtT::DoE);
            Advance();
            s->s1 = LoopBody();
            Expect(TokE::While, "'while'");
            s->e = Condition();
            Expect(TokE::Semicolon, "';'");
            return s;
        }
        case TokE::For:
            return For();
        case TokE::Return: {
            StmtP s = NewStmt(StmtT::ReturnE);
            Advance();
            if (tok_->kind != TokE::Semicolon) s->e = Expression();
            Expect(TokE::Semicolon, "';'");
            return s;
        }
        case TokE::Break:
        case TokE::Continue: {
            // Checked while parsing: loopDepth_ is raised by LoopBody and set to zero for a
            // function body.
            if (loopDepth_ == 0) Fail("not inside a loop");
            StmtP s = NewStmt(tok_->kind == TokE::Break ? StmtT::BreakE : StmtT::ContinueE);
            Advance();
            Expect(TokE::Semicolon, "';'");
            return s;
        }
        case TokE::Defun:
            return Defun();
        default: {
            StmtP s = NewStmt(StmtT::ExprE);
            // Needs the second token: a name alone may start any expression, a name before '(' is
            // a call.
            if (tok_->kind == TokE::Ident && next_->kind == TokE::LParen) {
                // Most statements are a call and nothing more: no need to climb the precedence levels
                // for it; an operator after the call continues the expression from there.
                DepthGuardT guard(*this);
                PosT at = Here();
                ExprP call = Call();
                // With "f(x) + 1;" or "f(x)[0];" the finished call is handed down as the first
                // operand, and Postfix and Binary carry on behind it.
                s->e = tok_->kind == TokE::Semicolon ? call : Expression(call, at);
            } else {
                s->e = Expression();
            }
            Expect(TokE::Semicolon, "';'");
            return s;
        }
        }
    }

    StmtP Block() {
        StmtP s = NewStmt(StmtT::BlockE);
        Expect(TokE::LBrace, "'{'");
        std::vector<StmtT*> list;
        while (tok_->kind != TokE::RBrace) {
            // Gives the missing brace its own message; without it Statement would complain about a
            // missing expression.
            if (tok_->kind == TokE::End) Fail("expected '}'");
            list.push_back(Statement());
        }
        Advance();
        s->list = arena_->Copy(list);
        return s;
    }

    // Wraps the body alone. The counter is not lowered when Statement throws, which is fine as the
    // parser ends there.
    StmtP LoopBody() {
        ++loopDepth_;
        StmtP body = Statement();
        --loopDepth_;
        return body;
    }

    // Takes a full Expression, so an assignment is allowed as a condition: if (a = f()).
    ExprP Condition() {
        Expect(TokE::LParen, "'('");
        ExprP e = Expression();
        Expect(TokE::RParen, "')'");
        return e;
    }

    StmtP Decl() {
        StmtP s = NewStmt(StmtT::DeclE);
        Advance();
        std::vector<DeclItemT> items;
        do {
            if (tok_->kind != TokE::Ident) Fail("expected a name");
            DeclItemT item;
            // The reference points into the name cache, and parsing the initializer may overwrite
            // that entry. Cell and slot are copied out first for this reason. Outside a function
            // the slot is -1.
            const NameT& name = Name(tok_->text);
            item.cell = name.cell;
            item.slot = name.slot;
            Advance();
            if (Accept(TokE::Assign)) item.init = Expression();
            items.push_back(item);
        } while (Accept(TokE::Comma));
        Expect(TokE::Semicolon, "';'");
        s->decls = arena_->Copy(items);
        return s;
    }

    // Each of the three parts may be left out, and its pointer then stays as NewStmt made it. The
    // parts are parsed outside LoopBody, so they do not count as inside the loop.
    StmtP For() {
        StmtP s = NewStmt(StmtT::ForE);
        Advance();
        Expect(TokE::LParen, "'('");
        if (tok_->kind != TokE::Semicolon) s->e = Expression();
        Expect(TokE::Semicolon, "';'");
        if (tok_->kind != TokE::Semicolon) s->e2 = Expression();
        Expect(TokE::Semicolon, "';'");
        if (tok_->kind != TokE::RParen) s->e3 = Expression();
        Expect(TokE::RParen, "')'");
        s->s1 = LoopBody();
        return s;
    }

    StmtP Defun() {
        // There is a single function_ and scope_, with no stack of them, so functions cannot nest.
        // A defun inside a top-level block, if or loop is accepted.
        if (function_) Fail("defun inside a function");
        StmtP s = NewStmt(StmtT::DefunE);
        Advance();
        if (tok_->kind != TokE::Ident) Fail("expected a function name");
        auto fn = std::make_shared<FunctionT>();
        fn->name = std::string(tok_->text);
        fn->source = source_;
        fn->module = module_;
        Advance();
        FunctionScopeT scope;
        Expect(TokE::LParen, "'('");
        if (tok_->kind != TokE::RParen) {
            do {
                if (tok_->kind != TokE::Ident) Fail("expected a parameter name");
                // Slot would hand back the existing number for a repeated name, and paramCount
                // would come out too small.
                if (scope.slots.count(tok_->text)) Fail("parameter named twice");
                scope.Slot(tok_->text);
                Advance();
            } while (Accept(TokE::Comma));
        }
        Expect(TokE::RParen, "')'");
        // Read before the body adds its names: parameters hold slots 0 to paramCount - 1.
        fn->paramCount = scope.count;
        if (tok_->kind != TokE::LBrace) Fail("expected '{'");
        function_ = &scope;
        // A fresh number makes the slots cached for earlier functions stale, while their cells
        // remain usable (see Name).
        scope_ = ++scopes_;
        int outerLoops = loopDepth_;
        // A loop around the defun does not enclose the body, so while (1) { defun f() { break; } }
        // is refused.
        loopDepth_ = 0;
        AstArenaC* outerArena = arena_;
        // The body goes into the function's own arena, so it does not vanish when the top-level
        // statement is recycled. If Block throws, arena_ is left pointing into a function that is
        // being destroyed; this is one reason why the reader does not call the parser again after
        // an error.
        arena_ = &fn->arena;
        fn->body = Block();
        arena_ = outerArena;
        loopDepth_ = outerLoops;
        function_ = nullptr;
        scope_ = 0;
        // Known only now, as names met in the body have added slots.
        fn->slotCount = scope.count;
        s->function = arena_->Keep(std::move(fn));
        return s;
    }

    // An expression; `first`, when given, is its first operand, already read (from `at`).
    ExprP Expression(ExprP first = nullptr, PosT at = PosT{0, 0}) {
        DepthGuardT guard(*this);
        if (!first) at = Here();
        ExprP lhs = Conditional(first, at);
        if (tok_->kind != TokE::Assign) return lhs;
        // Just a bare variable can stand on the left: "a[0] = 1" fails here. Parentheses leave no
        // node, so "(a) = 1" passes.
        if (lhs->kind != ExprT::GlobalE && lhs->kind != ExprT::LocalE) Fail("cannot assign to this");
        Advance();
        ExprP e = NewExpr(lhs->kind == ExprT::GlobalE ? ExprT::AssignGlobalE : ExprT::AssignLocalE, at);
        e->slot = lhs->slot;
        e->cell = lhs->cell;
        // Recursion makes assignment group to the right: a = b = 3 assigns 3 to b, and that
        // assignment is the value for a.
        e->a = Expression();
        return e;
    }

    ExprP Conditional(ExprP first = nullptr, PosT at = PosT{0, 0}) {
        if (!first) at = Here();
        ExprP c = Binary(1, first);
        if (tok_->kind != TokE::Question) return c;
        Advance();
        ExprP e = NewExpr(ExprT::CondE, at);
        e->a = std::move(c);
        // Between '?' and ':' a full expression may stand, even an assignment. The last branch
        // takes another conditional only, so a ? b : c ? d : e groups as a ? b : (c ? d : e).
        e->b = Expression();
        Expect(TokE::Colon, "':'");
        // The recursion below goes around Expression and its guard, so a long row of conditionals
        // has to be counted here.
        DepthGuardT guard(*this);
        e->c = Conditional();
        return e;
    }

    // A left-associated chain grows the tree one level per operator; it counts against the nesting.
    void ChainGrew(int& chain) {
        // The loops that call this do not recurse, so depth_ alone would miss the growth. For a
        // statement "1 + 1 + ...;" depth_ is 2 by then: 998 operators pass and the 999th fails, as
        // 2 + 999 exceeds 1000.
        if (depth_ + ++chain > kMaxNesting) Fail("expression too long");
    }

    // Takes operators of at least minPrecedence and leaves weaker ones to the caller. In 10 - 4 -
    // 3 the right side is read with minimum 6, so it stops at 4 and the loop builds (10 - 4) - 3.
    // In 2 ^ 3 ^ 2 it is read with minimum 7 again and takes 3 ^ 2 whole, giving 2 ^ 9.
    ExprP Binary(int minPrecedence, ExprP first = nullptr) {
        ExprP lhs = first ? Postfix(first) : Unary();
        int chain = 0;
        while (const BinaryOpT* op = FindBinary(tok_->kind)) {
            if (op->precedence < minPrecedence) break;
            // The node gets the position of the operator, not that of its left operand.
            PosT at = Here();
            Advance();
            ExprP rhs;
            {
                // Covers the right operand alone; growth on the left is counted by ChainGrew.
                DepthGuardT guard(*this);
                rhs = Binary(op->rightAssoc ? op->precedence : op->precedence + 1);
            }
            ExprT::KindE kind = op->op == OpE::And  ? ExprT::AndE
                                : op->op == OpE::Or ? ExprT::OrE
                                                    : ExprT::BinaryE;
            ExprP e = NewExpr(kind, at);
            e->op = op->op;
            e->a = std::move(lhs);
            e->b = std::move(rhs);
            lhs = std::move(e);
            ChainGrew(chain);
        }
        return lhs;
    }

    // Signs bind tighter than all binary operators, '^' included, but looser than an index: -2 ^ 2
    // is (-2) ^ 2, and -a[0] negates the element. The operand is parsed first, so "- -1" folds
    // twice and ends as the constant 1.
    ExprP Unary() {
        if (tok_->kind != TokE::Minus && tok_->kind != TokE::Not) return Postfix();
        DepthGuardT guard(*this);
        PosT at = Here();
        OpE op = tok_->kind == TokE::Minus ? OpE::Neg : OpE::Not;
        Advance();
        ExprP operand = Unary();
        // Fold negative literals so that "-1" is a constant.
        if (op == OpE::Neg && operand->kind == ExprT::ConstE &&
            (operand->value->tag() == AvalT::IntegerE || operand->value->tag() == AvalT::RealE)) {
            std::string unused;
            AvalT negated;
            Negate(*operand->value, negated, unused);
            // The node gets a new constant and the old value is left alone. The node itself was
            // made for this literal, so changing it in place touches no other part of the tree.
            // Its position moves to the minus sign.
            operand->value = arena_->Constant(std::move(negated));
            operand->line = at.line;
            operand->column = at.column;
            return operand;
        }
        ExprP e = NewExpr(ExprT::UnaryE, at);
        e->op = op;
        e->a = std::move(operand);
        return e;
    }

    // Builds from the inside out: a[0][1] is an index into the result of a[0]. Each index deepens
    // the tree without recursion, hence the chain count.
    ExprP Postfix(ExprP first = nullptr) {
        ExprP e = first ? first : Primary();
        int chain = 0;
        while (tok_->kind == TokE::LBracket) {
            ChainGrew(chain);
            PosT at = Here();
            Advance();
            ExprP index = NewExpr(ExprT::IndexE, at);
            index->a = std::move(e);
            index->b = Expression();
            Expect(TokE::RBracket, "']'");
            e = std::move(index);
        }
        return e;
    }

    // Must be entered with tok_ still on the literal: callers build v from the token's value, the
    // node takes its position, and only then does Advance replace it.
    ExprP Constant(const AvalT* v) {
        ExprP e = NewExpr(ExprT::ConstE, Here());
        e->value = v;
        Advance();
        return e;
    }

    ExprP Primary() {
        switch (tok_->kind) {
        case TokE::Integer:
            return Constant(arena_->Constant(AvalT::Integer(tok_->integer)));
        case TokE::Real:
            return Constant(arena_->Constant(AvalT::Real(tok_->real)));
        case TokE::String:
            return Constant(StringConstant(tok_->string));
        case TokE::True:
            return Constant(AvalTrue);
        case TokE::False:
            return Constant(AvalFalse);
        case TokE::Null:
            return Constant(&kNullConstant);
        case TokE::LParen: {
            Advance();
            ExprP e = Expression();
            Expect(TokE::RParen, "')'");
            // The inner node is returned as it is; parentheses show in the tree through its shape
            // alone.
            return e;
        }
        case TokE::Ident:
            return next_->kind == TokE::LParen ? Call() : Variable();
        default:
            Fail("expected an expression");
        }
    }

    // A literal or a variable followed by ',' or ')': an argument that is nothing more.
    bool SimpleOperand() const {
        // This also rules out a call: an Ident followed by ',' or ')' has no '(' after it, so
        // Primary takes it as a variable. "-1" is not simple and goes through Expression.
        if (next_->kind != TokE::Comma && next_->kind != TokE::RParen) return false;
        switch (tok_->kind) {
        case TokE::Integer:
        case TokE::Real:
        case TokE::String:
        case TokE::True:
        case TokE::False:
        case TokE::Null:
        case TokE::Ident:
            return true;
        default:
            return false;
        }
    }

    // Inside a function every name becomes a LocalE, declared there or not, and carries both its
    // slot and its module cell.
    ExprP Variable() {
        ExprP e = NewExpr(function_ ? ExprT::LocalE : ExprT::GlobalE, Here());
        const NameT& name = Name(tok_->text);
        e->cell = name.cell;
        e->slot = name.slot;
        Advance();
        return e;
    }

    ExprP Call() {
        ExprP e = NewExpr(ExprT::CallE, Here());
        // The called word is identified by its module cell; the slot that Name also assigns is not
        // used here.
        e->cell = Name(tok_->text).cell;
        Advance();
        Expect(TokE::LParen, "'('");
        // "f()" has no arguments, but in a list that has begun an empty place counts: "f(,)"
        // passes two NULLs and "f(a,)" passes a and NULL.
        if (Accept(TokE::RParen)) return e;
        // Most calls have a few arguments; those stay off the heap while parsing.
        constexpr size_t kInline = 16;
        ExprT* inlineArgs[kInline];
        size_t count = 0;
        std::vector<ExprT*> args;
        auto add = [&](ExprT* arg) {
            if (count < kInline)
                inlineArgs[count] = arg;
            else {
                // Reached first by the 17th argument, which moves the sixteen before it into the
                // vector. From then on args holds the complete list, and the choice by count below
                // relies on that.
                if (args.empty()) args.assign(inlineArgs, inlineArgs + kInline);
                args.push_back(arg);
            }
            ++count;
        };
        while (true) {
            // An empty argument passes NULL.
            if (tok_->kind == TokE::Comma || tok_->kind == TokE::RParen) {
                ExprP empty = NewExpr(ExprT::ConstE, Here());
                empty->value = &kNullConstant;
                add(empty);
            } else if (SimpleOperand()) {
                // A lone literal or name: straight to its node, past the levels of precedence.
                add(Primary());
            } else {
                add(Expression());
            }
            if (Accept(TokE::RParen)) break;
            Expect(TokE::Comma, "',' or ')'");
        }
        e->args = count <= kInline ? arena_->Copy(inlineArgs, count) : arena_->Copy(args);
        return e;
    }

    // A name's cell in the module and its slot in the function being parsed (-1 outside one), from a
    // small cache: documents repeat a handful of names hundreds of thousands of times, and a hash-map
    // lookup for each was a good part of parsing.
    struct NameT {
        // Null marks an unused entry. A cell stays cached for the life of the parser, so the
        // module must keep its cells in place while parsing goes on.
        GlobalCellT* cell = nullptr;
        int slot = -1;
        uint64_t scope = 0; // the function the slot belongs to (see scope_)
    };
    // The text must not be empty, as its last character is read. The returned reference holds
    // until the next call, which may refill the same entry.
    const NameT& Name(std::string_view text) {
        size_t h = text.size();
        for (size_t i = 0; i < text.size() && i < 12; ++i)
            h = h * 31 + static_cast<unsigned char>(text[i]);
        // The hash sees the length, the first 12 characters and the last one, so long names can
        // collide; the full comparison below decides, and the newer name takes over the entry.
        h = (h * 31 + static_cast<unsigned char>(text.back())) % kNameCache;
        NameT& n = names_[h];
        if (!n.cell || n.cell->name != text) {
            n.cell = module_->Cell(text);
            // scope_ counts up from 0 and does not reach this value, so the slot is looked up
            // afresh below.
            n.scope = ~uint64_t(0);
        }
        // Same name, different function: the cell is kept and just the slot is renewed.
        if (n.scope != scope_) {
            n.slot = function_ ? function_->Slot(text) : -1;
            n.scope = scope_;
        }
        return n;
    }
    // String literals of a function body repeat as names do (property names, empty texts): one shared
    // constant per text and tree, instead of a heap block for each occurrence.
    struct TextT {
        const AvalT* value = nullptr;
        uint64_t stamp = 0; // of the arena that holds value
    };
    const AvalT* StringConstant(const std::string& text) {
        // Top-level statements are recycled one by one: nothing to share there.
        if (!function_) return arena_->Constant(MakeString(text));
        size_t h = text.size();
        for (size_t i = 0; i < text.size() && i < 16; ++i)
            h = h * 31 + static_cast<unsigned char>(text[i]);
        // Empty text has no last character to read.
        if (!text.empty()) h = h * 31 + static_cast<unsigned char>(text.back());
        TextT& t = texts_[h % kTextCache];
        // The stamp must match because a constant lives with its arena: one made for another
        // function could disappear while this body still points at it. The text is compared in
        // full, since the hash sees only part of it.
        if (t.value && t.stamp == arena_->Stamp() && AsString(*t.value)->text == text) return t.value;
        t.value = arena_->Constant(MakeString(text));
        t.stamp = arena_->Stamp();
        return t.value;
    }
    static constexpr size_t kTextCache = 509;
    TextT texts_[kTextCache];

    static constexpr size_t kNameCache = 257;
    NameT names_[kNameCache];
    // 0 outside a function; each function body parsed gets a number of its own.
    uint64_t scope_ = 0;
    // Counts up and is not reset, so a number is not given to two functions of the same parser.
    uint64_t scopes_ = 0;

    LexerC lexer_;
    TokenT tokens_[2];
    TokenT* tok_ = &tokens_[0];
    TokenT* next_ = &tokens_[1];
    AvocC* module_;
    std::shared_ptr<const std::string> source_;
    AstArenaC* arena_;
    FunctionScopeT* function_ = nullptr;
    int depth_ = 0;
    int loopDepth_ = 0;
};

// The stack grows downwards and base is its lowest address, so the limit lies the reserve above
// it. An 8 MiB stack keeps 2 MiB and lets 6 be used; one of 512 KiB keeps 128 KiB.
char* ComputeStackLimit() {
    pthread_attr_t attr;
    void* base = nullptr;
    size_t size = 0;
    if (pthread_getattr_np(pthread_self(), &attr) != 0) // unknown: allow 1 MiB more
        return static_cast<char*>(__builtin_frame_address(0)) - (size_t(1) << 20);
    pthread_attr_getstack(&attr, &base, &size);
    pthread_attr_destroy(&attr);
    // Keep a quarter of the stack (at most 2 MiB) for natives and the host beneath us.
    size_t reserve = std::min(size / 4, size_t(2) << 20);
    return static_cast<char*>(base) + reserve;
}

} // namespace

bool StackNearlyFull() {
    // Each thread has its own stack, so each works out its limit on its first call; later calls
    // are a single comparison.
    static thread_local char* limit = ComputeStackLimit();
    return static_cast<char*>(__builtin_frame_address(0)) < limit;
}

class StatementReaderC::ImplC {
public:
    ImplC(std::string_view text, AvocC* module, std::shared_ptr<const std::string> source)
        : parser(text, module, std::move(source), &arena) {}
    // Has to stand before parser: it is then built first and destroyed last, and the parser holds
    // its address.
    AstArenaC arena;
    ParserC parser;
};

// The text is kept as a view, so the caller must keep it alive as long as the reader. impl_ has to
// be declared before source_, because it copies sourceName and source_ then moves from it.
StatementReaderC::StatementReaderC(std::string_view text, std::shared_ptr<const std::string> sourceName,
                                   AvocC* module)
    : impl_(std::make_unique<ImplC>(text, module, sourceName)), source_(std::move(sourceName)) {}

// Defined here because the unique_ptr needs the complete ImplC to delete it.
StatementReaderC::~StatementReaderC() = default;

// Null means either the end of the text or an error; failed_ and error_ tell which. After an error
// further calls return null at once, without entering the parser, whose state was left where the
// exception struck.
StmtT* StatementReaderC::Next() {
    if (failed_) return nullptr;
    try {
        return impl_->parser.NextStatement();
    } catch (const ParseFailT& f) {
        failed_ = true;
        error_ = f.error;
        return nullptr;
    }
}

void StatementReaderC::Recycle() {
    // Ends the life of the statements handed out so far, so run a statement before calling this.
    // The lookahead tokens are held by the parser, not by the arena, and reading goes on where it
    // stopped.
    impl_->arena.Reset();
}

} // namespace zsl
