// Line markers of a rectangular plot over an imported run: a document's marker line makes a marker whose
// line_marker call lists the plot's traces, with its readout box and no undo step; bad lines make none;
// the insert operation's marker is one "Insert Marker" step; the trace list admits visible valid traces of
// one variable up to the limit; the readout has a line per trace; the marker steps along the data, moves
// to a typed value and follows zooms; a set aimed at a deleted marker reaches the one standing for it.
#include "PlotRunWorld.h"

#include "dataio/dio.h"
#include "expr/aexpr.h"
#include "marker/PVlineMarkerC.h"
#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "marker/pvs_line_marker_kinds.h"
#include "model/PVdefaultsI.h"
#include "model/PVeventListT.h"
#include "model/PVrootLinkT.h"
#include "model/TransactionC.h"
#include "plot/pvs_line_marker_script.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "view/PVlineMarkerI.h"
#include "view/PVobjC.h"
#include "view/PolygonC.h"
#include "zsl/Autil.h"

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

PVvalT lineMarkerArgs(std::vector<PVvalT> items) {
    PVvalT::ListT pointers;
    for (PVvalT& v : items)
        pointers.push_back(&v);
    return PVvalT::InitList(pointers);
}

// Marker defaults by name, for GO type 19 only.
class MarkerDefaultsC : public PVdefaultsI {
public:
    std::map<std::string, PVvalT> values;

    PVvalT& GetDefault(PVvalT& out, int32_t goType, const StringC& name, const PVvalT&) override {
        auto it = values.find(name.str());
        if (goType == LcsC::kGoTypeMarker && it != values.end()) out = it->second;
        return out;
    }
    int SetGlobalDefault(const StringC&, const PVvalT&) override { return 0; }
    int32_t GetWinFGColor() const override { return 0; }
    const GFontTable* FindFontTable(const StringC&) const override { return nullptr; }
    int32_t DatasetBusyState() const override { return 0; }
    void SetDatasetBusyState(int32_t) override {}
    PVbaseC* AsObject() override { return nullptr; }
};

class PlotLineMarkers : public plotrun::PlotRunWorld {
protected:
    std::unique_ptr<PVsysC> sys;

    void SetUp() override {
        // The expression library's marker functions, as the program registers them at start-up.
        amisc_initialize();
        PlotRunWorld::SetUp();
        pvs_register_line_marker_kinds();
        Run("decl lm;");
        DrawOnce();
    }
    void TearDown() override {
        Run("lm = NULL;");
        // The markers leave while the root they subscribed with is still there.
        for (PVpageC* page : doc->PageOwner()->Pages())
            page->DeleteAllKids();
        if (sys) {
            PVsysC::InstallRoot(nullptr);
            sys.reset();
            pvs_set_root_object(root);
        }
        PVlineMarkerI::InstallMakers({});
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
    StringC XaxisOf(const char* variable) {
        auto* trace = dynamic_cast<PVrectTraceC*>(ObjectOf(variable));
        return trace ? trace->XaxisName() : StringC("no trace");
    }
    // A marker line as a document writes it: the origin's x quoted, the stored value text, plain search.
    PVlineMarkerC* DocumentMarker(const char* name, const char* position, int32_t dataIndex) {
        Run(std::string("lm = get_new(g, \"LineMarkerNew\", \"") + name + "\", \"" + position +
            "\", 0, \"250\", \"0.5\", 0, " + std::to_string(dataIndex) + ");");
        return dynamic_cast<PVlineMarkerC*>(ObjectOf("lm"));
    }
    static std::string Primary(PVlineMarkerC* m) {
        return m && m->PrimaryExpression() ? m->PrimaryExpression()->Text().str() : std::string("no primary");
    }
    // The entry of a one-block trace in a line_marker call.
    static std::string Entry(PVtraceC* trace) {
        return ", \"" + trace->Expression()->Text().str() + "\" ," + trace->Expression()->Name().str();
    }
    static std::string Readout(PVlineMarkerC* m, const char* role) {
        PVreadoutTextC* text = m->FindInternalTextKid(StringC(role));
        return text ? text->GetString().str() : std::string("no ") + role;
    }
    static long Lines(const std::string& text) {
        return text.empty() ? 0 : 1 + std::count(text.begin(), text.end(), '\n');
    }
    static double Value(PVlineMarkerC* m) { return std::strtod(m->IndepValueText().c_str(), nullptr); }
    // The x of the bar's middle and its top and bottom.
    static PVrectT Bar(PVlineMarkerC* m) {
        PVmarkerIndicatorC* indicator = m->Indicator();
        PolygonC* symbol = indicator ? indicator->GetSymbol() : nullptr;
        return symbol ? symbol->GetBbox() : PVrectT();
    }
    int32_t WorldX(double value) { return int32_t(plot->AxisValueToWorld("X Axis", value)); }
};

} // namespace

