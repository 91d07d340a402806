// Plots written into documents: the plot's script text in each snapshot mode, documents with plots that
// save, reopen and save again to the same text and draw the same, and the trace values that must come
// back exactly (quotes and backslashes in names, density traces, transient status bits).
#include "../app/DocumentWorld.h"
#include "TraceDataT.h"

#include "app/pvs_vocabulary.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVlineMarkerC.h"
#include "marker/pvs_line_marker_kinds.h"
#include "model/CallContextT.h"
#include "model/TransactionC.h"
#include "model/pvs_text_utils.h"
#include "plot/PVaxisC.h"
#include "plot/PVrectAxisC.h"
#include "plot/RcsC.h"
#include "plotdev/GPlot.h"
#include "trace/PVaxisLabelTextC.h"
#include "trace/PVrectTraceC.h"
#include "trace/pvs_plot_kinds.h"
#include "view/PVlineMarkerI.h"
#include "view/PVviewC.h"
#include "zsl/Autil.h"

#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

using namespace documenttest;

namespace {

class PlotScripts : public DocumentWorld {
protected:
    tracetest::TraceDataT runs;

    void SetUp() override {
        DocumentWorld::SetUp();
        pvs_register_plot_kinds();
        // Documents name axis kinds, trace types, line types and symbols by their constants.
        static const int words = pvs_register_vocabulary();
        ASSERT_NE(words, 0);
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return readMode(name, out);
        });
        runs.ImportSteppedRaw("run", 1, 50);
        // A document made now reads its runs in process.
        Fresh();
        Link();
    }
    void TearDown() override {
        Run("decl g, a, t; g = NULL; a = NULL; t = NULL;");
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        PVlineMarkerI::InstallMakers({});
        DocumentWorld::TearDown();
    }
    // The document reads the imported run, as a user would point it there; the saved file names the
    // folder, so the reopened document reads the same run.
    void Link() {
        const std::string path = runs.Path("");
        Run("set(pvoId, \"DefaultDatasetPath\", " +
            quoteZslString(StringC(path.substr(0, path.size() - 1))).str() +
            "); set(pvoId, \"DefaultDataset\", \"run\");");
    }
    std::vector<RcsC*> Plots() {
        std::vector<RcsC*> out;
        for (PVpageC* page : doc->PageOwner()->Pages())
            if (page->Kids())
                for (const auto& slot : *page->Kids())
                    if (auto* plot = dynamic_cast<RcsC*>(slot->IsLive() ? slot->GetTarget() : nullptr))
                        out.push_back(plot);
        return out;
    }
    // A plot with a log x axis and a manual y range, and two traces with their own colours, one with
    // symbols; uids fixed so that texts stay the same from run to run.
    void AddPlot(int uid, int left) {
        const std::string u = std::to_string(uid);
        auto id = [&](int n) { return std::to_string(uid + n); };
        Run("decl p, g, a, t; p = get_first(pvoId, \"Page\");"
            "g = get_new(p, \"Plot\"); set(g, \"Uid\", " +
            u +
            ");"
            "set(g, \"Left\", " +
            std::to_string(left) +
            "); set(g, \"Top\", 0);"
            "set(g, \"Right\", " +
            std::to_string(left + 400) +
            "); set(g, \"Bottom\", 300);"
            "a = get_new(g, \"Axis\", 1, \"X Axis\"); set(a, \"Uid\", " +
            id(1) +
            ");"
            "set(a, \"Logarithmic\", 1); set(a, \"AutoscaleOnOff\", 0);"
            "set(a, \"MinValue\", 1); set(a, \"MaxValue\", 100);"
            "a = get_new(g, \"Axis\", 2, \"Y Axis\"); set(a, \"Uid\", " +
            id(2) +
            ");"
            "set(a, \"AutoscaleOnOff\", 0); set(a, \"MinValue\", -5); set(a, \"MaxValue\", 60);"
            "t = get_new(g, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\"); set(t, \"Uid\", " +
            id(3) +
            ");"
            "set(t, \"Color\", 5); set(t, \"SymbolsOnOff\", 1); set(t, \"SymbolType\", 3);"
            "t = get_new(g, \"Trace\", \"v(a)*0.5\", \"X Axis\", \"Y Axis\"); set(t, \"Uid\", " +
            id(4) +
            ");"
            "set(t, \"Color\", 7); set(t, \"LineType\", 2);"
            "set(g, \"Title\", \"gain \\\"" +
            u + "\\\"\"); set(g, \"InitPlot\", 0);");
    }
    // The plot's script text for a variable, in a mode (no context for mode -1).
    static std::string PlotText(LcsC* plot, int32_t mode, const char* name = "Snapshot",
                                int* answer = nullptr) {
        CallContextT context;
        context.operation = mode;
        PVvalT arg = PVvalT::InitChars("goId");
        if (mode >= 0) arg.SetContext(&context);
        PVvalT out;
        const int a = plot->Get(name, out, arg);
        if (answer) *answer = a;
        return out.IsText() ? out.AsString().str() : std::string();
    }
    static std::string Fixture(const std::string& name) {
        return readFile(std::string(PVS_FIXTURES) + "/plot/" + name);
    }
    // What the saved file says, without the moments of the save.
    static std::string Stable(const std::string& text) {
        std::istringstream in(withoutTimes(text));
        std::string line, out;
        while (std::getline(in, line))
            if (line.find("DateAndTime\"") == std::string::npos) out += line + "\n";
        return out;
    }
    // Every plot drawn on a recording device, one recording after the other.
    std::vector<std::string> DrawAll() {
        std::unique_ptr<GPlot, int (*)(GPlot*)> dev(
            gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 1000, 400), gplot_close);
        EXPECT_TRUE(dev);
        if (!dev) return {};
        gplot_set_world(dev.get(), 0, 400, 1000, 0);
        auto holder = std::make_shared<PVdeviceRefT>();
        holder->device = dev.get();
        PVviewC view(PVrectT::Init(0, 0, 400, 1000), PVrectT::Init(0, 0, 400, 1000), 1.0, 1);
        view.SetDevice(holder);
        gplot_clear_recording(dev.get());
        for (RcsC* plot : Plots())
            plot->Draw(&view, nullptr);
        return gplot_get_recording(dev.get());
    }
    void Reopen(const std::string& file) {
        // Handles into the old document go before it does.
        Run("decl p, g, a, t; p = NULL; g = NULL; a = NULL; t = NULL;");
        Fresh();
        gMode = 6;
        ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/" + file).c_str()));
    }
    PVrectTraceC* TraceOf(const std::string& expression) {
        return dynamic_cast<PVrectTraceC*>(ObjectOf(expression));
    }
};

} // namespace

