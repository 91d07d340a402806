// The services the model asks of the root (the current view, context lists, grid snapping) and of the
// current context (selection, undo views, redraws), filled from the root's context stack.
#pragma once

class PVsysC;

// Installs the root's services for this root, or empties them for null.
void pvs_install_root_links(PVsysC* root);
