/*
 * Maps a regular file read-only and walks it with one cursor, pos_, while line_ counts along. Load
 * sets up the view and rewinds; NextLine advances and hands out views into the mapping, which are
 * valid only as long as the object. The static helpers work on such views and leave the cursor
 * alone.
 */
#include "dataio/DioTextC.h"

#include <cctype>
#include <charconv>
#include <cstdio>
#include <fcntl.h>
#include <sys/mman.h>
#include <sys/stat.h>
#include <unistd.h>

DioTextC::~DioTextC() {
    if (map_) munmap(map_, mapSize_);
}

bool DioTextC::Load(const std::string& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) return false;
    struct stat st {};
    if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        close(fd);
        return false;
    }
    // mmap refuses a length of zero, so an empty file gets no mapping and NextLine reports the end
    // at once.
    if (st.st_size > 0) {
        void* m = mmap(nullptr, size_t(st.st_size), PROT_READ, MAP_PRIVATE, fd, 0);
        if (m == MAP_FAILED) {
            close(fd);
            return false;
        }
        madvise(m, size_t(st.st_size), MADV_SEQUENTIAL);
        map_ = m;
        mapSize_ = size_t(st.st_size);
        data_ = std::string_view(static_cast<const char*>(m), mapSize_);
    }
    // The mapping stays valid after its descriptor is closed.
    close(fd);
    path_ = path;
    Rewind();
    return true;
}

void DioTextC::Populate() {
#ifdef MADV_POPULATE_READ
    if (!map_ || pos_ >= mapSize_) return;
    const size_t page = size_t(sysconf(_SC_PAGESIZE));
    // madvise needs a page-aligned start: with 4096-byte pages, position 5000 rounds down to 4096.
    const size_t from = pos_ / page * page;
    // Older kernels refuse the advice; the pages then come in as they are read.
    madvise(static_cast<char*>(map_) + from, mapSize_ - from, MADV_POPULATE_READ);
#endif
}

bool DioTextC::NextLine(std::string_view& line) {
    if (pos_ >= data_.size()) return false;
    const size_t end = data_.find_first_of("\r\n", pos_);
    const size_t stop = end == std::string::npos ? data_.size() : end;
    line = data_.substr(pos_, stop - pos_);
    pos_ = stop;
    // CR LF counts as one line end, while LF CR LF is two, with an empty line between.
    if (pos_ < data_.size() && data_[pos_] == '\r') ++pos_;
    if (pos_ < data_.size() && data_[pos_] == '\n') ++pos_;
    ++line_;
    return true;
}

std::string_view DioTextC::Trim(std::string_view s) {
    // isspace is undefined for negative values, which a plain char above 127 can have, hence the
    // cast.
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front())))
        s.remove_prefix(1);
    while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back())))
        s.remove_suffix(1);
    return s;
}

bool DioTextC::ToDouble(std::string_view s, double& v) {
    if (s.empty()) return false;
    // from_chars does not accept a leading plus sign.
    if (s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    // For 1.5V the parse stops at V: the answer is false, although v already holds 1.5.
    return r.ec == std::errc() && r.ptr == s.data() + s.size();
}

bool DioTextC::ToLong(std::string_view s, int64_t& v) {
    if (!s.empty() && s.front() == '+') s.remove_prefix(1);
    const auto r = std::from_chars(s.data(), s.data() + s.size(), v);
    return !s.empty() && r.ec == std::errc() && r.ptr == s.data() + s.size();
}

std::vector<std::string_view> DioTextC::Words(std::string_view s) {
    std::vector<std::string_view> out;
    size_t i = 0;
    while (i < s.size()) {
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t'))
            ++i;
        size_t j = i;
        while (j < s.size() && s[j] != ' ' && s[j] != '\t')
            ++j;
        // After trailing blanks j equals i, so no empty word is added.
        if (j > i) out.push_back(s.substr(i, j - i));
        i = j;
    }
    return out;
}

bool DioTextC::EqualNoCase(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i])))
            return false;
    return true;
}

std::string DioTextC::Lower(std::string_view s) {
    std::string out(s);
    for (char& c : out)
        c = char(std::tolower(static_cast<unsigned char>(c)));
    return out;
}
