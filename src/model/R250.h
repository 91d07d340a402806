// Object ids: the R250 shift-register generator, seeded through the minimal standard generator.
#pragma once

#include <cstdint>

class RandomGenerator {
public:
    virtual ~RandomGenerator() = default;
    virtual int32_t Seed(int32_t seed) = 0;
    virtual float NextReal() = 0;
    virtual uint32_t NextInt() { return uint32_t(double(NextReal()) * 4294967296.0); }
};

// Park-Miller minimal standard linear congruential generator.
class RandLCG : public RandomGenerator {
public:
    explicit RandLCG(int32_t seed = 1) : seed_(seed > 0 ? seed : 1) {}
    int32_t Seed(int32_t seed) override;
    float NextReal() override;
    uint32_t NextInt() override;

private:
    int32_t seed_;
};

// Every R250 object draws from one table shared by the whole program.
class R250 : public RandomGenerator {
public:
    R250();
    ~R250() override;
    R250(const R250&) = delete;
    R250& operator=(const R250&) = delete;

    int32_t Seed(int32_t seed) override;
    float NextReal() override;
    uint32_t NextInt() override;

    // Position in the shared table (0 to 249).
    static int Index();
    // The program's generator, seeded from the calendar time at first use.
    static R250& Shared();
    // The seed taken from a calendar time: its low 31 bits, never 0, so seeding cannot be refused.
    static int32_t SeedFromTime(int64_t seconds);

private:
    int32_t seed_ = 0;
};
