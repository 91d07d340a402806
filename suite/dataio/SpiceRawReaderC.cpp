#include "dataio/SpiceRawReaderC.h"

#include "dio.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>
#include <map>
#include <memory>

namespace {

// Sanity bound on the declared variable count; real files have thousands at most.
constexpr int64_t maxVariables = 1 << 20;

struct RawVarT {
    std::string name, quantity;
};

struct RawPlotT {
    std::string title, date, name;
    bool complex = false;
    std::vector<RawVarT> vars;
    std::vector<int64_t> dims;
    int64_t points = -1;
    std::vector<std::vector<double>> values; // per variable; complex as (re, im) pairs
    const char* binary = nullptr;            // the values of a binary plot, point after point
    uint64_t binaryOffset = 0;               // where they start in the file
    std::string path;                        // the file
    int line = 0;                            // of the "Binary:" or "Values:" line
};

// Units of the quantities SPICE names.
const std::pair<const char*, const char*> quantityUnits[] = {
    {"voltage", "V"}, {"current", "A"}, {"time", "s"}, {"frequency", "Hz"}, {"power", "W"},
};

// Header keys, compared without regard to case, with what they set.
enum class KeyE {
    Title,
    Date,
    Plotname,
    Flags,
    NoVariables,
    NoPoints,
    Dimensions,
    Variables,
    Values,
    Binary
};
const std::pair<const char*, KeyE> headerKeys[] = {
    {"title", KeyE::Title},
    {"date", KeyE::Date},
    {"plotname", KeyE::Plotname},
    {"flags", KeyE::Flags},
    {"no. variables", KeyE::NoVariables},
    {"no. points", KeyE::NoPoints},
    {"dimensions", KeyE::Dimensions},
    {"variables", KeyE::Variables},
    {"values", KeyE::Values},
    {"binary", KeyE::Binary},
};

class ReaderC {
public:
    ReaderC(DioTextC& t, DioErrorT& e) : text_(t), err_(e) {}

    // Reads one plot; false at the end of the file (done set) or on an error.
    bool ReadPlot(RawPlotT& plot, bool& done) {
        std::string_view line;
        int64_t nvars = -1;
        bool sawPlot = false;
        while (text_.NextLine(line)) {
            const std::string_view t = DioTextC::Trim(line);
            if (t.empty()) continue;
            const size_t colon = t.find(':');
            if (colon == std::string_view::npos)
                return err_.Set(DioSyntaxE, text_.line(), "expected a \"Key: value\" line");
            const std::string key = DioTextC::Lower(DioTextC::Trim(t.substr(0, colon)));
            const std::string_view value = DioTextC::Trim(t.substr(colon + 1));
            const KeyE* k = nullptr;
            for (const auto& [name, id] : headerKeys)
                if (key == name) k = &id;
            sawPlot = true;
            if (!k) continue; // Command:, Option:, Offset: and the like carry nothing we keep
            switch (*k) {
            case KeyE::Title:
                plot.title = value;
                break;
            case KeyE::Date:
                plot.date = value;
                break;
            case KeyE::Plotname:
                plot.name = value;
                break;
            case KeyE::Flags:
                for (auto w : DioTextC::Words(value)) {
                    const std::string f = DioTextC::Lower(w);
                    if (f == "complex")
                        plot.complex = true;
                    else if (f == "compressed" || f == "fastaccess")
                        return err_.Set(DioUnsupportedE, text_.line(),
                                        "the \"" + f + "\" layout is not supported");
                }
                break;
            case KeyE::NoVariables:
                if (!DioTextC::ToLong(value, nvars) || nvars < 1 || nvars > maxVariables)
                    return err_.Set(DioNumberE, text_.line(),
                                    "bad variable count \"" + std::string(value) + "\"");
                break;
            case KeyE::NoPoints:
                if (!DioTextC::ToLong(value, plot.points) || plot.points < 0)
                    return err_.Set(DioNumberE, text_.line(),
                                    "bad point count \"" + std::string(value) + "\"");
                break;
            case KeyE::Dimensions:
                plot.dims.clear();
                for (size_t from = 0; from <= value.size();) {
                    size_t comma = value.find(',', from);
                    if (comma == std::string_view::npos) comma = value.size();
                    int64_t d;
                    if (!DioTextC::ToLong(DioTextC::Trim(value.substr(from, comma - from)), d) || d < 1)
                        return err_.Set(DioNumberE, text_.line(),
                                        "bad dimensions \"" + std::string(value) + "\"");
                    plot.dims.push_back(d);
                    from = comma + 1;
                }
                if (!DimensionsFit(plot.dims))
                    return err_.Set(DioSizeE, text_.line(),
                                    "\"Dimensions: " + std::string(value) + "\" is larger than the file");
                break;
            case KeyE::Variables:
                if (nvars < 0)
                    return err_.Set(DioSyntaxE, text_.line(),
                                    "\"Variables:\" comes before \"No. Variables:\"");
                if (!ReadVariables(plot, nvars, value)) return false;
                break;
            case KeyE::Values:
            case KeyE::Binary:
                plot.line = text_.line();
                if (plot.vars.empty())
                    return err_.Set(DioSyntaxE, text_.line(), "values come before the variables");
                if (plot.points < 0) return err_.Set(DioSyntaxE, text_.line(), "no \"No. Points:\" line");
                return *k == KeyE::Values ? ReadAscii(plot, value) : ReadBinary(plot);
            }
        }
        if (sawPlot) return err_.Set(DioTruncatedE, text_.line(), "the file ends inside a plot header");
        done = true;
        return false;
    }

private:
    DioTextC& text_;
    DioErrorT& err_;

