// The marker indicator: the symbol shapes at a drawing resolution, the anchor that stands on the origin,
// sizes and types given by scripts (bad ones refused or made 0), the hit area grown by the selection
// pixels, the origin lines it writes (exact for large page coordinates) and the undo texts of a move.
#include "MarkerWorld.h"

#include "marker/PVmarkerIndicatorC.h"
#include "marker/pvs_marker_symbol.h"
#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "view/PolygonC.h"

#include <regex>

using markertest::MarkerWorld;
using markertest::number;

namespace {

PVpointT pt(int32_t x, int32_t y) {
    return PVpointT::Init(x, y);
}

// Turns points into standard pairs so that a whole outline can be compared in one expectation and
// a failure prints the coordinates. The order is kept, so tests built on it also fix the first
// vertex and the direction of the outline.
std::vector<std::pair<int32_t, int32_t>> pairs(const std::vector<PVpointT>& points) {
    std::vector<std::pair<int32_t, int32_t>> out;
    for (const PVpointT& p : points)
        out.emplace_back(p.x, p.y);
    return out;
}

// A marker placed by hand on t and its indicator.
class MarkerIndicator : public MarkerWorld {
protected:
    // A null marker gives a null indicator, so a failed PlaceAt is caught by the ASSERT_NE on the
    // indicator and needs no check of its own.
    PVmarkerIndicatorC* IndicatorOf(PVtraceMarkerC* m) { return m ? m->Indicator() : nullptr; }
};

} // namespace

// Each row asks for one symbol with its origin at (1000, 2000). Delta turns the triangle over, its
// base going from 2000 - 78 = 1922 to 2000 + 78 = 2078 while the tip stays. The hexagon keeps its
// vertices and changes only its fill pattern, from -2 to -1. A type without a shape, here 7, gives
// no vertices.
TEST(MarkerSymbol, ShapesAtSize6And1000UnitsPerInch) {
    // 1000 div 72 = 13 units a point: d = 78, f = 39; the hexagon's m = 33 and q = 19.
    const struct {
        int32_t type;
        bool delta, line;
        std::vector<std::pair<int32_t, int32_t>> vertices;
        int32_t fill, width;
    } cases[] = {
        {0, false, false, {{961, 1922}, {1039, 1922}, {1000, 2000}}, -2, 0},
        {0, true, false, {{961, 2078}, {1039, 2078}, {1000, 2000}}, -2, 0},
        {1, false, false, {{961, 1922}, {1039, 1922}, {1000, 2000}}, -1, 10},
        {2, false, false, {{967, 2019}, {967, 1981}, {1000, 1961}, {1033, 1981}, {1033, 2019}, {1000, 2039}}, -2, 0},
        {2, true, false, {{967, 2019}, {967, 1981}, {1000, 1961}, {1033, 1981}, {1033, 2019}, {1000, 2039}}, -1, 0},
        {7, false, false, {}, -2, 0},
        {0, false, true,
         {{1000, 125}, {1039, 47}, {961, 47}, {1000, 125}, {1000, 318}, {961, 396}, {1039, 396}, {1000, 318}}, -2, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << "type " << c.type << " delta " << c.delta << " line " << c.line);
        const PVmarkerSymbolT s = pvs_marker_symbol(c.type, c.delta, c.line, 6, 1000, pt(1000, 2000));
        EXPECT_EQ(pairs(s.vertices), c.vertices);
        EXPECT_EQ(s.keepStyle, c.line);
        // A line symbol sets keepStyle, so its fill and width are not compared and the values in
        // its row have no effect.
        if (!c.line) {
            EXPECT_EQ(s.fillPattern, c.fill);
            EXPECT_EQ(s.lineWidth, c.width);
        }
    }
    // The division comes first: 13 * 6 = 78. Multiplying first would give 6000 / 72 = 83 and no
    // longer match the vertices above.
    EXPECT_EQ(pvs_marker_symbol_height(6, 1000), 78);
}

