// Variable names with characters that would split them wrongly (":" and an escaped dot) are shown and
// split in an expanded form with placeholders; two process-wide maps remember every expansion made, one
// in each direction, so that the original text of any expanded name or level can be found again.
#pragma once

#include "sys/StringC.h"

#include <QString>

class AvalT;

// The expanded form of the name; records the pair when the name held a sequence or a placeholder.
QString expandVarName(const QString& name);
// The original text of an expanded name; the name itself when it was never recorded as one.
QString originalVarName(const QString& name);
StringC originalToExpandedVarName(const StringC& name);
StringC expandedToOriginalVarName(const StringC& name);

// Script functions (name) → the expanded / original form of a variable name; no value without a name.
AvalT* pvs_zsl_original_to_expanded_varname();
AvalT* pvs_zsl_expanded_to_original_varname();
