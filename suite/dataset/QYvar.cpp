/*
 * Reads ranges of a variable's columns, as 24-byte cells or as plain values and texts. A path of
 * indexes is first resolved to a node, which has a level, an offset and a point count; the readers
 * then cut the request to that node and add the offset to reach the stored column. Independent
 * values come from the column of the node's own level, dependent ones only through innermost
 * nodes. Text cells point to strings cached in the variable, so they must not outlive it.
 */
#include "dataset/QYvar.h"
#include "sys/NumberText.h"

#include <cstdio>

// Reads a column block into cells, one cell every stride cells.
struct QYvarAccess {
    static bool ReadCells(QYvar* var, const HdfColumnC& col, int64_t colKey, int64_t at, int64_t n,
                          QYcellT* cells, size_t stride);
};

namespace {

// per is how many T make up one value, for example 2 doubles for a complex. When a block fails,
// the cells of the blocks before it are already filled.
template <class T, class Fill>
bool ReadTyped(const HdfColumnC& col, int64_t at, int64_t n, size_t per, QYcellT* cells, size_t stride,
               Fill fill) {
    // Bounded blocks keep the scratch buffer small whatever the request.
    constexpr int64_t block = 1 << 15;
    std::vector<T> buf;
    for (int64_t done = 0; done < n;) {
        // With 70000 values the blocks are 32768, 32768 and 4464.
        const int64_t m = std::min(block, n - done);
        buf.resize(size_t(m) * per);
        if (!col.Read(at + done, m, buf.data())) return false;
        for (int64_t i = 0; i < m; ++i)
            fill(cells[size_t(done + i) * stride], &buf[size_t(i) * per]);
        done += m;
    }
    return true;
}

// Gives a cell's text for use as an attribute value. Reals keep 15 significant digits, so values
// that differ only beyond those look the same; multi-word integers give an empty text.
std::string FormatValue(const QYcellT& c, int type) {
    char buf[64];
    switch (type) {
    case QYbooleanT:
        return c.Bool() ? "true" : "false";
    case QYindexT:
    case QYintegerT:
        std::snprintf(buf, sizeof buf, "%d", c.Int());
        return buf;
    case QYrealT:
        sys_format_number(buf, sizeof buf, "%.15g", c.Real());
        return buf;
    case QYcomplexT:
        sys_format_number(buf, sizeof buf, "(%.15g,%.15g)", c.Re(), c.Im());
        return buf;
    case QYstringT:
        return c.String() ? c.String()->text() : "";
    default:
        return "";
    }
}

} // namespace

bool QYvarAccess::ReadCells(QYvar* var, const HdfColumnC& col, int64_t colKey, int64_t at, int64_t n,
                            QYcellT* cells, size_t stride) {
    switch (col.Type()) {
    case QYbooleanT:
        return ReadTyped<uint8_t>(col, at, n, 1, cells, stride,
                                  [](QYcellT& c, const uint8_t* v) { c.SetBool(*v); });
    case QYindexT:
    case QYintegerT:
        return ReadTyped<int32_t>(col, at, n, 1, cells, stride,
                                  [](QYcellT& c, const int32_t* v) { c.SetInt(*v); });
    case QYrealT:
        return ReadTyped<double>(col, at, n, 1, cells, stride,
                                 [](QYcellT& c, const double* v) { c.SetReal(*v); });
    case QYcomplexT:
        return ReadTyped<double>(col, at, n, 2, cells, stride,
                                 [](QYcellT& c, const double* v) { c.SetComplex(v[0], v[1]); });
    case QYwideT: {
        const size_t w = size_t(col.Words());
        return ReadTyped<uint32_t>(col, at, n, w, cells, stride,
                                   [w](QYcellT& c, const uint32_t* v) { c.SetWords(v, w); });
    }
    case QYstringT: {
        std::vector<std::string> texts;
        if (!col.ReadStrings(at, n, texts)) return false;
        // The column key sits above bit 40 and the element number below it: column 1, element 5
        // gives 2^40 + 5. Keys stay distinct while element numbers are below 2^40.
        for (int64_t i = 0; i < n; ++i) {
            // One key per (column, element): repeated reads reuse the same text object.
            auto& slot = var->strings_[(colKey << 40) ^ (at + i)];
            // An existing text is never replaced, because cells from earlier reads may still point
            // to it.
            if (!slot) slot = std::make_unique<QYstring>(std::move(texts[size_t(i)]));
            cells[size_t(i) * stride].SetString(slot.get());
        }
        return true;
    }
    default:
        return false;
    }
}

void QYvar_ref(QYvar* var) {
    if (var) ++var->refs_;
}

// Dropping the last reference deletes the variable together with its cached strings, so text cells
// read from it become invalid.
void QYvar_unref(QYvar* var) {
    if (var && --var->refs_ <= 0) delete var;
}

