// Vertex texts of the shape traces: writer, small-value format rule, parser and "DataPointsList".
#include "shape/pvs_vertex_expression.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

// Serves both as the digits of the starting format and as the base of the threshold in isSmall.
constexpr int32_t kDigits = 6;
// Digits past the format's before the exact round-trip form takes over.
constexpr int32_t kMoreDigits = 12;

bool isBlank(char c) {
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\v' || c == '\f';
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && isBlank(s.front())) s.remove_prefix(1);
    while (!s.empty() && isBlank(s.back())) s.remove_suffix(1);
    return s;
}

// Every occurrence of the pattern removed, anywhere in the text.
std::string removeAll(std::string s, std::string_view pattern) {
    std::string out;
    out.reserve(s.size());
    size_t from = 0;
    for (size_t at = s.find(pattern); at != std::string::npos; at = s.find(pattern, from)) {
        out.append(s, from, at - from);
        // The search goes on behind the removed piece, so a pattern that forms only by joining the
        // remains is not removed.
        from = at + pattern.size();
    }
    out.append(s, from, std::string::npos);
    return out;
}

// Parts between separators, empty parts kept.
std::vector<std::string_view> splitKeepingEmpty(std::string_view s, std::string_view separator) {
    std::vector<std::string_view> parts;
    size_t from = 0;
    for (size_t at = s.find(separator); at != std::string_view::npos; at = s.find(separator, from)) {
        parts.push_back(s.substr(from, at - from));
        from = at + separator.size();
    }
    // The tail is always added, so "a,,b" gives three parts and an empty text gives one empty
    // part, never none.
    parts.push_back(s.substr(from));
    return parts;
}

// A small value makes the whole set Scientific: 6 decimals would print it as 0.000000.
bool isSmall(double v) {
    const double m = std::fabs(v);
    // 0.0001 has a logarithm of -4, which is not above 4, so it is not small; 0.00005 rounds up to
    // 5 and is. Zero gives infinity and counts as small.
    return m < 1.0 && std::ceil(std::fabs(std::log10(m))) > kDigits - 2;
}

bool readsBackAs(const std::string& text, double value) {
    char* end = nullptr;
    const double back = std::strtod(text.c_str(), &end);
    // The whole text must be consumed and compare equal; NaN therefore never reads back.
    return end && *end == '\0' && back == value;
}

// The shortest "%g" text that reads back as the value.
std::string shortestExact(double value) {
    char buffer[40];
    // Seventeen significant digits are enough for any finite double, so the last round always
    // holds an exact text; 0.1 already stops at one digit.
    for (int p = 1; p <= 17; ++p) {
        std::snprintf(buffer, sizeof buffer, "%.*g", p, value);
        if (readsBackAs(buffer, value)) break;
    }
    return buffer;
}

VertexItemsT formatAll(const std::vector<double>& values, size_t n) {
    // Only the first n values choose the format, so a value beyond the common length cannot turn
    // the written ones Scientific.
    const NumberFormatT format = chooseValuesFormat(std::vector<double>(values.begin(), values.begin() + long(n)));
    VertexItemsT out;
    out.reserve(n);
    for (size_t i = 0; i < n; ++i) out.push_back(formatVertexValue(values[i], format));
    return out;
}

// Current items replace new ones where the user wrote a name, an expression or nothing.
void keepHandWritten(const VertexItemsT& currentX, const VertexItemsT& currentY, VertexItemsT& x, VertexItemsT& y) {
    // Items are matched by index, and x and y are decided separately: with a current vertex of x
    // "A" and y "2", "A" stays while y takes the new value.
    for (size_t i = 0; i < currentX.size() && i < x.size(); ++i) {
        if (currentX[i].IsEmpty() || !isPlainNumber(currentX[i])) x[i] = currentX[i];
        if (i < currentY.size() && i < y.size() && (currentY[i].IsEmpty() || !isPlainNumber(currentY[i])))
            y[i] = currentY[i];
    }
}

// The text of a list item: texts as they are, numbers written exactly; other values have none.
bool itemText(const PVvalT* v, StringC& out) {
    if (!v) return false;
    if (v->IsText()) return out = v->AsString(), true;
    if (v->Type() == PVintE) return out = StringC(std::to_string(v->AsInt())), true;
    // Takes the exact form rather than a fixed digit count, so a script's real keeps its value
    // when the text is read again.
    if (v->Type() == PVrealE) return out = StringC(shortestExact(v->AsReal())), true;
    return false;
}

} // namespace