TEST_F(PlotLineMarkers, ADocumentsMarkerLineMakesAMarkerWithoutAnUndoStep) {
    WithCurrentContext();
    PVlineMarkerC* marker = DocumentMarker("m7", "10", 3);
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->MarkerExpression()->Name(), StringC("m7"));
    EXPECT_EQ(marker->IndepValueText(), StringC("10"));
    EXPECT_EQ(marker->DepValueText(), StringC("0.5"));
    // The script's data index stays; the call waits for the plot's traces.
    EXPECT_EQ(marker->DataIndex(), 3);
    EXPECT_EQ(Primary(marker), "line_marker(10, ");
    EXPECT_TRUE(marker->HasFlag(0x8000));
    EXPECT_EQ(ObjectOf("get_first(g, \"LineMarker\")"), marker);
    EXPECT_EQ(ObjectOf("get_first(g, \"LineMarkerNew\")"), marker);

    // The next load completes the call with both traces in plot order and reads them.
    DrawOnce();
    EXPECT_EQ(Primary(marker), "line_marker(10, TRUE" + Entry(t) + Entry(u) + ")");
    EXPECT_EQ(Readout(marker, "MarkerName"), "m7");
    EXPECT_DOUBLE_EQ(std::strtod(Readout(marker, "MarkerIndependentVarValue").c_str(), nullptr), 10);
    const std::string lines = Readout(marker, "MarkerDependentVar");
    EXPECT_EQ(lines.rfind("v(a)=10", 0), 0u) << lines;
    EXPECT_NE(lines.find("\nv(a)*2=20"), std::string::npos) << lines;

    // A bar across the plot region at x = 10.
    const PVrectT bar = Bar(marker);
    const PVrectT region = plot->GetPlotRegion();
    EXPECT_NEAR((bar.left + bar.right) / 2, WorldX(10.0), 1);
    EXPECT_LE(bar.top, region.top);
    EXPECT_GE(bar.bottom, region.bottom);

    // Its readout box is one of the plot's own kids and answers to the marker.
    auto* box = dynamic_cast<GraphObjC*>(marker->ReadoutViewBox());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FindApplicationOwner(), marker);
    EXPECT_EQ(box->GetOwner(), plot);

    // It hears of the plot's resizes; no undo step was recorded.
    PVeventC* resized = pvs_find_object_event(PVrootLinkT::Events(), 2, "PlotResized:5001");
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->Subscribers(), (std::vector<PVbaseC*>{marker}));
    EXPECT_TRUE(doc->History()->UndoHistory().empty());

    // Deleted, it is drawn no more and the plot loads and draws without it.
    Run("set(lm, \"Delete\", 1);");
    EXPECT_TRUE(marker->IsDeleted());
    Run("set(g, \"InitPlot\", 0);");
    DrawOnce();
}