// One plot text per class of snapshot mode: made anew with its delete script first (no context), made
// anew (window close), made without declarations (save), found again (edit item), axes only (scrolls and
// zooms), the activation toggle, traces only (a stacked plot's member) and the plot-logo line.
TEST_F(PlotScripts, PlotTextOfEachModeMatchesItsGoldenText) {
    AddPlot(5000, 0);
    Run("t = get_new(g, \"MemoryTrace\", \"v(a)*2\", \"X Axis\", \"Y Axis\", \"state \\\"1\\\"\", \"legend\","
        "\"tune\\\\comment\", \"v(a)\", 5003); set(t, \"Uid\", 5005); set(t, \"Color\", 9);");
    RcsC* plot = Plots().at(0);
    const struct {
        int32_t mode;
        const char* fixture;
    } cases[] = {{-1, "plot_mode0.txt"},    {7, "plot_mode7.txt"},     {8, "plot_mode8.txt"},
                 {24, "plot_mode24.txt"},   {141, "plot_mode141.txt"}, {168, "plot_mode168.txt"},
                 {181, "plot_mode181.txt"}, {235, "plot_mode235.txt"}};
    for (const auto& c : cases) {
        int answer = 0;
        const std::string text = PlotText(plot, c.mode, "Snapshot", &answer);
        EXPECT_EQ(answer, 1) << c.mode;
        EXPECT_EQ(text, Fixture(c.fixture)) << "mode " << c.mode;
    }
    // The activation toggle has no kid part; the request for it fails.
    int answer = 1;
    PlotText(plot, 168, "KidSnapshot", &answer);
    EXPECT_EQ(answer, 0);
}

// The document's undo and clipboard texts read the plot back from this text: run on the plot itself, it
// empties the plot (the delete loops end) and makes the same kids again.
TEST_F(PlotScripts, TextWithoutContextRebuildsThePlotItWasTakenFrom) {
    AddPlot(5000, 0);
    RcsC* plot = Plots().at(0);
    const std::string text = PlotText(plot, -1);
    Run("defun rebuild(goId) {\n" + text + "}");
    Run("rebuild(g);");
    EXPECT_EQ(plot->Axes().size(), 2u);
    ASSERT_EQ(plot->Traces().size(), 2u);
    EXPECT_FALSE(plot->HasFlag(PVbaseC::FlagInvisibleE));
    EXPECT_EQ(PlotText(plot, -1), text);
}

TEST_F(PlotScripts, TwoPlotsSaveReopenAndSaveAgainToTheSameTextAndDrawTheSame) {
    AddPlot(5000, 0);
    AddPlot(6000, 500);
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    // As at the end of reading a document: the equations evaluate against the run.
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    const std::vector<std::string> drawn = DrawAll();
    ASSERT_FALSE(drawn.empty());
    int lines = 0;
    for (const std::string& call : drawn)
        if (call.rfind("draw_poly", 0) == 0 || call.rfind("draw_line", 0) == 0) ++lines;
    EXPECT_GT(lines, 0) << "the traces draw";
    // Drawing lays the plots out; they have their default axes now.
    const size_t axes = Plots().at(0)->Axes().size();
    ASSERT_GE(axes, 2u);
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "plots.pvs");
    EXPECT_TRUE(hasSaveFileShape(saved));
    ASSERT_NE(saved.find("get_new(goId0, \"Axis\", pvsXaxis, \"X Axis\")"), std::string::npos) << saved;

    Reopen("plots.pvs");
    const std::vector<RcsC*> plots = Plots();
    ASSERT_EQ(plots.size(), 2u);
    for (RcsC* plot : plots) {
        EXPECT_EQ(plot->GetDatasetObject(), doc->PageOwner()->GetDatasetObject());
        EXPECT_EQ(plot->Axes().size(), axes);
        ASSERT_EQ(plot->Traces().size(), 2u);
        PVaxisC* x = plot->FindAxisByName("X Axis");
        ASSERT_NE(x, nullptr);
        PVvalT v;
        EXPECT_TRUE(x->Get("Logarithmic", v) && v.AsInt() == 1);
        auto* first = dynamic_cast<PVrectTraceC*>(plot->Traces()[0]);
        ASSERT_NE(first, nullptr);
        EXPECT_EQ(first->Color(), 5);
        EXPECT_EQ(first->SymbolsOn(), 1);
        EXPECT_EQ(first->SymbolType(), 3);
    }
    EXPECT_EQ(DrawAll(), drawn);
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "again.pvs")), Stable(saved));
}

