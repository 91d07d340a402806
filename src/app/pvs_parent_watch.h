// Ends a program whose parent is gone: a headless program has nobody left to drive it or to close it.
#pragma once

// Starts watching the parent's link (once the first parent has connected). When the parent has gone and
// no window is shown, or there is no screen at all, the program closes what is open and ends. With a
// screen and unsaved documents it stays for the user; without a screen the unsaved documents are named
// on stderr before the end, never dropped silently. A program started with PVS_KEEP_WITHOUT_PARENT=1 in its
// environment (pvsctl --keep) stays for later parents.
void pvs_watch_parent();

// True when the handle is a connected peer other than the parent that started the program: such a peer
// (pvsctl --attach, for one) does not have the program's standard output.
bool pvs_peer_without_output(int handle);
