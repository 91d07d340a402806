#include "system/pvs_first_page_view.h"

#include <algorithm>
#include <cmath>

PVrectT pvs_fit_view_to_contents(const PVrectT& view, const PVrectT& contents) {
    const double width = double(view.right) - view.left, height = double(view.bottom) - view.top;
    if (width <= 0 || height <= 0) return view;
    if (contents.bottom <= view.bottom && contents.right <= view.right) return view;
    const double scale = std::max((double(contents.bottom) - view.top) / height,
                                  (double(contents.right) - view.left) / width);
    return PVrectT::Init(view.top, view.left, int32_t(std::ceil(view.top + height * scale)),
                         int32_t(std::ceil(view.left + width * scale)));
}