TEST(MarkerSymbol, TheAnchorIsTheTipOfATriangleAndTheCentreOfAHexagon) {
    // The arguments run top, left, bottom, right: x spans 961 to 1039 and y spans 1922 to 2000,
    // the box of the plain triangle at size 6.
    const PVrectT box = PVrectT::Init(1922, 961, 2000, 1039);
    const struct {
        int32_t type;
        bool delta;
        PVpointT anchor;
    } cases[] = {{0, false, pt(1000, 2000)}, {1, false, pt(1000, 2000)}, {0, true, pt(1000, 1922)},
                 {2, false, pt(1000, 1961)}, {2, true, pt(1000, 1961)}};
    // The anchor's x is the middle of the box, (961 + 1039) / 2 = 1000. Its y depends on the
    // shape: the bottom edge 2000 for a plain triangle, the top edge 1922 for a delta one, and the
    // middle 1961 for a hexagon in either style.
    for (const auto& c : cases) {
        const PVpointT a = pvs_marker_symbol_anchor(box, c.type, c.delta);
        EXPECT_EQ(std::make_pair(a.x, a.y), std::make_pair(c.anchor.x, c.anchor.y)) << c.type << " " << c.delta;
    }
    // The bar of a line marker: 2 pixels wide across the box, a triangle of the symbol's height at each end.
    EXPECT_EQ(pairs(pvs_line_marker_bar(500, 100, 900, 78, 1)),
              (std::vector<std::pair<int32_t, int32_t>>{{500, 900}, {539, 978}, {461, 978}, {498, 900},
                                                        {498, 100}, {459, 22}, {539, 22}, {500, 100}}));
}

// One indicator goes through the whole test, so each step starts from the type, size and origin
// the step before it left.
TEST(MarkerSymbol, AnIndicatorPutsItsAnchorOnItsOriginAndRebuildsOnlyForNewSizesAndTypes) {
    PVmarkerIndicatorC indicator;
    indicator.SetOrigin(pt(1000, 2000));
    indicator.BuildSymbol();
    ASSERT_NE(indicator.GetSymbol(), nullptr);
    EXPECT_EQ(pairs(indicator.GetSymbol()->Vertices()),
              (std::vector<std::pair<int32_t, int32_t>>{{961, 1922}, {1039, 1922}, {1000, 2000}}));
    EXPECT_EQ(indicator.GetBbox().bottom, 2000);

    // A moved origin takes the tip along; a hexagon's centre stands on it.
    indicator.SetOrigin(pt(1500, 2500));
    // The tip is the last vertex of a triangle, which is why back() is the point to compare with
    // the origin.
    EXPECT_EQ(pairs(indicator.GetSymbol()->Vertices()).back(), std::make_pair(1500, 2500));
    indicator.Set("MkrIndicatorType", PVvalT::InitInt(2));
    // At size 6 the hexagon spans 1467 to 1533 and 2461 to 2539, so the middles are exactly 1500
    // and 2500.
    const PVrectT hex = indicator.GetSymbol()->GetBbox();
    EXPECT_EQ((hex.top + hex.bottom) / 2, 2500);
    EXPECT_EQ(hex.left + (hex.right - hex.left) / 2, 1500);

    // Types outside 0 to 2 become 0; sizes that are not positive, not integers or the current one change
    // nothing (a symbol moved by hand stays where it was put).
    const struct {
        const char* name;
        PVvalT value;
        int32_t type, size;
    } cases[] = {
        {"MkrIndicatorType", PVvalT::InitInt(5), 0, 6},  {"MkrIndicatorType", PVvalT::InitInt(-1), 0, 6},
        {"MkrIndicatorType", PVvalT::InitInt(1), 1, 6},  {"MkrIndicatorSize", PVvalT::InitInt(0), 1, 6},
        {"MkrIndicatorSize", PVvalT::InitInt(-4), 1, 6}, {"MkrIndicatorSize", PVvalT::InitChars("9"), 1, 6},
        {"MkrIndicatorSize", PVvalT::InitInt(9), 1, 9},
    };
    // The rows build on each other: the expected type and size are the state after all rows so
    // far. The first row falls from type 2 to 0, and size 6 holds through 0, -4 and the text "9"
    // until the integer 9 is taken. Reordering the rows changes the expected values.
    for (const auto& c : cases) {
        indicator.Set(c.name, c.value);
        PVvalT type, size;
        indicator.Get("MkrIndicatorType", type);
        indicator.Get("MkrIndicatorSize", size);
        EXPECT_EQ(type.AsInt(), c.type) << c.name;
        EXPECT_EQ(size.AsInt(), c.size) << c.name;
    }
    CallContextT whole;
    whole.hitCode = PVgocC::kHitInside;
    // Shifting the symbol without its indicator makes a rebuild visible: a symbol built anew would
    // stand on the origin again, 7 units to the left of this one.
    indicator.GetSymbol()->Move(pt(7, 0), &whole);
    const auto moved = pairs(indicator.GetSymbol()->Vertices());
    indicator.Set("MkrIndicatorSize", PVvalT::InitInt(9));
    EXPECT_EQ(pairs(indicator.GetSymbol()->Vertices()), moved);
    indicator.Set("MkrIndicatorType", PVvalT::InitInt(1));
    EXPECT_EQ(pairs(indicator.GetSymbol()->Vertices()), moved) << "the type it has";
    indicator.Set("MkrIndicatorType", PVvalT::InitInt(2));
    EXPECT_EQ(indicator.GetSymbol()->Vertices().size(), 6u) << "another type builds its shape";
}

