/*
 * Checks how a line makes markers and what it hangs on them: a triangle at the marked point, a
 * readout text, a view box, and two chained equations in the page owner's dataset object. Most
 * tests ask a line on a page for a marker through GetNew, then read the marker's fields and the
 * line's kids; the ratio text is checked on lines without a page. Marker makers and the
 * DrawResolution default are set up before a marker is asked for, since the makers decide whether
 * one is made and the resolution sets its triangle's size. The last test builds a marker piece by
 * piece, as a saved file does.
 */
#include "../view/ShapeTestSupport.h"
#include "../view/ViewDataLinkC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "marker/PVlineShapeMarkerC.h"
#include "marker/pvs_line_marker_kinds.h"
#include "plot/PVviewBoxC.h"
#include "view/LineC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PolygonC.h"
#include "view/TextC.h"

#include <string>
#include <vector>

namespace {

using shapetest::ShapeTest;

// The form a script's list(x, y) arrives in.
PVvalT pointList(int32_t x, int32_t y) {
    PVvalT a = PVvalT::InitInt(x), b = PVvalT::InitInt(y);
    return PVvalT::InitList({&a, &b});
}

// A line on the first page of a page owner, which holds the dataset object the markers' equations go to.
class LineMarkers : public ShapeTest {
protected:
    viewdata::ScopeT data;
    PVpageOwnerC owner;
    // Put on the first page in SetUp; TearDown does not delete it.
    LineC* line = nullptr;

    void SetUp() override {
        ShapeTest::SetUp();
        pvs_register_line_marker_kinds();
        // Gives the triangle an offset of 6, on which the expected rectangles below rest.
        SetDefault(-1, "DrawResolution", 100);
        line = new LineC(PVpointT::Init(0, 0), PVpointT::Init(100, 0));
        ASSERT_FALSE(owner.Pages().at(0)->AddKid(line).IsEmpty());
    }
    void TearDown() override {
        PVlineMarkerI::InstallMakers({});
        ShapeTest::TearDown();
    }

    // The targets of the live slots, in kid order; empty when the line has no kid list yet.
    std::vector<PVbaseC*> Kids() const {
        std::vector<PVbaseC*> kids;
        if (line->Kids())
            for (const auto& slot : *line->Kids())
                if (slot->IsLive()) kids.push_back(slot->GetTarget());
        return kids;
    }
    // Makes a marker and returns the last one among the kids, which is the new one because kids
    // are appended. The handle cannot serve for this: after a second marker it still stands on the
    // first kid. Null when the line carries no marker.
    PVlineShapeMarkerC* MarkerAt(const PVvalT& where, IterIdC& it) {
        EXPECT_EQ(line->GetNew("Marker", it, where, PVvalT::Null()), 1);
        PVlineShapeMarkerC* made = nullptr;
        for (PVbaseC* kid : Kids())
            if (auto* m = dynamic_cast<PVlineShapeMarkerC*>(kid)) made = m;
        return made;
    }
    std::string Expression(const char* name) const {
        PVexpressC* e = owner.GetDatasetObject()->FindExpression(name);
        return e ? e->Text().str() : "<none>";
    }
};

void expectRect(const PVrectT& r, int32_t top, int32_t left, int32_t bottom, int32_t right) {
    EXPECT_EQ(r.top, top);
    EXPECT_EQ(r.left, left);
    EXPECT_EQ(r.bottom, bottom);
    EXPECT_EQ(r.right, right);
}

} // namespace

// Both distances stay squared, so the midpoint of a line reads 0.25 and not 0.5. A point 1 along a
// line of length 3 gives 1 / 9, shown with six digits as 0.111111.
TEST_F(LineMarkers, RatioTextIsTheSquaredDistanceOverTheSquaredLength) {
    struct CaseT {
        PVpointT start, end, at;
        const char* ratio;
    } const cases[] = {
        {{0, 0}, {100, 0}, {50, 0}, "0.25"},
        {{0, 0}, {100, 0}, {100, 0}, "1"},
        {{0, 0}, {100, 0}, {0, 0}, "0"},
        {{0, 0}, {0, 3}, {0, 1}, "0.111111"},
        // A line of no length divides by nothing: its markers sit at its one point.
        {{5, 5}, {5, 5}, {5, 5}, "0"},
        {{5, 5}, {5, 5}, {9, 5}, "0"},
    };
    for (const CaseT& c : cases) {
        LineC l(c.start, c.end);
        EXPECT_EQ(l.MarkerRatioText(c.at).str(), c.ratio) << c.at.x << "," << c.at.y;
    }
}

