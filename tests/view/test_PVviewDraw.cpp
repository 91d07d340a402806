// Drawing through views on the recording device: batching, flush order, attributes and text.
#include "ViewTestSupport.h"

#include "plotdev/GFontTable.h"

#include <QPixmap>
#include <algorithm>
#include <cmath>

using viewtest::DefaultsScope;
using viewtest::ViewOnRecorder;

using PVviewDraw = ViewOnRecorder;

// A recorded call is the device function's name, the number of entries and then their coordinates,
// x before y. Three lines in one batch therefore read as 3 followed by twelve numbers, four to a
// line.
TEST_F(PVviewDraw, LinesOfOneBatchArriveInOneCall) {
    view->BeginDrawBatch();
    view->DrawLine({0, 0}, {10, 10});
    view->DrawLine({10, 10}, {20, 0});
    view->DrawLine({20, 0}, {30, 10});
    EXPECT_TRUE(drawCalls().empty()) << "nothing is drawn before the batch ends";
    // EndDrawBatch answers the nesting depth that is left, so 0 means that this call closed the
    // batch and drew it.
    EXPECT_EQ(view->EndDrawBatch(), 0);
    EXPECT_EQ(calls("draw_"),
              std::vector<std::string>{"draw_segments_world 3 0 0 10 10 10 10 20 0 20 0 30 10"});
}

// At page scale 1 a point left of or above the page's corner reaches the device where it is, as one right
// of or below it does, drawn one at a time or in a batch.
TEST_F(PVviewDraw, NegativePagePointsArriveUnmoved) {
    // Negative values expose a wrong rounding: adding one half and cutting toward zero keeps 5 at
    // 5 but turns -3 into -2.
    view->DrawLine({-3, -7}, {5, 9});
    view->BeginDrawBatch();
    view->MoveTo({-5, 9});
    view->DrawTo({-250, -1});
    view->DrawTo({-2, 40});
    view->EndDrawBatch();
    EXPECT_EQ(calls("draw_"), (std::vector<std::string>{"draw_line_world -3 -7 5 9",
                                                        "draw_lines_world 3 -5 9 -250 -1 -2 40"}));
}

// Outside a batch each primitive goes through the device's single-primitive function, in the order
// of the calls. A flush of the same shapes would show draw_segments_world and
// draw_rectangles_world instead.
TEST_F(PVviewDraw, WithoutABatchEachPrimitiveIsDrawnAtOnce) {
    view->DrawLine({0, 0}, {10, 10});
    view->DrawRect({5, 5}, {15, 25});
    EXPECT_EQ(drawCalls(), (std::vector<std::string>{"draw_line_world", "draw_rectangle2_world"}));
}

// A flush draws rectangles ahead of lines, whatever order they were added in, so code that needs a
// rectangle on top of a line cannot rely on call order inside one batch.
TEST_F(PVviewDraw, RectanglesFlushBeforeLines) {
    view->BeginDrawBatch();
    view->DrawLine({0, 0}, {10, 10});
    view->DrawRect(PVrectT::Init(30, 40, 10, 20)); // corners in any order: stored normalised
    view->EndDrawBatch();
    EXPECT_EQ(drawCalls(), (std::vector<std::string>{"draw_rectangles_world", "draw_segments_world"}));
    // PVrectT::Init takes top, left, bottom, right. Here 30, 40, 10, 20 is sorted to left 20, top
    // 10, right 40, bottom 30, and the device gets x before y.
    EXPECT_EQ(calls("draw_rectangles_world")[0], "draw_rectangles_world 1 20 10 40 30");
}