// A density trace written while saving lets a reader that draws fewer trace types fall back to a scatter
// trace; the clipboard and undo texts carry the type as it is.
TEST_F(PlotScripts, DensityTraceSavedWithTheTraceTypeGuard) {
    AddPlot(5000, 0);
    Run("t = get_first(g, \"Trace\"); set(t, \"TraceType\", pvsDensityTraceType);");
    RcsC* plot = Plots().at(0);
    const std::string guarded =
        "\t\tif (PVSnumTraceTypes > 8)\n\t\t\tset(traceID, \"TraceType\", pvsDensityTraceType);\n"
        "\t\telse\n\t\t\tset(traceID, \"TraceType\", pvsScatterTraceType);\n";
    EXPECT_NE(PlotText(plot, 8).find(guarded), std::string::npos) << PlotText(plot, 8);
    const std::string edit = PlotText(plot, -1);
    EXPECT_EQ(edit.find("PVSnumTraceTypes > 8)\n\t\t\tset(traceID, \"TraceType\""), std::string::npos);
    EXPECT_NE(edit.find("\t\tset(traceID, \"TraceType\", pvsDensityTraceType);\n"), std::string::npos);

    gMode = 8;
    Save("PVOSnapShot", "density.pvs");
    Reopen("density.pvs");
    auto* trace = dynamic_cast<PVrectTraceC*>(Plots().at(0)->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->StoredTraceType(), 8);
    // A reader of eight trace types.
    Run("PVSnumTraceTypes = 8;");
    Reopen("density.pvs");
    Run("PVSnumTraceTypes = 9;");
    trace = dynamic_cast<PVrectTraceC*>(Plots().at(0)->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->StoredTraceType(), 4);
}

// Trace settings a user changed from the trace defaults come back after a save; settings left as the
// defaults give them write nothing, so older documents read as before.
TEST_F(PlotScripts, TraceSettingsUnlikeTheDefaultsSaveAndReopen) {
    AddPlot(5000, 0);
    RcsC* plot = Plots().at(0);
    const char* const names[] = {"ClipTracesOnOff",     "ClipZoomedTracesOnlyOnOff", "UseFastTraceDisplay",
                                 "UseDisplayHashTable", "NumberOfDensityPixels",     "AutoSequenceNumberBuckets"};
    const std::string plain = PlotText(plot, 8);
    for (const char* name : names)
        EXPECT_EQ(plain.find(name), std::string::npos) << name << " written with its default value";

    struct ChangeT {
        const char* name;
        int32_t value;
    };
    std::vector<ChangeT> changed;
    Run("t = get_first(g, \"Trace\");");
    for (const char* name : names) {
        // Each away from what the trace took from the defaults: switches turned round, counts raised.
        const int32_t now = Eval(std::string("get(t, \"") + name + "\")").AsInt();
        const bool onOff = std::string(name).find("OnOff") != std::string::npos ||
                           std::string(name).rfind("Use", 0) == 0;
        changed.push_back({name, onOff ? (now ? 0 : 1) : now + 5});
        Run(std::string("set(t, \"") + name + "\", " + std::to_string(changed.back().value) + ");");
    }
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "settings.pvs");
    Reopen("settings.pvs");
    auto* reopened = dynamic_cast<PVrectTraceC*>(Plots().at(0)->Traces().at(0));
    ASSERT_NE(reopened, nullptr);
    for (const auto& c : changed) {
        PVvalT v;
        EXPECT_TRUE(reopened->Get(c.name, v));
        EXPECT_EQ(v.AsInt(), c.value) << c.name;
    }
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "settings-again.pvs")), Stable(saved));
}