bool isPlainNumber(const StringC& text) {
    if (text.IsEmpty()) return false;
    char* end = nullptr;
    std::strtold(text.c_str(), &end);
    // At least one character must be read and nothing may follow: "1e3" and " 5" pass, "5 " and
    // "A+1" do not.
    return end && end != text.c_str() && *end == '\0';
}

bool arePlainNumbers(const StringC& a, const StringC& b) {
    return isPlainNumber(a) && isPlainNumber(b);
}

StringC writePlotVs(const VertexItemsT& x, const VertexItemsT& y) {
    if (x.empty() || y.empty()) return StringC();
    const size_t n = std::min(x.size(), y.size());
    // The fixed part is 14 characters, covered by 16; the 2 added per vertex cover its two commas.
    size_t length = 16;
    for (size_t i = 0; i < n; ++i) length += x[i].str().size() + y[i].str().size() + 2;
    // Built in one growing string: a vertex list has no length limit.
    std::string s;
    s.reserve(length);
    s += "plot_vs([";
    // The y items come first although x is the first parameter; parsePlotVs relies on the same
    // order.
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ',';
        s += y[i].str();
    }
    s += "],[";
    for (size_t i = 0; i < n; ++i) {
        if (i) s += ',';
        s += x[i].str();
    }
    s += "])";
    return StringC(std::move(s));
}

NumberFormatT chooseValuesFormat(const std::vector<double>& values) {
    NumberFormatT format = NumberFormatT::Init(pvsFormatAutomatic, kDigits, 0);
    // One small value switches the whole set: 0 beside 100 makes both Scientific.
    for (double v : values)
        if (isSmall(v)) format.type = pvsFormatScientific;
    return format;
}

// Lets each axis decide for itself, so a small x does not change how the y values are written.
NumberFormatT chooseAxisFormat(double first, double second, NumberFormatT format) {
    if (isSmall(first) || isSmall(second)) format.type = pvsFormatScientific;
    return format;
}

StringC formatVertexValue(double value, const NumberFormatT& format) {
    StringC text = formatRealValue(value, format);
    // Infinity and NaN leave with their first text, since more digits cannot improve them.
    if (!std::isfinite(value) || readsBackAs(text.str(), value)) return text;
    NumberFormatT more = format;
    // Starting from 6 digits this tries 7 to 18 and stops at the first text that reads back,
    // keeping the format's type and the text as short as it allows.
    for (int32_t d = format.digits + 1; d <= format.digits + kMoreDigits; ++d) {
        more.digits = d;
        formatRealValue(text, value, more);
        if (readsBackAs(text.str(), value)) return text;
    }
    // Reached when the format fails even with the extra digits; exactness then outweighs the
    // chosen format.
    return StringC(shortestExact(value));
}

StringC buildVertexExpression(const StringC& current, int32_t minimum, const std::vector<double>& x,
                              const std::vector<double>& y) {
    if (x.empty() || y.empty()) return StringC();
    const size_t n = std::min(x.size(), y.size());
    VertexItemsT newX = formatAll(x, n);
    VertexItemsT newY = formatAll(y, n);
    if (!current.IsEmpty()) {
        VertexItemsT curX, curY;
        getVertexTexts(current, minimum, curX, curY);
        // Hand-written items are kept only when the vertex counts agree, since the index is the
        // only link between old and new. If the current text did not parse, the fallback triangle
        // stands here, but its items are plain numbers and replace nothing.
        if (!curX.empty() && curX.size() == newX.size()) keepHandWritten(curX, curY, newX, newY);
    }
    return writePlotVs(newX, newY);
}

StringC buildBoxExpression(double x1, double y1, double x2, double y2, const StringC& current) {
    const NumberFormatT base = NumberFormatT::Init(pvsFormatAutomatic, kDigits, 0);
    const NumberFormatT fx = chooseAxisFormat(x1, x2, base);
    const NumberFormatT fy = chooseAxisFormat(y1, y2, base);
    VertexItemsT x{formatVertexValue(x1, fx), formatVertexValue(x2, fx)};
    VertexItemsT y{formatVertexValue(y1, fy), formatVertexValue(y2, fy)};
    VertexItemsT curX, curY;
    // Corners fall back to "0" and "1" when the current text is empty or not a five-point form; as
    // plain numbers they never override the new values.
    getBoxCornerTexts(current, curX, curY);
    keepHandWritten(curX, curY, x, y);
    return expandBoxCorners(x, y);
}

StringC expandBoxCorners(const VertexItemsT& x, const VertexItemsT& y) {
    if (x.size() != 2 || y.size() != 2) return StringC();
    const StringC &a = x[0], &c = x[1], &b = y[0], &d = y[1];
    // The path runs (a,b), (a,d), (c,d), (c,b) and back to (a,b). Corners (1,2) and (3,5) give
    // "plot_vs([2,5,5,2,2],[1,1,3,3,1])". The reader of corners depends on this order.
    return writePlotVs({a, a, c, c, a}, {b, d, d, b, b});
}

