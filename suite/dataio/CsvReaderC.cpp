/*
 * Turns a text table into one DioGroupT whose first column is the sweep and whose other columns
 * are vectors. Read goes over the lines twice: the first pass settles the separator, the header
 * and each column's kind and checks every row, the second converts the values into columns of
 * types that are then fixed. Both passes split lines with Fields and read numbers with
 * ParseComplex, and they must skip the same blank and comment lines to see the same rows. The
 * group is added to out only at the end, so a failed read adds nothing.
 */
#include "dataio/CsvReaderC.h"

#include "dio.h"

#include <cmath>
#include <set>

namespace {

// A column starts as Real and can move on to Complex or Text. Text is final: one field that is no
// number makes the whole column text.
enum class KindE { Real, Complex, Text };

bool IsComment(std::string_view t) {
    return !t.empty() && (t.front() == '#' || t.front() == '!' || t.front() == '%');
}

// The order of the list decides, not the position in the line: a line with both a comma and a tab
// is split at commas.
char Separator(std::string_view line) {
    for (char c : {',', ';', '\t'})
        if (line.find(c) != std::string_view::npos) return c;
    return 0;
}

// "re(x)" gives "x" for part 're'.
bool PartOf(const std::string& header, const char* part, std::string& name) {
    const std::string p = std::string(part) + "(";
    // At least one character must stand between the brackets: "re(x)" has 5 characters, more than
    // 3 + 1, while "re()" has 4 and is refused.
    if (header.size() > p.size() + 1 &&
        DioTextC::EqualNoCase(std::string_view(header).substr(0, p.size()), p) && header.back() == ')') {
        name = header.substr(p.size(), header.size() - p.size() - 1);
        return true;
    }
    return false;
}

} // namespace

// Empty fields are kept, also at the end: "a," gives "a" and "", because the loop runs once more
// after the last separator.
bool CsvReaderC::Fields(std::string_view line, char separator, std::vector<std::string>& fields) {
    fields.clear();
    if (separator == 0) {
        for (auto w : DioTextC::Words(line))
            fields.emplace_back(w);
        return true;
    }
    size_t i = 0;
    for (;;) {
        std::string f;
        while (i < line.size() && line[i] == ' ')
            ++i;
        if (i < line.size() && line[i] == '"') {
            ++i;
            for (;;) {
                if (i >= line.size()) return false;
                if (line[i] == '"') {
                    // A doubled quote stands for one and does not end the field: "a""b" gives a"b.
                    if (i + 1 < line.size() && line[i + 1] == '"') {
                        f += '"', i += 2;
                        continue;
                    }
                    ++i;
                    break;
                }
                f += line[i++];
            }
            while (i < line.size() && line[i] != separator)
                ++i;
        } else {
            const size_t end = line.find(separator, i);
            f = DioTextC::Trim(
                line.substr(i, end == std::string_view::npos ? std::string_view::npos : end - i));
            i = end == std::string_view::npos ? line.size() : end;
        }
        fields.push_back(std::move(f));
        if (i >= line.size()) return true;
        ++i; // the separator
    }
}

bool CsvReaderC::ParseComplex(std::string_view s, double& re, double& im) {
    s = DioTextC::Trim(s);
    if (DioTextC::ToDouble(s, re)) {
        im = 0;
        return true;
    }
    if (s.size() < 2 || (s.back() != 'j' && s.back() != 'i')) return false;
    const std::string_view body = s.substr(0, s.size() - 1);
    // The imaginary part starts at the last sign that is not an exponent's.
    size_t split = std::string_view::npos;
    // In "-3.1e-2-4i" the minus before 4 splits, giving -3.1e-2 and -4, and the one after e is
    // passed over. The search ends before index 0, so a leading sign never splits and "-2j" is
    // purely imaginary.
    for (size_t k = body.size(); k-- > 1;)
        if ((body[k] == '+' || body[k] == '-') && body[k - 1] != 'e' && body[k - 1] != 'E') {
            split = k;
            break;
        }
    if (split == std::string_view::npos) {
        re = 0;
        return DioTextC::ToDouble(body, im);
    }
    std::string_view imText = body.substr(split);
    // A bare sign means a unit imaginary part: "1-j" gives 1 and -1.
    if (imText == "+" || imText == "-")
        return DioTextC::ToDouble(body.substr(0, split), re) && (im = imText == "+" ? 1 : -1, true);
    return DioTextC::ToDouble(body.substr(0, split), re) && DioTextC::ToDouble(imText, im);
}

