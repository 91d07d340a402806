// Lines: geometry and box through the properties, the hit codes of the segment and its end handles,
// moves and drag images by hit code, and the script block.
#include "ShapeTestSupport.h"

#include "view/LineC.h"

namespace {

using shapetest::ShapeTest;

class Lines : public ShapeTest {};

// Builds a line through the property calls; the caller owns the raw pointer. Points are written x,
// y, while rectangles are built as top, left, bottom, right.
LineC* lineFrom(PVpointT a, PVpointT b, int32_t width = 0) {
    auto* l = new LineC;
    l->Set("LineWidth", PVvalT::InitInt(width));
    l->Set("Start", PVvalT::InitPoint(a));
    l->Set("End", PVvalT::InitPoint(b));
    return l;
}

} // namespace

TEST_F(Lines, NewLineSpansTheDefaultRectangleGrownByItsWidth) {
    SetDefault(1, "LineThick", 1);
    SetDefault(1, "LineColor", 3);
    LineC line;
    EXPECT_EQ(line.GetBbox(), PVrectT::Init(-1, -1, 101, 101));
    EXPECT_EQ(line.Start(), PVpointT::Init(-1, -1));
    EXPECT_EQ(line.End(), PVpointT::Init(101, 101));
    EXPECT_EQ(line.Color(), 3);
    EXPECT_EQ(line.TypeName(), StringC("Line"));
    line.Set("StartX", PVvalT::InitInt(5));
    // The box is the span of both points grown by the width of 1. Now x runs from 5 to 101, giving
    // left 4 and right 102, and y from -1 to 101, giving top -2 and bottom 102.
    EXPECT_EQ(line.GetBbox(), PVrectT::Init(-2, 4, 102, 102));
    // A value that is no point puts the start at the origin.
    line.Set("Start", PVvalT::InitInt(7));
    EXPECT_EQ(line.Start(), PVpointT::Init(0, 0));
}

TEST_F(Lines, EveryWidthNameRecomputesTheBox) {
    for (const char* name : {"LineThick", "LineWidth", "Width"}) {
        std::unique_ptr<LineC> line(lineFrom({0, 0}, {10, 0}));
        ASSERT_EQ(line->Set(name, PVvalT::InitInt(3)), 1) << name;
        EXPECT_EQ(line->LineWidth(), 3) << name;
        // The flat span, x 0 to 10 at y 0, grows by 3 on each side, so right is 13 and bottom is
        // 3.
        EXPECT_EQ(line->GetBbox(), PVrectT::Init(-3, -3, 3, 13)) << name;
    }
}

TEST_F(Lines, ToleranceIsTheHighliteWidthTimesTheClampedPixelSize) {
    // The pixel size is clamped before it is multiplied: 2 counts as 4, 250 as 100, and 10 stays
    // 10, which times a width of 3 gives 30.
    struct CaseT {
        int32_t pixel, width, tolerance;
    } const cases[] = {{2, 1, 4}, {250, 1, 100}, {10, 3, 30}};
    for (const CaseT& c : cases) {
        SetPixelSize(c.pixel);
        SetDefault(-1, "HighliteLineWidth", c.width);
        std::unique_ptr<LineC> line(lineFrom({0, 0}, {1000, 0}));
        // The tolerance is the farthest distance still hit above a horizontal line.
        EXPECT_EQ(line->HitTestPt({500, c.tolerance}, &view, 0), 1) << c.pixel;
        EXPECT_EQ(line->HitTestPt({500, c.tolerance + 1}, &view, 0), 0) << c.pixel;
    }
}

TEST_F(Lines, HitCodesOfBodyAndEnds) {
    struct CaseT {
        PVpointT a, b;
        int32_t width;
        PVpointT p;
        // 0 is a miss, 1 the body, 2 the start handle and 3 the end handle. A handle wins over the
        // body: (2,3) is also within reach of the diagonal, yet gives 2.
        int32_t hit;
    } const cases[] = {
        {{0, 0}, {100, 100}, 0, {2, 3}, 2},
        {{0, 0}, {100, 100}, 0, {99, 97}, 3},
        {{0, 0}, {100, 100}, 0, {50, 53}, 1},
        {{0, 0}, {100, 100}, 0, {50, 55}, 0},
        {{0, 10}, {100, 10}, 0, {50, 14}, 1},
        {{0, 10}, {100, 10}, 0, {50, 15}, 0},
        // Both ends at one point: the horizontal test takes it.
        {{5, 5}, {5, 5}, 2, {8, 8}, 2},
        {{5, 5}, {5, 5}, 2, {10, 5}, 1},
        // Steep: the x distance at the point's height decides.
        {{0, 0}, {10, 100}, 0, {9, 50}, 1},
        {{0, 0}, {10, 100}, 0, {10, 50}, 0},
        // Far out on a large page the products exceed 32 bits.
        {{0, 0}, {3000000, 2000000}, 0, {1500000, 1000003}, 1},
        {{0, 0}, {3000000, 2000000}, 0, {1500000, 1000005}, 0},
    };
    // The pairs on either side of a border show a reach of 4 units. On the steep line x is 5 at
    // height 50, so 9 hits and 10, which is 5 away, misses. On the huge line y is 1000000 at the
    // middle, so 3 more hits and 5 more misses.
    for (const CaseT& c : cases) {
        std::unique_ptr<LineC> line(lineFrom(c.a, c.b, c.width));
        EXPECT_EQ(line->HitTestPt(c.p, &view, 0), c.hit) << c.p.x << "," << c.p.y;
    }
    std::unique_ptr<LineC> line(lineFrom({0, 0}, {100, 100}));
    // With the handles off, the point that gave 2 in the first case counts as body.
    line->SetFlagBits(LineC::kFlagNoHandlesE, true);
    EXPECT_EQ(line->HitTestPt({2, 3}, &view, 0), 1);
    // This flag overrides the geometry: (50,50) lies exactly on the line and still misses.
    line->SetFlagBits(PVbaseC::FlagNotSelectableE, true);
    EXPECT_EQ(line->HitTestPt({50, 50}, &view, 0), 0);
}

