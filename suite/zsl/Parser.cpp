// Recursive-descent parser for ZSL statements and expressions (precedence climbing for binary operators).
#include "zsl/Parser.h"

#include "zsl/Heap.h"

#include <pthread.h>

namespace zsl {

namespace {

// Statements and expressions nest at most this deep.
constexpr int kMaxNesting = 1000;

struct ParseFailT {
    ParseErrorT error;
};

struct FunctionScopeT {
    NameMap<int> slots;
    int count = 0;
    int Slot(std::string_view name) {
        auto it = slots.find(name);
        if (it != slots.end())
            return it->second;
        slots.emplace(std::string(name), count);
        return count++;
    }
};

struct BinaryOpT {
    TokE token;
    OpE op;
    int precedence;
    bool rightAssoc;
};
constexpr BinaryOpT kBinaryOps[] = {
    {TokE::OrOr, OpE::Or, 1, false},   {TokE::AndAnd, OpE::And, 2, false}, {TokE::Eq, OpE::Eq, 3, false},
    {TokE::Ne, OpE::Ne, 3, false},     {TokE::Lt, OpE::Lt, 4, false},      {TokE::Le, OpE::Le, 4, false},
    {TokE::Gt, OpE::Gt, 4, false},     {TokE::Ge, OpE::Ge, 4, false},      {TokE::Plus, OpE::Add, 5, false},
    {TokE::Minus, OpE::Sub, 5, false}, {TokE::Star, OpE::Mul, 6, false},   {TokE::Slash, OpE::Div, 6, false},
    {TokE::Percent, OpE::Mod, 6, false}, {TokE::Caret, OpE::Pow, 7, true},
};

const BinaryOpT* FindBinary(TokE t) {
    for (const BinaryOpT& b : kBinaryOps)
        if (b.token == t)
            return &b;
    return nullptr;
}

using ExprP = std::unique_ptr<ExprT>;
using StmtP = std::unique_ptr<StmtT>;

class ParserC {
public:
    ParserC(std::string_view text, AvocC* module, std::shared_ptr<const std::string> source)
        : lexer_(text), module_(module), source_(std::move(source)) {
        tok_ = lexer_.Next();
        next_ = lexer_.Next();
    }

    void Program(ProgramT& program) {
        while (tok_.kind != TokE::End)
            program.statements.push_back(Statement());
    }

private:
    struct DepthGuardT {
        explicit DepthGuardT(ParserC& p) : p_(p) {
            if (++p_.depth_ > kMaxNesting || StackNearlyFull())
                p_.Fail("nesting too deep");
        }
        ~DepthGuardT() { --p_.depth_; }
        ParserC& p_;
    };

    [[noreturn]] void Fail(const std::string& message) { FailAt(tok_, message); }
    [[noreturn]] void FailAt(const TokenT& t, const std::string& message) {
        ParseFailT f;
        f.error.line = t.line;
        f.error.column = t.column;
        if (t.kind == TokE::Error) {
            f.error.message = t.string;
        } else {
            f.error.message = message;
        }
        if (t.kind == TokE::End || t.text.empty()) {
            f.error.message += " at end of input";
        } else {
            std::string near(t.text.substr(0, 30));
            for (char& ch : near)
                if (ch == '\n' || ch == '\r' || ch == '\t')
                    ch = ' ';
            f.error.message += " near '" + near + "'";
        }
        throw f;
    }

    void Advance() {
        if (tok_.kind == TokE::Error)
            Fail("");
        tok_ = std::move(next_);
        next_ = tok_.kind == TokE::End ? tok_ : lexer_.Next();
        if (tok_.kind == TokE::Error)
            Fail("");
    }
    bool Accept(TokE k) {
        if (tok_.kind != k)
            return false;
        Advance();
        return true;
    }
    void Expect(TokE k, const char* what) {
        if (tok_.kind != k)
            Fail(std::string("expected ") + what);
        Advance();
    }

    StmtP NewStmt(StmtT::KindE k) { return std::make_unique<StmtT>(k, tok_.line, tok_.column); }
    ExprP NewExpr(ExprT::KindE k, const TokenT& at) { return std::make_unique<ExprT>(k, at.line, at.column); }

    StmtP Statement() {
        DepthGuardT guard(*this);
        switch (tok_.kind) {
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
            if (Accept(TokE::Else))
                s->s2 = Statement();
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
            if (tok_.kind != TokE::Semicolon)
                s->e = Expression();
            Expect(TokE::Semicolon, "';'");
            return s;
        }
        case TokE::Break:
        case TokE::Continue: {
            if (loopDepth_ == 0)
                Fail("not inside a loop");
            StmtP s = NewStmt(tok_.kind == TokE::Break ? StmtT::BreakE : StmtT::ContinueE);
            Advance();
            Expect(TokE::Semicolon, "';'");
            return s;
        }
        case TokE::Defun:
            return Defun();
        default: {
            StmtP s = NewStmt(StmtT::ExprE);
            s->e = Expression();
            Expect(TokE::Semicolon, "';'");
            return s;
        }
        }
    }

