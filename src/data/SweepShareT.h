// Independent values held once: the traces of one analysis read the same sweep (every voltage of a
// transient over the same time points), and each block would otherwise keep its own copy of it.
#pragma once

#include "data/DataArrayT.h"

#include <memory>

// The array of a live block that holds the same values and hints as x, or x itself, which is then
// offered to the blocks read later. Only long numeric sweeps without marked points are shared; a
// shared array is never written again (the blocks read their values and cached extremes only).
std::shared_ptr<DataArrayT> pvs_share_sweep(std::shared_ptr<DataArrayT> x);
