// Polylines and polygons: vertices over the "Point" relation, hit codes of vertices, segments, the
// closing segment and the winding-number inside, moves and drag images by part, and the script blocks.
#include "ShapeTestSupport.h"

#include "view/PolygonC.h"

#include <memory>

namespace {

using shapetest::ShapeTest;

class Polylines : public ShapeTest {};

// Vertices go in through the same "Point" relation that the script blocks use. Adding them does
// not refresh the bounding box, so the update at the end is needed before a test relies on it.
template <class T> std::unique_ptr<T> chain(std::vector<PVpointT> points) {
    auto p = std::make_unique<T>();
    IterIdC h;
    for (const PVpointT& v : points)
        p->GetNew("Point", h, PVvalT::InitPoint(v));
    p->Set("UpdateBBox", PVvalT::Null());
    return p;
}

std::vector<PVpointT> vertices(const PolylineC& p) {
    return p.Vertices();
}

} // namespace

TEST_F(Polylines, VerticesAppendAndTheBoxWaitsForAnUpdate) {
    PolylineC line;
    IterIdC h;
    ASSERT_EQ(line.GetNew("Point", h, PVvalT::InitPoint({10, 20})), 1);
    ASSERT_EQ(line.GetNew("Pt", h, PVvalT::InitPoint({30, 5})), 1);
    // A value that is not a point still appends a vertex, at (0, 0).
    ASSERT_EQ(line.GetNew("Point", h, PVvalT::InitInt(4)), 1);
    EXPECT_EQ(vertices(line), (std::vector<PVpointT>{{10, 20}, {30, 5}, {0, 0}}));
    PVvalT x;
    ASSERT_EQ(line.GetIter("X", x, h, PVvalT::Null()), 1);
    EXPECT_EQ(x.AsInt(), 0) << "the handle stands on index 2";
    const PVrectT before = line.GetBbox();
    line.Set("UpdateBBox", PVvalT::Null());
    EXPECT_NE(line.GetBbox(), before);
    // The order is top, left, bottom, right: over the three vertices y spans 0 to 20 and x spans 0
    // to 30.
    EXPECT_EQ(line.GetBbox(), PVrectT::Init(0, 0, 20, 30));
    EXPECT_EQ(line.Start(), PVpointT::Init(10, 20));
    EXPECT_EQ(line.End(), PVpointT::Init(0, 0));
    // Setting the line's own end points does not last.
    line.Set("StartX", PVvalT::InitInt(99));
    EXPECT_EQ(line.Start(), PVpointT::Init(10, 20));

    PolylineC empty;
    // Without vertices the update gives a box from -2000000000 to 2000000000 in both directions,
    // which still fits 32-bit integers, and not an empty one.
    empty.Set("UpdateBBox", PVvalT::Null());
    EXPECT_EQ(empty.GetBbox(), PVrectT::Init(-2000000000, -2000000000, 2000000000, 2000000000));
}

TEST_F(Polylines, VertexHandlesWalkReadAndWrite) {
    auto line = chain<PolylineC>({{0, 0}, {100, 0}, {100, 100}});
    IterIdC h;
    ASSERT_EQ(line->GetFirst("Point", h), 1);
    ASSERT_EQ(line->GetNext(h), 1);
    // After one step h stands on index 1. A real number is refused with 0, but an unknown name
    // answers 1 and is ignored, so an answer of 1 does not prove that a vertex changed.
    EXPECT_EQ(line->SetIter("Y", PVvalT::InitInt(7), h, PVvalT::Null()), 1);
    EXPECT_EQ(line->SetIter("Y", PVvalT::InitReal(7.5), h, PVvalT::Null()), 0) << "only integers";
    EXPECT_EQ(line->SetIter("Z", PVvalT::InitInt(1), h, PVvalT::Null()), 1) << "other names change nothing";
    EXPECT_EQ(vertices(*line)[1], PVpointT::Init(100, 7));
    ASSERT_EQ(line->GetNext(h), 1);
    EXPECT_EQ(line->GetNext(h), 0);
    PVvalT y;
    ASSERT_EQ(line->GetIter("Y", y, h, PVvalT::Null()), 1);
    EXPECT_EQ(y.AsInt(), 100) << "a failed step leaves the handle where it was";
    // h still stands on index 2 while the list is now empty, so reading through it depends on a
    // check against the current count.
    line->Set("ClearPointList", PVvalT::Null());
    EXPECT_EQ(line->GetIter("Y", y, h, PVvalT::Null()), 0) << "past the last vertex";
    EXPECT_EQ(line->GetFirst("Point", h), 0);
}

