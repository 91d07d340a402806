// Shape traces edited on screen: the hit zones of box, limit line, line and polygon at the pick tolerance,
// handles that a locked or fixed trace does not show, the drag images and readouts, and moves that rewrite
// only the numbers of the equation.
#include "ShapeTraceWorld.h"

#include "../app/DocumentWorld.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/CallContextT.h"
#include "model/DragC.h"
#include "shape/PVboxTraceC.h"
#include "shape/PVcircleTraceC.h"
#include "shape/PVlineTraceC.h"
#include "shape/PVpointerTextC.h"
#include "shape/PVpointerTraceC.h"
#include "shape/PVpolygonTraceC.h"
#include "shape/PVsimGoalC.h"
#include "view/TextC.h"

namespace {

using G = PVgraphicalTraceC;
constexpr int32_t kInside = 100000001, kTopLeft = 100000002, kBottomLeft = 100000003, kTopRight = 100000004,
                  kBottomRight = 100000005;

class ShapeTraceEditing : public shapetest::ShapeTraceWorld {
protected:
    // The box (0, 0) to (1000, 1000) in page units: y runs from 10 at the top of the page.
    const char* kBox = "plot_vs([10,9,9,10,10],[0,0,1,1,0])";

    void SetUp() override {
        ShapeTraceWorld::SetUp();
        // Pixel size 10 and highlight width 2: the pick tolerance of a trace of no thickness is 20.
        PVbaseC::SetGlobalDefaultReader([](const char* name, PVvalT& out) {
            if (std::string(name) == "HighliteLineWidth") return out.SetInt(2), true;
            if (std::string(name) == "DssTransferMode") return out.SetInt(1), true;
            return documenttest::readMode(name, out);
        });
        view->Set("PixelSize", PVvalT::InitInt(10));
    }
    template <class T = G>
    T* Drawn(const std::string& kind, const std::string& text) {
        T* t = Shape<T>(kind, text);
        EXPECT_NE(t, nullptr) << kind;
        if (!t) return nullptr;
        t->SetLineThickness(0);
        t->Draw(view.get(), nullptr);
        EXPECT_EQ(t->GetPickTolerance(view.get()), 20);
        return t;
    }
    // The highlight figures of one Highlite, as the device records them.
    std::vector<std::string> Highlighted(GraphObjC* object) {
        gplot_clear_recording(dev.get());
        object->Highlite(view.get(), PVvalT::Null());
        std::vector<std::string> out;
        for (const std::string& l : gplot_get_recording(dev.get()))
            if (l.rfind("draw_", 0) == 0) out.push_back(l);
        return out;
    }
    static std::string Rect(int32_t l, int32_t t, int32_t r, int32_t b) {
        return "draw_rectangle2_world " + std::to_string(l) + " " + std::to_string(t) + " " + std::to_string(r) +
               " " + std::to_string(b);
    }
    // A drag's start on the trace with the hit code, then motions by the offsets; the readout's text.
    std::string DragAndRead(G* t, DragC& drag, int32_t hit, const PVpointT& offset) {
        CallContextT start;
        start.hitCode = hit;
        start.SetView(view.get());
        EXPECT_EQ(t->Drag(&drag, &start), 1);
        CallContextT motion;
        motion.operation = G::kDragMotionE;
        motion.point = offset;
        motion.SetView(view.get());
        t->Drag(&drag, &motion);
        return t->ReadoutText() ? t->ReadoutText()->GetString().str() : std::string("<no readout>");
    }
    static int32_t Moved(G* t, int32_t hit, const PVpointT& offset) {
        CallContextT c;
        c.hitCode = hit;
        return t->Move(offset, &c);
    }
    static std::string Internal(G* t) { return t->GetInternalExpressionText().str(); }
};

TEST_F(ShapeTraceEditing, BoxHandlesReachTwiceTheToleranceOutwardAndOnceInward) {
    G* box = Drawn("BoxTrace", kBox);
    ASSERT_EQ(box->GetBbox(), PVrectT::Init(0, 0, 1000, 1000));
    const struct {
        PVpointT at;
        int32_t editable, locked;
    } rows[] = {
        {{-40, -40}, kTopLeft, kInside},   {{-41, 0}, 0, 0},           {{20, 20}, kTopLeft, kInside},
        {{21, 21}, kInside, kInside},      {{1040, 1040}, kBottomRight, kInside},
        {{-40, 1040}, kBottomLeft, kInside}, {{1040, -40}, kTopRight, kInside}, {{500, 500}, kInside, kInside},
        {{500, 1021}, 0, 0},
    };
    for (const auto& r : rows)
        EXPECT_EQ(box->HitTestPt(r.at, view.get(), 0), r.editable) << r.at.x << "," << r.at.y;
    // A locked mask (its equation may not be rewritten) and a mask that may not be resized are moved whole.
    box->Set("MaskLockPositionOnOff", PVvalT::InitChars("TRUE"));
    for (const auto& r : rows)
        EXPECT_EQ(box->HitTestPt(r.at, view.get(), 0), r.locked) << "locked " << r.at.x << "," << r.at.y;
    box->Set("MaskLockPositionOnOff", PVvalT::InitChars("FALSE"));
    box->SetFlagBits(G::kStatusNoResizeE, true);
    for (const auto& r : rows)
        EXPECT_EQ(box->HitTestPt(r.at, view.get(), 0), r.locked) << "fixed " << r.at.x << "," << r.at.y;
    box->SetFlagBits(G::kStatusNoResizeE, false);
    box->SetFlagBits(PVbaseC::FlagInvisibleE, true);
    EXPECT_EQ(box->HitTestPt({500, 500}, view.get(), 0), 0) << "an invisible mask is not hit";
}

TEST_F(ShapeTraceEditing, BoxHighlightsItsFrameAndOnlyEditableCorners) {
    // (1000, 1000) to (2000, 2000): the handles stay on the page.
    G* box = Drawn("BoxTrace", "plot_vs([9,8,8,9,9],[1,1,2,2,1])");
    const std::string frame = Rect(980, 980, 2020, 2020);
    EXPECT_EQ(Highlighted(box), (std::vector<std::string>{frame, Rect(960, 960, 1020, 1020), Rect(960, 1980, 1020, 2040),
                                                           Rect(1980, 960, 2040, 1020), Rect(1980, 1980, 2040, 2040)}));
    box->SetFlagBits(G::kStatusNoResizeE, true);
    EXPECT_EQ(Highlighted(box), std::vector<std::string>{frame});
    box->SetFlagBits(G::kStatusNoResizeE, false);
    box->Set("UpdateInternalExpressionOnOff", PVvalT::InitInt(0));
    EXPECT_EQ(Highlighted(box), std::vector<std::string>{frame});
}

// Highlights are drawn in XOR: unhighlighting draws the same figures again. The kinds drawn through a shape
// answer the area query with their shape's area.
TEST_F(ShapeTraceEditing, UnhighlightingRedrawsTheFiguresAndTheAreaIsTheShapes) {
    G* box = Drawn("BoxTrace", "plot_vs([9,8,8,9,9],[1,1,2,2,1])");
    const std::vector<std::string> shown = Highlighted(box);
    gplot_clear_recording(dev.get());
    EXPECT_EQ(box->Unhighlite(view.get(), PVvalT::Null()), 1);
    std::vector<std::string> removed;
    for (const std::string& l : gplot_get_recording(dev.get()))
        if (l.rfind("draw_", 0) == 0) removed.push_back(l);
    EXPECT_EQ(removed, shown);

    auto* line = Shape<PVlineTraceC>("LineTrace", "plot_vs([10,9],[0,1])");
    ASSERT_TRUE(line);
    EXPECT_EQ(line->GetHitArea(0), 0.0) << "no shape before the first draw";
    line->Draw(view.get(), nullptr);
    ASSERT_TRUE(line->Shape());
    EXPECT_EQ(line->GetHitArea(0), line->Shape()->GetHitArea(0));
}

TEST_F(ShapeTraceEditing, LimitLinesAreHitOnTheirForbiddenSide) {
    auto* limit = Drawn<PVsimGoalC>("SimGoalTrace", kBox);
    ASSERT_TRUE(limit);
    const int32_t h = PVsimGoalC::BandHeight(*view);
    ASSERT_EQ(h, 100);
    const struct {
        int32_t type;
        PVpointT at;
        int32_t hit;
    } rows[] = {
        // Greater than: the band below the bottom line, handles at its two ends only.
        {PVsimGoalC::GreaterThanE, {500, 1030}, kInside},
        {PVsimGoalC::GreaterThanE, {500, 1100}, kInside},
        {PVsimGoalC::GreaterThanE, {500, 970}, 0},
        {PVsimGoalC::GreaterThanE, {-30, 1000}, kBottomLeft},
        {PVsimGoalC::GreaterThanE, {1030, 1000}, kBottomRight},
        {PVsimGoalC::GreaterThanE, {-30, 0}, 0},
        // Less than: the band above the top line.
        {PVsimGoalC::LessThanE, {500, -30}, kInside},
        {PVsimGoalC::LessThanE, {500, 30}, 0},
        {PVsimGoalC::LessThanE, {1030, 0}, kTopRight},
        // Inside: both bands and the box between; Outside: the box alone.
        {PVsimGoalC::InsideE, {500, -90}, kInside},
        {PVsimGoalC::InsideE, {500, 1090}, kInside},
        {PVsimGoalC::InsideE, {-40, -40}, kTopLeft},
        {PVsimGoalC::OutsideE, {500, -30}, 0},
        {PVsimGoalC::OutsideE, {500, 500}, kInside},
        {PVsimGoalC::OutsideE, {1040, 1040}, kBottomRight},
    };
    for (const auto& r : rows) {
        limit->SetLimitLineType(r.type);
        EXPECT_EQ(limit->HitTestPt(r.at, view.get(), 0), r.hit) << r.type << " at " << r.at.x << "," << r.at.y;
    }
    limit->SetLimitLineType(PVsimGoalC::GreaterThanE);
    limit->Set("InternalExpression", PVvalT::InitChars("plot_vs([9,8,8,9,9],[1,1,2,2,1])"));
    limit->Draw(view.get(), nullptr);
    EXPECT_EQ(Highlighted(limit), (std::vector<std::string>{Rect(1000, 2000, 2000, 2100), Rect(980, 1980, 1020, 2020),
                                                             Rect(1980, 1980, 2020, 2020)}));
}

// A limit line drags the lines of its type: one for a one-sided limit, both for the others, the dragged
// end following the pointer, and the readout shows that end.
TEST_F(ShapeTraceEditing, LimitLinesDragTheirLines) {
    auto* limit = Drawn<PVsimGoalC>("SimGoalTrace", "plot_vs([9,8,8,9,9],[1,1,2,2,1])");
    ASSERT_TRUE(limit);
    const struct {
        int32_t type, hit;
        std::vector<int32_t> flags;
        const char* readout;
    } rows[] = {
        {PVsimGoalC::GreaterThanE, kBottomLeft, {0x40021}, "X = 1.5\nY = 7.5"},
        {PVsimGoalC::GreaterThanE, kBottomRight, {0x40009}, "X = 2.5\nY = 7.5"},
        {PVsimGoalC::LessThanE, kTopLeft, {0x40021}, "X = 1.5\nY = 8.5"},
        {PVsimGoalC::LessThanE, kInside, {0x40001}, "<no readout>"},
        {PVsimGoalC::InsideE, kTopLeft, {0x40071, 0x40021}, "X = 1.5\nY = 8.5"},
        {PVsimGoalC::OutsideE, kBottomRight, {0x40059, 0x40009}, "X = 2.5\nY = 7.5"},
        {PVsimGoalC::EqualE, kInside, {0x40001, 0x40001}, "<no readout>"},
    };
    for (const auto& r : rows) {
        limit->SetLimitLineType(r.type);
        DragC drag;
        EXPECT_EQ(DragAndRead(limit, drag, r.hit, {500, 500}), r.readout) << r.type << " " << r.hit;
        std::vector<int32_t> flags;
        for (const auto& image : drag.Images()) flags.push_back(image->flags);
        EXPECT_EQ(flags, r.flags) << r.type << " " << r.hit;
        CallContextT moved;
        moved.operation = G::kEventMovedE;
        limit->HandleEvent(&moved);
    }
}

TEST_F(ShapeTraceEditing, LineIsHitNearItsEndsAndWithinToleranceOfItsCourse) {
    // (0, 0) to (1000, 10) in page units.
    G* line = Drawn("LineTrace", "plot_vs([10,9.99],[0,1])");
    const struct {
        PVpointT at;
        int32_t hit;
    } rows[] = {{{500, 15}, 1}, {{500, 40}, 0}, {{-15, 5}, 2}, {{1010, 0}, 3}, {{-50, 0}, 0}};
    for (const auto& r : rows) EXPECT_EQ(line->HitTestPt(r.at, view.get(), 0), r.hit) << r.at.x << "," << r.at.y;
    line->Set("UpdateInternalExpressionOnOff", PVvalT::InitInt(0));
    for (const auto& r : rows)
        EXPECT_EQ(line->HitTestPt(r.at, view.get(), 0), r.hit ? kInside : 0) << "locked " << r.at.x << "," << r.at.y;

    // A line of no length is hit only around its point, and no division by its length is made.
    G* dot = Drawn("LineTrace", "plot_vs([10,10],[0,0])");
    for (const auto& r : {std::pair{PVpointT{15, 15}, 2}, {PVpointT{30, 0}, 0}, {PVpointT{0, 35}, 0}})
        EXPECT_EQ(dot->HitTestPt(r.first, view.get(), 0), r.second) << r.first.x << "," << r.first.y;

    // Far out on a large page the products of the test pass 32 bits: (0, 0) to (10^6, 10^5).
    G* far = Drawn("LineTrace", "plot_vs([10,-90],[0,1000])");
    EXPECT_EQ(far->HitTestPt({500000, 50000}, view.get(), 0), 1);
    EXPECT_EQ(far->HitTestPt({500000, 50100}, view.get(), 0), 0);
}

TEST_F(ShapeTraceEditing, ALockedPolygonIsMovedWholeAndShowsNoVertexHandles) {
    G* polygon = Drawn("PolygonTrace", "plot_vs([10,9,10],[0,1,2])");
    EXPECT_EQ(polygon->HitTestPt({1000, 1000}, view.get(), 0), 2) << "its second vertex";
    const size_t editable = Highlighted(polygon).size();
    polygon->Set("UpdateInternalExpressionOnOff", PVvalT::InitInt(0));
    for (const auto& r : {std::pair{PVpointT{1000, 1000}, kInside}, {PVpointT{0, 0}, kInside},
                          {PVpointT{1000, 500}, kInside}, {PVpointT{5000, 5000}, 0}})
        EXPECT_EQ(polygon->HitTestPt(r.first, view.get(), 0), r.second) << r.first.x << "," << r.first.y;
    const std::vector<std::string> locked = Highlighted(polygon);
    EXPECT_LT(locked.size(), editable) << "no vertex squares";
    for (const std::string& l : locked) EXPECT_EQ(l.rfind("draw_rectangle", 0), std::string::npos) << l;
    // The handles come back with the lock released.
    polygon->Set("UpdateInternalExpressionOnOff", PVvalT::InitInt(1));
    EXPECT_EQ(Highlighted(polygon).size(), editable);
}

TEST_F(ShapeTraceEditing, DraggingAMaskCornerShowsTheReadoutAndMovesOnlyThatCorner) {
    G* box = Drawn("BoxTrace", kBox);
    const struct {
        int32_t hit;
        int32_t flags;
        const char* readout;
        PVrectT moved;
    } rows[] = {
        {kTopLeft, 0x62, "X = 0.5\nY = 10.2", PVrectT::Init(-200, 500, 1000, 1000)},
        {kBottomLeft, 0x32, "X = 0.5\nY = 9.2", PVrectT::Init(0, 500, 800, 1000)},
        {kTopRight, 0x4a, "X = 1.5\nY = 10.2", PVrectT::Init(-200, 0, 1000, 1500)},
        {kBottomRight, 0x1a, "X = 1.5\nY = 9.2", PVrectT::Init(0, 0, 800, 1500)},
        {kInside, 2, "<no readout>", PVrectT::Init(-200, 500, 800, 1500)},
    };
    for (const auto& r : rows) {
        box->Set("InternalExpression", PVvalT::InitChars(kBox));
        box->Draw(view.get(), nullptr);
        DragC drag;
        EXPECT_EQ(DragAndRead(box, drag, r.hit, {500, -200}), r.readout) << r.hit;
        ASSERT_EQ(drag.Images().size(), 1u);
        EXPECT_EQ(drag.Images()[0]->flags, r.flags) << r.hit;
        EXPECT_EQ(Moved(box, r.hit, {500, -200}), 1);
        box->Draw(view.get(), nullptr);
        EXPECT_EQ(box->GetBbox(), r.moved) << r.hit;
        // The move's end removes the readout.
        CallContextT moved;
        moved.operation = G::kEventMovedE;
        box->HandleEvent(&moved);
        EXPECT_EQ(box->ReadoutText(), nullptr);
    }
    EXPECT_EQ(Internal(box), "plot_vs([10.200000,9.200000,9.200000,10.200000,10.200000],[0.500000,0.500000,1.500000,1.500000,0.500000])");
}

// Page units round a value: an edge or vertex the drag did not move keeps its value exactly.
TEST_F(ShapeTraceEditing, WhatADragDoesNotMoveKeepsItsValue) {
    G* box = Drawn("BoxTrace", "plot_vs([9.12345,8.5,8.5,9.12345,9.12345],[1.00037,1.00037,2,2,1.00037])");
    Moved(box, kBottomRight, {500, 500});
    EXPECT_EQ(Internal(box), "plot_vs([9.123450,8.000000,8.000000,9.123450,9.123450],"
                             "[1.000370,1.000370,2.500000,2.500000,1.000370])");
    G* polygon = Drawn("PolygonTrace", "plot_vs([9.12345,9.00001,8.77777],[0.33333,1.5,2.00005])");
    Moved(polygon, 2, {0, -1000});
    EXPECT_EQ(Internal(polygon), "plot_vs([9.123450,10.000000,8.777770],[0.333330,1.500000,2.000050])");
}

TEST_F(ShapeTraceEditing, MovingAShapeRewritesOnlyItsNumbers) {
    // A hand-written name in the line's first y item stays when its end is dragged.
    PVdssObjC* dss = plot->GetDatasetObject();
    ASSERT_TRUE(dss);
    auto* ymax = new PVexpressC(dss->GetLink(), StringC("ymax"), StringC("9.5"), PVexpressC::OrdinaryE);
    dss->AddExpression(ymax);
    ymax->Activate();
    G* line = Drawn("LineTrace", "plot_vs([ymax,9],[0,1])");
    ASSERT_FALSE(line->VertexList().empty());
    DragC drag;
    DragAndRead(line, drag, 3, {1000, 0});
    EXPECT_EQ(Moved(line, 3, {1000, 0}), 1);
    EXPECT_EQ(Internal(line), "plot_vs([ymax,9.000000],[0.000000e0,2.000000e0])");

    // A polygon's vertex, its edge and the whole polygon.
    G* polygon = Drawn("PolygonTrace", "plot_vs([10,9,10],[0,1,2])");
    const struct {
        int32_t hit;
        const char* text;
    } rows[] = {{2, "plot_vs([10.000000,8.000000,10.000000],[0.000000e0,1.000000e0,2.000000e0])"},
                {-2, "plot_vs([10.000000,7.000000,9.000000],[0.000000e0,1.000000e0,2.000000e0])"},
                {kInside, "plot_vs([9.000000,6.000000,8.000000],[0.000000e0,1.000000e0,2.000000e0])"}};
    for (const auto& r : rows) {
        DragC d;
        const std::string readout = DragAndRead(polygon, d, r.hit, {0, 1000});
        if (r.hit == 2) { EXPECT_EQ(readout, "X = 1.0\nY = 8.0"); }
        Moved(polygon, r.hit, {0, 1000});
        EXPECT_EQ(Internal(polygon), r.text) << r.hit;
        polygon->Draw(view.get(), nullptr);
    }

    // The pointer moves its origin; the circle its centre.
    G* pointer = Drawn("PointerTrace", "plot_vs([5],[2])");
    DragC d;
    EXPECT_EQ(DragAndRead(pointer, d, kInside, {1000, 1000}), "X = 3.0\nY = 4.0");
    Moved(pointer, kInside, {1000, 1000});
    EXPECT_EQ(Internal(pointer), "plot_vs([4],[3])");
    G* circle = Drawn("CircleTrace", "plot_vs([5,5,4,6],[1,3,2,2])");
    Moved(circle, kInside, {1000, 0});
    EXPECT_EQ(Internal(circle), "expand(circle(3.000000E0 +j* 5.000000E0, 1.000000E0, 4))");
}

} // namespace
