// The aims of a benchmark program: each repetition records the ratio it measured, and the program ends
// by printing one line per aim, `aim NAME MEASURED <= LIMIT` (or `>=`), MEASURED being the median of
// the repetitions, so that a script can check every aim of every program at once (bench/check-aims). The
// line goes on with the conditions it was measured under (the machine's load when the program started
// and ended, its cores) and those under which the aim holds. A program whose outputs disagree with its
// baseline's calls Fail and exits non-zero; a missed aim is no failure (check-aims counts it).
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include <sched.h>

namespace bench {

// Under which conditions an aim holds, as its line states them.
// Both sides on the thread's CPU clock (or in the same process in turns): other processes' time slices
// land on neither side, and the figure holds on a busy machine as on a quiet one.
inline constexpr const char* kHoldsWhenBusy = "holds at the machine's usual load";
// Timed on the wall clock across processes, the disk or the X server: a busy machine moves the figure.
inline constexpr const char* kHoldsWhenQuiet = "holds only on a quiet machine (load below the cores)";

// Not met at any load in the runs so far; docs/performance.md says why.
inline constexpr const char* kNotMet = "not met yet, at any load (docs/performance.md says why)";
// At its floor or limit: met in some runs and missed in others, whatever the load.
inline constexpr const char* kAtItsLimit = "at its limit: met in some runs only, at any load (docs/performance.md)";

// The machine's one-minute load average.
inline double MachineLoad() {
    double load = -1;
    if (FILE* f = std::fopen("/proc/loadavg", "r")) {
        if (std::fscanf(f, "%lf", &load) != 1) load = -1;
        std::fclose(f);
    }
    return load;
}

// The cores this process may run on.
inline int UsableCores() {
    cpu_set_t set;
    CPU_ZERO(&set);
    return sched_getaffinity(0, sizeof set, &set) == 0 ? CPU_COUNT(&set) : 0;
}

class AimsC {
public:
    AimsC() : startLoad_(MachineLoad()) {}

    // An aim that the measured figure must stay at or below (atMost) or at or above the limit, and the
    // conditions under which it holds (kHoldsWhenBusy, kHoldsWhenQuiet or a sentence of its own).
    void Define(const std::string& name, double limit, bool atMost = true, const std::string& holds = kHoldsWhenBusy) {
        AimT& a = aims_[name];
        a.limit = limit;
        a.atMost = atMost;
        a.holds = holds;
        if (!a.defined) order_.push_back(name);
        a.defined = true;
    }
    void Record(const std::string& name, double ratio) { aims_[name].samples.push_back(ratio); }
    // Why an aim could not be measured in this run (printed as a comment instead of the aim).
    void NotMeasured(const std::string& name, const std::string& why) { aims_[name].why = why; }
    // A check of the outputs failed: the program's figures show nothing, and it exits non-zero.
    void Fail(const std::string& why) { failures_.push_back(why); }
    bool Failed() const { return !failures_.empty(); }

    static double Median(std::vector<double> v) {
        if (v.empty()) return 0;
        std::sort(v.begin(), v.end());
        const size_t n = v.size();
        return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
    }

    // Prints the aims and the failures; answers the number of aims missed.
    int Print() const {
        int missed = 0;
        for (const std::string& why : failures_)
            std::printf("# failed: %s\n", why.c_str());
        for (const std::string& name : order_) {
            const AimT& a = aims_.at(name);
            if (a.samples.empty()) {
                // A benchmark left out by --benchmark_filter measures nothing: say so, but it is no miss.
                std::printf("# aim %s not measured%s%s\n", name.c_str(), a.why.empty() ? "" : ": ",
                            a.why.c_str());
                continue;
            }
            const double m = Median(a.samples);
            const bool met = a.atMost ? m <= a.limit : m >= a.limit;
            missed += met ? 0 : 1;
            std::printf("aim %s %.3g %s %.3g  (load %.1f to %.1f, %d cores; %s)\n", name.c_str(), m,
                        a.atMost ? "<=" : ">=", a.limit, startLoad_, MachineLoad(), UsableCores(), a.holds.c_str());
        }
        std::fflush(stdout);
        return missed;
    }

private:
    struct AimT {
        double limit = 0;
        bool atMost = true;
        bool defined = false;
        std::string holds;
        std::vector<double> samples;
        std::string why;
    };
    double startLoad_;
    std::map<std::string, AimT> aims_;
    std::vector<std::string> order_;
    std::vector<std::string> failures_;
};

inline AimsC& Aims() {
    static AimsC aims;
    return aims;
}

} // namespace bench
