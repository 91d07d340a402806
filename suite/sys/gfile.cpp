// File and memory helpers of the system utilities.
#include "sys/gfile.h"

#include <cstdlib>
#include <filesystem>
#include <sys/stat.h>

namespace fs = std::filesystem;

bool gfile_exists(const char* path) {
    // With an error_code the filesystem calls report failure through it instead of throwing, so an
    // unreadable path simply answers false.
    std::error_code ec;
    return path && *path && fs::exists(path, ec);
}

bool gfile_is_dir(const char* path) {
    std::error_code ec;
    return path && *path && fs::is_directory(path, ec);
}

bool gfile_cp(const char* source, const char* destination, int) {
    if (!source || !destination) return false;
    std::error_code ec;
    fs::path to(destination);
    // Copying "a/x.txt" to an existing folder "b" writes "b/x.txt". Whatever this test leaves in
    // ec is replaced by copy_file.
    if (fs::is_directory(to, ec)) to /= fs::path(source).filename();
    fs::copy_file(source, to, fs::copy_options::overwrite_existing, ec);
    return !ec;
}

bool gfile_rm(const char* path, int) {
    std::error_code ec;
    // Removing a path that does not exist answers false, though ec holds no error then.
    return path && fs::remove(path, ec) && !ec;
}

int64_t gsl_stat(const char* path) {
    std::error_code ec;
    if (!path) return -1;
    auto n = fs::file_size(path, ec);
    return ec ? -1 : int64_t(n);
}

int64_t gsl_mtime(const char* path) {
    struct stat st;
    if (!path || stat(path, &st) != 0) return -1;
    return int64_t(st.st_mtime);
}

// Zero bytes are asked for as one, so null means only that memory ran out.
void* gmem_qo_malloc(size_t n) { return std::malloc(n ? n : 1); }
void gmem_qo_free(void* p) { std::free(p); }

std::string convertFileName(const std::string& name) {
    std::string out = name;
    for (char& c : out)
        if (c == '\\') c = '/';
    // Tested after the slashes are turned, so "~\a" is recognised too. substr(1) keeps the slash:
    // with HOME "/home/u" it becomes "/home/u/a".
    if (out.rfind("~/", 0) == 0) {
        const char* home = std::getenv("HOME");
        if (home && *home) out = std::string(home) + out.substr(1);
    }
    return out;
}
