// Script functions that ask the current document's dataset link (or a temporary dataset object made for
// the question) about the variables of a dataset, and check expressions. Missing or mistyped arguments
// give no value.
#pragma once

class AvalT;

// (directory, dataset [, all, abbreviated, sorted]) → list of four equal lists: names, data types,
// analysis indices, second texts. A dataset text holding a path names its own directory.
AvalT* pvs_zsl_get_variable_list();
// (directory, dataset) → three booleans: known to the data manager, usable, the file exists.
AvalT* pvs_zsl_is_a_valid_dataset();
// (directory, dataset, variable) → the variable's name, an empty line and one line per value.
AvalT* pvs_zsl_get_var_info();
// (directory, dataset, variable) → two booleans: the variable has independents, it has points.
AvalT* pvs_zsl_get_var_info_list();
// (name, expression) → TRUE when the expression, registered under the name, evaluates.
AvalT* pvs_zsl_is_a_valid_expression();
// pvs_expression_parse_error(text): "" when the text reads as an equation, else what is wrong and where.
AvalT* pvs_zsl_expression_parse_error();
// (expression) → the lowest value of the expression's sweep over the current document's default
// dataset, or no value when it does not evaluate there.
AvalT* pvs_zsl_get_sweep_start();
// Adds pvs_get_sweep_start to the program's vocabulary; non-zero on success.
int pvs_register_sweep_words();
