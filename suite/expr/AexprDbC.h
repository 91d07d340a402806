// One expression database: its equations (words of a vocabulary), the dataset they read, and the scope
// through which an evaluation finds equations, variables, constants and script functions.
#pragma once

#include "expr/ExprEval.h"
#include "expr/aexpr.h"

#include <map>
#include <memory>
#include <set>
#include <unordered_map>

class AvocC;

class AexprDbC;

struct AexprEntryT {
    uint64_t serial = 0;
    AexprDbC* db = nullptr;
    std::string name; // "" for an unnamed expression
    std::string text; // as read, with "name =" when given
    std::unique_ptr<ExprNodeT> tree;
    std::set<std::string> reads; // names the tree reads or calls
    AvocWordC* word = nullptr;
    bool constant = false;
    ExprValueP constValue;
    std::vector<AexprMessageT> messages;
    // The last value, kept while nothing it read has changed: its text, the equations it reads, the
    // dataset and the words it found. Null when it read a script value or called a script (`unstable`).
    ExprValueP kept;
    bool unstable = false;
    // Names it found nothing under: a script value of one of them would change the value.
    std::vector<std::string> absent;
    // Whether its word was visible when the words were last compared (a blocked equation is not found).
    bool visible = true;
};

class AexprDbC : public ExprScopeI {
public:
    explicit AexprDbC(const char* vocabulary);
    ~AexprDbC() override;

    void SetDataset(QYdataManager* dm) {
        dm_ = dm;
        DatasetChanged();
    }
    void DatasetChanged() {
        variables_.clear();
        ForgetAllValues();
    }

    // Reads a text into a new entry (or into an existing one); null with the fault in error and, for a
    // syntax error, its character offset in position (else -1).
    AexprEntryT* Read(const std::string& text, bool constant, AexprEntryT* reuse, std::string& error,
                      int& position);
    // As Read, with the text's parse already made.
    AexprEntryT* Read(ExprParseT parse, const std::string& text, bool constant, AexprEntryT* reuse,
                      std::string& error, int& position);
    bool Delete(uint64_t serial);
    AexprEntryT* Find(uint64_t serial);
    // Null on failure, with the message stored on the entry.
    ExprValueP Evaluate(AexprEntryT& entry);
    // Whether Evaluate would answer exactly this kept value, asked without evaluating.
    bool KeepsValue(AexprEntryT& entry, const ExprDataC* value);
    std::vector<std::string> Dependents(const std::string& name, bool hierarchy) const;
    // The equations the entry reads, in name order; none for a null entry.
    std::vector<std::string> Uses(const AexprEntryT* entry) const;
    // The equation of that name an evaluation would find, or null.
    AexprEntryT* Equation(const std::string& name) const { return VisibleEquation(name); }
    // True when an equation of just this name would fail for want of anything so named: no equation,
    // variable, matrix, script value or argument-free function. False for a text that is not a plain
    // name. Answers without reading, compiling or evaluating anything.
    bool NameUnused(const std::string& name);

    // The expression with a handle of this serial in any database, or null.
    static AexprEntryT* FindAny(uint64_t serial);

    // While on, the entries whose kept values a change of names dropped (the readers of an equation that
    // came, went, changed or was blocked, and their readers) are noted until taken, so that their owners
    // can be told that their value or their fault may differ now.
    void TrackStaleReaders(bool on) {
        trackStale_ = on;
        stale_.clear();
    }
    std::vector<uint64_t> TakeStaleReaders();

    ExprValueP Lookup(const std::string& name) override;
    bool Exists(const std::string& name) override;
    bool HasScriptFunction(const std::string& name) override;
    ExprValueP CallScript(const std::string& name, const std::vector<ExprValueP>& args) override;

private:
    AexprEntryT* VisibleEquation(const std::string& name) const;
    // The kept values: still good, dropped for every equation that reads one of the names (and for those
    // that read these, on), dropped for all.
    bool KeptValueGood(const AexprEntryT& entry) const;
    void ForgetReaders(std::vector<std::string> names);
    void ForgetAllValues();
    // Equations blocked or unblocked since the last evaluation count as changed for their readers.
    void CompareWords();
    // Marks the equations being evaluated as reading something that may change unseen.
    void Unstable() { ++unstable_; }
    // Answers `found`, noting the lookup of a script name for the equations being evaluated.
    bool NoteScriptLookup(const std::string& name, bool found);
    ExprValueP EvaluateNested(AexprEntryT& entry);
    ExprValueP Variable(const std::string& name);
    // The dataset variable a name stands for: itself, "S21" for "S[2,1]".
    std::string VariableName(const std::string& name) const;
    // A matrix assembled from the variables "name[i,j]" of one sweep; null when there are none.
    ExprValueP Matrix(const std::string& name);
    // The value of a script variable or constant word of that name, or null.
    ExprValueP ScriptValue(const std::string& name) const;
    // Gives the entry's word (made for its name already) the entry's handle.
    void DefineWord(AexprEntryT& entry, AvocWordC* word);
    void RemoveWord(AexprEntryT& entry);

    std::string vocabularyName_;
    AvocC* vocabulary_;
    QYdataManager* dm_ = nullptr;
    std::map<uint64_t, std::unique_ptr<AexprEntryT>> entries_;
    // The named entries by name (a name belongs to one entry at most).
    std::unordered_map<std::string, AexprEntryT*> named_;
    std::unordered_map<std::string, ExprValueP> variables_;
    // One evaluation: the equations computed so far and the chain being computed.
    std::unordered_map<std::string, ExprValueP> memo_;
    std::vector<AexprEntryT*> chain_;
    // Counts the unstable reads of this evaluation; the names found under nothing, in the order met.
    uint64_t unstable_ = 0;
    std::vector<std::string> absentSeen_;
    uint64_t wordGeneration_ = 0;
    // How many equations read each name or found nothing under it: most new names have no reader.
    std::unordered_map<std::string, int> readers_;
    void CountReaders(const AexprEntryT& entry, int delta);
    bool trackStale_ = false;
    std::set<uint64_t> stale_;
};
