// The rectangular plot as a kind the object factory makes, and the traces it makes.
#pragma once

// Registers the plot kinds, trace icons, markers and legends with the object factory and gives rectangular
// plots their trace maker; start-up calls it once.
void pvs_register_plot_kinds();
// Gives plots their logo; start-up calls it once.
void pvs_register_plot_logo();
