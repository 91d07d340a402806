// Markers moved on their trace: to a page point (the indicator dropped there), to the point of an
// independent value, by a drag through the drag controller with the readout following, undone in one
// step; the texts of a marker that is not placed, of sweeps that cannot be used, of line markers and of
// the search modes.
#include "MarkerWorld.h"

#include "marker/PVmarkerIndicatorC.h"
#include "marker/PVreadoutTextC.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "model/IterIdC.h"

using markertest::MarkerWorld;
using markertest::number;

namespace {

class MarkerMoves : public MarkerWorld {
protected:
    PVpointT PointOf(double x) {
        return PVpointT::Init(int32_t(plot->AxisValueToWorld("X Axis", x)),
                              int32_t(plot->AxisValueToWorld("Y Axis", x)));
    }
    std::string Line(PVtraceMarkerC* m, const char* role) {
        PVreadoutTextC* t = m->FindInternalTextKid(StringC(role));
        return t ? t->GetString().str() : std::string("<none>");
    }
    int Moved(PVtraceC* trace, PVtraceMarkerC* m, const PVpointT& to, PVvalT mode = PVvalT::Null()) {
        PVvalT at = PVvalT::InitPoint(to), self = PVvalT::InitVoidPtr(static_cast<PVbaseC*>(m));
        PVvalT list = mode.IsNull() ? PVvalT::InitList({&at, &self}) : PVvalT::InitList({&at, &self, &mode});
        return trace->UpdateMarkerExpression(list);
    }
};

} // namespace

TEST_F(MarkerMoves, AMarkerMovedToAPointOrAValueStandsOnTheDataPointThere) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    // Dropped near the point of time 30: placed there, its expression, readout and data index follow.
    PVpointT near = PointOf(30);
    near.x += 1;
    EXPECT_EQ(Moved(t, m, near), 1);
    EXPECT_EQ(m->IndepValueText(), StringC("30"));
    EXPECT_EQ(m->DataIndex(), 30);
    EXPECT_EQ(m->Position().x, PointOf(30).x);
    EXPECT_EQ(m->Indicator()->GetOrigin().x, PointOf(30).x);
    EXPECT_TRUE(m->HasDataChanged());
    EXPECT_EQ(number(m->FormattedValue(PVexpressC::kDependent)), 30);
    EXPECT_NE(m->PrimaryExpression()->Text().str().find(",30,"), std::string::npos)
        << m->PrimaryExpression()->Text().str();

    // To a value: the value text is kept as given.
    PVvalT self = PVvalT::InitVoidPtr(static_cast<PVbaseC*>(m)), value = PVvalT::InitChars("35.0");
    EXPECT_EQ(t->Set("MoveMarkerToIndVal", PVvalT::InitList({&self, &value})), 1);
    EXPECT_EQ(m->IndepValueText(), StringC("35.0"));
    EXPECT_EQ(m->DataIndex(), 35);
    EXPECT_EQ(m->Position().x, PointOf(35).x);
    EXPECT_EQ(number(m->FormattedValue(PVexpressC::kDependent)), 35);

    // A trace without an expression moves nothing.
    PVrectTraceC bare(plot, StringC("X Axis"), StringC("Y Axis"), nullptr);
    EXPECT_EQ(Moved(&bare, m, near), 2);
    EXPECT_EQ(bare.MoveMarkerToValue(*m, StringC("10")), 0);
    EXPECT_EQ(m->IndepValueText(), StringC("35.0"));
}

TEST_F(MarkerMoves, TheModeOfAMoveIsTheSearchDirectionOrTheLastIndexOfTheText) {
    PVtraceMarkerC* m = PlaceAt(20, PVtraceMarkerC::kSearchPeak);
    ASSERT_NE(m, nullptr);
    const struct {
        PVvalT mode;
        const char* ending;
    } cases[] = {{PVvalT::InitInt(2), ",,1,10,10)"}, {PVvalT::InitInt(-2), ",,-1,10,10)"},
                 {PVvalT::Null(), ",,,10,10)"},      {PVvalT::InitInt(1), ",,,10,10)"},
                 {PVvalT::InitChars("2"), ",,,10,10)"}};
    for (const auto& c : cases) {
        ASSERT_EQ(Moved(t, m, PointOf(25), c.mode), 1);
        const std::string text = m->PrimaryExpression()->Text().str();
        ASSERT_GE(text.size(), std::string(c.ending).size());
        EXPECT_EQ(text.substr(text.size() - std::string(c.ending).size()), c.ending) << text;
    }
}