// The symbol is first moved off its origin by hand, so a colour change that rebuilt the shape
// instead of recolouring it would lose the 7 units and fail the vertex comparison.
TEST_F(MarkerIndicator, AColourChangeRecoloursTheSymbolAndKeepsItsShape) {
    PVtraceMarkerC* m = PlaceAt(20);
    PVmarkerIndicatorC* indicator = IndicatorOf(m);
    ASSERT_NE(indicator, nullptr);
    ASSERT_NE(indicator->GetSymbol(), nullptr);
    CallContextT whole;
    whole.hitCode = PVgocC::kHitInside;
    indicator->GetSymbol()->Move(pt(7, 0), &whole);
    const auto shape = pairs(indicator->GetSymbol()->Vertices());
    // Reads both colours from the symbol itself, not from the marker, to show that the marker's
    // setting reached what is drawn.
    auto colours = [&] {
        PVvalT fill, line;
        indicator->GetSymbol()->Get("FillColor", fill);
        indicator->GetSymbol()->Get("LineColor", line);
        return std::make_pair(fill.AsInt(), line.AsInt());
    };
    const struct {
        int32_t set, fill;
    } cases[] = {{6, 6}, {3, 3}, {-1, std::max(t->Color(), 0)}};
    // Fill and line take the same colour. For -1 the expected colour is the trace's own, with a
    // negative trace colour counted as 0.
    for (const auto& c : cases) {
        ASSERT_EQ(m->Set("MkrIndicatorColor", PVvalT::InitInt(c.set)), 1) << c.set;
        EXPECT_EQ(colours(), std::make_pair(c.fill, c.fill)) << c.set;
        EXPECT_EQ(pairs(indicator->GetSymbol()->Vertices()), shape) << c.set;
    }
    // A mode given as a bare number changes no look; the colour line after it draws the delta symbol.
    ASSERT_EQ(m->Set("MkrMode", PVvalT::InitInt(PVtraceMarkerC::kModeDelta)), 1);
    EXPECT_FALSE(indicator->DeltaStyle());
    ASSERT_EQ(m->Set("MkrIndicatorColor", PVvalT::InitInt(4)), 1);
    EXPECT_TRUE(indicator->DeltaStyle());
    EXPECT_EQ(colours(), std::make_pair(4, 4));
}

