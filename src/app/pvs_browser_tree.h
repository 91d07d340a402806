// The dataset browser of the plot dialogs: the variables of a dataset as a tree of their dotted name
// parts, single-child chains folded into one node, every variable node carrying a resource text from
// which the dialog script recovers the variable, its type and its dataset.
#pragma once

class AvalT;

// (names, types, dataset name, old tree, tree widget, options [, substitutions]) → the tree widget's
// value; no value when an argument has the wrong kind. The first item of options is TRUE for sorted
// levels.
AvalT* pvs_zsl_create_dataset_browser_tree();
// (text) → the parts of the text between "::", empty parts kept.
AvalT* pvs_zsl_parse_tree_node();