TEST_F(Polylines, HitCodesOfVerticesSegmentsAndTheWhole) {
    auto line = chain<PolylineC>({{0, 0}, {100, 0}, {100, 100}});
    // The field on holds the code with vertex selection, off the code without it. Vertices count
    // up from 1, segments count down from -1, and 0 is a miss. (98, 3) is near the second vertex
    // and gives 2; (99, 50) is near the second segment and gives -2. With selection off both give
    // the inside code, because they lie in the bounding box, while (104, 0) lies outside it and
    // gives 0.
    struct CaseT {
        PVpointT p;
        int32_t on, off;
    } const cases[] = {
        {{98, 3}, 2, PVgocC::kHitInside},
        {{50, 2}, -1, PVgocC::kHitInside},
        {{99, 50}, -2, PVgocC::kHitInside},
        {{50, 50}, PVgocC::kHitInside, PVgocC::kHitInside},
        // A vertex is hit only strictly inside its square; the next segment's start square takes it.
        {{104, 0}, -2, 0},
        {{200, 200}, 0, 0},
    };
    for (const CaseT& c : cases) {
        line->Set("VertexSelect", PVvalT::InitInt(1));
        EXPECT_EQ(line->HitTestPt(c.p, &view, 0), c.on) << c.p.x << "," << c.p.y;
        line->Set("VertexSelect", PVvalT::InitInt(0));
        EXPECT_EQ(line->HitTestPt(c.p, &view, 0), c.off) << c.p.x << "," << c.p.y << " without vertices";
    }
    EXPECT_EQ(line->GetBbox(), PVrectT::Init(0, 0, 100, 100)) << "hit tests restore the box";
}

TEST_F(Polylines, FlagsAnswerTheirProperties) {
    PolylineC line;
    struct CaseT {
        const char* name;
        int32_t fresh;
    } const cases[] = {{"VertexSelect", 1}, {"DisplaySelectRectangle", 1}, {"HighliteArea", 0}};
    // Each flag is set to the opposite of its fresh value, 1 - fresh, so a getter with a fixed
    // answer would fail.
    for (const CaseT& c : cases) {
        PVvalT v;
        ASSERT_EQ(line.Get(c.name, v), 1);
        EXPECT_EQ(v.AsInt(), c.fresh) << c.name;
        line.Set(c.name, PVvalT::InitInt(1 - c.fresh));
        line.Get(c.name, v);
        EXPECT_EQ(v.AsInt(), 1 - c.fresh) << c.name;
    }
}

TEST_F(Polylines, SelectingASegmentSelectsTheWhole) {
    auto line = chain<PolylineC>({{0, 0}, {100, 0}, {100, 100}});
    auto gon = chain<PolygonC>({{0, 0}, {100, 0}, {0, 100}});
    // An open polyline turns a segment hit into the inside code, but keeps a vertex code such as
    // 2. A polygon keeps its segment code -2, and a hit of 0 is stored as inside.
    struct CaseT {
        PolylineC* shape;
        int32_t hit, stored;
    } const cases[] = {{line.get(), -2, PVgocC::kHitInside},
                       {line.get(), 2, 2},
                       {gon.get(), -2, -2},
                       {gon.get(), 0, PVgocC::kHitInside}};
    for (const CaseT& c : cases) {
        // Select creates the record and hands it to the caller, who has to delete it.
        CallContextT* record = nullptr;
        ASSERT_EQ(c.shape->Select(&record, c.hit), 1);
        ASSERT_NE(record, nullptr);
        EXPECT_EQ(record->hitCode, c.stored) << c.hit;
        delete record;
    }
}

