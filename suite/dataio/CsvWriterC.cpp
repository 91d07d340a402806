/*
 * Writes dataset variables as separated text, one row per innermost sweep point. Write picks the
 * variables, refuses sets that do not fit one table and writes the header; WalkerC then goes down
 * the sweep tree of the first variable and reads all columns at the same index, block by block.
 * TableC makes the cells for both, so its header and value layouts must agree. Commit comes last
 * and is reached only when the walk succeeded.
 */
#include "dataio/CsvWriterC.h"

#include "dataio/DioOutFileC.h"
#include "dataio/TouchstoneC.h"
#include "dataset/QYvar.h"
#include "sys/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Separators by option g: 1 comma, 2 semicolon, 3 tab, 4 blank.
const char separators[] = {',', ',', ';', '\t', ' '};

// Complex layouts by mode d: header parts and the pair form (TouchstoneC forms: 1 RI, 2 MA, 3 DB).
struct ComplexLayoutT {
    const char* first;
    const char* second;
    int form;
};
// Null header parts mark mode 4, which puts a complex value into one cell, such as 1+2j, instead
// of two.
const ComplexLayoutT layouts[] = {
    {"re", "im", 1}, {"mag", "ang", 2}, {"dB", "ang", 3}, {"re", "im", 1}, {nullptr, nullptr, 1},
};

class TableC {
public:
    // Options out of range fall back to the comma and to mode 3. Digits are held within 1 to 17;
    // 17 are enough to tell any two doubles apart.
    TableC(const DioOptionsT& o)
        : o_(o), sep_(separators[o.g >= 1 && o.g <= 4 ? o.g : 1]),
          layout_(layouts[o.d >= 0 && o.d <= 4 ? o.d : 3]), digits_(std::clamp(o.e, 1, 17)) {}

    // Empty text is quoted as well, and quotes inside are doubled: a"b becomes "a""b".
    std::string Text(const std::string& s) const {
        const bool quote =
            o_.f == 1 || s.empty() || s.find_first_of(std::string("\"\r\n") + sep_) != std::string::npos;
        if (!quote) return s;
        std::string q = "\"";
        for (char c : s)
            q += c == '"' ? std::string("\"\"") : std::string(1, c);
        return q + "\"";
    }

    std::string Real(double v) const {
        char buf[64];
        sys_format_number(buf, sizeof buf, "%.*g", digits_, v);
        return o_.f == 1 ? "\"" + std::string(buf) + "\"" : buf;
    }

    std::string Complex(double re, double im) const {
        if (!layout_.first) {
            char buf[96];
            // The + flag always writes the sign between the parts, so 1 and 2 give 1+2j, which
            // CsvReaderC::ParseComplex can split again.
            sys_format_number(buf, sizeof buf, "%.*g%+.*gj", digits_, re, digits_, im);
            return Text(buf);
        }
        double a, b;
        TouchstoneC::ToPair({re, im}, layout_.form, a, b);
        return Real(a) + sep_ + Real(b);
    }

    // Must give as many cells as Complex does for the same layout, or the names would shift
    // against the values. CsvReaderC can join re(x) and im(x) again.
    std::string Header(const std::string& name, int type) const {
        if (type != QYcomplexT || !layout_.first) return Text(name);
        return Text(std::string(layout_.first) + "(" + name + ")") + sep_ +
               Text(std::string(layout_.second) + "(" + name + ")");
    }

    char sep() const { return sep_; }

private:
    // Borrowed: the options must outlive the table.
    const DioOptionsT& o_;
    char sep_;
    ComplexLayoutT layout_;
    int digits_;
};

std::string Cell(const TableC& t, const QYcellT& c, int type) {
    switch (type) {
    case QYbooleanT:
        return t.Real(c.Bool() ? 1 : 0);
    case QYindexT:
    case QYintegerT:
        return t.Real(c.Int());
    case QYrealT:
        return t.Real(c.Real());
    case QYcomplexT:
        return t.Complex(c.Re(), c.Im());
    case QYstringT:
        return t.Text(c.String() ? c.String()->text() : "");
    default:
        return "";
    }
}

// Compares only the depth and the level names; WalkerC::Node checks the number of points when it
// reads the values.
bool SameSweep(const QYvar* a, const QYvar* b) {
    if (a->indeps().size() != b->indeps().size()) return false;
    for (size_t k = 0; k < a->indeps().size(); ++k)
        if (a->indeps()[k].name != b->indeps()[k].name) return false;
    return true;
}

// Walks the sweep tree and writes one row per innermost point, outer values repeated.
struct WalkerC {
    const TableC& t;
    const std::vector<QYvar*>& cols;
    DioOutFileC& out;
    DioErrorT& err;
    std::vector<std::string> outer;

