// A dataset link over results held in memory, standing for a server: an expression whose text names a
// result evaluates to it; any other text is rejected with an error. Each result has an optional outer
// sweep, an innermost sweep and one or more dependents; dependent d at outer point o and inner point p is
// 100 * o + 10 * d + p (its real part for complexes, whose imaginary part is 1).
#pragma once

#include "PrintStringC.h"

#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "dataserver/dsetsrv.h"

#include <cmath>
#include <list>
#include <map>
#include <string>
#include <vector>

class TableLinkC : public DSScommC {
public:
    struct ResultT {
        std::vector<double> outer; // empty: no outer sweep
        std::vector<double> inner; // empty: no independent at all
        int dependents = 1;
        int depCode = QYrealT;
        std::string innerName = "freq";
        std::string depName = "v";
        // Inner points the server marks invalid.
        std::vector<int32_t> invalid;
        std::vector<std::pair<std::string, std::string>> depAttributes;
        std::vector<std::pair<std::string, std::string>> innerAttributes;
        int64_t innerPoints = -1; // points without an independent
    };

    // A result over an innermost sweep of those values.
    static ResultT Sweep(std::vector<double> inner, int dependents = 1, int depCode = QYrealT) {
        ResultT r;
        r.inner = std::move(inner);
        r.dependents = dependents;
        r.depCode = depCode;
        return r;
    }
    // A result of that many points without any independent.
    static ResultT Points(int64_t points, int dependents = 1) {
        ResultT r;
        r.innerPoints = points;
        r.dependents = dependents;
        return r;
    }

    void SetOwnerForTest(PVbaseC* owner) { SetOwner(owner); }

    std::map<std::string, ResultT> results;
    std::list<std::string> live;
    int reads = 0;
    int failReads = 0;   // dependent reads that fail from now on
    bool refuse = false; // registrations give no handle
    int registrations = 0, updates = 0, deletions = 0;

    ExprHandleT RegisterExpression(const StringC&, const StringC& text, int) override {
        ++registrations;
        if (refuse) return nullptr;
        live.push_back(text.str());
        return &live.back();
    }
    int IsValidExpression(ExprHandleT h) override { return h && results.count(TextOf(h)) ? 1 : 0; }
    int UpdateExpression(const StringC&, const StringC& text, ExprHandleT& h, int) override {
        ++updates;
        if (!h) return 0;
        *static_cast<std::string*>(h) = text.str();
        return results.count(text.str()) ? 1 : 0;
    }
    void DeleteExpression(ExprHandleT h) override {
        if (h) ++deletions;
        live.remove_if([h](const std::string& s) { return &s == h; });
    }
    ExprErrorT GetExpressionError(ExprHandleT h) override {
        ExprErrorT e;
        e.message = StringC("undefined: " + TextOf(h));
        e.location = 3;
        return e;
    }
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT h) override {
        auto out = std::make_unique<ExpressInfoC>();
        const ResultT* r = Find(h);
        if (!h) return out;
        if (!r) return nullptr;
        DexprInfoT info;
        if (!r->outer.empty()) info.indeps.push_back({true, "outer", QYrealT, {}});
        if (!r->inner.empty()) {
            info.indeps.push_back({true, r->innerName, QYrealT, {}});
            for (const auto& [n, v] : r->innerAttributes)
                info.indeps.back().attrs.set(n, v);
        }
        for (int d = 0; d < r->dependents; ++d) {
            info.deps.push_back({true, r->depName, r->depCode, {}});
            for (const auto& [n, v] : r->depAttributes)
                info.deps.back().attrs.set(n, v);
        }
        if (r->dependents > 1) info.dims.push_back({0, r->dependents - 1});
        out->Fill(info);
        return out;
    }
    int64_t GetNumberOfPoints(ExprHandleT h, const IndexVectorT& index) override {
        const ResultT* r = Find(h);
        if (!r) return 0;
        if (r->inner.empty()) return r->innerPoints;
        const bool atOuter = !r->outer.empty() && index[0] == 0;
        return int64_t(atOuter ? r->outer.size() : r->inner.size());
    }
    int ReadIndependentData(ExprHandleT h, int type, const IndexVectorT& index, int64_t start, int64_t count,
                            void* out, std::vector<int32_t>& invalid, int) override {
        const ResultT* r = Find(h);
        if (!r || type != 3) return 0;
        const bool outerLevel = !r->outer.empty() && index[0] == 0;
        const std::vector<double>& values = outerLevel ? r->outer : r->inner;
        auto* d = static_cast<double*>(out);
        for (int64_t i = 0; i < count; ++i)
            d[i] = values[size_t(start + i)];
        if (!outerLevel)
            for (int32_t bad : r->invalid)
                if (bad >= start && bad < start + count) invalid.push_back(int32_t(bad - start));
        return 1;
    }
    int ReadDependentData(ExprHandleT h, int type, const IndexVectorT& index, int64_t start, int64_t count,
                          int, int dep, void* out, std::vector<int32_t>& invalid, int32_t& colour,
                          int) override {
        const ResultT* r = Find(h);
        ++reads;
        if (!r || failReads-- > 0) return 0;
        const int64_t o = r->outer.empty() ? 0 : index[1];
        colour = 5;
        for (int64_t i = 0; i < count; ++i) {
            const double v = 100.0 * double(o) + 10.0 * dep + double(start + i);
            if (type == 3)
                static_cast<double*>(out)[i] = v;
            else if (type == 4)
                static_cast<double*>(out)[2 * i] = v, static_cast<double*>(out)[2 * i + 1] = 1;
            else if (type == 2 || type == 1)
                static_cast<int32_t*>(out)[i] = int32_t(v);
            else
                return 0;
        }
        for (int32_t bad : r->invalid)
            if (bad >= start && bad < start + count) invalid.push_back(int32_t(bad - start));
        return 1;
    }

private:
    static std::string TextOf(ExprHandleT h) { return h ? *static_cast<std::string*>(h) : std::string(); }
    const ResultT* Find(ExprHandleT h) const {
        auto it = results.find(TextOf(h));
        return it == results.end() ? nullptr : &it->second;
    }
};
