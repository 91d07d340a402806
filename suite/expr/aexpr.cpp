// The library's entry points: set-up, expression handles, evaluation, messages and dependents.
#include "expr/aexpr.h"

#include "expr/AexprDbC.h"
#include "expr/AexprValues.h"
#include "expr/ExprFunctions.h"

#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Vocabulary.h"

#include <new>

namespace {

// Looks only in the given database. A null database or a value that is no handle gives null, so
// callers may pass either unchecked and test just the result.
AexprEntryT* EntryOf(AexprDbC* db, const AvalT* handle) {
    uint64_t serial = 0;
    if (!db || !AexprHandleSerial(handle, serial)) return nullptr;
    return db->Find(serial);
}

// Finds the entry from the serial alone, for the calls that take a handle without its database.
AexprEntryT* AnyEntry(const AvalT* handle) {
    uint64_t serial = 0;
    return AexprHandleSerial(handle, serial) ? AexprDbC::FindAny(serial) : nullptr;
}

// The parse of the text the last syntax check passed, taken by the read of that text that follows it:
// the equation store checks every text before it reads it, and the text is parsed once.
struct CheckedParseT {
    // True while parse is still to be taken. The text stays behind after a read has taken the
    // parse, so a matching text alone proves nothing.
    bool held = false;
    std::string text;
    ExprParseT parse;
};
// One per thread: no lock is needed, and a check made on one thread does not serve a read on
// another.
thread_local CheckedParseT gChecked;

// Reads the text, parsed already when `parse` is given.
AvalT* ReadInto(AexprDbC* db, const std::string& text, bool constant, AexprEntryT* reuse,
                ExprParseT* parse = nullptr) {
    if (!db) return nullptr;
    std::string error;
    // Stays -1, an unknown place, when the read ends in an exception.
    int position = -1;
    AexprEntryT* e = nullptr;
    try {
        if (parse) {
            e = db->Read(std::move(*parse), text, constant, reuse, error, position);
        } else if (gChecked.held && gChecked.text == text) {
            // Cleared before the parse is moved out, so that a second read of the same text, or
            // one after a throw, parses anew instead of taking an emptied parse.
            gChecked.held = false;
            e = db->Read(std::move(gChecked.parse), text, constant, reuse, error, position);
        } else {
            e = db->Read(text, constant, reuse, error, position);
        }
    } catch (const std::bad_alloc&) {
        // The throw leaves e null, so running out of memory is reported below like any other
        // failed read.
        error = "out of memory";
    }
    if (!e) {
        report_gsl_error_location("ZSLEXPR", position, error.c_str());
        return nullptr;
    }
    // A constant keeps the value of the moment it is read (a memory trace freezes today's data); when
    // that fails, its first successful evaluation fixes it.
    if (constant) db->Evaluate(*e);
    // A named equation's word holds a handle of it already: the caller's shares that one's block.
    uint64_t serial = 0;
    // The serials are compared because the word may hold some other value; then a handle is made.
    // Either way the caller gets a value of its own to free.
    const AvalT* held = e->word ? avoc_word_value(e->word) : nullptr;
    if (held && AexprHandleSerial(held, serial) && serial == e->serial) return aval_dup_value(held);
    return AexprMakeHandle(e->serial);
}

// aexpr_eval(text): the value of an equation text in the default database, for scripts.
AvalT* ZslEval() {
    std::string text;
    if (!zsl::get_string_parm(0, text)) return nullptr;
    AexprDbC* db = aexpr_default_database();
    AvalT* handle = aexpr_read(db, text.c_str());
    if (!handle) {
        aerr_error(("cannot read the equation \"" + text + "\"").c_str());
        return nullptr;
    }
    AvalT* v = aexpr_evaluate(db, handle);
    if (!v) {
        // The message belongs to the entry, so its text has to be used before aexpr_delete below
        // removes that entry.
        const AexprMessageT* m = aexpr_has_message(handle, AexprErrorE);
        aerr_error(m ? m->text.c_str() : "the equation failed");
    }
    aexpr_delete(db, handle);
    // Freed last, since aexpr_delete takes the serial from it.
    aval_free_value(handle);
    return v;
}

// aexpr_value(handle): the value of an equation from its word (a script sees an equation's name as its
// handle).
AvalT* ZslValue() {
    const AvalT* h = arun_peek_parm(0);
    AexprEntryT* e = AnyEntry(h);
    if (!e) {
        arun_parm_error(0, 304, "wrong type of parameter");
        return nullptr;
    }
    // Evaluated in the database that owns the equation, which need not be the default one. Unlike
    // in aexpr_eval, the equation stays there afterwards.
    AvalT* v = aexpr_evaluate(e->db, h);
    if (!v) {
        const AexprMessageT* m = aexpr_has_message(h, AexprErrorE);
        aerr_error(m ? m->text.c_str() : "the equation failed");
    }
    return v;
}

// aexpr_points(value): the number of points of a data value (1 for any other value).
AvalT* ZslPoints() {
    const AvalT* v = arun_peek_parm(0);
    ExprValueP d = aexpr_data_value(v);
    return aval_copy_integer(d ? d->Points() : 1);
}

} // namespace

