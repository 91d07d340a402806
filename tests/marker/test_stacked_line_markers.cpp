// Line markers of a stacked plot over the example transient: made by get_new in both forms, their trace
// list spans every plot of the stack, one bar runs through all plots and the readout has a line per
// trace; a stack without traces answers a point with no marker; the stack writes the marker's line.
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "expr/aexpr.h"
#include "marker/PVlineMarkerC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "model/CallContextT.h"
#include "plot/LcsC.h"
#include "plot/PVplotCtrC.h"
#include "plotdev/GPlot.h"
#include "trace/PVtraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"
#include "view/PolygonC.h"

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace documenttest;

namespace {

PVvalT stackListOf(std::vector<PVvalT> items) {
    PVvalT::ListT pointers;
    for (PVvalT& v : items)
        pointers.push_back(&v);
    return PVvalT::InitList(pointers);
}

std::string withoutMarkerStamps(const std::string& text) {
    std::istringstream in(withoutModifiedTime(text));
    std::string line, out;
    while (std::getline(in, line))
        if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
    return out;
}

class StackedLineMarkers : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;

    void SetUp() override {
        amisc_initialize();
        DocumentWorld::SetUp();
        static const int words = pvs_register_vocabulary();
        (void)words;
        pvs_register_plot_kinds();
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        std::ifstream in(std::string(PVS_FIXTURES) + "/plot/rc_rectifier.raw", std::ios::binary);
        std::stringstream raw;
        raw << in.rdbuf();
        runs.Import("rc_rectifier.raw", raw.str(), DioSpiceRawK, "rc_rectifier");
        Link();
        Run("decl q, s, pl, a, m; q = get_first(pvoId, \"Page\");");
    }
    void Link() {
        const std::string path = runs.Path("");
        doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)),
                                                                StringC("rc_rectifier"));
    }
    void TearDown() override {
        Run("s = NULL; pl = NULL; a = NULL; m = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        DocumentWorld::TearDown();
    }
    // A stack of one plot per expression ("" for a plot without trace).
    PVplotCtrC* Stack(std::initializer_list<const char*> expressions) {
        std::string script =
            "s = get_new(q, \"StackedPlot\"); set(s, \"Right\", 560); set(s, \"Bottom\", 560);";
        for (const char* e : expressions) {
            script += "pl = get_new(s, \"Plot\");";
            if (*e)
                script += std::string("a = get_new(pl, \"Trace\", \"") + e + "\", \"X Axis\", \"Y Axis\");";
        }
        Run(script);
        return dynamic_cast<PVplotCtrC*>(ObjectOf("s"));
    }
    // Loads and draws the stack on a recording device, as a page does.
    void Load(PVplotCtrC* stack) {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
            gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 600, 600), gplot_close);
        ASSERT_TRUE(dev);
        gplot_set_world(dev.get(), 0, 600, 600, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 600, 600), PVrectT::Init(0, 0, 600, 600), 1.0, 1);
        view.SetDevice(holder);
        stack->LoadData(&view, nullptr);
        stack->Draw(&view, nullptr);
    }
    PVlineMarkerC* Marker(PVplotCtrC* stack, const char* kind, const PVvalT& args) {
        IterIdC it;
        if (!stack->GetNew(kind, it, args, PVvalT::Null())) return nullptr;
        return dynamic_cast<PVlineMarkerC*>(it.GetObject());
    }
    // A document's marker line at the value.
    static PVvalT Line(const char* name, const char* value) {
        return stackListOf({PVvalT::InitChars(name), PVvalT::InitChars(value), PVvalT::InitInt(0),
                            PVvalT::InitChars("0"), PVvalT::InitChars(""), PVvalT::InitInt(0),
                            PVvalT::InitInt(0)});
    }
    // The expressions of the first trace of each plot.
    static std::vector<PVexpressC*> Traces(PVplotCtrC* stack) {
        std::vector<PVexpressC*> out;
        for (LcsC* plot : stack->Plots())
            for (GraphObjC* g : plot->Traces())
                if (auto* t = dynamic_cast<PVtraceC*>(g)) out.push_back(t->Expression());
        return out;
    }
    static std::string Entry(PVexpressC* e) { return ", \"" + e->Text().str() + "\" ," + e->Name().str(); }
    static std::string Readout(PVlineMarkerC* m, const char* role) {
        PVreadoutTextC* text = m->FindInternalTextKid(StringC(role));
        return text ? text->GetString().str() : std::string("no ") + role;
    }
    static long Lines(const std::string& text) {
        return text.empty() ? 0 : 1 + std::count(text.begin(), text.end(), '\n');
    }
};

} // namespace

