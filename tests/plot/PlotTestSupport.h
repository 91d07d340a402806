// Shared pieces of the plot tests: a defaults registry stand-in that holds any value by (GO type, name),
// a bare axis and a bare trace that the plot base finds by their GO types, and a fixture that installs
// the defaults with "DrawResolution" 1000.
#pragma once

#include "../view/ViewDataLinkC.h"

#include "model/GraphObjC.h"
#include "model/PVdefaultsI.h"
#include "model/PVexprTraceI.h"
#include "plot/LcsC.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVrectAxisC.h"
#include "plot/PVtickC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

namespace plottest {

class DefaultsStandIn : public PVdefaultsI {
public:
    std::map<std::pair<int32_t, std::string>, PVvalT> values;

    // A hit overwrites out; a miss leaves it as the caller passed it and ignores the fallback
    // argument. The key must match exactly: a value stored under -1 is not found under another GO
    // type.
    PVvalT& GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT&) override {
        auto it = values.find({goType, name.str()});
        if (it != values.end()) out = it->second;
        return out;
    }
    int SetGlobalDefault(const StringC&, const PVvalT&) override { return 0; }
    int32_t GetWinFGColor() const override { return 0; }
    const GFontTable* FindFontTable(const StringC&) const override { return nullptr; }
    int32_t DatasetBusyState() const override { return 0; }
    void SetDatasetBusyState(int32_t) override {}
    PVbaseC* AsObject() override { return nullptr; }
};

// One object for the whole test program, so values stay from test to test until a fixture clears
// them.
inline DefaultsStandIn& standIn() {
    static DefaultsStandIn d;
    return d;
}

// Looks under GO type -1, where SetGlobal stores. Since a miss leaves out alone, the answer tells
// found from missing only when out comes in null.
inline bool readGlobal(const char* name, PVvalT& out) {
    standIn().GetDefault(out, -1, StringC(name), PVvalT::Null());
    return !out.IsNull();
}

// A rectangular axis with a name, an orientation and the end points of its line.
inline PVrectAxisC* makeAxis(const char* name, int32_t orientation, PVpointT start = {}, PVpointT end = {}) {
    auto* axis = new PVrectAxisC();
    axis->SetAxisName(name);
    axis->SetOrientation(orientation);
    axis->SetEndPoints(start, end);
    return axis;
}

// A trace bound to two axes by name, at a chosen hit distance, that answers the plot's requests with
// set values and counts them.
class TestTraceC : public GraphObjC, public PVexprTraceI, public PVplotTraceI {
public:
    // Get hands these out as XaxisName and YaxisName, so assigning them binds the trace to other
    // axes.
    StringC xAxis = "X Axis", yAxis = "Y Axis";
    int32_t distance = 1000;
    int32_t evaluateAnswer = 0;
    int32_t locked = 0;
    int32_t historyDepth = 0;
    int32_t loadAnswer = 0;
    bool validExpression = true;
    // Each counter goes up once per matching request, so a test can tell one call from none or
    // two.
    int dropped = 0, evaluated = 0, loaded = 0, checkedImplicit = 0, renamed = 0;
    // Stays -1 until a NeedsInitializeString request stores its value here.
    int32_t needsInitialize = -1;
    GraphObjC* plot = nullptr;

    explicit TestTraceC(int32_t colour = 0) {
        SetGoTypeId(LcsC::kGoTypeTrace);
        SetTypeName("Trace");
        SetColor(colour);
        // Sets every mask bit so that the trace can take kids of its own, which the trace marker
        // test needs.
        SetKidMaskWord(-1);
    }
    int Copy(PVgocC*& out, CallContextT*) override {
        // The copy constructor carries over the names, counters and plot pointer, so a clone does
        // not start from zero.
        out = new TestTraceC(*this);
        return 1;
    }
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == "XaxisName") return out.SetString(xAxis), 1;
        if (name == "YaxisName") return out.SetString(yAxis), 1;
        if (name == "HistoryDepth") return out.SetInt(historyDepth), 1;
        return GraphObjC::Get(name, out, arg);
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // Answers with the value the test chose, while the other requests handled here answer 1.
        if (name == "ExpressionEvaluate") return ++evaluated, evaluateAnswer;
        if (name == "CheckForImplicitFunction") return ++checkedImplicit, 1;
        if (name == "NeedsInitializeString") return needsInitialize = value.AsInt(), 1;
        // Both requests end in one flag: "Deactivate" sets it and "Activate" clears it.
        if (name == "Deactivate" || name == "Activate") return SetDeactivated(name == "Deactivate"), 1;
        return GraphObjC::Set(name, value, arg, aux);
    }
    // The point is ignored; a test decides which trace is nearest by setting distance.
    int32_t HitTestPt(const PVpointT&, PVviewC*, int32_t) override { return distance; }
    void CreatePoints() override {}
    void DeleteOldData() override { ++dropped; }
    // The call is counted even when locked is set, but then the colour stays.
    void ExpressionChanged(int32_t colour) override {
        ++renamed;
        if (!locked) SetColor(colour);
    }
    int LoadTraceData(PVviewC*, PVviewC*, CallContextT*) override { return ++loaded, loadAnswer; }
    int32_t ColourLocked() const override { return locked; }
    bool HasValidExpression() override { return validExpression; }
    void SetPlot(GraphObjC* p) override { plot = p; }
    uint32_t flags = 0;
    int32_t memoryCount = 0;
    StringC name, expressionText, stateName, legendName, tuneComment, sourceExpression;
    int32_t sourceId = 0;
    uint32_t TraceFlags() const override { return flags; }
    void SetTraceFlags(uint32_t f) override { flags = f; }
    int32_t MemoryTraceCount() const override { return memoryCount; }
    void SetMemoryTraceCount(int32_t n) override { memoryCount = n; }
    const StringC& DisplayName() const override { return name; }
    StringC EquationText() const override { return expressionText; }
    void SetMemoryTraceSource(const StringC& state, const StringC& legend, const StringC& comment,
                              const StringC& source, int32_t id) override {
        stateName = state, legendName = legend, tuneComment = comment, sourceExpression = source;
        sourceId = id;
    }
};