// A document line that cannot place a marker makes none, and the load says which line it was; the
// marker before it stays as it was.
TEST_F(PlotLineMarkers, BadDocumentLinesMakeNoMarkerAndSayWhere) {
    PVlineMarkerC* good = DocumentMarker("m1", "10", 0);
    ASSERT_NE(good, nullptr);
    const char* const lines[] = {
        "\"m8\"",                                 // too few values
        "\"m8\", \"10\", 0",                      // still too few
        "\"m8\", \"10\", 0, \"abc\", \"\", 0, 0", // the position is no number
        "3, \"10\", 0, \"250\", \"\", 0, 0",      // the name is no text
    };
    for (const char* args : lines) {
        ZslMessageRecordT record;
        ZslMessageRecordT* before = catch_zsl_messages(&record, 1);
        Run(std::string("\n\nlm = get_new(g, \"LineMarkerNew\", ") + args + ");");
        catch_zsl_messages(before, 0);
        EXPECT_TRUE(Eval("lm").IsNull()) << args;
        EXPECT_EQ(plot->InnerKids(LcsC::kGoTypeLineMarker).size(), 1u) << args;
        ASSERT_EQ(record.messages.size(), 1u) << args;
        EXPECT_EQ(record.messages[0].line, 3) << args;
        EXPECT_NE(record.messages[0].text.find("no line marker made"), std::string::npos)
            << record.messages[0].text;
    }
    DrawOnce();
    EXPECT_EQ(Primary(good), "line_marker(10, TRUE" + Entry(t) + Entry(u) + ")");
}

// Plots without a common x axis take no line marker from a document either, as the insert operation
// places none there; the load says so and goes on.
TEST_F(PlotLineMarkers, PlotsOfOtherKindsTakeNoLineMarker) {
    for (const char* kind : {"PolarPlot", "SmithChart", "AntennaPlot", "Listing"}) {
        Run(std::string("decl o; o = get_new(get_first(pvoId, \"Page\"), \"") + kind + "\");");
        ASSERT_FALSE(Eval("o").IsNull()) << kind;
        ZslMessageRecordT record;
        ZslMessageRecordT* before = catch_zsl_messages(&record, 1);
        Run("lm = get_new(o, \"LineMarkerNew\", \"m9\", \"10\", 0, \"250\", \"\", 0, 0);");
        catch_zsl_messages(before, 0);
        EXPECT_TRUE(Eval("lm").IsNull()) << kind;
        EXPECT_EQ(Eval("get_first(o, \"LineMarker\")").IsNull(), true) << kind;
        ASSERT_EQ(record.messages.size(), 1u) << kind;
        EXPECT_NE(record.messages[0].text.find("rectangular and stacked plots only"), std::string::npos)
            << record.messages[0].text;
        Run("set(o, \"Delete\", 1); o = NULL;");
    }
}

TEST_F(PlotLineMarkers, TheInsertOperationsMarkerIsOneInsertMarkerStep) {
    WithCurrentContext();
    const double at = plot->AxisValueToWorld("X Axis", 20.0);
    int opaque = 0;
    const PVvalT args = lineMarkerArgs({PVvalT::InitPoint(PVpointT::Init(int32_t(at), 100)),
                                PVvalT::InitVoidPtr(&opaque), PVvalT::InitInt(32)});
    IterIdC it;
    ASSERT_EQ(plot->GetNew("LineMarker", it, args, PVvalT::Null()), 1);
    auto* marker = dynamic_cast<PVlineMarkerC*>(it.GetObject());
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(Value(marker), 20.0, 0.5);
    // The full call at once, with the value in "%e".
    EXPECT_EQ(Primary(marker).rfind("line_marker(2", 0), 0u) << Primary(marker);
    EXPECT_NE(Primary(marker).find("e+01, TRUE" + Entry(t) + Entry(u) + ")"), std::string::npos)
        << Primary(marker);
    // Placed on the last trace: the point of time 20 in its only sweep.
    EXPECT_EQ(marker->SubIndex(), 0);
    EXPECT_EQ(marker->DataIndex(), 20);
    // A plain marker's line writes its search bits, 1, so that it reads back as the same marker.
    const std::string line = pvs_line_marker_arguments(*marker);
    EXPECT_EQ(line.substr(line.rfind(", ", line.rfind(", ") - 1)), ", 1, 20") << line;
    // Its readout shows the value in the readout's format, not the call's exponent form.
    DrawOnce();
    EXPECT_EQ(Readout(marker, "MarkerIndependentVarValue").find("e+"), std::string::npos)
        << Readout(marker, "MarkerIndependentVarValue");
    EXPECT_NEAR(std::strtod(Readout(marker, "MarkerIndependentVarValue").c_str(), nullptr), 20.0, 0.5);

    const std::deque<XactionIDC>& history = doc->History()->UndoHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.front().Name(), StringC("Insert Marker"));

    // A list of something else than a point makes nothing.
    IterIdC none;
    EXPECT_EQ(plot->GetNew("LineMarker", none, lineMarkerArgs({PVvalT::InitVoidPtr(&opaque)}), PVvalT::Null()), 0);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(history.size(), 1u);
}

