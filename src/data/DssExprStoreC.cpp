/*
 * Keeps the expression contexts of all clients and the rows holding their expressions, and brings
 * both up to date when data changes. Each context has its own expression database and opens its
 * dataset lazily: changes only drop it, and AttachDataset brings it back before the next compile
 * or evaluation. A row holds a compiled handle and, once evaluated, a value. Creating, changing or
 * deleting a row marks the rows that read it and runs a notify pass, in which NotifyBegin,
 * NotifyAdd and NotifyEnd free outdated values and send the client one list of changed ids.
 */
#include "data/DssExprStoreC.h"

#include "data/DssNotifierC.h"
#include "data/DssVolatileC.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSnotify.h"
#include "dataset/QYdataManager.h"
#include "expr/AexprDbC.h"
#include "expr/aexpr.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <algorithm>

namespace {

constexpr size_t kRowGrowth = 10;
constexpr const char* kSyntaxSource = "ZSLEXPR";

// The interpreter's messages go to a record while an object of this class lives.
class CaptureT {
public:
    // The record in force before is remembered and put back by the destructor, so captures may be
    // nested as long as they end in reverse order.
    explicit CaptureT(ZslMessageRecordT& record) : before_(catch_zsl_messages(&record, 1)) {}
    ~CaptureT() { catch_zsl_messages(before_, 0); }

private:
    ZslMessageRecordT* before_;
};

// Stores the first message of a failed compile in the context's slot 2. Without messages the slot
// keeps what it had.
void KeepError(int64_t context, const ZslMessageRecordT& record) {
    DScontextT* c = DSexpr_ifc_get_context(context);
    if (!c || record.messages.empty()) return;
    const ZslMessageT& m = record.messages.front();
    DSmessageT& e = c->messages[2];
    e.present = true;
    // Columns count from 1 and locations from 0: column 5 becomes 4, and a missing column (0 or
    // less) becomes -1.
    e.location = m.column > 0 ? m.column - 1 : -1;
    e.text = m.text;
}

// An independent without dependents as a dependent over the same sweep; null when v has dependents.
ExprValueP IndepAsDependent(const ExprDataC& v) {
    // Also null without a sweep or with an empty one, since then there are no values to take.
    // Otherwise the last level of the sweep supplies the values and the name, in a copy that
    // leaves v unchanged.
    if (!v.deps.empty() || !v.sweep || v.sweep->levels.empty()) return nullptr;
    auto d = std::make_shared<ExprDataC>(v);
    d->deps = {v.sweep->levels.back().values};
    d->depNames = {v.sweep->levels.back().name};
    return d;
}

} // namespace

DssExprStoreC& DssExprStoreC::Instance() {
    static DssExprStoreC store;
    return store;
}

DssExprStoreC::~DssExprStoreC() {
    for (DssRowT& r : rows_)
        FreeValue(r);
}

bool DssExprStoreC::FirstContext() {
    if (initialised_) return true;
    // Runs once, with the first context. The callbacks must be registered before any notify pass,
    // or changed rows would keep their old values.
    DSexpr_ifc_init_dm_db();
    DSnotify_set_expr_callbacks(NotifyBegin, NotifyAdd, NotifyEnd);
    initialised_ = true;
    return true;
}

int64_t DssExprStoreC::CreateContext(int64_t client, const char* directory, const char* dataset) {
    if (!FirstContext()) return -1;
    const int64_t id = DSexpr_ifc_new_context();
    if (id < 0) return id;
    DScontextT* c = DSexpr_ifc_get_context(id);
    c->active = 1;
    const char* dir = directory && *directory ? directory : nullptr;
    const char* name = dataset && *dataset ? dataset : nullptr;
    if (DSexpr_ifc_change_default_dataset(id, dir, name))
        c->client = client;
    else
        DSexpr_ifc_deinit_context(id, 1);
    ContextDataT& data = contexts_[id];
    // The id makes the database name distinct for each context, for example "DSSCTX3". Tracking is
    // switched on because MarkStaleReaders depends on the list it yields.
    data.db = aexpr_new_database(("DSSCTX" + std::to_string(id)).c_str());
    aexpr_track_stale_readers(data.db, true);
    return id;
}