TEST_F(LineMarkers, MarkerGetsTwoEquationsTheTriangleAndItsReadoutBox) {
    IterIdC it;
    PVlineShapeMarkerC* marker = MarkerAt(PVvalT::InitPoint(PVpointT::Init(50, 0)), it);
    ASSERT_NE(marker, nullptr);

    const PVlineMarkerI::FieldsT& f = marker->MarkerFields();
    ASSERT_NE(f.internalEquation, nullptr);
    ASSERT_NE(f.equation, nullptr);
    // Both are registered in the dataset object under names made unique from "PVSinternal" and "m1".
    const std::string internal = f.internalEquation->Name().str(), visible = f.equation->Name().str();
    // Only the prefix is compared, as the rest of the name depends on which names are already
    // taken.
    EXPECT_EQ(internal.rfind("PVSinternal", 0), 0u);
    EXPECT_EQ(visible.rfind("m1", 0), 0u);
    EXPECT_EQ(Expression(internal.c_str()), "0.25");
    // The visible equation's text is the internal one's name, so its value is reached through the
    // internal equation, which holds the ratio itself.
    EXPECT_EQ(Expression(visible.c_str()), internal);
    EXPECT_EQ(f.internalEquation->UsageKind(), 0);
    EXPECT_EQ(f.equation->UsageKind(), 1);
    EXPECT_EQ(f.sweepTexts[0].str(), "pos");
    EXPECT_EQ(f.sweepTexts[1].str(), "percent");
    EXPECT_EQ(f.editText.str(), "do_marker_edit");
    EXPECT_EQ(f.dataKind.str(), "linedata");
    EXPECT_EQ(f.position.x, 50);

    auto* triangle = dynamic_cast<PolygonC*>(marker->Indicator());
    ASSERT_NE(triangle, nullptr);
    // The tip is the marked point (50, 0). The two upper corners lie 6 to either side and 6 above:
    // 50 - 6 = 44, 50 + 6 = 56, 0 - 6 = -6.
    const std::vector<PVpointT> expected = {{44, -6}, {56, -6}, {50, 0}};
    ASSERT_EQ(triangle->Vertices().size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        EXPECT_EQ(triangle->Vertices()[i].x, expected[i].x) << i;
        EXPECT_EQ(triangle->Vertices()[i].y, expected[i].y) << i;
    }
    expectRect(triangle->GetBbox(), -6, 44, 0, 56);
    PVvalT fill;
    triangle->Get("FillPattern", fill);
    EXPECT_EQ(fill.AsInt(), -2);

    auto* readout = dynamic_cast<TextC*>(marker->GetReadoutText());
    ASSERT_NE(readout, nullptr);
    // The readout starts at the triangle's left edge, 44, and is 2000 wide and 200 high.
    expectRect(readout->GetBbox(), -400, 44, -200, 2044);
    EXPECT_EQ(readout->LayerId(), 1001);
    EXPECT_EQ(readout->GetFontSize(), 100);

    auto* box = dynamic_cast<PVviewBoxC*>(f.viewBox);
    ASSERT_NE(box, nullptr);
    // The line owns the view box, not the marker, though the marker's fields point to it.
    EXPECT_EQ(box->GetOwner(), line);
    // Bounding box, port and extent all equal the readout's rectangle.
    expectRect(box->GetBbox(), -400, 44, -200, 2044);
    expectRect(box->Port(), -400, 44, -200, 2044);
    expectRect(box->Extent(), -400, 44, -200, 2044);
    EXPECT_EQ(box->Status(), 2);
    EXPECT_EQ(box->ViewLayerId(), 1001);
    EXPECT_EQ(box->ActiveViewPageId(), owner.Pages().at(0)->Uid());
    EXPECT_EQ(box->PageOwnerValue().GetPointer(), &owner);

    PVvalT origin;
    marker->Get("MkrOrigin", origin);
    EXPECT_EQ(origin.GetPoint().x, 50);
    // The marker and its view box are the line's kids; the handle stands on the first.
    EXPECT_EQ(Kids(), (std::vector<PVbaseC*>{marker, box}));
    EXPECT_EQ(it.GetObject(), marker);
}