TEST(MarkerSymbol, HitsReachTenUnitsBeyondTheSymbolAndNeverAHiddenOne) {
    PVmarkerIndicatorC indicator;
    indicator.SetOrigin(pt(1000, 2000));
    indicator.BuildSymbol();
    // The box is 961 .. 1039 by 1922 .. 2000.
    const struct {
        PVpointT at;
        bool hit;
    } cases[] = {{pt(1000, 1990), true}, {pt(1049, 1960), true}, {pt(1050, 1960), false},
                 {pt(951, 1912), true},  {pt(950, 1960), false}, {pt(1000, 2010), true},
                 {pt(1000, 2011), false}};
    // The grown box runs from 951 to 1049 and from 1912 to 2010, edges included, so 1049 hits and
    // 1050 misses. The box counts, not the outline: at y 1960 the triangle ends near x 1020, yet
    // 1049 is a hit.
    for (const auto& c : cases)
        EXPECT_EQ(indicator.HitTestPt(c.at, nullptr, 0) != 0, c.hit) << c.at.x << "," << c.at.y;
    const struct {
        const char* how;
        std::function<void()> apply, undo;
    } hidden[] = {
        {"invisible", [&] { indicator.SetFlagBits(PVbaseC::FlagInvisibleE, true); },
         [&] { indicator.SetFlagBits(PVbaseC::FlagInvisibleE, false); }},
        {"not selectable", [&] { indicator.SetFlagBits(PVbaseC::FlagNotSelectableE, true); },
         [&] { indicator.SetFlagBits(PVbaseC::FlagNotSelectableE, false); }},
        {"deactivated", [&] { indicator.Set("Deactivate", PVvalT::InitInt(1)); },
         [&] { indicator.Set("Activate", PVvalT::InitInt(1)); }},
    };
    // Each state is undone and the same point must hit again. Otherwise a state left on would let
    // the following rows pass without testing anything.
    for (const auto& h : hidden) {
        h.apply();
        EXPECT_EQ(indicator.HitTestPt(pt(1000, 1990), nullptr, 0), 0) << h.how;
        h.undo();
        EXPECT_NE(indicator.HitTestPt(pt(1000, 1990), nullptr, 0), 0) << h.how;
    }
    // An origin near the end of the coordinate range stands at the edge of the page units, and the grown
    // box does not wrap around.
    indicator.SetOrigin(pt(2147483600, 2147483600));
    // Without the limit the right edge would be 2147483600 + 39 + 10, beyond the largest 32-bit
    // integer. At the limit it is 100000049, so x 100000045 still hits, and the far negative
    // point, where a wrapped edge would land, misses.
    EXPECT_EQ(indicator.GetOrigin(), pt(100000000, 100000000));
    EXPECT_NE(indicator.HitTestPt(pt(100000045, 99999990), nullptr, 0), 0);
    EXPECT_EQ(indicator.HitTestPt(pt(-2147483600, 2147483590), nullptr, 0), 0);
}

TEST(MarkerSymbol, OriginLinesReadBackExactly) {
    PVmarkerIndicatorC indicator;
    indicator.BuildSymbol();
    const struct {
        PVpointT origin;
        const char* x;
        const char* y;
    } cases[] = {{pt(400, -25), "400", "-25"}, {pt(1234567, 7654321), "1234567", "7654321"},
                 {pt(-100000000, 999999), "-1e+08", "999999"},
                 // Beyond the page units the origin stands at their edge, and reads back so.
                 {pt(-2000000001, 999999), "-1e+08", "999999"}};
    // The snapshot is script text that sets the origin on the variable named mk. 1234567 needs
    // seven digits, one more than default stream or %g output keeps, so a shortened number would
    // show here. The exponent form -1e+08 is accepted because it is still exact.
    for (const auto& c : cases) {
        indicator.SetOrigin(c.origin);
        const std::string text = indicator.OriginSnapshot(StringC("mk")).str();
        EXPECT_NE(text.find(std::string("set(mk, \"One5Xorigin\", ") + c.x + ");"), std::string::npos) << text;
        EXPECT_NE(text.find(std::string("set(mk, \"One5Yorigin\", ") + c.y + ");"), std::string::npos) << text;
    }
}

