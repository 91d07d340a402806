// The first view of a page fitted to its contents.
#include "system/pvs_first_page_view.h"

#include <algorithm>
#include <cmath>

PVrectT pvs_fit_view_to_contents(const PVrectT& view, const PVrectT& contents) {
    const double width = double(view.right) - view.left, height = double(view.bottom) - view.top;
    if (width <= 0 || height <= 0) return view;
    const int32_t bottom = std::min(contents.bottom, kViewCoordinateLimit);
    const int32_t right = std::min(contents.right, kViewCoordinateLimit);
    if (bottom <= view.bottom && right <= view.right) return view;
    const double scale = std::max((double(bottom) - view.top) / height, (double(right) - view.left) / width);
    const auto edge = [](double v) { return int32_t(std::min(std::ceil(v), double(kViewCoordinateLimit))); };
    return PVrectT::Init(view.top, view.left, edge(view.top + height * scale), edge(view.left + width * scale));
}
