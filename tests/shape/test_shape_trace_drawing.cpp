// Shape traces drawn on the recording device: the mask's rectangle, fill and gate triangles, the limit
// line's lines and bands per type, circles and polygons (visible or not), copies, the circle's centre and
// radius, and texts that give no data (drawn as the fallback shape, the text kept as written).
#include "ShapeTraceWorld.h"

#include "shape/PVboxTraceC.h"
#include "shape/PVcircleTraceC.h"
#include "shape/PVpolygonTraceC.h"
#include "shape/PVpolylineTraceC.h"
#include "shape/PVsimGoalC.h"

#include <algorithm>
#include <memory>

namespace {

using G = PVgraphicalTraceC;

// Builds the exact text the recording device keeps for one rectangle: left, top, right, bottom.
// PVrectT::Init takes its values in another order (top, left, bottom, right), so don't copy the
// order from one to the other.
std::string rect(const PVrectT& r) {
    return "draw_rectangle2_world " + std::to_string(r.left) + " " + std::to_string(r.top) + " " +
           std::to_string(r.right) + " " + std::to_string(r.bottom);
}

// The fixture adds one reference box to the base world. Expected coordinates go through At(x, y),
// which turns a data point into page units, so the tests compare page positions without repeating
// the axis scaling.
class ShapeTraceDrawing : public shapetest::ShapeTraceWorld {
protected:
    // The first list holds y and the second x, giving the closed path (0,0), (0,1), (1,1), (1,0),
    // (0,0). Its first and third points are opposite corners, enough to fix the rectangle.
    const char* kUnitBox = "plot_vs([0,1,1,0,0],[0,0,1,1,0])";
    // The unit box (0, 0) to (1, 1) in page units.
    PVrectT UnitBox() const { return PVrectT::Init(At(1, 1).y, At(0, 0).x, At(0, 0).y, At(1, 1).x); }
};

TEST_F(ShapeTraceDrawing, MaskDrawsItsFillOutlineAndGateTriangles) {
    auto* box = Shape<PVboxTraceC>("BoxTrace", kUnitBox);
    const PVrectT r = UnitBox();
    // With true, the record includes the set_fill_pattern calls as well as the figures. The fill
    // and the outline are the same rectangle drawn twice, the second time with pattern -1.
    EXPECT_EQ(Record(box, true),
              (std::vector<std::string>{"set_fill_pattern 1", rect(r), "set_fill_pattern -1", rect(r)}));
    EXPECT_EQ(box->GetBbox(), r) << "the rectangle between the first and third point";

    // Pattern -1 drops the fill pass, so a single rectangle is left. The setting outlasts the
    // later change of expression, which is why the gate checks below expect -1 before the box.
    box->SetFillPattern(-1);
    EXPECT_EQ(Record(box), (std::vector<std::string>{rect(r)})) << "outline only";

    // Gate triangles on a box clear of the page's edge.
    box->Set("InternalExpression", PVvalT::InitChars("plot_vs([1,2,2,1,1],[1,1,2,2,1])"));
    // Page y grows downwards, so the larger data y gives the top edge: y 2 is the top and y 1 the
    // bottom.
    const PVrectT g = PVrectT::Init(At(2, 2).y, At(1, 1).x, At(1, 1).y, At(2, 2).x);
    const int32_t m = (g.top + g.bottom) / 2;
    // Four points are sent for three corners because the first is repeated to close the figure.
    // The base lies on the box edge from m - 50 to m + 50, and the apex sits at mid height, so
    // only its x tells which way the triangle points.
    auto triangle = [&](int32_t edge, int32_t apex) {
        return "draw_polygon_world 4 " + std::to_string(edge) + " " + std::to_string(m - 50) + " " +
               std::to_string(edge) + " " + std::to_string(m + 50) + " " + std::to_string(apex) + " " +
               std::to_string(m) + " " + std::to_string(edge) + " " + std::to_string(m - 50);
    };
    box->Set("GateIndicator", PVvalT::InitInt(1));
    EXPECT_EQ(Record(box, true),
              (std::vector<std::string>{"set_fill_pattern -1", rect(g), "set_fill_pattern -2",
                                        triangle(g.left, g.left + 100), "set_fill_pattern -2",
                                        triangle(g.right, g.right - 100)}))
        << "pointing into the box";
    // Value 2 turns both triangles outwards: the left apex moves from left + 100 to left - 100,
    // the right one from right - 100 to right + 100. With filling off, their pattern changes from
    // -2 to -1.
    box->Set("GateIndicator", PVvalT::InitInt(2));
    box->Set("IndicatorFilledOnOff", PVvalT::InitInt(0));
    EXPECT_EQ(Record(box, true),
              (std::vector<std::string>{"set_fill_pattern -1", rect(g), "set_fill_pattern -1",
                                        triangle(g.left, g.left - 100), "set_fill_pattern -1",
                                        triangle(g.right, g.right + 100)}))
        << "pointing out of it, not filled";
}

TEST_F(ShapeTraceDrawing, LimitLineDrawsItsLinesAndTheForbiddenBand) {
    auto* limit = Shape<PVsimGoalC>("SimGoalTrace", "plot_vs([2,4,4,2,2],[1,1,3,3,1])");
    const PVrectT r = PVrectT::Init(At(3, 4).y, At(1, 2).x, At(1, 2).y, At(3, 4).x);
    const std::string top = "move_to_world " + std::to_string(r.left) + " " + std::to_string(r.top);
    const std::string bottom = "move_to_world " + std::to_string(r.left) + " " + std::to_string(r.bottom);
    // The two pixel sizes fall on either side of the band's minimum height: 2 gives max(20, 60) =
    // 60, and 30 gives max(300, 60) = 300.
    for (int32_t pixel : {2, 30}) {
        view->Set("PixelSize", PVvalT::InitInt(pixel));
        const int32_t h = std::max(10 * pixel, 60);
        const PVrectT above = PVrectT::Init(r.top - h, r.left, r.top, r.right);
        const PVrectT below = PVrectT::Init(r.bottom, r.left, r.bottom + h, r.right);
        // Inside and Equal expect the same calls, a band beyond each line. Outside fills the box
        // itself, and the one-sided types draw one line and one band.
        const struct {
            const char* type;
            std::vector<std::string> calls;
        } rows[] = {
            {"Inside", {top, bottom, "set_fill_pattern 57", rect(above), "set_fill_pattern 58", rect(below)}},
            {"Outside", {top, bottom, "set_fill_pattern 57", rect(r)}},
            {"GreaterThan", {bottom, "set_fill_pattern 58", rect(below)}},
            {"LessThan", {top, "set_fill_pattern 57", rect(above)}},
            {"Equal", {top, bottom, "set_fill_pattern 57", rect(above), "set_fill_pattern 58", rect(below)}},
        };
        for (const auto& row : rows) {
            ASSERT_EQ(limit->Set("LimitLineType", PVvalT::InitChars(row.type)), 1);
            std::vector<std::string> got;
            // Keeps only what tells the types apart: where each line starts, the rectangles and
            // the real fill patterns. The line ends and the resets to -1 are left out, but the
            // order of the remaining calls still counts.
            for (const std::string& l : Record(limit, true))
                if (l.rfind("move_to", 0) == 0 || l.rfind("draw_rect", 0) == 0 ||
                    (l.rfind("set_fill", 0) == 0 && l != "set_fill_pattern -1"))
                    got.push_back(l);
            EXPECT_EQ(got, row.calls) << row.type << " pixel " << pixel;
        }
    }
    // A number is refused with 0 and must leave the type alone. Equal is expected next because it
    // was the last row of the loop, so reordering the rows changes that check.
    EXPECT_EQ(limit->Set("LimitLineType", PVvalT::InitInt(2)), 0) << "only a name";
    EXPECT_EQ(limit->LimitLineType(), PVsimGoalC::EqualE);
}

TEST_F(ShapeTraceDrawing, InvisibleCircleKeepsItsBoxAndInvisiblePolygonRefreshesIt) {
    auto* circle = Shape<PVcircleTraceC>("CircleTrace", "expand(circle(5 +j* 5, 1, 100))");
    auto* polygon = Shape<PVpolygonTraceC>("PolygonTrace", "plot_vs([0,1,0],[0,1,2])");
    for (G* t : {static_cast<G*>(circle), static_cast<G*>(polygon)}) {
        t->SetFlagBits(PVbaseC::FlagInvisibleE, true);
        // Plants a box that matches neither shape, so that a refresh during the invisible draw can
        // be told from a box left untouched.
        t->GraphObjC::SetBbox(PVrectT::Init(1, 2, 3, 4));
        EXPECT_TRUE(Record(t).empty());
        EXPECT_EQ(t->Draw(view.get(), nullptr), 0);
    }
    EXPECT_EQ(circle->GraphObjC::GetBbox(), PVrectT::Init(1, 2, 3, 4));
    // The vertices are (0,0), (1,1) and (2,0), so the top comes from y 1, the bottom from y 0 and
    // the right edge from x 2.
    EXPECT_EQ(polygon->GetBbox(), PVrectT::Init(At(1, 1).y, At(0, 0).x, At(0, 0).y, At(2, 0).x));
}

TEST_F(ShapeTraceDrawing, CircleIsInscribedInTheWidthOfItsData) {
    // Vertices spanning x 10..30 and y 0..40 in page units.
    X->SetLogicalRange(0, 10000), X->SetPhysicalRange(0, 10000);
    Y->SetLogicalRange(0, 10000), Y->SetPhysicalRange(0, 10000);
    // With logical and physical ranges equal, one data unit is one page unit and only y is turned
    // over: 10000 becomes 0 and 9960 becomes 40. The box is 20 wide and 40 high, so radius 10
    // shows that half the width is used, not half the height.
    auto* circle = Shape<PVcircleTraceC>("CircleTrace", "plot_vs([10000,10000,9960],[10,30,20])");
    circle->SetLineThickness(0);
    circle->Draw(view.get(), nullptr);
    ASSERT_NE(circle->Shape(), nullptr);
    const ArcC::GeometryT& g = circle->Shape()->Geometry();
    EXPECT_EQ(PVpointT(g.centerX, g.centerY), PVpointT(20, 20));
    EXPECT_EQ(g.radius, 10);
}

TEST_F(ShapeTraceDrawing, CopyOfALimitLineIsALimitLineWithItsSettings) {
    auto* limit = Shape<PVsimGoalC>("SimGoalTrace", kUnitBox);
    limit->Set("LimitLineType", PVvalT::InitChars("LessThan"));
    limit->Set("GateIndicator", PVvalT::InitInt(2));
    limit->Set("MaskFilledOnOff", PVvalT::InitInt(0));
    limit->Set("LimitLineLessThanFillPattern", PVvalT::InitInt(12));
    // The source is drawn before it is copied, so the fresh and dirty flags expected on the copy
    // show that it starts with its geometry still to be worked out.
    limit->Draw(view.get(), nullptr);
    PVgocC* made = nullptr;
    ASSERT_EQ(limit->Copy(made, nullptr), 1);
    // Copy hands back a raw pointer that the test must free. The owner is set up before the type
    // check, so a failed assertion does not leak the copy.
    std::unique_ptr<PVgocC> copy(made);
    auto* c = dynamic_cast<PVsimGoalC*>(made);
    ASSERT_NE(c, nullptr);
    // The kind shares one flag word with the other settings, so it is masked out before it is
    // compared.
    EXPECT_EQ(c->TraceFlags() & G::kKindMaskE, G::kSimGoalE);
    EXPECT_TRUE(c->HasFlag(G::kGateIndicatorHighE));
    EXPECT_FALSE(c->HasFlag(G::kGateIndicatorLowE));
    EXPECT_FALSE(c->HasFlag(G::kMaskFilledE));
    EXPECT_TRUE(c->HasFlag(G::kFreshShapeE) && c->HasFlag(G::kGeometryDirtyE));
    EXPECT_EQ(c->LimitLineType(), PVsimGoalC::LessThanE);
    EXPECT_EQ(c->LessThanFillPattern(), 12);
    EXPECT_EQ(c->Color(), 40);
}

// A text that gives no data draws the kind's fallback shape and stays in the document as written.
TEST_F(ShapeTraceDrawing, BadVertexTextsDrawTheFallbackAndKeepTheText) {
    // The texts fail through lists of unequal length or items that cannot be read. The fallbacks
    // are the unit box, the triangle (0,0), (1,1), (2,0) and the line from (0,1) to (1,1).
    const struct {
        const char* kind;
        const char* text;
        std::vector<std::string> calls;
    } rows[] = {
        {"BoxTrace", "plot_vs([1,2],[3])", {rect(UnitBox()), rect(UnitBox())}},
        {"BoxTrace", "plot_vs([0,1,1,0,0],[0,0,x y,1,0])", {rect(UnitBox()), rect(UnitBox())}},
        {"PolygonTrace", "plot_vs([1,2,3],[3,4])",
         {"draw_polygon_world 3 0 10000 1000 9000 2000 10000", "draw_line_world 0 10000 1000 9000",
          "draw_line_world 1000 9000 2000 10000", "draw_line_world 0 10000 2000 10000"}},
        {"LineTrace", "plot_vs([a b],[c])", {"move_to_world 0 9000", "draw_to_world 1000 9000"}},
    };
    for (const auto& r : rows) {
        G* t = Shape(r.kind, r.text);
        ASSERT_NE(t, nullptr) << r.text;
        // Drawing twice checks that the first draw leaves nothing behind that would change the
        // second.
        for (int draw = 0; draw < 2; ++draw) EXPECT_EQ(Record(t), r.calls) << r.text;
        EXPECT_EQ(t->EquationText().str(), r.text);
        EXPECT_EQ(t->InternalExpression(), nullptr);
    }
}

} // namespace