bool DssExprStoreC::ValidContext(int64_t context) const {
    return DSexpr_ifc_get_context(context) != nullptr;
}

DssExprStoreC::ContextDataT* DssExprStoreC::Data(int64_t context) {
    auto it = contexts_.find(context);
    return it == contexts_.end() ? nullptr : &it->second;
}

AexprDbC* DssExprStoreC::Database(int64_t context) {
    ContextDataT* d = Data(context);
    return d ? d->db : nullptr;
}

bool DssExprStoreC::DeleteContext(int64_t context) {
    if (!ValidContext(context)) return false;
    // While this is set, MarkStaleReaders marks nothing in the context, whose other rows are about
    // to go as well. The rows go first because DeleteRow still needs the expression database and
    // the context.
    deleting_ = context;
    for (size_t i = 0; i < rows_.size(); ++i)
        if (rows_[i].used && rows_[i].context == context) DeleteRow(int64_t(i));
    deleting_ = -1;
    if (ContextDataT* d = Data(context)) {
        aexpr_free_database(d->db);
        contexts_.erase(context);
    }
    return DSexpr_ifc_delete_context(context) != 0;
}

void DssExprStoreC::DropClient(int64_t client) {
    // The ids are collected first because DeleteContext erases from contexts_, which must not
    // happen while the loop walks over it.
    std::vector<int64_t> gone;
    for (const auto& [id, data] : contexts_)
        if (const DScontextT* c = DSexpr_ifc_get_context(id); c && c->client == client) gone.push_back(id);
    for (int64_t id : gone)
        DeleteContext(id);
}

bool DssExprStoreC::ChangeDataset(int64_t context, const char* directory, const char* dataset) {
    if (!ValidContext(context)) return false;
    MarkVolatileChanged();
    const char* dir = directory && *directory ? directory : nullptr;
    const char* name = dataset && *dataset ? dataset : nullptr;
    if (!DSexpr_ifc_change_default_dataset(context, dir, name)) return false;
    // Only lets go of the old data. The emptied path and names make the next AttachDataset resolve
    // and open the new dataset.
    if (ContextDataT* d = Data(context)) DropDataset(*d);
    return true;
}

void DssExprStoreC::DropDataset(ContextDataT& data) {
    // The expression database holds a bare pointer to the manager, so it is detached before the
    // manager is released.
    aexpr_set_dataset(data.db, nullptr);
    data.dm.reset();
    data.path.clear();
    data.given.clear();
}

void DssExprStoreC::AttachDataset(int64_t context) {
    ContextDataT* d = Data(context);
    if (!d) return;
    // Every evaluation asks; the canonical path costs the file system a look per folder, so the names
    // it was made from are compared first (absolute ones only: a relative one follows the current folder).
    const DScontextT* c = DSexpr_ifc_get_context(context);
    // Compared in place: the text of the names is made only when they changed.
    const size_t split = c ? c->directory.size() : 0;
    // given is the directory, a line break and the dataset name: "/a" and "x" give "/a\nx", 4
    // characters with the break at index 2. An empty given, as kept for relative names, is shorter
    // than any such text and never matches.
    if (d->dm && c && d->given.size() == split + 1 + c->dataset.size() &&
        d->given.compare(0, split, c->directory) == 0 && d->given[split] == '\n' &&
        d->given.compare(split + 1, std::string::npos, c->dataset) == 0)
        return;
    const std::string given = c ? c->directory + '\n' + c->dataset : std::string();
    const std::string path = DSexpr_ifc_default_dataset_path(context);
    const bool absolute = c && ((!c->dataset.empty() && c->dataset[0] == '/') ||
                                (!c->directory.empty() && c->directory[0] == '/'));
    // Other names, same file: the open manager stays and only the names are remembered anew.
    if (d->dm && path == d->path) {
        d->given = absolute ? given : std::string();
        return;
    }
    DropDataset(*d);
    if (path.empty()) return;
    // A manager already held for this path, such as an uploaded dataset, is preferred; the file is
    // opened only when there is none.
    d->dm = DSkludgy_get_dm(path);
    if (!d->dm) d->dm = QYdataManager::dm_new(QYdatasetKind, path, QYdmParamsT());
    // Kept even when the open failed: DatasetChanged can then still find the context, and as dm is
    // null the next call tries again.
    d->path = path;
    d->given = absolute ? given : std::string();
    aexpr_set_dataset(d->db, d->dm.get());
}