int aexpr_initialize() {
    AexprRegisterValueKinds();
    return 1;
}

int genfunlib_init(int) {
    ExprRegisterMathFunctions();
    ExprRegisterSweepFunctions();
    return 1;
}

int amisc_initialize() {
    ExprRegisterMarkerFunctions();
    return 1;
}

int genzsl_initialize() {
    // Also run by aexpr_new_database, so the value kinds are registered before a database exists,
    // whichever of the two comes first.
    aexpr_initialize();
    AvocC* zsl = avoc_create("ZSL");
    avoc_define_native(zsl, "aexpr_eval", ZslEval);
    avoc_define_native(zsl, "aexpr_points", ZslPoints);
    avoc_define_native(zsl, "aexpr_value", ZslValue);
    return 1;
}

AexprDbC* aexpr_new_database(const char* vocabulary) {
    aexpr_initialize();
    return new AexprDbC(vocabulary);
}

void aexpr_free_database(AexprDbC* db) {
    delete db;
}

void aexpr_set_dataset(AexprDbC* db, QYdataManager* dm) {
    if (db) db->SetDataset(dm);
}

void aexpr_dataset_changed(AexprDbC* db) {
    if (db) db->DatasetChanged();
}

AexprDbC* aexpr_default_database() {
    // Made on the first call and shared by all later ones. It must not go to aexpr_free_database,
    // as this pointer would still be handed out.
    static AexprDbC* db = aexpr_new_database("ZSL");
    return db;
}

int aexpr_syntax_check(const char* text, int* position, std::string* message) {
    ExprParseT p = ExprParse(text ? text : "");
    if (position) *position = p.ok ? -1 : p.errorPosition;
    if (message) *message = p.error;
    // A failed check also drops the parse kept from an earlier one.
    gChecked.held = p.ok;
    if (!p.ok) return 0;
    gChecked.text = text ? text : "";
    // Moved last: the position and the message are taken from p above, while it is whole.
    gChecked.parse = std::move(p);
    return 1;
}

AvalT* aexpr_read_checked(AexprDbC* db, const std::string& text, AexprReadKindE kind, const AvalT* previous,
                          bool& parsed, std::string& message) {
    ExprParseT p = ExprParse(text);
    parsed = p.ok;
    if (!p.ok) {
        message = std::move(p.error);
        return nullptr;
    }
    AexprEntryT* e = kind == AexprModifyE ? EntryOf(db, previous) : nullptr;
    // A modified expression stays constant or not as it was; a previous that is not found gives a
    // null e, hence a new expression that is not constant.
    const bool constant = kind == AexprModifyE ? e && e->constant : kind == AexprReadConstE;
    // The parse is handed over directly, so one kept by aexpr_syntax_check is neither used nor
    // dropped.
    return ReadInto(db, text, constant, e, &p);
}

AvalT* aexpr_read(AexprDbC* db, const char* text) {
    return db && text ? ReadInto(db, text, false, nullptr) : nullptr;
}

