#include "trace/PVcomplexWindow.h"

#include <algorithm>

int64_t pvs_window_by_bisection(const double* x, int64_t n, double lo, double hi, int64_t& first, int64_t& last) {
    first = last = 0;
    if (!x || n <= 0 || !(lo <= hi)) return 0;
    const double* b = std::lower_bound(x, x + n, lo);
    const double* e = std::upper_bound(b, x + n, hi);
    if (b == e) return 0;
    first = b - x;
    last = (e - x) - 1;
    return last - first + 1;
}
