// A stand-in for the suite's script library in "PVS_ZSL" for dialog tests: each function a test names
// answers as scripted and every call is recorded with its arguments, in order. At most one library lives
// at a time; when it goes, its functions are missing again.
#pragma once

#include "model/IterIdC.h"
#include "model/ZslValueC.h"

#include <QStringList>

#include <functional>
#include <map>
#include <string>
#include <vector>

class FakeScriptLibrary {
public:
    struct CallT {
        std::string name;
        std::vector<ZslValueC> args;
        // The arguments as script text: "\"amp\", 3, list(\"a\", 2), handle, NULL".
        std::string ArgsText() const;
        std::string Text(size_t i) const { return i < args.size() ? args[i].GetString() : std::string(); }
        int64_t Integer(size_t i) const { return i < args.size() ? args[i].GetInteger() : 0; }
    };
    // Makes the answer of one call; it may look at the call.
    using AnswerFnT = std::function<ZslValueC(const CallT& call)>;

    FakeScriptLibrary();
    ~FakeScriptLibrary();
    FakeScriptLibrary(const FakeScriptLibrary&) = delete;
    FakeScriptLibrary& operator=(const FakeScriptLibrary&) = delete;

    // Defines the function with a queue of answers: each call takes the next, the last one repeats.
    // Defining a function again replaces its answers.
    void Answer(const std::string& name, std::vector<AnswerFnT> answers);
    void Answer(const std::string& name, AnswerFnT answer) { Answer(name, std::vector<AnswerFnT>{answer}); }
    void AnswerNothing(const std::string& name);
    void AnswerText(const std::string& name, const std::string& text);
    void AnswerInteger(const std::string& name, int64_t n);
    void AnswerTexts(const std::string& name, const QStringList& texts);
    void AnswerHandle(const std::string& name, const IterIdC& handle);
    // The function fails as a script error does.
    void Fail(const std::string& name, const std::string& message = "scripted failure");

    const std::vector<CallT>& Calls() const { return calls_; }
    // The names called, in order.
    std::vector<std::string> Names() const;
    int Count(const std::string& name) const;
    // The last call of the name, or null.
    const CallT* Last(const std::string& name) const;
    void ClearCalls() { calls_.clear(); }

    // Ready-made answers for Answer.
    static AnswerFnT Text(const std::string& text);
    static AnswerFnT Texts(const QStringList& texts);
    static AnswerFnT Integer(int64_t n);
    static AnswerFnT Handle(const IterIdC& handle);
    static AnswerFnT Nothing();
    static AnswerFnT Failure(const std::string& message = "scripted failure");

    // Called by the natives behind the names.
    AvalT* Run(int slot);

private:
    struct FunctionT {
        int slot = -1;
        std::vector<AnswerFnT> answers;
        size_t next = 0;
    };
    FunctionT& Define(const std::string& name);

    std::map<std::string, FunctionT> functions_;
    std::vector<std::string> slotNames_;
    std::vector<CallT> calls_;
};

// The text of a script value as the script would write it.
std::string pvsScriptValueText(const AvalT* value);
