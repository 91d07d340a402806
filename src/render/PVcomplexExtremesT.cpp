#include "render/PVcomplexExtremesT.h"

#include "model/PVworkPartsT.h"
#include "render/PVtracePointMaker.h"
#include "render/PVtraceSegmentC.h"

#include <algorithm>

namespace {

constexpr int64_t kB = PVtraceSegmentC::kBlockPoints;
// Blocks worked out in parts side by side from twice this many.
constexpr int64_t kPartBlocks = int64_t(1) << 14;

// The extremes of blocks [b0, b1) into e; false when a value is not a finite number (x * 0 is 0 for every
// finite x, NaN otherwise).
bool blockExtremes(const double* c, int64_t count, int64_t b0, int64_t b1, double* e) {
    double bad = 0;
    for (int64_t b = b0; b < b1; ++b) {
        const int64_t from = b * kB, to = std::min(count, from + kB);
        double loRe = c[2 * from], hiRe = loRe, loIm = c[2 * from + 1], hiIm = loIm;
        for (int64_t k = from; k < to; ++k) {
            const double re = c[2 * k], im = c[2 * k + 1];
            bad += re * 0.0 + im * 0.0;
            loRe = re < loRe ? re : loRe, hiRe = re > hiRe ? re : hiRe;
            loIm = im < loIm ? im : loIm, hiIm = im > hiIm ? im : hiIm;
        }
        double* o = e + 4 * b;
        o[0] = loRe, o[1] = hiRe, o[2] = loIm, o[3] = hiIm;
    }
    return bad == 0.0;
}

} // namespace

bool PVcomplexExtremesT::Holds(const std::shared_ptr<const void>& keeper, const double* values, int64_t count) const {
    // The same keeper (its control block stays while this refers to it, so no other can take its place)
    // and the same run of its values.
    return !keeper_.owner_before(keeper) && !keeper.owner_before(keeper_) && !keeper_.expired() &&
           values_ == values && count_ == count;
}

bool PVcomplexExtremesT::Make(const std::shared_ptr<const void>& keeper, const double* values, int64_t count) {
    Clear();
    keeper_ = keeper, values_ = values, count_ = count;
    const int64_t blocks = (count + kB - 1) / kB;
    extremes_.resize(size_t(4 * blocks));
    const int parts = PVworkPartsT::Count(blocks, kPartBlocks);
    std::vector<char> finite(size_t(std::max(parts, 1)), 0);
    if (parts <= 1) {
        finite[0] = blockExtremes(values, count, 0, blocks, extremes_.data());
    } else {
        PVworkPartsT::Run(parts, [&](int k) {
            finite[size_t(k)] = blockExtremes(values, count, PVworkPartsT::First(blocks, parts, k, 1),
                                              PVworkPartsT::First(blocks, parts, k + 1, 1), extremes_.data());
        });
    }
    finite_ = std::find(finite.begin(), finite.end(), 0) == finite.end();
    if (!finite_) extremes_ = std::vector<double>();
    return finite_;
}

void PVcomplexExtremesT::Summarize(const pvs_points::LinearAxis& ax, const pvs_points::LinearAxis& ay,
                                   PVpointBlockT* out) const {
    const int64_t blocks = int64_t(extremes_.size() / 4);
    const double* e = extremes_.data();
    auto put = [&](int64_t b0, int64_t b1) {
        for (int64_t b = b0; b < b1; ++b) {
            const double* o = e + 4 * b;
            const int32_t x0 = ax(o[0]), x1 = ax(o[1]), y0 = ay(o[2]), y1 = ay(o[3]);
            out[b] = {std::min(x0, x1), std::max(x0, x1), std::min(y0, y1), std::max(y0, y1)};
        }
    };
    const int parts = PVworkPartsT::Count(blocks, kPartBlocks);
    if (parts <= 1) return put(0, blocks);
    PVworkPartsT::Run(parts, [&](int k) {
        put(PVworkPartsT::First(blocks, parts, k, 1), PVworkPartsT::First(blocks, parts, k + 1, 1));
    });
}

void PVcomplexExtremesT::Clear() {
    keeper_.reset();
    values_ = nullptr;
    count_ = 0;
    finite_ = false;
    extremes_ = std::vector<double>();
}
