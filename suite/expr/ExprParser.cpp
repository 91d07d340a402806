#include "expr/ExprParser.h"

#include "zsl/Lexer.h"

#include <algorithm>
#include <cctype>

using zsl::OpE;
using zsl::TokE;

namespace {

// Nesting deeper than this is refused, so that no text can exhaust the stack while parsing or evaluating.
constexpr int maxDepth = 200;
// Trees taller than this are refused: evaluation and destruction walk them recursively ("1+1+1+..." is
// as tall as it is long).
constexpr int maxHeight = 1000;

using NodeP = std::unique_ptr<ExprNodeT>;

// The value of an integer constant of a text. Values are never changed once made, so each thread keeps
// one of each small integer for every text that writes it (marker equations write 0 for their
// apertures and blocks, and hundreds of them are read when a document opens).
ExprValueP IntegerConstant(int64_t v) {
    constexpr int64_t kKept = 16;
    if (v < 0 || v >= kKept) return ExprMakeInteger(v);
    thread_local ExprValueP kept[kKept];
    ExprValueP& at = kept[v];
    if (!at) at = ExprMakeInteger(v);
    return at;
}

// Binary operators with their precedence level, lowest first (as in ZSL).
struct BinaryRowT {
    TokE token;
    OpE op;
    size_t level;
};
constexpr BinaryRowT kBinaryRows[] = {
    {TokE::OrOr, OpE::Or, 0},     {TokE::AndAnd, OpE::And, 1}, {TokE::Eq, OpE::Eq, 2},
    {TokE::Ne, OpE::Ne, 2},       {TokE::Lt, OpE::Lt, 3},      {TokE::Le, OpE::Le, 3},
    {TokE::Gt, OpE::Gt, 3},       {TokE::Ge, OpE::Ge, 3},      {TokE::Plus, OpE::Add, 4},
    {TokE::Minus, OpE::Sub, 4},   {TokE::Star, OpE::Mul, 5},   {TokE::Slash, OpE::Div, 5},
    {TokE::Percent, OpE::Mod, 5},
};
constexpr size_t kNoLevel = ~size_t(0);

// The level and operator of a token, kNoLevel for a token that is no binary operator.
size_t binaryLevel(TokE token, OpE& op) {
    for (const BinaryRowT& r : kBinaryRows)
        if (r.token == token) return op = r.op, r.level;
    return kNoLevel;
}

struct FailT {
    int position;
    std::string message;
};

class ParserC {
public:
    explicit ParserC(const std::string& text) : src_(text), lex_(text) { Next(); }

    // "name =" at the start (not "name =="): answers the name and moves past it.
    bool Definition(std::string& name, size_t& bodyStart) {
        if (tok_.kind != TokE::Ident) return false;
        zsl::LexerC probe(src_);
        zsl::TokenT a, b;
        probe.Next(a);
        probe.Next(b);
        if (b.kind != TokE::Assign) return false;
        name = std::string(a.text);
        bodyStart = Offset(b) + 1;
        Next();
        Next();
        return true;
    }

    NodeP Whole() {
        NodeP n = Expr();
        if (tok_.kind != TokE::End) Fail("unexpected " + Near());
        return n;
    }

    int Offset(const zsl::TokenT& t) const {
        return t.text.data() ? int(t.text.data() - src_.data()) : int(src_.size());
    }

private:
    void Next() {
        lex_.Next(tok_);
        if (tok_.kind == TokE::Error) Fail(tok_.string);
    }
    [[noreturn]] void Fail(const std::string& message) { throw FailT{Offset(tok_), message}; }
    std::string Near() const {
        return tok_.kind == TokE::End ? "end of text" : "\"" + std::string(tok_.text) + "\"";
    }
    void Expect(TokE kind, const char* what) {
        if (tok_.kind != kind) Fail(std::string("expected ") + what + " before " + Near());
        Next();
    }
    NodeP Make(ExprNodeT::KindE k, int pos) { return std::make_unique<ExprNodeT>(k, pos); }
    void Adopt(ExprNodeT& parent, NodeP kid) {
        parent.height = std::max(parent.height, kid->height + 1);
        if (parent.height > maxHeight)
            throw FailT{parent.position, "equation too long or nested too deeply (more than " +
                                             std::to_string(maxHeight) + " levels)"};
        parent.kids.push_back(std::move(kid));
    }

    struct DepthT {
        explicit DepthT(ParserC& p) : p_(p) {
            if (++p_.depth_ > maxDepth) p_.Fail("equation nested too deeply");
        }
        ~DepthT() { --p_.depth_; }
        ParserC& p_;
    };