// Status bits of the moment (highlighted, temporarily unselectable or invisible) stay out of every trace
// block; the bits that describe the trace stay in.
TEST_F(PlotScripts, TransientStatusBitsAreNotWritten) {
    AddPlot(5000, 0);
    auto* trace = dynamic_cast<PVrectTraceC*>(Plots().at(0)->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    const int32_t kept = trace->Flags() | PVbaseC::FlagInvisibleE;
    trace->SetFlags(kept | PVbaseC::FlagHighlightedE | PVbaseC::FlagUnselectableTempE |
                    PVbaseC::FlagInvisibleTempE);
    const std::string line = "\t\tset(traceID, \"Status\", " + std::to_string(kept) + ");\n";
    for (int32_t mode : {-1, 8, 24}) {
        const std::string text = PlotText(Plots().at(0), mode);
        EXPECT_NE(text.find(line), std::string::npos) << "mode " << mode << "\n" << text;
    }
}

// Names with a quote or a backslash (axis names, memory-trace state names, line-marker names) are
// written as ZSL literals and come back unchanged.
TEST_F(PlotScripts, QuotesAndBackslashesInNamesComeBackUnchanged) {
    const StringC axisName("in \"x\" \\ out");
    // The trace's name is its equation's text, here with a quote and a backslash in a string.
    const StringC equation("if \"q\\\"\\\\\" == \"q\\\"\\\\\" then v(a) else 0");
    Run("decl p, g, a, t; p = get_first(pvoId, \"Page\"); g = get_new(p, \"Plot\");"
        "a = get_new(g, \"Axis\", 1, " +
        quoteZslString(axisName).str() +
        ");"
        "a = get_new(g, \"Axis\", 2, \"Y Axis\");"
        "t = get_new(g, \"Trace\", " +
        quoteZslString(equation).str() + ", " + quoteZslString(axisName).str() + ", \"Y Axis\");");
    RcsC* plot = Plots().at(0);
    ASSERT_NE(plot->FindAxisByName(axisName), nullptr);
    ASSERT_EQ(plot->Traces().size(), 1u);

    // A line marker's name goes into its creation line.
    class NamedMarkerC : public GraphObjC {
    public:
        NamedMarkerC() { SetGoTypeId(LcsC::kGoTypeLineMarker); }
        int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
            if (name == "Name") return out.SetString(StringC("m \"1\" \\ x")), 1;
            if (name == "PositionText") return out.SetString(StringC("a\\b")), 1;
            if (name == "Snapshot") return out.SetString(StringC()), 1;
            return GraphObjC::Get(name, out, arg);
        }
    };
    auto* marker = new NamedMarkerC();
    ASSERT_FALSE(plot->AddKidAdmitted(marker).IsEmpty());
    const std::string text = PlotText(plot, 8);
    const std::string markerLine = "markerID = get_new(goId, \"LineMarkerNew\", \"m \\\"1\\\" \\\\ x\", "
                                   "\"a\\\\b\", 0, \"0\", \"\", 0, 0);\n";
    EXPECT_NE(text.find(markerLine), std::string::npos) << text;
    plot->RemoveKid(marker);
    delete marker;

    gMode = 8;
    Save("PVOSnapShot", "names.pvs");
    Reopen("names.pvs");
    plot = Plots().at(0);
    EXPECT_NE(plot->FindAxisByName(axisName), nullptr);
    auto* trace = dynamic_cast<PVrectTraceC*>(plot->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->XaxisName(), axisName);
    EXPECT_EQ(trace->EquationText(), equation);

    // The clipboard text of a memory trace names its state and comment the same way.
    Run("g = get_first(get_first(pvoId, \"Page\"), \"Kid\");"
        "t = get_new(g, \"MemoryTrace\", \"v(a)*2\", " +
        quoteZslString(axisName).str() +
        ", \"Y Axis\", \"st\\\\ate \\\"2\\\"\", \"\", \"a\\\"b\", \"v(a)\", 0);");
    const std::string clip = PlotText(plot, -1);
    Run("defun rebuild(goId) {\n" + clip + "}");
    Run("rebuild(g);");
    trace = nullptr;
    for (GraphObjC* kid : plot->Traces())
        if (auto* t = dynamic_cast<PVrectTraceC*>(kid); t && (t->TraceFlags() & 0x1)) trace = t;
    ASSERT_NE(trace, nullptr);
    EXPECT_EQ(trace->TuneStateName(), StringC("st\\ate \"2\""));
    EXPECT_EQ(trace->TuneComment(), StringC("a\"b"));
    EXPECT_EQ(trace->XaxisName(), axisName);
}

