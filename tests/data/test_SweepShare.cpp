// Sweeps held once: a long numeric sweep read again is the array already held; anything that differs,
// is short, has marked points or is no longer held is kept on its own.
#include "data/SweepShareT.h"

#include <gtest/gtest.h>

#include <memory>

namespace {

std::shared_ptr<DataArrayT> sweep(uint32_t n, double step, int32_t type = DataArrayT::RealE) {
    auto a = std::make_shared<DataArrayT>(n, type, 0);
    for (uint32_t i = 0; i < n; ++i)
        if (type == DataArrayT::RealE)
            a->Reals()[i] = double(i) * step;
        else
            a->Ints()[i] = int32_t(i);
    a->FinishRead();
    return a;
}

TEST(SweepShare, TheSameLongSweepIsHeldOnce) {
    const auto first = pvs_share_sweep(sweep(10000, 1e-9));
    const auto again = pvs_share_sweep(sweep(10000, 1e-9));
    EXPECT_EQ(again.get(), first.get());
    EXPECT_EQ(pvs_share_sweep(sweep(10000, 1e-9, DataArrayT::IntE)).get(),
              pvs_share_sweep(sweep(10000, 1e-9, DataArrayT::IntE)).get());
}

TEST(SweepShare, DifferentShortOrMarkedSweepsAreKeptApart) {
    const auto held = pvs_share_sweep(sweep(10000, 1e-9));
    struct Case {
        const char* what;
        std::shared_ptr<DataArrayT> array;
    };
    auto marked = sweep(10000, 1e-9);
    marked->invalidPoints.push_back(3);
    marked->FinishRead();
    auto lastDiffers = sweep(10000, 1e-9);
    lastDiffers->Reals()[9999] += 1;
    const Case cases[] = {
        {"other values", lastDiffers},
        {"other length", sweep(10001, 1e-9)},
        {"other type", sweep(10000, 1e-9, DataArrayT::IntE)},
        {"short", sweep(100, 1e-9)},
        {"marked points", marked},
    };
    for (const Case& c : cases) {
        const DataArrayT* given = c.array.get();
        EXPECT_EQ(pvs_share_sweep(c.array).get(), given) << c.what;
    }
    const auto shortAgain = pvs_share_sweep(sweep(100, 1e-9));
    EXPECT_NE(shortAgain.get(), held.get());
}

TEST(SweepShare, ASweepNoLongerHeldIsNotServed) {
    pvs_share_sweep(sweep(5000, 2e-9)); // dropped at once
    const auto fresh = sweep(5000, 2e-9);
    const DataArrayT* given = fresh.get();
    EXPECT_EQ(pvs_share_sweep(fresh).get(), given);
}

} // namespace
