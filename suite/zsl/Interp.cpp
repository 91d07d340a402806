// The evaluator of syntax trees.
#include "zsl/Interp.h"

#include "zsl/Autil.h"
#include "zsl/Heap.h"
#include "zsl/Parser.h"

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdio>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>

namespace zsl {

namespace {
// Script calls nest at most this deep (the stack check usually ends a runaway recursion first).
constexpr int kMaxCallDepth = 200000;
// Functions with at most this many names keep their variables on the C++ stack.
constexpr int kInlineSlots = 8;

// Null sends output to stdout. The context is handed back to the callback unchanged with each
// piece of text.
ZslOutputFn gOutput = nullptr;
void* gOutputContext = nullptr;
} // namespace

void WriteOutput(const std::string& text) {
    // Both ways pass the length, so zero bytes inside the text are written too.
    if (gOutput)
        gOutput(text.data(), text.size(), gOutputContext);
    else
        std::fwrite(text.data(), 1, text.size(), stdout);
}

// One read of the size the file has (a document of megabytes is not copied through a stream); a file
// that grows meanwhile is read on to its end, one that shrinks gives what it has.
bool ReadWholeFile(const std::string& path, std::string& text) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (::fstat(fd, &st) != 0 || S_ISDIR(st.st_mode)) {
        // st starts zeroed, so after a failed fstat this is no directory and errno is kept. It is
        // saved because close may change it.
        const int e = S_ISDIR(st.st_mode) ? EISDIR : errno;
        ::close(fd);
        errno = e;
        return false;
    }
    size_t size = st.st_size > 0 ? size_t(st.st_size) : 0;
    // The minimum matters for files that report size 0, such as pipes: an empty buffer would stay
    // empty when doubled, and a read of 0 bytes looks like the end of the file.
    text.resize(std::max<size_t>(size, 4096));
    size_t got = 0;
    for (;;) {
        // Also happens once for a file of exactly the expected size: 10000 bytes fill the buffer,
        // it grows to 20000, the next read answers 0 and the final resize cuts it back to 10000.
        if (got == text.size()) text.resize(text.size() * 2);
        const ssize_t n = ::read(fd, text.data() + got, text.size() - got);
        if (n < 0 && errno == EINTR) continue;
        if (n < 0) {
            const int e = errno;
            ::close(fd);
            errno = e;
            return false;
        }
        if (n == 0) break;
        got += size_t(n);
    }
    ::close(fd);
    text.resize(got);
    return true;
}

// Records what a run changes in the interpreter, so that Restore can undo it after an error has
// skipped the normal clean-up in Invoke and CallScript. The file list is recorded by its length
// only.
InterpC::StateT InterpC::Save() const {
    return StateT{locals_, source_, currentModule, depth_, native, files.size()};
}

void InterpC::Restore(StateT& s) {
    locals_ = s.locals;
    source_ = s.source;
    currentModule = s.module;
    depth_ = s.depth;
    native = s.native;
    // Drops entries added since Save; entries removed meanwhile do not come back.
    if (files.size() > s.files) files.resize(s.files);
}

void InterpC::Report(const RunErrorT& e) {
    ZslMessageT m;
    m.source = e.source;
    m.line = e.line;
    m.column = e.column;
    m.text = e.message;
    zsl_report_message(m);
}

// Reads and runs one statement at a time, so statements before a syntax error have already taken
// effect when it is reported. A runtime error ends the run, and a top-level return ends it without
// an error.
bool InterpC::RunStatements(StatementReaderC& reader, AvocC* module) {
    EntryGuardT entry(*this);
    StateT saved = Save();
    // Top-level statements have no local slots; their names live in global cells.
    locals_ = nullptr;
    source_ = reader.source().get();
    currentModule = module;
    bool ok = true;
    try {
        while (const StmtT* s = reader.Next()) {
            FlowE f = Exec(s);
            // Only after Exec, which still uses the tree of the statement.
            reader.Recycle();
            if (f == FlowE::Return) break;
        }
    } catch (const RunErrorT& e) {
        Report(e);
        ok = false;
    } catch (const std::bad_alloc&) {
        Report(RunErrorT{"out of memory", 0, 0, *reader.source()});
        ok = false;
    }
    // Next answers null both at the end and on a syntax error, so the two are told apart here.
    if (reader.failed()) {
        const ParseErrorT& e = reader.error();
        Report(RunErrorT{e.message, e.line, e.column, *reader.source()});
        ok = false;
    }
    // Drops the value of a top-level return, which nobody reads.
    returnValue_ = AvalT();
    Restore(saved);
    return ok;
}

