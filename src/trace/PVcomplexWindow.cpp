// The independent window of a complex trace's block, by bisection over a rising sweep or by a scan.
#include "trace/PVcomplexWindow.h"

#include "data/PVexpressC.h"

#include <algorithm>

// Needs x ascending, as both searches bisect. For x = 1, 2, 2, 5 and the window 2 to 4 they stop
// at 1 and 3: first 1, last 2, count 3.
int64_t pvs_window_by_bisection(const double* x, int64_t n, double lo, double hi, int64_t& first, int64_t& last) {
    first = last = 0;
    // The negated comparison also turns away a limit that is NaN.
    if (!x || n <= 0 || !(lo <= hi)) return 0;
    const double* b = std::lower_bound(x, x + n, lo);
    const double* e = std::upper_bound(b, x + n, hi);
    if (b == e) return 0;
    first = b - x;
    last = (e - x) - 1;
    return last - first + 1;
}

int64_t pvs_block_window(PVexpressC& e, int block, double lo, double hi, int64_t& first, int64_t& last) {
    constexpr int kReal = 3;
    const int side = PVexpressC::kIndependent;
    const int64_t n = e.GetNumPoints(block);
    // The ends are compared because a falling sweep cannot be bisected this way; n > 0 must hold
    // before x[n - 1] is read.
    if (e.GetDataType(side) == kReal && e.IsMonotonic(block, side) && !e.HasInvalidPoints(block, side) && n > 0)
        if (const double* x = e.GetRealData(block, side); x && x[0] <= x[n - 1])
            return pvs_window_by_bisection(x, n, lo, hi, first, last);
    return e.FindIndexRange(block, lo, hi, first, last);
}