// Division truncates toward zero: 100 / 16 gives 6 and -40 / 16 gives -2, where rounding down
// would give -3. A negative offset turns the triangle over, with corners at 50 + 2 = 52 and 50 - 2
// = 48 and y at 2. Below 16 the offset is 0 and the three corners fall on the marked point.
TEST_F(LineMarkers, TriangleOffsetIsTheResolutionOverSixteenTruncated) {
    struct CaseT {
        int32_t resolution;
        std::vector<PVpointT> triangle;
    } const cases[] = {
        {100, {{44, -6}, {56, -6}, {50, 0}}},
        {-40, {{52, 2}, {48, 2}, {50, 0}}},
        {15, {{50, 0}, {50, 0}, {50, 0}}},
    };
    for (const CaseT& c : cases) {
        // Set before the marker is made, as the triangle is built with the resolution in force
        // then. Markers from earlier rounds stay on the line, and MarkerAt picks the newest.
        SetDefault(-1, "DrawResolution", c.resolution);
        IterIdC it;
        PVlineShapeMarkerC* marker = MarkerAt(PVvalT::InitPoint(PVpointT::Init(50, 0)), it);
        ASSERT_NE(marker, nullptr);
        auto* triangle = dynamic_cast<PolygonC*>(marker->Indicator());
        ASSERT_NE(triangle, nullptr);
        for (size_t i = 0; i < c.triangle.size(); ++i) {
            EXPECT_EQ(triangle->Vertices()[i].x, c.triangle[i].x) << c.resolution << " " << i;
            EXPECT_EQ(triangle->Vertices()[i].y, c.triangle[i].y) << c.resolution << " " << i;
        }
    }
}

// Four spellings of one place: a point, list(25, 0), a list holding the point, and a list holding
// that list. Each must give position 25 and the ratio 25 * 25 / (100 * 100) = 0.0625.
TEST_F(LineMarkers, PointsArriveAsPointsOrAsScriptLists) {
    PVvalT point = PVvalT::InitPoint(PVpointT::Init(25, 0));
    PVvalT numbers = pointList(25, 0);
    PVvalT pointFirst = PVvalT::InitList({&point});
    PVvalT listFirst = PVvalT::InitList({&numbers});
    for (const PVvalT* where : {&point, &numbers, &pointFirst, &listFirst}) {
        LineC l(PVpointT::Init(0, 0), PVpointT::Init(100, 0));
        ASSERT_FALSE(owner.Pages().at(0)->AddKid(&l).IsEmpty());
        auto* marker = dynamic_cast<PVlineShapeMarkerC*>(l.EditMarker(*where));
        ASSERT_NE(marker, nullptr);
        EXPECT_EQ(marker->MarkerFields().position.x, 25);
        EXPECT_EQ(marker->MarkerFields().internalEquation->Text().str(), "0.0625");
        // The marker goes first, then the line leaves the page: l is a local, and the page must
        // not keep it as a kid past this round.
        delete marker;
        owner.Pages().at(0)->RemoveKid(&l);
    }
}

TEST_F(LineMarkers, SecondMarkerLeavesTheHandleOnTheFirstKid) {
    IterIdC first, second;
    PVlineShapeMarkerC* a = MarkerAt(PVvalT::InitPoint(PVpointT::Init(10, 0)), first);
    PVlineShapeMarkerC* b = MarkerAt(PVvalT::InitPoint(PVpointT::Init(90, 0)), second);
    ASSERT_NE(a, b);
    EXPECT_EQ(second.GetObject(), a);
    // Each marker brings its own view box, so two markers make four kids.
    EXPECT_EQ(Kids().size(), 4u);
    const PVlineMarkerI::FieldsT& fa = a->MarkerFields();
    const PVlineMarkerI::FieldsT& fb = b->MarkerFields();
    EXPECT_NE(fa.internalEquation->Name(), fb.internalEquation->Name());
    EXPECT_NE(fa.equation->Name(), fb.equation->Name());
    // 90 * 90 / (100 * 100) = 0.81; the second marker's equations do not reuse the first one's
    // names.
    EXPECT_EQ(Expression(fb.internalEquation->Name().c_str()), "0.81");
    EXPECT_EQ(Expression(fb.equation->Name().c_str()), fb.internalEquation->Name().str());
}

TEST_F(LineMarkers, OtherKindsMakeNothing) {
    for (const char* kind : {"Pt", "Box", "Line", "Text", "Equation"}) {
        IterIdC it;
        EXPECT_EQ(line->GetNew(kind, it, PVvalT::InitPoint(PVpointT::Init(1, 1)), PVvalT::Null()), 0) << kind;
        EXPECT_FALSE(it.IsValid());
    }
    EXPECT_TRUE(Kids().empty());
    // No expression list exists at all, so the refusal leaves no equation behind.
    EXPECT_EQ(owner.GetDatasetObject()->GetExpressions(), nullptr);
}