    // index holds the chosen point of each outer level and is empty at the root; outer holds the
    // matching cells. outer is popped after each recursion so that the next point starts from the
    // same prefix.
    bool Node(const std::vector<int64_t>& index) {
        QYvar* first = cols[0];
        QYdatanodeT node;
        if (!QYvar_locate_data_node(first, index, node))
            return err.Set(DioWriteE, 0, "cannot read the sweep of \"" + first->name() + "\"");
        if (!QYdatanode_is_innermost(node)) {
            for (int64_t i = 0; i < node.npoints; ++i) {
                QYcellT c;
                if (QYdatanode_read(node, 1, i, 1, &c) != 1)
                    return err.Set(DioWriteE, 0, "cannot read the sweep of \"" + first->name() + "\"");
                outer.push_back(Cell(t, c, first->indeps()[size_t(node.level)].type));
                auto next = index;
                next.push_back(i);
                if (!Node(next)) return false;
                outer.pop_back();
            }
            return true;
        }
        // Innermost: read each variable's block and write the rows.
        constexpr int64_t block = 1 << 14;
        std::vector<QYcellT> sweep(block), deps;
        // Blocks bound the memory a long sweep needs: 40000 points are read as 16384, 16384 and
        // 7232.
        for (int64_t start = 0; start < node.npoints; start += block) {
            const int64_t n = std::min(block, node.npoints - start);
            if (!first->indeps().empty() && QYdatanode_read(node, 1, start, n, sweep.data()) != n)
                return err.Set(DioWriteE, 0, "cannot read the sweep of \"" + first->name() + "\"");
            std::vector<std::string> rows(static_cast<size_t>(n));
            for (int64_t i = 0; i < n; ++i) {
                for (const auto& o : outer)
                    rows[size_t(i)] += o + t.sep();
                if (!first->indeps().empty())
                    rows[size_t(i)] += Cell(t, sweep[size_t(i)], first->indeps().back().type);
            }
            for (QYvar* v : cols) {
                QYdatanodeT vn;
                const size_t d = v->deps().size();
                // Values lie point by point: with d = 2, dependent 1 of point 3 is at 3 * 2 + 1 =
                // 7.
                deps.resize(size_t(n) * d);
                // The same index must lead to equally many points in each variable, or values
                // would land beside the wrong sweep points.
                if (!QYvar_locate_data_node(v, index, vn) || vn.npoints != node.npoints ||
                    QYdatanode_read(vn, 0, start, n, deps.data()) != n)
                    return err.Set(DioWriteE, 0,
                                   "\"" + v->name() + "\" does not fit the sweep of \"" + first->name() +
                                       "\"");
                for (int64_t i = 0; i < n; ++i)
                    for (size_t j = 0; j < d; ++j)
                        rows[size_t(i)] +=
                            (rows[size_t(i)].empty() ? std::string() : std::string(1, t.sep())) +
                            Cell(t, deps[size_t(i) * d + j], v->deps()[j].type);
            }
            std::string chunk;
            for (auto& r : rows)
                chunk += r + "\n";
            out.Write(chunk);
        }
        return true;
    }
};

} // namespace

bool CsvWriterC::Write(const std::string& path, const DioOptionsT& o, const std::vector<QYvar*>& vars,
                       DioErrorT& err) {
    // Port names are no column of the table; they go into a comment line.
    std::vector<std::string> ports;
    const bool hasPorts = findPortNames(vars, ports) == 0;
    std::vector<QYvar*> cols;
    // Variables without dependents, such as the sweep levels that DioDataC::Store adds by
    // themselves, give no column.
    for (QYvar* v : vars)
        if (!v->deps().empty() && !(hasPorts && v->name() == "ports")) cols.push_back(v);
    if (cols.empty()) return err.Set(DioNoDataE, 0, "no variable with values to write");
    for (QYvar* v : cols)
        if (!SameSweep(cols[0], v))
            return err.Set(DioWriteE, 0,
                           "\"" + v->name() + "\" and \"" + cols[0]->name() +
                               "\" have different sweeps; a table needs one");
    // Checked before the output is opened; Cell has no case for this type and would leave the
    // cells empty.
    for (QYvar* v : cols)
        for (const auto& d : v->deps())
            if (d.type == QYwideT)
                return err.Set(DioWriteE, 0,
                               "\"" + v->name() + "\" holds multi-word integers, which a table cannot show");
    TableC t(o);
    DioOutFileC out(path);
    if (!out.ok()) return err.Set(DioOpenE, 0, "cannot create the file");
    if (hasPorts) {
        // CsvReaderC skips this line as a comment because of its leading #.
        std::string line = "# ports";
        for (const auto& p : ports)
            line += t.sep() + t.Text(p);
        out.Write(line + "\n");
    }
    std::string header;
    for (const auto& l : cols[0]->indeps())
        header += (header.empty() ? "" : std::string(1, t.sep())) + t.Header(l.name, l.type);
    // Same order as the cells in WalkerC::Node. A variable's only dependent goes under the
    // variable's name, several go under their own.
    for (QYvar* v : cols)
        for (const auto& d : v->deps())
            header += (header.empty() ? "" : std::string(1, t.sep())) +
                      t.Header(v->deps().size() == 1 ? v->name() : d.name, d.type);
    out.Write(header + "\n");
    WalkerC w{t, cols, out, err, {}};
    if (!w.Node({})) return false;
    if (!out.Commit()) return err.Set(DioWriteE, 0, "cannot write the file");
    return true;
}