// The rectifier's stack gains a marker at 4 ms: its call lists the traces of both plots, one bar runs from
// the top plot's axes box through the bottom one, and the readout has one line per trace.
TEST_F(StackedLineMarkers, AMarkerAt4msCrossesBothPlotsWithALinePerTrace) {
    PVplotCtrC* stack = Stack({"v(in)", "v(out)"});
    ASSERT_TRUE(stack);
    Load(stack);
    for (const char* kind : {"LineMarkerNew", "LineMarker"}) {
        PVlineMarkerC* marker = Marker(stack, kind, Line("m1", "4e-3"));
        ASSERT_NE(marker, nullptr) << kind;
        EXPECT_EQ(marker->GetOwner(), stack);
        EXPECT_EQ(marker->DataIndex(), 0) << "the document's data index stays";
    }
    const std::vector<GraphObjC*> markers = stack->KidsOfType(34);
    ASSERT_EQ(markers.size(), 2u);
    auto* marker = dynamic_cast<PVlineMarkerC*>(markers[0]);
    EXPECT_TRUE(stack->HasDataChanged()) << "made markers load with the stack";
    Load(stack);
    const std::vector<PVexpressC*> traces = Traces(stack);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(marker->PrimaryExpression()->Text().str(),
              "line_marker(4e-3, TRUE" + Entry(traces[0]) + Entry(traces[1]) + ")");
    const std::string lines = Readout(marker, "MarkerDependentVar");
    EXPECT_EQ(lines.rfind("v(in)=", 0), 0u) << lines;
    EXPECT_NE(lines.find("\nv(out)="), std::string::npos) << lines;
    EXPECT_EQ(Lines(lines), 2) << lines;
    // The value in the readout's number format; the call keeps the text as written.
    EXPECT_DOUBLE_EQ(std::strtod(Readout(marker, "MarkerIndependentVarValue").c_str(), nullptr), 4e-3);

    // One bar from above the top plot's axes box to below the bottom one's, at 4 ms on the shared axis.
    const std::vector<LcsC*> plots = stack->Plots();
    ASSERT_EQ(plots.size(), 2u);
    PolygonC* bar = marker->Indicator() ? marker->Indicator()->GetSymbol() : nullptr;
    ASSERT_NE(bar, nullptr);
    const PVrectT b = bar->GetBbox();
    int32_t at = 0;
    ASSERT_TRUE(marker->ValueToWorld(4e-3, at));
    EXPECT_NEAR((b.left + b.right) / 2, at, 1);
    EXPECT_LE(b.top, plots[0]->GetBbox().top + plots[0]->Fields().topMargin);
    EXPECT_GE(b.bottom, plots[1]->GetBbox().bottom - plots[1]->Fields().bottomMargin);
    EXPECT_GT(at, plots[0]->GetBbox().left);
    EXPECT_LT(at, plots[0]->GetBbox().right);
}

// A point on a stack of three plots: the trace list has the entries of all three; steps go along the data.
TEST_F(StackedLineMarkers, APointOnAStackOfThreeListsTheTracesOfAllThree) {
    PVplotCtrC* stack = Stack({"v(in)", "v(out)", "i(v1)*1000"});
    ASSERT_TRUE(stack);
    Load(stack);
    const std::vector<LcsC*> plots = stack->Plots();
    ASSERT_EQ(plots.size(), 3u);
    const PVrectT region = plots[0]->GetPlotRegion();
    PVpointT middle = PVpointT::Init((region.left + region.right) / 2, (region.top + region.bottom) / 2);
    // The point on the page: the plot's inner view maps its data world there.
    PVvalT active;
    ASSERT_TRUE(plots[0]->InnerViewOwner() && plots[0]->InnerViewOwner()->Get("ActiveView", active));
    middle = active.GetView()->PortToExtent(middle);
    int opaque = 0;
    PVlineMarkerC* marker =
        Marker(stack, "LineMarker", stackListOf({PVvalT::InitPoint(middle), PVvalT::InitVoidPtr(&opaque)}));
    ASSERT_NE(marker, nullptr);
    const std::vector<PVexpressC*> traces = Traces(stack);
    ASSERT_EQ(traces.size(), 3u);
    const std::string call = marker->PrimaryExpression()->Text().str();
    EXPECT_NE(call.find(", TRUE" + Entry(traces[0]) + Entry(traces[1]) + Entry(traces[2]) + ")"),
              std::string::npos)
        << call;
    const double v = std::strtod(marker->IndepValueText().c_str(), nullptr);
    EXPECT_GT(v, 0.0);
    EXPECT_LT(v, 5e-3);
    Load(stack);
    EXPECT_EQ(Lines(Readout(marker, "MarkerDependentVar")), 3) << Readout(marker, "MarkerDependentVar");
    // One step right: the next time point of the run, past the marker's value.
    double next = 0;
    ASSERT_TRUE(marker->NextDataValue(v, 1, next));
    EXPECT_EQ(marker->Set("MkrMove", PVvalT::InitInt(1)), 1);
    EXPECT_DOUBLE_EQ(std::strtod(marker->IndepValueText().c_str(), nullptr), next);
    EXPECT_GT(next, v);
}