// Which traces the call lists: visible ones with a valid expression, all of one independent variable,
// at most "LineMkrMaxTraceNumber" of them.
TEST_F(PlotLineMarkers, TheTraceListAdmitsVisibleValidTracesUpToTheLimit) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    Run("decl bad; bad = get_new(g, \"Trace\", \"nosuch(a)\", \"X Axis\", \"Y Axis\");");
    auto* bad = dynamic_cast<PVrectTraceC*>(ObjectOf("bad"));
    ASSERT_NE(bad, nullptr);
    auto list = [&]() {
        marker->ResetTraceCount();
        return marker->BuildTraceList(plot, StringC()).str();
    };
    EXPECT_EQ(list(), Entry(t) + Entry(u)) << "the invalid trace is left out";
    u->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_EQ(list(), Entry(t)) << "a hidden trace is left out";
    u->SetFlagBits(PVbaseC::FlagInvisibleE, false);
    EXPECT_EQ(marker->BuildTraceList(plot, StringC("frequency")).str(), "")
        << "no trace over another variable";
    Run("bad = NULL;");

    // 30 traces, limit 25: 25 entries, and the readout says the rest are left out, once.
    MarkerDefaultsC defaults;
    defaults.values["LineMkrMaxTraceNumber"] = PVvalT::InitInt(25);
    PVdefaultsI* saved = pvs_defaults();
    pvs_install_defaults(&defaults);
    for (int k = 3; k <= 30; ++k)
        Run("bad = get_new(g, \"Trace\", \"v(a)*" + std::to_string(k) + "\", \"X Axis\", \"Y Axis\");");
    Run("bad = NULL;");
    DrawOnce();
    size_t entries = 0;
    for (size_t at = Primary(marker).find("\" ,"); at != std::string::npos;
         at = Primary(marker).find("\" ,", at + 1))
        ++entries;
    EXPECT_EQ(entries, 25u);
    const std::string lines = Readout(marker, "MarkerDependentVar");
    EXPECT_EQ(lines.substr(lines.rfind('\n') + 1), "<Reach MAX Limit>");
    marker->MarkerData();
    EXPECT_EQ(Readout(marker, "MarkerDependentVar").find("<Reach MAX Limit>"), std::string::npos);
    pvs_install_defaults(saved);
}

// A swept trace gives one entry per sweep block, named by the block's sweep index; quotes in a trace's
// equation stay quotes of the call: escaped for a one-block trace, dropped for a swept one.
TEST_F(PlotLineMarkers, SweepBlocksAndQuotesInTheTraceList) {
    runs.ImportSteppedRaw("steps", 3, 20);
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    Run("decl q; q = get_new(g, \"Trace\", \"if \\\"x\\\" == \\\"x\\\" then v(a) else 0\", \"X Axis\", \"Y "
        "Axis\");");
    auto* quoted = dynamic_cast<PVrectTraceC*>(ObjectOf("q"));
    ASSERT_NE(quoted, nullptr);
    DrawOnce();
    ASSERT_TRUE(quoted->HasValidExpression()) << quoted->Expression()->GetErrorMessage().str();
    const std::string escaped =
        ", \"if \\\"x\\\" == \\\"x\\\" then v(a) else 0\" ," + quoted->Expression()->Name().str();
    EXPECT_EQ(Primary(marker), "line_marker(10, TRUE" + Entry(t) + Entry(u) + escaped + ")");
    EXPECT_EQ(Lines(Readout(marker, "MarkerDependentVar")), 3) << Readout(marker, "MarkerDependentVar");

    // The same plot over three sweeps.
    const std::string path = runs.Path("");
    doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)),
                                                            StringC("steps"));
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE); q = NULL;");
    DrawOnce();
    PVexpressC* e = t->Expression();
    ASSERT_EQ(e->GetNumBlocks(), 3);
    std::string swept;
    for (PVtraceC* trace : std::vector<PVtraceC*>{t, u, quoted}) {
        PVexpressC* x = trace->Expression();
        std::string text = x->Text().str();
        text.erase(std::remove(text.begin(), text.end(), '"'), text.end());
        for (int b = 0; b < 3; ++b)
            swept += ", \"" + text + x->GetSweepIndexText(b).str() + "\" ," + x->Name().str() +
                     x->GetSweepIndexText(b).str();
    }
    marker->Set("ExpressionEvaluate", PVvalT::InitInt(1));
    EXPECT_EQ(Primary(marker), "line_marker(10, TRUE" + swept + ")");
    EXPECT_NE(e->GetSweepIndexText(0), e->GetSweepIndexText(1));
}

