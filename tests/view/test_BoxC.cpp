// Boxes, arcs and circles: resize-handle hit codes, handle moves and rubber bands, the erase margin,
// drawing of fill and outline, the circle geometry rebuilt from its box, and the script blocks.
#include "ShapeTestSupport.h"
#include "ViewTestSupport.h"

#include "view/CircleC.h"
#include "view/PolygonC.h"

#include <cmath>
#include <memory>

namespace {

using shapetest::ShapeTest;

// The fixture's SetUp puts back highlite width 1, pixel size 1 and a zero snap offset before each
// test, so values changed by one test don't reach the next.
class Boxes : public ShapeTest {};

// Rectangles are given as top, left, bottom, right, while points are x, y: Init(100, 100, 200,
// 300) spans x 100 to 300 and y 100 to 200. The caller owns the shape.
template <class T> std::unique_ptr<T> shapeIn(const PVrectT& r) {
    auto b = std::make_unique<T>();
    b->SetBbox(r);
    return b;
}

} // namespace

TEST_F(Boxes, HandleHitCodes) {
    // t = HighliteLineWidth 3 x pixel size 4 (2 clamped up) = 12.
    SetDefault(-1, "HighliteLineWidth", 3);
    SetPixelSize(2);
    // With t = 12 the left handles reach out to x = 100 - 12 = 88, so 88 hits and 87 misses. Below
    // the box, y = 213 is 13 past the bottom edge and misses too, while a point on the edge
    // itself, y = 200, counts as inside.
    auto box = shapeIn<BoxC>(PVrectT::Init(100, 100, 200, 300));
    struct CaseT {
        PVpointT p;
        int32_t hit;
    } const cases[] = {
        {{88, 100}, BoxC::HitTopLeftE},      {{87, 100}, 0},
        {{100, 205}, BoxC::HitBottomLeftE},  {{310, 95}, BoxC::HitTopRightE},
        {{300, 200}, BoxC::HitBottomRightE}, {{200, 150}, PVgocC::kHitInside},
        {{200, 200}, PVgocC::kHitInside},    {{200, 213}, 0},
    };
    for (const CaseT& c : cases)
        EXPECT_EQ(box->HitTestPt(c.p, &view, 0), c.hit) << c.p.x << "," << c.p.y;
    // A narrow box answers the left handles at its right corners too.
    auto narrow = shapeIn<BoxC>(PVrectT::Init(0, 0, 100, 10));
    // The box is 10 wide and the tolerance 12, so its right corners also lie within reach of the
    // left handles, and the left answer wins.
    EXPECT_EQ(narrow->HitTestPt({10, 0}, &view, 0), BoxC::HitTopLeftE);
    EXPECT_EQ(narrow->HitTestPt({10, 100}, &view, 0), BoxC::HitBottomLeftE);
    // Without handles a corner is just a part of the inside; an invisible box answers 0 even at
    // its middle.
    box->SetFlagBits(BoxC::kFlagNoHandlesE, true);
    EXPECT_EQ(box->HitTestPt({100, 100}, &view, 0), PVgocC::kHitInside);
    box->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_EQ(box->HitTestPt({200, 150}, &view, 0), 0);
    // The handle size follows the pixel size clamped down to 100.
    SetPixelSize(250);
    // The size is now 3 x 100 = 300, so -300 is the last coordinate that hits. Unclamped, 3 x 250
    // = 750 would make -301 hit as well.
    auto far = shapeIn<BoxC>(PVrectT::Init(0, 0, 1000, 1000));
    EXPECT_EQ(far->HitTestPt({-300, -300}, &view, 0), BoxC::HitTopLeftE);
    EXPECT_EQ(far->HitTestPt({-301, 0}, &view, 0), 0);
}