    NodeP Expr() {
        DepthT guard(*this);
        if (tok_.kind == TokE::If) return IfThenElse();
        NodeP c = Binary(0);
        if (tok_.kind != TokE::Question) return c;
        NodeP n = Make(ExprNodeT::IfE, c->position);
        Next();
        Adopt(*n, std::move(c));
        Adopt(*n, Expr());
        Expect(TokE::Colon, "\":\"");
        Adopt(*n, Expr());
        return n;
    }

    NodeP IfThenElse() {
        NodeP n = Make(ExprNodeT::IfE, Offset(tok_));
        Next();
        Adopt(*n, Binary(0));
        if (tok_.kind != TokE::Ident || tok_.text != "then") Fail("expected \"then\" before " + Near());
        Next();
        Adopt(*n, Expr());
        Expect(TokE::Else, "\"else\"");
        Adopt(*n, Expr());
        return n;
    }

    // Operators of this level and above, left to right: an operand is read once, not once per level
    // (every operand of an equation passed through all levels before).
    NodeP Binary(size_t level) {
        NodeP left = Power();
        for (;;) {
            OpE op{};
            const size_t at = binaryLevel(tok_.kind, op);
            if (at == kNoLevel || at < level) return left;
            NodeP n = Make(ExprNodeT::BinaryE, Offset(tok_));
            n->op = op;
            Next();
            Adopt(*n, std::move(left));
            Adopt(*n, Binary(at + 1));
            left = std::move(n);
        }
    }

    NodeP Power() {
        NodeP base = Unary();
        if (tok_.kind != TokE::Caret) return base;
        DepthT guard(*this);
        NodeP n = Make(ExprNodeT::BinaryE, Offset(tok_));
        n->op = OpE::Pow;
        Next();
        Adopt(*n, std::move(base));
        Adopt(*n, Power());
        return n;
    }

    NodeP Unary() {
        if (tok_.kind == TokE::Plus) {
            Next();
            DepthT guard(*this);
            return Unary();
        }
        if (tok_.kind == TokE::Minus || tok_.kind == TokE::Not) {
            DepthT guard(*this);
            NodeP n = Make(ExprNodeT::UnaryE, Offset(tok_));
            n->op = tok_.kind == TokE::Minus ? OpE::Neg : OpE::Not;
            Next();
            Adopt(*n, Unary());
            return n;
        }
        return Postfix();
    }

    NodeP Postfix() {
        NodeP n = Primary();
        while (tok_.kind == TokE::LParen || tok_.kind == TokE::LBracket) {
            DepthT guard(*this);
            if (tok_.kind == TokE::LParen) {
                if (n->kind != ExprNodeT::NameE)
                    Fail("only a name can be called, not the value before \"(\"");
                n->kind = ExprNodeT::CallE;
                Next();
                Arguments(*n);
                continue;
            }
            NodeP idx = Make(ExprNodeT::IndexE, Offset(tok_));
            Next();
            Adopt(*idx, std::move(n));
            for (;;) {
                Adopt(*idx, IndexItem());
                if (tok_.kind != TokE::Comma) break;
                Next();
            }
            Expect(TokE::RBracket, "\"]\"");
            n = std::move(idx);
        }
        return n;
    }

    void Arguments(ExprNodeT& call) {
        if (tok_.kind == TokE::RParen) {
            Next();
            return;
        }
        // Room for a marker search's seven arguments at once, not grown one doubling at a time.
        call.kids.reserve(8);
        for (;;) {
            if (tok_.kind == TokE::Comma || tok_.kind == TokE::RParen)
                Adopt(call, Make(ExprNodeT::EmptyE, Offset(tok_)));
            else
                Adopt(call, Expr());
            if (tok_.kind == TokE::RParen) {
                Next();
                return;
            }
            Expect(TokE::Comma, "\",\" or \")\"");
        }
    }

    NodeP IndexItem() {
        if (tok_.kind == TokE::ColonColon) {
            NodeP n = Make(ExprNodeT::AllE, Offset(tok_));
            Next();
            return n;
        }
        NodeP first = Expr();
        if (tok_.kind != TokE::DotDot) return first;
        NodeP n = Make(ExprNodeT::RangeE, Offset(tok_));
        Next();
        Adopt(*n, std::move(first));
        Adopt(*n, Expr());
        return n;
    }

    NodeP Constant(ExprValueP v) {
        NodeP n = Make(ExprNodeT::ConstE, Offset(tok_));
        n->value = std::move(v);
        Next();
        return n;
    }

