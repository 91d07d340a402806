// The shape traces as scripts make them: the flag word of each kind, the internal equation (named per
// trace, locked by UpdateInternal), the write-back of pointers and circles, the pointer's direction class
// and layout, the pick tolerance, and data that give no vertices.
#include "ShapeTraceWorld.h"

#include "data/PVexpressC.h"
#include "plot/LcsC.h"
#include "shape/PVboxTraceC.h"
#include "shape/PVcircleTraceC.h"
#include "shape/PVlineTraceC.h"
#include "shape/PVpointerTextC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVpolygonTraceC.h"
#include "shape/PVpolylineTraceC.h"
#include "shape/PVsimGoalC.h"

#include <memory>
#include <numbers>

namespace {

using G = PVgraphicalTraceC;

// Shapes are built from an equation text and read back as text, flags or physical geometry.
// plot_vs takes the y list first and the x list second. The fixture's axes start with 1000
// physical units to one plot unit and y running downward, so plot y 2 sits at physical 8000.
class ShapeTraceKinds : public shapetest::ShapeTraceWorld {
protected:
    // Lets a test write back as after a change on screen.
    static void MarkChanged(G& t) {
        // A new shape carries both the fresh and the dirty flag, so dirty alone does not tell a
        // change from a newly made shape. Clearing the first and setting the second gives the
        // state in which the tests expect WriteShapeExpression to write.
        t.SetTraceFlag(G::kFreshShapeE, false);
        t.SetTraceFlag(G::kGeometryDirtyE, true);
    }
    static std::string Internal(G& t) { return t.GetInternalExpressionText().str(); }
};

TEST_F(ShapeTraceKinds, EveryKindWordMakesItsTraceWithOneKindBit) {
    const struct {
        const char* word;
        // Kept as plain numbers, so a renumbered kind constant fails here instead of changing both
        // sides of the comparison.
        uint32_t bits;
        // A dynamic_cast also accepts derived classes, which is why the box row has to exclude
        // PVsimGoalC explicitly.
        bool (*isKind)(GraphObjC*);
    } rows[] = {
        {"BoxTrace", 0x02, [](GraphObjC* o) { return dynamic_cast<PVboxTraceC*>(o) && !dynamic_cast<PVsimGoalC*>(o); }},
        {"LineTrace", 0x04, [](GraphObjC* o) { return dynamic_cast<PVlineTraceC*>(o) != nullptr; }},
        {"PolygonTrace", 0x08, [](GraphObjC* o) { return dynamic_cast<PVpolygonTraceC*>(o) != nullptr; }},
        {"PointerTrace", 0x10, [](GraphObjC* o) { return dynamic_cast<PVpointerTraceC*>(o) != nullptr; }},
        {"PolylineTrace", 0x20, [](GraphObjC* o) { return dynamic_cast<PVpolylineTraceC*>(o) != nullptr; }},
        {"CircleTrace", 0x40, [](GraphObjC* o) { return dynamic_cast<PVcircleTraceC*>(o) != nullptr; }},
        // A limit line is a box in the class tree but carries only its own kind bit.
        {"SimGoalTrace", 0x80, [](GraphObjC* o) { return dynamic_cast<PVsimGoalC*>(o) != nullptr; }},
    };
    for (const auto& r : rows) {
        G* t = Shape(r.word, "plot_vs([1,2],[3,4])");
        ASSERT_NE(t, nullptr) << r.word;
        EXPECT_TRUE(r.isKind(t)) << r.word;
        // Equality under the whole kind mask, not a test of one bit, so a second kind bit left by
        // a base class fails too. For SimGoalTrace the result must be 0x80 and not 0x82.
        EXPECT_EQ(t->TraceFlags() & G::kKindMaskE, r.bits) << r.word;
        PVvalT v;
        EXPECT_TRUE(t->Get("GraphicalTraceType", v)) << r.word;
        EXPECT_EQ(v.AsString().str(), r.word);
        EXPECT_TRUE(t->Get("IsGraphicalTrace", v) && v.AsInt() == 1) << r.word;
        EXPECT_EQ(t->Flags() & (G::kStatusShapeE | G::kStatusGraphicalE), G::kStatusShapeE | G::kStatusGraphicalE);
        EXPECT_EQ(t->Color(), r.bits == 0x80 ? 40 : r.bits == 0x10 ? 3 : 55) << r.word;
    }
}

TEST_F(ShapeTraceKinds, DefaultBoxAndPointerFlagWords) {
    // 0xFE covers the seven kind bits 0x02 to 0x80; the rest are the flags whose defaults this
    // test pins. Masking this way makes an unexpected flag fail as well as a missing one, while
    // bits outside the mask, such as 0x100, are not compared.
    const uint32_t family = 0xFE | 0x200 | 0x400 | 0x800 | 0x1000 | 0x2000 | 0x80000 | 0x100000 | 0x200000 | 0x400000 |
                            0x800000 | 0x2000000 | 0x4000000 | 0x8000000 | 0x10000000;
    G* box = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    EXPECT_EQ(box->TraceFlags() & family,
              G::kBoxE | G::kFreshShapeE | G::kGeometryDirtyE | G::kUpdateFromGraphicsE | G::kMaskFilledE |
                  G::kIndicatorFilledE | G::kUpdateInternalE | G::kGraphicalOnAxisE | G::kHideOnAxisE |
                  G::kHideOnLegendE | G::kHideEquationE);
    EXPECT_EQ(box->IndicatorSize(), 100);
    EXPECT_EQ(box->FillPattern(), 1);
    // The pointer is never filled as a mask but always fills its arrow, whatever the defaults say.
    tracetest::defaults().values[{PVtraceC::kGoType, "IndicatorFilledOnOff"}] = PVvalT::InitInt(0);
    G* pointer = Shape("PointerTrace", "plot_vs([1],[2])");
    EXPECT_FALSE(pointer->HasFlag(G::kMaskFilledE));
    EXPECT_TRUE(pointer->HasFlag(G::kIndicatorFilledE));
    EXPECT_EQ(pointer->LineThickness(), 20) << "the Line defaults";
}

TEST_F(ShapeTraceKinds, PointerWritesItsOriginByThePlotKind) {
    auto* pointer = Shape<PVpointerTraceC>("PointerTrace", "plot_vs([1],[2])");
    pointer->Draw(view.get(), nullptr);
    EXPECT_EQ(pointer->Origin(), At(2, 1)) << "the first vertex";
    pointer->SetOrigin(At(1.5, -0.25));
    MarkChanged(*pointer);
    pointer->WriteShapeExpression();
    EXPECT_EQ(Internal(*pointer), "plot_vs([-0.25],[1.5])");
    EXPECT_FALSE(pointer->HasFlag(G::kGeometryDirtyE));
    EXPECT_EQ(pointer->EquationText(), pointer->InternalExpression()->Name()) << "the trace names its equation";

    // The same write-back on a Smith chart: the trace is made on two named axes from a complex
    // number, and the rewrite has to stay a complex number. A negative y gives j*-0.25, with the
    // sign behind the operator.
    Run("decl h, b; h = get_new(p, \"SmithChart\");"
        "b = get_new(h, \"Axis\", 1, \"X Axis\"); b = get_new(h, \"Axis\", 2, \"Y Axis\");"
        "s = get_new(h, \"PointerTrace\", \"(1+j*1)\", \"X Axis\", \"Y Axis\");");
    auto* smith = dynamic_cast<PVpointerTraceC*>(ObjectOf("s"));
    ASSERT_NE(smith, nullptr);
    EXPECT_TRUE(smith->HasFlag(G::kComplexPlotE));
    auto* chart = dynamic_cast<LcsC*>(ObjectOf("h"));
    PVxformLogPhysC* sx = chart->GetAxisXform("X Axis");
    PVxformLogPhysC* sy = chart->GetAxisXform("Y Axis");
    ASSERT_TRUE(sx && sy);
    sx->SetLogicalRange(-2, 4), sx->SetPhysicalRange(0, 4000);
    sy->SetLogicalRange(-2, 4), sy->SetPhysicalRange(0, 4000);
    smith->SetOrigin({sx->ToPhysical(1.5, 0), sy->ToPhysical(-0.25, 2)});
    MarkChanged(*smith);
    smith->WriteShapeExpression();
    EXPECT_EQ(Internal(*smith), "(1.5+j*-0.25)");
    Run("h = NULL; b = NULL;");
}

// Six significant digits would move a pointer on a frequency axis; more are written only where needed.
TEST_F(ShapeTraceKinds, PointerOnAFrequencyAxisStaysWhereItWas) {
    X->SetLogicalRange(1e9, 1e3);
    X->SetPhysicalRange(0, 10000);
    auto* pointer = Shape<PVpointerTraceC>("PointerTrace", "plot_vs([1],[2])");
    pointer->Draw(view.get(), nullptr);
    pointer->SetOrigin({1234, 5000});
    MarkChanged(*pointer);
    pointer->WriteShapeExpression();
    // The expected value comes from the axis transform itself and is compared as an exact double
    // below. The written digits must therefore read back to the same number, not merely to a near
    // one.
    const double x = X->ToLogical(1234, 0);
    PlotVsParseT written(pointer->GetInternalExpressionText());
    ASSERT_TRUE(written.parsePlotVs(1));
    EXPECT_EQ(std::strtod(written.x[0].c_str(), nullptr), x) << written.x[0].str();
    EXPECT_EQ(written.y[0].str(), "5") << "a value six digits hold stays short";
}

TEST_F(ShapeTraceKinds, CircleRewriteAsksForAnEvenSegmentCount) {
    // Odd counts go down to the even number below (101 to 100, 5 to 4), while 24 and 4 stay. The
    // degenerate counts 0 and 2 fall back to 22 segments.
    const std::pair<int64_t, int32_t> counts[] = {{101, 100}, {2, 22}, {0, 22}, {24, 24}, {4, 4}, {5, 4}};
    for (const auto& [points, segments] : counts) EXPECT_EQ(PVcircleTraceC::SegmentCount(points), segments) << points;

    auto* circle = Shape<PVcircleTraceC>("CircleTrace", "expand(circle(5 +j* 5, 1, 100))");
    EXPECT_EQ(circle->Draw(view.get(), nullptr), 1);
    ASSERT_NE(circle->Shape(), nullptr);
    EXPECT_EQ(Internal(*circle), "") << "a plain draw writes nothing";
    MarkChanged(*circle);
    circle->WriteShapeExpression();
    // Centre, radius and segment count come back unchanged from the first equation; only the
    // number format differs, with six decimals and an exponent without padding or plus sign.
    EXPECT_EQ(Internal(*circle), "expand(circle(5.000000E0 +j* 5.000000E0, 1.000000E0, 100))");
    EXPECT_FALSE(circle->RadiusStale());
    EXPECT_DOUBLE_EQ(circle->Radius(), 1.0);
}

TEST_F(ShapeTraceKinds, InternalEquationsAreNamedPerTraceAndLockable) {
    G* a = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    G* b = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    a->SetInternalExpression("plot_vs([0,2,2,0,0],[0,0,2,2,0])");
    b->SetInternalExpression("plot_vs([0,3,3,0,0],[0,0,3,3,0])");
    ASSERT_TRUE(a->InternalExpression() && b->InternalExpression());
    // Both boxes start from identical data, so a name derived from that equation alone would make
    // them share one internal equation, and a change to one would move the other.
    EXPECT_NE(a->InternalExpression()->Name(), b->InternalExpression()->Name());
    EXPECT_EQ(a->EquationText(), a->InternalExpression()->Name());
    EXPECT_EQ(b->EquationText(), b->InternalExpression()->Name());
    EXPECT_EQ(a->InternalExpression()->UsageKind(), 0) << "hidden among the document's equations";
    // The trace now draws what its internal equation says.
    EXPECT_EQ(a->GetDataBbox(0), PVrectT::Init(8000, 0, 10000, 2000));

    // The lock is the opposite sense of kUpdateInternalE. While that flag is off,
    // SetInternalExpression leaves the text alone; ForceInternalExpression writes past it and does
    // not turn the flag back on.
    a->Set("MaskLockPositionOnOff", PVvalT::InitChars("TRUE"));
    a->SetInternalExpression("plot_vs([0,5,5,0,0],[0,0,5,5,0])");
    EXPECT_EQ(Internal(*a), "plot_vs([0,2,2,0,0],[0,0,2,2,0])") << "locked";
    a->ForceInternalExpression("plot_vs([0,5,5,0,0],[0,0,5,5,0])");
    EXPECT_EQ(Internal(*a), "plot_vs([0,5,5,0,0],[0,0,5,5,0])");
    EXPECT_FALSE(a->HasFlag(G::kUpdateInternalE)) << "the lock stays";

    // A vertex list of thousands of numbers does not become a name of thousands of digits.
    std::string many = "plot_vs([";
    // Each list holds 2000 numbers, 8889 characters with the commas, so a name built from the text
    // would be far over the limit of 40, while the text itself must come back whole.
    for (int i = 0; i < 2000; ++i) many += (i ? "," : "") + std::to_string(i);
    many += "],[";
    for (int i = 0; i < 2000; ++i) many += (i ? "," : "") + std::to_string(i);
    many += "])";
    G* poly = Shape("PolygonTrace", many);
    poly->SetInternalExpression(StringC(many));
    ASSERT_NE(poly->InternalExpression(), nullptr);
    EXPECT_LE(poly->InternalExpression()->Name().str().size(), 40u);
    EXPECT_EQ(poly->GetInternalExpressionText().str(), many);
}

TEST_F(ShapeTraceKinds, PointerTakesTheNearestDirectionClass) {
    const double pi = std::numbers::pi;
    // The angle in radians wraps into one turn and goes to the closest of 0, 90, 180 and 270. For
    // example 4.0 is about 229 degrees, 41 from 270 and 49 from 180, so it gives 270. Just below
    // zero, -1e-6 gives 0 and not 360.
    const std::pair<double, int32_t> rows[] = {
        {0, 0},      {pi / 2, 90}, {-pi / 2, 270}, {pi, 180}, {-pi, 180},    {3 * pi / 2, 270},
        {1.0, 90},   {4.0, 270},   {0.5, 0},       {2.5, 180}, {2 * pi, 0}, {-1e-6, 0},
    };
    for (const auto& [angle, cls] : rows) EXPECT_EQ(PVpointerTraceC::DirectionClass(angle), cls) << angle;
}

TEST_F(ShapeTraceKinds, PointerLayoutPutsTheTagOnTheAngleSide) {
    auto* pointer = Shape<PVpointerTraceC>("PointerTrace", "plot_vs([5],[5])");
    pointer->Set("String", PVvalT::InitChars("peak"));
    const PVpointT o = At(5, 5);
    pointer->SetAngle(std::numbers::pi / 2);
    pointer->Draw(view.get(), nullptr);
    // With the default size 100 and the origin at (5000, 5000), h is 50: the arrow's back corners
    // are (4950, 4900) and (5050, 4900), and the stem runs from (5000, 4900) to (5000, 4850).
    // Smaller y is higher on screen, so the tag stands above the origin.
    const int32_t s = pointer->IndicatorSize(), h = s / 2;
    // Class 90: arrow and stem toward smaller y, the tag beyond the stem's end.
    EXPECT_EQ(pointer->ArrowHead()->Vertices(),
              (PolylineC::VertexListT{{o.x - h, o.y - s}, o, {o.x + h, o.y - s}}));
    EXPECT_EQ(pointer->PointerLine()->Start(), (PVpointT{o.x, o.y - s}));
    EXPECT_EQ(pointer->PointerLine()->End(), (PVpointT{o.x, o.y - s - h}));
    EXPECT_EQ(pointer->LabelFrame()->Vertices().at(2), pointer->PointerLine()->End()) << "the tag's point";
    EXPECT_LT(pointer->PointerText()->GetBbox().bottom, pointer->PointerLine()->End().y);
    EXPECT_FALSE(pointer->HasFlag(G::kPointerLayoutPendingE));
    const PVrectT box = pointer->GetBbox();
    // The stem needs no part of its own in the union: it starts on the arrow's back edge and ends
    // in the frame's point, so the two boxes together already hold it.
    EXPECT_EQ(box, pointer->ArrowHead()->GetBbox().Union(pointer->LabelFrame()->GetBbox()));
}

TEST_F(ShapeTraceKinds, PickToleranceFromPixelSizeAndHighliteWidth) {
    // Static, so that the reader below can use it without a capture. The box is not rebuilt
    // between rows, so its tolerance has to follow the width and pixel size current at the call.
    static int32_t width = 0;
    PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
        if (std::string(name) != "HighliteLineWidth") return false;
        return out.SetInt(width), true;
    });
    G* box = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    box->SetLineThickness(14);
    const struct {
        int32_t pixel, highlite, tolerance;
    } rows[] = {{2, 4, 23}, {200, 1, 407}, {10, 1, 17}, {50, 2, 107}};
    for (const auto& r : rows) {
        width = r.highlite;
        view->Set("PixelSize", PVvalT::InitInt(r.pixel));
        EXPECT_EQ(box->GetPickTolerance(view.get()), r.tolerance) << r.pixel << " " << r.highlite;
    }
}

