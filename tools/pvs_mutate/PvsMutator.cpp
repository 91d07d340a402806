// Document mutations: a line-level editor over the set and get_new lines of a saved document.
#include "PvsMutator.h"

#include <cctype>
#include <sstream>
#include <vector>

namespace pvsmutate {
namespace {

// splitmix64: the same numbers everywhere, unlike the standard library's distributions.
class RandomT {
public:
    // Every seed is usable, 0 included, since Next adds its constant before it mixes.
    explicit RandomT(uint64_t seed) : state_(seed) {}
    // The state only moves on by a fixed odd step, so it takes all 2^64 values before one comes
    // again; the mixing works on the copy z. Unsigned overflow is meant to wrap here.
    uint64_t Next() {
        uint64_t z = (state_ += 0x9e3779b97f4a7c15ull);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ull;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebull;
        return z ^ (z >> 31);
    }
    // 0 .. n - 1; 0 for n 0.
    size_t Below(size_t n) { return n ? size_t(Next() % n) : 0; }
    // N comes from the table's own length, so a table can grow without a change here, but the
    // remainder taken in Below then differs and old seeds give other documents.
    template <class T, size_t N> const T& Pick(const T (&items)[N]) { return items[Below(N)]; }

private:
    uint64_t state_;
};

const char* const kNumbers[] = {"0",    "1",     "-1",   "2",    "7",   "-250",  "1000", "1e6",
                                "2.5",  "-33.3", "0.001", "9999", "3e4", "-0.5",  "500",  "65535"};
const char* const kExtremes[] = {"1e-9", "123456", "1e9", "-1e9", "2147483647", "-2147483648", "1e12", "1e300"};
const char* const kNonFinite[] = {"1e999", "-1e999", "nan"};
// The quotes belong to the entries, because changeValue replaces the whole value, its quotes
// included.
const char* const kTexts[] = {"\"\"",           "\"m1\"",         "\"x\"",        "\"v(out)\"",
                              "\"dB(v(out))\"", "\"a = \"",       "\"1/0\"",      "\"@m1\"",
                              "\"hersheyroman\"", "\"Y Axis\"",   "\"sin(\"",     "\"PVSinternal\""};
const char* const kWords[] = {"TRUE", "FALSE", "NULL", "pvsFormatScientific", "pvsDotLineType", "0", "1"};
const char* const kPositions[] = {"\"1e6\"", "\"100000\"", "\"0\"", "\"-5\"", "\"2e6\"", "\"1e12\"",
                                  "\"0.5\"", "\"3\"",      "\"\""};

struct LinesT {
    std::vector<std::string> lines;
    bool endsWithNewline = true;
};

// The last newline is kept apart because getline does not show it: "a\nb" and "a\nb\n" both give
// two lines, and only the second sets endsWithNewline. Empty text gives no lines and false, so
// join returns it empty again.
LinesT split(const std::string& text) {
    LinesT out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        out.lines.push_back(line);
    out.endsWithNewline = !text.empty() && text.back() == '\n';
    return out;
}

std::string join(const LinesT& l) {
    std::string out;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        out += l.lines[i];
        if (i + 1 < l.lines.size() || l.endsWithNewline) out += '\n';
    }
    return out;
}

// The value of a line "\tset(var, \"Name\", value);": where it starts and its length; false otherwise.
bool setValue(const std::string& line, size_t& at, size_t& length) {
    // A line that holds "set(" has at least four characters, so size() - 2 below cannot wrap.
    const size_t open = line.find("set(");
    if (open == std::string::npos || line.compare(line.size() - 2, 2, ");") != 0) return false;
    // The value follows the second comma outside quotes.
    int commas = 0;
    bool quoted = false;
    for (size_t i = open + 4; i < line.size(); ++i) {
        const char c = line[i];
        // An escaped character inside quotes is skipped, so that \" does not end the string and
        // expose its commas.
        if (c == '\\' && quoted) {
            ++i;
        } else if (c == '"') {
            quoted = !quoted;
        } else if (c == ',' && !quoted && ++commas == 2) {
            at = i + 1;
            while (at < line.size() && line[at] == ' ')
                ++at;
            if (at + 2 > line.size()) return false;
            // The last two characters, ");", are not part of the value. In set(a, "N", 5); with 15
            // characters the value starts at 12, and 15 - 2 - 12 leaves length 1. An empty value
            // gives false, though at has been written by then.
            length = line.size() - 2 - at;
            return length > 0;
        }
    }
    return false;
}

// Indexes of the lines a mutation may pick. They hold only until a line is inserted or erased.
std::vector<size_t> setLines(const LinesT& l, const OptionsT& o) {
    std::vector<size_t> out;
    size_t at = 0, length = 0;
    for (size_t i = 0; i < l.lines.size(); ++i) {
        const std::string& line = l.lines[i];
        if (line.find("\"Uid\"") != std::string::npos) continue;
        if (o.ordinary && line.find("\"Status\"") != std::string::npos) continue;
        if (setValue(line, at, length)) out.push_back(i);
    }
    return out;
}

// The first character decides: -250 and .5 count as numbers, while a "nan" put in by an earlier
// step counts as a word from then on.
bool isNumber(const std::string& v) {
    return !v.empty() && (std::isdigit(static_cast<unsigned char>(v[0])) || v[0] == '-' || v[0] == '.');
}

// The new value is of the old one's kind: text, number or word. It can happen to equal the old
// one, so a step may change nothing.
void changeValue(LinesT& l, RandomT& r, const OptionsT& o) {
    const std::vector<size_t> lines = setLines(l, o);
    if (lines.empty()) return;
    std::string& line = l.lines[lines[r.Below(lines.size())]];
    size_t at = 0, length = 0;
    // The result needs no check: setLines took only lines where this succeeds, and the length
    // above 0 makes old[0] valid.
    setValue(line, at, length);
    const std::string old = line.substr(at, length);
    std::string value;
    // With nonFinite set and ordinary not, a number becomes non-finite in 1 of 8 draws, extreme in
    // 7 of 24 and plain in 14 of 24. Below is called only for options that are on, so the same
    // seed with other options takes another course.
    if (old[0] == '"')
        value = r.Pick(kTexts);
    else if (isNumber(old))
        value = o.nonFinite && r.Below(8) == 0 ? r.Pick(kNonFinite)
                : !o.ordinary && r.Below(3) == 0 ? r.Pick(kExtremes)
                                                 : r.Pick(kNumbers);
    else
        value = r.Pick(kWords);
    line.replace(at, length, value);
}

// The lines where a plot's block ends ("set(goId0, \"InitPlot\", 0);"): where its traces, axes and the
// trace variable of its last trace exist.
std::vector<size_t> plotEnds(const LinesT& l) {
    std::vector<size_t> out;
    for (size_t i = 0; i < l.lines.size(); ++i)
        if (l.lines[i].find("\"InitPlot\", 0);") != std::string::npos && l.lines[i].find("set(goId0") != std::string::npos)
            out.push_back(i);
    return out;
}

void addObject(LinesT& l, RandomT& r, const OptionsT& o) {
    // Searched afresh on each call, since an earlier step may have erased an InitPlot line or
    // changed its 0, after which that plot takes no more objects.
    const std::vector<size_t> ends = plotEnds(l);
    if (ends.empty()) return;
    const size_t at = ends[r.Below(ends.size())];
    // Only m1 to m5 are given, so several added objects can share a name.
    const std::string name = "\"m" + std::to_string(1 + r.Below(5)) + "\"";
    std::string line;
    switch (r.Below(4)) {
    case 0:
        line = "markerID = get_new(traceID, \"MarkerNew\", " + name + ", " + r.Pick(kPositions) + ", 0, \"\", \"\", " +
               std::to_string(r.Below(4)) + ", \"\");";
        break;
    case 1:
        line = "markerID = get_new(traceID, \"MarkerNew\", " + name + ", " + r.Pick(kPositions) +
               ", 0, \"PVSinternal\", \"\", 1, \"m1\");";
        break;
    case 2:
        // The cast comes before the subtraction to give -1 to 2; in size_t, 0 - 1 would wrap to a
        // huge number.
        line = "get_new(goId0, \"LineMarkerNew\", " + name + ", " + r.Pick(kPositions) + ", " +
               std::to_string(r.Below(2)) + ", \"250\", \"\", 8, " + std::to_string(int(r.Below(4)) - 1) + ");";
        break;
    default: {
        auto offset = [&] {
            return std::string(!o.ordinary && r.Below(3) == 0 ? r.Pick(kExtremes) : r.Pick(kNumbers));
        };
        // x is drawn in a statement of its own, because the operands of + may be evaluated in
        // either order and two calls in one expression could trade places.
        const std::string x = offset();
        line = "legendID = get_new(goId0, \"Legend\", " + x + ", " + offset() + ");";
        break;
    }
    }
    l.lines.insert(l.lines.begin() + long(at), line);
}

} // namespace

// Half of the steps change a value; erasing, swapping and adding get a sixth each. A step that
// finds no fitting line still counts, and with steps at 0 or below the text comes back unchanged.
std::string Mutate(const std::string& text, uint64_t seed, const OptionsT& options) {
    LinesT l = split(text);
    RandomT r(seed);
    for (int step = 0; step < options.steps; ++step) {
        // Taken anew in every step, because erasing and inserting shift the indexes.
        const std::vector<size_t> lines = setLines(l, options);
        switch (r.Below(6)) {
        case 0:
        case 1:
        case 2:
            changeValue(l, r, options);
            break;
        case 3:
            if (!lines.empty()) l.lines.erase(l.lines.begin() + long(lines[r.Below(lines.size())]));
            break;
        case 4:
            // Two neighbouring set lines of one block change places.
            if (!lines.empty()) {
                const size_t i = lines[r.Below(lines.size())];
                // The last line has no neighbour to swap with, so the step then does nothing.
                if (i + 1 < l.lines.size() && l.lines[i + 1].find("set(") != std::string::npos)
                    std::swap(l.lines[i], l.lines[i + 1]);
            }
            break;
        default:
            addObject(l, r, options);
            break;
        }
    }
    return join(l);
}

} // namespace pvsmutate
