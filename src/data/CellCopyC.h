// Converts the data cells that a dataset server hands back into a link's out buffer, laid out by data
// type, and collects the points that are invalid. Both links to a dataset server share it.
#pragma once

#include "dataset/QYtypes.h"

#include <cstdint>
#include <vector>

class StringC;

class CellCopyC {
public:
    enum TypeE : int {
        IndexT = 0,
        BooleanT = 1,
        IntegerT = 2,
        RealT = 3,
        ComplexT = 4,
        StringT = 5,
        WordsT = 6
    };

    // Writes count points into out, which holds the whole read; the block starts at point offset of it.
    // Point i of the block is cells[first + i * step]. With ok 0 the block is written as zeros (empty
    // texts). Invalid points, and reals and complexes that are not finite, are listed in invalid by their
    // index in the whole read. Type 0 writes the whole read's point indices; types above 6 are integers.
    static void CopyByType(int type, int64_t count, int step, int first, void* out, int64_t offset,
                           std::vector<int32_t>& invalid, int ok, int elementBytes, const QYcellT* cells);
    // from, from + 1, ... as 32-bit ints.
    static void CopyIndices(int64_t count, int64_t from, int32_t* out);

private:
    // The typed copies; cells is null for a block that could not be read.
    static void CopyBooleans(int64_t count, int step, int first, int32_t* out, std::vector<int32_t>& invalid,
                             const QYcellT* cells);
    static void CopyIntegers(int64_t count, int step, int first, int32_t* out, std::vector<int32_t>& invalid,
                             const QYcellT* cells);
    static void CopyReals(int64_t count, int step, int first, double* out, std::vector<int32_t>& invalid,
                          const QYcellT* cells);
    static void CopyComplexes(int64_t count, int step, int first, double* out, std::vector<int32_t>& invalid,
                              const QYcellT* cells);
    static void CopyStrings(int64_t count, int step, int first, StringC** out, std::vector<int32_t>& invalid,
                            const QYcellT* cells);
    static void CopyWords(int64_t count, int step, int first, void** out, std::vector<int32_t>& invalid,
                          int elementBytes, const QYcellT* cells);
};
