// The evaluator: walks syntax trees, calls native and script functions, and keeps the run state (files
// being run, the module in use, the running native call). One interpreter per process, used from one
// thread; the host API (Autil.cpp, Arun.cpp) is its only door.
#pragma once

#include "zsl/Ast.h"
#include "zsl/Parser.h"

#include <string>
#include <vector>

namespace zsl {

// A run-time error on its way to the entry point that started the run.
struct RunErrorT {
    std::string message;
    int line = 0;
    int column = 0;
    std::string source;
};

// The argument list of the running native call, read through arun_*.
struct NativeFrameT {
    const AvalT* args = nullptr;
    int count = 0;
    bool failed = false;
    std::string error;
    // Said where the call stands in its source once it returns; the call goes on.
    std::vector<std::string> warnings;
};

class InterpC {
public:
    // Inline: the natives' argument calls reach it for every argument.
    static InterpC& Get() {
        static InterpC interp;
        return interp;
    }

    // Entry points: run the statements of a text or call a word, reporting any error through the
    // message path.
    bool RunStatements(StatementReaderC& reader, AvocC* module);
    bool CallByName(AvocC* module, const char* name, const AvalT* args, int n, AvalT& result);

    // Files being run, innermost last (what_file).
    std::vector<std::string> files;
    // The module whose code runs (load() loads into it).
    AvocC* currentModule = nullptr;
    NativeFrameT* native = nullptr;
    // Loop iterations allowed to one outermost run or call (0: no limit); beyond it the run fails.
    uint64_t iterationLimit = 0;

private:
    // Counts the entry points running, so that the iteration count starts afresh for each outermost one.
    struct EntryGuardT {
        explicit EntryGuardT(InterpC& i) : interp(i) {
            if (interp.entries_++ == 0) interp.iterations_ = 0;
        }
        ~EntryGuardT() { --interp.entries_; }
        InterpC& interp;
    };

    enum class FlowE { Normal, Break, Continue, Return };
    struct LocalT {
        AvalT value;
        bool defined = false;
    };
    struct StateT {
        LocalT* locals;
        const std::string* source;
        AvocC* module;
        int depth;
        NativeFrameT* native;
        size_t files;
    };

    StateT Save() const;
    void Restore(StateT& s);
    void Report(const RunErrorT& e);

    FlowE Exec(const StmtT* s);
    FlowE ExecBlock(const StmtT* s);
    AvalT Eval(const ExprT* e);
    const AvalT* Ref(const ExprT* e, AvalT& tmp);
    bool Test(const ExprT* e);
    void Assign(const ExprT* e, AvalT v);
    void Effect(const ExprT* e);
    // Without a limit this is one read and a branch: loops stay as fast as without the check.
    void CountIteration(const StmtT* loop) {
        if (iterationLimit != 0 && ++iterations_ > iterationLimit) IterationLimitReached(loop);
    }
    [[noreturn]] void IterationLimitReached(const StmtT* loop);
    const AvalT* Simple(const ExprT* e) const;
    const AvalT* GlobalRef(const ExprT* e);
    const AvalT* LocalRef(const ExprT* e);
    const AvalT* WordValue(const ExprT* e);
    AvalT Binary(const ExprT* e, const AvalT& x, const AvalT& y);
    AvalT Index(const ExprT* e, const AvalT& x, const AvalT& y);
    AvalT Call(const ExprT* e);
    AvalT Invoke(AvocWordC* word, const AvalT* args, int n, const ExprT* at);
    AvalT CallScript(const std::shared_ptr<FunctionT>& fn, const AvalT* args, int n, const ExprT* at);
    [[noreturn]] void Fail(const ExprT* at, std::string message);

    LocalT* locals_ = nullptr;
    const std::string* source_ = nullptr;
    AvalT returnValue_;
    int depth_ = 0;
    int entries_ = 0;
    uint64_t iterations_ = 0;
};

// Reads a whole file; false when it cannot be read.
bool ReadWholeFile(const std::string& path, std::string& text);
// Writes through the output set by zsl_set_output (stdout by default).
void WriteOutput(const std::string& text);

} // namespace zsl