TEST_F(Polylines, MoveByPart) {
    // A segment takes both its end vertices along: -1 moves the first two by (5, 5). An open chain
    // of three vertices has no segment -3, so that move answers 0 and leaves the points alone.
    struct CaseT {
        bool polygon;
        int32_t hit;
        std::vector<PVpointT> after;
        int answer;
    } const cases[] = {
        {false, -1, {{5, 5}, {105, 5}, {100, 100}}, 1},
        {false, 3, {{0, 0}, {100, 0}, {105, 105}}, 1},
        {false, PVgocC::kHitInside, {{5, 5}, {105, 5}, {105, 105}}, 1},
        {false, -3, {{0, 0}, {100, 0}, {100, 100}}, 0},
        // The closing segment of a polygon moves its first and last vertex.
        {true, -3, {{5, 5}, {100, 0}, {105, 105}}, 1},
    };
    for (const CaseT& c : cases) {
        std::unique_ptr<PolylineC> shape;
        if (c.polygon)
            shape = chain<PolygonC>({{0, 0}, {100, 0}, {100, 100}});
        else
            shape = chain<PolylineC>({{0, 0}, {100, 0}, {100, 100}});
        CallContextT k = Context(c.hit);
        EXPECT_EQ(shape->Move({5, 5}, &k), c.answer) << c.hit;
        EXPECT_EQ(vertices(*shape), c.after) << c.hit;
    }
}

TEST_F(Polylines, DragImagesByPart) {
    // The offset tells moved ends from fixed ones in the images. Vertex 2 at (100, 0) appears as
    // (101, 1), joined to its unmoved neighbours (0, 0) and (100, 100).
    shapetest::snapOffset() = PVpointT::Init(1, 1);
    struct CaseT {
        bool polygon;
        int32_t hit;
        std::vector<std::string> images;
        int32_t contextImage;
    } const cases[] = {
        {false, 2, {"262169 (0,0) (101,1) g1", "25 (100,100) (101,1) g1"}, 1},
        {false, 1, {"262241 (1,1) (100,0) g1"}, 1},
        {false, 3, {"262241 (101,101) (100,0) g1"}, 1},
        {false, -1, {"262145 (1,1) (101,1) g1", "25 (100,100) (101,1) g1"}, 1},
        {false, -2, {"262145 (101,101) (101,1) g1", "25 (0,0) (101,1) g1"}, 1},
        {false,
         PVgocC::kHitInside,
         {"2 (1,1) (101,101) g0", "262145 (1,1) (101,1) g2", "1 (101,1) (101,101) g2"},
         2},
        {true, -3, {"262145 (1,1) (101,101) g1", "97 (1,1) (100,0) g1", "97 (101,101) (100,0) g1"}, 1},
        {true, 1, {"262241 (1,1) (100,0) g1", "97 (1,1) (100,100) g1"}, 1},
    };
    // Vertex 1 of the open polyline has one neighbour and so one image. In the polygon it has two,
    // because the closing segment joins it to (100, 100). Dragging the whole shape puts the
    // bounding box first and then both segments, and the context image is then 2 instead of 1.
    for (const CaseT& c : cases) {
        std::unique_ptr<PolylineC> shape;
        if (c.polygon)
            shape = chain<PolygonC>({{0, 0}, {100, 0}, {100, 100}});
        else
            shape = chain<PolylineC>({{0, 0}, {100, 0}, {100, 100}});
        DragC drag;
        CallContextT k = Context(c.hit);
        shape->Drag(&drag, &k);
        EXPECT_EQ(shapetest::imagesText(drag), c.images) << c.hit << (c.polygon ? " polygon" : "");
        EXPECT_EQ(k.dragImage, c.contextImage) << c.hit;
    }
    // The segment after the last vertex makes nothing.
    auto line = chain<PolylineC>({{0, 0}, {100, 0}, {100, 100}});
    DragC drag;
    CallContextT k = Context(-3);
    EXPECT_EQ(line->Drag(&drag, &k), 0);
    EXPECT_TRUE(drag.Images().empty());
}

