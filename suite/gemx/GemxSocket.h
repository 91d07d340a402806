// Unix-domain socket calls of the channel: listen, connect, accept and the peer's credentials.
#pragma once

#include <string>
#include <sys/types.h>

namespace gemx {

// A non-blocking, close-on-exec listening socket bound at path (a stale file there is replaced); -1 with
// error set on failure.
int ListenAt(const std::string& path, std::string* error);
// A non-blocking, close-on-exec socket connected to a checked address; -1 with error set on failure.
int ConnectTo(const std::string& address, std::string* error);
// True when a process listens at address (connects and hangs up at once).
bool Listening(const std::string& address);
// The next pending connection (non-blocking, close-on-exec), -1 when none.
int AcceptOne(int listenFd);
// The user and process at the other end of a connected socket; false when unknown.
bool PeerCredentials(int fd, uid_t* uid, pid_t* pid);

} // namespace gemx
