// Two helpers many operations share: the window an operation's input belongs to, and the refresh of the
// data-scroll tools after a document or selection changed.
#pragma once
#include "model/IterIdC.h"

class ActionInC;
class KeyInC;
class MouseInC;
class PVwinBaseC;

// The window object of the mouse event if it has one, else of the action, else of the key; null when
// none of the given events names a window.
PVwinBaseC* opdefs_event_window(const MouseInC* mouse, const ActionInC* action, const KeyInC* key);
// Asks the script library to set the data-scroll tools' sensitivities for the window of the first given
// event (mouse, action, key) and the document. Nothing is called when no event is given or its window
// value is empty. The document handle is taken over and released on every way out.
void opdefs_set_data_scroll_arrows(IterIdC document, const MouseInC* mouse, const ActionInC* action,
                                   const KeyInC* key);
