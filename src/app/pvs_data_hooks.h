// Gives the data layer what it asks of the program: the busy cursor, dimmed trace colours, redraws of the
// current document, default-dataset lists of windows and the dataset monitor.
#pragma once

void pvs_install_data_hooks();
