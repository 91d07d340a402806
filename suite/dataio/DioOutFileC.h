// An output file that appears under its name only when complete: written beside it, renamed at the end.
#pragma once

#include <cstdio>
#include <string>

class DioOutFileC {
public:
    explicit DioOutFileC(std::string path);
    ~DioOutFileC();
    bool ok() const { return file_ != nullptr; }
    void Write(const std::string& text);
    // Closes and renames; false (and nothing left behind) on any write failure.
    bool Commit();

private:
    std::string path_, temp_;
    FILE* file_ = nullptr;
    bool failed_ = false;
};
