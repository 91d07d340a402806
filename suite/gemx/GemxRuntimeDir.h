// The per-user runtime folder of the channel: where sockets and server names live, and the safety checks
// that keep another user from planting or reading them.
#pragma once

#include <string>

namespace gemx {

// The folder to use: $PVS_GEMX_DIR, $XDG_RUNTIME_DIR/pvs-gemx or /tmp/pvs-gemx-<uid>.
std::string RuntimeDirPath();
// Creates the folder with mode 0700 when missing; refuses one that is not a real folder of this user or
// that other users can enter. Empty on success, else the reason.
std::string PrepareRuntimeDir(const std::string& dir);
// Checks that address names a socket of this user in a folder that no other user can write. Empty when
// safe, else the reason.
std::string CheckAddress(const std::string& address);
// True for a usable server name: letters, digits, ".", "_" and "-", not starting with ".".
bool ValidServerName(const std::string& name);
std::string ServerLinkPath(const std::string& dir, const std::string& name);

} // namespace gemx
