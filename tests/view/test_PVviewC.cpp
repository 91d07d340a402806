// Views: coordinate mapping, the Port, Extent and Zoom settings, properties, copies and device holders.
#include "ViewTestSupport.h"

#include <cctype>
#include <climits>
#include <random>
#include <string>
#include <vector>

using viewtest::DefaultsScope;
// Value makers for the view's "Get" and "Set".
struct V {
    static PVvalT Int(int32_t i) { return PVvalT::InitInt(i); }
    static PVvalT Real(double d) { return PVvalT::InitReal(d); }
    static PVvalT Rect(const PVrectT& r) { return PVvalT::InitRect(r); }
    static PVvalT Point(const PVpointT& p) { return PVvalT::InitPoint(p); }
};

TEST(PVviewMapping, DefaultViewAnchorsAtThePageHeight) {
    // The defaults are set before the view is made, as its constructor is what reads them. The
    // extent's anchor then lies at the page height, so y goes from 200 to 10000 + 200, while x
    // stays as it is.
    DefaultsScope d({{"PageHeight", 10000}, {"DrawResolution", 1000}});
    PVviewC v;
    EXPECT_EQ(v.PortToExtent({100, 200}), (PVpointT{100, 10200}));
    EXPECT_EQ(v.ExtentToPort({100, 10200}), (PVpointT{100, 200}));
    EXPECT_EQ(v.DefaultMarkerSize(), 50);
    EXPECT_EQ(v.FillPattern(), -1);
    EXPECT_EQ(v.StoredBackgroundColor(), 8);
    EXPECT_EQ(v.ViewId(), v.Uid());
}

struct MapCaseT {
    const char* what;
    // The number of extent units to one page unit.
    double zoom;
    PVrectT extent; // anchored at its top-left corner
    PVpointT in;
    // True maps a page point into the extent, false maps back.
    bool toExtent;
    PVpointT out;
};

class PVviewMap : public ::testing::TestWithParam<MapCaseT> {};

TEST_P(PVviewMap, MapsAsSpecified) {
    const MapCaseT& c = GetParam();
    // The port's anchor is 0, 0, so the extent's anchor and the zoom alone decide the result.
    PVviewC v(c.extent, PVrectT::Init(0, 0, 100, 100), c.zoom, 1);
    const PVpointT got = c.toExtent ? v.PortToExtent(c.in) : v.ExtentToPort(c.in);
    EXPECT_EQ(got.x, c.out.x) << c.what;
    EXPECT_EQ(got.y, c.out.y) << c.what;
}

// Into the extent the results are those of floor(x * zoom + 0.5): at 0.5, 3 gives floor(2.0) = 2,
// -3 gives floor(-1.0) = -1, and -4 and -5 both give -2. Back to the page the fraction is cut, 5 /
// 3 giving 1. An extent whose top is above its bottom in value runs y the other way, 1000 - 30 =
// 970. Sums past the 32-bit range stop at its end instead of wrapping.
INSTANTIATE_TEST_SUITE_P(
    Cases, PVviewMap,
    ::testing::Values(
        MapCaseT{"half zoom rounds half up", 0.5, PVrectT::Init(0, 0, 100, 100), {3, 3}, true, {2, 2}},
        MapCaseT{"negative values truncate toward zero",
                 0.5,
                 PVrectT::Init(0, 0, 100, 100),
                 {-3, -3},
                 true,
                 {-1, -1}},
        MapCaseT{"zoom 1 keeps a negative point", 1, PVrectT::Init(0, 0, 100, 100), {-3, -7}, true, {-3, -7}},
        MapCaseT{"negative halves round up as positive ones do",
                 0.5,
                 PVrectT::Init(0, 0, 100, 100),
                 {-4, -5},
                 true,
                 {-2, -2}},
        MapCaseT{"extent to page truncates", 3, PVrectT::Init(0, 0, 300, 300), {5, 5}, false, {1, 1}},
        MapCaseT{"inverted extent flips y", 1, PVrectT::Init(1000, 0, 0, 1000), {10, 30}, true, {10, 970}},
        MapCaseT{"inverted extent back", 1, PVrectT::Init(1000, 0, 0, 1000), {10, 970}, false, {10, 30}},
        MapCaseT{"inverted overflow saturates up",
                 1,
                 PVrectT::Init(INT_MAX, 0, 0, 1000),
                 {0, -5},
                 true,
                 {0, INT_MAX}},
        MapCaseT{"overflow saturates down",
                 1,
                 PVrectT::Init(INT_MIN, 0, INT_MIN + 10, 1000),
                 {0, -5},
                 true,
                 {0, INT_MIN}}));

