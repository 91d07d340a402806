// The script words that open the "Plot Traces & Attributes" and "Slider Plot Trace & Attributes" dialogs for a plot the script library describes.
#pragma once

class AvalT;

// pvs_open_qt_plot_traces_and_attributes_dialog(contextValue, plotRecord [, data directory]): runs the
// dialog modally over the active window with the current document's dataset link; TRUE once it closed,
// NULL for arguments that are no plot record.
AvalT* pvs_zsl_open_plot_traces_dialog();
// pvs_open_qt_slider_plot_traces_and_attributes_dialog(contextValue, plotRecord [, data directory]): the
// same for a slider plot.
AvalT* pvs_zsl_open_slider_plot_traces_dialog();
