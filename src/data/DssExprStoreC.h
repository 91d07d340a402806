// The expression contexts and the expression rows of the in-process dataset server. A context (of the
// dataset interface) has a default dataset, an equation database of its own and message records; a row
// holds one client expression: its text after alias substitution, the equation library's handle and the
// last evaluated value. The expression id is the row's index.
#pragma once

#include "zsl/Aval.h"

#include <cstdint>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

class AexprDbC;
class QYdataManager;

struct DssRowT {
    int32_t used = 0;
    int64_t context = -1;
    std::string text;
    AvalT* handle = nullptr;
    AvalT* previousHandle = nullptr;
    AvalT* value = nullptr;
    int32_t indepAsDep = 0;
    int32_t isVolatile = 0;
    int32_t creating = 0;
};

class DssExprStoreC {
public:
    static DssExprStoreC& Instance();
    ~DssExprStoreC();

    // A new context for a client (-1: the program itself) with its default dataset (null parts: none).
    // The id, or a negative one.
    int64_t CreateContext(int64_t client, const char* directory, const char* dataset);
    // Deletes every row of the context, then the context; false when it is not valid.
    bool DeleteContext(int64_t context);
    bool ValidContext(int64_t context) const;
    // Deletes the contexts of a client that went away, with their rows.
    void DropClient(int64_t client);
    // Marks the volatile rows changed and sets the context's default dataset; false on failure.
    bool ChangeDataset(int64_t context, const char* directory, const char* dataset);

    // A new row (registration flag 0 blocks the expression's word; constant rows keep their first
    // value); its id, or -1 (no used row is left behind).
    int64_t CreateRow(int64_t context, const std::string& text, int flag, bool constant);
    // Replaces a row's text. The call interface's variant drops the old expression when the new text
    // does not compile and sets the word's block flag from flag. 0, or -1 on failure or when the new
    // text has no expression.
    int ChangeRow(int64_t id, const std::string& text, bool callInterface, int flag);
    bool DeleteRow(int64_t id);
    // Evaluates the row into its value; true when it has one.
    bool EvaluateRow(int64_t id);
    // Whether evaluating the row now would leave it holding the value it holds (see aexpr_keeps_value).
    bool HeldValueCurrent(int64_t id);
    // Whether nothing of the context goes by this name (see AexprDbC::NameUnused); false for an alias.
    bool NameUnused(int64_t context, const std::string& name);
    // The used row of an id, or null.
    DssRowT* Row(int64_t id);
    size_t RowCount() const { return rows_.size(); }
    AexprDbC* Database(int64_t context);

    // Tells the notification database that every volatile row changed (before a dataset change).
    void MarkVolatileChanged();
    // The dataset at that canonical path changed: contexts reading it open it again.
    void DatasetChanged(const std::string& canonicalPath);

    // The three passes of the notification database.
    static void NotifyBegin();
    static void NotifyAdd(const void* handle);
    static void NotifyEnd();

private:
    struct ContextDataT {
        AexprDbC* db = nullptr;
        std::shared_ptr<QYdataManager> dm;
        std::string path; // canonical path of the dataset dm reads
        std::string given; // the context's folder and dataset names path was made from
    };
    DssExprStoreC() = default;
    bool FirstContext();
    ContextDataT* Data(int64_t context);
    // Opens the context's default dataset for its database when that changed.
    void AttachDataset(int64_t context);
    void DropDataset(ContextDataT& data);
    size_t FreeRow();
    // Compiles text into the row; reports a syntax error on the context's error record.
    AvalT* Compile(DssRowT& row, const std::string& text, bool constant, bool modify, bool callInterface);
    void IndexHandle(DssRowT& row, AvalT* handle, int64_t id);
    // Tells the notification database of the context's rows (but the row except) whose value a change of
    // names made stale: an equation read before the equation it reads was there, or read an old text.
    void MarkStaleReaders(int64_t context, int64_t except);
    void FreeValue(DssRowT& row);

    bool initialised_ = false;
    std::vector<DssRowT> rows_;
    std::unordered_map<const void*, int64_t> handleIndex_;
    std::unordered_map<int64_t, ContextDataT> contexts_;
    std::vector<int64_t> changed_;
    int64_t excluded_ = -1;
    size_t freeFrom_ = 0;
    // The context whose rows all go: their readers go with them and need no word.
    int64_t deleting_ = -1;
};
