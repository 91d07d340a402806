// The runs of equal answers of a monotone mapping of whole numbers, found in a few calls per run instead
// of one per number: each run is first tried at the previous run's length, and only where that fails
// found by galloping from the last equal answer and bisecting. Equal answers at both ends of a stretch
// hold for all of it because the mapping is monotone.
#pragma once

#include <algorithm>
#include <cstdint>
#include <vector>

// Calls run(first, last, value) for each run of equal f(i) over [lo, hi], in order.
template <class F, class Run> void pvs_monotone_runs(int64_t lo, int64_t hi, F f, Run run) {
    int64_t length = 1;
    for (int64_t i = lo; i <= hi;) {
        const auto v = f(i);
        int64_t good = i, bad = hi + 1; // f(good) == v; f(bad) != v or bad == hi + 1
        const int64_t guess = i + length - 1;
        if (guess > i && guess <= hi) {
            if (f(guess) == v) {
                good = guess;
                if (guess + 1 <= hi && f(guess + 1) != v) bad = guess + 1;
            } else {
                bad = guess;
            }
        }
        if (bad - good > 1) {
            int64_t step = 1;
            while (good + step < bad && f(good + step) == v)
                good += step, step *= 2;
            if (good + step < bad) bad = good + step;
            while (bad - good > 1) {
                const int64_t mid = good + (bad - good) / 2;
                (f(mid) == v ? good : bad) = mid;
            }
        }
        run(i, good, v);
        length = good + 1 - i;
        i = good + 1;
    }
}

// t[i] = f(i) for i in [0, n) of a monotone f, in a few calls per run of equal answers.
template <class F> void pvs_monotone_table(std::vector<int32_t>& t, int64_t n, F f) {
    t.resize(size_t(n));
    pvs_monotone_runs(0, n - 1, f, [&](int64_t first, int64_t last, int32_t v) {
        std::fill(t.begin() + first, t.begin() + last + 1, v);
    });
}