// A path of k indexes leads to a node of level k, and the empty path to the root. When an index is
// out of range, node has already been overwritten with the last step that worked, so use it only
// after true.
bool QYvar_locate_data_node(QYvar* var, const std::vector<int64_t>& index, QYdatanodeT& node) {
    if (!var || int(index.size()) >= var->levels()) return false;
    node = QYdatanodeT{var, 0, 0, 0, index};
    // The root node holds level 0 whole; each index then picks a node one level further in.
    int64_t global = 0; // node number within its level
    // Without independent columns the variable counts as a single point.
    node.npoints = var->indeps().empty() ? 1 : var->indepCols_[0].Length();
    for (size_t k = 0; k < index.size(); ++k) {
        if (index[k] < 0 || index[k] >= node.npoints) return false;
        // The point's number in its whole level is also the number of its node one level down. If
        // starts for level 1 is {0, 3, 5}, index 1 at the root gives offset 3 and 2 points; index
        // 1 there is point 3 + 1 = 4 of level 1, and so node 4 of level 2.
        const int64_t parentPoint = node.offset + index[k];
        const auto& starts = var->starts_[k + 1];
        global = parentPoint;
        node.level = int(k) + 1;
        node.offset = starts[size_t(global)];
        node.npoints = starts[size_t(global) + 1] - node.offset;
    }
    return true;
}

bool QYdatanode_is_innermost(const QYdatanodeT& node) {
    return node.var && node.level == node.var->levels() - 1;
}

// The root answers the variable's own attributes; a deeper node answers the name and value of the
// independent point chosen at each outer level. If a step cannot be read, the list holds the
// levels before it.
QYattributeList QYdatanode_attributes(const QYdatanodeT& node) {
    if (!node.var) return {};
    if (node.index.empty()) return node.var->attrs();
    QYattributeList list;
    QYdatanodeT outer;
    std::vector<int64_t> path;
    for (size_t k = 0; k < node.index.size(); ++k) {
        QYcellT cell;
        // path still lacks index k here, so outer is the node in which that index selects a point.
        // For {2, 0} this reads point 2 of the root, then point 0 of node {2}.
        if (!QYvar_locate_data_node(node.var, path, outer) ||
            QYdatanode_read(outer, 1, node.index[k], 1, &cell) != 1)
            return list;
        list.set(node.var->indeps()[k].name, FormatValue(cell, node.var->indeps()[k].type));
        path.push_back(node.index[k]);
    }
    return list;
}

namespace {

// Cuts [start, start + count) to the node; false when nothing can be read.
bool Clip(const QYdatanodeT& node, int64_t start, int64_t& count) {
    // With 10 points, start 8 and count 5 leave 2; start 10 is accepted and leaves 0, while 11
    // fails.
    if (start < 0 || count < 0 || start > node.npoints) return false;
    count = std::min(count, node.npoints - start);
    return true;
}

} // namespace

// A zero indepFlag reads all dependent columns, so cells then needs room for count times their
// number. The answer counts points, not cells, and is -1 on failure.
int64_t QYdatanode_read(const QYdatanodeT& node, int indepFlag, int64_t start, int64_t count,
                        QYcellT* cells) {
    if (!node.var) return -1;
    if (!indepFlag)
        return QYdatanode_read_specific(node, 0, int(node.var->deps().size()), start, count, cells);
    if (node.var->indeps().empty() || !Clip(node, start, count)) return -1;
    const HdfColumnC& col = node.var->indepCols_[size_t(node.level)];
    if (!QYvarAccess::ReadCells(node.var, col, node.level, node.offset + start, count, cells, 1)) return -1;
    return count;
}

int64_t QYdatanode_read_specific(const QYdatanodeT& node, int first, int n, int64_t start, int64_t count,
                                 QYcellT* cells) {
    // The negative checks come before the casts to size_t, which would turn negative numbers into
    // huge ones.
    if (!node.var || !QYdatanode_is_innermost(node) || first < 0 || n < 0 ||
        size_t(first) + size_t(n) > node.var->deps().size() || !Clip(node, start, count))
        return -1;
    // Columns are interleaved by point: with n = 2, column j of point i lands in cells[2 * i + j].
    for (int j = 0; j < n; ++j) {
        const HdfColumnC& col = node.var->depCols_[size_t(first + j)];
        // Adding 1000 keeps the string keys of dependent columns apart from those of independent
        // ones, which use the level number.
        if (!QYvarAccess::ReadCells(node.var, col, 1000 + first + j, node.offset + start, count, cells + j,
                                    size_t(n)))
            return -1;
    }
    return count;
}

// Column -1 means the independent column of the node's level. Values go to out without present
// flags, and the answer can be less than the count asked for, since the range is cut to the node.
int64_t QYdatanode_read_values(const QYdatanodeT& node, int column, int64_t start, int64_t count, void* out) {
    if (!node.var || column < -1 || column >= int(node.var->deps().size()) || !Clip(node, start, count))
        return -1;
    if (column == -1 && node.var->indeps().empty()) return -1;
    if (column >= 0 && !QYdatanode_is_innermost(node)) return -1;
    const HdfColumnC& col =
        column < 0 ? node.var->indepCols_[size_t(node.level)] : node.var->depCols_[size_t(column)];
    return col.Read(node.offset + start, count, out) ? count : -1;
}

// Follows the same column rules as QYdatanode_read_values but bypasses the string cache, so the
// texts belong to the caller and may outlive the variable.
int64_t QYdatanode_read_strings(const QYdatanodeT& node, int column, int64_t start, int64_t count,
                                std::vector<std::string>& out) {
    if (!node.var || column < -1 || column >= int(node.var->deps().size()) || !Clip(node, start, count))
        return -1;
    if ((column == -1 && node.var->indeps().empty()) || (column >= 0 && !QYdatanode_is_innermost(node)))
        return -1;
    const HdfColumnC& col =
        column < 0 ? node.var->indepCols_[size_t(node.level)] : node.var->depCols_[size_t(column)];
    return col.ReadStrings(node.offset + start, count, out) ? count : -1;
}
