// Shared pieces of the page tests: a root with a current document, a window that logs what its view
// owner asks of it, and a shape that logs its drawing and the expressions it is told about.
#pragma once

#include "model/GraphObjC.h"
#include "model/PVrootLinkT.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"
#include "view/PVvoContextI.h"
#include "view/PVwindowI.h"

#include <functional>
#include <map>
#include <string>
#include <vector>

namespace pagetest {

inline std::vector<std::string>& log() {
    static std::vector<std::string> l;
    return l;
}

// A document: integer properties by name.
class FakeDocC : public PVbaseC {
public:
    std::map<std::string, int> values;
    int Get(const StringC& name, PVvalT& out, const PVvalT& = PVvalT::Null()) override {
        auto it = values.find(name.str());
        if (it == values.end()) return 0;
        out.SetInt(it->second);
        return 1;
    }
};

// The root: "CurrentObject" is a handle on the document when there is one; "Window" walks the windows.
class FakeRootC : public PVbaseC {
public:
    FakeDocC* document = nullptr;
    std::vector<PVbaseC*> windows;

    int Get(const StringC& name, PVvalT& out, const PVvalT& = PVvalT::Null()) override {
        if (name.Compare("CurrentObject") != 0 || !document) return 0;
        IterIdC h;
        h.Place(this, document, IterIdC::KindNoneE, "Object", nullptr);
        out = PVvalT::InitIter(h);
        return 1;
    }
    int GetFirst(const StringC& relation, IterIdC& it) override {
        if (relation.Compare("Window") != 0 || windows.empty()) return 0;
        it.Place(this, windows[0], IterIdC::KindNoneE, "Window", nullptr);
        it.SetSpareInt(0);
        return 1;
    }
    int GetNext(IterIdC& it) override {
        const size_t next = size_t(it.SpareInt()) + 1;
        if (next >= windows.size()) return it.Reset(), 0;
        it.Place(this, windows[next], IterIdC::KindNoneE, "Window", nullptr);
        it.SetSpareInt(int32_t(next));
        return 1;
    }

    static FakeRootC*& Current() {
        static FakeRootC* root = nullptr;
        return root;
    }
    void Install() {
        Current() = this;
        PVrootLinkT link;
        link.root = [] { return static_cast<PVbaseC*>(Current()); };
        PVrootLinkT::Install(link);
    }
    ~FakeRootC() override {
        if (Current() == this) {
            Current() = nullptr;
            PVrootLinkT::Install({});
        }
    }
};

// The application owner of a view owner: logs every Set; takes over the names it is told to.
class FakeWindowC : public PVbaseC, public PVwindowI {
public:
    std::vector<std::string> handles;
    int32_t goType = -1;
    std::vector<PVvalT> checks;

    FakeWindowC() { SetGoTypeId(-1); }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& = PVvalT::Null(),
            PVvalT* = nullptr) override {
        log().push_back("window " + name.str() + " " + std::to_string(value.AsInt()));
        if (name.Compare("CheckForRedraw") == 0) checks.push_back(value);
        for (const std::string& h : handles)
            if (name.Compare(h.c_str()) == 0) return 1;
        return 0;
    }
    int EraseActivePage() override { return log().push_back("window erase"), 1; }
    int DrawActivePage() override { return log().push_back("window draw"), 1; }
};

// A context that counts what it is told.
class FakeContextC : public PVvoContextI {
public:
    std::vector<std::pair<int32_t, int32_t>> told;
    int Notify(int32_t code, PVvoC*, int32_t key) override { return told.emplace_back(code, key), 1; }
};

// A box that logs its drawing and the expressions it is told about; it may react to an expression.
class LoggedShapeC : public GraphObjC {
public:
    std::function<void(void*)> onExpression;

    explicit LoggedShapeC(const char* name, const PVrectT& box = PVrectT::Init(0, 0, 100, 100)) {
        SetGoTypeId(2);
        SetTypeName("Box");
        SetName(name);
        SetBbox(box);
    }
    int Draw(PVviewC* view, CallContextT* context) override {
        log().push_back("draw " + Name().str());
        return GraphObjC::Draw(view, context);
    }
    int Erase(PVviewC*, const PVvalT&) override { return log().push_back("erase " + Name().str()), 1; }
    int LoadData(PVviewC* view, CallContextT* context) override {
        log().push_back("load " + Name().str());
        return GraphObjC::LoadData(view, context);
    }
    int UpdateExpression(const PVvalT& arg) override {
        log().push_back("update " + Name().str());
        if (onExpression) onExpression(arg.GetPointer());
        return GraphObjC::UpdateExpression(arg);
    }
};

// The names of the pages of an owner, in "Kid" order.
inline std::vector<std::string> pageNames(PVpageOwnerC& owner) {
    std::vector<std::string> out;
    for (PVpageC* page : owner.Pages())
        out.push_back(page->Name().str());
    return out;
}

// A handle on the page at that place of the "Kid" walk.
inline IterIdC pageHandle(PVpageOwnerC& owner, size_t index) {
    IterIdC h;
    owner.GetIterOn(h, "Kid", owner.Pages().at(index));
    return h;
}

inline PVpageC* addPage(PVpageOwnerC& owner) {
    IterIdC h;
    PVvalT record;
    owner.GetNew("Page", h, PVvalT::Null(), record);
    return dynamic_cast<PVpageC*>(h.GetObject());
}

} // namespace pagetest
