/*
 * Turns a script's integers into a file entry: name, open mode, kind and a binary record whose
 * fields sit at byte offsets that depend on the kind. Build reads the integers by position,
 * replaces absent or unaccepted values with defaults, then lets the layout table decide where each
 * value is copied. A field with offset -1 is skipped.
 */
#include "data/DssFileEntryC.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace {

constexpr int kValidKinds[] = {1, 2, 3, 4, 10};
constexpr int kBinaryKind = 10;
constexpr int64_t kFormatBits = 0xfff;
constexpr int64_t kFlag48Bit = 1 << 12;
constexpr int64_t kFlag52Bit = 1 << 13;
constexpr double kReference = 50.0;

struct FormatMapT {
    int from, to;
};
// Format codes of kind 2 that change; 1-13 stay, others not listed become 0.
constexpr FormatMapT kKind2Formats[] = {{14, 16},  {15, 18},  {16, 19},  {17, 20},  {18, 21}, {19, 22},
                                        {131, 14}, {214, 14}, {132, 15}, {215, 15}, {141, 17}};
constexpr int kKind2Flagged = 19;

// Byte offsets of the fields in the kind records; -1 where a kind has no such field.
struct LayoutT {
    int kind;
    int format, d, e1, e2, f, g, reference;
};
constexpr LayoutT kLayouts[] = {
    {1, 4, 8, 12, 16, 20, 24, 40},
    {2, 4, 8, 16, 20, 24, 28, 40},
    {3, -1, 0, 8, 12, 16, 20, -1},
};

// The type of value sets how many bytes are written, hence the int32_t casts in Build.
template <class T> void Put(DioFileEntryT& entry, int offset, T value) {
    if (offset >= 0) std::memcpy(entry.record.data() + offset, &value, sizeof value);
}

int64_t At(const std::vector<int64_t>& v, size_t i, int64_t absent) {
    return i < v.size() ? v[i] : absent;
}

// Looks only at the low 12 bits, so flag bits do not disturb the mapping. For kind 2, code 4115
// (4096 + 19) has low part 19 and becomes 22.
int Format(int kind, int64_t code) {
    const int low = int(code & kFormatBits);
    if (kind == 1) return low >= 1 && low <= 5 ? low : 0;
    if (low >= 1 && low <= 13) return low;
    for (const FormatMapT& m : kKind2Formats)
        if (m.from == low) return m.to;
    return 0;
}

} // namespace

bool DssFileEntryC::Build(const std::string& file, bool reading, const std::vector<int64_t>& integers,
                          DioFileEntryT& entry) {
    if (integers.size() < 2) return false;
    const int kind = int(integers[0]);
    if (std::find(std::begin(kValidKinds), std::end(kValidKinds), kind) == std::end(kValidKinds))
        return false;
    // Reset only after the checks, so a refused call leaves the caller's entry as it was.
    entry = DioFileEntryT();
    entry.name = file;
    entry.mode = reading ? "r" : kind == kBinaryKind ? "wb" : "w";
    entry.kind = kind;
    entry.kind3Flag = kind == 3 ? 1 : 0;
    const int64_t code = integers[1];
    const int64_t d0 = At(integers, 2, 3);
    const int32_t d = d0 == 0 || d0 == 1 || d0 == 2 || d0 == 4 ? int32_t(d0) : 3;
    const int64_t e0 = At(integers, 3, 6);
    const int32_t e = e0 < 16 ? int32_t(e0) : 6;
    const int32_t f = At(integers, 4, 0) == 1 ? 1 : 0;
    const int64_t g0 = At(integers, 5, 0);
    // Choices 1 to 3 are stored as 2 to 4; an absent or out-of-range choice is stored as 1.
    const int32_t g = g0 >= 1 && g0 <= 3 ? int32_t(g0 + 1) : 1;
    // Kinds 4 and 10 have no layout and leave the record at its defaults.
    for (const LayoutT& l : kLayouts) {
        if (l.kind != kind) continue;
        Put(entry, l.format, int32_t(Format(kind, code)));
        Put(entry, l.d, d);
        Put(entry, l.e1, e);
        Put(entry, l.e2, e);
        Put(entry, l.f, f);
        Put(entry, l.g, g);
        Put(entry, l.reference, kReference);
    }
    // Tests the script's code, not the mapped one: 4115 stores 1 at offset 48 and 0 at offset 52.
    if (kind == 2 && (code & kFormatBits) == kKind2Flagged) {
        Put(entry, 48, int32_t((code & kFlag48Bit) ? 1 : 0));
        Put(entry, 52, int32_t((code & kFlag52Bit) ? 1 : 0));
    }
    return true;
}
