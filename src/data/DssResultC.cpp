/*
 * Gives variables and scalars one common form, so that readers handle both alike. Of finds the
 * row, has it evaluated if it has no value yet, and sorts the value into a kind; the other methods
 * then work from that kind and the shared data. Data() may be used only for a variable or a
 * scalar, since the other kinds hold no data.
 */
#include "data/DssResultC.h"

#include "data/DssExprStoreC.h"
#include "expr/aexpr.h"
#include "expr/aexpr_data.h"

namespace {

// A plain interpreter value as a one-point equation value; null for any other kind.
ExprValueP ScalarOf(const AvalT* v) {
    const AvalTypeT* t = aval_type(v);
    if (t == AvalInteger) return ExprMakeInteger(aval_integer_value(v));
    if (t == AvalBoolean) return ExprMakeBoolean(aval_integer_value(v) != 0);
    if (t == AvalReal) return ExprMakeReal(aval_real_value(v));
    if (t == AvalString) return ExprMakeString(std::string(aval_string_data(v), aval_string_length(v)));
    if (t == AvalComplex) {
        double re = 0, im = 0;
        aval_complex_value(v, &re, &im);
        return ExprMakeComplex({re, im});
    }
    return nullptr;
}

} // namespace

DssResultC DssResultC::Of(int64_t id) {
    DssResultC r;
    DssExprStoreC& store = DssExprStoreC::Instance();
    DssRowT* row = store.Row(id);
    if (!row || (!row->value && !store.EvaluateRow(id))) return r;
    r.row_ = row;
    // The variable test comes first; a plain value is then wrapped as new one-point data, which
    // this result owns through data_.
    if ((r.data_ = aexpr_data_value(row->value))) {
        r.kind_ = VariableE;
    } else if ((r.data_ = ScalarOf(row->value))) {
        r.kind_ = ScalarE;
    } else {
        r.kind_ = OtherE;
    }
    return r;
}

std::vector<QYcolumnInfoT> DssResultC::Indeps() const {
    return data_ ? aexpr_data_indeps(*data_) : std::vector<QYcolumnInfoT>();
}

std::vector<QYcolumnInfoT> DssResultC::Deps() const {
    return data_ ? aexpr_data_deps(*data_) : std::vector<QYcolumnInfoT>();
}

int64_t DssResultC::NumberOfPoints(const std::vector<int64_t>& index) const {
    // A scalar acts as a tree with just a root: one point at the empty index and no node below it.
    if (kind_ == ScalarE) return index.empty() ? 1 : -1;
    if (kind_ != VariableE) return -1;
    return aexpr_data_number_of_points(*data_, index);
}

QYattributeList DssResultC::Attributes(const std::vector<int64_t>& index) const {
    // The node is checked before its attributes are asked for, so a missing node gives an empty
    // list.
    if (kind_ != VariableE || aexpr_data_number_of_points(*data_, index) < 0) return {};
    return aexpr_data_attributes(*data_, index);
}

bool DssResultC::Read(int indepFlag, const std::vector<int64_t>& index, int64_t start, int64_t count,
                      ReadT& out) const {
    out = ReadT();
    if (kind_ == ScalarE) {
        if (!index.empty() || start != 0 || count != 1) return false;
        // A scalar has no independent, so this read succeeds with no points.
        if (indepFlag) return true;
    } else if (kind_ != VariableE) {
        return false;
    }
    const int64_t points = NumberOfPoints(index);
    if (points < 0) return false;
    // With 10 points, start 8 and count 5 the count becomes 2. Start 12 makes it -2, which the
    // next test turns into a successful empty read.
    count = std::min(count, points - start);
    if (start < 0 || count < 1) return true;
    if (indepFlag) {
        const std::vector<QYcolumnInfoT> indeps = Indeps();
        // Each index entry goes one level down, so the index length is also the column number of
        // the independent to read.
        if (index.size() >= indeps.size()) return false;
        out.perPoint = 1;
        if (indeps[index.size()].type == QYstringT) out.stringColumns.push_back(0);
    } else {
        const std::vector<QYcolumnInfoT> deps = Deps();
        out.perPoint = int64_t(deps.size());
        for (size_t j = 0; j < deps.size(); ++j)
            if (deps[j].type == QYstringT) out.stringColumns.push_back(int64_t(j));
    }
    // Cells lie point by point: 10 points of 3 dependents need 30 cells. The buffer is sized
    // before the read and cut afterwards to the points actually delivered.
    out.cells.resize(size_t(count * out.perPoint));
    out.points = aexpr_data_read(*data_, index, indepFlag, start, count, out.cells.data(), out.strings);
    if (out.points < 0) return false;
    out.cells.resize(size_t(out.points * out.perPoint));
    return true;
}
