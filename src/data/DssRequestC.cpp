/*
 * Reads numbers and index vectors out of a request's words and writes the reply, reporting bad
 * input by returning false.
 */
#include "data/DssRequestC.h"

#include <algorithm>
#include <charconv>
#include <cstring>

namespace {

template <class T> bool Parse(const std::string& s, T& v) {
    const char* end = s.data() + s.size();
    const auto r = std::from_chars(s.data(), end, v);
    // The whole word must be used up, so "12x", an empty word and an overflowing number all fail.
    return !s.empty() && r.ec == std::errc() && r.ptr == end;
}

} // namespace

bool DssRequestC::Int(size_t i, int64_t& v) const {
    return i < words_.size() && Parse(words_[i], v);
}

bool DssRequestC::Unsigned(size_t i, uint64_t& v) const {
    return i < words_.size() && Parse(words_[i], v);
}

bool DssRequestC::Index(size_t i, std::vector<int64_t>& index) const {
    int64_t n = 0;
    // Int has proved that i is within the words, so the subtraction cannot wrap. With 6 words and
    // i = 2, n may be at most 3.
    if (!Int(i, n) || n < 0 || uint64_t(n) > words_.size() - i - 1) return false;
    index.assign(size_t(n), 0);
    for (size_t k = 0; k < size_t(n); ++k)
        if (!Int(i + 1 + k, index[k])) return false;
    return true;
}

int DssRequestC::Reply(const std::string& text, int result) const {
    if (reply_ && replyLength_ > 0) {
        const size_t n = std::min(text.size(), size_t(replyLength_ - 1));
        std::memcpy(reply_, text.data(), n);
        reply_[n] = '\0';
    }
    return result;
}