// The mapping of a polyline's points, many at a time, gives each point what the mapping of one gives it:
// zooms that round, inverted extents, anchors near the 32-bit ends and points far out, where sums
// saturate and the fast path has to step aside.
TEST(PVviewMapping, ManyPointsMapAsOne) {
    struct ViewT {
        double zoom;
        PVrectT extent;
    };
    const ViewT views[] = {
        {1, PVrectT::Init(0, 0, 100, 100)},           {0.5, PVrectT::Init(0, 0, 100, 100)},
        {0.37, PVrectT::Init(1000, -50, 0, 1000)},    {3.3, PVrectT::Init(-7000, 20, 9000, 4000)},
        {1e-3, PVrectT::Init(5, 5, 6, 6)},            {1e4, PVrectT::Init(0, 0, 100, 100)},
        {1, PVrectT::Init(INT_MAX, 0, 0, 1000)},      {1, PVrectT::Init(INT_MIN, 0, INT_MIN + 10, 1000)},
        {70000, PVrectT::Init(INT_MIN / 2, INT_MAX / 2, INT_MAX / 2, INT_MIN / 2)},
    };
    // A fixed seed makes a failing point come up again on the next run.
    std::mt19937 rng(17);
    // Chosen by hand: the corners of the 32-bit range, and small negative values where rounding
    // and cutting differ.
    std::vector<PVpointT> points = {{0, 0}, {INT_MAX, INT_MIN}, {INT_MIN, INT_MAX}, {-1, 1}, {-3, 3}};
    for (int i = 0; i < 400; ++i) {
        // Mostly near the port, some anywhere in 32 bits.
        const int32_t spread = i % 5 == 0 ? INT_MAX : 20000;
        // The lower end is -INT_MAX and not INT_MIN, since the range is made by negating the
        // spread and INT_MIN has no positive counterpart.
        std::uniform_int_distribution<int32_t> d(-spread, spread);
        points.push_back({d(rng), d(rng)});
    }
    for (const ViewT& w : views) {
        // The zoom is narrowed to float first, so both mappings below work from the same value of,
        // say, 0.37.
        PVviewC v(w.extent, PVrectT::Init(0, 0, 100, 100), float(w.zoom), 1);
        // The results are written through a bare pointer, so the vector has to have its full size
        // beforehand.
        std::vector<GPointT> many(points.size());
        v.PortToExtentMany(points.data(), many.data(), points.size());
        for (size_t i = 0; i < points.size(); ++i) {
            // The mapping of one point is the reference here; its own values are pinned by the
            // cases above.
            const PVpointT one = v.PortToExtent(points[i]);
            ASSERT_EQ((PVpointT{many[i].x, many[i].y}), one)
                << "zoom " << w.zoom << " point " << points[i].x << "," << points[i].y;
        }
    }
}

TEST(PVviewProperties, PortSetsZoomFromTheExtent) {
    PVviewC v(PVrectT::Init(0, 0, 100, 400), PVrectT::Init(0, 0, 100, 100), 1.0, 1);
    // The extent is 400 wide and 100 high. For a port of 200 x 100 the ratios are 2 and 1, and the
    // smaller one becomes the zoom, so the whole port stays visible. The port of 100 x 50 below
    // gives 4 and 2, hence 2.
    ASSERT_EQ(v.Set("Port", V::Rect(PVrectT::Init(0, 0, 100, 200))), 1);
    EXPECT_FLOAT_EQ(v.Zoom(), 1.0f);
    ASSERT_EQ(v.Set("Port", V::Rect(PVrectT::Init(0, 0, 50, 100))), 1);
    EXPECT_FLOAT_EQ(v.Zoom(), 2.0f);
    // An empty Port keeps the Zoom instead of dividing by zero.
    v.Set("Port", V::Rect(PVrectT::Init(0, 0, 0, 100)));
    EXPECT_FLOAT_EQ(v.Zoom(), 2.0f);
    // An extent without width leaves the height alone to decide, 100 / 100 = 1, and the former
    // zoom of 3 is replaced.
    PVviewC flat(PVrectT::Init(0, 0, 100, 0), PVrectT::Init(0, 0, 100, 100), 3.0, 1);
    flat.Set("Port", V::Rect(PVrectT::Init(0, 0, 100, 200)));
    EXPECT_FLOAT_EQ(flat.Zoom(), 1.0f) << "extent width 0";
}

