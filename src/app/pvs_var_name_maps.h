// The script side of the variable-name maps: StringC forms and the two script functions.
#pragma once

#include "model/VarNameMaps.h"
#include "sys/StringC.h"

class AvalT;

StringC originalToExpandedVarName(const StringC& name);
StringC expandedToOriginalVarName(const StringC& name);

// Script functions (name) → the expanded / original form of a variable name; no value without a name.
AvalT* pvs_zsl_original_to_expanded_varname();
AvalT* pvs_zsl_expanded_to_original_varname();
