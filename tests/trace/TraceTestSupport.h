// Shared pieces of the trace tests: a defaults registry stand-in holding any value per (GO type, name),
// installed for the test's lifetime, and a transform stand-in that places values on a linear axis.
#pragma once

#include "model/PVbaseC.h"
#include "model/PVdefaultsI.h"

#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <utility>

namespace tracetest {

class DefaultsT : public PVdefaultsI {
public:
    std::map<std::pair<int32_t, std::string>, PVvalT> values;
    int32_t winFG = 0;

    PVvalT& GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT&) override {
        auto it = values.find({goType, name.str()});
        if (it != values.end()) out = it->second;
        return out;
    }
    int SetGlobalDefault(const StringC&, const PVvalT&) override { return 0; }
    int32_t GetWinFGColor() const override { return winFG; }
    const GFontTable* FindFontTable(const StringC&) const override { return nullptr; }
    int32_t DatasetBusyState() const override { return 0; }
    void SetDatasetBusyState(int32_t) override {}
    PVbaseC* AsObject() override { return nullptr; }
};

inline DefaultsT& defaults() {
    static DefaultsT d;
    return d;
}

// Installs the stand-in (global defaults are type -1) and clears it afterwards.
class TraceTest : public ::testing::Test {
protected:
    void SetUp() override {
        defaults().values.clear();
        defaults().winFG = 0;
        pvs_install_defaults(&defaults());
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            defaults().GetDefault(out, -1, StringC(name), PVvalT::Null());
            return !out.IsNull();
        });
    }
    void TearDown() override {
        PVbaseC::SetGlobalDefaultReader(nullptr);
        pvs_install_defaults(nullptr);
        defaults().values.clear();
    }
    static void SetDefault(int32_t goType, const char* name, const PVvalT& v) { defaults().values[{goType, name}] = v; }
    static void SetDefault(int32_t goType, const char* name, int32_t v) { SetDefault(goType, name, PVvalT::InitInt(v)); }
};

// A linear axis transform: world = origin + scale * value, rounded half up; vertical kinds run upward
// from `end`.
struct LinearXformT {
    double origin = 0;
    double scale = 1;
    double end = 0;
    int32_t ToPhysical(double v, int32_t kind) const {
        const double r = (kind == 2 || kind == 4) ? end - v * scale : origin + v * scale;
        return int32_t(std::floor(r + 0.5));
    }
};

} // namespace tracetest
