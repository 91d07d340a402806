/*
 * Keeps two process-wide hooks, null until installed, and answers look-ups of defaults and fonts
 * through them.
 */
#include "view/PVviewDefaults.h"

namespace {
PVviewDefaultReaderT gReader = nullptr;
PVviewFontFinderT gFinder = nullptr;
} // namespace

void pvs_set_view_default_reader(PVviewDefaultReaderT reader) {
    gReader = reader;
}

void pvs_set_view_font_finder(PVviewFontFinderT finder) {
    gFinder = finder;
}

int pvs_view_global_default(const char* name, int fallback) {
    return pvs_view_type_default(-1, name, fallback);
}

int pvs_view_type_default(int objectType, const char* name, int fallback) {
    int out = fallback;
    if (gReader && gReader(name, objectType, out)) return out;
    // A reader that fails may already have written to out, so the untouched fallback is returned.
    return fallback;
}

const GFontTable* pvs_view_find_font(const char* name) {
    return gFinder ? gFinder(name) : nullptr;
}
