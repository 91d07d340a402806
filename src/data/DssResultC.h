// The result of an expression row of the in-process dataset server as its readers see it: a variable
// (values over sweeps), a scalar, or something else; with its point counts, attributes and value cells.
#pragma once

#include "dataset/QYtypes.h"
#include "dataset/QYvar.h"
#include "expr/ExprData.h"

#include <cstdint>
#include <memory>
#include <vector>

struct DssRowT;

class DssResultC {
public:
    enum KindE { NoneE, VariableE, ScalarE, OtherE };

    // The row's value, evaluated first when it has none; kind NoneE when the id is not a used row or
    // the evaluation fails.
    static DssResultC Of(int64_t id);

    KindE Kind() const { return kind_; }
    const ExprDataC& Data() const { return *data_; }
    const DssRowT* Row() const { return row_; }
    // What keeps Data() alive after the row takes another value.
    std::shared_ptr<const void> Holder() const { return data_; }

    // Independents outermost first and dependents of a variable.
    std::vector<QYcolumnInfoT> Indeps() const;
    std::vector<QYcolumnInfoT> Deps() const;
    // Points of the node of the index vector; -1 when there is none.
    int64_t NumberOfPoints(const std::vector<int64_t>& index) const;
    QYattributeList Attributes(const std::vector<int64_t>& index) const;

    // One read: count cut to the node, cells of perPoint values, the string columns among them.
    struct ReadT {
        int64_t points = 0;
        int64_t perPoint = 0;
        std::vector<int64_t> stringColumns;
        std::vector<QYcellT> cells;
        std::vector<std::unique_ptr<QYstring>> strings;
    };
    // false when the node is missing (or a scalar is read with anything but [] 0 1); a negative start
    // or a count below 1 reads nothing.
    bool Read(int indepFlag, const std::vector<int64_t>& index, int64_t start, int64_t count,
              ReadT& out) const;

private:
    KindE kind_ = NoneE;
    ExprValueP data_;
    const DssRowT* row_ = nullptr;
};