// The first DrawTo opens a polyline at the pen, which starts at 0 0, so two calls give three
// points. Moving the pen elsewhere ends that polyline, and the next DrawTo opens another at 50 50.
TEST_F(PVviewDraw, PenMovesMakeConnectedPolylines) {
    view->BeginDrawBatch();
    view->DrawTo({10, 0});
    view->DrawTo({20, 0});
    view->MoveTo({20, 0}); // the pen itself: changes nothing
    view->MoveTo({50, 50});
    view->DrawTo({60, 50});
    view->EndDrawBatch();
    EXPECT_EQ(calls("draw_"), (std::vector<std::string>{"draw_lines_world 3 0 0 10 0 20 0",
                                                        "draw_lines_world 2 50 50 60 50"}));
}

TEST_F(PVviewDraw, APolylineInOneCallDrawsAsItsPointsOneByOne) {
    // Lengths around the batch's limit, where the one call has to flush where single points would.
    for (int n : {1, 3, 8190, 8191, 8192, 20000}) {
        SCOPED_TRACE(n);
        std::vector<PVpointT> pts;
        // x grows with every point, so no point falls on the pen's own position and each one has
        // to show up in the log.
        for (int i = 0; i < n; ++i) pts.push_back({i, (i * 37) % 101});
        std::vector<std::string> logs[2];
        for (int oneCall : {0, 1}) {
            gplot_clear_recording(dev.get());
            view->BeginDrawBatch();
            // Setting the pen first makes both passes start alike, wherever the pass before left
            // it.
            view->MoveTo({-5, 7});
            view->DrawTo({-1, 0}); // a polyline already open
            if (oneCall) {
                view->DrawPolylineTo(pts.data(), pts.size());
            } else {
                for (const PVpointT& p : pts) view->DrawTo(p);
            }
            view->DrawTo({3, 3});
            view->EndDrawBatch();
            logs[oneCall] = calls("draw_");
        }
        EXPECT_EQ(logs[1], logs[0]);
        // With n = 8190 the two points before and the one after make 8193, and the bound asks for
        // 1 + 1 = 2 calls. With 20000 it asks for 1 + 2 = 3, which proves that the long cases
        // really were split.
        EXPECT_GE(logs[1].size(), size_t(1 + n / 8190));
    }
}

TEST_F(PVviewDraw, AttributeChangesFlushOnlyWhenTheValueChanges) {
    view->SetLineWidth(2);
    view->BeginDrawBatch();
    view->DrawLine({0, 0}, {10, 0});
    view->SetLineWidth(2);
    EXPECT_TRUE(drawCalls().empty());
    // The log is emptied here so that a width found in it later must have been sent by the flush
    // and not by an earlier setter.
    gplot_clear_recording(dev.get());
    // A new value forces out what is pending, because the batch's lines share one width. The log
    // ends with the draw call, so the 5 itself has not reached the device yet.
    view->SetLineWidth(5);
    // The pending line is drawn with the width it was drawn with.
    const auto log = gplot_get_recording(dev.get());
    ASSERT_FALSE(log.empty());
    EXPECT_NE(std::find(log.begin(), log.end(), "set_line_width 2"), log.end());
    EXPECT_EQ(log.back().rfind("draw_segments_world 1", 0), 0u);
    view->EndDrawBatch();
}

// Markers carry their own colour in the batch, unlike lines, so a change of foreground only starts
// a new group. Two markers in colour 3 make one call, and the one in colour 1 makes a second.
TEST_F(PVviewDraw, MarkersKeepTheirColourAndGroupByTypeSizeAndColour) {
    view->BeginDrawBatch();
    view->SetForegroundColor(3);
    view->DrawMarker({10, 10}, 3, 40);
    view->DrawMarker({20, 10}, 3, 40);
    view->SetForegroundColor(1); // only markers pending: no flush
    EXPECT_TRUE(drawCalls().empty());
    view->DrawMarker({30, 10}, 3, 40);
    view->EndDrawBatch();
    const auto markers = calls("draw_markers_world");
    ASSERT_EQ(markers.size(), 2u);
    EXPECT_EQ(markers[0], "draw_markers_world 2 10 10 20 10 40");
    EXPECT_EQ(markers[1], "draw_markers_world 1 30 10 40");
    // Each record is drawn in its own colour: type 3 is device marker 2, unfilled.
    const auto log = gplot_get_recording(dev.get());
    // The iterator steps back from the draw call over what was set just before it: colour, then
    // fill pattern, then marker. Changing that order in the flush breaks these checks even if the
    // picture stays the same.
    auto at = std::find(log.begin(), log.end(), markers[0]);
    EXPECT_EQ(*(at - 1), "set_marker 2");
    EXPECT_EQ(*(at - 2), "set_fill_pattern -1");
    EXPECT_EQ(*(at - 3), "set_foreground_color 3");
}

