// The plot tools of the palette: auto-scale the selected plots, zoom a plot in or out about a clicked
// point or to a dragged rectangle, add the probed trace to a clicked plot, and the information dialog
// that asks for the click, with the temporary selectability of the page's plots while it is shown.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_plot_autoscale(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_plot_zoom_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_plot_zoom_in2(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_plot_zoom_out2(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_plot_zoom_rect_init(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_plot_zoom_rect(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_select_plot_and_add_trace(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_action_on_plot_info_dialog(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
