// Trace icons: the style sample of each trace type, drawn in the trace's colour, pen and symbol; the
// icons' equality (the font does not count), their properties and their copies.
#include "../view/ViewTestSupport.h"
#include "TraceTestSupport.h"

#include "model/PVgocFactoryC.h"
#include "trace/PVtraceIconC.h"
#include "trace/PVtraceIconSample.h"
#include "trace/pvs_plot_kinds.h"

#include <algorithm>
#include <cstdlib>
#include <set>
#include <string>

namespace {

// A box of 600 by 120 page units: dx 100, dy 20.
PVtraceIconSampleT sampleOf(int32_t type, bool decoration, PVrectT box = PVrectT::Init(0, 0, 120, 600)) {
    // The rectangle's arguments run top, left, bottom, right, so the default box is 600 wide and
    // 120 high. The steps dx and dy are a sixth of the width and of the height.
    PVtraceIconGeometryT g;
    g.box = box;
    g.traceType = type;
    g.decoration = decoration;
    g.lineThickness = 2;
    g.pixelSize = 1;
    // Sets the width of a bus level change: 360 / 36 = 10 units, whatever the size of the box.
    g.drawResolution = 360;
    return pvs_trace_icon_sample(g);
}

// y grows downwards, so a height is the bottom less y: a point at y 40 in a box ending at 120
// stands 80 high.
std::vector<int32_t> heights(const std::vector<PVpointT>& points, int32_t bottom) {
    std::vector<int32_t> out;
    for (const PVpointT& p : points)
        out.push_back(bottom - p.y);
    return out;
}

TEST(TraceIconSample, EachTraceTypeHasItsOwnSample) {
    struct {
        int32_t type;
        bool decoration;
        // Decoration adds symbols to types 1 and 9, arrowheads to type 2 and filled bars to type
        // 3. Types 4, 7 and 8 have their five symbols even without it.
        size_t polylines, arrowheads, filledBars, symbols;
    } const cases[] = {
        {0, false, 1, 0, 0, 0}, {1, false, 1, 0, 0, 0}, {1, true, 1, 0, 0, 5},  {9, true, 1, 0, 0, 5},
        {2, false, 5, 0, 0, 0}, {2, true, 5, 5, 0, 0},  {3, false, 5, 0, 0, 0}, {3, true, 5, 0, 5, 0},
        {4, false, 0, 0, 0, 5}, {8, false, 0, 0, 0, 5}, {5, true, 1, 0, 0, 0},  {6, false, 2, 0, 0, 0},
        {7, false, 5, 0, 0, 5},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type) + (c.decoration ? " decorated" : ""));
        const PVtraceIconSampleT s = sampleOf(c.type, c.decoration);
        EXPECT_EQ(s.polylines.size(), c.polylines);
        EXPECT_EQ(s.arrowheads.size(), c.arrowheads);
        EXPECT_EQ(s.filledBars.size(), c.filledBars);
        EXPECT_EQ(s.symbols.size(), c.symbols);
    }
}