bool PlotVsParseT::parsePlotVs(int32_t expectedCount) {
    // After a success the stored result stands, and a further call does not check its expected
    // count.
    if (parsed) return true;
    if (source.IsEmpty()) return false;
    // Taking off both ends turns "plot_vs([1,2],[3,4])" into "1,2],[3,4", which the next split
    // cuts into the y list "1,2" and the x list "3,4".
    const std::string rest = removeAll(removeAll(source.str(), "plot_vs(["), "])");
    const std::vector<std::string_view> lists = splitKeepingEmpty(rest, "],[");
    if (lists.size() != 2) return false;
    const std::vector<std::string_view> ys = splitKeepingEmpty(lists[0], ",");
    const std::vector<std::string_view> xs = splitKeepingEmpty(lists[1], ",");
    const size_t n = xs.size();
    // Counts are checked before anything is stored, so a refusal leaves the item lists empty and
    // count at -1. An expected count of 0 or less accepts any length.
    if (!(expectedCount <= 0 || size_t(expectedCount) == n) || n != ys.size()) return false;
    x.reserve(n);
    y.reserve(n);
    for (size_t i = 0; i < n; ++i) {
        StringC xi{std::string(trimmed(xs[i]))};
        StringC yi{std::string(trimmed(ys[i]))};
        // Names, expressions and empty items are accepted; they only clear the flag, and one such
        // item is enough.
        if (xi.IsEmpty() || yi.IsEmpty() || !arePlainNumbers(xi, yi)) allNumeric = 0;
        x.push_back(std::move(xi));
        y.push_back(std::move(yi));
    }
    count = int32_t(n);
    parsed = true;
    return true;
}

void getBoxCornerTexts(const StringC& text, VertexItemsT& x, VertexItemsT& y) {
    PlotVsParseT p(text);
    if (p.parsePlotVs(5)) {
        // Points 0 and 2 are the opposite corners in the order expandBoxCorners writes; the other
        // three repeat their values.
        x = {p.x[0], p.x[2]};
        y = {p.y[0], p.y[2]};
    } else {
        x = {"0", "1"};
        y = {"0", "1"};
    }
}

void getLineVertexTexts(const StringC& text, VertexItemsT& x, VertexItemsT& y) {
    PlotVsParseT p(text);
    // Exactly two vertices are required; a longer list gets the default line instead of being cut.
    if (p.parsePlotVs(2)) {
        x = std::move(p.x);
        y = std::move(p.y);
    } else {
        x = {"0", "1"};
        y = {"1", "1"};
    }
}

void getVertexTexts(const StringC& text, int32_t minimum, VertexItemsT& x, VertexItemsT& y) {
    PlotVsParseT p(text);
    // The count must exceed the minimum: with a minimum of 2, two vertices give the triangle and
    // three are taken.
    if (p.parsePlotVs(0) && p.count > minimum) {
        x = std::move(p.x);
        y = std::move(p.y);
    } else {
        x = {"0", "1", "2"};
        y = {"0", "1", "0"};
    }
}

bool readDataPointsList(const PVvalT& value, int32_t minimum, VertexItemsT& x, VertexItemsT& y,
                        int32_t& allNumeric) {
    // Emptied first, so that each refusal below leaves both outputs empty.
    x.clear();
    y.clear();
    const PVvalT::ListT* outer = value.GetList();
    if (!outer || outer->size() != 2 || !(*outer)[0] || !(*outer)[1]) return false;
    const PVvalT::ListT* xs = (*outer)[0]->GetList();
    const PVvalT::ListT* ys = (*outer)[1]->GetList();
    if (!xs || !ys || xs->size() != ys->size() || int64_t(xs->size()) < minimum) return false;
    // Items gather in local lists and move out only at the end, so an item refused midway leaves
    // no partial vertices with the caller.
    VertexItemsT outX, outY;
    allNumeric = 1;
    for (size_t i = 0; i < xs->size(); ++i) {
        StringC xi, yi;
        if (!itemText((*xs)[i], xi) || !itemText((*ys)[i], yi)) return false;
        // A text item that is not a number does not refuse the value; it only marks the set as not
        // purely numeric.
        if (xi.IsEmpty() || !isPlainNumber(xi) || yi.IsEmpty() || !isPlainNumber(yi)) allNumeric = 0;
        outX.push_back(std::move(xi));
        outY.push_back(std::move(yi));
    }
    x = std::move(outX);
    y = std::move(outY);
    return true;
}
