// Line markers of a rectangular plot over an imported run: a document's marker line makes a marker with
// its readout box and no undo step; the insert operation's marker is one "Insert Marker" step of the
// document's undo history; a set aimed at a deleted marker or its readout box reaches the marker that
// stands for it now.
#include "PlotRunWorld.h"

#include "model/PVdefaultsI.h"
#include "model/PVeventListT.h"
#include "model/PVrootLinkT.h"
#include "model/TransactionC.h"
#include "system/PVctxEntryT.h"
#include "system/PVsysC.h"
#include "trace/PVlineMarkerC.h"
#include "trace/pvs_line_marker_kinds.h"
#include "view/LineC.h"
#include "view/PVobjC.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace {

PVvalT listOf(std::vector<PVvalT> items) {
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
};

} // namespace

TEST_F(PlotLineMarkers, ADocumentsMarkerLineMakesAMarkerWithoutAnUndoStep) {
    WithCurrentContext();
    PVlineMarkerC* marker = DocumentMarker("m7", "10", 3);
    ASSERT_NE(marker, nullptr);
    const PVlineMarkerC::PlotMarkerT& m = marker->PlotMarker();
    EXPECT_EQ(m.name, StringC("m7"));
    EXPECT_EQ(m.positionText, StringC("10"));
    EXPECT_EQ(m.storedValueText, StringC("0.5"));
    // The script's data index stays; the trace list names the plot's traces.
    EXPECT_EQ(m.dataIndex, 3);
    EXPECT_EQ(m.traceList, StringC("v(a),v(a)*2"));
    EXPECT_TRUE(marker->HasFlag(0x8000));
    EXPECT_EQ(ObjectOf("get_first(g, \"LineMarker\")"), marker);
    EXPECT_EQ(ObjectOf("get_first(g, \"LineMarkerNew\")"), marker);

    // A vertical line across the plot region at x = 10.
    auto* line = dynamic_cast<LineC*>(marker->Indicator());
    ASSERT_NE(line, nullptr);
    const int32_t wx = int32_t(plot->AxisValueToWorld("X Axis", 10.0));
    EXPECT_EQ(line->GetBbox().left, wx);
    EXPECT_EQ(line->GetBbox().right, wx);
    EXPECT_EQ(line->GetBbox().top, plot->GetPlotRegion().top);

    // Its readout box is one of the plot's own kids and answers to the marker.
    PVgocC* box = marker->MarkerFields().viewBox;
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->FindApplicationOwner(), marker);
    EXPECT_NE(box->GetOwner(), nullptr);
    EXPECT_EQ(box->GoTypeId(), LcsC::kGoTypeViewBox);

    // It hears of the plot's resizes; no undo step was recorded.
    PVeventC* resized = pvs_find_object_event(PVrootLinkT::Events(), 2, "PlotResized:5001");
    ASSERT_NE(resized, nullptr);
    EXPECT_EQ(resized->Subscribers(), (std::vector<PVbaseC*>{marker}));
    EXPECT_TRUE(doc->History()->UndoHistory().empty());

    // A list the marker cannot read still gives a marker: what it lacks is the marker's business.
    Run("lm = get_new(g, \"LineMarkerNew\", \"m8\");");
    auto* bare = dynamic_cast<PVlineMarkerC*>(ObjectOf("lm"));
    ASSERT_NE(bare, nullptr);
    EXPECT_TRUE(bare->PlotMarker().name.IsEmpty());
    EXPECT_EQ(plot->InnerKids(LcsC::kGoTypeLineMarker).size(), 2u);
}

TEST_F(PlotLineMarkers, TheInsertOperationsMarkerIsOneInsertMarkerStep) {
    WithCurrentContext();
    const double at = plot->AxisValueToWorld("X Axis", 20.0);
    int opaque = 0;
    const PVvalT args = listOf({PVvalT::InitPoint(PVpointT::Init(int32_t(at), 100)), PVvalT::InitVoidPtr(&opaque),
                                PVvalT::InitInt(32)});
    IterIdC it;
    ASSERT_EQ(plot->GetNew("LineMarker", it, args, PVvalT::Null()), 1);
    auto* marker = dynamic_cast<PVlineMarkerC*>(it.GetObject());
    ASSERT_NE(marker, nullptr);
    EXPECT_NEAR(marker->PlotMarker().x, 20.0, 0.5);
    // Placed on the last trace: the point of time 20 in its only sweep.
    EXPECT_EQ(marker->PlotMarker().subIndex, 0);
    EXPECT_EQ(marker->PlotMarker().dataIndex, 20);

    const std::deque<XactionIDC>& history = doc->History()->UndoHistory();
    ASSERT_EQ(history.size(), 1u);
    EXPECT_EQ(history.front().Name(), StringC("Insert Marker"));

    // A list of something else than a point makes nothing.
    IterIdC none;
    EXPECT_EQ(plot->GetNew("LineMarker", none, listOf({PVvalT::InitVoidPtr(&opaque)}), PVvalT::Null()), 0);
    EXPECT_TRUE(none.IsNull());
    EXPECT_EQ(history.size(), 1u);
}

// A zoom gives the x axis a new range: the marker placed at x = 10 takes its value again and moves to
// where 10 lies now, its origin with it.
TEST_F(PlotLineMarkers, AMarkerPlacedByValueFollowsAZoom) {
    PVlineMarkerC* marker = DocumentMarker("m1", "10", 0);
    ASSERT_NE(marker, nullptr);
    ASSERT_NE(marker->Indicator(), nullptr);
    const int32_t before = int32_t(plot->AxisValueToWorld("X Axis", 10.0));
    ASSERT_EQ(marker->Indicator()->GetBbox().left, before);
    const PVrectT region = plot->GetPlotRegion();
    const PVrectT zoom = PVrectT::Init(region.top, int32_t(plot->AxisValueToWorld("X Axis", 5.0)), region.bottom,
                                       int32_t(plot->AxisValueToWorld("X Axis", 25.0)));
    ASSERT_EQ(plot->Set("ZoomInRect", PVvalT::InitRect(zoom)), 1);
    const int32_t after = int32_t(plot->AxisValueToWorld("X Axis", 10.0));
    ASSERT_NE(after, before);
    EXPECT_EQ(marker->Indicator()->GetBbox().left, after);
    EXPECT_EQ(marker->Origin().x, after);
    EXPECT_EQ(marker->PlotMarker().x, 10.0);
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
    PVgocC* goneBox = gone->MarkerFields().viewBox;
    PVgocC* standInBox = standIn->MarkerFields().viewBox;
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
    EXPECT_EQ(dynamic_cast<GraphObjC*>(standInBox)->Color(), 9);
    EXPECT_NE(dynamic_cast<GraphObjC*>(goneBox)->Color(), 9);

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