// Without traces the call is bare; a trace coming back gives the placeholder, and the next load a value
// read from the marker's place.
TEST_F(PlotLineMarkers, AMarkerWithoutTracesWaitsForThemAtItsPlace) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    DrawOnce();
    const int32_t place = marker->Position().x;
    Run("set(t, \"Delete\", 1); set(u, \"Delete\", 1);");
    marker->Set("ExpressionEvaluate", PVvalT::InitInt(1));
    EXPECT_EQ(Primary(marker), "line_marker");
    Run("t = get_new(g, \"Trace\", \"v(a)\", \"X Axis\", \"Y Axis\");");
    auto* back = dynamic_cast<PVrectTraceC*>(ObjectOf("t"));
    ASSERT_NE(back, nullptr);
    plot->BroadcastExpressionEvaluate();
    EXPECT_EQ(Primary(marker), "line_marker(from_empty_trace, TRUE" + Entry(back) + ")");
    DrawOnce();
    EXPECT_NEAR(Value(marker), 10.0, 0.5) << Primary(marker);
    EXPECT_EQ(Primary(marker).find("from_empty_trace"), std::string::npos);
    EXPECT_NEAR(marker->Position().x, place, 2);
}

// "MkrMove" goes to the nearest next data point of any trace; a typed value moves the marker there, or
// to the data's end beyond it.
TEST_F(PlotLineMarkers, TheMarkerStepsAlongTheDataAndGoesToATypedValue) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    DrawOnce();
    const struct {
        int32_t step;
        double value;
    } steps[] = {{1, 11}, {1, 12}, {-1, 11}, {0, 10}};
    for (const auto& s : steps) {
        EXPECT_EQ(marker->Set("MkrMove", PVvalT::InitInt(s.step)), 1);
        EXPECT_DOUBLE_EQ(Value(marker), s.value) << s.step;
        EXPECT_NEAR(marker->Position().x, WorldX(s.value), 1);
        EXPECT_DOUBLE_EQ(std::strtod(Readout(marker, "MarkerIndependentVarValue").c_str(), nullptr), s.value);
    }
    // Typing into the value text of the readout.
    PVreadoutTextC* value = marker->FindInternalTextKid(StringC("MarkerIndependentVarValue"));
    ASSERT_NE(value, nullptr);
    IterIdC it;
    ASSERT_TRUE(marker->GetIterOn(it, "Kid", value));
    const struct {
        const char* typed;
        double value;
    } typed[] = {{"33", 33}, {"2.5e1", 25}, {"-7", 0}, {"1000", 49}};
    for (const auto& c : typed) {
        marker->SetIter("String", PVvalT::InitChars(c.typed), it, PVvalT::Null());
        EXPECT_DOUBLE_EQ(Value(marker), c.value) << c.typed;
        EXPECT_NEAR(marker->Position().x, WorldX(c.value), 1) << c.typed;
        EXPECT_EQ(Readout(marker, "MarkerDependentVar").rfind("v(a)=" + std::to_string(int(c.value)), 0), 0u)
            << Readout(marker, "MarkerDependentVar");
    }
    // At the end of the data a step right stays.
    EXPECT_EQ(marker->Set("MkrMove", PVvalT::InitInt(1)), 1);
    EXPECT_DOUBLE_EQ(Value(marker), 49);
}

