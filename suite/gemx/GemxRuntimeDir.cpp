// Runtime folder and address checks of the channel.
#include "gemx/GemxRuntimeDir.h"

#include "gemx/gemx.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

namespace gemx {

namespace {

std::string Quoted(const std::string& s) {
    return "\"" + s + "\"";
}

// The parent folder by text alone: "/run/x/sock" gives "/run/x", "/sock" gives "/", and a path
// without a slash gives ".".
std::string Folder(const std::string& path) {
    const size_t slash = path.rfind('/');
    if (slash == std::string::npos) return ".";
    return slash == 0 ? "/" : path.substr(0, slash);
}

} // namespace

std::string RuntimeDirPath() {
    // A variable that is set but empty counts as unset, here and for XDG_RUNTIME_DIR below.
    if (const char* dir = getenv(GEMX_ENV_DIR); dir && *dir) return dir;
    if (const char* run = getenv("XDG_RUNTIME_DIR"); run && *run) return std::string(run) + "/pvs-gemx";
    return "/tmp/pvs-gemx-" + std::to_string(geteuid());
}

std::string PrepareRuntimeDir(const std::string& dir) {
    if (dir.empty() || dir[0] != '/') return "runtime folder " + Quoted(dir) + " is not an absolute path";
    // Only the last folder of the path is created, so its parent must exist. An existing entry is
    // no error yet; the checks below decide whether it will do.
    if (mkdir(dir.c_str(), 0700) != 0 && errno != EEXIST)
        return "cannot create runtime folder " + Quoted(dir) + ": " + strerror(errno);
    struct stat st;
    // lstat does not follow a symbolic link, so a link put in the folder's place is judged as a
    // link and refused as not a folder.
    if (lstat(dir.c_str(), &st) != 0)
        return "cannot read runtime folder " + Quoted(dir) + ": " + strerror(errno);
    if (!S_ISDIR(st.st_mode)) return "runtime folder " + Quoted(dir) + " is not a folder";
    if (st.st_uid != geteuid()) return "runtime folder " + Quoted(dir) + " belongs to another user";
    // Any right for group or others is refused, even reading: mode 0750 leaves 050 under this
    // mask.
    if ((st.st_mode & 077) != 0)
        return "runtime folder " + Quoted(dir) + " is open to other users; it must have mode 0700";
    return {};
}

std::string CheckAddress(const std::string& address) {
    if (address.empty() || address[0] != '/')
        return "address " + Quoted(address) + " is not an absolute socket path";
    // The limit includes the terminating zero, so a path exactly as long as sun_path is already
    // too long.
    if (address.size() >= sizeof(sockaddr_un::sun_path))
        return "address " + Quoted(address) + " is too long for a socket";
    const std::string folder = Folder(address);
    struct stat st;
    if (lstat(folder.c_str(), &st) != 0 || !S_ISDIR(st.st_mode))
        return "the folder of " + Quoted(address) + " does not exist";
    if (st.st_uid != geteuid()) return "the folder of " + Quoted(address) + " belongs to another user";
    // Milder than PrepareRuntimeDir: a folder of mode 0755 passes, since others may look but
    // cannot replace the socket.
    if ((st.st_mode & 022) != 0) return "the folder of " + Quoted(address) + " can be written by other users";
    if (lstat(address.c_str(), &st) != 0) return "no socket at " + Quoted(address);
    if (!S_ISSOCK(st.st_mode)) return Quoted(address) + " is not a socket";
    if (st.st_uid != geteuid()) return "the socket " + Quoted(address) + " belongs to another user";
    return {};
}

// No slash is allowed, so the path built by ServerLinkPath cannot leave the runtime folder; 100
// characters is the longest name accepted.
bool ValidServerName(const std::string& name) {
    if (name.empty() || name[0] == '.' || name.size() > 100) return false;
    for (char c : name) {
        const bool ok = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                        c == '.' || c == '_' || c == '-';
        if (!ok) return false;
    }
    return true;
}

// The entry is a symbolic link whose target is the server's socket address;
// gemx_query_server_address reads it back. The name must have passed ValidServerName.
std::string ServerLinkPath(const std::string& dir, const std::string& name) {
    return dir + "/" + name + ".server";
}

} // namespace gemx
