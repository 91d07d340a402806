// The colour run of a density trace: successive groups of sweeps take successive colours of the density
// colour list. These are the rules; the trace keeps the cursor while it draws.
#pragma once

#include <cstdint>

struct PVdensityColourRunT {
    // Sweeps that share one colour, for n sweeps and the trace's colour count; 0 when every sweep gets a
    // colour of its own (as many colours as sweeps, or a count of 0 or below, which has no groups).
    static int32_t SweepsPerColour(int32_t colours, int32_t sweeps) {
        if (colours >= sweeps || colours <= 0) return 0;
        return colours == 1 ? sweeps : sweeps / colours + 1;
    }
    // Whether the cursor moves on after sweep i.
    static bool AdvancesAfter(int32_t sweepsPerColour, int32_t sweep) {
        return sweepsPerColour == 0 || (sweep != 0 && sweep % sweepsPerColour == 0);
    }
    // The next cursor: one on, back to the first colour past the colour count.
    static int32_t Next(int32_t cursor, int32_t count) { return cursor + 1 < count ? cursor + 1 : 0; }
};