TEST(PVviewProperties, ExtentResizesThePortOrTheZoom) {
    PVviewC v(PVrectT::Init(0, 0, 100, 100), PVrectT::Init(0, 0, 100, 100), 2.0, 1);
    // The zoom stays 2, so the port takes the size of the extent divided by it: 300 / 2 = 150 high
    // and 200 / 2 = 100 wide.
    v.Set("Extent", V::Rect(PVrectT::Init(0, 0, 300, 200)));
    EXPECT_EQ(v.Port(), PVrectT::Init(0, 0, 150, 100));
    EXPECT_FLOAT_EQ(v.Zoom(), 2.0f);
    // With this status bit the roles change: the port stays and the zoom gives way. The width
    // decides, 400 / 100 = 4, although the height would give 300 / 150 = 2.
    v.Set("ViewStatus", V::Int(PVviewC::ZoomFollowsExtentE));
    v.Set("Extent", V::Rect(PVrectT::Init(0, 0, 300, 400)));
    EXPECT_FLOAT_EQ(v.Zoom(), 4.0f);
    EXPECT_EQ(v.Port(), PVrectT::Init(0, 0, 150, 100));
    // A top greater than the bottom is what marks the extent as inverted.
    v.Set("Extent", V::Rect(PVrectT::Init(300, 0, 0, 400)));
    EXPECT_TRUE(v.YInverted());
}

TEST(PVviewProperties, ScaleZoomKeepsThePortCentre) {
    PVviewC v(PVrectT::Init(0, 0, 100, 100), PVrectT::Init(0, 0, 100, 100), 1.0, 1);
    // The extent stays 100 wide, so at zoom 2 the port shrinks to 50. It does so around its centre
    // at 50, 50, hence 25 to 75, and SetZoom(1) widens it again around the same point.
    v.ScaleZoom(2);
    EXPECT_FLOAT_EQ(v.Zoom(), 2.0f);
    EXPECT_EQ(v.Port(), PVrectT::Init(25, 25, 75, 75));
    v.SetZoom(1);
    EXPECT_EQ(v.Port(), PVrectT::Init(0, 0, 100, 100));
}

TEST(PVviewProperties, NamesOfGetAndSet) {
    PVviewC v(PVrectT::Init(0, 0, 100, 100), PVrectT::Init(0, 0, 100, 100), 1.0, 1);
    // 10 is the bits 8 and 2. Clearing 8 leaves 2, and clearing it once more changes nothing, so a
    // bit that is not set is not switched on.
    v.Set("ViewStatus", V::Int(10));
    v.Set("ClearViewStatus", V::Int(8));
    EXPECT_EQ(v.ViewStatus(), 2);
    v.Set("ClearViewStatus", V::Int(8));
    EXPECT_EQ(v.ViewStatus(), 2);
    v.Set("PixelSize", V::Int(250));
    // A pixel size of 250 is not kept as given but reads back as 100.
    EXPECT_EQ(v.GetPixelSize(), 100);
    v.Set("PageId", V::Real(41.5));
    PVvalT out;
    ASSERT_EQ(v.Get("PageId", out), 1);
    EXPECT_EQ(out.AsInt(), 42) << "a real rounds as floor(x + 0.5)";
    // Unlike the page id, the resolution is stored as a real and keeps its fraction.
    v.Set("ScreenResolution", V::Real(96.5));
    v.Get("ScreenResolution", out);
    EXPECT_DOUBLE_EQ(out.AsReal(), 96.5);
    v.Set("PortXformAnchor", V::Point({10, 20}));
    EXPECT_EQ(v.PortXformAnchor(), (PVpointT{10, 20}));
    // Names outside the table, and the wrong direction of one-way names, answer 0 and change nothing.
    PVvalT untouched = V::Int(7);
    EXPECT_EQ(v.Get("Name", untouched), 0);
    // The status can be set by name but not asked for by name; the tests read it through
    // ViewStatus().
    EXPECT_EQ(v.Get("ViewStatus", untouched), 0);
    EXPECT_EQ(untouched.AsInt(), 7);
    // The zoom is not open to Set, which leaves it at 1; SetZoom and ScaleZoom are the ways to
    // change it.
    EXPECT_EQ(v.Set("Zoom", V::Real(3)), 0);
    EXPECT_EQ(v.Set("LayerId", V::Int(3)), 0);
    EXPECT_EQ(v.Set("zoom", V::Real(3)), 0) << "names are case-sensitive";
    EXPECT_FLOAT_EQ(v.Zoom(), 1.0f);
}