// Editing a trace colour through its handle records the trace's texts; zooming records the plot's
// axes-only text. Undo brings back exactly what was there, redo the edit.
TEST_F(PlotScripts, UndoOfATraceColourAndAnAxisRangeRestoresThemExactly) {
    AddPlot(5000, 0);
    RcsC* plot = Plots().at(0);
    const std::string before = PlotText(plot, -1);
    TransactionC history;
    ASSERT_TRUE(history.Begin("edit"));
    IterIdC traceHandle;
    ASSERT_TRUE(plot->GetFirst("Trace", traceHandle));
    PVvalT aux;
    EXPECT_TRUE(plot->SetIter("Color", PVvalT::InitInt(11), traceHandle, PVvalT::Null(), &aux));
    ASSERT_NE(aux.XactionPtr(), nullptr);
    history.AddRecord(*aux.XactionPtr());

    // A zoom: the plot's text in the zoom mode before and after the axis range changes.
    constexpr int32_t kZoomRect = 150;
    XactionIDC zoom;
    zoom.SetUndoScript(StringC(PlotText(plot, kZoomRect, "SelfSnapshot")));
    PVaxisC* x = plot->FindAxisByName("X Axis");
    ASSERT_NE(x, nullptr);
    ASSERT_TRUE(x->Set("MaxValue", PVvalT::InitReal(50)));
    zoom.SetRedoScript(StringC(PlotText(plot, kZoomRect, "SelfSnapshot")));
    doc->PageOwner()->Pages().at(0)->GetIterOn(zoom.Object(), "Kid", plot);
    ASSERT_TRUE(zoom.Object().IsValid());
    history.AddRecord(zoom);
    history.End("edit");

    auto* trace = dynamic_cast<PVrectTraceC*>(plot->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    PVvalT maximum;
    EXPECT_EQ(trace->Color(), 11);
    EXPECT_TRUE(x->Get("MaxValue", maximum) && maximum.AsReal() == 50);
    const std::string after = PlotText(plot, -1);
    ASSERT_NE(after, before);

    history.Undo();
    EXPECT_EQ(trace->Color(), 5);
    EXPECT_TRUE(x->Get("MaxValue", maximum) && maximum.AsReal() == 100);
    EXPECT_EQ(PlotText(plot, -1), before);
    history.Redo();
    EXPECT_EQ(trace->Color(), 11);
    EXPECT_TRUE(x->Get("MaxValue", maximum) && maximum.AsReal() == 50);
    EXPECT_EQ(PlotText(plot, -1), after);
}

// A label change recorded through its trace's handle, then the plot emptied and made again from its text
// (as undoing a plot change does): undo and redo through the old handle reach the label of the same kind
// on the trace that now has the old trace's id, never the deleted label.
TEST_F(PlotScripts, UndoThroughATraceHandleReachesTheLiveLabel) {
    AddPlot(5000, 0);
    RcsC* plot = Plots().at(0);
    auto liveTrace = [&](int32_t uid) -> PVrectTraceC* {
        for (GraphObjC* trace : plot->Traces())
            if (trace->Uid() == uid && !trace->IsDeleted()) return dynamic_cast<PVrectTraceC*>(trace);
        return nullptr;
    };
    PVrectTraceC* old = liveTrace(5003);
    ASSERT_NE(old, nullptr);
    auto* oldLabel = dynamic_cast<PVaxisLabelTextC*>(old->AxisLabelText(PVaxisLabelTextC::kDependent));
    ASSERT_NE(oldLabel, nullptr);
    TransactionC history;
    ASSERT_TRUE(history.Begin("label"));
    XactionIDC record;
    ASSERT_EQ(old->GetIterOn(record.Object(), StringC("Kid"), oldLabel), 1);
    record.SetUndoScript(StringC("set(goId, \"Color\", 12);\n"));
    record.SetRedoScript(StringC("set(goId, \"Color\", 13);\n"));
    history.AddRecord(record);
    history.End("label");

    // The label's trace goes and a new one with its id and labels of its own comes.
    const std::string text = PlotText(plot, -1);
    Run("defun rebuild(goId) {\n" + text + "}");
    Run("rebuild(g);");
    PVrectTraceC* now = liveTrace(5003);
    ASSERT_NE(now, nullptr);
    ASSERT_NE(now, old);
    ASSERT_TRUE(old->IsDeleted());
    auto* label = dynamic_cast<PVaxisLabelTextC*>(now->AxisLabelText(PVaxisLabelTextC::kDependent));
    ASSERT_NE(label, nullptr);

    history.Undo();
    EXPECT_EQ(label->Color(), 12);
    EXPECT_NE(oldLabel->Color(), 12);
    history.Redo();
    EXPECT_EQ(label->Color(), 13);
    EXPECT_NE(oldLabel->Color(), 13);
}

// A plot kid that cannot write its block fails the plot's text, the page's and the document's: the save
// answers FALSE and writes no file, rather than a file without that kid.
TEST_F(PlotScripts, AKidThatCannotWriteItsBlockFailsTheSave) {
    class MuteAxisC : public PVrectAxisC {
    public:
        int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
            if (name == "Snapshot") return 0;
            return PVrectAxisC::Get(name, out, arg);
        }
    };
    AddPlot(5000, 0);
    RcsC* plot = Plots().at(0);
    auto* mute = new MuteAxisC();
    mute->SetAxisName("mute");
    ASSERT_FALSE(plot->AddKidAdmitted(mute).IsEmpty());
    int answer = 1;
    PlotText(plot, 8, "KidSnapshot", &answer);
    EXPECT_EQ(answer, 0);
    PlotText(plot, 8, "Snapshot", &answer);
    EXPECT_EQ(answer, 0);
    gMode = 8;
    const std::string path = dir + "/failed.pvs";
    EXPECT_FALSE(Eval("PVOSnapShot(" + quoteZslString(StringC(path)).str() + ", pvoId)").AsInt());
    EXPECT_FALSE(std::filesystem::exists(path));
    plot->RemoveKid(mute);
    delete mute;
    EXPECT_TRUE(Eval("PVOSnapShot(" + quoteZslString(StringC(path)).str() + ", pvoId)").AsInt());
    EXPECT_TRUE(std::filesystem::exists(path));
}

// What scripts, dialogs and legends read of a trace by name.
TEST_F(PlotScripts, TraceAnswersItsReadOnlyProperties) {
    AddPlot(5000, 0);
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE); t = get_first(g, \"Trace\"); set(t, \"UIIndex\", 4);");
    ASSERT_FALSE(DrawAll().empty());
    const struct {
        const char* expression;
        const char* expected; // the value's source text; "NULL" when the name is not answered
    } cases[] = {
        {"get(t, \"Expression\")", "\"v(a)\""},
        {"get(t, \"expValue\")", "\"v(a)\""},
        {"get(t, \"Name\")", "\"v(a)\""},
        {"get(t, \"LegendTraceName\")", "\"v(a)\""},
        {"get(t, \"XaxisName\")", "\"X Axis\""},
        {"get(t, \"YaxisName\")", "\"Y Axis\""},
        {"get(t, \"TraceType\")", "0"},
        {"get(t, \"UIIndex\")", "4"},
        {"get(t, \"NumSubTraces\")", "1"},
        {"get(t, \"NumPoints\", 0)", "50"},
        {"get(t, \"NumPoints\", 3)", "NULL"},
        {"get(t, \"NumSweptVariables\")", "1"},
        {"get(t, \"IndepVarName\", 0)", "\"time\""},
        {"get(t, \"DependentValue\", list(0, 3))", "\"3.00000000000000000\""},
        {"get(t, \"IndependentValue\", list(0, 3))", "\"3.00000000000000000\""},
        {"get(t, \"DependentValue\", list(0, 50))", "NULL"},
        {"get(t, \"MaxDepData\")", "49.0"},
        {"get(t, \"IsMemoryTrace\")", "0"},
        {"get(t, \"MemoryTrace\")", "NULL"},
        {"get(t, \"IsGraphicalTrace\")", "0"},
        {"get(t, \"GraphicalTraceType\")", "NULL"},
        {"get(t, \"HistoryModeIndicatorValue\")", "\"H\""},
        {"get(t, \"HistoryDepth\")", "0"},
        {"get(t, \"ErrorMessage\")", "\"\""},
        {"get(t, \"PlotType\")", "9"},
        {"get(t, \"SelfSnapshot\", 0)", "NULL"},
        {"get(t, \"SymbolsOnOff\")", "1"},
        {"get(t, \"SymbolType\")", "3"},
        {"get(t, \"LineType\")", "0"},
        {"get(t, \"Format\")", "0"},
        {"get(t, \"LineColorAutoSequence\")", "0"},
        {"get(t, \"LineColorAutoSequenceOrder\")", "3"},
        {"get(t, \"AutoSequenceNumberBuckets\")", "100"},
        {"get(t, \"HasLotsOfData\")", "0"},
        {"get(t, \"UserFormattedDepValue\", 1)", "NULL"},
        {"get(t, \"KidSnapshot\", \"t\")", "\"\""},
    };
    for (const auto& c : cases) {
        PVvalT v = Eval("identify_value(" + std::string(c.expression) + ")");
        EXPECT_EQ(v.AsString().str(), c.expected) << c.expression;
    }
    // A deactivated trace keeps its equation as its name, written as a literal.
    auto* trace = dynamic_cast<PVrectTraceC*>(ObjectOf("t"));
    ASSERT_NE(trace, nullptr);
    trace->SetTraceName("say \"v\"");
    Run("set(t, \"Deactivate\", 1);");
    EXPECT_TRUE(trace->IsDeactivatedGo());
    if (!trace->Expression()) {
        EXPECT_EQ(trace->GetQuotedExpression(), StringC("\"say \\\"v\\\"\""));
    }
}

