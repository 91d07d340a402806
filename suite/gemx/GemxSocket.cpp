// Socket set-up of the channel.
#include "gemx/GemxSocket.h"

#include "gemx/GemxRuntimeDir.h"

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

namespace gemx {

namespace {

bool FillAddress(const std::string& path, sockaddr_un* sa) {
    if (path.size() >= sizeof(sa->sun_path)) return false;
    memset(sa, 0, sizeof *sa);
    sa->sun_family = AF_UNIX;
    // The extra byte is the terminating zero; the length test above guarantees room for it.
    memcpy(sa->sun_path, path.c_str(), path.size() + 1);
    return true;
}

// A blocking connect: a local connect completes at once, and a full backlog waits instead of failing.
int ConnectBlocking(const std::string& path) {
    sockaddr_un sa;
    if (!FillAddress(path, &sa)) return -1;
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    int rc;
    do
        rc = connect(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa);
    while (rc != 0 && errno == EINTR);
    if (rc != 0) {
        // close may overwrite errno, and ConnectTo builds its message from the reason connect
        // failed.
        const int e = errno;
        close(fd);
        errno = e;
        return -1;
    }
    return fd;
}

} // namespace

int ListenAt(const std::string& path, std::string* error) {
    sockaddr_un sa;
    if (!FillAddress(path, &sa)) {
        *error = "socket path \"" + path + "\" is too long";
        return -1;
    }
    const int fd = socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC | SOCK_NONBLOCK, 0);
    if (fd < 0) {
        *error = std::string("cannot make a socket: ") + strerror(errno);
        return -1;
    }
    // bind fails when the path exists, even if the socket file was left by a process that has
    // ended. A missing file is fine, so the result is not looked at.
    unlink(path.c_str());
    if (bind(fd, reinterpret_cast<sockaddr*>(&sa), sizeof sa) != 0 || listen(fd, 128) != 0) {
        *error = "cannot listen at \"" + path + "\": " + strerror(errno);
        close(fd);
        return -1;
    }
    return fd;
}

int ConnectTo(const std::string& address, std::string* error) {
    // The checks run before the connect, so a socket of another user or in a folder others can
    // write is never contacted.
    if (std::string why = CheckAddress(address); !why.empty()) {
        *error = why;
        return -1;
    }
    const int fd = ConnectBlocking(address);
    if (fd < 0) {
        *error = "cannot connect to \"" + address + "\": " + strerror(errno);
        return -1;
    }
    // Set only after the blocking connect is done; from here on the reads and writes of GemxPeer
    // rely on calls that return at once. The other status flags are kept.
    fcntl(fd, F_SETFL, fcntl(fd, F_GETFL) | O_NONBLOCK);
    return fd;
}

// Existence of the socket file is not enough: it outlives a process that died, and then the
// connect is refused. The listening side sees a short connection that ends without a frame.
bool Listening(const std::string& address) {
    if (!CheckAddress(address).empty()) return false;
    const int fd = ConnectBlocking(address);
    if (fd < 0) return false;
    close(fd);
    return true;
}

int AcceptOne(int listenFd) {
    int fd;
    do
        fd = accept4(listenFd, nullptr, nullptr, SOCK_CLOEXEC | SOCK_NONBLOCK);
    while (fd < 0 && errno == EINTR);
    // A negative result covers both no waiting connection and a real failure; errno tells them
    // apart.
    return fd;
}

// The kernel recorded these values when the connection was made, so they do not rest on anything
// the peer writes. The outputs stay untouched on failure.
bool PeerCredentials(int fd, uid_t* uid, pid_t* pid) {
    ucred cred{};
    socklen_t len = sizeof cred;
    if (getsockopt(fd, SOL_SOCKET, SO_PEERCRED, &cred, &len) != 0) return false;
    *uid = cred.uid;
    *pid = cred.pid;
    return true;
}

} // namespace gemx
