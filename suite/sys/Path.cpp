// The suite's path class.
#include "sys/Path.h"

#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

// Every backslash is turned, even one that belongs to a file name on this host.
Path::Path(std::string text) : p_(std::move(text)) {
    for (char& c : p_)
        if (c == '\\') c = '/';
}

Path Path::filename() const { return fs::path(p_).filename().generic_string(); }
Path Path::stem() const { return fs::path(p_).stem().generic_string(); }
// The dot is part of the answer: "a.tar.gz" gives ".gz", and its stem is "a.tar".
Path Path::extension() const { return fs::path(p_).extension().generic_string(); }

Path Path::parent_path() const { return fs::path(p_).parent_path().generic_string(); }

Path Path::replace_extension(const std::string& ext) const {
    return fs::path(p_).replace_extension(ext).generic_string();
}

// An absolute tail replaces the left side: "/a" / "/b" is "/b". An empty tail leaves a separator
// at the end.
Path Path::operator/(const Path& tail) const {
    if (p_.empty()) return tail;
    return (fs::path(p_) / fs::path(tail.p_)).generic_string();
}

// The error code overload makes a failed lookup answer false instead of throwing.
bool Path::exists() const {
    std::error_code ec;
    return !p_.empty() && fs::exists(p_, ec);
}

bool Path::is_directory() const {
    std::error_code ec;
    return !p_.empty() && fs::is_directory(p_, ec);
}

Path Path::normalize() const {
    if (p_.empty()) return Path();
    // "/a/b/../c/" becomes "/a/c/" and then "/a/c"; the size test keeps the root "/" whole. Links
    // are not looked at, so folding ".." after one may name another place.
    std::string s = fs::path(p_).lexically_normal().generic_string();
    while (s.size() > 1 && s.back() == '/') s.pop_back();
    return s;
}

Path Path::canonical() const {
    std::error_code ec;
    fs::path abs = fs::absolute(fs::path(p_), ec);
    if (ec) return normalize();
    // Resolves the leading part that exists and cleans up the rest lexically, so a file not yet
    // made still gets a path.
    fs::path c = fs::weakly_canonical(abs, ec);
    return Path(ec ? abs.generic_string() : c.generic_string()).normalize();
}

Path Path::resolve_path(const Path& p, const Path& base) {
    if (p.is_absolute() || base.empty()) return p;
    return base / p;
}

bool Path::equivalent(const Path& a, const Path& b) {
    std::error_code ec;
    bool same = fs::equivalent(a.p_, b.p_, ec);
    return !ec && same;
}

Path Path::current_path() {
    std::error_code ec;
    fs::path p = fs::current_path(ec);
    return ec ? Path() : Path(p.generic_string());
}

// The directory belongs to the whole process: relative paths in every thread resolve against the
// new one.
bool Path::change_directory(const std::string& utf8) {
    std::error_code ec;
    fs::current_path(fs::path(utf8), ec);
    return !ec;
}
