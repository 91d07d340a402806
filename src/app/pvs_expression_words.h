// Script functions over equations and traces named by their id strings: valid names, select and show,
// the dependency hierarchy, and modifying an expression through the current window.
#pragma once

class AvalT;

// (name) → the name made a valid script name.
AvalT* pvs_zsl_force_valid_expression_name();
// (text, kind) → no value; finds the equation (kind exactly "Equation") or else the trace in the current
// window.
AvalT* pvs_zsl_select_and_show_object();
// (handle) → no value; finds the handle's equation or trace in the current window.
AvalT* pvs_zsl_select_and_show_exprId();
// (text) → no value; "name;second" looks up name and shows its dependency hierarchy.
AvalT* show_expression_hierarchy();
// (name) → list(label, id): what the user calls the expression and the id that finds it; a name the
// program did not make for a trace or marker is both.
AvalT* pvs_zsl_expression_user_label();
// Adds pvs_expression_user_label to the program's vocabulary; nonzero when done.
int pvs_register_expression_label_word();
// (text) → no value; sends the modify-expression action with the text to the current window.
AvalT* pvs_zsl_modify_expression();
