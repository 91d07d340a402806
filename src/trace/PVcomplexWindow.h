// The independent window of a complex trace: the indices of a block's independent values inside
// [lo, hi]. A rising sweep (the usual frequency sweep) is searched by bisection, so a narrow window of a
// long sweep costs a few reads; other data are scanned by the dataset.
#pragma once

#include <cstdint>

class PVexpressC;

// first and last index of the ascending values x[0, n) that lie in [lo, hi] (both ends inclusive); the
// count, 0 (first = last = 0) when none does or lo > hi.
int64_t pvs_window_by_bisection(const double* x, int64_t n, double lo, double hi, int64_t& first, int64_t& last);

// The indices of a block's independent values inside [lo, hi]: by bisection over a rising real sweep
// without missing points, else by the dataset's scan. The count, 0 when none.
int64_t pvs_block_window(PVexpressC& e, int block, double lo, double hi, int64_t& first, int64_t& last);
