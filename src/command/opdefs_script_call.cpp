/*
 * Converts script answers to C++ values and passes user events on to script functions. The three
 * readers choose by the answer's type name and return the caller's fallback when there is no
 * usable value. Each calls isEmpty first, as isNumber has no null check of its own.
 */
#include "command/opdefs_script_call.h"

#include "system/ActionInC.h"
#include "system/KeyInC.h"
#include "system/MouseInC.h"
#include "system/PVsysC.h"
#include "system/pvs_zsl_files.h"
#include "view/PVobjC.h"

#include <cstring>

namespace {

// A missing answer and the script's own NULL value are treated alike.
bool isEmpty(const AvalT* answer) {
    return !answer || std::strcmp(aval_type_name(answer), "NULL") == 0;
}

bool isNumber(const AvalT* answer) {
    const char* type = aval_type_name(answer);
    return !std::strcmp(type, "integer") || !std::strcmp(type, "real") || !std::strcmp(type, "boolean");
}

} // namespace

bool pvs_script_truth(const AvalT* answer, bool ifEmpty) {
    if (isEmpty(answer)) return ifEmpty;
    // Reals are compared as reals, since a cast to integer would turn 0.5 into 0 and make it
    // false. For text only emptiness counts, so the string "0" is true.
    if (!std::strcmp(aval_type_name(answer), "real")) return aval_real_value(answer) != 0.0;
    if (isNumber(answer)) return aval_integer_value(answer) != 0;
    if (const char* s = aval_string_data(answer)) return *s != '\0';
    return true;
}

int64_t pvs_script_integer(const AvalT* answer, int64_t ifEmpty) {
    if (isEmpty(answer) || !isNumber(answer)) return ifEmpty;
    // The cast drops the fraction: 2.9 gives 2 and -2.9 gives -2. Text is not parsed, so "12"
    // returns ifEmpty.
    if (!std::strcmp(aval_type_name(answer), "real")) return int64_t(aval_real_value(answer));
    return aval_integer_value(answer);
}

std::string pvs_script_text(const AvalT* answer, const std::string& ifEmpty) {
    if (isEmpty(answer)) return ifEmpty;
    const char* s = aval_string_data(answer);
    // Passing the length keeps text after an embedded zero byte.
    return s ? std::string(s, aval_string_length(answer)) : ifEmpty;
}

AvalT* pvs_document_handle_value(PVobjC* document) {
    PVsysC* root = PVsysC::Root();
    AvalT* handle = root && document ? root->MakeHandle(document, "Object") : nullptr;
    // Callers can put the result straight into an argument list, as a failed handle becomes a null
    // value.
    return handle ? handle : aval_create_null();
}

void pvs_call_op_list_function(const char* function, PVobjC* document, const MouseInC* mouse,
                               const ActionInC* action, const KeyInC* key) {
    // The window comes from the first event present, in the order mouse, action, key; with none,
    // the script gets 0.
    const FromUIC* first = mouse    ? static_cast<const FromUIC*>(mouse)
                           : action ? static_cast<const FromUIC*>(action)
                                    : static_cast<const FromUIC*>(key);
    AvalT* window =
        first && first->winInst.handle() ? aval_dup_value(first->winInst.handle()) : aval_copy_integer(0);
    // The script function receives seven arguments by position, with 0 standing in for the fields
    // of an absent event. Its answer is dropped.
    pvs_call_script("PVS_ZSL", function,
                    {window, pvs_document_handle_value(document), aval_copy_integer(mouse ? mouse->x : 0),
                     aval_copy_integer(mouse ? mouse->y : 0), aval_copy_integer(action ? action->command : 0),
                     aval_copy_integer(mouse ? mouse->eventType : 0), aval_copy_integer(key ? key->key : 0)});
}

void pvs_run_op_list_file(const char* file) {
    pvs_load_zsl_file(file, nullptr, 0, "PVS_ZSL");
}