// In these cases types 1 and 6 give the unfilled marker type - 1, while 9 and 13 give the filled
// marker type - 9, so 13 becomes 4. Types 0 and 99 fall back to filled marker 1.
TEST_F(PVviewDraw, MarkerTypesMapToDeviceMarkers) {
    struct {
        int type;
        std::string marker, fill;
    } cases[] = {{1, "set_marker 0", "set_fill_pattern -1"}, {6, "set_marker 5", "set_fill_pattern -1"},
                 {9, "set_marker 0", "set_fill_pattern -2"}, {13, "set_marker 4", "set_fill_pattern -2"},
                 {0, "set_marker 1", "set_fill_pattern -2"}, {99, "set_marker 1", "set_fill_pattern -2"}};
    for (auto& c : cases) {
        // Without a fresh log the search below would find the first case's marker every time.
        gplot_clear_recording(dev.get());
        view->DrawMarker({10, 10}, c.type, 8);
        const auto log = gplot_get_recording(dev.get());
        auto at = std::find_if(log.begin(), log.end(),
                               [](const std::string& l) { return l.rfind("draw_marker_world", 0) == 0; });
        ASSERT_NE(at, log.end());
        EXPECT_EQ(*(at - 1), c.marker) << c.type;
        EXPECT_EQ(*(at - 2), c.fill) << c.type;
    }
}

// An unfilled marker sets the device's fill pattern to -1 during the flush. The rectangle in the
// same flush needs the view's own -2, and a pixel in its middle shows whether it got it.
TEST_F(PVviewDraw, RectanglesKeepTheirFillWhenMarkersShareTheFlush) {
    view->SetFillPattern(-2);
    view->BeginDrawBatch();
    view->DrawMarker({10, 10}, 1, 8);
    view->DrawRect(PVrectT::Init(100, 100, 150, 150));
    view->EndDrawBatch();
    EXPECT_EQ(pixel(125, 125), 0u) << "the rectangle is filled";
}

TEST_F(PVviewDraw, FullBuffersFlushBeforeTheNextEntry) {
    view->BeginDrawBatch();
    // The 8192nd line only fills the buffer and draws nothing. The one after it finds no room, so
    // the flush comes first and that line starts the next load. The modulo keeps x between 0 and
    // 399.
    for (int i = 0; i < 8192; ++i)
        view->DrawLine({i % 400, 0}, {i % 400, 10});
    EXPECT_TRUE(drawCalls().empty());
    view->DrawLine({0, 20}, {10, 20});
    ASSERT_EQ(drawCalls().size(), 1u);
    EXPECT_EQ(calls("draw_segments_world 8192 ").size(), 1u);
    view->EndDrawBatch();
    EXPECT_EQ(calls("draw_segments_world 1 ").size(), 1u);
}

// There is one batch for all views, with one current view. When another view draws, what the first
// has pending goes out and the current view changes, while the nesting depth stays with the batch.
// That is why the second view can end what the first began.
TEST_F(PVviewDraw, ABatchFollowsTheViewThatDrawsNext) {
    PVviewC other(*view);
    view->BeginDrawBatch();
    view->DrawLine({0, 0}, {10, 10});
    other.DrawLine({20, 20}, {30, 30});
    EXPECT_EQ(calls("draw_segments_world").size(), 1u) << "the first view's line is drawn";
    EXPECT_EQ(PVdrawBatchT::Instance().current, &other);
    EXPECT_EQ(other.EndDrawBatch(), 0);
    EXPECT_EQ(PVdrawBatchT::Instance().current, nullptr);
    EXPECT_EQ(calls("draw_segments_world").size(), 2u);
}