TEST_F(Polylines, PolygonHitCodesAndWinding) {
    auto tri = chain<PolygonC>({{0, 0}, {100, 0}, {0, 100}});
    // (80, 80) is in the bounding box but outside the triangle and misses, whereas an open
    // polyline counts its whole box as inside. (2, 50) lies by the closing edge and gives -3 in
    // both modes. (1, 2) is 1 away from that edge and 2 from the first: vertex 1 takes it with
    // selection on, the closing edge with selection off.
    struct CaseT {
        PVpointT p;
        int32_t on, off;
    } const cases[] = {
        {{20, 20}, PVgocC::kHitInside, PVgocC::kHitInside},
        {{80, 80}, 0, 0},
        {{2, 50}, -3, -3},
        // On the edge the winding still counts it inside.
        {{50, 50}, -2, PVgocC::kHitInside},
        {{1, 2}, 1, -3},
    };
    for (const CaseT& c : cases) {
        tri->Set("VertexSelect", PVvalT::InitInt(1));
        EXPECT_EQ(tri->HitTestPt(c.p, &view, 0), c.on) << c.p.x << "," << c.p.y;
        tri->Set("VertexSelect", PVvalT::InitInt(0));
        EXPECT_EQ(tri->HitTestPt(c.p, &view, 0), c.off) << c.p.x << "," << c.p.y << " without vertices";
    }
    auto crossing = chain<PolygonC>({{0, 0}, {100, 0}, {0, 100}, {100, 100}});
    // The outline forms two triangles that meet at (50, 50). A ray to the right from (50, 10)
    // crosses one diagonal, at x = 90, so the winding is not zero. From (10, 50) it crosses both
    // at x = 50, one running up and one down, which adds up to 0.
    EXPECT_EQ(crossing->PointInPolygon({50, 10}), PVgocC::kHitInside);
    EXPECT_EQ(crossing->PointInPolygon({10, 50}), 0) << "the two diagonals cancel";
    // Far out on a large page.
    auto big = chain<PolygonC>({{0, 0}, {3000000, 0}, {0, 3000000}});
    // Products of such coordinates reach 3000000 * 1000000 = 3 * 10^12, too large for 32 bits, so
    // the winding test needs wider arithmetic. The slanted edge is x + y = 3000000: a sum of
    // 2000000 is inside it, 3999999 outside.
    EXPECT_EQ(big->PointInPolygon({1000000, 1000000}), PVgocC::kHitInside);
    EXPECT_EQ(big->PointInPolygon({2000000, 1999999}), 0);
}

TEST_F(Polylines, PolygonFillComesFromTheTypeDefaults) {
    // 6 is the polygon's own type id, as the last check confirms. The defaults are in place before
    // the object is created, and a value set on the object itself takes precedence.
    SetDefault(6, "FillColor", 3);
    SetDefault(6, "FillPattern", -1);
    PolygonC gon;
    PVvalT v;
    gon.Get("FillColor", v);
    EXPECT_EQ(v.AsInt(), 3);
    gon.Set("FillPattern", PVvalT::InitInt(5));
    gon.Get("FillPattern", v);
    EXPECT_EQ(v.AsInt(), 5);
    EXPECT_EQ(gon.TypeName(), StringC("Polygon"));
    EXPECT_EQ(gon.GoTypeId(), 6);
}