TEST_F(ShapeTraceKinds, DataThatGiveNoVerticesLeaveTheListEmpty) {
    for (const char* text : {"plot_vs([\\\"a\\\",\\\"b\\\"],[1,2])", "\\\"text\\\"", "plot_vs([1,2],[3])"}) {
        G* t = Shape("PolylineTrace", text);
        ASSERT_NE(t, nullptr) << text;
        EXPECT_FALSE(t->GetDataFromEquation(0, 1)) << text;
        EXPECT_TRUE(t->VertexList().empty()) << text;
        t->Draw(view.get(), nullptr);
    }
}

} // namespace

namespace {

// A deleted shape parks its internal text and gets it back on undelete; a copy carries the text until it
// is given an equation of its own.
TEST_F(ShapeTraceKinds, DeleteUndeleteAndCopyKeepTheInternalText) {
    G* box = Shape("BoxTrace", "plot_vs([0,1,1,0,0],[0,0,1,1,0])");
    box->ForceInternalExpression("plot_vs([0,2,2,0,0],[0,0,2,2,0])");
    box->Set("Delete", PVvalT::InitInt(1));
    EXPECT_EQ(box->InternalExpression(), nullptr);
    EXPECT_EQ(box->SavedInternalText().str(), "plot_vs([0,2,2,0,0],[0,0,2,2,0])");
    box->Set("Undelete", PVvalT::InitInt(1));
    ASSERT_NE(box->InternalExpression(), nullptr);
    EXPECT_EQ(Internal(*box), "plot_vs([0,2,2,0,0],[0,0,2,2,0])");
    EXPECT_TRUE(box->HasFlag(G::kGeometryDirtyE));

    PVgocC* made = nullptr;
    ASSERT_EQ(box->Copy(made, nullptr), 1);
    // Copy hands the new object out as a raw pointer; the unique_ptr owns it from here, and c
    // below is only a typed view of the same object.
    std::unique_ptr<PVgocC> copy(made);
    auto* c = dynamic_cast<G*>(made);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->InternalExpression(), nullptr) << "no equation of its own yet";
    EXPECT_EQ(c->SavedInternalText().str(), "plot_vs([0,2,2,0,0],[0,0,2,2,0])");
    EXPECT_TRUE(c->HasFlag(G::kFreshShapeE) && c->HasFlag(G::kGeometryDirtyE) && c->HasFlag(G::kUpdateFromGraphicsE));
}

} // namespace
