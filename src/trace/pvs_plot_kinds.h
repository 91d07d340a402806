// The rectangular plot as a kind the object factory makes, and the traces it makes.
#pragma once

// Registers "Plot", "PolarPlot" and "TraceIcon" with the object factory and gives rectangular plots their trace
// maker; start-up calls it once.
void pvs_register_plot_kinds();