    // The product of the dimensions, in 64 bits without overflow, must not exceed the points the file
    // can hold (each takes at least a byte).
    bool DimensionsFit(const std::vector<int64_t>& dims) const {
        uint64_t product = 1;
        for (int64_t d : dims)
            if (__builtin_mul_overflow(product, uint64_t(d), &product)) return false;
        return product <= uint64_t(text_.size());
    }

    bool ReadVariables(RawPlotT& plot, int64_t n, std::string_view first) {
        std::string_view line = first;
        for (int64_t i = 0; i < n; ++i) {
            if (i > 0 || first.empty())
                if (!text_.NextLine(line))
                    return err_.Set(DioTruncatedE, text_.line(), "the file ends inside the variable list");
            const auto w = DioTextC::Words(DioTextC::Trim(line));
            int64_t idx;
            if (w.size() < 3 || !DioTextC::ToLong(w[0], idx))
                return err_.Set(DioSyntaxE, text_.line(), "expected \"index name type\"");
            if (idx != i)
                return err_.Set(DioCountE, text_.line(),
                                "variable " + std::to_string(i) + " is numbered " + std::string(w[0]));
            plot.vars.push_back({std::string(w[1]), DioTextC::Lower(w[2])});
        }
        return true;
    }

    bool ParseValue(std::string_view tok, bool complex, std::vector<double>& into) {
        if (!complex) {
            double v;
            if (!DioTextC::ToDouble(tok, v))
                return err_.Set(DioNumberE, text_.line(), "bad number \"" + std::string(tok) + "\"");
            into.push_back(v);
            return true;
        }
        const size_t comma = tok.find(',');
        double re, im = 0;
        if (comma == std::string_view::npos ? !DioTextC::ToDouble(tok, re)
                                            : !DioTextC::ToDouble(tok.substr(0, comma), re) ||
                                                  !DioTextC::ToDouble(tok.substr(comma + 1), im))
            return err_.Set(DioNumberE, text_.line(), "bad complex number \"" + std::string(tok) + "\"");
        into.push_back(re);
        into.push_back(im);
        return true;
    }