// The way in for calls from the program. Errors are reported as messages and answered with false,
// never thrown on as RunErrorT, and result is then left as it was.
bool InterpC::CallByName(AvocC* module, const char* name, const AvalT* args, int n, AvalT& result) {
    AvocWordC* word = name ? LookupVisibleWord(module, name) : nullptr;
    if (!word || word->kind == AvocWordC::ValueE) {
        ZslMessageT m;
        m.source = "call";
        m.text = std::string(word ? "not a function: " : "unknown function: ") + (name ? name : "(none)");
        zsl_report_message(m);
        return false;
    }
    EntryGuardT entry(*this);
    StateT saved = Save();
    bool ok = true;
    try {
        result = Invoke(word, args, n, nullptr);
    } catch (const RunErrorT& e) {
        Report(e);
        ok = false;
    } catch (const std::bad_alloc&) {
        Report(RunErrorT{"out of memory", 0, 0, name});
        ok = false;
    }
    Restore(saved);
    return ok;
}

// Does not return: Index, for one, ends on it without a return statement. The error travels to
// RunStatements or CallByName, which report it and restore the interpreter's state.
void InterpC::Fail(const ExprT* at, std::string message) {
    RunErrorT e;
    e.message = std::move(message);
    if (at) {
        e.line = at->line;
        e.column = at->column;
    }
    e.source = source_ ? *source_ : std::string("call");
    throw e;
}

void InterpC::IterationLimitReached(const StmtT* loop) {
    throw RunErrorT{"loop iterations exceed the limit of " + std::to_string(iterationLimit), loop->line,
                    loop->column, source_ ? *source_ : std::string("call")};
}

// Break, Continue and Return travel up as the returned flow. Loops consume Break and Continue,
// while Return passes through them up to CallScript or RunStatements, with its value waiting in
// returnValue_.
InterpC::FlowE InterpC::Exec(const StmtT* s) {
    switch (s->kind) {
    case StmtT::ExprE:
        Effect(s->e);
        return FlowE::Normal;
    case StmtT::DeclE:
        for (const DeclItemT& d : s->decls) {
            // Declaring again keeps the value unless the declaration gives a new one.
            AvalT* target;
            bool* defined;
            // A negative slot means the name is not a local variable and lives in its module's
            // global cell.
            if (d.slot >= 0) {
                target = &locals_[d.slot].value;
                defined = &locals_[d.slot].defined;
            } else {
                target = &d.cell->value;
                defined = &d.cell->defined;
            }
            if (d.init)
                *target = Eval(d.init);
            else if (!*defined)
                *target = AvalT();
            *defined = true;
        }
        return FlowE::Normal;
    case StmtT::IfE:
        if (Test(s->e)) return Exec(s->s1);
        return s->s2 ? Exec(s->s2) : FlowE::Normal;
    case StmtT::WhileE:
        while (Test(s->e)) {
            // Counted before the body runs, so even a loop with an empty body meets the iteration
            // limit.
            CountIteration(s);
            FlowE f = s->s1->kind == StmtT::BlockE ? ExecBlock(s->s1) : Exec(s->s1);
            if (f == FlowE::Break) break;
            if (f == FlowE::Return) return f;
        }
        return FlowE::Normal;
    case StmtT::DoE:
        do {
            CountIteration(s);
            // Continue needs no case of its own: it falls through to the test below, as in C.
            FlowE f = Exec(s->s1);
            if (f == FlowE::Break) break;
            if (f == FlowE::Return) return f;
        } while (Test(s->e));
        return FlowE::Normal;
    case StmtT::ForE:
        if (s->e) Effect(s->e);
        // A missing condition counts as true.
        for (; !s->e2 || Test(s->e2);) {
            CountIteration(s);
            FlowE f = s->s1->kind == StmtT::ExprE ? (Effect(s->s1->e), FlowE::Normal) : Exec(s->s1);
            if (f == FlowE::Break) break;
            if (f == FlowE::Return) return f;
            // Reached after Continue as well; skipping it would leave the loop variable where it
            // was.
            if (s->e3) Effect(s->e3);
        }
        return FlowE::Normal;
    case StmtT::ReturnE:
        returnValue_ = s->e ? Eval(s->e) : AvalT();
        return FlowE::Return;
    case StmtT::BreakE:
        return FlowE::Break;
    case StmtT::ContinueE:
        return FlowE::Continue;
    case StmtT::BlockE:
        return ExecBlock(s);
    case StmtT::EmptyE:
        return FlowE::Normal;
    case StmtT::DefunE: {
        // A function is defined when its definition is executed, not when it is parsed. The word
        // takes a share in it, and whatever the word was before, native, value or script, is
        // replaced.
        const std::shared_ptr<FunctionT>& fn = *s->function;
        AvocWordC* w = fn->module->DefineWord(fn->name);
        if (w->kind != AvocWordC::ScriptE) ++gWordGeneration;
        w->kind = AvocWordC::ScriptE;
        w->native = nullptr;
        w->value = AvalT();
        w->script = fn;
        return FlowE::Normal;
    }
    }
    return FlowE::Normal;
}