TEST(TraceIconSample, ShapesStandOnTheBottomEdgeAtTheirHeights) {
    // Linear: a line at mid-height from dx to the right edge less dx, symbols on it dx apart.
    PVtraceIconSampleT s = sampleOf(1, true);
    // The mid-height is 120 / 2 = 60, and the ends are dx = 100 in from the left and from the
    // right edge.
    EXPECT_EQ(s.polylines[0], (std::vector<PVpointT>{{100, 60}, {500, 60}}));
    EXPECT_EQ(s.symbols.front(), (PVpointT{100, 60}));
    EXPECT_EQ(s.symbols.back(), (PVpointT{500, 60}));

    // Spectral: lines of 4, 5, 6, 5 and 4 dy; arrowheads at their tops, no longer than dy and no wider
    // than a twelfth of the box.
    s = sampleOf(2, true);
    std::vector<PVpointT> tops;
    for (const auto& line : s.polylines) {
        EXPECT_EQ(line.front().y, 120);
        tops.push_back(line.back());
    }
    // With dy = 20 the heights 4, 5, 6, 5 and 4 dy come to 80, 100, 120, 100 and 80. The middle
    // line reaches the top of the box.
    EXPECT_EQ(heights(tops, 120), (std::vector<int32_t>{80, 100, 120, 100, 80}));
    EXPECT_EQ(tops.front().x, 100);
    // The tip is the top of the first line, at y = 120 - 80 = 40. The base lies 8 lower and 4 to
    // each side, well inside the limits of dy = 20 and 600 / 12 = 50, so neither limit cuts this
    // arrowhead.
    EXPECT_EQ(s.arrowheads[0], (std::vector<PVpointT>{{100, 40}, {96, 48}, {104, 48}}));

    // Histogram: adjacent bars dx wide from a twelfth of the box.
    s = sampleOf(3, true);
    // The first bar starts at 600 / 12 = 50 and is 100 wide. Its top at 40 makes it 80 high, like
    // the first spectral line. The fifth starts at 50 + 4 * 100 = 450.
    EXPECT_EQ(s.filledBars[0], PVrectT::Init(40, 50, 120, 150));
    EXPECT_EQ(s.filledBars[4], PVrectT::Init(40, 450, 120, 550));

    // Scatter and density: symbols at 1, 3, 3, 3 and 5 dy.
    EXPECT_EQ(heights(sampleOf(8, false).symbols, 120), (std::vector<int32_t>{20, 60, 60, 60, 100}));
    // Sampled: stems with symbols at 2, 4, 4, 4 and 6 dy.
    s = sampleOf(7, false);
    EXPECT_EQ(heights(s.symbols, 120), (std::vector<int32_t>{40, 80, 80, 80, 120}));
    EXPECT_EQ(s.polylines[0].front(), (PVpointT{100, 120}));

    // Digital: low, high, low, high, low between dy and 5 dy.
    s = sampleOf(5, false);
    // Low is y = 120 - 20 = 100 and high is y = 120 - 100 = 20. The level changes halfway between
    // multiples of dx, at 150, 250, 350 and 450. The ten corners give nine segments, the count the
    // drawing test expects.
    EXPECT_EQ(s.polylines[0], (std::vector<PVpointT>{{100, 100},
                                                     {150, 100},
                                                     {150, 20},
                                                     {250, 20},
                                                     {250, 100},
                                                     {350, 100},
                                                     {350, 20},
                                                     {450, 20},
                                                     {450, 100},
                                                     {500, 100}}));
}

TEST(TraceIconSample, BusRailsCrossAtEveryChange) {
    // w = 360 / 36 = 10, s = (100 - 10) / 2 = 45.
    const PVtraceIconSampleT s = sampleOf(6, false);
    ASSERT_EQ(s.polylines.size(), 2u);
    const auto& low = s.polylines[0];
    const auto& high = s.polylines[1];
    ASSERT_EQ(low.size(), high.size());
    EXPECT_EQ(low.front(), (PVpointT{100, 100}));
    EXPECT_EQ(high.front(), (PVpointT{100, 20}));
    // The first flat part runs s = 45 from x 100 to 145, and the crossing then takes w = 10 to
    // reach the other level at 155.
    EXPECT_EQ(low[1], (PVpointT{145, 100}));
    EXPECT_EQ(low[2], (PVpointT{155, 20}));
    int changes = 0;
    for (size_t i = 0; i < low.size(); ++i) {
        // Both rails turn at the same x and swap levels there, so they cross within each change
        // and do not meet at a corner.
        EXPECT_EQ(low[i].x, high[i].x);
        EXPECT_NE(low[i].y, high[i].y) << "opposite levels at every corner";
        if (i > 0 && low[i].y != low[i - 1].y) ++changes;
    }
    EXPECT_EQ(changes, 4);
    // A first flat of 45, four changes of 10, three flats of 90 between them and a last flat of 50
    // end at x = 505. Two ends and two corners per change make ten points, so each rail has nine
    // segments.
    EXPECT_EQ(low.back().x, 100 + 45 + 4 * 10 + 3 * 90 + 50);
}

TEST(TraceIconSample, AnEmptyBoxGivesDegenerateShapes) {
    // Everything collapses onto the box's one point; only the bus keeps its level changes' width.
    for (int32_t type = 0; type <= 9; ++type) {
        // With dx = 0 the bus formula gives s = (0 - 10) / 2 = -5, so its corners swing around 0
        // instead of meeting there. That is why type 6 is allowed up to 10 in x below.
        const PVtraceIconSampleT s = sampleOf(type, true, PVrectT::Init(0, 0, 0, 0));
        for (const auto& line : s.polylines)
            for (const PVpointT& p : line)
                EXPECT_TRUE(p.y == 0 && std::abs(p.x) <= (type == 6 ? 10 : 0)) << type;
        for (const PVpointT& p : s.symbols)
            EXPECT_EQ(p, (PVpointT{0, 0})) << type;
    }
}

class TraceIcons : public tracetest::TraceTest {};