bool CsvReaderC::Read(DioTextC& text, DioDataC& out, DioErrorT& error) {
    text.Populate();
    // First pass: the header, the separator and the kind of every column.
    std::string_view line;
    std::vector<std::string> header, fields;
    char sep = 0;
    bool haveFormat = false, hasHeader = false;
    std::vector<KindE> kinds;
    int64_t rows = 0;
    while (text.NextLine(line)) {
        const std::string_view t = DioTextC::Trim(line);
        if (t.empty() || IsComment(t)) continue;
        if (!haveFormat) {
            sep = Separator(t);
            haveFormat = true;
            if (!Fields(t, sep, fields)) return error.Set(DioSyntaxE, text.line(), "a quote is not closed");
            // One field that is no number makes the first line a header. Otherwise the columns are
            // named column1, column2 and so on, and the line goes on below to be counted as the
            // first row.
            double re, im;
            for (const auto& f : fields)
                hasHeader = hasHeader || !ParseComplex(f, re, im);
            if (hasHeader) {
                header = fields;
                kinds.assign(fields.size(), KindE::Real);
                continue;
            }
            kinds.assign(fields.size(), KindE::Real);
            for (size_t i = 0; i < fields.size(); ++i)
                header.push_back("column" + std::to_string(i + 1));
        }
        if (!Fields(t, sep, fields)) return error.Set(DioSyntaxE, text.line(), "a quote is not closed");
        if (fields.size() != kinds.size())
            return error.Set(DioCountE, text.line(),
                             "a row of " + std::to_string(fields.size()) + " fields in a table of " +
                                 std::to_string(kinds.size()) + " columns");
        for (size_t i = 0; i < fields.size(); ++i) {
            double re, im;
            if (kinds[i] == KindE::Text) continue;
            if (!ParseComplex(fields[i], re, im)) {
                if (i == 0)
                    return error.Set(DioNumberE, text.line(),
                                     "the first column (the sweep) holds \"" + fields[i] +
                                         "\", not a number");
                // Numbers met earlier in this column become text too, since the second pass stores
                // the fields themselves.
                kinds[i] = KindE::Text;
            } else if (i == 0 && (!std::isfinite(re) || !std::isfinite(im))) {
                // NaN would pass every order check; elsewhere NaN means a missing value and stays.
                return error.Set(DioNumberE, text.line(),
                                 "the first column (the sweep) holds \"" + fields[i] +
                                     "\", not a finite number");
            } else if (im != 0 || !DioTextC::ToDouble(DioTextC::Trim(fields[i]), re)) {
                // "3+0j" has a zero imaginary part but is no plain number, so it too makes the
                // column complex. Later plain numbers do not turn it back.
                kinds[i] = KindE::Complex;
            }
        }
        ++rows;
    }
    if (rows == 0) return error.Set(DioFormatE, text.line(), "no rows of data");
    if (rows > INT32_MAX) return error.Set(DioSizeE, text.line(), "too many rows");
    std::set<std::string> seen;
    for (const auto& h : header)
        if (h.empty() || !seen.insert(h).second)
            return error.Set(DioSyntaxE, 1,
                             h.empty() ? "a column without a name"
                                       : "the column name \"" + h + "\" is used twice");

    // Columns "re(x)" and "im(x)" side by side make one complex column "x".
    std::vector<int> pairedWith(header.size(), -1);
    // Starts at 1 because the sweep is never paired. pairedWith holds the partner's index on the
    // "re" side, -2 on the "im" side, which gets no vector of its own, and -1 for a column that
    // stands alone.
    for (size_t i = 1; i + 1 < header.size(); ++i) {
        std::string a, b;
        if (PartOf(header[i], "re", a) && PartOf(header[i + 1], "im", b) && a == b &&
            kinds[i] == KindE::Real && kinds[i + 1] == KindE::Real)
            pairedWith[i] = int(i + 1), pairedWith[i + 1] = -2;
    }

    DioGroupT g;
    std::vector<DioColumnT> cols(header.size());
    for (size_t i = 0; i < header.size(); ++i) {
        cols[i].name = header[i];
        cols[i].type = kinds[i] == KindE::Text      ? QYstringT
                       : kinds[i] == KindE::Complex ? QYcomplexT
                                                    : QYrealT;
        if (pairedWith[i] >= 0) {
            PartOf(header[i], "re", cols[i].name);
            cols[i].type = QYcomplexT;
        }
        cols[i].num.reserve(size_t(rows) * (cols[i].type == QYcomplexT ? 2 : 1));
    }
    // Second pass: the values.
    text.Rewind();
    bool first = hasHeader;
    while (text.NextLine(line)) {
        const std::string_view t = DioTextC::Trim(line);
        if (t.empty() || IsComment(t)) continue;
        if (first) {
            first = false;
            continue;
        }
        // The first pass has already split this line without error into one field per column, so
        // the result needs no check and the indexing below stays in range.
        Fields(t, sep, fields);
        for (size_t i = 0; i < fields.size(); ++i) {
            if (pairedWith[i] == -2) continue;
            if (cols[i].type == QYstringT) {
                cols[i].text.push_back(fields[i]);
                continue;
            }
            double re = 0, im = 0;
            ParseComplex(fields[i], re, im);
            // With 1 under "re(x)" and 2 under "im(x)", the row stores 1, 2 in column "x".
            if (pairedWith[i] >= 0) {
                double unused = 0;
                ParseComplex(fields[size_t(pairedWith[i])], im, unused);
            }
            cols[i].num.push_back(re);
            if (cols[i].type == QYcomplexT) cols[i].num.push_back(im);
        }
    }
    g.levels.push_back(std::move(cols[0]));
    // One empty entry for the single sweep level: DioDataC::Store reads counts only from the
    // second level on.
    g.counts = {{}};
    for (size_t i = 1; i < cols.size(); ++i)
        if (pairedWith[i] != -2) g.vectors.push_back(std::move(cols[i]));
    out.groups.push_back(std::move(g));
    return true;
}
