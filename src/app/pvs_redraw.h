// Expose and resize requests of a drawing area: a damaged rectangle is redrawn, a whole-area request
// takes the device's new view.
#pragma once

#include "model/PVrectT.h"

#include <cstdint>

class AvalT;

// The rectangle a damaged area (a, b) to (c, d) redraws: {b, a, d - 1, c + 1}.
PVrectT pvs_redraw_rect(int32_t a, int32_t b, int32_t c, int32_t d);
// Carries out one request for the window the value stands for; nothing when the window shows no
// document or a redraw is already being carried out.
void pvs_redraw_window(const AvalT* window, bool whole, const PVrectT& rect);
// Script function (window, view, whole, a, b [, c, d]): c and d are needed unless whole is true.
AvalT* pvsRedraw2C();