    bool ReadAscii(RawPlotT& plot, std::string_view rest) {
        text_.Populate();
        const size_t nv = plot.vars.size();
        plot.values.assign(nv, {});
        // Never trust the declared count for memory: a value takes at least two bytes of text.
        const int64_t room = int64_t(text_.Rest().size() / 2 / nv) + 1;
        for (auto& v : plot.values)
            v.reserve(size_t(std::min(plot.points, room)) * (plot.complex ? 2 : 1));
        std::vector<std::string_view> words = DioTextC::Words(rest);
        size_t at = 0;
        std::string_view line;
        auto next = [&](std::string_view& tok) {
            while (at >= words.size()) {
                if (!text_.NextLine(line)) return false;
                words = DioTextC::Words(DioTextC::Trim(line));
                at = 0;
            }
            tok = words[at++];
            return true;
        };
        for (int64_t p = 0; p < plot.points; ++p) {
            std::string_view tok;
            int64_t idx;
            if (!next(tok))
                return err_.Set(DioTruncatedE, text_.line(),
                                "the file ends after " + std::to_string(p) + " of " +
                                    std::to_string(plot.points) + " points");
            if (!DioTextC::ToLong(tok, idx) || idx != p)
                return err_.Set(DioCountE, text_.line(),
                                "expected point " + std::to_string(p) + ", found \"" + std::string(tok) +
                                    "\"");
            for (size_t v = 0; v < nv; ++v) {
                if (!next(tok))
                    return err_.Set(DioTruncatedE, text_.line(),
                                    "the file ends inside point " + std::to_string(p));
                if (!ParseValue(tok, plot.complex, plot.values[v])) return false;
            }
        }
        if (at < words.size())
            return err_.Set(DioCountE, text_.line(), "more values than \"No. Points:\" declares");
        // Whole points beyond the declared count: count them, so that the error names both numbers.
        const DioTextC::MarkT end = text_.Mark();
        int64_t held = plot.points;
        int firstExtraLine = 0;
        for (;;) {
            std::string_view tok;
            int64_t idx;
            if (!next(tok) || !DioTextC::ToLong(tok, idx) || idx != held) break;
            if (held == plot.points) firstExtraLine = text_.line();
            bool whole = true;
            for (size_t v = 0; v < nv && whole; ++v)
                whole = next(tok) && tok.find(':') == std::string_view::npos;
            if (!whole) break;
            ++held;
        }
        if (held > plot.points)
            return err_.Set(DioCountE, firstExtraLine,
                            "plot \"" + plot.name + "\" holds " + std::to_string(held) +
                                " points, \"No. Points:\" declares " + std::to_string(plot.points));
        text_.Back(end);
        return true;
    }

    bool ReadBinary(RawPlotT& plot) {
        const size_t nv = plot.vars.size();
        const size_t per = plot.complex ? 2 : 1;
        const std::string_view rest = text_.Rest();
        const uint64_t pointBytes = uint64_t(nv) * per * sizeof(double);
        if (uint64_t(plot.points) > rest.size() / pointBytes)
            return err_.Set(plot.points > int64_t(text_.size()) ? DioSizeE : DioTruncatedE, text_.line(),
                            "\"No. Points: " + std::to_string(plot.points) + "\" needs " +
                                std::to_string(uint64_t(plot.points) * pointBytes) + " bytes, the file has " +
                                std::to_string(rest.size()) + " left");
        const size_t np = size_t(plot.points);
        plot.binary = rest.data();
        plot.binaryOffset = text_.Offset();
        plot.path = text_.path();
        text_.Skip(np * pointBytes);
        return CheckBinaryEnd(plot, pointBytes);
    }

    // What follows a binary section is the end of the file or the next plot's header. Points beyond
    // the declared count (a simulator's interpolated output can write a few more than it declares) are
    // named with both counts instead of failing on the next header line.
    bool CheckBinaryEnd(const RawPlotT& plot, uint64_t pointBytes) {
        const std::string_view rest = text_.Rest();
        if (StartsHeader(rest)) return true;
        uint64_t extra = 1;
        while (extra * pointBytes < rest.size() && !StartsHeader(rest.substr(extra * pointBytes)))
            ++extra;
        if (extra * pointBytes <= rest.size())
            return err_.Set(DioCountE, plot.line,
                            "the binary section of plot \"" + plot.name + "\" holds " +
                                std::to_string(uint64_t(plot.points) + extra) + " points, \"No. Points:\" declares " +
                                std::to_string(plot.points));
        return err_.Set(DioCountE, plot.line,
                        std::to_string(rest.size()) + " bytes after the " + std::to_string(plot.points) +
                            " points of plot \"" + plot.name + "\" are neither points nor a plot header");
    }

    // True at the end of the file (blanks only) or where a header line of a known key starts. Any "Key:"
    // would do for text, but eight bytes of a double often look like one: only the keys themselves
    // keep a long binary section from ending at a chance match.
    static bool StartsHeader(std::string_view s) {
        size_t i = 0;
        while (i < s.size() && (s[i] == ' ' || s[i] == '\t' || s[i] == '\r' || s[i] == '\n'))
            ++i;
        if (i == s.size()) return true;
        const size_t start = i;
        for (; i < s.size() && i - start < 64; ++i) {
            const unsigned char c = static_cast<unsigned char>(s[i]);
            if (c == ':') return i > start && IsHeaderKey(s.substr(start, i - start));
            if (!(std::isalnum(c) || c == ' ' || c == '.' || c == '_' || c == '-')) return false;
        }
        return false;
    }