// Each case checks two things: the rubber band takes the snap offset (1, 2) on the edges that the
// hit code moves, and Move adds its raw offset to those same edges. For the bottom left handle the
// band has left 0 + 1 and bottom 0 + 100 + 2, while Move gives left 10 and bottom 115.
TEST_F(Boxes, HandleMovesAndTheirRubberBands) {
    shapetest::snapOffset() = PVpointT::Init(1, 2);
    struct CaseT {
        int32_t hit;
        PVrectT moved;
        std::string image;
    } const cases[] = {
        {BoxC::HitTopLeftE, PVrectT::Init(15, 10, 100, 100), "98 (1,2) (100,100) g0"},
        {BoxC::HitBottomLeftE, PVrectT::Init(0, 10, 115, 100), "50 (1,0) (100,102) g0"},
        {BoxC::HitTopRightE, PVrectT::Init(15, 0, 100, 110), "74 (0,2) (101,100) g0"},
        {BoxC::HitBottomRightE, PVrectT::Init(0, 0, 115, 110), "26 (0,0) (101,102) g0"},
        {PVgocC::kHitInside, PVrectT::Init(15, 10, 115, 110), "2 (1,2) (101,102) g0"},
    };
    for (const CaseT& c : cases) {
        // A new box for each case keeps one move from shifting the next, and Drag runs before Move
        // because the expected band is measured from the unmoved box.
        auto box = shapeIn<BoxC>(PVrectT::Init(0, 0, 100, 100));
        CallContextT k = Context(c.hit);
        DragC drag;
        ASSERT_EQ(box->Drag(&drag, &k), 1);
        EXPECT_EQ(shapetest::imagesText(drag), std::vector<std::string>{c.image}) << c.hit;
        ASSERT_EQ(box->Move({10, 15}, &k), 1);
        EXPECT_EQ(box->GetBbox(), c.moved) << c.hit;
    }
    // A handle dragged past the opposite edge leaves an ordered box.
    auto box = shapeIn<BoxC>(PVrectT::Init(0, 0, 100, 100));
    // The left edge goes to 150, past the right edge at 100, so the two swap and the box spans x
    // 100 to 150.
    CallContextT k = Context(BoxC::HitTopLeftE);
    box->Move({150, 0}, &k);
    EXPECT_EQ(box->GetBbox(), PVrectT::Init(0, 100, 100, 150));
}

// ComputeHandleMargin works against the view's current pixel size, and GetOuterBbox then grows by
// the result on all four sides: margin 51 around a box from 0 to 10 gives -51 to 61.
TEST_F(Boxes, HandleMarginCoversLineAndHandles) {
    struct CaseT {
        int32_t thick, highlite, pixel, margin;
    } const cases[] = {{3, 2, 50, 51}, {3, 10, 1, 11}, {3, 2, 100, 401}};
    for (const CaseT& c : cases) {
        SetDefault(-1, "HighliteLineWidth", c.highlite);
        SetPixelSize(c.pixel);
        auto box = shapeIn<BoxC>(PVrectT::Init(0, 0, 10, 10));
        box->Set("LineThick", PVvalT::InitInt(c.thick));
        box->ComputeHandleMargin(&view);
        EXPECT_EQ(box->HandleMargin(), c.margin) << c.pixel;
        EXPECT_EQ(box->GetOuterBbox(), PVrectT::Init(-c.margin, -c.margin, 10 + c.margin, 10 + c.margin));
    }
}

TEST_F(Boxes, ScriptBlocks) {
    // The box itself is never given a fill, so the values in its block come from the defaults of
    // GO type 2.
    SetDefault(2, "FillPattern", -2);
    SetDefault(2, "FillColor", 4);
    auto box = shapeIn<BoxC>(PVrectT::Init(0, 0, 10, 20));
    PVvalT out;
    ASSERT_EQ(box->Get("SelfSnapshot", out, PVvalT::InitChars("b")), 1);
    const std::string block = "// Box...\n\tset(b, \"FillPattern\", -2);\n\tset(b, \"FillColor\", 4);\n";
    const std::string text = out.AsString().str();
    // The base text comes before the block, so only the tail is compared. The size check must stop
    // the test first, since a shorter text would make the unsigned subtraction wrap and substr
    // throw.
    ASSERT_GT(text.size(), block.size());
    EXPECT_EQ(text.substr(text.size() - block.size()), block);
    PVvalT base;
    box->Get("SelfSnapshot", base, PVvalT::InitInt(0));
    EXPECT_EQ(base.AsString().str().find("// Box..."), std::string::npos)
        << "the integer 0 gives the base only";

    // An arc writes the box block as well and puts its own block last; the real angle is printed
    // with six decimals.
    auto arc = std::make_unique<ArcC>();
    arc->Set("Start", PVvalT::InitPoint({100, 50}));
    arc->Set("Center", PVvalT::InitPoint({50, 50}));
    arc->Set("Angle", PVvalT::InitReal(1.5));
    arc->Set("Radius", PVvalT::InitInt(50));
    arc->Get("SelfSnapshot", out, PVvalT::InitChars("a"));
    const std::string arcBlock = "// Arc...\n\tset(a, \"StartX\", 100);\n\tset(a, \"StartY\", 50);\n"
                                 "\tset(a, \"CenterX\", 50);\n\tset(a, \"CenterY\", 50);\n"
                                 "\tset(a, \"Angle\", 1.500000);\n\tset(a, \"Radius\", 50);\n";
    const std::string arcText = out.AsString().str();
    ASSERT_GT(arcText.size(), arcBlock.size());
    EXPECT_EQ(arcText.substr(arcText.size() - arcBlock.size()), arcBlock);
    EXPECT_NE(arcText.find("// Box..."), std::string::npos);
}

