/*
 * Cuts argument texts into copied pieces, so the results stay valid after the source text is gone.
 */
#include "app/pvs_gemx_words.h"

#include "sys/StringC.h"
#include "system/pvs_arg_text.h"

namespace {

// Commands read at most this many words of their argument text.
constexpr size_t kMaxWords = 35;

} // namespace

std::vector<std::string> pvs_gemx_word_list(const char* text) {
    std::vector<std::string> list;
    const std::string s = text ? text : "";
    size_t at = s.find_first_not_of(" \t");
    // Each pass starts on a word's first character, so runs of blanks yield no empty words; text
    // after the 35th word is dropped.
    while (at != std::string::npos && list.size() < kMaxWords) {
        const size_t end = s.find_first_of(" \t", at);
        list.push_back(s.substr(at, end == std::string::npos ? std::string::npos : end - at));
        at = end == std::string::npos ? end : s.find_first_not_of(" \t", end);
    }
    return list;
}

std::vector<std::string> pvs_split_semicolons(const char* text) {
    std::vector<std::string> pieces;
    if (!text) return pieces;
    for (const StringC& piece : StringC(text).parse(";"))
        pieces.push_back(piece.str());
    return pieces;
}

std::vector<std::string> pvs_split_gemx_words(const char* text) {
    std::vector<std::string> list = pvs_split_quoted_args(text);
    // The size test spares a lone double quote, which is both front and back; a bare pair becomes
    // an empty word.
    for (std::string& word : list)
        if (word.size() >= 2 && word.front() == '"' && word.back() == '"')
            word = word.substr(1, word.size() - 2);
    return list;
}

PvsFirstSplitT pvs_split_first(const char* text) {
    const std::string s = text ? text : "";
    // Later semicolons stay in the rest: "a;b;c" gives "a" and "b;c".
    const size_t at = s.find(';');
    if (at == std::string::npos) return {s, std::string()};
    return {s.substr(0, at), s.substr(at + 1)};
}