TEST_F(MarkerIndicator, AMarkerStandsOnItsIndicatorAndRefusesAnOriginThatIsNoNumber) {
    PVtraceMarkerC* m = PlaceAt(20);
    PVmarkerIndicatorC* indicator = IndicatorOf(m);
    ASSERT_NE(indicator, nullptr);
    const PVpointT at = m->Position();
    EXPECT_EQ(indicator->GetOrigin().x, at.x);
    EXPECT_EQ(indicator->GetOrigin().y, at.y);
    // The hit answers for the marker.
    HitRecordT record;
    ASSERT_NE(indicator->HitTestPtRecord(at, nullptr, record, 0), 0);
    ASSERT_NE(record.GetCallContext(), nullptr);
    EXPECT_EQ(record.GetCallContext()->objectType, 19);

    // A document line that gives the origin a text is refused; the marker stays on its data point.
    IterIdC handle;
    ASSERT_TRUE(m->GetIterOn(handle, "Kid", indicator));
    // The kind of the value decides, not its content: "12" could be read as a number and is
    // refused all the same. This call goes through the marker's handle for its child, the next one
    // straight to the indicator.
    EXPECT_EQ(m->SetIter("One5Xorigin", PVvalT::InitChars("12"), handle, PVvalT::Null()), 0);
    EXPECT_EQ(indicator->Set("One5Yorigin", PVvalT::InitChars("abc")), 0);
    EXPECT_EQ(indicator->GetOrigin().x, at.x);
    EXPECT_EQ(m->Position().y, at.y);
    EXPECT_EQ(m->IndepValueText(), StringC("20"));
}

// The target (30, 30) lies on the trace, since v(a) equals its time, so the marker can settle
// there and read 30 afterwards.
TEST_F(MarkerIndicator, AMoveRecordsTheOriginBeforeAndAfterUnderConsecutivePlotIds) {
    PVtraceMarkerC* m = PlaceAt(20);
    PVmarkerIndicatorC* indicator = IndicatorOf(m);
    ASSERT_NE(indicator, nullptr);
    // The old origin has to be read before the move, as the undo text is checked against it later.
    const PVpointT from = indicator->GetOrigin();
    const PVpointT to = PVpointT::Init(int32_t(plot->AxisValueToWorld("X Axis", 30.0)),
                                       int32_t(plot->AxisValueToWorld("Y Axis", 30.0)));
    PVvalT record;
    CallContextT call;
    // A move takes the distance from the old origin, not the target point. The same distance goes
    // into the call context and into the command's value.
    call.point = PVpointT::Init(to.x - from.x, to.y - from.y);
    PVvalT arg = PVvalT::InitChars("goId");
    arg.SetContext(&call);
    indicator->Set("MOVE", PVvalT::InitPoint(call.point), arg, &record);
    ASSERT_NE(record.XactionPtr(), nullptr);
    // The match results below point into these two strings, so both must be kept in named
    // variables for as long as a and b are read.
    const std::string undo = record.XactionPtr()->UndoScript().AsString().str();
    const std::string redo = record.XactionPtr()->RedoScript().AsString().str();
    std::smatch a, b;
    const std::regex id("\"PlotId\", (\\d+)\\);");
    ASSERT_TRUE(std::regex_search(undo, a, id)) << undo;
    ASSERT_TRUE(std::regex_search(redo, b, id)) << redo;
    // The undo text takes the first id and the redo text the one after it. Only the step between
    // them is checked, because the starting number depends on what the plot handed out before.
    EXPECT_EQ(std::stoi(b[1]), std::stoi(a[1]) + 1);
    EXPECT_NE(undo.find("\"One5Xorigin\", " + std::to_string(from.x) + ");"), std::string::npos) << undo;
    EXPECT_NE(redo.find("\"One5Xorigin\", " + std::to_string(to.x) + ");"), std::string::npos) << redo;
    // Moving the indicator carries its marker along: the marker now reads the data point at 30,
    // not the one at 20 where it was placed.
    EXPECT_EQ(m->IndepValueText(), StringC("30"));
}