// A graphic object of any GO type, copyable.
class TestKidC : public GraphObjC {
public:
    // The GO type is all that sets these kids apart, so this one class serves as title, logo,
    // group or marker.
    explicit TestKidC(int32_t goType) { SetGoTypeId(goType); }
    int Copy(PVgocC*& out, CallContextT*) override {
        out = new TestKidC(*this);
        return 1;
    }
};

class PlotTest : public ::testing::Test {
protected:
    // As a member it exists before SetUp runs and until after TearDown.
    viewdata::ScopeT data;

    void SetUp() override {
        // Assigning the whole map also drops anything left from before. It must be filled before a
        // plot is constructed, because the margins come from this value.
        standIn().values = {{{-1, "DrawResolution"}, PVvalT::InitInt(1000)}};
        pvs_install_defaults(&standIn());
        // Both the installed registry and this reader end in the same map, so one entry serves
        // either way of asking.
        PVbaseC::SetGlobalDefaultReader(readGlobal);
    }
    void TearDown() override {
        // Undone in reverse order: the values are cleared last, once neither the reader nor the
        // registry is installed.
        PVbaseC::SetGlobalDefaultReader(nullptr);
        pvs_install_defaults(nullptr);
        standIn().values.clear();
    }
    static void SetGlobal(const char* name, const PVvalT& v) { standIn().values[{-1, name}] = v; }
    static PVvalT ColourList(std::vector<int32_t> colours) {
        std::vector<PVvalT> items;
        for (int32_t c : colours)
            items.push_back(PVvalT::InitInt(c));
        // The pointers are taken in a second pass, after items has stopped growing, since a
        // push_back may move the elements already there. No colours give an empty list.
        PVvalT::ListT pointers;
        for (PVvalT& item : items)
            pointers.push_back(&item);
        return PVvalT::InitList(pointers);
    }
};

class PlotOnPage : public PlotTest {
protected:
    // A plot on a page of a document, so it has an owner to tell about changes.
    PVpageOwnerC document;
    // Handed to the document's first page in SetUp and not deleted here. The document is a member,
    // so it is destroyed after TearDown, when no defaults are installed any more.
    LcsC* plot = nullptr;

    void SetUp() override {
        // Has to run first: the LcsC constructor needs DrawResolution in place.
        PlotTest::SetUp();
        plot = new LcsC();
        ASSERT_FALSE(document.Pages().at(0)->AddKid(plot).IsEmpty());
    }
    template <class T> T* Add(T* kid) {
        // An empty answer from AddKid means the kid was refused. This is EXPECT because ASSERT can
        // only be used in a function returning void.
        EXPECT_FALSE(plot->AddKid(kid).IsEmpty());
        return kid;
    }
    PVrectAxisC* Axis(const char* name, int32_t orientation, PVpointT start = {}, PVpointT end = {}) {
        return Add(plottest::makeAxis(name, orientation, start, end));
    }
    // Lists the kids held by the plot itself, skipping slots that are no longer live. Kids sent on
    // to the inner page appear in Inner instead.
    std::vector<PVbaseC*> Own() const {
        std::vector<PVbaseC*> out;
        if (plot->Kids())
            for (const auto& slot : *plot->Kids())
                if (slot->IsLive()) out.push_back(slot->GetTarget());
        return out;
    }
    std::vector<GraphObjC*> Inner() const { return plot->InnerKids(-1); }
};

} // namespace plottest