    NodeP Primary() {
        switch (tok_.kind) {
        case TokE::Integer:
            return Constant(IntegerConstant(tok_.integer));
        case TokE::Real:
            return Constant(ExprMakeReal(tok_.real));
        case TokE::String:
            return Constant(ExprMakeString(tok_.string));
        case TokE::True:
            return Constant(ExprMakeBoolean(true));
        case TokE::False:
            return Constant(ExprMakeBoolean(false));
        case TokE::Ident: {
            NodeP n = Make(ExprNodeT::NameE, Offset(tok_));
            n->name = DottedName();
            return n;
        }
        case TokE::LParen: {
            Next();
            NodeP n = Expr();
            Expect(TokE::RParen, "\")\"");
            return n;
        }
        case TokE::LBracket: {
            NodeP n = Make(ExprNodeT::VectorE, Offset(tok_));
            Next();
            if (tok_.kind != TokE::RBracket)
                for (;;) {
                    Adopt(*n, Expr());
                    if (tok_.kind != TokE::Comma) break;
                    Next();
                }
            Expect(TokE::RBracket, "\"]\"");
            return n;
        }
        case TokE::End:
            Fail("incomplete equation: a value is missing at the end");
        default:
            Fail("unexpected " + Near());
        }
    }

    // A name with its dotted parts ("transient.v" of "transient.v(out)"): dataset variables of several
    // analyses are named so. The lexer has no dotted names, so it restarts after the last part.
    std::string DottedName() {
        size_t end = size_t(Offset(tok_)) + tok_.text.size();
        auto identStart = [](char c) { return std::isalpha(uint8_t(c)) || c == '_'; };
        auto identChar = [&](char c) { return identStart(c) || std::isdigit(uint8_t(c)); };
        if (end + 1 >= src_.size() || src_[end] != '.' || !identStart(src_[end + 1])) {
            std::string name(tok_.text);
            Next();
            return name;
        }
        const size_t start = size_t(Offset(tok_));
        while (end + 1 < src_.size() && src_[end] == '.' && identStart(src_[end + 1])) {
            end += 2;
            while (end < src_.size() && identChar(src_[end]))
                ++end;
        }
        lex_ = zsl::LexerC(std::string_view(src_).substr(end));
        Next();
        return src_.substr(start, end - start);
    }

    const std::string& src_;
    zsl::LexerC lex_;
    zsl::TokenT tok_;
    int depth_ = 0;
};

// ''text'' (two single quotes on each side) is the text as it stands, without escapes: file names of
// datasets are written so, backslashes and all.
std::unique_ptr<ExprNodeT> RawFileText(const std::string& body, int offset) {
    const size_t first = body.find_first_not_of(" \t");
    const size_t last = body.find_last_not_of(" \t");
    if (first == std::string::npos || last - first < 3 || body.compare(first, 2, "''") != 0 ||
        body.compare(last - 1, 2, "''") != 0)
        return nullptr;
    const std::string inner = body.substr(first + 2, last - first - 3);
    if (inner.find("''") != std::string::npos) return nullptr;
    auto n = std::make_unique<ExprNodeT>(ExprNodeT::ConstE, offset + int(first));
    n->value = ExprMakeString(inner);
    return n;
}

// "name=other", one plain name defined as reading another (the registration of a marker's named equation
// reads its search so): its parse is made without the parser.
bool ReadsOtherName(const std::string& text, ExprParseT& out) {
    // Most texts end in ")" or a number: they are told apart at their last character.
    const char last = text.empty() ? '\0' : text.back();
    if (!((last >= 'a' && last <= 'z') || (last >= 'A' && last <= 'Z') || (last >= '0' && last <= '9') ||
          last == '_'))
        return false;
    const size_t equals = text.find('=');
    if (equals == std::string::npos) return false;
    const std::string_view name(text.data(), equals);
    const std::string_view body = std::string_view(text).substr(equals + 1);
    if (!zsl::IsPlainIdentifier(name) || !zsl::IsPlainIdentifier(body)) return false;
    out.name = name;
    out.body = body;
    out.tree = std::make_unique<ExprNodeT>(ExprNodeT::NameE, int(equals + 1));
    out.tree->name = body;
    out.ok = true;
    return true;
}

} // namespace

ExprParseT ExprParse(const std::string& text) {
    ExprParseT out;
    if (ReadsOtherName(text, out)) return out;
    // The body is written once: every equation a document registers is a definition.
    bool defined = false;
    try {
        ParserC p(text);
        size_t bodyStart = 0;
        defined = p.Definition(out.name, bodyStart);
        if (defined)
            out.body.assign(text, bodyStart);
        else
            out.body = text;
        out.tree = RawFileText(out.body, int(bodyStart));
        if (!out.tree) out.tree = p.Whole();
        out.ok = true;
    } catch (const FailT& f) {
        if (!defined) out.body = text;
        out.errorPosition = f.position;
        out.error = f.message;
    }
    return out;
}

void ExprCollectNames(const ExprNodeT& node, std::set<std::string>& names) {
    if (node.kind == ExprNodeT::NameE || node.kind == ExprNodeT::CallE) names.insert(node.name);
    for (const auto& k : node.kids)
        ExprCollectNames(*k, names);
}
