// A dataset link for benchmarks: one expression, a real sweep over real values held in memory, read
// with plain copies so that the link itself costs next to nothing.
#pragma once

#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "dataserver/dsetsrv.h"

#include <cmath>
#include <cstring>
#include <memory>
#include <vector>

class BenchMemoryLinkC : public DSScommC {
public:
    // points values of sin(i / 1000) over the sweep i * step named indepName.
    BenchMemoryLinkC(int64_t points, double step, const char* indepName)
        : x(size_t(points)), y(size_t(points)), indep_(indepName) {
        for (int64_t i = 0; i < points; ++i)
            x[size_t(i)] = double(i) * step, y[size_t(i)] = std::sin(double(i) * 1e-3);
    }
    ExprHandleT RegisterExpression(const StringC&, const StringC&, int) override { return &x; }
    int IsValidExpression(ExprHandleT h) override { return h == &x; }
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT h) override {
        auto info = std::make_unique<ExpressInfoC>();
        if (!h) return info;
        DexprInfoT d;
        d.indeps.push_back({true, indep_, QYrealT, {}});
        d.deps.push_back({true, "v", QYrealT, {}});
        info->Fill(d);
        return info;
    }
    int64_t GetNumberOfPoints(ExprHandleT, const IndexVectorT&) override { return int64_t(x.size()); }
    int ReadIndependentData(ExprHandleT, int, const IndexVectorT&, int64_t start, int64_t count, void* out,
                            std::vector<int32_t>&, int) override {
        std::memcpy(out, x.data() + start, size_t(count) * sizeof(double));
        return 1;
    }
    int ReadDependentData(ExprHandleT, int, const IndexVectorT&, int64_t start, int64_t count, int, int,
                          void* out, std::vector<int32_t>&, int32_t&, int) override {
        std::memcpy(out, y.data() + start, size_t(count) * sizeof(double));
        return 1;
    }

    std::vector<double> x, y;

private:
    const char* indep_;
};
