/*
 * Presents an expression result to the dataset server as column descriptions, point counts,
 * attributes and typed cells. An index vector picks one position per outer sweep level, and Locate
 * turns it into a range of rows (first, count) on which the point count and the reading of cells
 * rest. Reading converts those rows cell by cell, and string texts go to a list that the caller
 * owns.
 */
#include "expr/aexpr_data.h"
#include "sys/NumberText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace {

// Indexed by the numeric value of ExprTypeE, so the order here has to follow the enumerators.
constexpr int typeCodes[] = {QYindexT, QYbooleanT, QYintegerT, QYrealT, QYcomplexT, QYstringT};

void SetCell(QYcellT& cell, const ExprColumnT& c, size_t i, std::vector<std::unique_ptr<QYstring>>& strings) {
    switch (c.type) {
    case ExprTypeE::Boolean:
        cell.SetBool(c.num[i] != 0);
        break;
    case ExprTypeE::Index:
    case ExprTypeE::Integer:
        // Cells hold 32-bit integers; larger values are clamped rather than wrapped.
        cell.SetInt(int32_t(std::clamp(c.num[i], -2147483648.0, 2147483647.0)));
        break;
    case ExprTypeE::Real:
        cell.SetReal(c.num[i]);
        break;
    case ExprTypeE::Complex:
        // Complex values lie as pairs in num: row 3 uses num[6] and num[7].
        cell.SetComplex(c.num[2 * i], c.num[2 * i + 1]);
        break;
    case ExprTypeE::String:
        // The cell gets a pointer to a separately allocated string, so growth of the vector does
        // not move texts that earlier cells refer to.
        strings.push_back(std::make_unique<QYstring>(c.text[i]));
        cell.SetString(strings.back().get());
        break;
    }
}

std::string ValueText(const ExprColumnT& c, size_t i) {
    char buf[64];
    switch (c.type) {
    case ExprTypeE::Boolean:
        return c.num[i] != 0 ? "true" : "false";
    case ExprTypeE::Index:
    case ExprTypeE::Integer:
        sys_format_number(buf, sizeof buf, "%.0f", c.num[i]);
        return buf;
    case ExprTypeE::Real:
        sys_format_number(buf, sizeof buf, "%.15g", c.num[i]);
        return buf;
    case ExprTypeE::Complex:
        sys_format_number(buf, sizeof buf, "(%.15g,%.15g)", c.num[2 * i], c.num[2 * i + 1]);
        return buf;
    case ExprTypeE::String:
        return c.text[i];
    }
    return "";
}

// Without a sweep the value is a single point, which only the empty index reaches.
bool Locate(const ExprDataC& v, const std::vector<int64_t>& index, int64_t& first, int64_t& count) {
    if (!v.sweep) {
        first = 0;
        count = 1;
        return index.empty();
    }
    return v.sweep->Node(index, first, count);
}

} // namespace

int aexpr_type_code(ExprTypeE t) {
    return typeCodes[size_t(t)];
}

std::vector<QYcolumnInfoT> aexpr_data_indeps(const ExprDataC& v) {
    std::vector<QYcolumnInfoT> out;
    if (v.sweep)
        for (const ExprLevelT& l : v.sweep->levels)
            out.push_back(QYcolumnInfoT{l.name, aexpr_type_code(l.values.type), 0, l.attrs});
    return out;
}

std::vector<QYcolumnInfoT> aexpr_data_deps(const ExprDataC& v) {
    std::vector<QYcolumnInfoT> out;
    for (size_t j = 0; j < v.deps.size(); ++j)
        out.push_back(QYcolumnInfoT{j < v.depNames.size() ? v.depNames[j] : "",
                                    aexpr_type_code(v.deps[j].type), 0,
                                    j == 0 ? v.attrs : QYattributeList()});
    return out;
}

int64_t aexpr_data_number_of_points(const ExprDataC& v, const std::vector<int64_t>& index) {
    int64_t first = 0, count = 0;
    return Locate(v, index, first, count) ? count : -1;
}

QYattributeList aexpr_data_attributes(const ExprDataC& v, const std::vector<int64_t>& index) {
    int64_t first = 0, count = 0;
    if (!Locate(v, index, first, count)) return {};
    if (index.empty()) return v.attrs;
    QYattributeList list;
    std::vector<int64_t> path;
    for (size_t k = 0; k < index.size(); ++k) {
        int64_t f = 0, n = 0;
        // path holds the indices before k, so f is the first row of the node that index[k] counts
        // from. For index {2, 1} the texts come from row f + 2 of level 0, then from row f + 1 of
        // level 1, with f taken anew for the node under {2}.
        v.sweep->Node(path, f, n);
        list.set(v.sweep->levels[k].name, ValueText(v.sweep->levels[k].values, size_t(f + index[k])));
        path.push_back(index[k]);
    }
    return list;
}

int64_t aexpr_data_read(const ExprDataC& v, const std::vector<int64_t>& index, int indepFlag, int64_t start,
                        int64_t count, QYcellT* cells, std::vector<std::unique_ptr<QYstring>>& strings) {
    int64_t first = 0, points = 0;
    if (!Locate(v, index, first, points) || start < 0 || count < 0 || start > points) return -1;
    // A start equal to points is a valid read of nothing. With 10 points, start 8 and count 5, two
    // points are read.
    count = std::min(count, points - start);
    const size_t level = index.size();
    if (indepFlag) {
        if (!v.sweep) return -1;
        const ExprColumnT& c = v.sweep->levels[level].values;
        for (int64_t i = 0; i < count; ++i)
            SetCell(cells[i], c, size_t(first + start + i), strings);
        return count;
    }
    // Dependents exist per innermost row: with two levels the index must have exactly one entry.
    if (v.sweep && level + 1 != v.sweep->levels.size()) return -1;
    const size_t d = v.deps.size();
    for (int64_t i = 0; i < count; ++i)
        for (size_t j = 0; j < d; ++j)
            SetCell(cells[size_t(i) * d + j], v.deps[j], size_t(first + start + i), strings);
    return count;
}