// Begin and end calls are counted, so a function may open its own batch inside a caller's. Only
// the end that brings the count to 0 draws.
TEST_F(PVviewDraw, NestedBatchesDrawAtTheOutermostEnd) {
    view->BeginDrawBatch();
    view->BeginDrawBatch();
    view->DrawLine({0, 0}, {10, 10});
    EXPECT_EQ(view->EndDrawBatch(), 1);
    EXPECT_TRUE(drawCalls().empty());
    EXPECT_EQ(view->EndDrawBatch(), 0);
    EXPECT_EQ(drawCalls().size(), 1u);
}

TEST_F(PVviewDraw, ViewsWithoutADeviceDrawNothing) {
    // Detaching cuts the view off from the device, but the fixture still holds the device itself,
    // so its recording can be read at the end.
    holder->Detach();
    view->BeginDrawBatch();
    view->DrawLine({0, 0}, {10, 10});
    EXPECT_FALSE(view->DrawPolygon({{0, 0}, {5, 5}, {0, 5}}));
    view->DrawText("x");
    view->EndDrawBatch();
    EXPECT_TRUE(gplot_get_recording(dev.get()).empty());
}

TEST_F(PVviewDraw, ADyingCurrentViewLeavesNothingForTheNextOne) {
    // This view gets a device reference of its own, because detaching the shared one would also
    // cut off the view that draws afterwards.
    auto lost = std::make_shared<PVdeviceRefT>();
    lost->device = dev.get();
    {
        // The view dies with a line pending and its batch never ended. Its line must be dropped
        // and the depth must return to 0; otherwise the EndDrawBatch further down would only bring
        // the count from 2 to 1 and draw nothing.
        PVviewC doomed(*view);
        doomed.SetDevice(lost);
        doomed.BeginDrawBatch();
        doomed.DrawLine({0, 0}, {10, 10});
        lost->Detach(); // its device goes away before the flush
    }
    view->BeginDrawBatch();
    view->DrawLine({50, 50}, {60, 60});
    view->EndDrawBatch();
    EXPECT_EQ(calls("draw_segments_world"), std::vector<std::string>{"draw_segments_world 1 50 50 60 60"});
}

TEST_F(PVviewDraw, PolygonsArcsAndTheirKinds) {
    view->BeginDrawBatch();
    EXPECT_TRUE(view->DrawPolygon({{0, 0}, {50, 0}, {25, 40}}));
    EXPECT_TRUE(view->DrawPolygon({{100, 0}, {150, 0}, {125, 40}}));
    view->DrawArc({200, 200}, {250, 200}, M_PI / 2);
    view->EndDrawBatch();
    EXPECT_EQ(drawCalls(), (std::vector<std::string>{"draw_polygons_world", "draw_arcs_world"}));
    // The arc is logged as start point, centre and angle in thousandths of a degree, so a quarter
    // turn is 90 * 1000 = 90000.
    EXPECT_EQ(calls("  arc"), std::vector<std::string>{"  arc 250 200 200 200 90000"});
    // A long polygon drawn at once is not limited to a fixed buffer.
    std::vector<PVpointT> ring;
    for (int i = 0; i < 3000; ++i)
        ring.push_back({200 + i % 100, 100 + (i / 100)});
    EXPECT_TRUE(view->DrawPolygon(ring));
    EXPECT_EQ(calls("draw_polygon_world 3000 ").size(), 1u);
}