TEST_F(TraceIcons, FromTheTraceDefaults) {
    SetDefault(14, "TraceType", 3);
    SetDefault(14, "Color", 5);
    SetDefault(14, "SymbolType", 4);
    SetDefault(14, "LineThick", 2);
    SetDefault(14, "FillPattern", 7);
    SetDefault(14, "SymbolsOnOff", 2);
    SetDefault(14, "FontSize", 12);
    SetDefault(14, "Font", PVvalT::InitString("roman"));
    // The factory makes objects by name, so the kinds have to be registered before "TraceIcon" is
    // asked for.
    pvs_register_plot_kinds();
    PVgocFactoryC factory;
    // The caller owns what the factory returns; the unique_ptr deletes it even if an assertion
    // ends the test early.
    std::unique_ptr<PVgocC> made(factory.create("TraceIcon", PVvalT::Null(), PVvalT::Null()));
    auto* icon = dynamic_cast<PVtraceIconC*>(made.get());
    ASSERT_TRUE(icon);
    EXPECT_EQ(icon->GoTypeId(), 33);
    EXPECT_EQ(icon->TypeName(), StringC("TraceIcon"));
    EXPECT_EQ(icon->LineType(), 3) << "a new trace's line type comes from the default named TraceType";
    // The default named TraceType went into the line type, so the icon's own trace type is 1 and
    // not 3.
    EXPECT_EQ(icon->TraceType(), 1);
    EXPECT_EQ(icon->Color(), 5);
    EXPECT_EQ(icon->SymbolType(), 4);
    EXPECT_EQ(icon->LineWidth(), 2);
    EXPECT_EQ(icon->FillPattern(), 7);
    // Any nonzero SymbolsOnOff counts as decoration; the default here is 2.
    EXPECT_TRUE(icon->Decoration());
    EXPECT_EQ(icon->Font(), StringC("roman"));
    // The box takes its height from the font size and is five times as wide: 12 high and 60 wide.
    EXPECT_EQ(icon->GetBbox(), PVrectT::Init(0, 0, 12, 60));
}

TEST_F(TraceIcons, PropertiesReadAndWrite) {
    // The arguments are colour, symbol type, line type, thickness, decoration, trace type and fill
    // pattern. No size is among them, so "FontSize" reads 0 until it is set.
    PVtraceIconC icon(3, 2, 1, 4, true, 2, 6);
    PVvalT out;
    const std::pair<const char*, int32_t> ints[] = {{"FillPattern", 6}, {"LineType", 1},  {"LineThick", 4},
                                                    {"SymbolType", 2},  {"TraceType", 2}, {"FontSize", 0}};
    for (const auto& [name, value] : ints) {
        ASSERT_EQ(icon.Get(name, out), 1) << name;
        EXPECT_EQ(out.AsInt(), value) << name;
    }
    ASSERT_EQ(icon.Get("Color", out), 1);
    // The colour comes back as a value of the colour type, not as a plain integer, though it can
    // still be read as one.
    EXPECT_EQ(out.Type(), PVcolorE);
    EXPECT_EQ(out.AsInt(), 3);
    ASSERT_EQ(icon.Get("SymbolsOnOff", out), 1);
    // The decoration is answered as the text TRUE or FALSE, not as a number.
    EXPECT_EQ(out.AsString(), StringC("TRUE"));
    PVtraceIconC plain(3, 2, 1, 4, false, 2, 6);
    plain.Get("SymbolsOnOff", out);
    EXPECT_EQ(out.AsString(), StringC("FALSE"));

    // The size: never below 0; the steps leave the box until the next "FontSize".
    EXPECT_EQ(icon.Set("FontSize", PVvalT::InitReal(3.7)), 1);
    EXPECT_EQ(icon.Size(), 3);
    // 3.7 is cut to 3, and the box follows with a height of 3 and a width of 5 * 3 = 15.
    EXPECT_EQ(icon.GetBbox(), PVrectT::Init(0, 0, 3, 15));
    EXPECT_EQ(icon.Set("FontSize", PVvalT::InitInt(-5)), 1);
    EXPECT_EQ(icon.Size(), 0);
    EXPECT_EQ(icon.GetBbox(), PVrectT::Init(0, 0, 0, 0));
    EXPECT_EQ(icon.Set("FontSizeLarger", PVvalT::InitInt(2)), 1);
    EXPECT_EQ(icon.Size(), 2);
    // The step has raised the size to 2, but the box is still the empty one made by the last
    // "FontSize". Code that needs the new extent has to set "FontSize" itself.
    EXPECT_EQ(icon.GetBbox(), PVrectT::Init(0, 0, 0, 0));
    EXPECT_EQ(icon.Set("FontSizeSmaller", PVvalT::InitReal(5.9)), 1);
    // 2 less 5.9 would be negative, so the size stops at 0.
    EXPECT_EQ(icon.Size(), 0);
    EXPECT_EQ(icon.Set("FontSize", PVvalT::InitInt(2147483647)), 1);
    EXPECT_EQ(icon.Size(), 100000000);
    // The width is limited separately: five times the limited size would be 500000000, so it too
    // stops at 100000000.
    EXPECT_EQ(icon.GetBbox().right, 100000000) << "the size and the box width stay within the page units";
    // Wrong value types change nothing.
    icon.Set("FontSize", PVvalT::InitInt(4));
    EXPECT_EQ(icon.Set("FontSize", PVvalT::InitString("9")), 0);
    EXPECT_EQ(icon.Set("FontSizeLarger", PVvalT::Null()), 0);
    EXPECT_EQ(icon.Set("Font", PVvalT::InitInt(3)), 0);
    EXPECT_EQ(icon.Size(), 4);
    EXPECT_EQ(icon.Set("Font", PVvalT::InitString("script")), 1);
    EXPECT_EQ(icon.Font(), StringC("script"));
    // Other names are the graphic object's.
    EXPECT_EQ(icon.Set("Color", PVvalT::InitInt(9)), 1);
    EXPECT_EQ(icon.Color(), 9);
}