// Dropped where a drag step put it, the bar stands on the data value the drag's readout showed, all its
// digits kept; a drag that ends without a drop (Escape) shows the marker's own value again.
TEST_F(PlotLineMarkers, ADropStandsOnTheValueTheDragShowedAndACancelledDragShowsTheMarkersOwn) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    DrawOnce();
    auto shown = [&] { return std::strtod(Readout(marker, "MarkerIndependentVarValue").c_str(), nullptr); };
    double value = 0;
    int32_t snapped = 0;
    ASSERT_TRUE(marker->SnapToData(WorldX(30.3), value, snapped));
    EXPECT_EQ(value, 30);
    EXPECT_EQ(marker->Set("MkrIndicatorMoved", PVvalT::InitPoint(PVpointT::Init(snapped, 0))), 1);
    EXPECT_EQ(marker->IndepValueText(), StringC("30"));
    EXPECT_EQ(shown(), 30);
    EXPECT_EQ(Readout(marker, "MarkerDependentVar").rfind("v(a)=30", 0), 0u)
        << Readout(marker, "MarkerDependentVar");

    ASSERT_EQ(marker->DragStep(WorldX(40), nullptr, snapped), 1);
    EXPECT_TRUE(marker->ShowsLiveReadout());
    EXPECT_EQ(shown(), 40);
    marker->EndLiveReadout();
    EXPECT_FALSE(marker->ShowsLiveReadout());
    EXPECT_EQ(shown(), 30);
    EXPECT_EQ(Readout(marker, "MarkerDependentVar").rfind("v(a)=30", 0), 0u)
        << Readout(marker, "MarkerDependentVar");
}

// Over sweeps that do not share their points, a step goes to the nearest next point of any of them: from
// 100 right to 110 (not 120), left to 90 (the larger of 80 and 90).
TEST_F(PlotLineMarkers, AStepGoesToTheNearestNextPointOfAnySweep) {
    std::string raw;
    for (const auto& times : {std::vector<int>{80, 100, 120}, std::vector<int>{90, 100, 110}}) {
        raw += "Title: t\nPlotname: Transient Analysis\nFlags: real\nNo. Variables: 2\nNo. Points: 3\n"
               "Variables:\n\t0\ttime\ttime\n\t1\tv(a)\tvoltage\nValues:\n";
        for (size_t i = 0; i < times.size(); ++i)
            raw += " " + std::to_string(i) + "\t" + std::to_string(times[i]) + "\n\t1\n";
    }
    runs.Import("odd.raw", raw, DioSpiceRawK, "odd");
    const std::string path = runs.Path("");
    doc->PageOwner()->GetDatasetObject()->CreateDatasetLink(StringC(path.substr(0, path.size() - 1)),
                                                            StringC("odd"));
    Run("set(pvoId, \"UpdateAllExpressions\", TRUE);");
    PVlineMarkerC* marker = DocumentMarker("m1", "100", 0);
    ASSERT_NE(marker, nullptr);
    DrawOnce();
    ASSERT_EQ(t->Expression()->GetNumBlocks(), 2);
    const struct {
        int32_t step;
        double from, to;
    } steps[] = {{1, 100, 110}, {1, 110, 120}, {-1, 120, 110}, {-1, 110, 100}, {-1, 100, 90}, {0, 90, 80}};
    for (const auto& s : steps) {
        ASSERT_DOUBLE_EQ(Value(marker), s.from);
        EXPECT_EQ(marker->Set("MkrMove", PVvalT::InitInt(s.step)), 1);
        EXPECT_DOUBLE_EQ(Value(marker), s.to) << s.step << " from " << s.from;
    }
}