// Stops at the first child that does not end normally and passes its flow up. Expression
// statements go straight to Effect, which saves a trip through Exec.
InterpC::FlowE InterpC::ExecBlock(const StmtT* s) {
    for (const StmtT* child : s->list) {
        FlowE f = child->kind == StmtT::ExprE ? (Effect(child->e), FlowE::Normal) : Exec(child);
        if (f != FlowE::Normal) return f;
    }
    return FlowE::Normal;
}

// An expression evaluated for its effect; an assignment needs no copy of its value.
// A variable or constant operand read in place; null when the operand needs evaluating (or a word).
inline const AvalT* InterpC::Simple(const ExprT* e) const {
    // Globals and constants first: they are what top-level loops and documents use.
    if (e->kind == ExprT::GlobalE)
        return e->cell->defined ? &e->cell->value : nullptr;
    if (e->kind == ExprT::ConstE)
        return e->value;
    if (e->kind == ExprT::LocalE) {
        const LocalT& l = locals_[e->slot];
        // The order is the same as in LocalRef, local first and then the module global. With
        // neither defined the answer is null and not an error, since the name may still be a word.
        return l.defined ? &l.value : e->cell->defined ? &e->cell->value : nullptr;
    }
    return nullptr;
}

// Integer arithmetic on variables into a variable is the inner loop of most scripts: no temporaries.
void InterpC::Effect(const ExprT* e) {
    if (e->kind == ExprT::AssignGlobalE || e->kind == ExprT::AssignLocalE) {
        const ExprT* rhs = e->a;
        // Relies on the order of OpE: nothing but Add, Sub and Mul may stand at or before Mul,
        // because the choice below treats whatever is neither Add nor Sub as a multiplication.
        if (rhs->kind == ExprT::BinaryE && rhs->op <= OpE::Mul) {
            const AvalT* x = Simple(rhs->a);
            const AvalT* y = Simple(rhs->b);
            if (x && y && x->tag() == AvalT::IntegerE && y->tag() == AvalT::IntegerE) {
                // Both operands are copied out before the target is written, so "i = i + 1" works
                // in place. Unsigned arithmetic makes overflow wrap: 9223372036854775807 + 1 gives
                // -9223372036854775808.
                uint64_t a = uint64_t(x->integer()), b = uint64_t(y->integer());
                uint64_t r = rhs->op == OpE::Add ? a + b : rhs->op == OpE::Sub ? a - b : a * b;
                AvalT* target;
                if (e->kind == ExprT::AssignGlobalE) {
                    target = &e->cell->value;
                    e->cell->defined = true;
                } else if (!locals_[e->slot].defined && e->cell->defined) {
                    // The same rule as in Assign for a name that is not yet a local; the two must
                    // stay in step.
                    target = &e->cell->value;
                } else {
                    target = &locals_[e->slot].value;
                    locals_[e->slot].defined = true;
                }
                target->SetInteger(int64_t(r));
                return;
            }
        }
        Assign(e, Eval(rhs));
        return;
    }
    Eval(e);
}