    static bool IsHeaderKey(std::string_view key) {
        for (const auto& [name, k] : headerKeys) {
            const std::string_view n(name);
            if (n.size() != key.size()) continue;
            bool same = true;
            for (size_t j = 0; j < n.size() && same; ++j)
                same = std::tolower(static_cast<unsigned char>(key[j])) == n[j];
            if (same) return true;
        }
        return false;
    }
};

// Columns of a binary plot in memory: the points go in blocks that stay in cache while every column
// takes its values from them.
void Materialize(RawPlotT& plot) {
    if (!plot.binary) return;
    const size_t nv = plot.vars.size(), per = plot.complex ? 2 : 1, np = size_t(plot.points);
    const size_t stride = nv * per * sizeof(double);
    plot.values.resize(nv);
    for (auto& v : plot.values)
        v.resize(np * per);
    constexpr size_t block = 2048;
    for (size_t p0 = 0; p0 < np; p0 += block) {
        const size_t p1 = std::min(np, p0 + block);
        for (size_t v = 0; v < nv; ++v)
            for (size_t p = p0; p < p1; ++p)
                std::memcpy(plot.values[v].data() + p * per,
                            plot.binary + p * stride + v * per * sizeof(double), per * sizeof(double));
    }
    plot.binary = nullptr;
}

std::string NonFiniteSweep(const RawPlotT& p) {
    return "the sweep \"" + p.vars[0].name + "\" of plot \"" + p.name + "\" holds a value that is not a finite number";
}

// The binary section of a single plot, read where the file has it when the dataset is written; the
// sweep is checked for finite values as it passes.
std::shared_ptr<const DioSectionT> Section(const RawPlotT& plot) {
    auto s = std::make_shared<DioSectionT>();
    s->path = plot.path;
    s->offset = plot.binaryOffset;
    s->rowDoubles = plot.vars.size() * (plot.complex ? 2 : 1);
    s->rows = plot.points;
    s->sweepDouble = 0;
    s->sweepError = NonFiniteSweep(plot);
    s->line = plot.line;
    return s;
}

// A column that reads variable v of a single binary plot from its section.
void Strided(const RawPlotT& plot, const std::shared_ptr<const DioSectionT>& section, size_t v, int per,
             DioColumnT& c) {
    c.section = section;
    c.first = v * (plot.complex ? 2 : 1);
    c.per = per;
    c.count = plot.points;
}

// The sweep (variable 0, real part) must be finite: NaN compares false with everything, and an infinite
// sweep has no scale; dependent NaNs stay, they mean missing values.
bool FiniteSweep(const RawPlotT& plot) {
    const size_t per = plot.complex ? 2 : 1;
    if (plot.binary) {
        const size_t stride = plot.vars.size() * per * sizeof(double);
        for (int64_t p = 0; p < plot.points; ++p) {
            double v;
            std::memcpy(&v, plot.binary + size_t(p) * stride, sizeof v);
            if (!std::isfinite(v)) return false;
        }
        return true;
    }
    if (plot.values.empty()) return true;
    const auto& v = plot.values[0];
    for (size_t i = 0; i < v.size(); i += per)
        if (!std::isfinite(v[i])) return false;
    return true;
}

std::string GroupKey(const RawPlotT& p) {
    std::string key = p.name + (p.complex ? "\1c" : "\1r");
    for (const auto& v : p.vars)
        key += "\1" + v.name;
    return key;
}

DioColumnT Column(const RawVarT& v, int type) {
    DioColumnT c;
    c.name = v.name;
    c.type = type;
    c.attrs.set("quantity", v.quantity);
    for (const auto& [q, unit] : quantityUnits)
        if (v.quantity == q) c.attrs.set("unit", unit);
    return c;
}

// The sweep of variable 0, real part only.
DioColumnT SweepColumn(const RawPlotT& p) {
    DioColumnT c = Column(p.vars[0], QYrealT);
    const auto& v = p.values[0];
    if (!p.complex)
        c.num = v;
    else
        for (size_t i = 0; i < v.size(); i += 2)
            c.num.push_back(v[i]);
    return c;
}

DioColumnT StepColumn(int64_t n) {
    DioColumnT c;
    c.name = "step";
    for (int64_t i = 1; i <= n; ++i)
        c.num.push_back(double(i));
    return c;
}

bool MakeGroup(std::vector<RawPlotT*>& plots, DioGroupT& g, DioErrorT& err) {
    const RawPlotT& first = *plots[0];
    const bool inPlace = plots.size() == 1 && first.binary;
    if (!inPlace)
        for (RawPlotT* p : plots) {
            Materialize(*p);
            if (!FiniteSweep(*p)) return err.Set(DioNumberE, p->line, NonFiniteSweep(*p));
        }
    const std::shared_ptr<const DioSectionT> section = inPlace ? Section(first) : nullptr;
    g.attrs.set("analysis", first.name);
    g.attrs.set("title", first.title);
    g.attrs.set("date", first.date);
    const int type = first.complex ? QYcomplexT : QYrealT;
    // Steps come from repeated plots or from a plot's "Dimensions:" line.
    int64_t steps = int64_t(plots.size());
    int64_t inner = -1;
    if (plots.size() == 1 && first.dims.size() == 2 && first.dims[1] > 1) {
        if (first.dims[0] * first.dims[1] != first.points)
            return err.Set(DioCountE, 0,
                           "\"Dimensions:\" does not match \"No. Points:\" in plot \"" + first.name + "\"");
        steps = first.dims[1];
        inner = first.dims[0];
    }
    DioColumnT sweep = Column(first.vars[0], QYrealT);
    std::vector<int32_t> counts;
    for (RawPlotT* p : plots) {
        if (inPlace)
            Strided(*p, section, 0, 1, sweep);
        else if (plots.size() == 1 && !p->complex)
            sweep.num = std::move(p->values[0]);
        else {
            DioColumnT s = SweepColumn(*p);
            sweep.num.insert(sweep.num.end(), s.num.begin(), s.num.end());
        }
        counts.push_back(int32_t(p->points));
    }
    if (inner >= 0) counts.assign(size_t(steps), int32_t(inner));
    if (steps > 1) {
        g.levels.push_back(StepColumn(steps));
        g.counts = {{}, counts};
    } else {
        g.counts = {{}};
    }
    g.levels.push_back(std::move(sweep));
    for (size_t v = 1; v < first.vars.size(); ++v) {
        DioColumnT c = Column(first.vars[v], type);
        if (inPlace)
            Strided(first, section, v, first.complex ? 2 : 1, c);
        else if (plots.size() == 1)
            c.num = std::move(plots[0]->values[v]);
        else
            for (const RawPlotT* p : plots)
                c.num.insert(c.num.end(), p->values[v].begin(), p->values[v].end());
        g.vectors.push_back(std::move(c));
    }
    return true;
}

} // namespace

