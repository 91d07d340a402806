// The first view of a page in a window: the window's size at true scale from the page's top left corner,
// widened once the page has contents so that all of them are in sight; and the place of the view when it
// goes back to true size.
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

// The page point to keep at the centre when `view` goes to a view of `width` by `height` units (the
// actual-size tool): the middle of the part of `contents` in sight, so that a view zoomed out beside the
// page comes back to the contents and not to an empty area. Along an axis where that part is longer than
// the new view and begins in sight, its beginning less `margin` stays at the new view's edge, so the page
// is read from its top left. Without contents in sight, the view's own centre.
PVpointT pvs_actual_size_centre(const PVrectT& view, const PVrectT& contents, int32_t width, int32_t height,
                                int32_t margin);
