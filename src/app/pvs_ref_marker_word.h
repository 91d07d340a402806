// The script word behind the reference-marker choice of delta and offset modes.
#pragma once

class AvalT;

// pvs_choose_reference_marker(list of labels): runs the choice modally over the active window; the
// chosen label, or NULL when cancelled or given no labels.
AvalT* pvs_zsl_choose_reference_marker();
// Adds the word to the program's vocabulary; nonzero when done.
int pvs_register_reference_marker_word();