AvalT* aexpr_read_const_expression(AexprDbC* db, const char* text) {
    return db && text ? ReadInto(db, text, true, nullptr) : nullptr;
}

AvalT* aexpr_modify(AexprDbC* db, const AvalT* previous, const char* text) {
    AexprEntryT* e = EntryOf(db, previous);
    return db && text ? ReadInto(db, text, e && e->constant, e) : nullptr;
}

// Removes the entry only; the handle itself is still the caller's to free.
int aexpr_delete(AexprDbC* db, const AvalT* handle) {
    uint64_t serial = 0;
    return db && AexprHandleSerial(handle, serial) && db->Delete(serial) ? 1 : 0;
}

AvalT* aexpr_evaluate(AexprDbC* db, const AvalT* handle, bool resetMessages) {
    AexprEntryT* e = EntryOf(db, handle);
    if (!e) return nullptr;
    // Without the reset, messages of earlier evaluations stay, and aexpr_has_message may answer
    // one of those.
    if (resetMessages) e->messages.clear();
    ExprValueP v = db->Evaluate(*e);
    if (!v) return nullptr;
    try {
        return aexpr_make_value(v);
    } catch (const std::bad_alloc&) {
        // The evaluation succeeded but its value could not be wrapped; the note on the entry lets
        // callers find the reason as for other failures.
        e->messages.push_back(AexprMessageT{AexprErrorE, -1, e->text, {}, "", "out of memory"});
        return nullptr;
    }
}

int aexpr_keeps_value(AexprDbC* db, const AvalT* handle, const ExprDataC* data) {
    AexprEntryT* e = EntryOf(db, handle);
    return e && data && db->KeepsValue(*e, data) ? 1 : 0;
}

void aexpr_reset_messages(const AvalT* handle) {
    if (AexprEntryT* e = AnyEntry(handle)) e->messages.clear();
}

const AexprMessageT* aexpr_has_message(const AvalT* handle, int kind) {
    AexprEntryT* e = AnyEntry(handle);
    if (!e) return nullptr;
    // Searched from the newest back: with error A, warning B, error C, asking for errors gives C.
    // The pointer leads into the entry's list, so it holds only until messages are added or
    // cleared or the expression is deleted.
    for (auto it = e->messages.rbegin(); it != e->messages.rend(); ++it)
        if (it->kind == kind) return &*it;
    return nullptr;
}

std::vector<std::string> aexpr_dependents(AexprDbC* db, const char* text, const AvalT* handle,
                                          int hierarchy) {
    std::string name = text ? text : "";
    // The text wins over the handle. An unnamed expression leaves the name empty and so has no
    // dependents.
    if (name.empty())
        if (AexprEntryT* e = EntryOf(db, handle)) name = e->name;
    if (!db || name.empty()) return {};
    return db->Dependents(name, hierarchy != 0);
}

std::vector<std::string> aexpr_uses(AexprDbC* db, const char* text, const AvalT* handle) {
    if (!db) return {};
    const std::string name = text ? text : "";
    return db->Uses(name.empty() ? EntryOf(db, handle) : db->Equation(name));
}

void aexpr_track_stale_readers(AexprDbC* db, bool on) {
    if (db) db->TrackStaleReaders(on);
}

std::vector<uint64_t> aexpr_take_stale_readers(AexprDbC* db) {
    return db ? db->TakeStaleReaders() : std::vector<uint64_t>();
}

uint64_t aexpr_serial(const AvalT* handle) {
    uint64_t serial = 0;
    // Taken from the handle without looking up its entry, unlike the word, name and text below.
    return AexprHandleSerial(handle, serial) ? serial : 0;
}

AvocWordC* aexpr_word(const AvalT* handle) {
    AexprEntryT* e = AnyEntry(handle);
    return e ? e->word : nullptr;
}

std::string aexpr_name(const AvalT* handle) {
    AexprEntryT* e = AnyEntry(handle);
    // An unnamed expression and an unknown handle both give an empty name, so this cannot tell
    // them apart.
    return e ? e->name : "";
}

std::string aexpr_text(const AvalT* handle) {
    AexprEntryT* e = AnyEntry(handle);
    return e ? e->text : "";
}