TEST_F(LineMarkers, WithoutTheMarkerLayerNothingIsMade) {
    // Undoes the registration made in SetUp, so the line knows the kind but has nothing to make it
    // with.
    PVlineMarkerI::InstallMakers({});
    IterIdC it;
    EXPECT_EQ(line->GetNew("Marker", it, PVvalT::InitPoint(PVpointT::Init(1, 1)), PVvalT::Null()), 0);
    EXPECT_TRUE(Kids().empty());
}

TEST_F(LineMarkers, MarkerDataFormatsTheEquationIntoTheReadout) {
    IterIdC it;
    PVlineShapeMarkerC* marker = MarkerAt(PVvalT::InitPoint(PVpointT::Init(50, 0)), it);
    ASSERT_NE(marker, nullptr);
    // The test's dataset answers the internal equation's name as a variable of that value.
    viewdata::variables()[marker->MarkerFields().internalEquation->Name().str()] = {{0.25}, ""};
    // The equation was made before the variable had a value, so it has to be evaluated again.
    marker->MarkerFields().equation->Refresh();
    // The value goes in holding the marker and comes back holding its text, which is why it is set
    // anew before the next call. 0.25 is shown with the milli suffix, as 250.0000m.
    PVvalT value = PVvalT::InitGo(marker);
    ASSERT_EQ(line->Get("MarkerData", value, PVvalT::InitInt(0)), 1);
    EXPECT_EQ(value.AsString().str(), "250.0000m");
    PVvalT shown;
    marker->GetReadoutText()->Get("String", shown);
    EXPECT_EQ(shown.AsString(), value.AsString());

    // An equation taken out of the dataset object since reads as nothing.
    owner.GetDatasetObject()->RemoveExpression(marker->MarkerFields().equation);
    value = PVvalT::InitGo(marker);
    // The call still succeeds, with an empty text; 0 is kept for a value that is not a marker, as
    // below.
    ASSERT_EQ(line->Get("MarkerData", value, PVvalT::InitInt(0)), 1);
    EXPECT_EQ(value.AsString().str(), "");

    PVvalT notMarker = PVvalT::InitGo(line);
    EXPECT_EQ(line->Get("MarkerData", notMarker, PVvalT::InitInt(0)), 0);
}

// Follows the order of a saved block: a bare marker, then its origin, then the view box. The bare
// one has no triangle; setting MkrOrigin builds the triangle and the equations, and the view box
// made afterwards attaches itself to the marker already on the line.
TEST_F(LineMarkers, SavedMarkerComesBackFromItsBlockAndItsViewBox) {
    IterIdC bare, boxHandle;
    ASSERT_EQ(line->GetNew("LineMarker", bare, PVvalT::Null(), PVvalT::Null()), 1);
    auto* marker = dynamic_cast<PVlineShapeMarkerC*>(bare.GetObject());
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(marker->Indicator(), nullptr);

    ASSERT_EQ(marker->Set("MkrOrigin", pointList(50, 0)), 1);
    ASSERT_NE(marker->Indicator(), nullptr);
    ASSERT_NE(marker->MarkerFields().internalEquation, nullptr);
    EXPECT_EQ(marker->MarkerFields().internalEquation->Text().str(), "0.25");
    expectRect(marker->Indicator()->GetBbox(), -6, 44, 0, 56);

    ASSERT_EQ(line->GetNew("ViewBox", boxHandle, PVvalT::Null(), PVvalT::Null()), 1);
    auto* box = dynamic_cast<PVviewBoxC*>(boxHandle.GetObject());
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(marker->MarkerFields().viewBox, box);
    expectRect(box->Port(), -400, 44, -200, 2044);
    EXPECT_EQ(box->Status(), 2);

    PVvalT block;
    marker->Get("SelfSnapshot", block, PVvalT::InitString("goId1"));
    const std::string text = block.AsString().str();
    // The block writes the origin as list(50, 0), the same form Set accepted above, so what is
    // saved can be read back. Only the end of the block is compared.
    const std::string tail = "// Line Marker...\n\tset(goId1, \"MkrOrigin\", list(50, 0));\n";
    EXPECT_EQ(text.substr(text.size() - tail.size()), tail);
}
