/*
 * Checks, cuts and rejoins command texts without keeping any state between calls. The splitter
 * leaves the quotes on its quoted pieces, so a caller that wants the bare text passes them through
 * pvs_strip_quotes. That function only removes the outer pair, whereas pvs_quoted_tail also
 * resolves escapes. Malformed input gives a fallback result or an empty text rather than an error;
 * only the extension check reports a failure, with a message.
 */
#include "system/pvs_arg_text.h"

#include "model/pvs_text_utils.h"

#include <QString>
#include <cctype>
#include <cstring>
#include <string_view>

namespace {

bool endsWith(const std::string& text, const std::string& tail) {
    return text.size() >= tail.size() && text.compare(text.size() - tail.size(), tail.size(), tail) == 0;
}

} // namespace

bool pvs_check_file_extension(const std::string& name, std::string& base, const std::string& extension,
                              std::string& message) {
    const bool isTemplate = extension == ".pvt";
    const std::string quoted = "\"" + extension + "\"";
    // The name must be strictly longer, so ".pvt" alone gets the message about length, and so does
    // "ab". On failure base is left untouched, on success message is.
    if (name.size() > extension.size()) {
        if (endsWith(name, extension)) {
            base = name.substr(0, name.size() - extension.size());
            return true;
        }
        message = (isTemplate ? "The PVS Template name requires the " : "The file name requires the ") +
                  quoted + " extension";
        return false;
    }
    message = (isTemplate ? "The PVS Template name with the " : "The file name with the ") + quoted +
              " extension removed must be longer then 0";
    return false;
}

std::vector<std::string> pvs_split_quoted_args(const char* text) {
    // A plain scan: a regular expression recursed once per character of a quoted argument and ran out
    // of stack on long ones.
    std::vector<std::string> out;
    if (!text) return out;
    const std::string_view s(text);
    size_t i = 0;
    while (i < s.size()) {
        const unsigned char c = static_cast<unsigned char>(s[i]);
        if (std::isspace(c)) {
            ++i;
            continue;
        }
        if (c != '"') {
            size_t j = i;
            // A word also ends at a quote without a blank before it: a"b c" gives a and "b c".
            while (j < s.size() && s[j] != '"' && !std::isspace(static_cast<unsigned char>(s[j])))
                ++j;
            out.emplace_back(s.substr(i, j - i));
            i = j;
            continue;
        }
        // A quoted string ends at the first quote no backslash escapes; when none does, at the quote of
        // its last \" (that backslash then stands for itself). No closing quote at all: the quote is
        // skipped.
        size_t close = std::string_view::npos, lastEscaped = std::string_view::npos;
        for (size_t j = i + 1; j < s.size(); ++j) {
            if (s[j] == '\\' && j + 1 < s.size() && s[j + 1] == '"') {
                // The increment steps over the escaped quote, so the scan does not take it for the
                // closing one.
                lastEscaped = ++j;
                continue;
            }
            if (s[j] == '"') {
                close = j;
                break;
            }
        }
        // For "a\"b with no further quote, the piece is "a\" and b follows as a word.
        if (close == std::string_view::npos) close = lastEscaped;
        if (close == std::string_view::npos) {
            // Only the quote is dropped and the rest is scanned again, so "a b without an end
            // gives the words a and b.
            ++i;
            continue;
        }
        out.emplace_back(s.substr(i, close - i + 1));
        i = close + 1;
    }
    return out;
}

std::string pvs_quote_if_blank(const std::string& text) {
    if (text.find(' ') != std::string::npos && text.find('"') == std::string::npos) return "\"" + text + "\"";
    return text;
}

std::string pvs_strip_quotes(const std::string& text) {
    if (text.empty() || text.front() != '"' || text.back() != '"') return text;
    // A lone quote is both first and last character and gives an empty text.
    if (text.size() == 1) return std::string();
    return text.substr(1, text.size() - 2);
}

std::string pvs_quoted_tail(const std::string& text) {
    size_t third = std::string::npos;
    int seen = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        // Escaped quotes count too. In "a" "b" the third quote opens "b", which is the part that
        // gets unquoted.
        if (text[i] == '"' && ++seen == 3) {
            third = i;
            break;
        }
    }
    if (third == std::string::npos) return std::string();
    const size_t last = text.rfind('"');
    const QString tail = QString::fromStdString(text.substr(third, last - third + 1));
    return pvs_unquote_qstring(tail).toStdString();
}

std::vector<std::string> pvs_join_escaped_splits(const std::vector<std::string>& pieces,
                                                 const std::string& separator) {
    std::vector<std::string> out;
    std::string current;
    for (const std::string& piece : pieces) {
        current += piece;
        size_t backslashes = 0;
        for (auto it = piece.rbegin(); it != piece.rend() && *it == '\\'; ++it)
            ++backslashes;
        if (backslashes % 2 == 1) {
            current += separator;
            continue;
        }
        out.push_back(current);
        current.clear();
    }
    // A last piece that ends in an escape has not been put out yet and would otherwise be lost.
    if (!current.empty()) out.push_back(current);
    return out;
}

std::string pvs_one_line(const std::string& text) {
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c != '\n' && c != '\r') {
            line += c;
            continue;
        }
        // A line break with the blanks around it becomes one blank.
        while (!line.empty() && (line.back() == ' ' || line.back() == '\t'))
            line.pop_back();
        // The whole run of breaks and blanks is consumed here, so a paragraph gap yields one
        // blank.
        while (i + 1 < text.size() && std::strchr(" \t\r\n", text[i + 1]))
            ++i;
        // No blank is added before the first text or after the last.
        if (!line.empty() && i + 1 < text.size()) line += ' ';
    }
    const size_t first = line.find_first_not_of(" \t");
    const size_t last = line.find_last_not_of(" \t");
    return first == std::string::npos ? std::string() : line.substr(first, last - first + 1);
}
