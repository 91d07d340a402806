/*
 * Works out a list plot's geometry in plain integer arithmetic: how many columns, how wide,
 * whether they fit, where header and rows go, and how a title or the automatic width reshapes the
 * box. Nothing is stored between calls, so each answer depends on its arguments alone. The results
 * are made to feed one another: the column count goes into the width, the width into the fit test,
 * and the header's dataTop into the rows per page.
 */
#include "plot/PVlistLayout.h"

#include <algorithm>

int32_t pvs_list_column_count(const PVlistCountsT& c, bool tableMode, bool transpose) {
    if (!tableMode) return c.traces + c.groups;
    return transpose ? c.transposedColumns : c.groups + c.blocks;
}

PVlistWidthT pvs_list_column_width(int32_t left, int32_t right, int32_t outline, int32_t gap, int32_t columns,
                                   int32_t traces, bool labelOn, bool noSidePadding, int32_t drawResolution) {
    PVlistWidthT w;
    w.noSidePadding = noSidePadding;
    // Tested before the column count, so a list without traces stays drawable even when it counts
    // no columns.
    if (traces == 0) {
        w.columnWidth = drawResolution;
        return w;
    }
    if (columns <= 0) {
        w.drawable = false;
        return w;
    }
    if (columns == 1 && traces == 1 && !labelOn) w.noSidePadding = true;
    const int32_t gaps = w.noSidePadding ? columns - 1 : columns;
    // The division drops the remainder. From 0 to 1000 with outline 10, gap 20 and 3 columns, it
    // is (1000 - 20 - 60) / 3 = 306; without side padding only 2 gaps come off, giving 313.
    w.columnWidth = (right - 2 * outline - left - gap * gaps) / columns;
    return w;
}

bool pvs_list_fits(int32_t columnWidth, int32_t drawResolution, int32_t dotsWidth, int32_t height, int32_t fontSize) {
    return !(columnWidth < drawResolution / 4 || columnWidth < dotsWidth || height <= 2 * fontSize);
}

PVlistHeaderT pvs_list_header(int32_t top, int32_t f, int32_t u, bool labelOn, bool tableMode) {
    PVlistHeaderT h;
    if (!labelOn) {
        h.dataTop = top + u;
        return h;
    }
    h.rule = true;
    h.labelBaseline = top + f + u;
    if (!tableMode) {
        h.ruleY = top + f + 3 * u;
        h.dataTop = top + f + 4 * u;
        return h;
    }
    h.sweepBaseline = top + 2 * f + 4 * u;
    h.ruleY = top + 2 * f + 6 * u;
    h.dataTop = top + 2 * f + 7 * u;
    return h;
}

int32_t pvs_list_clamp_scroll(int32_t scroll, int64_t rows) {
    if (scroll < 0) return 0;
    // With no rows the limit is -1, so even scroll 0 comes in here and the max turns it into 0.
    if (scroll > rows - 1) return int32_t(std::max<int64_t>(rows - 1, 0));
    return scroll;
}

int32_t pvs_list_rows_per_page(int32_t bottom, int32_t dataTop, int32_t lineHeight, int32_t fontSize) {
    if (fontSize <= 0 || lineHeight <= 0) return 0;
    return (bottom - dataTop) / lineHeight;
}

PVlistTitleT pvs_list_title_box(const PVrectT& box, int32_t leftMargin, int32_t rightMargin, int32_t titleWidth,
                                int32_t u, bool growLeft) {
    PVlistTitleT t{box.left, box.right, leftMargin, rightMargin};
    const int32_t inner = box.right - box.left - rightMargin - leftMargin;
    if (inner < titleWidth) {
        if (growLeft)
            t.left = box.right - titleWidth;
        else
            t.right = box.left + titleWidth;
        t.leftMargin = t.rightMargin = (titleWidth - inner) / 2;
        return t;
    }
    // The inner span stays where it was: a box from 0 to 100 with margins 10 and u 1 becomes 9 to
    // 91, still 10 to 90 inside.
    t.left = box.left + leftMargin - u;
    t.right = box.right + u - rightMargin;
    t.leftMargin = t.rightMargin = u;
    return t;
}

int32_t pvs_list_auto_width(int32_t widest, int32_t columns, int32_t gap) {
    return (widest + gap) * columns + gap;
}
