// One colour into runs of 32-bit pixels with the widest stores the processor has. A dense trace's layer
// and the page's clear write millions of pixels a frame, and the compiler's own loop for std::fill_n
// stores 16 bytes at a time (the build targets every x86-64): 32-byte stores write them in less than
// half the time. The choice is made once, from what the processor reports.
#pragma once

#include <QtGlobal>

#include <cstddef>
#include <cstdint>

// A run of one row: its first pixel, its length and its colour.
struct GFillRunT {
    int32_t y = 0;
    int32_t x = 0;
    int32_t length = 0;
    uint32_t argb = 0;
};

// `n` pixels from `p` set to `colour`.
void gplot_fill32(uint32_t* p, size_t n, uint32_t colour);
// Rows y0..y1 of an image (`stride` bytes a row from `bits`), pixels x0..x1 of each, set to `colour`.
void gplot_fill32_rect(uchar* bits, qsizetype stride, int x0, int y0, int x1, int y1, uint32_t colour);
// Each run set to its colour, in one pass without a call per run (a noisy trace's layer holds tens of
// thousands of them).
void gplot_fill32_runs(uchar* bits, qsizetype stride, const GFillRunT* runs, size_t count);
// Whether the wide stores are in use (for tests, which check both ways give the same pixels).
bool gplot_fill32_is_wide();
// Tests only: the plain loop forced (true) or the processor's choice again (false).
void gplot_fill32_force_plain(bool plain);
