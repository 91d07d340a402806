/*
 * Spreads a block of cells into a typed output buffer and notes which points hold no usable value.
 * CopyByType picks the copy for the type, hands it the buffer already moved to the block's place,
 * and afterwards turns the block-relative indices it collected into indices of the whole read. A
 * block that failed travels on as a null cell pointer, for which the typed copies write zeros or
 * empty texts and list nothing as invalid.
 */
#include "data/CellCopyC.h"

#include "sys/StringC.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>

namespace {

constexpr const char* kInvalidText = "<invalid>";

// Point i of a block, or null when the block was not read.
const QYcellT* CellAt(const QYcellT* cells, int first, int step, int64_t i) {
    // With first 2 and step 3, point 4 is cells[14]; the product is taken in 64 bits because i is.
    return cells ? &cells[first + i * step] : nullptr;
}

} // namespace

void CellCopyC::CopyByType(int type, int64_t count, int step, int first, void* out, int64_t offset,
                           std::vector<int32_t>& invalid, int ok, int elementBytes, const QYcellT* cells) {
    const QYcellT* source = ok ? cells : nullptr;
    // Entries already in the list when the call starts are the caller's and must not be shifted
    // below.
    const size_t before = invalid.size();
    switch (type) {
    case IndexT:
        // The offset serves twice here, as the place to write and as the first index value: a
        // block at 100 writes 100, 101, ... from element 100 on. The ok flag plays no part.
        CopyIndices(count, offset, static_cast<int32_t*>(out) + offset);
        break;
    case BooleanT:
        CopyBooleans(count, step, first, static_cast<int32_t*>(out) + offset, invalid, source);
        break;
    case RealT:
        CopyReals(count, step, first, static_cast<double*>(out) + offset, invalid, source);
        break;
    case ComplexT:
        // A complex point takes two doubles, so a block at point 3 starts at double 6.
        CopyComplexes(count, step, first, static_cast<double*>(out) + 2 * offset, invalid, source);
        break;
    case StringT:
        CopyStrings(count, step, first, static_cast<StringC**>(out) + offset, invalid, source);
        break;
    case WordsT:
        CopyWords(count, step, first, static_cast<void**>(out) + offset, invalid, elementBytes, source);
        break;
    default:
        // Also serves IntegerT, which has no case of its own.
        CopyIntegers(count, step, first, static_cast<int32_t*>(out) + offset, invalid, source);
        break;
    }
    // The typed copies count from the block's first point; callers count from the whole read's.
    for (size_t i = before; i < invalid.size(); ++i)
        invalid[i] += int32_t(offset);
}

void CellCopyC::CopyIndices(int64_t count, int64_t from, int32_t* out) {
    for (int64_t i = 0; i < count; ++i)
        out[i] = int32_t(from + i);
}

void CellCopyC::CopyBooleans(int64_t count, int step, int first, int32_t* out, std::vector<int32_t>& invalid,
                             const QYcellT* cells) {
    for (int64_t i = 0; i < count; ++i) {
        const QYcellT* c = CellAt(cells, first, step, i);
        out[i] = c ? int32_t(c->bytes[0]) : 0;
        if (c && !c->Present()) invalid.push_back(int32_t(i));
    }
}

void CellCopyC::CopyIntegers(int64_t count, int step, int first, int32_t* out, std::vector<int32_t>& invalid,
                             const QYcellT* cells) {
    for (int64_t i = 0; i < count; ++i) {
        const QYcellT* c = CellAt(cells, first, step, i);
        out[i] = c ? c->Int() : 0;
        if (c && !c->Present()) invalid.push_back(int32_t(i));
    }
}

void CellCopyC::CopyReals(int64_t count, int step, int first, double* out, std::vector<int32_t>& invalid,
                          const QYcellT* cells) {
    for (int64_t i = 0; i < count; ++i) {
        const QYcellT* c = CellAt(cells, first, step, i);
        out[i] = c ? c->Real() : 0.0;
        // The value is written even when the point is listed, so a NaN or an infinity reaches the
        // buffer and the list alone marks it.
        if (c && (!c->Present() || !std::isfinite(out[i]))) invalid.push_back(int32_t(i));
    }
}

void CellCopyC::CopyComplexes(int64_t count, int step, int first, double* out, std::vector<int32_t>& invalid,
                              const QYcellT* cells) {
    for (int64_t i = 0; i < count; ++i) {
        const QYcellT* c = CellAt(cells, first, step, i);
        out[2 * i] = c ? c->Re() : 0.0;
        out[2 * i + 1] = c ? c->Im() : 0.0;
        if (c && (!c->Present() || !std::isfinite(out[2 * i]) || !std::isfinite(out[2 * i + 1])))
            invalid.push_back(int32_t(i));
    }
}

void CellCopyC::CopyStrings(int64_t count, int step, int first, StringC** out, std::vector<int32_t>& invalid,
                            const QYcellT* cells) {
    for (int64_t i = 0; i < count; ++i) {
        const QYcellT* c = CellAt(cells, first, step, i);
        // A null slot is passed over before its cell is looked at, so an invalid point there is
        // not listed.
        if (!out[i]) continue;
        if (!c) {
            *out[i] = StringC();
        } else if (!c->Present()) {
            *out[i] = kInvalidText;
            invalid.push_back(int32_t(i));
        } else {
            std::string text;
            QYstring::qys_load(c->String(), text);
            *out[i] = StringC(text.c_str(), text.size());
        }
    }
}

void CellCopyC::CopyWords(int64_t count, int step, int first, void** out, std::vector<int32_t>& invalid,
                          int elementBytes, const QYcellT* cells) {
    // Keeps the copy inside the cell's value bytes however large an element the caller names; a
    // negative size copies nothing.
    const size_t n = size_t(std::clamp(elementBytes, 0, int(QYcellT::ValueBytes)));
    for (int64_t i = 0; i < count; ++i) {
        const QYcellT* c = CellAt(cells, first, step, i);
        if (!out[i]) continue;
        if (c)
            std::memcpy(out[i], c->bytes, n);
        else
            std::memset(out[i], 0, n);
        if (c && !c->Present()) invalid.push_back(int32_t(i));
    }
}
