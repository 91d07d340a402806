// The script word that opens the "Plot Traces & Attributes" dialog for a plot the script library describes.
#pragma once

class AvalT;

// pvs_open_qt_plot_traces_and_attributes_dialog(contextValue, plotRecord [, data directory]): runs the
// dialog modally over the active window with the current document's dataset link; TRUE once it closed,
// NULL for arguments that are no plot record.
AvalT* pvs_zsl_open_plot_traces_dialog();
