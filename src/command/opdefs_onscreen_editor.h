// The bridge to the user interface's on-screen text editor: where its caret and text origin go for a
// text's angle, the values the editor is installed with, and the gesture state of the mouse recogniser
// that decides when a click on a selected text starts an edit.
#pragma once
#include "model/PVrectT.h"

#include <cstdint>

class AvalT;
class PVviewC;
class PVwinBaseC;
class TextC;

// Origin of the text's first line and the caret clamped into the text box, both in page units, for a
// text of that angle (radians) and font size in its box {top, left, bottom, right}.
struct OnscreenCaretT {
    PVpointT origin;
    PVpointT caret;
};
OnscreenCaretT opdefs_onscreen_caret(double angle, const PVrectT& box, int32_t fontSize, PVpointT caret);

// Installs the editor over the text in the window and shows it; the editor's handle (owned by the
// caller), or null when the user interface refused. The caret point is clamped to the text in place.
AvalT* opdefs_install_onscreen_editor(TextC& text, PVwinBaseC* window, PVviewC& view, PVpointT& caret);
// The window's drawing area (its graph value) has an on-screen editor.
bool opdefs_window_edits_on_screen(PVwinBaseC* window);

// The recogniser's state, which doubles as the mode of its hover timer: 4 just after a double click,
// 8 an edit click is held back until the timer runs out, 9 the timer is stopped. The application
// installs the two functions at start-up; without them the state reads 0 and setting it does nothing.
using OpdefsGestureGetT = int32_t (*)();
using OpdefsGestureSetT = void (*)(int32_t);
void opdefs_install_gesture_state(OpdefsGestureGetT get, OpdefsGestureSetT set);
int32_t opdefs_gesture_state();
void opdefs_set_gesture_state(int32_t state);

// Height of one entry line in the view's current font: "Equ" measured in the view plus two pixels, at
// least a quarter of the drawing resolution.
int32_t opdefs_entry_image_height(PVviewC& view);
