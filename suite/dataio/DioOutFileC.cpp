/*
 * Output goes to a temporary file next to the target; Commit renames it into place, and
 * destruction without Commit deletes it.
 */
#include "dataio/DioOutFileC.h"

#include <cstdio>
#include <unistd.h>

DioOutFileC::DioOutFileC(std::string path) : path_(std::move(path)) {
    temp_ = path_ + ".part" + std::to_string(getpid());
    file_ = std::fopen(temp_.c_str(), "wb");
}

DioOutFileC::~DioOutFileC() {
    if (file_) {
        std::fclose(file_);
        std::remove(temp_.c_str());
    }
}

void DioOutFileC::Write(const std::string& text) {
    if (file_ && std::fwrite(text.data(), 1, text.size(), file_) != text.size()) failed_ = true;
}

bool DioOutFileC::Commit() {
    if (!file_) return false;
    // fclose writes out what is still buffered, so a full disk may show only here.
    const bool closed = std::fclose(file_) == 0;
    file_ = nullptr;
    if (failed_ || !closed || std::rename(temp_.c_str(), path_.c_str()) != 0) {
        std::remove(temp_.c_str());
        return false;
    }
    return true;
}