// Gets the value already evaluated, so the choice between local and global is made after the right
// side has run. A call in it that defines the global therefore makes this assignment go to the
// global.
void InterpC::Assign(const ExprT* e, AvalT v) {
    if (e->kind == ExprT::AssignLocalE) {
        LocalT& l = locals_[e->slot];
        // An undeclared name in a function assigns the module global when there is one.
        if (!l.defined && e->cell->defined) {
            e->cell->value = std::move(v);
            return;
        }
        l.value = std::move(v);
        l.defined = true;
        return;
    }
    e->cell->value = std::move(v);
    e->cell->defined = true;
}

// The word a name finds from its module, cached in the name's cell.
static AvocWordC* WordOf(GlobalCellT* cell) {
    // A failed lookup is cached as well, so an unknown name is searched once per generation.
    // Without the check, a word defined or unblocked later would not be noticed.
    if (cell->generation != gWordGeneration) {
        cell->word = LookupVisibleWord(cell->module, cell->name);
        cell->generation = gWordGeneration;
    }
    return cell->word;
}

// The last step for a name without a defined variable: a value word of the module or of "ZSL".
// Functions are refused, as they can only be called.
const AvalT* InterpC::WordValue(const ExprT* e) {
    AvocWordC* w = WordOf(e->cell);
    if (!w) Fail(e, "undefined name '" + e->name() + "'");
    if (w->kind != AvocWordC::ValueE) Fail(e, "'" + e->name() + "' is a function, not a value");
    return &w->value;
}

inline const AvalT* InterpC::GlobalRef(const ExprT* e) {
    return e->cell->defined ? &e->cell->value : WordValue(e);
}

// Tries the local slot, then the module global, then a value word.
inline const AvalT* InterpC::LocalRef(const ExprT* e) {
    const LocalT& l = locals_[e->slot];
    return l.defined ? &l.value : GlobalRef(e);
}

// Answers a pointer to the variable or constant itself where it can, and evaluates into tmp
// otherwise. The pointer may refer to tmp, so tmp must live as long as it is used, and two
// operands need one each.
inline const AvalT* InterpC::Ref(const ExprT* e, AvalT& tmp) {
    switch (e->kind) {
    case ExprT::ConstE:
        return e->value;
    case ExprT::GlobalE:
        return GlobalRef(e);
    case ExprT::LocalE:
        return LocalRef(e);
    default:
        tmp = Eval(e);
        return &tmp;
    }
}

bool InterpC::Test(const ExprT* e) {
    // Needs the six comparison operators to stand together in OpE, from Eq to Ge. Two plain
    // integers are compared without making a result value; other operands take the general way
    // below.
    if (e->kind == ExprT::BinaryE && e->op >= OpE::Eq && e->op <= OpE::Ge) {
        const AvalT* x = Simple(e->a);
        const AvalT* y = Simple(e->b);
        if (x && y && x->tag() == AvalT::IntegerE && y->tag() == AvalT::IntegerE) {
            int64_t a = x->integer(), b = y->integer();
            switch (e->op) {
            case OpE::Eq:
                return a == b;
            case OpE::Ne:
                return a != b;
            case OpE::Lt:
                return a < b;
            case OpE::Le:
                return a <= b;
            case OpE::Gt:
                return a > b;
            default:
                return a >= b;
            }
        }
    }
    if (const AvalT* v = Simple(e)) return Truth(*v);
    return Truth(Eval(e));
}

// The general case for operands that are not both integers, and for operators the integer path in
// Eval leaves out. Equality has no error path, whereas ordering and arithmetic may refuse the
// operands and then fail at the operator's position.
AvalT InterpC::Binary(const ExprT* e, const AvalT& x, const AvalT& y) {
    AvalT out;
    std::string error;
    switch (e->op) {
    case OpE::Eq:
        return AvalT::Integer(Equal(x, y));
    case OpE::Ne:
        return AvalT::Integer(!Equal(x, y));
    case OpE::Lt:
    case OpE::Le:
    case OpE::Gt:
    case OpE::Ge:
        if (!Order(e->op, x, y, out, error)) Fail(e, error);
        return out;
    default:
        if (!Arith(e->op, x, y, out, error)) Fail(e, error);
        return out;
    }
}