    StmtP Block() {
        StmtP s = NewStmt(StmtT::BlockE);
        Expect(TokE::LBrace, "'{'");
        while (tok_.kind != TokE::RBrace) {
            if (tok_.kind == TokE::End)
                Fail("expected '}'");
            s->list.push_back(Statement());
        }
        Advance();
        return s;
    }

    StmtP LoopBody() {
        ++loopDepth_;
        StmtP body = Statement();
        --loopDepth_;
        return body;
    }

    ExprP Condition() {
        Expect(TokE::LParen, "'('");
        ExprP e = Expression();
        Expect(TokE::RParen, "')'");
        return e;
    }

    StmtP Decl() {
        StmtP s = NewStmt(StmtT::DeclE);
        Advance();
        do {
            if (tok_.kind != TokE::Ident)
                Fail("expected a name");
            DeclItemT item;
            item.cell = module_->Cell(tok_.text);
            if (function_)
                item.slot = function_->Slot(tok_.text);
            Advance();
            if (Accept(TokE::Assign))
                item.init = Expression();
            s->decls.push_back(std::move(item));
        } while (Accept(TokE::Comma));
        Expect(TokE::Semicolon, "';'");
        return s;
    }

    StmtP For() {
        StmtP s = NewStmt(StmtT::ForE);
        Advance();
        Expect(TokE::LParen, "'('");
        if (tok_.kind != TokE::Semicolon)
            s->e = Expression();
        Expect(TokE::Semicolon, "';'");
        if (tok_.kind != TokE::Semicolon)
            s->e2 = Expression();
        Expect(TokE::Semicolon, "';'");
        if (tok_.kind != TokE::RParen)
            s->e3 = Expression();
        Expect(TokE::RParen, "')'");
        s->s1 = LoopBody();
        return s;
    }

    StmtP Defun() {
        if (function_)
            Fail("defun inside a function");
        StmtP s = NewStmt(StmtT::DefunE);
        Advance();
        if (tok_.kind != TokE::Ident)
            Fail("expected a function name");
        auto fn = std::make_shared<FunctionT>();
        fn->name = std::string(tok_.text);
        fn->source = source_;
        fn->module = module_;
        Advance();
        FunctionScopeT scope;
        Expect(TokE::LParen, "'('");
        if (tok_.kind != TokE::RParen) {
            do {
                if (tok_.kind != TokE::Ident)
                    Fail("expected a parameter name");
                if (scope.slots.count(tok_.text))
                    Fail("parameter named twice");
                scope.Slot(tok_.text);
                Advance();
            } while (Accept(TokE::Comma));
        }
        Expect(TokE::RParen, "')'");
        fn->paramCount = scope.count;
        if (tok_.kind != TokE::LBrace)
            Fail("expected '{'");
        function_ = &scope;
        int outerLoops = loopDepth_;
        loopDepth_ = 0;
        fn->body = Block();
        loopDepth_ = outerLoops;
        function_ = nullptr;
        fn->slotCount = scope.count;
        s->function = std::move(fn);
        return s;
    }

    ExprP Expression() {
        DepthGuardT guard(*this);
        TokenT at = tok_;
        ExprP lhs = Conditional();
        if (tok_.kind != TokE::Assign)
            return lhs;
        if (lhs->kind != ExprT::GlobalE && lhs->kind != ExprT::LocalE)
            Fail("cannot assign to this");
        Advance();
        ExprP e = NewExpr(lhs->kind == ExprT::GlobalE ? ExprT::AssignGlobalE : ExprT::AssignLocalE, at);
        e->slot = lhs->slot;
        e->cell = lhs->cell;
        e->name = std::move(lhs->name);
        e->a = Expression();
        return e;
    }

    ExprP Conditional() {
        TokenT at = tok_;
        ExprP c = Binary(1);
        if (tok_.kind != TokE::Question)
            return c;
        Advance();
        ExprP e = NewExpr(ExprT::CondE, at);
        e->a = std::move(c);
        e->b = Expression();
        Expect(TokE::Colon, "':'");
        DepthGuardT guard(*this);
        e->c = Conditional();
        return e;
    }

    // A left-associated chain grows the tree one level per operator; it counts against the nesting.
    void ChainGrew(int& chain) {
        if (depth_ + ++chain > kMaxNesting)
            Fail("expression too long");
    }