// A graphic object of one GO type that answers the names the creation lines read, and writes a marker
// block of its own.
class StandInMarkerC : public GraphObjC {
public:
    explicit StandInMarkerC(int32_t goType) { SetGoTypeId(goType); }
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override {
        if (name == "Name") return out.SetString(StringC("m1")), 1;
        if (name == "SweepIndex" || name == "SubIndex") return out.SetInt(2), 1;
        if (name == "SearchType") return out.SetInt(8), 1;
        if (name == "Snapshot") return out.SetString(StringC("// marker\n")), 1;
        return GraphObjC::Get(name, out, arg);
    }
};

// The lines that make or find again a plot's line markers and a trace's markers, by snapshot mode; and
// what an empty plot writes.
TEST_F(PlotScripts, MarkerLinesAndEmptyPlotsFollowTheSnapshotMode) {
    AddPlot(5000, 0);
    RcsC* plot = Plots().at(0);
    auto* trace = dynamic_cast<PVrectTraceC*>(plot->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    auto* traceMarker = new StandInMarkerC(PVtraceC::kGoTypeMarker);
    uint32_t low = 0, high = 0;
    trace->GetKidMask(low, high);
    trace->SetKidMask(low | (1u << PVtraceC::kGoTypeMarker), high);
    ASSERT_FALSE(trace->AddKid(traceMarker).IsEmpty());
    auto* lineMarker = new StandInMarkerC(LcsC::kGoTypeLineMarker);
    ASSERT_FALSE(plot->AddKidAdmitted(lineMarker).IsEmpty());

    const std::string made =
        "markerID = get_new(t, \"MarkerNew\", \"m1\", \"\", 2, \"\", \"\", 8, \"\");\n// marker\n";
    const std::string found = "markerID = get_first(t, \"MarkerNew\");\n// marker\n";
    const struct {
        int32_t mode;
        std::string traceMarkers;
        bool lineMarkerMade;
    } cases[] = {
        {8, made, true},
        {7, "decl markerID;\n" + made, true},
        {24, "decl markerID;\n" + made, true},
        {0, "decl markerID;\n" + found, true},
        {141, "decl markerID;\n" + found, false},
    };
    for (const auto& c : cases) {
        CallContextT context;
        context.operation = c.mode;
        PVvalT arg = PVvalT::InitChars("t");
        arg.SetContext(&context);
        PVvalT out;
        EXPECT_EQ(trace->Get("KidSnapshot", out, arg), 1);
        EXPECT_EQ(out.AsString().str(), c.traceMarkers) << "mode " << c.mode;
        const std::string text = PlotText(plot, c.mode, "KidSnapshot");
        const bool made =
            text.find("markerID = get_new(goId, \"LineMarkerNew\", \"m1\", \"\", 2, \"0\", \"\", 8, 0);") !=
            std::string::npos;
        EXPECT_EQ(made, c.lineMarkerMade) << "mode " << c.mode << "\n" << text;
        EXPECT_EQ(text.find("decl markerID;") != std::string::npos, c.mode != 8) << "mode " << c.mode;
    }
    trace->RemoveKid(traceMarker);
    delete traceMarker;
    plot->RemoveKid(lineMarker);
    delete lineMarker;

    // A plot without kids still writes its title, logo line and the closing line, and nothing else.
    Run("decl p, e; p = get_first(pvoId, \"Page\"); e = get_new(p, \"Plot\");");
    RcsC* empty = Plots().at(1);
    ASSERT_TRUE(empty->Axes().empty());
    const std::string kids = PlotText(empty, 8, "KidSnapshot");
    EXPECT_EQ(kids.rfind("// Plot Title...\n", 0), 0u) << kids;
    EXPECT_EQ(kids.find("get_new"), std::string::npos);
    EXPECT_NE(kids.find("\tset(goId, \"PlotLogoHideOnOff\", FALSE);\n// Initialize plot\n\tset(goId, "
                        "\"InitPlot\", 0);\n"),
              std::string::npos);
    // The legend modes write only the legends, of which there are none.
    EXPECT_EQ(PlotText(empty, 179, "KidSnapshot"), "// Initialize plot\n\tset(goId, \"InitPlot\", 0);\n");
    Run("e = NULL;");
}

// A plot inside a stacked plot leaves its logo to the stack: no logo line, in any mode.
TEST_F(PlotScripts, APlotInAStackWritesNoLogoLine) {
    class StackC : public GraphObjC {
    public:
        StackC() {
            SetGoTypeId(LcsC::kGoTypeStackedPlot);
            SetKidMaskWord(-1);
        }
    };
    StackC stack;
    PVrectT box = PVrectT::Init(0, 0, 300, 400);
    auto* plot = new RcsC(box);
    ASSERT_FALSE(stack.AddKid(plot).IsEmpty());
    for (int32_t mode : {-1, 8, 235}) {
        const std::string text = PlotText(plot, mode);
        EXPECT_EQ(text.find("PlotLogoHideOnOff"), std::string::npos) << "mode " << mode << "\n" << text;
    }
    stack.DeleteAllKids();
}

// A label the user titled and a label kept hidden are not rebuilt by the trace's expression: the trace
// writes them after its markers, and the reopened document shows them as they were.
TEST_F(PlotScripts, TitledAndHiddenAxisLabelsSaveAndReopenUnchanged) {
    AddPlot(5000, 0);
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    DrawAll();
    // The x label of the first trace gets the user's title; the y label of the second is hidden.
    Run("decl l; l = get_first(get_first(g, \"Trace\"), \"AxisLabel\");"
        "set(l, \"IsUserLabel\", 1); set(l, \"String\", \"Sweep \\\"f\\\"\");"
        "l = get_first(get_next(get_first(g, \"Trace\")), \"AxisLabel\"); l = get_next(l);"
        "set(l, \"Invisible\", 1); l = NULL;");
    DrawAll();
    auto labelOf = [&](size_t trace, int32_t kind) {
        auto* t = dynamic_cast<PVrectTraceC*>(Plots().at(0)->Traces().at(trace));
        return t ? dynamic_cast<PVaxisLabelTextC*>(t->AxisLabelText(kind)) : nullptr;
    };
    ASSERT_NE(labelOf(0, PVaxisLabelTextC::kIndependent), nullptr);
    EXPECT_TRUE(labelOf(0, PVaxisLabelTextC::kIndependent)->IsUserLabel());
    const StringC title = labelOf(0, PVaxisLabelTextC::kIndependent)->GetString();

    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "labels.pvs");
    EXPECT_NE(saved.find("labelID = get(traceID, \"IndependentAxisLabel\");\nif (labelID != NULL) {\n"
                         "// Axis Label:\n\tset(labelID, \"IsUserLabel\", TRUE);\n"
                         "\tset(labelID, \"String\", \"Sweep \\\"f\\\"\");\n}\n"),
              std::string::npos)
        << saved;
    EXPECT_NE(saved.find("labelID = get(traceID, \"DependentAxisLabel\");\nif (labelID != NULL) {\n"
                         "\tset(labelID, \"Invisible\", 1);\n}\n"),
              std::string::npos);
    // The safe save reads the file back and refuses one that walks kids with get_first and get_next.
    EXPECT_TRUE(hasSaveFileShape(saved)) << saved;

    Reopen("labels.pvs");
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    DrawAll();
    ASSERT_EQ(Plots().size(), 1u);
    ASSERT_EQ(Plots().at(0)->Traces().size(), 2u);
    PVaxisLabelTextC* titled = labelOf(0, PVaxisLabelTextC::kIndependent);
    ASSERT_NE(titled, nullptr);
    EXPECT_TRUE(titled->IsUserLabel());
    EXPECT_EQ(titled->GetString(), title);
    PVaxisLabelTextC* hidden = labelOf(1, PVaxisLabelTextC::kDependent);
    ASSERT_NE(hidden, nullptr);
    EXPECT_TRUE(hidden->KeptHidden());
    EXPECT_TRUE(hidden->HasFlag(PVbaseC::FlagInvisibleE));
    // The trace's equations are untouched by the label lines.
    auto* first = dynamic_cast<PVrectTraceC*>(Plots().at(0)->Traces().at(0));
    ASSERT_NE(first, nullptr);
    ASSERT_NE(first->Expression(), nullptr);
    EXPECT_EQ(first->Expression()->Text().str(), "v(a)");
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "labels2.pvs")), Stable(saved));
}

