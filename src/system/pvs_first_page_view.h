// The first view of a page in a window: the window's size at true scale from the page's top left corner,
// widened once the page has contents so that all of them are in sight.
#pragma once

#include "model/PVrectT.h"

// Names the window property that marks a page view not yet fitted ("PageViewRect_<uid>" + this).
inline constexpr const char* kFirstViewSuffix = "_first";

// The largest coordinate a window's view takes (-1 minus it the smallest): its zoom and scroll arithmetic
// stays within 32 bits.
inline constexpr int32_t kViewCoordinateLimit = 536870911;

// The view showing all of `contents` (page units): `view` when they already lie within its right and
// bottom edges, else `view` grown about its top left corner, keeping its proportions, until they do.
// Contents beyond the view's coordinate range count as reaching its edge: a view is never fitted to what
// no view can show, so fitting the fitted view again changes nothing.
PVrectT pvs_fit_view_to_contents(const PVrectT& view, const PVrectT& contents);