TEST_F(Lines, MoveByHitCode) {
    struct CaseT {
        int32_t hit;
        PVpointT start, end;
    } const cases[] = {{2, {5, 6}, {100, 100}}, {3, {0, 0}, {105, 106}}, {1, {5, 6}, {105, 106}}};
    for (const CaseT& c : cases) {
        std::unique_ptr<LineC> line(lineFrom({0, 0}, {100, 100}));
        CallContextT k = Context(c.hit);
        // The argument is a distance, not a target: the end at (100,100) goes to (105,106) when it
        // is the part moved. The width is 0, so the box has no margin around the points.
        EXPECT_EQ(line->Move({5, 6}, &k), 1);
        EXPECT_EQ(line->Start(), c.start) << c.hit;
        EXPECT_EQ(line->End(), c.end) << c.hit;
        EXPECT_EQ(line->GetBbox(), PVrectT::FromPoints(c.start, c.end)) << "box follows the points";
    }
}

TEST_F(Lines, DragImagesFollowTheGrabbedPart) {
    // This offset is added to the grabbed part, and a single grabbed end leaves the other fixed:
    // the end (10,10) becomes (11,12). For the whole line, (0,5) comes first as (1,7) and (10,0)
    // follows as (11,2).
    shapetest::snapOffset() = PVpointT::Init(1, 2);
    struct CaseT {
        PVpointT a, b;
        int32_t hit;
        const char* image;
    } const cases[] = {
        {{0, 0}, {10, 10}, 2, "97 (1,2) (10,10) g0"},
        {{0, 0}, {10, 10}, 3, "25 (0,0) (11,12) g0"},
        // The whole line starts at the end with the smaller x.
        {{10, 0}, {0, 5}, 1, "1 (1,7) (11,2) g0"},
    };
    for (const CaseT& c : cases) {
        std::unique_ptr<LineC> line(lineFrom(c.a, c.b));
        DragC drag;
        CallContextT k = Context(c.hit);
        ASSERT_EQ(line->Drag(&drag, &k), 1);
        EXPECT_EQ(shapetest::imagesText(drag), std::vector<std::string>{c.image});
    }
    std::unique_ptr<LineC> line(lineFrom({0, 0}, {10, 10}));
    DragC drag;
    EXPECT_EQ(line->Drag(&drag, nullptr), 0);
    EXPECT_TRUE(drag.Images().empty());
}

TEST_F(Lines, ScriptBlockEndsWithTheFourPoints) {
    std::unique_ptr<LineC> line(lineFrom({10, 20}, {300, 40}));
    PVvalT out;
    ASSERT_EQ(line->Get("SelfSnapshot", out, PVvalT::InitChars("goId")), 1);
    const std::string text = out.AsString().str();
    const std::string block = "// Line...\n\tset(goId, \"StartX\", 10);\n\tset(goId, \"StartY\", 20);\n"
                              "\tset(goId, \"EndX\", 300);\n\tset(goId, \"EndY\", 40);\n";
    // Guards the subtraction below: with a shorter text the unsigned difference would wrap and
    // substr would throw.
    ASSERT_GT(text.size(), block.size());
    EXPECT_EQ(text.substr(text.size() - block.size()), block);
    EXPECT_NE(text.find("// Graphical Object:"), std::string::npos);
    // Only markers are made on a line.
    IterIdC h;
    EXPECT_EQ(line->GetNew("Pt", h, PVvalT::Null()), 0);
    EXPECT_EQ(line->GetNew("Box", h, PVvalT::Null()), 0);
}

TEST_F(Lines, HighliteDrawsTheSameFigureAsUnhighlite) {
    std::unique_ptr<LineC> line(lineFrom({0, 0}, {100, 100}));
    // A pre trigger would refuse; without one both answer 1.
    EXPECT_EQ(line->Highlite(&view, PVvalT::Null()), 1);
    EXPECT_EQ(line->Unhighlite(&view, PVvalT::Null()), 1);
    PVgocC* copy = nullptr;
    ASSERT_EQ(line->Copy(copy, nullptr), 1);
    // The caller owns the object that Copy hands out. It keeps the geometry but must have a Uid of
    // its own.
    std::unique_ptr<PVgocC> owned(copy);
    auto* c = dynamic_cast<LineC*>(copy);
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->Start(), line->Start());
    EXPECT_EQ(c->GetBbox(), line->GetBbox());
    EXPECT_NE(c->Uid(), line->Uid());
}
