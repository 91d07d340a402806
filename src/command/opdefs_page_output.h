// What printing and picture export share: the current context taken from the base only, the rectangle of
// a page that goes out, the document's grid kept off meanwhile, and the window's current page drawn into
// another plot device.
#pragma once
#include "model/PVrectT.h"
#include "model/PVvalT.h"
#include "system/PVctxEntryT.h"

#include <cstdint>

class PVbaseC;
class PVobjC;
class PVwinBaseC;
struct GPlot;

// The page units per inch that printing and picture export count with: the global default
// "DrawResolution", or its built-in 1000 when it is 0 or less.
int32_t opdefs_draw_resolution();

// The main entry of the current context, taken with the context flags set to base-only; the flags are
// cleared again when there is one and stay base-only when there is none (null).
PVctxEntryT* opdefs_base_context_entry();

// The part of the entry's page that a picture shows, in page units: the page's bounding box, grown by 15
// screen pixels of the page at its true size on every side, whatever part of it the window shows and at
// whatever zoom; the window's view rectangle when the page has no box.
PVrectT opdefs_print_rect(PVwinBaseC* window, const PVctxEntryT& entry);
// The part that goes on paper: the whole page (its default size from the top-left corner), grown to hold
// whatever lies beyond it.
PVrectT opdefs_paper_rect(PVwinBaseC* window, const PVctxEntryT& entry);

// Draws the entry's page, the part `port` of it, into the device through a view made from the entry's
// main view, with the pixel of a screen showing the page at its true size whatever the window's zoom;
// every object's call context carries the command. False without a main view or page.
bool opdefs_render_page(const PVctxEntryT& entry, GPlot* device, const PVrectT& port, int32_t command);

// Lays the entry's page out as a window showing it at its true size does when it first draws it: its
// plots load their data and place their labels and titles, its texts fit their boxes. A page that no
// window ever showed has none of that done yet, and its box would leave out whatever sticks out of its
// plots. Run before the rectangle of a picture or print is taken. False without a main view or page.
bool opdefs_layout_page(PVwinBaseC* window, const PVctxEntryT& entry);

// Turns the document's "GridOn" off for its life, so that no grid goes out, and puts it back after.
class GridOffScopeT {
public:
    explicit GridOffScopeT(PVobjC* document);
    ~GridOffScopeT();
    GridOffScopeT(const GridOffScopeT&) = delete;
    GridOffScopeT& operator=(const GridOffScopeT&) = delete;

private:
    PVobjC* document_;
    PVvalT saved_;
};