// A plot's line marker is written as the line that makes it again, with the values it was made from, and
// comes back at the same place reading the same traces; a bad marker line in the file makes no marker and
// leaves the rest of the plot as it was.
TEST_F(PlotScripts, PlotLineMarkerSavesAndReopensInPlace) {
    pvs_register_line_marker_kinds();
    AddPlot(5000, 0);
    Run("set(get_first(pvoId, \"Page\"), \"Uid\", 1001);");
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    DrawAll();
    Run("decl lm; lm = get_new(g, \"LineMarkerNew\", \"m \\\"1\\\"\", \"10\", 0, \"250\", \"0.5\", 0, 3);"
        "set(lm, \"Uid\", 5010); lm = NULL;");
    auto markerOf = [&]() -> PVlineMarkerC* {
        const std::vector<GraphObjC*> markers = Plots().at(0)->InnerKids(LcsC::kGoTypeLineMarker);
        return markers.size() == 1 ? dynamic_cast<PVlineMarkerC*>(markers[0]) : nullptr;
    };
    ASSERT_NE(markerOf(), nullptr);
    DrawAll();
    const int32_t x = markerOf()->Position().x;
    const std::string call = markerOf()->PrimaryExpression()->Text().str();
    ASSERT_NE(call.find(", TRUE, \"v(a)\" ,"), std::string::npos) << call;
    // Readout boxes get fresh ids; give this one a fixed one as the plot's own kids have.
    auto* box = dynamic_cast<GraphObjC*>(markerOf()->ReadoutViewBox());
    ASSERT_NE(box, nullptr);
    box->Set("Uid", PVvalT::InitInt(5011));

    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "marker.pvs");
    const std::string line = "markerID = get_new(goId0, \"LineMarkerNew\", \"m \\\"1\\\"\", \"10\", 0, \"" +
                             std::to_string(x) + "\", \"0.5\", 0, 3);\n";
    ASSERT_NE(saved.find(line), std::string::npos) << saved;

    Reopen("marker.pvs");
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    DrawAll();
    ASSERT_EQ(Plots().size(), 1u);
    PVlineMarkerC* marker = markerOf();
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->MarkerExpression()->Name(), StringC("m \"1\""));
    EXPECT_EQ(marker->IndepValueText(), StringC("10"));
    EXPECT_EQ(marker->DepValueText(), StringC("0.5"));
    EXPECT_EQ(marker->Position().x, x);
    EXPECT_EQ(marker->PrimaryExpression()->Text().str().substr(call.find(',')), call.substr(call.find(',')));
    if (auto* b = dynamic_cast<GraphObjC*>(marker->ReadoutViewBox())) b->Set("Uid", PVvalT::InitInt(5011));
    gMode = 8;
    EXPECT_EQ(Stable(Save("PVOSnapShot", "marker2.pvs")), Stable(saved));

    // The same file with a second marker line whose position is no number.
    std::string damaged = saved;
    damaged.insert(damaged.find(line) + line.size(),
                   "markerID = get_new(goId0, \"LineMarkerNew\", \"m2\", \"12\", 0, \"left\", \"\", 0, 0);\n");
    {
        std::ofstream out(dir + "/damaged.pvs");
        out << damaged;
    }
    ZslMessageRecordT record;
    ZslMessageRecordT* before = catch_zsl_messages(&record, 1);
    Reopen("damaged.pvs");
    catch_zsl_messages(before, 0);
    ASSERT_EQ(record.messages.size(), 1u);
    EXPECT_NE(record.messages[0].text.find("no line marker made"), std::string::npos) << record.messages[0].text;
    EXPECT_GT(record.messages[0].line, 0);
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    DrawAll();
    ASSERT_NE(markerOf(), nullptr);
    if (auto* b = dynamic_cast<GraphObjC*>(markerOf()->ReadoutViewBox())) b->Set("Uid", PVvalT::InitInt(5011));
    gMode = 8;
    // The damaged line took the variable the good marker's own lines set (they went to NULL), so that
    // marker keeps the Uid it was made with; everything else reads back as saved.
    const auto withoutMarkerUid = [](std::string text) {
        const std::string head = "\tset(markerID, \"Uid\", ";
        const size_t at = text.find(head);
        if (at != std::string::npos) text.erase(at, text.find('\n', at) - at);
        return text;
    };
    EXPECT_EQ(withoutMarkerUid(Stable(Save("PVOSnapShot", "marker3.pvs"))), withoutMarkerUid(Stable(saved)));
}