TEST_F(MarkerMoves, UnplacedMarkersAndUnusableSweeps) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    // Not placed, its own sweep valid: placed again on it with the texts it kept, whatever the point.
    m->SetPlaced(0);
    m->SetIndepValueText(StringC("25"));
    m->SetDepValueText(StringC("25"));
    m->SetDepValueExpressionText(StringC("25"));
    t->SetNearest(0, 3);
    const PVpointT far = PointOf(3);
    const std::string text = t->MakeMarkerExpression(*m, far.x, far.y, 0).str();
    EXPECT_EQ(m->DataValid(), 1);
    EXPECT_NE(text.find(",25,25"), std::string::npos) << text;
    EXPECT_EQ(t->NearestSweep(), m->SubIndex());

    // The trace's nearest sweep beyond its data: not placed, no text.
    t->SetNearest(7, 0);
    EXPECT_EQ(t->MakeMarkerExpression(*m, far.x, far.y, 0), StringC());
    EXPECT_EQ(m->DataValid(), 0);

    // On a trace whose expression cannot be evaluated the sweep reads "InvalidExp": not placed, and the
    // trace's nearest sweep goes back to the marker's.
    Run("decl x; x = get_new(g, \"Trace\", \"v(nowhere)\", \"X Axis\", \"Y Axis\");");
    auto* missing = dynamic_cast<PVrectTraceC*>(ObjectOf("x"));
    ASSERT_NE(missing, nullptr);
    ASSERT_EQ(missing->Expression()->GetSweepIndexText(0), StringC("InvalidExp"));
    m->SetPlaced(1);
    m->SetSubIndex(4);
    missing->SetNearest(0, 0);
    EXPECT_EQ(missing->MakeMarkerExpression(*m, far.x, far.y, 0), StringC());
    EXPECT_EQ(m->DataValid(), 0);
    EXPECT_EQ(missing->NearestSweep(), 4);
    Run("x = NULL;");
}

TEST_F(MarkerMoves, ALineMarkerGetsTheNewValueAndIsNeverSnapped) {
    PVtraceMarkerC line;
    line.SetGoTypeId(34);
    PVexpressC* primary = PVtraceMarkerC::RegisterExpression(Datasets(), StringC("PVSinternalLine"),
                                                             StringC("line_marker(1.000000e+00, a, b)"), 0);
    ASSERT_NE(primary, nullptr);
    line.SetPrimaryExpression(primary);
    PVpointT at = PVpointT::Init(int32_t(std::lround(plot->AxisValueToWorld("X Axis", 2.0))), PointOf(2).y + 37);
    EXPECT_EQ(Moved(t, &line, at), 1);
    // The value of the page x, as a page coordinate gives it back.
    char value[32];
    std::snprintf(value, sizeof value, "%e", plot->AxisWorldToValue("X Axis", at.x));
    EXPECT_EQ(primary->Text().str(), "line_marker(" + std::string(value) + ", a, b)");
    EXPECT_EQ(line.Position().x, at.x);
    EXPECT_EQ(line.Position().y, at.y);
    Datasets()->RemoveExpression(primary);
}

TEST_F(MarkerMoves, ADragSnapsToDataPointsWithTheReadoutFollowingAndTheDropIsOneUndoStep) {
    WithCurrentContext();
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    m->LoadData(nullptr, nullptr);
    PVmarkerIndicatorC* indicator = m->Indicator();
    ASSERT_NE(indicator, nullptr);
    const PVpointT start = indicator->GetOrigin();
    const std::string primaryBefore = m->PrimaryExpression()->Text().str();
    const std::string valueBefore = Line(m, "MarkerIndependentVarValue");

    DragC drag;
    CallContextT call;
    call.hitCode = PVgocC::kHitInside;
    PVvalT info = PVvalT::InitChars("goId");
    info.SetContext(&call);
    IterIdC handle;
    ASSERT_TRUE(m->GetIterOn(handle, "Kid", indicator));
    indicator->SetIter("DragImage", PVvalT::InitDrag(&drag), handle, info);
    ASSERT_FALSE(drag.Images().empty());
    PVviewC view(PVrectT::Init(0, 0, 300, 400), PVrectT::Init(0, 0, 300, 400), 1.0, 1);
    drag.Arm(DragC::StartOnDragE | DragC::EndOnDragStopE, view);
    bool draw = false;
    drag.HandOff(DragC::DragStartEv, start, PVvalT::Null(), draw);
    // Each motion lands the drag on a data point and the readout shows that point's values.
    for (double x : {23.1, 31.0, 12.9}) {
        const PVpointT target = PointOf(x);
        drag.HandOff(DragC::DragEv, PVpointT::Init(target.x + 1, target.y - 1), PVvalT::Null(), draw);
        const long k = std::lround(x);
        PVvalT readout;
        ASSERT_EQ(m->Get("ReadoutString", readout), 1);
        const std::string text = readout.AsString().str();
        const size_t cut = text.find('\n');
        ASSERT_NE(cut, std::string::npos) << text;
        EXPECT_EQ(number(StringC(text.substr(0, cut))), k) << text;
        EXPECT_EQ(number(StringC(text.substr(cut + 1))), k) << text;
        EXPECT_TRUE(m->ShowsLiveReadout());
        // The feedback moves nothing.
        EXPECT_EQ(indicator->GetOrigin().x, start.x);
    }
    drag.HandOff(DragC::DragStopEv, PointOf(12.9), PVvalT::Null(), draw);

    // The drop: one recorded move through the marker's handle on its indicator.
    TransactionC* history = doc->History();
    const PVpointT offset = PVpointT::Init(PointOf(13).x - start.x, PointOf(13).y - start.y);
    call.point = offset;
    PVvalT moved;
    history->Begin("Move");
    m->SetIter("MOVE", PVvalT::InitPoint(offset), handle, info, &moved);
    ASSERT_NE(moved.XactionPtr(), nullptr);
    history->AddRecord(*moved.XactionPtr());
    history->End("Move");
    EXPECT_EQ(m->IndepValueText(), StringC("13"));
    EXPECT_EQ(number(StringC(Line(m, "MarkerIndependentVarValue"))), 13);
    EXPECT_FALSE(m->ShowsLiveReadout());

    EXPECT_TRUE(history->Undo() & TransactionC::StateDoneE);
    EXPECT_EQ(indicator->GetOrigin().x, start.x);
    EXPECT_EQ(indicator->GetOrigin().y, start.y);
    EXPECT_EQ(m->Position().x, start.x);
    EXPECT_EQ(m->IndepValueText(), StringC("20"));
    EXPECT_EQ(m->PrimaryExpression()->Text().str(), primaryBefore);
    EXPECT_EQ(Line(m, "MarkerIndependentVarValue"), valueBefore);
    EXPECT_EQ(number(m->FormattedValue(PVexpressC::kDependent)), 20);
}

