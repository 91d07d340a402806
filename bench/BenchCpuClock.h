// The thread's own CPU time as a clock for benchmarks: the other work of a shared core (builds, other
// benchmarks) then lands on neither side of a ratio, where the wall clock charged its time slices to
// whichever side they interrupted.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdint>
#include <vector>

#include <time.h>

namespace bench {

struct ThreadCpuClock {
    using duration = std::chrono::nanoseconds;
    using rep = duration::rep;
    using period = duration::period;
    using time_point = std::chrono::time_point<ThreadCpuClock>;
    static constexpr bool is_steady = true;
    static time_point now() {
        timespec t{};
        clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
        return time_point(duration(int64_t(t.tv_sec) * 1000000000 + t.tv_nsec));
    }
};

// What a reading of the clock adds to every interval (a system call, unlike the wall clock's), found by
// timing nothing; taken off both sides alike.
inline double clockOverhead() {
    static const double overhead = [] {
        std::vector<double> d(2001);
        for (double& v : d) {
            const auto s = ThreadCpuClock::now();
            v = std::chrono::duration<double>(ThreadCpuClock::now() - s).count();
        }
        std::nth_element(d.begin(), d.begin() + d.size() / 2, d.end());
        return d[d.size() / 2];
    }();
    return overhead;
}

inline double secondsSince(ThreadCpuClock::time_point s) {
    const double t = std::chrono::duration<double>(ThreadCpuClock::now() - s).count() - clockOverhead();
    return t > 0 ? t : 0;
}

} // namespace bench