TEST(PVviewCopies, CopyKeepsTheViewIdAndResetsThePen) {
    PVviewC v(PVrectT::Init(0, 0, 100, 100), PVrectT::Init(0, 0, 100, 100), 1.0, 1);
    v.MoveTo({5, 5});
    v.SetWindowId(9);
    PVviewC c(v);
    // Equality holds although the uid and the pen position differ, so neither takes part in it.
    // The assignment further down shows the same for the window id.
    EXPECT_TRUE(c == v);
    EXPECT_NE(c.Uid(), v.Uid());
    EXPECT_EQ(c.PenPosition(), (PVpointT{0, 0}));
    EXPECT_EQ(c.WindowId(), 9);
    PVviewC other;
    // A view made on its own gets an id of its own and so is not equal to v.
    EXPECT_TRUE(other != v);
    other.SetWindowId(3);
    other = v;
    EXPECT_TRUE(other == v);
    // A copy made by the constructor takes the window id over, 9 here, whereas assignment leaves
    // the target's own 3.
    EXPECT_EQ(other.WindowId(), 3) << "assignment keeps the window id";
    std::vector<PVviewC*> list{&v, &other};
    // The copies are separate objects that the caller has to free. The first list holds addresses
    // of local views and must not go to pv_delete_view_list.
    std::vector<PVviewC*> copies = pv_copy_view_list(list);
    ASSERT_EQ(copies.size(), 2u);
    EXPECT_TRUE(*copies[0] == v);
    pv_delete_view_list(copies);
    EXPECT_TRUE(copies.empty());
}

TEST(PVviewCopies, ComposedViewClipsTheInnerExtentToTheOuter) {
    PVviewC outer(PVrectT::Init(0, 0, 500, 500), PVrectT::Init(0, 0, 500, 500), 2.0, 1);
    PVviewC inner(PVrectT::Init(100, 100, 400, 400), PVrectT::Init(0, 0, 100, 100), 0.5, 1);
    inner.SetLineWidth(7);
    // The outer view is applied after the inner one: the zooms multiply, 2 * 0.5 = 1, and the
    // inner anchor of 100 is scaled by the outer zoom to 200. The inner extent of 100 to 400
    // becomes 200 to 800 and is cut at 500. The line width and the identity come from the inner
    // view.
    PVviewC both(outer, inner);
    EXPECT_FLOAT_EQ(both.Zoom(), 1.0f);
    EXPECT_EQ(both.ExtentXformAnchor(), (PVpointT{200, 200}));
    EXPECT_EQ(both.Extent(), PVrectT::Init(200, 200, 500, 500)) << "the outer extent ends at 500";
    EXPECT_EQ(both.LineWidth(), 7);
    EXPECT_TRUE(both == inner);
}

TEST(PVviewDevices, TransformsAndFitWithAndWithoutDevice) {
    PVviewC v(PVrectT::Init(0, 0, 100, 200), PVrectT::Init(0, 0, 100, 200), 1.0, 1);
    // Without a device, points pass through unchanged and no rectangle counts as fitting.
    EXPECT_EQ(v.PortToDevice({7, 8}), (PVpointT{7, 8}));
    EXPECT_FALSE(v.RectFitsDevice(PVrectT::Init(0, 0, 10, 10)));
    EXPECT_FALSE(v.HasDrawableDevice());
    GPlot* dev = gplot_open(GPLOT_SCREEN, nullptr, 0, 0, nullptr, 200, 100);
    gplot_set_world(dev, 0, 0, 400, 200); // two world units per pixel, y up
    auto holder = std::make_shared<PVdeviceRefT>();
    holder->device = dev;
    v.SetDevice(holder);
    EXPECT_TRUE(v.HasDrawableDevice());
    // The world is 400 x 200 on 200 x 100 pixels, so x is 100 / 2 = 50. World y runs up and pixel
    // y down, so y is 100 - 50 / 2 = 75.
    EXPECT_EQ(v.PortToDevice({100, 50}), (PVpointT{50, 75}));
    EXPECT_EQ(v.DeviceToPort({50, 75}), (PVpointT{100, 50}));
    EXPECT_TRUE(v.RectFitsDevice(PVrectT::Init(0, 0, 100, 200)));
    // The rectangle starts at 500, beyond the world's height of 200.
    EXPECT_FALSE(v.RectFitsDevice(PVrectT::Init(0, 500, 100, 600)));
    // The holder is emptied before the device is closed. The view shares it and goes back to
    // acting as one without a device, instead of using a closed one.
    holder->Detach();
    EXPECT_FALSE(v.HasDrawableDevice());
    EXPECT_EQ(v.PortToDevice({100, 50}), (PVpointT{100, 50}));
    gplot_close(dev);
}