TEST_F(PVviewDraw, ClippingUsesTheExtentClippedToTheRectangle) {
    // The rectangle runs from top 10 to bottom 500 and is cut at the extent, so 299 goes out as
    // the bottom. The device gets left, bottom, right, top. The extent clip further down sends the
    // full 300.
    view->SetClipRect(PVrectT::Init(10, 20, 500, 100));
    EXPECT_EQ(calls("set_clip_world"), std::vector<std::string>{"set_clip_world 20 299 100 10"});
    view->SetExtentClip(true);
    view->SetExtentClip(false);
    EXPECT_EQ(calls("set_clip_world").back(), "set_clip_world 0 300 400 0");
    EXPECT_EQ(calls("unset_clip_world").size(), 1u);
}

TEST_F(PVviewDraw, ClearingAndErasingUseThePageColour) {
    view->SetBackgroundColor(8);
    view->SetForegroundColor(0);
    view->SetFillPattern(-2);
    view->DrawRect(PVrectT::Init(10, 10, 100, 100));
    EXPECT_EQ(pixel(50, 50), 0u);
    view->ErasePolygon({{10, 10}, {100, 10}, {100, 100}, {10, 100}});
    EXPECT_EQ(pixel(50, 50), 0xffffffu);
    // The rectangle is drawn again so that ClearRect has something to remove; ErasePolygon had
    // already turned the pixel white.
    view->DrawRect(PVrectT::Init(10, 10, 100, 100));
    view->ClearRect(PVrectT::Init(10, 10, 100, 100));
    EXPECT_EQ(pixel(50, 50), 0xffffffu);
    view->SetFillPattern(-1);
    // With pattern -1 only the outline is drawn. The radius is 40, so the start point 240 150 lies
    // on it and is the pixel to watch.
    view->DrawArc({200, 150}, {240, 150}, 2 * M_PI);
    EXPECT_EQ(pixel(240, 150), 0u);
    view->EraseArc({200, 150}, {240, 150}, 2 * M_PI);
    EXPECT_EQ(pixel(240, 150), 0xffffffu);
    view->DrawLine({0, 200}, {300, 200});
    // Erasing has to paint the page colour even while the view is in XOR mode, and must then leave
    // the mode at 1.
    view->SetDrawMode(1);
    view->EraseLine({0, 200}, {300, 200});
    EXPECT_EQ(pixel(150, 200), 0xffffffu);
    EXPECT_EQ(view->DrawMode(), 1);
}

// The pending line goes out before the text. DrawLine does not move the pen, so the text still
// lands at 100 120. Justification 1 of the view is 2 on the device.
TEST_F(PVviewDraw, TextGoesOutAtThePenWithTheDeviceJustification) {
    view->SetFontSize(20);
    view->SetTextJustification(1);
    view->MoveTo({100, 120});
    view->BeginDrawBatch();
    view->DrawLine({0, 0}, {10, 10});
    view->DrawText("Vout");
    view->EndDrawBatch();
    EXPECT_EQ(drawCalls(), (std::vector<std::string>{"draw_segments_world", "write_ascii_text_world"}));
    EXPECT_EQ(calls("set_ascii_text_justification"),
              std::vector<std::string>{"set_ascii_text_justification 2"});
    EXPECT_EQ(calls("write_ascii_text_world")[0], "write_ascii_text_world 100 120 20 \"Vout\"");
    // Turned text takes a different device function, so both paths need checking when text output
    // changes.
    view->SetTextAngle(M_PI / 2);
    view->DrawText("Vout");
    EXPECT_EQ(calls("write_rotated_ascii_text_world").size(), 1u);
}

