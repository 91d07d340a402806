// The raw view record answered by "RawView": whose view it is, which page, and the rectangles of it.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>

class PVvoC;

struct PVrawViewT {
    PVvoC* viewOwner = nullptr;
    int32_t pageId = 0;
    PVrectT extent;
    PVrectT port;
    PVrectT spare;
};
