// The list plot as a kind the object factory makes ("Listing").
#pragma once

void pvs_register_list_plot_kind();