TEST_F(Boxes, CircleGeometryFollowsItsBox) {
    CircleC fresh;
    EXPECT_EQ(fresh.GetBbox(), PVrectT::Init(0, 0, 100, 100));
    struct CaseT {
        PVrectT box;
        int32_t cx, cy, sx, radius;
    } const cases[] = {
        {PVrectT::Init(0, 0, 100, 100), 50, 50, 100, 50},
        // The height is not used: the circle sits at the top of a tall box.
        {PVrectT::Init(10, 0, 110, 40), 20, 30, 40, 20},
        {PVrectT::Init(0, 0, 41, 41), 20, 20, 40, 20},
    };
    // The radius is half the width, rounded down, and the centre lies one radius from the left and
    // top edges. The second box has top 10 and width 40, giving radius 20 and centre (20, 30).
    // Width 41 also gives 20, so the start point is at x = 40, not 41.
    for (const CaseT& c : cases) {
        CircleC circle;
        circle.SetBbox(c.box);
        const ArcC::GeometryT& g = circle.Geometry();
        EXPECT_EQ(g.centerX, c.cx);
        EXPECT_EQ(g.centerY, c.cy);
        EXPECT_EQ(g.startX, c.sx);
        EXPECT_EQ(g.startY, c.cy);
        EXPECT_EQ(g.radius, c.radius);
        EXPECT_DOUBLE_EQ(g.angle, CircleC::kFullAngle);
    }
    // The second point only sets the radius: offsets 3 and 4 give distance 5. The start point is
    // placed level with the centre at x = 10 + 5, not at the point passed in.
    CircleC around({10, 10}, {13, 14});
    EXPECT_EQ(around.Geometry().radius, 5);
    EXPECT_EQ(around.GetBbox(), PVrectT::Init(5, 5, 15, 15));
    EXPECT_EQ(around.Geometry().startX, 15);
    EXPECT_EQ(around.Geometry().startY, 10);
    // A handle move places the dragged corner at the fixed one plus the offset.
    CallContextT k = Context(BoxC::HitBottomRightE);
    // The fixed corner is (5, 5), so the new one is (45, 45); a plain box would add the offset to
    // the dragged corner and reach (55, 55).
    around.Move({40, 40}, &k);
    EXPECT_EQ(around.GetBbox(), PVrectT::Init(5, 5, 45, 45));
    EXPECT_EQ(around.Geometry().radius, 20);
}

TEST_F(Boxes, BareArcGeometryIgnoresItsBox) {
    ArcC arc;
    EXPECT_EQ(arc.GoTypeId(), 2);
    EXPECT_EQ(arc.TypeName(), StringC("Arc"));
    arc.Set("Center", PVvalT::InitPoint({50, 50}));
    CallContextT k = Context(PVgocC::kHitInside);
    // The move shifts the empty box from the origin to (10, 10) but leaves the centre at 50,
    // unlike a circle, whose geometry is rebuilt from its box.
    arc.Move({10, 10}, &k);
    EXPECT_EQ(arc.Geometry().centerX, 50);
    EXPECT_EQ(arc.GetBbox(), PVrectT::Init(10, 10, 10, 10));
    arc.Set("Center", PVvalT::InitInt(3));
    EXPECT_EQ(arc.Geometry().centerX, 0) << "no point: the origin";
    // Drag flags keep the ratio for the handles; the image id goes to the context.
    struct CaseT {
        int32_t hit, flags;
    } const cases[] = {{BoxC::HitTopLeftE, 0x400066},
                       {BoxC::HitBottomLeftE, 0x400036},
                       {BoxC::HitTopRightE, 0x40004e},
                       {BoxC::HitBottomRightE, 0x40001e},
                       {PVgocC::kHitInside, 0x06}};
    // The low byte is the plain box's value plus 4, as in 98 = 0x62 becoming 0x66; the four
    // handles also add 0x400000, which a move of the whole arc lacks.
    for (const CaseT& c : cases) {
        DragC drag;
        CallContextT dk = Context(c.hit);
        arc.Drag(&drag, &dk);
        ASSERT_EQ(drag.Images().size(), 1u);
        EXPECT_EQ(drag.Images()[0]->flags, c.flags);
        EXPECT_EQ(dk.dragImage, drag.Images()[0]->id);
    }
}