// A trace's kids walked by kind word: its two axis labels, independent first, and no trace marker.
TEST_F(PlotScripts, TraceKidsWalkByKindWord) {
    AddPlot(5000, 0);
    auto* trace = dynamic_cast<PVrectTraceC*>(Plots().at(0)->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    Run("t = get_first(g, \"Trace\"); decl l; l = get_first(t, \"AxisLabel\");");
    EXPECT_EQ(ObjectOf("l"), trace->AxisLabelText(PVaxisLabelTextC::kIndependent));
    EXPECT_EQ(ObjectOf("get_next(l)"), trace->AxisLabelText(PVaxisLabelTextC::kDependent));
    EXPECT_TRUE(Eval("get_next(get_next(l))").IsNull()) << "two labels only";
    for (const char* word : {"Marker", "MarkerNew", "LineMarker", "AnyMarker"})
        EXPECT_TRUE(Eval(std::string("get_first(t, \"") + word + "\")").IsNull()) << word;
    Run("l = NULL;");
}

// "Inside": a point in the plot region, grown by the tolerance the value carries, is on the trace; the
// answer is a handle on the trace in its plot.
TEST_F(PlotScripts, InsideAnswersAHandleWithinTheRegionAndTolerance) {
    AddPlot(5000, 0);
    DrawAll();
    RcsC* plot = Plots().at(0);
    auto* trace = dynamic_cast<PVrectTraceC*>(plot->Traces().at(0));
    ASSERT_NE(trace, nullptr);
    const PVrectT r = plot->GetPlotRegion();
    ASSERT_LT(r.left, r.right);
    const struct {
        int32_t x, y, tolerance;
        int answer;
    } cases[] = {{(r.left + r.right) / 2, (r.top + r.bottom) / 2, 0, 1},
                 {r.right, r.bottom, 0, 1},
                 {r.right + 4, r.top, 5, 1},
                 {r.right + 6, r.top, 5, 0},
                 {r.left - 1, r.top, 0, 0}};
    for (const auto& c : cases) {
        PVvalT out = PVvalT::InitInt(c.tolerance);
        EXPECT_EQ(trace->Get("Inside", out, PVvalT::InitPoint(PVpointT::Init(c.x, c.y))), c.answer)
            << c.x << "," << c.y << " +" << c.tolerance;
        if (c.answer) {
            ASSERT_EQ(out.Type(), PViterE);
            EXPECT_EQ(out.GetIter().GetObject(), trace);
        }
    }
    PVvalT out;
    EXPECT_EQ(trace->Get("Inside", out, PVvalT::InitInt(3)), 0) << "not a point";
}
