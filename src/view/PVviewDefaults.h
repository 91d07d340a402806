// The defaults the views read (colours, widths, page geometry, highlight style) and the fonts they draw
// with, through hooks that the defaults registry installs.
#pragma once

class GFontTable;

// Answers an integer default: `objectType` -1 for a global default, else the default of that object
// type. Answers false when the name is unknown; the caller then uses its own fallback.
using PVviewDefaultReaderT = bool (*)(const char* name, int objectType, int& out);
// Answers the font record of a font name (the registry's font, or its default font).
using PVviewFontFinderT = const GFontTable* (*)(const char* name);

void pvs_set_view_default_reader(PVviewDefaultReaderT reader);
void pvs_set_view_font_finder(PVviewFontFinderT finder);

// A global default, or `fallback` without a registry or for an unknown name.
int pvs_view_global_default(const char* name, int fallback);
// A default of an object type (4 is Text), or `fallback`.
int pvs_view_type_default(int objectType, const char* name, int fallback);
// The font record of a name; null without a finder (the device then uses its default stroke font).
const GFontTable* pvs_view_find_font(const char* name);