    ExprP Binary(int minPrecedence) {
        ExprP lhs = Unary();
        int chain = 0;
        while (const BinaryOpT* op = FindBinary(tok_.kind)) {
            if (op->precedence < minPrecedence)
                break;
            TokenT at = tok_;
            Advance();
            ExprP rhs;
            {
                DepthGuardT guard(*this);
                rhs = Binary(op->rightAssoc ? op->precedence : op->precedence + 1);
            }
            ExprT::KindE kind = op->op == OpE::And ? ExprT::AndE : op->op == OpE::Or ? ExprT::OrE : ExprT::BinaryE;
            ExprP e = NewExpr(kind, at);
            e->op = op->op;
            e->a = std::move(lhs);
            e->b = std::move(rhs);
            lhs = std::move(e);
            ChainGrew(chain);
        }
        return lhs;
    }

    ExprP Unary() {
        if (tok_.kind != TokE::Minus && tok_.kind != TokE::Not)
            return Postfix();
        DepthGuardT guard(*this);
        TokenT at = tok_;
        OpE op = tok_.kind == TokE::Minus ? OpE::Neg : OpE::Not;
        Advance();
        ExprP operand = Unary();
        // Fold negative literals so that "-1" is a constant.
        if (op == OpE::Neg && operand->kind == ExprT::ConstE &&
            (operand->value.tag() == AvalT::IntegerE || operand->value.tag() == AvalT::RealE)) {
            std::string unused;
            AvalT negated;
            Negate(operand->value, negated, unused);
            operand->value = std::move(negated);
            operand->line = at.line;
            operand->column = at.column;
            return operand;
        }
        ExprP e = NewExpr(ExprT::UnaryE, at);
        e->op = op;
        e->a = std::move(operand);
        return e;
    }

    ExprP Postfix() {
        ExprP e = Primary();
        int chain = 0;
        while (tok_.kind == TokE::LBracket) {
            ChainGrew(chain);
            TokenT at = tok_;
            Advance();
            ExprP index = NewExpr(ExprT::IndexE, at);
            index->a = std::move(e);
            index->b = Expression();
            Expect(TokE::RBracket, "']'");
            e = std::move(index);
        }
        return e;
    }

    ExprP Constant(AvalT v) {
        ExprP e = NewExpr(ExprT::ConstE, tok_);
        e->value = std::move(v);
        Advance();
        return e;
    }

    ExprP Primary() {
        switch (tok_.kind) {
        case TokE::Integer:
            return Constant(AvalT::Integer(tok_.integer));
        case TokE::Real:
            return Constant(AvalT::Real(tok_.real));
        case TokE::String:
            return Constant(MakeString(tok_.string));
        case TokE::True:
            return Constant(AvalT::Boolean(true));
        case TokE::False:
            return Constant(AvalT::Boolean(false));
        case TokE::Null:
            return Constant(AvalT());
        case TokE::LParen: {
            Advance();
            ExprP e = Expression();
            Expect(TokE::RParen, "')'");
            return e;
        }
        case TokE::Ident:
            return next_.kind == TokE::LParen ? Call() : Variable();
        default:
            Fail("expected an expression");
        }
    }

    ExprP Variable() {
        ExprP e = NewExpr(function_ ? ExprT::LocalE : ExprT::GlobalE, tok_);
        e->name = std::string(tok_.text);
        e->cell = module_->Cell(tok_.text);
        e->module = module_;
        if (function_)
            e->slot = function_->Slot(tok_.text);
        Advance();
        return e;
    }

    ExprP Call() {
        ExprP e = NewExpr(ExprT::CallE, tok_);
        e->name = std::string(tok_.text);
        e->module = module_;
        Advance();
        Expect(TokE::LParen, "'('");
        if (Accept(TokE::RParen))
            return e;
        while (true) {
            // An empty argument passes NULL.
            if (tok_.kind == TokE::Comma || tok_.kind == TokE::RParen)
                e->args.push_back(NewExpr(ExprT::ConstE, tok_));
            else
                e->args.push_back(Expression());
            if (Accept(TokE::RParen))
                return e;
            Expect(TokE::Comma, "',' or ')'");
        }
    }

    LexerC lexer_;
    TokenT tok_;
    TokenT next_;
    AvocC* module_;
    std::shared_ptr<const std::string> source_;
    FunctionScopeT* function_ = nullptr;
    int depth_ = 0;
    int loopDepth_ = 0;
};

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
    static thread_local char* limit = ComputeStackLimit();
    return static_cast<char*>(__builtin_frame_address(0)) < limit;
}

bool Parse(std::string_view text, std::shared_ptr<const std::string> sourceName, AvocC* module,
           ProgramT& program, ParseErrorT& error) {
    program.source = sourceName;
    program.module = module;
    try {
        ParserC parser(text, module, std::move(sourceName));
        parser.Program(program);
        return true;
    } catch (const ParseFailT& f) {
        error = f.error;
        program.statements.clear();
        return false;
    }
}

} // namespace zsl