namespace {

// A long polyline draws as a data trace does: a few strokes per pixel column, and a redraw with nothing
// changed reads no vertex again.
TEST_F(ShapeTraceDrawing, LongPolylineDrawsDecimatedAndKeepsItsVertices) {
    std::string y, x;
    const int n = 20000;
    for (int i = 0; i < n; ++i) {
        // 7919 shares no factor with 1000, so each run of 1000 points takes every step from 0 to
        // 999 once, and y jumps between 5 and 5 + 4 * 0.999 = 8.996. The largest product, 19999 *
        // 7919, still fits an int.
        y += (i ? "," : "") + std::to_string(5 + 4 * ((i * 7919) % 1000) / 1000.0);
        x += (i ? "," : "") + std::to_string(10.0 * i / n);
    }
    auto* polyline = Shape<PVpolylineTraceC>("PolylineTrace", "plot_vs([" + y + "],[" + x + "])");
    ASSERT_NE(polyline, nullptr);
    view->SetWindowId(7);
    const std::vector<std::string> first = Record(polyline);
    ASSERT_TRUE(polyline->UsesLinearPath());
    ASSERT_FALSE(first.empty());
    size_t points = 0;
    // Each number in a recorded call follows a space, so this counts numbers, about two for each
    // point. Drawing all 20000 vertices would give some 40000, well over the limit.
    for (const std::string& call : first) points += std::count(call.begin(), call.end(), ' ');
    EXPECT_LT(points, size_t(n)) << "decimated";
    EXPECT_EQ(polyline->ViewCaches().size(), 1u);
    EXPECT_TRUE(polyline->ShapePending()) << "no shape object is made for the drawing";
    // Asking for the shape is what builds it, and it holds all n vertices even though the drawing
    // was thinned out. The pending check must therefore come before this call.
    const PolylineC* shape = polyline->Shape();
    ASSERT_NE(shape, nullptr);
    EXPECT_EQ(shape->Vertices().size(), size_t(n));
    // The limits follow from the generated data: y runs from 5 to 8.996, and the last x is 10 *
    // 19999 / 20000 = 9.9995.
    EXPECT_EQ(polyline->GetBbox(), PVrectT::Init(At(0, 8.996).y, At(0, 0).x, At(0, 5).y, At(9.9995, 0).x));
    Record(polyline);
    EXPECT_EQ(polyline->Shape(), shape) << "nothing changed: the shape is kept";
    // Dropping the data makes the shape pending again after the next draw, whereas the plain
    // redraw above kept the same object.
    polyline->DeleteOldData();
    Record(polyline);
    EXPECT_TRUE(polyline->ShapePending()) << "new data: read again";
}

} // namespace
