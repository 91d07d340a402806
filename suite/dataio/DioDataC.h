// What an importer reads, before it becomes a dataset: groups of vectors that share one sweep.
#pragma once

#include "dataset/QYtypes.h"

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

// One column: reals, complex values as (re, im) pairs, or texts. Values can also stay where the file
// has them: count elements of `per` doubles, strideBytes apart from `strided` (binary sections).
struct DioColumnT {
    std::string name;
    int type = QYrealT;
    std::vector<double> num;
    std::vector<std::string> text;
    QYattributeList attrs;
    const char* strided = nullptr;
    size_t strideBytes = 0;
    int per = 1;
    int64_t count = 0;

    int64_t size() const {
        if (strided) return count;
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
    // vector has its name), the level columns stored once. Answers false with a message on failure.
    bool Store(QYdataManager& dm, std::vector<std::string>& produced, std::string& error) const;
};