// On a plot without traces a step is one tick spacing of the x axis, never a jump to the far left.
TEST_F(PlotLineMarkers, WithoutTracesAStepIsOneTickSpacing) {
    Run("decl e, ea, em; e = get_new(p, \"Plot\"); set(e, \"Right\", 400); set(e, \"Bottom\", 300);"
        "ea = get_new(e, \"Axis\", 1, \"X Axis\"); set(ea, \"AutoscaleOnOff\", 0); set(ea, \"MinValue\", 0);"
        "set(ea, \"MaxValue\", 10); set(ea, \"StepSize\", 2); set(e, \"InitPlot\", 0);");
    auto* empty = dynamic_cast<RcsC*>(ObjectOf("e"));
    ASSERT_NE(empty, nullptr);
    Run("em = get_new(e, \"LineMarkerNew\", \"m1\", \"4\", 0, \"0\", \"\", 0, 0);");
    auto* marker = dynamic_cast<PVlineMarkerC*>(ObjectOf("em"));
    ASSERT_NE(marker, nullptr);
    std::swap(plot, empty);
    DrawOnce();
    std::swap(plot, empty);
    const int32_t at = marker->Position().x;
    EXPECT_EQ(marker->Set("MkrMove", PVvalT::InitInt(1)), 2);
    const int32_t right = marker->Position().x;
    EXPECT_GT(right, at);
    EXPECT_EQ(marker->Set("MkrMove", PVvalT::InitInt(0)), 2);
    EXPECT_NEAR(marker->Position().x, at, 1) << "a step of 0 goes back left";
    Run("e = NULL; ea = NULL; em = NULL;");
}

// The name label sits centred above the axes box, over the marker or, when the marker is left of the
// box, over the box's left edge.
TEST_F(PlotLineMarkers, TheNameLabelIsAnchoredAboveTheAxesBox) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    DrawOnce();
    const PVrectT region = plot->GetPlotRegion();
    const int32_t h = (PVbaseC::GlobalDefault("DrawResolution").AsInt() / 72) * 6;
    EXPECT_EQ(marker->GetIndicatorAnchor().x, marker->Position().x);
    EXPECT_EQ(marker->GetIndicatorAnchor().y, region.top - h);
    marker->SetPosition(PVpointT::Init(region.left - 50, 0));
    EXPECT_EQ(marker->GetIndicatorAnchor().x, region.left);
}

// A zoom gives the x axis a new range: the marker at x = 10 moves to where 10 lies now.
TEST_F(PlotLineMarkers, AMarkerPlacedByValueFollowsAZoom) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    DrawOnce();
    const int32_t before = WorldX(10.0);
    ASSERT_NEAR(marker->Position().x, before, 1);
    const PVrectT region = plot->GetPlotRegion();
    const PVrectT zoom = PVrectT::Init(region.top, WorldX(5.0), region.bottom, WorldX(25.0));
    ASSERT_EQ(plot->Set("ZoomInRect", PVvalT::InitRect(zoom)), 1);
    const int32_t after = WorldX(10.0);
    ASSERT_NE(after, before);
    EXPECT_NEAR(marker->Position().x, after, 1);
    EXPECT_NEAR((Bar(marker).left + Bar(marker).right) / 2, after, 1);
    EXPECT_EQ(marker->IndepValueText(), StringC("10"));
}

// A copy has no expressions until its data are loaded; then it reads the plot as its original does.
TEST_F(PlotLineMarkers, ACopyHasNoExpressionsUntilItsDataAreLoaded) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    DrawOnce();
    PVgocC* made = nullptr;
    ASSERT_EQ(marker->Copy(made, nullptr), 1);
    std::unique_ptr<PVgocC> copy(made);
    auto* line = dynamic_cast<PVlineMarkerC*>(copy.get());
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->GoTypeId(), 34);
    EXPECT_EQ(line->PrimaryExpression(), nullptr);
    EXPECT_EQ(line->MarkerExpression(), nullptr);
    EXPECT_EQ(line->ReadoutViewBox(), nullptr);
    // Pasted into the plot, its first load makes them.
    ASSERT_FALSE(plot->AddKidAdmitted(copy.get()).IsEmpty());
    copy.release();
    Run("set(g, \"InitPlot\", 0);");
    DrawOnce();
    ASSERT_NE(line->MarkerExpression(), nullptr);
    EXPECT_EQ(line->MarkerExpression()->Name(), StringC("m2"));
    EXPECT_EQ(Primary(line), "line_marker(10, TRUE" + Entry(t) + Entry(u) + ")");
    EXPECT_NE(line->ReadoutViewBox(), nullptr);
    // And it steps as a line marker: its sweep expressions stay off.
    EXPECT_EQ(line->Set("MkrSweepExpressionsEnabled", PVvalT::InitInt(1)), 1);
    PVvalT on;
    ASSERT_EQ(line->Get("MkrSweepExpressionsEnabled", on), 1);
    EXPECT_EQ(on.AsInt(), 0);
}