TEST_F(TraceIcons, IconsCompareByStyleAndSizeButNotByFont) {
    PVtraceIconC base(3, 2, 1, 4, true, 2, 6);
    PVtraceIconC otherFont(base);
    otherFont.Set("Font", PVvalT::InitString("gothic"));
    EXPECT_TRUE(base == otherFont);
    // Each value differs from the base icon's: colour 4 against 3, line type 2 against 1,
    // thickness 1 against 4 and size 9 against 0.
    struct {
        const char* name;
        PVvalT value;
    } const changes[] = {
        {"Color", PVvalT::InitInt(4)},
        {"LineType", PVvalT::InitInt(2)},
        {"LineThick", PVvalT::InitInt(1)},
        {"FontSize", PVvalT::InitInt(9)},
    };
    for (const auto& c : changes) {
        // A fresh copy for each row keeps the icons apart in one property only, so a failure
        // points to that property.
        PVtraceIconC other(base);
        other.Set(c.name, c.value);
        EXPECT_FALSE(base == other) << c.name;
        EXPECT_TRUE(base != other) << c.name;
    }
    // These four are varied through the constructor, with one argument changed from the base each
    // time.
    EXPECT_FALSE(base == PVtraceIconC(3, 5, 1, 4, true, 2, 6)) << "symbol type";
    EXPECT_FALSE(base == PVtraceIconC(3, 2, 1, 4, false, 2, 6)) << "decoration";
    EXPECT_FALSE(base == PVtraceIconC(3, 2, 1, 4, true, 3, 6)) << "trace type";
    EXPECT_FALSE(base == PVtraceIconC(3, 2, 1, 4, true, 2, 7)) << "fill pattern";
}

TEST_F(TraceIcons, ACopyKeepsEveryField) {
    PVtraceIconC icon(3, 2, 1, 4, true, 6, 6);
    icon.Set("FontSize", PVvalT::InitInt(10));
    icon.Set("Font", PVvalT::InitString("italic"));
    // Copy hands the new object back through this reference and the caller has to delete it, hence
    // the unique_ptr right after the call.
    PVgocC* made = nullptr;
    ASSERT_EQ(icon.Copy(made, nullptr), 1);
    std::unique_ptr<PVgocC> owned(made);
    auto* copy = dynamic_cast<PVtraceIconC*>(made);
    ASSERT_TRUE(copy);
    EXPECT_TRUE(*copy == icon);
    // Equality leaves the font out, so the font needs a check of its own here.
    EXPECT_EQ(copy->Font(), StringC("italic"));
    EXPECT_EQ(copy->GoTypeId(), 33);
    EXPECT_EQ(copy->TypeName(), StringC("TraceIcon"));
    EXPECT_EQ(copy->GetBbox(), icon.GetBbox());
}

class TraceIconDrawing : public viewtest::ViewOnRecorder {
protected:
    // These defaults are shared with other tests in the program, so they are emptied both before
    // and after each test.
    tracetest::DefaultsT& defaults = tracetest::defaults();
    void SetUp() override {
        ViewOnRecorder::SetUp();
        defaults.values.clear();
        pvs_install_defaults(&defaults);
        defaults.values[{14, "FontSize"}] = PVvalT::InitInt(20);
    }
    void TearDown() override {
        // Uninstalled before the values are cleared and the view is torn down, so that no later
        // test still reads through this table.
        pvs_install_defaults(nullptr);
        defaults.values.clear();
        ViewOnRecorder::TearDown();
    }
};