// Drops the data of each context attached to this path. The comparison is plain text, so the path
// must be canonical; reopening waits until the context is next used.
void DssExprStoreC::DatasetChanged(const std::string& canonicalPath) {
    for (auto& [id, data] : contexts_)
        if (data.path == canonicalPath) DropDataset(data);
}

size_t DssExprStoreC::FreeRow() {
    // No row below freeFrom_ is free: a document registering thousands of expressions does not count
    // through all the rows it took before.
    for (size_t i = freeFrom_; i < rows_.size(); ++i)
        if (!rows_[i].used) return freeFrom_ = i;
    const size_t at = rows_.size();
    rows_.resize(rows_.size() + kRowGrowth);
    // The first of the new rows: with 10 rows all in use the table grows to 20 and slot 10 is
    // returned. The slot is not reserved until the caller sets used.
    return freeFrom_ = at;
}

// Null for an id that is negative, beyond the table or free, so clients' ids can be checked here.
DssRowT* DssExprStoreC::Row(int64_t id) {
    if (id < 0 || size_t(id) >= rows_.size() || !rows_[size_t(id)].used) return nullptr;
    return &rows_[size_t(id)];
}

// Parses text in the row's context and returns the handle, null on failure. modify takes
// precedence over constant. Messages are captured on the way and the first one is kept as the
// context's error.
AvalT* DssExprStoreC::Compile(DssRowT& row, const std::string& text, bool constant, bool modify,
                              bool callInterface) {
    AexprDbC* db = Database(row.context);
    ZslMessageRecordT record;
    AvalT* handle = nullptr;
    {
        CaptureT capture(record);
        bool parsed = false;
        std::string message;
        handle = aexpr_read_checked(db, text,
                                    modify     ? AexprModifyE
                                    : constant ? AexprReadConstE
                                               : AexprReadE,
                                    row.handle, parsed, message);
        if (!parsed) {
            if (record.messages.empty()) report_gsl_error_location(kSyntaxSource, -1, message.c_str());
            // A change from the call interface that does not parse also deletes the old
            // expression. The second capture swallows the messages of that deletion, so the syntax
            // error stays the one that is kept.
            if (modify && callInterface && row.handle) {
                ZslMessageRecordT scratch;
                CaptureT quiet(scratch);
                aexpr_delete(db, row.handle);
            }
        }
    }
    KeepError(row.context, record);
    return handle;
}

void DssExprStoreC::IndexHandle(DssRowT& row, AvalT* handle, int64_t id) {
    if (row.previousHandle) handleIndex_.erase(row.previousHandle);
    handleIndex_[handle] = id;
}

void DssExprStoreC::MarkStaleReaders(int64_t context, int64_t except) {
    // The list is taken before the test for a context being deleted, so it is used up there as
    // well and does not pile up.
    std::vector<uint64_t> stale = aexpr_take_stale_readers(Database(context));
    if (stale.empty() || context == deleting_) return;
    // Sorted for the binary search by serial below. Rows are only marked here, so callers run the
    // notify pass afterwards; except is the row being worked on.
    std::sort(stale.begin(), stale.end());
    for (size_t i = 0; i < rows_.size(); ++i) {
        const DssRowT& r = rows_[i];
        if (!r.used || r.context != context || !r.handle || int64_t(i) == except) continue;
        if (std::binary_search(stale.begin(), stale.end(), aexpr_serial(r.handle)))
            DSnotify_mark_expression_as_changed(context, r.handle);
    }
}

void DssExprStoreC::FreeValue(DssRowT& row) {
    aval_free_value(row.value);
    row.value = nullptr;
    row.indepAsDep = 0;
}

