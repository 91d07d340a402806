// Which points of a segment are present in the data: the drawing paths of marks, steps and bars ask it
// per point. An empty test means every point is present (the block carries no missing-point flags).
#pragma once

#include <cstdint>
#include <functional>

using PVsegmentPresentF = std::function<bool(int64_t position)>;

inline bool pvs_point_present(const PVsegmentPresentF& present, int64_t position) {
    return !present || present(position);
}
