// The list layout's decisions: column counts per mode, the common width and the single-column case, the
// fit test, the header band, the scroll range, the title's reshaping and the automatic width.
#include "plot/PVlistLayout.h"

#include <gtest/gtest.h>

TEST(PVlistLayout, ColumnCountsAndWidths) {
    PVlistCountsT c;
    c.traces = 2, c.groups = 1, c.blocks = 6, c.transposedColumns = 9;
    EXPECT_EQ(pvs_list_column_count(c, false, false), 3);
    EXPECT_EQ(pvs_list_column_count(c, true, false), 7);
    EXPECT_EQ(pvs_list_column_count(c, true, true), 9);

    // DrawResolution 1000: gap 200; three columns over 2400 with outline 14.
    PVlistWidthT w = pvs_list_column_width(0, 2400, 14, 200, 3, 2, true, false, 1000);
    EXPECT_TRUE(w.drawable);
    EXPECT_FALSE(w.noSidePadding);
    EXPECT_EQ(w.columnWidth, (2400 - 28 - 600) / 3);

    // One scalar trace without labels fills the inner width: no side padding, no gap.
    w = pvs_list_column_width(10, 1010, 0, 200, 1, 1, false, false, 1000);
    EXPECT_TRUE(w.noSidePadding);
    EXPECT_EQ(w.columnWidth, 1000);
    // Once found, the single-column case stays.
    w = pvs_list_column_width(10, 1010, 0, 200, 1, 1, true, true, 1000);
    EXPECT_TRUE(w.noSidePadding);

    // Without traces one column of one inch; traces without columns draw nothing.
    EXPECT_EQ(pvs_list_column_width(0, 500, 0, 200, 0, 0, true, false, 1000).columnWidth, 1000);
    EXPECT_FALSE(pvs_list_column_width(0, 500, 0, 200, 0, 1, true, false, 1000).drawable);
}

TEST(PVlistLayout, FitTest) {
    const struct {
        int32_t width, dots, height;
        bool fits;
    } cases[] = {
        {250, 100, 1000, true},  // the minimum width at 1000 per inch
        {249, 100, 1000, false}, // below a quarter inch
        {300, 301, 1000, false}, // narrower than "...."
        {300, 100, 280, false},  // no room for two lines of 140
        {300, 100, 281, true},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvs_list_fits(c.width, 1000, c.dots, c.height, 140), c.fits) << c.width << " " << c.height;
}

TEST(PVlistLayout, HeaderBandScrollAndRowsPerPage) {
    PVlistHeaderT h = pvs_list_header(100, 140, 13, false, false);
    EXPECT_FALSE(h.rule);
    EXPECT_EQ(h.dataTop, 113);
    h = pvs_list_header(100, 140, 13, true, false);
    EXPECT_EQ(h.labelBaseline, 253);
    EXPECT_EQ(h.ruleY, 279);
    EXPECT_EQ(h.dataTop, 292);
    h = pvs_list_header(100, 140, 13, true, true);
    EXPECT_EQ(h.sweepBaseline, 432);
    EXPECT_EQ(h.ruleY, 458);
    EXPECT_EQ(h.dataTop, 471);

    EXPECT_EQ(pvs_list_clamp_scroll(-1, 0), 0);
    EXPECT_EQ(pvs_list_clamp_scroll(-3, 10), 0);
    EXPECT_EQ(pvs_list_clamp_scroll(10, 10), 9);
    EXPECT_EQ(pvs_list_clamp_scroll(4, 10), 4);
    EXPECT_EQ(pvs_list_rows_per_page(1000, 300, 141, 140), 4);
    EXPECT_EQ(pvs_list_rows_per_page(1000, 300, 141, 0), 0);
}

TEST(PVlistLayout, TitleWidensThePlotAndNarrowsBack) {
    const PVrectT box = PVrectT::Init(0, 1000, 500, 2000);
    // Inner width 1000 - 2 x 13; a title of 1200 widens to the right, the difference in both margins.
    PVlistTitleT t = pvs_list_title_box(box, 13, 13, 1200, 13, false);
    EXPECT_EQ(t.left, 1000);
    EXPECT_EQ(t.right, 2200);
    EXPECT_EQ(t.leftMargin, (1200 - 974) / 2);
    EXPECT_EQ(t.rightMargin, t.leftMargin);
    // Dragged by a left handle, it widens to the left.
    t = pvs_list_title_box(box, 13, 13, 1200, 13, true);
    EXPECT_EQ(t.left, 800);
    EXPECT_EQ(t.right, 2000);
    // A short title brings the one-point margins back, the box following them.
    const PVrectT wide = PVrectT::Init(0, 1000, 500, 2200);
    t = pvs_list_title_box(wide, 113, 113, 300, 13, false);
    EXPECT_EQ(t.leftMargin, 13);
    EXPECT_EQ(t.left, 1100);
    EXPECT_EQ(t.right, 2100);

    EXPECT_EQ(pvs_list_auto_width(300, 3, 200), (300 + 200) * 3 + 200);
}