AvalT InterpC::Index(const ExprT* e, const AvalT& x, const AvalT& y) {
    if (y.tag() != AvalT::IntegerE)
        Fail(e, std::string("index must be an integer, not ") + aval_type_name(&y));
    int64_t i = y.integer();
    if (x.tag() == AvalT::ListE) {
        const auto& items = AsList(x)->items;
        // The sign is tested before the cast, which would turn -1 into a huge number. A list of
        // three items takes 0 to 2; negative indexes do not count from the end.
        if (i < 0 || uint64_t(i) >= items.size()) Fail(e, "index " + std::to_string(i) + " out of range");
        return items[size_t(i)];
    }
    if (x.tag() == AvalT::StringE) {
        const std::string& s = AsString(x)->text;
        if (i < 0 || uint64_t(i) >= s.size()) Fail(e, "index " + std::to_string(i) + " out of range");
        // Strings are indexed by byte and the answer is a string of length one, so a character of
        // several UTF-8 bytes comes out in pieces.
        return MakeString(std::string(1, s[size_t(i)]));
    }
    Fail(e, std::string("cannot index a value of type ") + aval_type_name(&x));
}

AvalT InterpC::Eval(const ExprT* e) {
    switch (e->kind) {
    case ExprT::ConstE:
        return *e->value;
    case ExprT::GlobalE:
        return *GlobalRef(e);
    case ExprT::LocalE:
        return *LocalRef(e);
    case ExprT::AssignGlobalE:
    case ExprT::AssignLocalE: {
        // The value is kept for the answer, which lets assignments chain, as in "a = b = 3".
        // Effect avoids this copy when nobody uses the result.
        AvalT v = Eval(e->a);
        Assign(e, v);
        return v;
    }
    case ExprT::CallE:
        return Call(e);
    case ExprT::UnaryE: {
        AvalT tmp;
        const AvalT* x = Ref(e->a, tmp);
        if (e->op == OpE::Not) return AvalT::Integer(!Truth(*x));
        AvalT out;
        std::string error;
        if (!Negate(*x, out, error)) Fail(e, error);
        return out;
    }
    case ExprT::BinaryE: {
        AvalT ta, tb;
        const AvalT* x = Ref(e->a, ta);
        const AvalT* y = Ref(e->b, tb);
        // Shortcut for the commonest integer operators, wrapping on overflow just as Effect does.
        // Others, such as division, drop out of the switch to Binary.
        if (x->tag() == AvalT::IntegerE && y->tag() == AvalT::IntegerE) {
            uint64_t a = uint64_t(x->integer()), b = uint64_t(y->integer());
            switch (e->op) {
            case OpE::Add:
                return AvalT::Integer(int64_t(a + b));
            case OpE::Sub:
                return AvalT::Integer(int64_t(a - b));
            case OpE::Mul:
                return AvalT::Integer(int64_t(a * b));
            case OpE::Lt:
                return AvalT::Integer(int64_t(a) < int64_t(b));
            default:
                break;
            }
        }
        return Binary(e, *x, *y);
    }
    case ExprT::AndE:
        // The right side runs only when the left is true, and the answer is 1 or 0, not an
        // operand: "5 && 7" gives 1.
        return AvalT::Integer(Test(e->a) && Test(e->b));
    case ExprT::OrE:
        return AvalT::Integer(Test(e->a) || Test(e->b));
    case ExprT::CondE:
        return Test(e->a) ? Eval(e->b) : Eval(e->c);
    case ExprT::IndexE: {
        AvalT ta, tb;
        const AvalT* x = Ref(e->a, ta);
        const AvalT* y = Ref(e->b, tb);
        return Index(e, *x, *y);
    }
    }
    return AvalT();
}

AvalT InterpC::Call(const ExprT* e) {
    AvocWordC* w = WordOf(e->cell);
    // The name is checked before any argument is evaluated, so calling an unknown function has no
    // side effects from its arguments.
    if (!w) Fail(e, "unknown function '" + e->name() + "'");
    if (w->kind == AvocWordC::ValueE) Fail(e, "'" + e->name() + "' is not a function");
    size_t n = e->args.size();
    if (n <= kInlineSlots) {
        // Only the arguments there are get made (and destroyed), not all the slots.
        struct ArgsT {
            alignas(AvalT) unsigned char bytes[kInlineSlots * sizeof(AvalT)];
            size_t made = 0;
            AvalT* at() { return reinterpret_cast<AvalT*>(bytes); }
            ~ArgsT() {
                for (size_t i = 0; i < made; ++i)
                    at()[i].~AvalT();
            }
        } args;
        for (size_t i = 0; i < n; ++i) {
            new (args.at() + i) AvalT(Eval(e->args[i]));
            // Raised only once the argument exists. If evaluating the third one throws, the
            // destructor clears exactly the first two.
            args.made = i + 1;
        }
        return Invoke(w, args.at(), int(n), e);
    }
    // Nine arguments or more go to the heap.
    std::vector<AvalT> args(n);
    for (size_t i = 0; i < n; ++i)
        args[i] = Eval(e->args[i]);
    return Invoke(w, args.data(), int(n), e);
}

