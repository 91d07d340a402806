// The aims of a benchmark program: each repetition records the ratio it measured, and the program ends
// by printing one line per aim, `aim NAME MEASURED <= LIMIT` (or `>=`), MEASURED being the median of
// the repetitions, so that a script can check every aim of every program at once (bench/check-aims). A
// program whose outputs disagree with its baseline's calls Fail and exits non-zero.
#pragma once

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

namespace bench {

class AimsC {
public:
    // An aim that the measured figure must stay at or below (atMost) or at or above the limit.
    void Define(const std::string& name, double limit, bool atMost = true) {
        AimT& a = aims_[name];
        a.limit = limit;
        a.atMost = atMost;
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
            std::printf("aim %s %.3g %s %.3g\n", name.c_str(), m, a.atMost ? "<=" : ">=", a.limit);
        }
        std::fflush(stdout);
        return missed;
    }

private:
    struct AimT {
        double limit = 0;
        bool atMost = true;
        bool defined = false;
        std::vector<double> samples;
        std::string why;
    };
    std::map<std::string, AimT> aims_;
    std::vector<std::string> order_;
    std::vector<std::string> failures_;
};

inline AimsC& Aims() {
    static AimsC aims;
    return aims;
}

} // namespace bench
