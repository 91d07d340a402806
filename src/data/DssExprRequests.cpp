// Requests on expression contexts, expressions and their messages.
#include "data/DssExprStoreC.h"
#include "data/DssHandlers.h"
#include "data/DssMessageC.h"
#include "dataset/DSexpr_ifc.h"
#include "dataset/DSnotify.h"
#include "dataset/QYdebug.h"

#include <cstdio>

namespace dss {

namespace {

DssExprStoreC& Store() {
    return DssExprStoreC::Instance();
}

// True only when the word is a number and names a live context. Handlers call this first, so the
// store is not asked about an id that came unchecked from the client.
bool Context(const DssRequestC& r, size_t word, int64_t& context) {
    return r.Int(word, context) && Store().ValidContext(context);
}

// The same for a row id: numbers out of range and rows that have been deleted are refused.
bool RowId(const DssRequestC& r, size_t word, int64_t& id) {
    return r.Int(word, id) && Store().Row(id);
}

// Word 1 is the row id; word 2, a context, is optional, and hasContext says whether it was given.
// The reply length goes along so that the text can be fitted to the client's buffer.
int Message(const DssRequestC& r, int kind) {
    int64_t id = 0, context = -1;
    if (!r.Int(1, id)) return -1;
    const bool hasContext = r.Int(2, context);
    std::string reply;
    const int result = DssMessageC::Text(id, context, hasContext, kind, size_t(r.ReplyLength()), reply);
    return r.Reply(reply, result);
}

// The store treats null and an empty text alike, as "no directory" or "no dataset".
const char* WordOrNull(const DssRequestC& r, size_t i) {
    return r.Word(i).empty() ? nullptr : r.Word(i).c_str();
}

} // namespace

int DebugExpr(const DssRequestC& r) {
    int64_t on = 1;
    // Without a word the request counts as "on".
    if (r.Count() > 1) r.Int(1, on);
    const char* banner =
        on ? "\n\n***** Expression debugging ENABLED\n\n" : "\n\n***** Expression debugging DISABLED\n\n";
    std::fputs(banner, stderr);
    // The banner goes through "%s" so that it is printed as plain text and not read as a format.
    if (QYdebug_active()) QYdebug_display_message("%s", banner);
    return -1;
}

int ChangeContextNotifies(const DssRequestC& r) {
    int64_t context = 0, on = 0;
    // Any number but 0 switches the notices on. With them off, NotifyAdd still frees the row's
    // value but does not list the row for the client.
    if (!Context(r, 1, context) || !r.Int(2, on)) return -1;
    return DSexpr_ifc_change_notifies(context, on != 0) ? r.Reply("D", 0) : -1;
}

int DatasetChangeNotifies(const DssRequestC& r) {
    int64_t context = 0, on = 0;
    if (!Context(r, 1, context) || !r.Int(2, on)) return -1;
    return DSexpr_ifc_dataset_change_notification(context, on != 0) ? r.Reply("D", 0) : -1;
}

int CreateContext(const DssRequestC& r) {
    if (r.Count() < 3) return -1;
    // The context belongs to the requesting client, which is how DropClient finds it when that
    // client goes.
    const int64_t id = Store().CreateContext(r.client(), WordOrNull(r, 1), WordOrNull(r, 2));
    if (id < 0) return -1;
    // The new id follows the letter directly: context 12 is answered as "D12". CreateExpression
    // answers in the same form.
    return r.Reply("D" + std::to_string(id), 0);
}

int DeleteContext(const DssRequestC& r) {
    int64_t context = 0;
    if (!Context(r, 1, context)) return -1;
    return Store().DeleteContext(context) ? r.Reply("D", 0) : -1;
}

int ChangeDataset(const DssRequestC& r) {
    int64_t context = 0;
    if (r.Count() < 4 || !Context(r, 1, context)) return -1;
    // A change that succeeds also makes the store let go of the context's old dataset; the new one
    // is opened at the next use.
    return Store().ChangeDataset(context, WordOrNull(r, 2), WordOrNull(r, 3)) ? r.Reply("D", 0) : -1;
}

int ChangeExpression(const DssRequestC& r) {
    int64_t id = 0;
    if (r.Count() < 3 || !RowId(r, 1, id)) return -1;
    // With callInterface false the last argument has no effect: ChangeRow looks at the flag only
    // for calls from the call interface.
    return Store().ChangeRow(id, r.Word(2), false, 1) == 0 ? r.Reply("D", 0) : -1;
}

int CreateExpression(const DssRequestC& r) {
    int64_t context = 0;
    if (r.Count() < 3 || !Context(r, 1, context)) return -1;
    // Flag 1 leaves the word's block flag alone, and constant false lets the store test the text
    // for volatile content.
    const int64_t id = Store().CreateRow(context, r.Word(2), 1, false);
    if (id < 0) return -1;
    return r.Reply("D" + std::to_string(id), 0);
}

int Evaluate(const DssRequestC& r) {
    int64_t id = 0;
    if (!RowId(r, 1, id)) return -1;
    // The value stays in the row; the reply says only whether there is one.
    return Store().EvaluateRow(id) ? r.Reply("D", 0) : -1;
}

int DeleteExpression(const DssRequestC& r) {
    int64_t id = 0;
    if (!RowId(r, 1, id)) return -1;
    return Store().DeleteRow(id) ? r.Reply("D", 0) : -1;
}

int Resync(const DssRequestC& r) {
    // The reset comes first, and the broadcast is not tried when it fails.
    if (DSnotify_reset_database() != 0 || DSnotify_broadcast_notifies() != 0) return -1;
    return r.Reply("D", 0);
}

int GetError(const DssRequestC& r) {
    // Slot 2 is the one where the store keeps the error of a failed compile.
    return Message(r, 2);
}

int GetWarning(const DssRequestC& r) {
    return Message(r, 1);
}

int GetStatus(const DssRequestC& r) {
    return Message(r, 0);
}

} // namespace dss
