// The quick-start overlay that points a new user at the plot palette, the flag that asks for it, the
// quick-start mode setting, and closing the window of a script-built dialog.
#pragma once

class AvalT;

// () → TRUE when the user asked for the quick start (never in a stand-alone run).
AvalT* pvs_zsl_running_in_quick_start_mode();
// () → the overlay flag; (integer) → no value, sets it.
AvalT* pvs_zsl_get_display_plot_options_overlay();
AvalT* pvs_zsl_set_display_plot_options_overlay();
// (window instance) → no value; shows the overlay over the window, made once per process.
AvalT* pvs_zsl_open_quick_start_overlay();
// (value, window handle, value) → no value; closes and destroys the dialog window of the handle.
AvalT* pvs_zsl_close_lapi_dialog();
