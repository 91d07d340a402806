/*
 * Converts between the raw values of the script interpreter and what native functions work with:
 * owned wrappers, plain numbers and result lists.
 */
#include "app/pvs_zsl_args.h"

#include "zsl/Arun.h"

bool pvs_fetch_arg(int i, ZslValueC& out) {
    AvalT* value = nullptr;
    if (!arun_get_parm(i, 0, &value)) return false;
    out = ZslValueC::Wrap(value, true);
    return true;
}

double pvs_real_of(const ZslValueC& value) {
    if (value.kind() == ZslValueC::RealE) return aval_real_value(value.value());
    if (value.kind() == ZslValueC::IntegerE) return double(aval_integer_value(value.value()));
    return 0.0;
}

// Takes over the values: each is freed here after it is put in the list, so callers must not use
// them again.
AvalT* pvs_make_list(std::initializer_list<AvalT*> items) {
    AvalT* list = aval_create_list(int(items.size()));
    int i = 0;
    for (AvalT* item : items) {
        aval_put_list_item(list, i++, item);
        aval_free_value(item);
    }
    return list;
}
