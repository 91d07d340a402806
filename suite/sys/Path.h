// The suite's path class: file paths in generic form (forward slashes) over std::filesystem.
#pragma once

#include <string>

class Path {
public:
    Path() = default;
    // A backslash is read as a separator too, so that paths written on other hosts still resolve.
    Path(std::string text);
    Path(const char* text) : Path(std::string(text ? text : "")) {}

    const std::string& generic() const { return p_; }
    // The host's own spelling; on this host the same as the generic form.
    const std::string& native() const { return p_; }
    bool empty() const { return p_.empty(); }

    Path filename() const;
    Path stem() const;
    Path extension() const;
    Path parent_path() const;
    Path replace_extension(const std::string& ext) const;
    Path operator/(const Path& tail) const;

    bool is_relative() const { return !is_absolute(); }
    bool is_absolute() const { return !p_.empty() && p_[0] == '/'; }
    bool exists() const;
    bool is_directory() const;

    // Lexical clean-up: no "." parts, ".." folded where possible, single separators, no trailing one.
    Path normalize() const;
    // Absolute, with links resolved as far as the file system has them.
    Path canonical() const;
    // The path against a base directory when it is relative; the path itself otherwise.
    static Path resolve_path(const Path& p, const Path& base);
    // True when both name the same existing file.
    static bool equivalent(const Path& a, const Path& b);

    static Path current_path();
    // Changes the process working directory; false when that fails.
    static bool change_directory(const std::string& utf8);

    friend bool operator==(const Path& a, const Path& b) { return a.p_ == b.p_; }

private:
    std::string p_;
};
