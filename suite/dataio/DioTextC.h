// A data file read whole into memory, walked line by line with line numbers, with the number parsing
// the text formats share.
#pragma once

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

class DioTextC {
public:
    DioTextC() = default;
    ~DioTextC();
    DioTextC(const DioTextC&) = delete;
    DioTextC& operator=(const DioTextC&) = delete;

    // Maps the file; false when it cannot be read. Pages come in as the text is walked: a binary
    // section is read from the file in blocks instead (see DioSectionT), so mapping it would be waste.
    bool Load(const std::string& path);
    // Maps in the rest of the file at once, for readers about to parse all of it as text (one call
    // instead of a page fault per few pages).
    void Populate();
    void Rewind() { pos_ = 0, line_ = 0; }
    const std::string& path() const { return path_; }

    // The next line without its end (LF, CR LF or CR); false at the end of the file.
    bool NextLine(std::string_view& line);
    // Number of the line NextLine gave last (1-based).
    int line() const { return line_; }
    bool AtEnd() const { return pos_ >= data_.size(); }
    // Bytes from the current position to the end, for binary sections.
    std::string_view Rest() const { return data_.substr(pos_); }
    size_t size() const { return data_.size(); }
    // Moves past n bytes of a binary section (at most to the end).
    void Skip(size_t n) { pos_ = std::min(data_.size(), pos_ + n); }
    // Byte offset of the current position in the file.
    size_t Offset() const { return pos_; }
    // A position to come back to after looking ahead.
    struct MarkT {
        size_t pos;
        int line;
    };
    MarkT Mark() const { return {pos_, line_}; }
    void Back(MarkT m) { pos_ = m.pos, line_ = m.line; }

    static std::string_view Trim(std::string_view s);
    // Whole-text number conversions; false for anything else (blanks around are not allowed).
    static bool ToDouble(std::string_view s, double& v);
    static bool ToLong(std::string_view s, int64_t& v);
    // Splits at runs of blanks and tabs.
    static std::vector<std::string_view> Words(std::string_view s);
    static bool EqualNoCase(std::string_view a, std::string_view b);
    static std::string Lower(std::string_view s);

private:
    std::string path_;
    std::string_view data_;
    void* map_ = nullptr;
    size_t mapSize_ = 0;
    size_t pos_ = 0;
    int line_ = 0;
};
