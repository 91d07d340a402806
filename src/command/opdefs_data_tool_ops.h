// The data tools of the palette that hand their work to the script library: the scroll-data dialog,
// the instrument server and the data-file tool.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_create_scroll_data_dialog(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_start_instrument_server(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_start_data_file_tool(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