// Returns the new row's id, or -1. The slot found first stays free when the checks after it fail,
// because used is set only later.
int64_t DssExprStoreC::CreateRow(int64_t context, const std::string& text, int flag, bool constant) {
    const size_t slot = FreeRow();
    std::string substituted;
    if (!ValidContext(context) || !Data(context) || !DSexpr_ifc_substitute_aliases(text, substituted))
        return -1;
    const int64_t id = int64_t(slot);
    DssRowT& row = rows_[slot];
    row = DssRowT();
    row.used = 1;
    // While this is set, NotifyAdd passes over the row, so a new expression is not reported as
    // changed by its own creation.
    row.creating = 1;
    row.context = context;
    row.text = std::move(substituted);
    // Clears the last error, so one found after a failed compile belongs to this text.
    DSexpr_ifc_get_context(context)->messages[2] = DSmessageT();
    AttachDataset(context);
    row.handle = Compile(row, row.text, constant, false, false);
    if (!row.handle) {
        DeleteRow(id);
        return -1;
    }
    if (flag == 0) avoc_set_word_block_flag(aexpr_word(row.handle), 1);
    IndexHandle(row, row.handle, id);
    MarkStaleReaders(context, id);
    // Handed on by NotifyEnd to the notifier for the pass that follows, and set back to -1
    // afterwards.
    excluded_ = id;
    const int notified = DSnotify_do_expression_notify(context);
    // Reached by index again rather than through row, which stays right even if the table has
    // grown during the pass.
    rows_[slot].creating = 0;
    excluded_ = -1;
    if (notified != 0) return -1;
    // Judged on the text after alias substitution. Constants are not tested, as they are read
    // once.
    if (!constant) rows_[slot].isVolatile = DssVolatileC::Matches(rows_[slot].text) ? 1 : 0;
    return id;
}

int DssExprStoreC::ChangeRow(int64_t id, const std::string& text, bool callInterface, int flag) {
    DssRowT* row = Row(id);
    std::string substituted;
    if (!row || !ValidContext(row->context) || !DSexpr_ifc_substitute_aliases(text, substituted)) return -1;
    // The old value goes before the compile, so a change that fails does not leave a value that
    // belongs to the earlier text.
    FreeValue(*row);
    row->text = substituted;
    AttachDataset(row->context);
    AvalT* handle = Compile(*row, substituted, false, true, callInterface);
    if (handle && callInterface) avoc_set_word_block_flag(aexpr_word(handle), flag ? 0 : 1);
    // A handle that comes back unchanged keeps its index entry and its dependencies. A different
    // one, or null, replaces it: the old handle leaves the index and the notification database
    // before it is freed.
    if (handle != row->handle) {
        if (row->handle) {
            handleIndex_.erase(row->handle);
            DSnotify_forget_expression(row->context, row->handle);
        }
        aval_free_value(row->handle);
        row->handle = handle;
        if (handle) handleIndex_[handle] = id;
    }
    MarkStaleReaders(row->context, id);
    if (DSnotify_do_expression_notify(row->context) != 0) return -1;
    // After a failed compile the row remains in use without a handle, so the client can send a
    // corrected text for the same id.
    return row->handle ? 0 : -1;
}

bool DssExprStoreC::DeleteRow(int64_t id) {
    DssRowT* row = Row(id);
    if (!row) return false;
    handleIndex_.erase(row->handle);
    handleIndex_.erase(row->previousHandle);
    FreeValue(*row);
    row->text.clear();
    row->used = 0;
    // Keeps the rule that no row below freeFrom_ is free: deleting row 3 while it stands at 12
    // moves it back to 3.
    freeFrom_ = std::min(freeFrom_, size_t(id));
    row->creating = 0;
    bool ok = true;
    if (row->handle) {
        // The row is already unused, yet its context and handle are still read here. The handle is
        // freed last, after the notification and expression databases have let go of it.
        DSnotify_forget_expression(row->context, row->handle);
        ok = aexpr_delete(Database(row->context), row->handle) != 0;
        aval_free_value(row->handle);
        row->handle = nullptr;
        MarkStaleReaders(row->context, id);
    }
    return ok && DSnotify_do_expression_notify(row->context) == 0;
}

bool DssExprStoreC::NameUnused(int64_t context, const std::string& name) {
    if (!ValidContext(context) || !Data(context)) return false;
    // Only a "$" names an alias: a name without one stands for itself, and is not copied to be compared.
    if (name.find('$') != std::string::npos) {
        std::string substituted;
        // A name that substitution changes is refused: it would be stored under another name than
        // the one asked about.
        if (!DSexpr_ifc_substitute_aliases(name, substituted) || substituted != name) return false;
    }
    AttachDataset(context);
    AexprDbC* db = Database(context);
    return db && db->NameUnused(name);
}

