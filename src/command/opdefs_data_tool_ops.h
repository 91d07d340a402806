// The data tools of the palette: the scroll-data dialog, the default dataset change, and the instrument
// server and data-file tool, which the script library answers for.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_create_scroll_data_dialog(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
// The default dataset becomes the one the action names; a dataset shown for the first time is displayed
// and the window zooms to it.
PVopResultE opdefs_change_default_dataset(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_start_instrument_server(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_start_data_file_tool(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
