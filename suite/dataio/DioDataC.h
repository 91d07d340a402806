// What an importer reads, before it becomes a dataset: groups of vectors that share one sweep.
#pragma once

#include "dataset/QYtypes.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class QYdataManager;

// Why an import or export failed: an error code of dio.h, the line (0 when none) and the particulars.
struct DioErrorT {
    int code = 0;
    int line = 0;
    std::string detail;

    bool Set(int c, int l, std::string d) {
        code = c, line = l, detail = std::move(d);
        return false;
    }
};

// A binary section of the input file: `rows` rows of `rowDoubles` doubles from byte `offset`, read in
// blocks when the dataset is written. The values of column `sweepDouble` (the sweep) must be finite;
// if one is not, the import fails with `sweepError` at `line`.
struct DioSectionT {
    std::string path;
    uint64_t offset = 0;
    size_t rowDoubles = 0;
    int64_t rows = 0;
    size_t sweepDouble = 0;
    std::string sweepError;
    int line = 0;
};

// One column: reals, complex values as (re, im) pairs, or texts. Values can also stay where the file
// has them: `count` elements of `per` doubles, starting at double `first` of every row of `section`.
struct DioColumnT {
    std::string name;
    int type = QYrealT;
    std::vector<double> num;
    std::vector<std::string> text;
    QYattributeList attrs;
    std::shared_ptr<const DioSectionT> section;
    size_t first = 0;
    int per = 1;
    int64_t count = 0;

    int64_t size() const {
        if (section) return count;
        return type == QYstringT    ? int64_t(text.size())
               : type == QYcomplexT ? int64_t(num.size() / 2)
                                    : int64_t(num.size());
    }
};

// Vectors over one sweep: levels outermost first (all values of a level, node after node), counts[k]
// the points per node of level k (k >= 1; counts[0] stays empty).
struct DioGroupT {
    std::vector<DioColumnT> levels;
    std::vector<std::vector<int32_t>> counts;
    std::vector<DioColumnT> vectors;
    QYattributeList attrs;
    std::string prefix; // put before every name of the group, to keep several plots apart
};

class DioDataC {
public:
    std::vector<DioGroupT> groups;

    // Writes every group into the data manager: one variable per vector, one per sweep level (unless a
    // vector has its name), the level columns stored once, and commits. Answers false with the error on
    // failure (nothing is committed then).
    bool Store(QYdataManager& dm, std::vector<std::string>& produced, DioErrorT& error) const;
};