bool DssExprStoreC::EvaluateRow(int64_t id) {
    DssRowT* row = Row(id);
    if (!row) return false;
    // Dropped first, so a failed evaluation leaves the row empty instead of showing an outdated
    // value.
    FreeValue(*row);
    DScontextT* c = DSexpr_ifc_get_context(row->context);
    if (!row->handle || !c) return false;
    const int64_t before = DSexpr_ifc_current_context();
    // An inactive context is evaluated with -1 as the current one. The earlier context is put back
    // at the end, and there is no return in between.
    DSexpr_ifc_set_current_context(c->active ? row->context : -1);
    AttachDataset(row->context);
    AvalT* value = nullptr;
    {
        ZslMessageRecordT scratch;
        CaptureT capture(scratch);
        // The earlier evaluations' messages go unless the context holds them.
        value = aexpr_evaluate(Database(row->context), row->handle, !c->hold);
    }
    if (value) {
        if (ExprValueP data = aexpr_data_value(value)) {
            // A bare independent has no dependents to show, so its values are offered as a
            // dependent. dep is a copy of its own, so the first value can be freed before the new
            // one is made.
            if (ExprValueP dep = IndepAsDependent(*data)) {
                aval_free_value(value);
                value = aexpr_make_value(dep);
                row->indepAsDep = 1;
            }
        }
        row->value = value;
        // The notification database learns which dataset the expression read.
        if (ContextDataT* d = Data(row->context); d && !d->path.empty())
            DSnotify_add_dependency(row->context, row->handle, d->path);
    }
    DSexpr_ifc_set_current_context(before);
    return row->value != nullptr;
}

// Tells whether the row's value may be used again without evaluating. A missing value gives false,
// so the caller then evaluates.
bool DssExprStoreC::HeldValueCurrent(int64_t id) {
    DssRowT* row = Row(id);
    // A value read as its independent is a value of its own; the next evaluation makes it again.
    if (!row || !row->handle || !row->value || row->indepAsDep) return false;
    const ExprValueP held = aexpr_data_value(row->value);
    if (!held) return false;
    // As an evaluation would: another dataset of the context drops every kept value.
    AttachDataset(row->context);
    return aexpr_keeps_value(Database(row->context), row->handle, held.get()) != 0;
}

// Only marks the rows; their values are freed when a later notify pass names them.
void DssExprStoreC::MarkVolatileChanged() {
    for (DssRowT& r : rows_)
        if (r.used && r.isVolatile && ValidContext(r.context))
            DSnotify_mark_expression_as_changed(r.context, r.handle);
}

void DssExprStoreC::NotifyBegin() {
    Instance().changed_.clear();
}

void DssExprStoreC::NotifyAdd(const void* handle) {
    DssExprStoreC& s = Instance();
    // Handles without a row are ignored, since the pass may name expressions that this store does
    // not keep.
    auto it = s.handleIndex_.find(handle);
    if (it == s.handleIndex_.end()) return;
    DssRowT* row = s.Row(it->second);
    if (!row || row->creating) return;
    // The next read evaluates again, told or not.
    s.FreeValue(*row);
    const DScontextT* c = DSexpr_ifc_get_context(row->context);
    // Hold and switched-off notices silence only the message to the client; the value has already
    // been freed above.
    if (!c || c->hold || !c->changeNotifies) return;
    s.changed_.push_back(it->second);
}

void DssExprStoreC::NotifyEnd() {
    DssExprStoreC& s = Instance();
    if (s.changed_.empty()) return;
    // Row is used without a null check here, so a row listed by NotifyAdd must not be deleted
    // before its pass has ended.
    const int64_t context = s.Row(s.changed_.front())->context;
    const DScontextT* c = DSexpr_ifc_get_context(context);
    // A pass names the rows of one context; rows of another context are left for their own pass.
    std::vector<int64_t> ids;
    for (int64_t id : s.changed_)
        if (s.Row(id)->context == context) ids.push_back(id);
    // All ids go out in one call. A context that is gone gives client -1.
    DssNotifierC::Instance().SendExpressionChanges(context, c ? c->client : -1, ids, s.excluded_);
}
