/*
 * Calls script functions by name and unpacks list answers into plain integers.
 */
#include "pvs_script_call.h"

#include "zsl/Autil.h"

#include <cstring>

AvalPtrT pvs_call_script(const char* vocabulary, const char* name, std::initializer_list<AvalT*> args) {
    std::vector<AvalT*> values(args);
    AvalT* result = nullptr;
    const int ok = autil_callv(vocabulary, name, &result, int(values.size()), values.data());
    // Done before the outcome is looked at, so the arguments are freed after a failed call too.
    aval_free_values(int(values.size()), values.data());
    if (!ok) {
        if (result) aval_free_value(result);
        return nullptr;
    }
    return AvalPtrT(result);
}

bool pvs_script_ints(const AvalT* list, int n, int32_t* out) {
    if (!list || std::strcmp(aval_type_name(list), "list") != 0 || aval_list_length(list) < n) return false;
    // A longer list is accepted and its further items ignored; fractions are cut off toward zero.
    for (int i = 0; i < n; ++i)
        out[i] = int32_t(aval_real_value(aval_nth_list(list, i)));
    return true;
}
