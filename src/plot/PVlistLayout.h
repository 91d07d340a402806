// The decisions of a list plot's layout, apart from drawing: how many columns, how wide, whether they fit,
// where the header and the rows go, the scroll range, and how a title or the automatic width reshapes the
// plot. Every function is plain arithmetic on page units (y grows downwards).
#pragma once

#include "model/PVrectT.h"

#include <cstdint>

struct PVlistCountsT {
    // "Trace" kids, independent-column groups, blocks of all traces (plain and table), and the columns of
    // a transposed table.
    int32_t traces = 0;
    int32_t groups = 0;
    int32_t blocks = 0;
    int32_t transposedColumns = 0;
};

// The number of columns of the mode: plain T + A, table A + B, transposed table N.
int32_t pvs_list_column_count(const PVlistCountsT& counts, bool tableMode, bool transpose);

struct PVlistWidthT {
    // False: traces whose columns come to none; nothing is drawn.
    bool drawable = true;
    int32_t columnWidth = 0;
    bool noSidePadding = false;
};

// The common column width over the inner width (margins already off): one column of a single trace
// without labels fills it edge to edge; otherwise every column has half a gap on each side. A list
// without traces has one column as wide as one inch.
PVlistWidthT pvs_list_column_width(int32_t left, int32_t right, int32_t outline, int32_t gap, int32_t columns,
                                   int32_t traces, bool labelOn, bool noSidePadding, int32_t drawResolution);

// The columns fit unless narrower than a quarter inch or than "....", or the height holds no two lines.
bool pvs_list_fits(int32_t columnWidth, int32_t drawResolution, int32_t dotsWidth, int32_t height, int32_t fontSize);

struct PVlistHeaderT {
    int32_t labelBaseline = 0;
    int32_t sweepBaseline = 0;
    // Where the rule goes (none without labels) and where the rows start.
    bool rule = false;
    int32_t ruleY = 0;
    int32_t dataTop = 0;
};

PVlistHeaderT pvs_list_header(int32_t top, int32_t fontSize, int32_t point, bool labelOn, bool tableMode);

// The first shown row within 0 .. rows - 1 (0 without rows).
int32_t pvs_list_clamp_scroll(int32_t scroll, int64_t rows);

// Rows below the header; 0 without a font size.
int32_t pvs_list_rows_per_page(int32_t bottom, int32_t dataTop, int32_t lineHeight, int32_t fontSize);

struct PVlistTitleT {
    int32_t left = 0;
    int32_t right = 0;
    int32_t leftMargin = 0;
    int32_t rightMargin = 0;
};

// A title wider than the inner width widens the plot (to the left when dragged by a left handle) with the
// difference shared by both margins; otherwise the margins return to one point and the box follows.
PVlistTitleT pvs_list_title_box(const PVrectT& box, int32_t leftMargin, int32_t rightMargin, int32_t titleWidth,
                                int32_t point, bool growLeft);

// The width the automatic width asks for: every column as wide as the widest text plus a gap, and one gap
// more.
int32_t pvs_list_auto_width(int32_t widest, int32_t columns, int32_t gap);