TEST_F(TraceIconDrawing, EachTypeDrawsItsSampleInTheIconsColourPenAndSymbol) {
    // Per type: line segments, polygons (arrowheads), rectangles and markers drawn.
    struct {
        int32_t type;
        bool decoration;
        // Lines are counted as single segments: five bar outlines of four sides make 20, the
        // digital trace has 9, and the two bus rails have 9 each, 18 together.
        size_t lines, polygons, rects, markers;
    } const cases[] = {
        {1, true, 1, 0, 0, 5},  {2, true, 5, 5, 0, 0},   {3, true, 20, 0, 5, 0}, {4, false, 0, 0, 0, 5},
        {5, false, 9, 0, 0, 0}, {6, false, 18, 0, 0, 0}, {7, false, 5, 0, 0, 5}, {8, false, 0, 0, 0, 5},
    };
    // The device marker of symbol type 3, as a trace's symbol draws it.
    view->DrawMarker({0, 0}, 3, -1);
    PVviewC::FlushMarkerBatch(dev.get());
    std::string symbolMarker;
    // The last set_marker wins; 11 is the length of "set_marker " with its blank, so what is left
    // is the arguments.
    for (const std::string& l : gplot_get_recording(dev.get()))
        if (l.rfind("set_marker ", 0) == 0) symbolMarker = l.substr(11);
    ASSERT_FALSE(symbolMarker.empty());
    for (const auto& c : cases) {
        SCOPED_TRACE("type " + std::to_string(c.type));
        // Drops the reference marker and the case before, so that the counts below belong to this
        // icon alone.
        gplot_clear_recording(dev.get());
        PVtraceIconC icon(/*colour*/ 6, /*symbol*/ 3, /*line type*/ 2, /*thickness*/ 1, c.decoration, c.type,
                          /*fill*/ 4);
        // In the order top, left, bottom, right: 100 wide and 20 high, starting away from the
        // origin.
        icon.SetBbox(PVrectT::Init(100, 50, 120, 150));
        EXPECT_EQ(icon.Draw(view.get(), nullptr), 1);
        // Lines and markers are collected in batches. Both batches have to be flushed before the
        // recording is read, or the counts would come out too low.
        view->FlushPrimitiveBatch();
        PVviewC::FlushMarkerBatch(dev.get());
        size_t lines = 0, polygons = 0, rects = 0, markers = 0;
        std::set<std::string> colours, markerTypes, lineTypes;
        for (const std::string& l : gplot_get_recording(dev.get())) {
            const std::string name = l.substr(0, l.find(' '));
            const std::string args = l.size() > name.size() ? l.substr(name.size() + 1) : "";
            if (name == "draw_line_world") ++lines;
            // A batched command stands for several shapes and has their number as its first
            // argument. stoi reads that number and stops at the blank after it, so single and
            // batched drawing give the same totals.
            if (name == "draw_segments_world") lines += size_t(std::stoi(args));
            if (name == "draw_polygon_world") ++polygons;
            if (name == "draw_rectangle2_world") ++rects;
            if (name == "draw_rectangles_world") rects += size_t(std::stoi(args));
            if (name == "draw_marker_world") ++markers;
            if (name == "draw_markers_world") markers += size_t(std::stoi(args));
            if (name == "set_foreground_color") colours.insert(args);
            if (name == "set_marker") markerTypes.insert(args);
            if (name == "set_line_type") lineTypes.insert(args);
        }
        EXPECT_EQ(lines, c.lines);
        EXPECT_EQ(polygons, c.polygons);
        EXPECT_EQ(rects, c.rects);
        EXPECT_EQ(markers, c.markers);
        // Comparing the whole set means that one shape drawn in another colour fails the test, not
        // only a missing 6.
        EXPECT_EQ(colours, std::set<std::string>{"6"}) << "everything in the icon's colour";
        // Works both ways: line type 2 has to be set when lines are expected, and must not be set
        // for the types that draw only symbols.
        EXPECT_EQ(lineTypes.count("2") == 1, c.lines > 0) << "lines in the icon's line type";
        if (c.markers) {
            EXPECT_EQ(markerTypes, std::set<std::string>{symbolMarker}) << "the icon's symbol";
        }
    }
}

} // namespace
