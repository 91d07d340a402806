// The script word behind a plot logo's "Properties": the logo dialog for the plot that owns the logo.
#pragma once

class AvalT;

// pvs_open_plot_logo_dialog(logo handle): runs the dialog modally over the active window; on OK the
// selected plots hide or show their logos as one undoable step. Nothing for a handle that is no logo of
// a plot. No value.
AvalT* pvs_zsl_open_plot_logo_dialog();