TEST_F(MarkerMoves, WithNoDataPointInReachADragAndADropLeaveTheIndicatorWhereItIs) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    PVmarkerIndicatorC* indicator = m->Indicator();
    ASSERT_NE(indicator, nullptr);
    const PVpointT start = indicator->GetOrigin();
    // The trace dropped its points: nothing to snap to.
    t->DeleteOldData();
    CallContextT step;
    step.operation = PVmarkerIndicatorC::kDragStepCode;
    step.point = PVpointT::Init(90, -40);
    EXPECT_EQ(indicator->Drag(nullptr, &step), 0);
    EXPECT_EQ(step.point.x, 0);
    EXPECT_EQ(step.point.y, 0);
    CallContextT drop;
    drop.point = PVpointT::Init(90, -40);
    indicator->Move(drop.point, &drop);
    EXPECT_EQ(indicator->GetOrigin().x, start.x);
    EXPECT_EQ(indicator->GetBbox().bottom, start.y);
    EXPECT_EQ(m->IndepValueText(), StringC("20"));
}

TEST(MarkerAperture, PeakAndValleyMarkersSpanTheirSearchApertureAndOthersNone) {
    // Independent data on world x 1000 .. 11000, dependent data on world y 2000 .. 7000, 10 % and 10 %.
    const PVrectT range = PVrectT::Init(2000, 1000, 7000, 11000);
    const PVpointT at = PVpointT::Init(6000, 4000);
    const struct {
        int32_t search;
        bool drawn;
        PVrectT box;
    } cases[] = {
        {PVtraceMarkerC::kSearchPeak, true, PVrectT::Init(4500, 5500, 4000, 6500)},
        {PVtraceMarkerC::kSearchValley, true, PVrectT::Init(3500, 5500, 4000, 6500)},
        {PVtraceMarkerC::kSearchMax, false, PVrectT()},
        {PVtraceMarkerC::kSearchMin, false, PVrectT()},
        {PVtraceMarkerC::kSearchNormal, false, PVrectT()},
    };
    for (const auto& c : cases) {
        PVrectT r{};
        EXPECT_EQ(PVtraceMarkerC::ApertureRect(c.search, at, range, 10, 10, r), c.drawn) << c.search;
        if (c.drawn) {
            EXPECT_EQ(std::make_tuple(r.top, r.left, r.bottom, r.right),
                      std::make_tuple(c.box.top, c.box.left, c.box.bottom, c.box.right));
        }
    }
    // A range across the whole coordinate space does not overflow the product.
    PVrectT wide{};
    ASSERT_TRUE(PVtraceMarkerC::ApertureRect(PVtraceMarkerC::kSearchPeak, PVpointT::Init(0, 0),
                                             PVrectT::Init(-2000000000, -2000000000, 2000000000, 2000000000), 50,
                                             50, wide));
    EXPECT_EQ(wide.top, 2000000000);
    EXPECT_EQ(wide.left, -1000000000);
    EXPECT_EQ(wide.right, 1000000000);
}
