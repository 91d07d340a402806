// Named views: showing again the view a window last showed of its page, and saving, restoring and
// deleting views of the document's pages under names.
#pragma once
#include "command/PVopResultE.h"

PVopResultE opdefs_restore_last_view(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_save_named_view(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_restore_named_view(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
PVopResultE opdefs_delete_named_view(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT**);