// Without traces there is nothing to read a point with: no marker. A document line still makes one, whose
// sweep and data index are 0 and whose trace list is empty.
TEST_F(StackedLineMarkers, AStackWithoutTracesMakesNoMarkerFromAPoint) {
    PVplotCtrC* stack = Stack({"", ""});
    ASSERT_TRUE(stack);
    Load(stack);
    IterIdC it;
    EXPECT_EQ(stack->GetNew("LineMarker", it, stackListOf({PVvalT::InitPoint(PVpointT::Init(200, 200))}),
                            PVvalT::Null()),
              0);
    EXPECT_TRUE(stack->KidsOfType(34).empty());
    PVlineMarkerC* marker = Marker(stack, "LineMarkerNew", Line("m1", "1e-3"));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->SubIndex(), 0);
    EXPECT_EQ(marker->DataIndex(), 0);
    EXPECT_EQ(stack->CheckLineMarkerTraces(*marker), StringC());
    Load(stack);
    EXPECT_EQ(marker->PrimaryExpression()->Text(), StringC("line_marker"));
}

// The stack writes each marker's line after its plots: made anew in the modes that make kids, found
// again with get_first and get_next in the others; no declaration in the save modes.
TEST_F(StackedLineMarkers, TheStackWritesItsMarkersLines) {
    PVplotCtrC* stack = Stack({"v(in)", "v(out)"});
    ASSERT_TRUE(stack);
    Load(stack);
    ASSERT_NE(Marker(stack, "LineMarkerNew", Line("m1", "4e-3")), nullptr);
    ASSERT_NE(Marker(stack, "LineMarkerNew", Line("m1", "2e-3")), nullptr);
    Load(stack);
    const struct {
        int32_t mode;
        bool decl, made;
    } cases[] = {{0, true, true},  {7, true, true},  {8, false, true},  {11, false, true},
                 {21, true, true}, {24, true, true}, {210, true, true}, {6, true, false}};
    for (const auto& c : cases) {
        CallContextT context;
        context.operation = c.mode;
        const std::string text = stack->LineMarkerBlock(StringC("goId"), &context).str();
        EXPECT_EQ(text.find("decl markerID;\n") != std::string::npos, c.decl) << c.mode << "\n" << text;
        if (c.made) {
            EXPECT_NE(text.find("markerID = get_new(goId, \"LineMarkerNew\", \"m1\", \"4e-3\", 0, \""),
                      std::string::npos)
                << c.mode << "\n"
                << text;
            EXPECT_NE(text.find("markerID = get_new(goId, \"LineMarkerNew\", \"m2\", \"2e-3\", 0, \""),
                      std::string::npos)
                << c.mode << "\n"
                << text;
        } else {
            EXPECT_NE(text.find("markerID = get_first(goId, \"LineMarkerNew\");\n"), std::string::npos)
                << text;
            EXPECT_NE(text.find("markerID = get_next(markerID);\n"), std::string::npos) << text;
        }
    }
}

// End to end: the rectifier's stack with a marker at 4 ms saves, reopens and saves again to the same text,
// and the reopened marker reads both plots.
TEST_F(StackedLineMarkers, TheRectifiersStackWithAMarkerSavesReopensAndSavesTheSameText) {
    gMode = 6;
    PVplotCtrC* stack = Stack({"v(in)", "v(out)"});
    ASSERT_TRUE(stack);
    Run("m = get_new(s, \"LineMarkerNew\", \"m1\", \"4e-3\", 0, \"0\", \"\", 0, 0);");
    ASSERT_NE(ObjectOf("m"), nullptr);
    Load(stack);
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "stacked-marker.pvs");
    EXPECT_TRUE(hasSaveFileShape(saved)) << saved;
    EXPECT_NE(saved.find("markerID = get_new(goId0, \"LineMarkerNew\", \"m1\", \"4e-3\", 0, \""),
              std::string::npos)
        << saved;

    Run("s = NULL; pl = NULL; a = NULL; m = NULL;");
    Fresh();
    Link();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/stacked-marker.pvs").c_str()));
    PVplotCtrC* again = nullptr;
    for (const auto& slot : *doc->PageOwner()->Pages().at(0)->Kids())
        if (auto* found = dynamic_cast<PVplotCtrC*>(slot->GetTarget())) again = found;
    ASSERT_TRUE(again);
    Load(again);
    const std::vector<GraphObjC*> markers = again->KidsOfType(34);
    ASSERT_EQ(markers.size(), 1u);
    auto* marker = dynamic_cast<PVlineMarkerC*>(markers[0]);
    ASSERT_NE(marker, nullptr);
    const std::vector<PVexpressC*> traces = Traces(again);
    ASSERT_EQ(traces.size(), 2u);
    EXPECT_EQ(marker->PrimaryExpression()->Text().str(),
              "line_marker(4e-3, TRUE" + Entry(traces[0]) + Entry(traces[1]) + ")");
    EXPECT_EQ(Lines(Readout(marker, "MarkerDependentVar")), 2);
    gMode = 8;
    EXPECT_EQ(withoutMarkerStamps(Save("PVOSnapShot", "stacked-marker2.pvs")), withoutMarkerStamps(saved));
}