bool SpiceRawReaderC::Read(DioTextC& text, DioDataC& out, DioErrorT& error) {
    std::vector<RawPlotT> plots;
    ReaderC reader(text, error);
    for (;;) {
        RawPlotT p;
        bool done = false;
        if (!reader.ReadPlot(p, done)) {
            if (!done) return false;
            break;
        }
        if (p.points > int64_t(INT32_MAX))
            return error.Set(DioSizeE, text.line(), "a plot of more than 2^31 points");
        // Binary sweeps are checked where their values are read (MakeGroup, DioSectionReaderC).
        if (!p.binary && !FiniteSweep(p)) return error.Set(DioNumberE, text.line(), NonFiniteSweep(p));
        plots.push_back(std::move(p));
    }
    if (plots.empty()) return error.Set(DioFormatE, 0, "no plot found");
    std::vector<std::string> keys;
    std::map<std::string, std::vector<RawPlotT*>> groups;
    for (auto& p : plots) {
        const std::string key = GroupKey(p);
        if (!groups.count(key)) keys.push_back(key);
        groups[key].push_back(&p);
    }
    std::map<std::string, int> prefixUse;
    for (const auto& key : keys) {
        DioGroupT g;
        if (!MakeGroup(groups[key], g, error)) return false;
        if (keys.size() > 1) {
            const RawPlotT& p = *groups[key][0];
            const auto words = DioTextC::Words(p.name);
            std::string base = words.empty() ? "plot" : DioTextC::Lower(words[0]);
            const int n = ++prefixUse[base];
            g.prefix = base + (n > 1 ? std::to_string(n) : "") + ".";
        }
        out.groups.push_back(std::move(g));
    }
    return true;
}
