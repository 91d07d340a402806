// Core services of the suite.
#include "sys/sysenv.h"

#include <cstdlib>
#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

const char* suite_product_name() { return "PlotviewSuite"; }

std::string tmpnam_utf8() {
    const char* dir = std::getenv("TMPDIR");
    std::string pattern = std::string(dir && *dir ? dir : "/tmp") + "/pvsXXXXXX";
    // mkstemp writes the chosen letters over the X's in pattern and creates the file; the
    // descriptor is closed because only the name is wanted.
    int fd = mkstemp(pattern.data());
    if (fd < 0) return std::string();
    close(fd);
    return pattern;
}

std::string qyvaxim_dir() {
    // A folder given this way is not checked for "zsl".
    if (const char* d = std::getenv("QYVAXIM_DIR"); d && *d) return d;
    std::error_code ec;
    fs::path exe = fs::read_symlink("/proc/self/exe", ec);
    if (ec) return std::string();
    // For "/opt/s/bin/pv" this is "/opt/s", accepted when "/opt/s/zsl" is a folder.
    fs::path top = exe.parent_path().parent_path();
    if (fs::is_directory(top / "zsl", ec)) return top.generic_string();
    return std::string();
}
