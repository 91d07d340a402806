// Text helpers shared by script writers, dialogs and the parent commands.
#include "model/pvs_text_utils.h"

#include <cstring>

namespace {

bool isBlank(char c) { return c == ' ' || c == '\t'; }

// Works in the local 8-bit encoding, as toQString does for the way back; a character that encoding
// cannot hold does not survive the round trip.
StringC fromLocal8Bit(const QString& s) {
    QByteArray b = s.toLocal8Bit();
    return StringC(b.constData(), size_t(b.size()));
}

QString toQString(const StringC& s) { return QString::fromLocal8Bit(s.c_str(), int(s.length())); }

} // namespace

StringC pvs_qstring_to_stringc(const QString& s) { return fromLocal8Bit(s); }

// Goes byte by byte and escapes just three characters, the ones pvs_unquote_qstring turns back; a
// tab, for instance, passes through as it is.
StringC quoteZslString(const StringC& text) {
    std::string out;
    out.reserve(text.length() + 2);
    out += '"';
    for (char c : text.str()) {
        switch (c) {
        case '"': out += "\\\""; break;
        case '\n': out += "\\n"; break;
        case '\\': out += "\\\\"; break;
        default: out += c;
        }
    }
    out += '"';
    return out;
}

QString pvs_unquote_qstring(const QString& s) {
    StringC in = fromLocal8Bit(s);
    // Under three bytes there is nothing between the quotes. The first and last bytes are dropped
    // without a check that they are quotes, so the caller must pass a complete literal.
    if (in.length() < 3) return QString();
    const std::string& t = in.str();
    std::string out;
    size_t last = t.size() - 1;
    for (size_t i = 1; i < last; ++i) {
        if (t[i] != '\\') {
            out += t[i];
            continue;
        }
        if (++i >= last) break; // a backslash just before the closing quote is dropped
        // Only "n" has a meaning of its own after a backslash; any other character stands for
        // itself, which undoes both \" and \\.
        out += t[i] == 'n' ? '\n' : t[i];
    }
    return toQString(out);
}

StringC pvs_escape_chars(const StringC& text, const StringC& set, char escape) {
    // An empty set turns escaping off altogether: even escape characters stay single, so such a
    // result must not go through pvs_unescape_char.
    if (set.IsEmpty()) return text;
    std::string out;
    for (char c : text.str()) {
        // The escape character is escaped even when set lacks it; otherwise the reverse could not
        // tell a literal one from a marker. With set "," and escape "\", a,b\c becomes a\,b\\c.
        if (c == escape || std::memchr(set.c_str(), c, set.length())) out += escape;
        out += c;
    }
    return out;
}

QString pvs_double_char(const QString& text, const QString& set, char escape) {
    return toQString(pvs_escape_chars(fromLocal8Bit(text), fromLocal8Bit(set), escape));
}

StringC pvs_unescape_char(const StringC& text, char escape) {
    std::string out;
    const std::string& t = text.str();
    for (size_t i = 0; i < t.size(); ++i) {
        if (t[i] == escape) {
            // The character after an escape is copied without being tested, so a doubled escape
            // yields one. A lone escape at the end of the text is dropped.
            if (++i >= t.size()) break;
        }
        out += t[i];
    }
    return out;
}

QString pvs_unescape_qstring(const QString& text, char escape) {
    return toQString(pvs_unescape_char(fromLocal8Bit(text), escape));
}

StringC makeValidZslName(const StringC& text) {
    StringAC pieces = text.parse("~!@%^&*()-+=|\\][{}:;<>.,`/?");
    // A text with no pieces, such as one of punctuation alone, comes back unchanged rather than
    // empty, so the answer is not sure to be a usable name.
    if (pieces.IsEmpty()) return text;
    return pieces.join("_");
}

StringC pvs_trim_blanks(const StringC& text) {
    const std::string& t = text.str();
    // The kept part is the half-open range b to e; in a text of blanks alone b meets e and the
    // result is empty. Newlines are not blanks here and stay.
    size_t b = 0, e = t.size();
    while (b < e && isBlank(t[b])) ++b;
    while (e > b && isBlank(t[e - 1])) --e;
    return t.substr(b, e - b);
}

StringC pvs_collapse_blanks(const StringC& text) {
    StringC trimmed = pvs_trim_blanks(text);
    std::string out;
    for (char c : trimmed.str()) {
        // The first blank of a run is the one kept, so a tab followed by spaces stays a tab.
        if (isBlank(c) && !out.empty() && isBlank(out.back())) continue;
        out += c;
    }
    return out;
}

StringC pvs_strip_suffix(const StringC& text, const StringC& suffix) {
    if (suffix.IsEmpty() || !text.EndsWith(suffix)) return text;
    // One copy goes per call: "a.x.x" without ".x" is "a.x".
    return text.Left(text.length() - suffix.length());
}

StringC pvs_replace_char(const StringC& text, char a, char b) {
    std::string out = text.str();
    for (char& c : out)
        if (c == a) c = b;
    return out;
}
