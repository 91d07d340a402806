// Object ids: R250 (Kirkpatrick and Stoll) over the minimal standard generator (Park and Miller).
#include "model/R250.h"

#include <array>
#include <cmath>
#include <ctime>
#include <memory>

namespace {

// The table holds the last 250 words drawn, used as a ring in which `index` marks the oldest.
constexpr int kWords = 250;

struct SharedState {
    std::unique_ptr<std::array<uint32_t, kWords>> table;
    int index = 0;
    int live = 0;
};

SharedState& shared() {
    static SharedState s;
    return s;
}

} // namespace

int32_t RandLCG::Seed(int32_t seed) {
    if (seed > 0) seed_ = seed;
    return seed_;
}

uint32_t RandLCG::NextInt() {
    constexpr int32_t a = 16807, m = 2147483647, q = 127773, r = 2836;
    int32_t x = seed_;
    int32_t t;
    // Split this way, the product stays within 32 bits: x % q is at most 127772, and 16807 times
    // that is still below m. A difference of zero or less is brought back into range by adding m.
    if (x > q) {
        t = a * (x % q) - r * (x / q);
        if (t <= 0) t += m;
    } else {
        t = int32_t((int64_t(a) * x) % m);
    }
    seed_ = t;
    return uint32_t(t);
}

float RandLCG::NextReal() { return float(double(NextInt()) * std::ldexp(1.0, -32)); }

// Calling shared() here completes the static state before a static generator does, so the state is
// destroyed after it and the destructor can still use it.
R250::R250() { ++shared().live; }

R250::~R250() {
    SharedState& s = shared();
    if (--s.live == 0) s.table.reset();
}

int32_t R250::Seed(int32_t seed) {
    // A refused seed leaves the table alone and answers the seed this object last took.
    if (seed <= 0) return seed_;
    SharedState& s = shared();
    seed_ = seed;
    if (!s.table) s.table = std::make_unique<std::array<uint32_t, kWords>>();
    auto& t = *s.table;
    RandLCG lcg(seed);
    s.index = 0;
    for (auto& w : t) w = lcg.NextInt();
    for (auto& w : t)
        if (lcg.NextInt() > 0x20000000u) w |= 0x40000000u;
    // Words 3, 10, up to 213 get a leading one at bits 30, 29, down to 0, with the bits above
    // cleared. These 31 words are thus linearly independent, so no bit position can stay zero for
    // good.
    uint32_t mask = 0x7fffffff, bit = 0x40000000;
    for (int k = 0; k <= 30; ++k) {
        t[7 * k + 3] = (t[7 * k + 3] & mask) | bit;
        mask >>= 1;
        bit >>= 1;
    }
    return seed;
}

uint32_t R250::NextInt() {
    SharedState& s = shared();
    // A generator that was never seeded draws from the sequence of seed 1 rather than from nothing.
    if (!s.table) Seed(1);
    auto& t = *s.table;
    int i = s.index;
    // The partner is 103 places further round the ring: slot 0 pairs with 103, slot 147 with 0 and
    // slot 249 with 102.
    int j = i >= 147 ? i - 147 : i + 103;
    uint32_t w = t[j] ^ t[i];
    t[i] = w;
    s.index = i == kWords - 1 ? 0 : i + 1;
    return w;
}

// The largest word times 2^-31 rounds to 1.0 in single precision; keep the answer below 1.
float R250::NextReal() {
    float f = float(double(NextInt()) * std::ldexp(1.0, -31));
    return f < 1.0f ? f : std::nextafter(1.0f, 0.0f);
}

int R250::Index() { return shared().index; }

int32_t R250::SeedFromTime(int64_t seconds) {
    int32_t s = int32_t(uint32_t(seconds) & 0x7fffffffu);
    return s > 0 ? s : 1;
}

R250& R250::Shared() {
    static R250 generator;
    // The static runs the seeding once; a later call must not restart the table that every
    // generator shares.
    static const bool seeded = generator.Seed(SeedFromTime(int64_t(std::time(nullptr)))) > 0;
    (void)seeded;
    return generator;
}
