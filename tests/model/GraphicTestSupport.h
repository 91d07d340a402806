// Shared pieces of the graphic-object tests: a stand-in for the view layer that logs what objects draw,
// a defaults reader, and a copyable box.
#pragma once

#include "model/CallContextT.h"
#include "model/GraphObjC.h"
#include "model/PVviewOpsT.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

namespace gotest {

// A view is its layer and pixel size.
struct FakeView {
    int32_t layer = 0;
    int32_t pixelSize = 1;
};

inline std::vector<std::string>& drawLog() {
    static std::vector<std::string> log;
    return log;
}

inline std::string rectText(const char* what, const PVrectT& r) {
    return std::string(what) + " " + std::to_string(r.top) + "," + std::to_string(r.left) + "," +
           std::to_string(r.bottom) + "," + std::to_string(r.right);
}

inline PVviewOpsT fakeOps() {
    PVviewOpsT ops;
    ops.viewLayer = [](const PVviewC* v) { return reinterpret_cast<const FakeView*>(v)->layer; };
    ops.pixelSize = [](const PVviewC* v) {
        return std::min(reinterpret_cast<const FakeView*>(v)->pixelSize, 100);
    };
    ops.clearRect = [](PVviewC*, const PVrectT& r) { drawLog().push_back(rectText("clear", r)); };
    ops.drawHighliteRect = [](PVviewC*, const PVrectT& r) { drawLog().push_back(rectText("xor", r)); };
    return ops;
}

inline std::map<std::string, int>& defaults() {
    static std::map<std::string, int> d;
    return d;
}

inline bool readDefault(const char* name, PVvalT& out) {
    auto it = defaults().find(name);
    if (it == defaults().end()) return false;
    out.SetInt(it->second);
    return true;
}

// A box that draws itself into the log and copies itself.
class BoxC : public GraphObjC {
public:
    explicit BoxC(const PVrectT& box = PVrectT::Init(0, 0, 100, 100), const char* name = "") {
        SetGoTypeId(2);
        SetTypeName("Box");
        SetBbox(box);
        SetName(name);
    }
    int Draw(PVviewC* view, CallContextT* context) override {
        drawLog().push_back("draw " + Name().str());
        return GraphObjC::Draw(view, context);
    }
    int Erase(PVviewC* view, const PVvalT& arg) override {
        drawLog().push_back("erase " + Name().str());
        return GraphObjC::Erase(view, arg);
    }
    int Copy(PVgocC*& out, CallContextT*) override {
        out = new BoxC(*this);
        return 1;
    }
};

// Installs the fake view layer and the defaults for a test.
class GraphicTest : public ::testing::Test {
protected:
    FakeView view0;
    PVviewC* View() { return reinterpret_cast<PVviewC*>(&view0); }

    void SetUp() override {
        PVviewOpsT::Install(fakeOps());
        defaults() = {{"HighliteLineWidth", 3}, {"PVSpixelSize", 1}, {"WinFGColor", 7}};
        PVbaseC::SetGlobalDefaultReader(readDefault);
        // Call contexts keep copies of fake views.
        PVvalT::RegisterOwnedType(
            PVviewE, {[](const void* v) -> void* { return new FakeView(*static_cast<const FakeView*>(v)); },
                      [](void* v) { delete static_cast<FakeView*>(v); }});
        drawLog().clear();
    }
    // The fixtures' objects, which may keep fake views, are gone before their operations are.
    ~GraphicTest() override {
        context_.SetView(nullptr);
        PVvalT::RegisterOwnedType(PVviewE, {});
    }
    void TearDown() override {
        PVviewOpsT::Install({});
        PVbaseC::SetGlobalDefaultReader(nullptr);
        defaults().clear();
    }
    // A call context whose view is a copy of the fake view.
    CallContextT* Context() {
        context_.SetView(View());
        return &context_;
    }
    // A null value carrying that context.
    PVvalT ContextArg() {
        PVvalT v;
        v.SetContext(Context());
        return v;
    }

private:
    CallContextT context_;
};

} // namespace gotest
