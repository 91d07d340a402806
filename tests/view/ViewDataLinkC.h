// A dataset link for the view tests, standing for a separate dataset server: an expression evaluates
// when its text is a number (one point) or a variable of the test's dataset (real values over the sweep
// 0, 1, 2, ...); anything else fails with "<name>: cannot evaluate "<text>"". Variables may carry a unit
// word ("voltage", "current") as their "flags" attribute. Installed as the maker of server links, so
// every dataset object made while it is installed gets one.
#pragma once

#include "data/DSScommC.h"
#include "data/DatasetLinkChoice.h"
#include "data/ExpressInfoC.h"
#include "dataserver/dsetsrv.h"

#include <cstdlib>
#include <list>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace viewdata {

struct VariableT {
    std::vector<double> values;
    std::string unitWord;
};

inline std::map<std::string, VariableT>& variables() {
    static std::map<std::string, VariableT> v;
    return v;
}

class ViewDataLinkC : public DSScommC {
public:
    ExprHandleT RegisterExpression(const StringC& name, const StringC& text, int) override {
        live_.push_back({name.str(), text.str()});
        return &live_.back();
    }
    int IsValidExpression(ExprHandleT h) override { return h && Evaluate(h) ? 1 : 0; }
    int UpdateExpression(const StringC& name, const StringC& text, ExprHandleT& h, int) override {
        if (!h) return 0;
        *static_cast<RowT*>(h) = {name.str(), text.str()};
        return Evaluate(h) ? 1 : 0;
    }
    void DeleteExpression(ExprHandleT h) override {
        live_.remove_if([h](const RowT& r) { return &r == h; });
    }
    ExprErrorT GetExpressionError(ExprHandleT h) override {
        ExprErrorT e;
        if (h) e.message = StringC(Row(h).name + ": cannot evaluate \"" + Row(h).text + "\"");
        return e;
    }
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT h) override {
        auto info = std::make_unique<ExpressInfoC>();
        if (!h) return info;
        VariableT v;
        if (!Evaluate(h, &v)) return nullptr;
        DexprInfoT d;
        d.indeps.push_back({true, "sweep", QYrealT, {}});
        d.deps.push_back({true, Row(h).text, QYrealT, {}});
        if (!v.unitWord.empty()) d.deps.back().attrs.set("flags", v.unitWord);
        info->Fill(d);
        return info;
    }
    int64_t GetNumberOfPoints(ExprHandleT h, const IndexVectorT&) override {
        VariableT v;
        return Evaluate(h, &v) ? int64_t(v.values.size()) : 0;
    }
    int ReadIndependentData(ExprHandleT, int type, const IndexVectorT&, int64_t start, int64_t count,
                            void* out, std::vector<int32_t>&, int) override {
        if (type != 3) return 0;
        for (int64_t i = 0; i < count; ++i)
            static_cast<double*>(out)[i] = double(start + i);
        return 1;
    }
    int ReadDependentData(ExprHandleT h, int type, const IndexVectorT&, int64_t start, int64_t count, int,
                          int, void* out, std::vector<int32_t>&, int32_t&, int) override {
        VariableT v;
        if (type != 3 || !Evaluate(h, &v) || start + count > int64_t(v.values.size())) return 0;
        for (int64_t i = 0; i < count; ++i)
            static_cast<double*>(out)[i] = v.values[size_t(start + i)];
        return 1;
    }
    ExprHandleT GetExpressionFromHandle(const StringC& text) override {
        for (RowT& r : live_)
            if (std::to_string(reinterpret_cast<uintptr_t>(&r)) == text.str()) return &r;
        return nullptr;
    }

    static std::unique_ptr<DSScommC> Make(const StringC&, const StringC&) {
        return std::make_unique<ViewDataLinkC>();
    }

private:
    struct RowT {
        std::string name, text;
    };
    static const RowT& Row(ExprHandleT h) { return *static_cast<const RowT*>(h); }
    static bool Evaluate(ExprHandleT h, VariableT* out = nullptr) {
        if (!h) return false;
        const std::string& text = Row(h).text;
        char* end = nullptr;
        const double number = std::strtod(text.c_str(), &end);
        VariableT result;
        if (!text.empty() && end && !*end) {
            result.values = {number};
        } else {
            auto it = variables().find(text);
            if (it == variables().end()) return false;
            result = it->second;
        }
        if (out) *out = std::move(result);
        return true;
    }

    std::list<RowT> live_;
};

// Installs the link maker for a test's lifetime and starts with an empty dataset.
class ScopeT {
public:
    ScopeT() {
        variables().clear();
        SetServerLinkMaker(ViewDataLinkC::Make);
    }
    ~ScopeT() {
        SetServerLinkMaker(nullptr);
        variables().clear();
    }
    ScopeT(const ScopeT&) = delete;
    ScopeT& operator=(const ScopeT&) = delete;
};

} // namespace viewdata
