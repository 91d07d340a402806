// Trace markers in a document: the plot over an imported run (PlotRunWorld) with a registry of marker
// defaults that a test can empty or change, and a root whose current context reaches the document's undo
// history when a test asks for one.
#pragma once

#include "../data/PrintStringC.h"
#include "PlotRunWorld.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "expr/aexpr.h"
#include "marker/PVtraceMarkerC.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "view/PVobjC.h"

#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace markertest {

// The number a value text shows (NaN for none).
inline double number(const StringC& text) {
    const std::string s = text.str();
    char* end = nullptr;
    const double v = std::strtod(s.c_str(), &end);
    return end == s.c_str() ? std::nan("") : v;
}

inline PVvalT listOf(std::vector<PVvalT> items) {
    PVvalT::ListT pointers;
    for (PVvalT& v : items)
        pointers.push_back(&v);
    return PVvalT::InitList(pointers);
}

// Defaults by GO type and name; only what a test puts in.
class DefaultsC : public PVdefaultsI {
public:
    std::map<std::pair<int32_t, std::string>, PVvalT> values;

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

    // The marker defaults a program starts with.
    void MarkerDefaults() {
        const struct {
            const char* name;
            PVvalT value;
        } rows[] = {
            {"Format", PVvalT::InitInt(0)},
            {"NumDigits", PVvalT::InitInt(6)},
            {"ComplexNumberFormat", PVvalT::InitInt(1)},
            {"AuxFormat", PVvalT::InitInt(0)},
            {"AuxNumDigits", PVvalT::InitInt(3)},
            {"AuxComplexNumberFormat", PVvalT::InitInt(0)},
            {"AuxZ", PVvalT::InitChars("1")},
            {"AuxType", PVvalT::InitInt(0)},
            {"MkrAperturePercentX", PVvalT::InitInt(10)},
            {"MkrAperturePercentY", PVvalT::InitInt(10)},
            {"MkrOffsetValue", PVvalT::InitReal(-3.0)},
            {"DrawApertureOnOff", PVvalT::InitInt(0)},
            {"ReadoutVisualLabel", PVvalT::InitInt(1)},
            {"SymbolVisualLabel", PVvalT::InitInt(1)},
            {"NameVisualLabel", PVvalT::InitInt(1)},
            {"ReadoutNameVisualLabel", PVvalT::InitInt(1)},
            {"ReadoutIndeVisualLabel", PVvalT::InitInt(1)},
            {"ReadoutDepeVisualLabel", PVvalT::InitInt(1)},
            {"ReadoutTypeVisualLabel", PVvalT::InitInt(1)},
            {"ReadoutOutlineVisualLabel", PVvalT::InitInt(1)},
            {"ReadoutChartVisualLabel", PVvalT::InitInt(1)},
            {"ReadoutSweepVisualLabel", PVvalT::InitInt(1)},
            {"MkrDontMoveReadoutWithPlot", PVvalT::InitInt(1)},
            {"MkrSweepExpressionsEnding", PVvalT::InitChars("index")},
            {"MkrSweepExpressionsEnabled", PVvalT::InitInt(0)},
        };
        for (const auto& r : rows)
            values[{PVtraceMarkerC::kGoType, r.name}] = r.value;
    }
};

class MarkerWorld : public plotrun::PlotRunWorld {
protected:
    DefaultsC defaults;
    std::unique_ptr<PVsysC> sys;

    static void SetUpTestSuite() {
        // The marker functions of the equations.
        genfunlib_init(1);
        amisc_initialize();
    }
    void SetUp() override {
        PlotRunWorld::SetUp();
        defaults.MarkerDefaults();
        pvs_install_defaults(&defaults);
        Run("decl mk;");
        DrawOnce();
    }
    void TearDown() override {
        Run("mk = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        if (sys) {
            PVsysC::InstallRoot(nullptr);
            sys.reset();
            pvs_set_root_object(root);
        }
        pvs_install_defaults(nullptr);
        PlotRunWorld::TearDown();
    }
    // A root whose current context works on the document, so that steps reach its undo history.
    void WithCurrentContext() {
        sys = std::make_unique<PVsysC>();
        PVsysC::InstallRoot(sys.get());
        PVcontextT context(1);
        context[0].document = doc.get();
        context[0].undoStack = doc->History();
        sys->Contexts().Push(std::move(context));
    }
    // The drawing the program makes once a script has run: a script marks nothing it changed, so every
    // plot is initialised again, and the markers the script made load their data.
    std::vector<std::string> DrawingAfterScript() {
        const std::pair<int32_t, std::string> initialise{-1, "NeedsInitializeString"};
        defaults.values[initialise] = PVvalT::InitInt(1);
        std::vector<std::string> calls = Drawing();
        defaults.values.erase(initialise);
        return calls;
    }
    PVdssObjC* Datasets() { return doc->PageOwner()->GetDatasetObject(); }
    PVexpressC* Equation(const char* name) { return Datasets()->FindExpression(StringC(name)); }
    // The marker a script's expression designates.
    PVtraceMarkerC* MarkerOf(const std::string& expression) {
        return dynamic_cast<PVtraceMarkerC*>(ObjectOf(expression));
    }
    // A marker placed by hand on trace t at the world point of the value x.
    PVtraceMarkerC* PlaceAt(double x, int32_t searchType = 1) {
        const PVpointT at = PVpointT::Init(int32_t(plot->AxisValueToWorld("X Axis", x)),
                                           int32_t(plot->AxisValueToWorld("Y Axis", x)));
        IterIdC it;
        if (t->GetNew("TraceMarker", it, listOf({PVvalT::InitPoint(at), PVvalT::InitInt(searchType)}),
                      PVvalT::Null()) != 1)
            return nullptr;
        return dynamic_cast<PVtraceMarkerC*>(it.GetObject());
    }
    std::vector<PVtraceMarkerC*> MarkersOf(PVtraceC* trace) {
        std::vector<PVtraceMarkerC*> out;
        IterIdC it;
        if (trace->GetFirst("Marker", it)) do
                out.push_back(dynamic_cast<PVtraceMarkerC*>(it.GetObject()));
            while (trace->GetNext(it));
        return out;
    }
};

} // namespace markertest