TEST(PVviewDevices, ViewOnAnotherDeviceSetsItsWorldAndDetachesOnDeath) {
    PVviewC screen(PVrectT::Init(1000, 0, 0, 2000), PVrectT::Init(0, 0, 1000, 2000), 1.0, 1);
    GPlot* dev = gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, 200, 100);
    // This second reference lives outside the block, so the holder can still be looked at after
    // the view that made it is gone.
    std::shared_ptr<PVdeviceRefT> holder;
    {
        PVviewC printing(screen, dev, PVrectT::Init(0, 0, 1000, 2000));
        holder = printing.DeviceHolder();
        EXPECT_TRUE(printing.ViewStatus() & PVviewC::OwnsDeviceHolderE);
        int32_t x0, y0, x1, y1;
        gplot_get_world(dev, &x0, &y0, &x1, &y1);
        // The world is taken from the rectangle given for this device, 2000 wide and 1000 high,
        // and not from the inverted extent of the screen view.
        EXPECT_EQ(x0, 0);
        EXPECT_EQ(y0, 0);
        EXPECT_EQ(x1, 2000);
        EXPECT_EQ(y1, 1000);
        EXPECT_FLOAT_EQ(printing.ScreenResolution(), 96.f);
        PVviewC copy(printing);
        // A copy shares the holder but does not own it, so the end of the copy is not what should
        // cut the device off.
        EXPECT_FALSE(copy.ViewStatus() & PVviewC::OwnsDeviceHolderE);
    }
    // The owning view detaches the holder when it dies, so others who share it find a null device.
    EXPECT_TRUE(holder->IsDetached());
    EXPECT_EQ(holder->device, nullptr);
    // Detaching does not close the device; that remains with whoever opened it.
    gplot_close(dev);
}

// The paper size is given in inches and the world in page units, in the same order of sides as the
// area.
struct FitCaseT {
    const char* what;
    PVrectT area; // top, left, bottom, right
    double widthInches, heightInches;
    PVrectT world;
};

class PVviewFitWorld : public ::testing::TestWithParam<FitCaseT> {};

// A page area put on paper keeps its proportions: one side fills the paper, the other gets room to spare,
// from the area's top-left corner.
TEST_P(PVviewFitWorld, KeepsThePageUnitsSquare) {
    const FitCaseT& c = GetParam();
    EXPECT_EQ(PVviewC::FitWorldToDevice(c.area, c.widthInches, c.heightInches), c.world);
}

// The side that needs more units per inch sets the scale. 2000 x 1000 on 4 x 4 inches needs 500
// and 250, so 500 holds for both and the height becomes 4 * 500 = 2000, running from 1000 down to
// -1000. On 2 x 8 inches the scale is 1000 and the height 8000, hence -7000. The tall area needs
// 3000 / 3 = 1000, so it becomes 6000 wide, from 100 to 6100. Paper or an area without size leaves
// the area as it is.
INSTANTIATE_TEST_SUITE_P(
    Cases, PVviewFitWorld,
    ::testing::Values(
        FitCaseT{"wide area on square paper", PVrectT::Init(1000, 0, 0, 2000), 4, 4,
                 PVrectT::Init(1000, 0, -1000, 2000)},
        FitCaseT{"wide area on tall paper", PVrectT::Init(1000, 0, 0, 2000), 2, 8,
                 PVrectT::Init(1000, 0, -7000, 2000)},
        FitCaseT{"tall area on wide paper", PVrectT::Init(3000, 100, 0, 1100), 6, 3,
                 PVrectT::Init(3000, 100, 0, 6100)},
        FitCaseT{"y running down", PVrectT::Init(0, 0, 1000, 2000), 4, 4, PVrectT::Init(0, 0, 2000, 2000)},
        FitCaseT{"same proportions", PVrectT::Init(500, 0, 0, 1000), 2, 1, PVrectT::Init(500, 0, 0, 1000)},
        FitCaseT{"no paper", PVrectT::Init(1000, 0, 0, 2000), 0, 4, PVrectT::Init(1000, 0, 0, 2000)},
        FitCaseT{"empty area", PVrectT::Init(0, 0, 0, 2000), 4, 4, PVrectT::Init(0, 0, 0, 2000)}),
    [](const auto& info) {
        // GoogleTest accepts letters, digits and underscores in these names, so the spaces of the
        // descriptions are replaced. The descriptions have to stay distinct after that, as names
        // must not repeat.
        std::string name = info.param.what;
        // isalnum is undefined for negative values, which a plain char can hold, hence the cast.
        for (char& ch : name)
            if (!std::isalnum(static_cast<unsigned char>(ch))) ch = '_';
        return name;
    });