TEST_F(Boxes, CopiesKeepTheirKind) {
    auto circle = shapeIn<CircleC>(PVrectT::Init(0, 0, 40, 40));
    // A COPY pre trigger would refuse the box's copy but not the circle's.
    PVgocC* copy = nullptr;
    ASSERT_EQ(circle->Copy(copy, nullptr), 1);
    // The caller owns the copy, so it is wrapped before the next assertion can leave the test
    // early.
    std::unique_ptr<PVgocC> owned(copy);
    auto* c = dynamic_cast<CircleC*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->GetBbox(), circle->GetBbox());
    EXPECT_EQ(c->Geometry().radius, 20);
    auto box = shapeIn<BoxC>(PVrectT::Init(0, 0, 40, 40));
    box->Set("FillColor", PVvalT::InitInt(9));
    PVgocC* boxCopy = nullptr;
    ASSERT_EQ(box->Copy(boxCopy, nullptr), 1);
    std::unique_ptr<PVgocC> ownedBox(boxCopy);
    EXPECT_EQ(dynamic_cast<BoxC*>(boxCopy)->FillColor(), 9);
}

namespace {

class ShapesOnRecorder : public viewtest::ViewOnRecorder {
protected:
    // Returns the names of the drawing calls made by this shape alone. The recording is emptied
    // first, and the batch is ended and flushed before reading so that calls still held back are
    // counted.
    std::vector<std::string> Drawn(GraphObjC& shape) {
        gplot_clear_recording(dev.get());
        shape.Draw(view.get(), nullptr);
        view->EndDrawBatch();
        PVviewC::FlushPrimitiveBatch();
        return drawCalls();
    }
};

} // namespace

TEST_F(ShapesOnRecorder, FillThenOutline) {
    auto box = shapeIn<BoxC>(PVrectT::Init(10, 10, 50, 50));
    box->Set("FillPattern", PVvalT::InitInt(-1));
    const auto outline = Drawn(*box);
    box->Set("FillPattern", PVvalT::InitInt(-2));
    const auto filled = Drawn(*box);
    EXPECT_EQ(filled.size(), outline.size() + 1) << "the solid fill comes first";
    box->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_EQ(box->Draw(view.get(), nullptr), 0);

    CircleC circle;
    EXPECT_FALSE(Drawn(circle).empty());
    auto gon = std::make_unique<PolygonC>(PolylineC::VertexListT{{0, 0}, {100, 0}, {0, 100}});
    EXPECT_FALSE(Drawn(*gon).empty());
    LineC line({0, 0}, {20, 20});
    EXPECT_FALSE(Drawn(line).empty());
}

TEST_F(ShapesOnRecorder, UnhighliteRemovesWhatHighliteDrew) {
    // This fixture installs no defaults of its own, so the highlite style must be supplied here;
    // the scope removes it when the test ends.
    viewtest::DefaultsScope style({{"HighliteLineColor", 1}, {"HighliteLineWidth", 1}});
    auto box = shapeIn<BoxC>(PVrectT::Init(40, 40, 120, 160));
    auto circle = shapeIn<CircleC>(PVrectT::Init(30, 200, 130, 300));
    LineC line({10, 250}, {200, 280});
    PolylineC::VertexListT corners{{220, 20}, {380, 40}, {300, 180}};
    PolylineC chain(corners);
    PolygonC outline(corners);
    PolygonC area(corners);
    area.Set("HighliteArea", PVvalT::InitInt(1));
    GraphObjC* shapes[] = {box.get(), circle.get(), &line, &chain, &outline, &area};
    // All shapes are drawn before the reference image is taken, so each highlite is judged against
    // the full picture, overlaps included. The shapes lie within the 400 x 300 device, where a
    // highlite can change pixels.
    for (GraphObjC* shape : shapes)
        Drawn(*shape);
    const QImage before = image();
    for (GraphObjC* shape : shapes) {
        shape->Highlite(view.get(), PVvalT::Null());
        PVviewC::FlushPrimitiveBatch();
        EXPECT_NE(image(), before) << shape->TypeName().str();
        // Unhighlite must restore the picture pixel for pixel, which also gives the next shape the
        // same starting image. Each flush comes before the comparison so that pending primitives
        // are on the device.
        shape->Unhighlite(view.get(), PVvalT::Null());
        PVviewC::FlushPrimitiveBatch();
        EXPECT_EQ(image(), before) << shape->TypeName().str();
    }
}