AvalT InterpC::Invoke(AvocWordC* word, const AvalT* args, int n, const ExprT* at) {
    if (word->kind == AvocWordC::ScriptE) {
        // The call keeps the body alive should the function be redefined while it runs.
        std::shared_ptr<FunctionT> fn = word->script;
        return CallScript(fn, args, n, at);
    }
    if (StackNearlyFull()) Fail(at, "calls nested too deeply");
    NativeFrameT frame;
    frame.args = args;
    frame.count = n;
    // Native functions can nest through script calls, so the outer frame is put back once this one
    // is done. If an error is thrown past this point, Restore does it instead.
    NativeFrameT* outer = native;
    native = &frame;
    AvalT* result = word->native();
    native = outer;
    // Warnings are reported even when the function failed, and before its error.
    for (const std::string& warning : frame.warnings) {
        ZslMessageT m;
        m.source = source_ ? *source_ : std::string("call");
        m.line = at ? at->line : 0;
        m.column = at ? at->column : 0;
        m.text = word->name + ": " + warning;
        zsl_report_message(m);
    }
    if (frame.failed) {
        // Must come before Fail, which throws and would leave the result unfreed.
        aval_free_value(result);
        Fail(at, word->name + ": " + frame.error);
    }
    if (!result) return AvalT();
    // The function's answer is a new value owned by the interpreter, so its content is moved out
    // and the emptied shell deleted.
    AvalT v = std::move(*result);
    delete result;
    return v;
}

// Gives the call its own variable slots, switches to the function's source and module, runs the
// body and switches back.
AvalT InterpC::CallScript(const std::shared_ptr<FunctionT>& fn, const AvalT* args, int n, const ExprT* at) {
    if (depth_ >= kMaxCallDepth || StackNearlyFull())
        Fail(at, "calls nested too deeply in '" + fn->name + "'");
    std::array<LocalT, kInlineSlots> inlineSlots;
    std::vector<LocalT> heapSlots;
    LocalT* slots = inlineSlots.data();
    // Up to 8 names use the array above; with 9 the variables move to the vector, which is
    // otherwise left empty.
    if (fn->slotCount > kInlineSlots) {
        heapSlots.resize(size_t(fn->slotCount));
        slots = heapSlots.data();
    }
    // Missing arguments are NULL; extra ones are ignored.
    for (int i = 0; i < fn->paramCount; ++i) {
        if (i < n) slots[i].value = args[i];
        // Set for missing arguments too. An undefined parameter would read, and assign, a module
        // global of the same name.
        slots[i].defined = true;
    }
    // Put back below when the body ends normally. An error skips that, and Restore in
    // RunStatements or CallByName resets all four, the depth included.
    LocalT* outerLocals = locals_;
    const std::string* outerSource = source_;
    AvocC* outerModule = currentModule;
    locals_ = slots;
    source_ = fn->source.get();
    // Names looked up through currentModule belong to the module that defined the function, not to
    // its caller.
    currentModule = fn->module;
    ++depth_;
    FlowE f = Exec(fn->body);
    --depth_;
    locals_ = outerLocals;
    source_ = outerSource;
    currentModule = outerModule;
    // A body that runs off its end answers an empty value, and returnValue_ is not looked at.
    if (f != FlowE::Return) return AvalT();
    AvalT v = std::move(returnValue_);
    // Leaves nothing behind for a later call to find.
    returnValue_ = AvalT();
    return v;
}

} // namespace zsl

// A null fn brings back stdout. The context is only stored, so it must stay valid for as long as
// the callback uses it.
void zsl_set_output(ZslOutputFn fn, void* context) {
    zsl::gOutput = fn;
    zsl::gOutputContext = context;
}
