// Installs the registry where the lower layers look for defaults: the object model's registry interface
// and global-default reader, the time formats' text lookup and the views' default and font readers.
#pragma once

class PVdefaultsC;

// Null removes every hook.
void pvs_install_defaults_hooks(PVdefaultsC* registry);