TEST_F(PlotLineMarkers, SetsAimedAtADeletedMarkerReachItsStandIn) {
    PVlineMarkerC* gone = DocumentMarker("m1", "10", 0);
    PVlineMarkerC* standIn = DocumentMarker("m1", "12", 0);
    ASSERT_NE(gone, nullptr);
    ASSERT_NE(standIn, nullptr);
    gone->SetUidValue(6001);
    standIn->SetUidValue(6001);
    IterIdC onGone, onGoneBox;
    ASSERT_EQ(plot->GetIterOn(onGone, "Kid", gone), 1);
    auto* goneBox = dynamic_cast<GraphObjC*>(gone->ReadoutViewBox());
    auto* standInBox = dynamic_cast<GraphObjC*>(standIn->ReadoutViewBox());
    ASSERT_NE(goneBox, nullptr);
    ASSERT_NE(standInBox, nullptr);
    ASSERT_EQ(plot->GetIterOn(onGoneBox, "Kid", goneBox), 1);
    gone->SetFlagBits(PVbaseC::FlagDeletedE, true);
    goneBox->SetFlagBits(PVbaseC::FlagDeletedE, true);

    ASSERT_EQ(plot->SetIter("MkrReadoutColor", PVvalT::InitInt(5), onGone, PVvalT::Null()), 1);
    PVvalT colour;
    ASSERT_EQ(standIn->Get("MkrReadoutColor", colour), 1);
    EXPECT_EQ(colour.AsInt(), 5);
    ASSERT_EQ(gone->Get("MkrReadoutColor", colour), 1);
    EXPECT_NE(colour.AsInt(), 5);

    ASSERT_EQ(plot->SetIter("Color", PVvalT::InitInt(9), onGoneBox, PVvalT::Null()), 1);
    EXPECT_EQ(standInBox->Color(), 9);
    EXPECT_NE(goneBox->Color(), 9);

    // Without a stand-in the set reaches the deleted marker itself.
    standIn->SetUidValue(6002);
    ASSERT_EQ(plot->SetIter("MkrReadoutColor", PVvalT::InitInt(6), onGone, PVvalT::Null()), 1);
    ASSERT_EQ(gone->Get("MkrReadoutColor", colour), 1);
    EXPECT_EQ(colour.AsInt(), 6);
}

TEST_F(PlotLineMarkers, ANewTraceUnderLineMarkersReadsTheirAxisAndWarnsOfTooManySweeps) {
    MarkerDefaultsC defaults;
    defaults.values["LineMkrMaxTraceNumber"] = PVvalT::InitInt(3);
    PVdefaultsI* saved = pvs_defaults();
    pvs_install_defaults(&defaults);
    Run("decl warned; warned = list();"
        "defun linemarkerlargeTraceUpdated(n) { warned = append(warned, n); }");
    // Without markers nothing is said and the trace keeps the axis it names.
    Run("decl w; w = get_new(g, \"Trace\", \"v(a)*3\", \"\", \"Y Axis\");");
    EXPECT_EQ(Eval("listlen(warned)").AsInt(), 0);
    EXPECT_EQ(XaxisOf("w"), StringC(""));
    Run("set(w, \"XaxisName\", \"X Axis\");");

    ASSERT_NE(DocumentMarker("m1", "10", 0), nullptr);
    // Three traces of one sweep each, and the new one: at the limit of 3, once per new trace.
    Run("w = get_new(g, \"Trace\", \"v(a)*4\", \"\", \"Y Axis\");");
    EXPECT_EQ(Eval("listlen(warned)").AsInt(), 1);
    EXPECT_EQ(Eval("nth(0, warned)").AsInt(), 3);
    // The new trace reads the x axis of the last trace under the markers.
    EXPECT_EQ(XaxisOf("w"), StringC("X Axis"));
    pvs_install_defaults(saved);
    Run("w = NULL;");
}