TEST_F(PVviewDraw, TextSizeAndShortening) {
    view->SetFontSize(21);
    int32_t w = 0, h = 0;
    view->GetTextSize("H", w, h);
    EXPECT_EQ(h, 21);
    EXPECT_EQ(w, 22);
    EXPECT_EQ(view->GetAverageCharWidth(), 0) << "stroke fonts have no average width";
    auto width = [&](const char* s) {
        int32_t tw = 0, th = 0;
        view->GetTextSize(s, tw, th);
        return tw;
    };
    // The limit has room for three letters and the dots plus one unit. The assertion after it
    // makes sure that a fourth letter would not fit, so exactly one answer is right.
    const int32_t limit = width("ABC") + width("...") + 1;
    ASSERT_LT(limit, width("ABCD") + width("..."));
    EXPECT_EQ(TruncateTextKeepHead("ABCDEF", limit, *view).str(), "ABC...");
    const int32_t tailLimit = width("DEF") + width("...") + 1;
    ASSERT_LT(tailLimit, width("CDEF") + width("..."));
    EXPECT_EQ(TruncateTextKeepTail("ABCDEF", tailLimit, *view).str(), "...DEF");
    // Each line is shortened by itself: the first is too wide, the second fits and stays whole.
    EXPECT_EQ(TruncateTextKeepHead("ABCDEF\nAB", limit, *view).str(), "ABC...\nAB");
    EXPECT_EQ(TruncateTextKeepHead("AB", limit, *view).str(), "AB");
    // When not even the dots fit, they are returned all the same, so the result can be wider than
    // the limit.
    EXPECT_EQ(TruncateTextKeepHead("ABCDEF", width("...") - 1, *view).str(), "...");
    // Each of these characters takes two bytes in UTF-8. A cut made by bytes could leave a lone
    // lead byte in front of the dots.
    EXPECT_EQ(TruncateTextKeepHead("\xc2\xb0\xc2\xb0\xc2\xb0\xc2\xb0\xc2\xb0\xc2\xb0\xc2\xb0",
                                   width("\xc2\xb0\xc2\xb0") + width("...") + 1, *view)
                  .str(),
              "\xc2\xb0\xc2\xb0...")
        << "whole characters only";
}

TEST_F(PVviewDraw, OutlineFontsHaveAnAverageCharacterWidth) {
    // Being static, the table can be used in a lambda without captures, which converts to a plain
    // function pointer, and it outlives the fixture's view.
    static GFontTable sans;
    ASSERT_EQ(sans.load_outline_font("DejaVu Sans"), 0);
    pvs_set_view_font_finder([](const char*) -> const GFontTable* { return &sans; });
    view->SetFont("DejaVu Sans");
    view->SetFontSize(50);
    EXPECT_EQ(view->GetAverageCharWidth(), 10);
    // The finder is shared by all views and would stay in force for later tests.
    pvs_set_view_font_finder(nullptr);
}

TEST(PVviewDrawDefaults, ForegroundToWindowColourReadsTheDefault) {
    // The defaults have to be in place before the view is built, since its constructor reads them.
    DefaultsScope d({{"WinFGColor", 5}, {"LineWidth", 3}, {"4:FontSize", 120}});
    PVviewC v(PVrectT::Init(0, 0, 10, 10), PVrectT::Init(0, 0, 10, 10), 1.0, 1);
    EXPECT_EQ(v.ForegroundColor(), 5);
    EXPECT_EQ(v.BackgroundColor(), 8);
    EXPECT_EQ(v.LineWidth(), 3);
    EXPECT_EQ(v.FontSize(), 120);
    // Moving away from 5 first shows that the next call really reads the default again.
    v.SetForegroundColor(1);
    v.SetForegroundToWindowColor();
    EXPECT_EQ(v.ForegroundColor(), 5);
}

// A 10 by 6 pixmap at 100 50 covers x 100 to 109 and y 50 to 55. The last pixel inside and the
// first ones outside are checked, which catches scaling and a shift by one.
TEST_F(PVviewDraw, PixmapsAreDrawnUnscaledAtTheMappedCorner) {
    QPixmap pm(10, 6);
    pm.fill(Qt::red);
    view->DrawPixmap({100, 50}, pm);
    EXPECT_EQ(pixel(100, 50), 0xff0000u);
    EXPECT_EQ(pixel(109, 55), 0xff0000u);
    EXPECT_EQ(pixel(110, 55), 0xffffffu);
    EXPECT_EQ(pixel(105, 56), 0xffffffu);
}