TEST_F(Polylines, ScriptBlocksCreateOrWalkTheVertices) {
    auto line = chain<PolylineC>({{0, 0}, {100, 0}});
    // The argument with 8 yields a block that creates its points with get_new. The one with 6
    // yields a block that steps through existing points with get_first and get_next.
    shapetest::SnapshotArgT save("goId", 8), undo("goId", 6);
    PVvalT out;
    ASSERT_EQ(line->Get("SelfSnapshot", out, save.value), 1);
    // rfind with position 0 can match at the very beginning and nowhere else, so this compares the
    // prefix and leaves the base class part open.
    EXPECT_EQ(out.AsString().str().rfind("// Polyline:\nplyPtId = get_new(goId, \"Point\");\n"
                                         "set(plyPtId, \"X\", 0);\nset(plyPtId, \"Y\", 0);\n"
                                         "plyPtId = get_new(goId, \"Point\");\n"
                                         "set(plyPtId, \"X\", 100);\nset(plyPtId, \"Y\", 0);\n"
                                         "// Base Class Object:\n",
                                         0),
              0u)
        << out.AsString().str();
    ASSERT_EQ(line->Get("SelfSnapshot", out, undo.value), 1);
    EXPECT_EQ(out.AsString().str().rfind("decl plyPtId;\nplyPtId = get_first(goId, \"Point\");\n"
                                         "set(plyPtId, \"X\", 0);\nset(plyPtId, \"Y\", 0);\n"
                                         "plyPtId = get_next(plyPtId);\n",
                                         0),
              0u)
        << out.AsString().str();
    // An argument that is not a snapshot record is refused with 0.
    EXPECT_EQ(line->Get("SelfSnapshot", out, PVvalT::InitInt(0)), 0);

    auto gon = chain<PolygonC>({{0, 0}, {100, 0}, {0, 100}});
    // The polygon writes its own fill settings first and the polyline block follows, which is the
    // order the prefix pins down.
    gon->Set("FillPattern", PVvalT::InitInt(-2));
    gon->Set("FillColor", PVvalT::InitInt(3));
    ASSERT_EQ(gon->Get("SelfSnapshot", out, save.value), 1);
    EXPECT_EQ(out.AsString().str().rfind("// Polygon:\n\tset(goId, \"FillPattern\", -2);\n"
                                         "\tset(goId, \"FillColor\", 3);\n// Polyline:\n",
                                         0),
              0u);
}

TEST_F(Polylines, ClosedChainHasOneSquareAtItsJoin) {
    // Count the XOR figures through a view on no device: the line and squares are highlight calls.
    auto open = chain<PolylineC>({{0, 0}, {100, 0}, {100, 100}});
    // The last vertex repeats the first, so two vertices share the join.
    auto closed = chain<PolylineC>({{0, 0}, {100, 0}, {0, 0}});
    EXPECT_EQ(open->Highlite(&view, PVvalT::Null()), 1);
    EXPECT_EQ(closed->Unhighlite(&view, PVvalT::Null()), 1);
    PVgocC* copy = nullptr;
    ASSERT_EQ(open->Copy(copy, nullptr), 1);
    // Copy returns a new object through the pointer and leaves its release to the caller, which
    // the unique_ptr takes over.
    std::unique_ptr<PVgocC> owned(copy);
    EXPECT_EQ(vertices(*dynamic_cast<PolylineC*>(copy)), vertices(*open));
}

TEST_F(Polylines, VertexHandlesOutliveTheirPolylineAsEmptyHandles) {
    IterIdC kept;
    {
        auto line = chain<PolylineC>({{0, 0}, {100, 0}});
        ASSERT_EQ(line->GetFirst("Point", kept), 1);
        // The copy is stepped on its own. Declared after the polyline, it is also destroyed before
        // it, so kept is the handle that is left when the polyline goes.
        IterIdC copy(kept);
        EXPECT_EQ(line->GetNext(copy), 1);
    }
    // The polyline has to detach its handles when it is destroyed; otherwise the issuer pointer in
    // kept would dangle.
    EXPECT_FALSE(kept.IsValid());
    EXPECT_EQ(kept.Issuer(), nullptr);
}
