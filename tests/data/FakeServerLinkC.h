// A dataset link over an in-memory table of variables, standing for a server: it records what the
// shared link code asks of the server (contexts, default datasets, notices, live expressions).
#pragma once

#include "data/DSScommC.h"
#include "data/ExpressInfoC.h"
#include "dataserver/dsetsrv.h"

#include <list>
#include <map>
#include <string>
#include <vector>

// Answers the dataset link's virtual calls from the public variables map, which a test fills, and
// logs context and notification calls in public vectors for the test to inspect. A handle is the
// address of a text in the live list; each query turns it back into that text and looks the text
// up as a variable name. Validity, description, point count and data therefore follow the map as
// it stands at the time of the call, not as it was at registration.
class FakeServerLinkC : public DSScommC {
public:
    struct VariableT {
        int typeCode = QYstringT;
        int independents = 1;
        std::vector<std::string> strings;
        // Points the server marks invalid.
        std::vector<int32_t> invalid;
    };

    // contextId -1 makes the context creation fail.
    explicit FakeServerLinkC(int64_t contextId = 7, const StringC& directory = "data",
                             const StringC& dataset = "ds")
        : contextId_(contextId) {
        // The members are initialised before this body runs and virtual calls made from here reach
        // this class's overrides, so a context created during Connect gets contextId_ and is
        // logged.
        Connect(directory, dataset);
    }

    std::map<std::string, VariableT> variables;
    std::vector<std::string> contextsCreated;
    std::vector<std::string> defaultsChanged;
    std::vector<int> noticesTold;
    // Must stay a list: handles point at its elements, whose addresses survive other insertions
    // and removals.
    std::list<std::string> live; // texts of the registered expressions
    IndexVectorT lastIndex;

    void SetContextId(int64_t id) { contextId_ = id; }

    ExprHandleT RegisterExpression(const StringC&, const StringC& text, int) override {
        if (!HasContext()) return nullptr;
        live.push_back(text.str());
        return &live.back();
    }
    int IsValidExpression(ExprHandleT h) override {
        // The text "0" is valid without an entry in variables, yet GetExpressInfo gives null for
        // it.
        return h && (variables.count(TextOf(h)) || TextOf(h) == "0") ? 1 : 0;
    }
    int UpdateExpression(const StringC&, const StringC& text, ExprHandleT& h, int) override {
        // The text is replaced in place, so the handle keeps its value. The result is 1 even for a
        // text that names no variable; IsValidExpression tells the two apart.
        if (!h) return 0;
        *static_cast<std::string*>(h) = text.str();
        return 1;
    }
    void DeleteExpression(ExprHandleT h) override {
        // Compares addresses, not texts, so of two registrations with the same text only the given
        // one goes. A null handle removes nothing.
        live.remove_if([h](const std::string& s) { return &s == h; });
    }
    std::unique_ptr<ExpressInfoC> GetExpressInfo(ExprHandleT h) override {
        auto it = variables.find(TextOf(h));
        if (it == variables.end()) return nullptr;
        DexprInfoT info;
        for (int i = 0; i < it->second.independents; ++i)
            info.indeps.push_back({true, "sweep" + std::to_string(i), QYrealT, {}});
        info.deps.push_back({true, it->first, it->second.typeCode, {}});
        auto out = std::make_unique<ExpressInfoC>();
        out->Fill(info);
        return out;
    }
    int64_t GetNumberOfPoints(ExprHandleT h, const IndexVectorT& index) override {
        lastIndex = index;
        auto it = variables.find(TextOf(h));
        return it == variables.end() ? 0 : int64_t(it->second.strings.size());
    }
    int ReadDependentData(ExprHandleT h, int type, const IndexVectorT& index, int64_t start, int64_t count,
                          int, int, void* out, std::vector<int32_t>& invalid, int32_t&, int) override {
        auto it = variables.find(TextOf(h));
        // Only type 5 is served, with out as an array of pointers to existing StringC objects, one
        // per point.
        if (it == variables.end() || type != 5) return 0;
        lastIndex = index;
        auto** texts = static_cast<StringC**>(out);
        // With start 2 and count 3, strings 2, 3 and 4 go to slots 0, 1 and 2. The range is not
        // checked here, so the caller must stay within GetNumberOfPoints.
        for (int64_t i = 0; i < count; ++i)
            *texts[i] = it->second.strings[size_t(start + i)];
        for (int32_t bad : it->second.invalid) {
            *texts[bad] = "<invalid>";
            invalid.push_back(bad);
        }
        return 1;
    }

protected:
    int64_t CreateContext(const StringC& directory, const StringC& dataset) override {
        contextsCreated.push_back(directory.str() + "|" + dataset.str());
        return contextId_;
    }
    int ChangeContextDataset(const StringC& directory, const StringC& dataset) override {
        defaultsChanged.push_back(directory.str() + "|" + dataset.str());
        return 1;
    }
    void ChangeContextNotification(int on) override { noticesTold.push_back(on); }

private:
    static std::string TextOf(ExprHandleT h) { return h ? *static_cast<std::string*>(h) : std::string(); }
    int64_t contextId_;
};
