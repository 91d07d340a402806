/*
 * Cuts a part out of a sweep in two stages. A depth-first walk from the outermost level copies the
 * entries the selectors keep into a new sweep and notes the number of each point it reaches;
 * ExprSlice then copies those points from every dependent column. Both follow the same order,
 * which keeps values and sweep aligned.
 */
#include "expr/ExprSlice.h"

#include "expr/ExprOps.h"

namespace {

class SlicerC {
public:
    SlicerC(const ExprSweepT& s, const std::vector<ExprSelectorT>& sel) : s_(s), sel_(sel) {
        const size_t k = s.levels.size();
        // Maps each source level to its place in the result; a level under a single index keeps -1
        // and vanishes. The selector list must already hold one entry per level.
        newLevel_.assign(k, -1);
        for (size_t i = 0; i < k; ++i)
            if (sel_[i].kind != ExprSelectorT::OneE) {
                newLevel_[i] = int(out_->levels.size());
                const ExprLevelT& l = s.levels[i];
                out_->levels.push_back(ExprLevelT{l.name, ExprColumnT{l.values.type, {}, {}}, l.attrs});
            }
        out_->starts.resize(out_->levels.size());
    }

    // Walk notes only where blocks begin, so each list still needs its closing end. x[::, 1..3]
    // over 2 by 5 points gives starts 0, 3 and then 6, with points 1, 2, 3, 6, 7, 8.
    void Run() {
        Walk(0, 0, int64_t(s_.levels[0].values.size()));
        for (size_t m = 1; m < out_->levels.size(); ++m)
            out_->starts[m].push_back(int64_t(out_->levels[m].values.size()));
    }

    std::shared_ptr<ExprSweepT> out_ = std::make_shared<ExprSweepT>();
    std::vector<int64_t> points_;

private:
    void Walk(size_t k, int64_t begin, int64_t end) {
        const int64_t n = end - begin;
        const ExprSelectorT& sel = sel_[k];
        int64_t lo = 0, hi = n - 1;
        if (sel.kind != ExprSelectorT::AllE) {
            lo = sel.first;
            hi = sel.kind == ExprSelectorT::OneE ? sel.first : sel.last;
            // Tested against each block visited, since blocks may differ in length; a reversed
            // range fails here too.
            if (lo < 0 || hi >= n || lo > hi) {
                const std::string name = s_.levels[k].name.empty() ? "index" : s_.levels[k].name;
                ExprThrow("index " + std::to_string(lo) + (hi != lo ? ".." + std::to_string(hi) : "") +
                          " is outside the sweep of " + name + " (0.." + std::to_string(n - 1) + ")");
            }
        }
        const int m = newLevel_[k];
        for (int64_t i = lo; i <= hi; ++i) {
            const int64_t e = begin + i;
            if (m >= 0) {
                // Noted before the children are appended, so the current size of the next kept
                // level is where this entry's block begins.
                if (size_t(m) + 1 < out_->levels.size())
                    out_->starts[size_t(m) + 1].push_back(int64_t(out_->levels[size_t(m) + 1].values.size()));
                out_->levels[size_t(m)].values.AppendFrom(s_.levels[k].values, size_t(e));
            }
            if (k + 1 == s_.levels.size())
                points_.push_back(e);
            else
                Walk(k + 1, s_.starts[k + 1][size_t(e)], s_.starts[k + 1][size_t(e) + 1]);
        }
    }

    const ExprSweepT& s_;
    std::vector<ExprSelectorT> sel_;
    std::vector<int> newLevel_;
};

} // namespace

ExprValueP ExprSlice(const ExprValueP& v, const std::vector<ExprSelectorT>& selectors) {
    if (!v->sweep) ExprThrow("a single value has no sweep to index");
    const size_t levels = v->sweep->levels.size();
    if (selectors.size() > levels)
        ExprThrow(std::to_string(selectors.size()) + " indices for a value of " + std::to_string(levels) +
                  " sweep level" + (levels == 1 ? "" : "s"));
    std::vector<ExprSelectorT> sel = selectors;
    // Levels without a selector get the default AllE, so x[1] on two levels keeps the inner one
    // whole.
    sel.resize(levels);
    SlicerC slicer(*v->sweep, sel);
    slicer.Run();
    auto out = std::make_shared<ExprDataC>();
    out->depNames = v->depNames;
    out->dims = v->dims;
    out->attrs = v->attrs;
    out->name = v->name;
    // With a single index on every level no sweep is left, and the result is one plain value.
    if (!slicer.out_->levels.empty()) out->sweep = slicer.out_;
    for (const ExprColumnT& c : v->deps) {
        ExprColumnT r;
        r.type = c.type;
        r.Reserve(slicer.points_.size());
        for (int64_t p : slicer.points_)
            r.AppendFrom(c, size_t(p));
        out->deps.push_back(std::move(r));
    }
    return out;
}
