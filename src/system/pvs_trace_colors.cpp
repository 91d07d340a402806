/*
 * Looks up palette indexes in lists kept in the defaults registry. The lists pass through
 * readList, which turns a null registry or a value that is not a list into an empty vector, so
 * each lookup needs only one test for its fallback: the built-in cycle for traces, the default dim
 * colour, or 0 for density. Functions that return a reference return the caller's own `out`.
 */
#include "system/pvs_trace_colors.h"

#include "system/PVdefaultsC.h"

#include <algorithm>
#include <iterator>

namespace {

// DensityColor0 to DensityColor72; the entries after them hold their own index, up to 105.
constexpr int32_t kDensityHead[] = {
    20, 55, 65, 67, 69, 72,  74,  76, 77, 79, 80, 81, 82, 85, 89, 90, 1,  91, 92,  93,  94, 49, 0,  14, 17,
    18, 19, 20, 21, 54, 55,  56,  57, 60, 64, 66, 66, 67, 46, 0,  24, 25, 26, 27,  68,  70, 71, 76, 77, 78,
    79, 80, 44, 47, 49, 101, 100, 99, 99, 97, 91, 90, 83, 34, 35, 92, 93, 94, 100, 101, 49, 48, 47,
};
constexpr int32_t kDensityLast = 105;
constexpr int32_t kBuiltinTraceCount = 16;
constexpr int32_t kBuiltinDimColor = 104;

// The ints of a list value; empty for anything else.
std::vector<int32_t> intsOf(const PVvalT& v) {
    // A null item is kept as 0 instead of being dropped, because the callers go by position and
    // later entries must not shift.
    std::vector<int32_t> out;
    if (const PVvalT::ListT* list = v.GetList())
        for (const PVvalT* item : *list)
            out.push_back(item ? item->AsInt() : 0);
    return out;
}

std::vector<int32_t> readList(PVdefaultsC* registry, int32_t type, const char* name) {
    if (!registry) return {};
    PVvalT v;
    return intsOf(registry->GetDefault(v, type, StringC(name), PVvalT::Null()));
}

} // namespace

int32_t pvs_builtin_trace_color(int32_t k) {
    // The built-in cycle is thus 1, 17, 3, 4 and so on up to 16.
    return k == 2 ? 17 : k;
}

const std::vector<int32_t>& pvs_builtin_density_colors() {
    static const std::vector<int32_t> colors = [] {
        std::vector<int32_t> c(std::begin(kDensityHead), std::end(kDensityHead));
        // The head fills indexes 0 to 72, so the loop starts at 73 and appends 73 to 105, each at
        // its own index.
        for (int32_t i = int32_t(c.size()); i <= kDensityLast; ++i)
            c.push_back(i);
        return c;
    }();
    return colors;
}

int32_t& pvs_get_trace_colors(PVdefaultsC* registry, int32_t& out, int32_t n) {
    if (n < 0) n = 0;
    std::vector<int32_t> cycle = readList(registry, -1, "TraceColors");
    if (cycle.empty()) {
        // The remainder is 0-based and the cycle 1-based: n = 0 gives entry 1, n = 1 gives entry 2
        // (colour 17), and n = 16 is back at entry 1.
        out = pvs_builtin_trace_color(n % kBuiltinTraceCount + 1);
        return out;
    }
    out = cycle[size_t(n) % cycle.size()];
    return out;
}

int32_t& pvs_get_dim_trace_color(int32_t colour, int32_t& out) {
    PVdefaultsC* registry = pvsDefaultsRegistry;
    // The answer is refined in steps, each overwriting the one before: the built-in colour, then
    // the configured default if it is an integer or a colour, then the paired entry.
    out = kBuiltinDimColor;
    if (!registry) return out;
    PVvalT fallback;
    registry->GetDefault(fallback, -1, StringC("DefaultDimTraceColor"), PVvalT::Null());
    if (fallback.Type() == PVintE || fallback.Type() == PVcolorE) out = fallback.AsInt();
    std::vector<int32_t> trace = readList(registry, -1, "TraceColors");
    std::vector<int32_t> dim = readList(registry, -1, "DimTraceColors");
    // The two lists are paired by position up to the shorter one's end, so a trace colour without
    // a partner keeps the default found above.
    for (size_t i = 0; i < trace.size() && i < dim.size(); ++i) {
        if (trace[i] != colour) continue;
        out = dim[i];
        break;
    }
    return out;
}

int32_t& pvs_fill_density_colors(PVdefaultsC* registry, int32_t& out, int32_t i) {
    std::vector<int32_t> table = readList(registry, 14, "DensityColor");
    out = i >= 0 && size_t(i) < table.size() ? table[size_t(i)] : 0;
    return out;
}

int32_t pvs_get_density_colors(PVdefaultsC* registry, int32_t colour, int32_t start) {
    std::vector<int32_t> table = readList(registry, 14, "DensityColor");
    if (table.empty()) return 0;
    // A start past the end is pulled back to the last entry. With 4 entries and start 9, the
    // search visits 3, 0, 1, 2, each entry once.
    size_t from = start < 0 ? 0 : std::min(size_t(start), table.size() - 1);
    for (size_t k = 0; k < table.size(); ++k) {
        size_t i = (from + k) % table.size();
        if (table[i] == colour) return int32_t(i);
    }
    return 0;
}
