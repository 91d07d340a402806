/*
 * Keeps a process-wide list of weak references to long sweeps and swaps a new array for an equal
 * one that is still in use. The list itself keeps no array alive; expired entries are cleared
 * before each search. One mutex covers search and insertion, so two equal arrays arriving together
 * cannot both be added.
 */
#include "data/SweepShareT.h"

#include <cstring>
#include <mutex>
#include <vector>

namespace {

// Below this a copy costs less than looking for its twin.
constexpr uint32_t kShareFrom = 4096;

// memcmp compares bits, so sweeps that differ only in 0.0 against -0.0 are not shared.
bool sameSweep(const DataArrayT& a, const DataArrayT& b) {
    if (a.type != b.type || a.count != b.count || a.bitWidth != b.bitWidth || a.monotonic != b.monotonic ||
        a.numint != b.numint || a.arithType != b.arithType || a.dispFormat != b.dispFormat ||
        a.formatDigits != b.formatDigits || !b.pointFlags.empty())
        return false;
    // Values lent from one place are the same values.
    return a.Values() == b.Values() ||
           std::memcmp(a.Values(), b.Values(), size_t(a.count) * DataArrayT::ElementBytes(a.type)) == 0;
}

} // namespace

std::shared_ptr<DataArrayT> pvs_share_sweep(std::shared_ptr<DataArrayT> x) {
    if (!x || x->count < kShareFrom || !x->pointFlags.empty() ||
        (x->type != DataArrayT::RealE && x->type != DataArrayT::IntE && x->type != DataArrayT::BoolE))
        return x;
    static std::mutex lock;
    static std::vector<std::weak_ptr<DataArrayT>> live;
    const std::lock_guard<std::mutex> hold(lock);
    std::erase_if(live, [](const std::weak_ptr<DataArrayT>& w) { return w.expired(); });
    for (const std::weak_ptr<DataArrayT>& w : live)
        if (std::shared_ptr<DataArrayT> held = w.lock(); held && sameSweep(*x, *held)) return held;
    live.push_back(x);
    return x;
}
