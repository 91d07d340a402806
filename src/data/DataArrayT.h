// One typed array of an equation's data: the values read for one side of a sweep block, with the points
// the server marked invalid, the cached extremes and the display hints of the variable's attributes.
#pragma once

#include "model/NumberFormatT.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>
#include <vector>

class DataArrayT {
public:
    // Data-type codes: 0 point index, 1 boolean, 2 integer, 3 real, 4 complex, 5 string, 6 multi-word
    // integer.
    enum TypeE : int32_t { IndexE = 0, BoolE = 1, IntE = 2, RealE = 3, ComplexE = 4, StringE = 5, WideE = 6 };

    DataArrayT(uint32_t count, int32_t type, int32_t bitWidth);
    // An array of reals over values another part of the program holds (the dataset server's result):
    // owner keeps them alive, and they are never written through this array.
    DataArrayT(uint32_t count, int32_t bitWidth, std::shared_ptr<const void> owner, const double* values);
    // The same for complexes: values holds count pairs (real, imaginary).
    DataArrayT(uint32_t count, int32_t type, int32_t bitWidth, std::shared_ptr<const void> owner, const double* values);
    ~DataArrayT();
    DataArrayT(const DataArrayT&) = delete;
    DataArrayT& operator=(const DataArrayT&) = delete;

    // Flags the points of invalidPoints and works out whether the values rise strictly.
    void FinishRead();
    // Cached extremes of the finite values; complexes by magnitude. See the .cpp for the answers of empty
    // and textual arrays.
    double GetMax();
    double GetMin();
    // The smallest finite value above 0 (magnitudes for complexes), or 0 when there is none: what a
    // logarithmic axis can show of the data.
    double GetMinPositive() const;
    // Points in [low, high] that are not flagged: their number, the first and the last index.
    int64_t FindRange(double low, double high, int64_t& first, int64_t& last) const;
    // Text of point i in the format; extra follows the values of complex forms.
    StringC FormatValue(const NumberFormatT& format, uint32_t i, const StringC& extra) const;

    bool IsFlagged(uint32_t i) const { return i < pointFlags.size() && pointFlags[i] != 0; }
    // The value of point i as a number: the value for types 0 to 3, the squared magnitude for complexes,
    // the index for the rest.
    double NumberAt(uint32_t i) const;

    void* Values() { return values_; }
    const void* Values() const { return values_; }
    double* Reals() { return reinterpret_cast<double*>(values_); }
    const double* Reals() const { return reinterpret_cast<const double*>(values_); }
    int32_t* Ints() { return reinterpret_cast<int32_t*>(values_); }
    const int32_t* Ints() const { return reinterpret_cast<const int32_t*>(values_); }
    StringC** Strings() const { return reinterpret_cast<StringC**>(values_); }
    uint8_t** Words() const { return reinterpret_cast<uint8_t**>(values_); }
    // Whether the values are lent by their owner rather than held here.
    bool IsLent() const { return lender_ != nullptr; }
    // What keeps the values alive: a reader holding it may outlive this array.
    std::shared_ptr<const void> Keeper() const {
        if (lender_) return lender_;
        return own_;
    }
    // Bytes of one element of a type.
    static size_t ElementBytes(int32_t type);
    // Bytes of one multi-word element of that width.
    static size_t WordBytes(int32_t bitWidth) { return size_t((bitWidth - 1) / 8) + 1; }

    std::vector<int32_t> invalidPoints;
    // One flag per point once FinishRead found a marked point; empty while none is.
    std::vector<uint8_t> pointFlags;
    const int32_t type;
    const uint32_t count;
    const int32_t bitWidth;
    int32_t monotonic = 1;
    int32_t numint = -1;
    int32_t arithType = 0;
    int32_t dispFormat = 0;
    int32_t formatDigits = -1;

private:
    bool Extreme(bool largest, double& out) const;
    // Caches both extremes of reals with no marked point in one pass; false for other arrays.
    bool CacheRealExtremes();
    // Whether point i holds a finite number (always for the types without reals).
    bool FiniteAt(uint32_t i) const;

    std::shared_ptr<unsigned char[]> own_;
    std::shared_ptr<const void> lender_;
    unsigned char* values_ = nullptr;
    double maxValue_ = 0;
    double minValue_ = 0;
    bool maxCached_ = false;
    bool minCached_ = false;
};
