/*
 * Wraps the QString variable-name maps as StringC functions, converting from UTF-8 on the way in,
 * and exposes both to scripts through one shared helper.
 */
#include "app/pvs_var_name_maps.h"

#include "app/pvs_zsl_args.h"
#include "model/pvs_text_utils.h"

namespace {

// Takes the map as a function pointer, so both script words treat a missing name alike: null,
// without calling the map.
AvalT* mapArgument(StringC (*map)(const StringC&)) {
    ZslValueC name;
    if (!pvs_fetch_arg(0, name)) return nullptr;
    return aval_copy_string(map(StringC(name.GetString())).c_str());
}

} // namespace

StringC originalToExpandedVarName(const StringC& name) {
    return pvs_qstring_to_stringc(expandVarName(QString::fromUtf8(name.c_str())));
}

StringC expandedToOriginalVarName(const StringC& name) {
    return pvs_qstring_to_stringc(originalVarName(QString::fromUtf8(name.c_str())));
}

AvalT* pvs_zsl_original_to_expanded_varname() {
    return mapArgument(originalToExpandedVarName);
}

AvalT* pvs_zsl_expanded_to_original_varname() {
    return mapArgument(expandedToOriginalVarName);
}
