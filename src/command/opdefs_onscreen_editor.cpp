/*
 * Places and installs the user interface's text editor through PVS_ZSL script calls. The geometry
 * is worked out in page units by opdefs_onscreen_caret, converted by the view to extent units and
 * handed over with the text's font, colour and angle. The gesture state lives outside and is
 * reached through two function pointers shared by the functions at the end.
 */
#include "command/opdefs_onscreen_editor.h"

#include "command/opdefs_script_call.h"
#include "model/PVdefaultsI.h"
#include "model/PVbaseC.h"
#include "system/PVwinC.h"
#include "view/PVviewC.h"
#include "view/PVviewDefaults.h"
#include "view/TextC.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace {

constexpr double kAngleTolerance = 1e-5;
constexpr int32_t kTextOnscreenEdit = 151;
constexpr const char* kEditCallback = "pvs_onscreen_edit_callback";

OpdefsGestureGetT gestureGet = nullptr;
OpdefsGestureSetT gestureSet = nullptr;

bool near(double a, double b) {
    return std::fabs(a - b) < kAngleTolerance;
}

// The script value of a font record: a raw pointer of the interpreter type "FONT", made once.
AvalT* fontValue(const GFontTable* font) {
    static const AvalTypeT* type = aval_create_typex("FONT", sizeof(const void*), nullptr);
    const void* pointer = font;
    return aval_allocf_value(type, &pointer);
}

AvalT* integerList(int64_t n) {
    AvalT* list = aval_create_list(0);
    AvalPtrT item{aval_copy_integer(n)};
    return aval_append_list_item(list, item.get());
}

} // namespace

// For level text in a box with left 100, top 200, right 300, bottom 240 and font size 20, the
// origin is (100, 220). A click at (350, 230) gives the caret (300, 230), and one at (150, 260),
// below the box, goes to the end of the text at (300, 240).
OnscreenCaretT opdefs_onscreen_caret(double angle, const PVrectT& b, int32_t fs, PVpointT p) {
    const double pi = std::numbers::pi;
    OnscreenCaretT out;
    // Text turned by a quarter runs along y, so y is clamped and x decides whether the click lies
    // past the last line. A click on the other side, before the first line, keeps its x unclamped.
    if (near(angle, pi / 2)) {
        out.origin = {b.left + fs, b.bottom};
        p.y = std::clamp(p.y, b.top, b.bottom);
        if (p.x > b.right) p = {b.right, b.top};
    } else if (near(angle, -pi / 2)) {
        out.origin = {b.right - fs, b.top};
        p.y = std::clamp(p.y, b.top, b.bottom);
        if (p.x < b.left) p = {b.left, b.bottom};
    } else if (near(angle, pi)) {
        out.origin = {b.right, b.bottom - fs};
        p.x = std::clamp(p.x, b.left, b.right);
        // Upside down the text ends at its left edge, and "past its end" is above the box: page y grows
        // downward, so a click above the top (y < top) goes to the end. Any click inside stays inside.
        if (p.y < b.top) p = {b.left, b.top};
    } else {
        out.origin = {b.left, b.top + fs};
        p.x = std::clamp(p.x, b.left, b.right);
        if (p.y > b.bottom) p = {b.right, b.bottom};
    }
    out.caret = p;
    return out;
}

AvalT* opdefs_install_onscreen_editor(TextC& text, PVwinBaseC* window, PVviewC& view, PVpointT& caret) {
    auto* win = dynamic_cast<PVwinC*>(window);
    if (!win || !win->Graph()) return nullptr;
    const StringC string = text.GetString();
    const int32_t fs = text.GetFontSize();
    const int32_t extentSize = view.PortLengthToExtent(fs);
    view.SetLineWidth(0);
    PVrectT box;
    text.CalcTextRect(box, &view);
    const OnscreenCaretT placed = opdefs_onscreen_caret(text.Angle(), box, fs, caret);
    caret = placed.caret;
    const PVpointT origin = view.PortToExtent(placed.origin);
    const PVpointT at = view.PortToExtent(caret);

    // The editor ends an edit when one of these characters is typed; a text that names none ends with
    // Return (Shift+Return still starts a new line).
    static AvalPtrT endChars;
    const StringC ends = text.GetEndOfEditChars();
    endChars.reset(aval_copy_string(ends.IsEmpty() ? "\r" : ends.c_str()));
    const bool oldStyle = pvs_get_default(-1, "OldOnscreenEditFlag").AsInt() != 0;
    // The script matches these arguments by position. The two one-element lists carry 0 and the
    // string's length in bytes, so "abc" gives 0 and 3; the last argument is 0 when
    // OldOnscreenEditFlag is set.
    AvalPtrT handle = pvs_call_script(
        "PVS_ZSL", "api_sedit_install",
        {aval_dup_value(win->Graph()), aval_copy_integer(at.x), aval_copy_integer(at.y),
         aval_copy_string(string.c_str()), aval_copy_integer(1), integerList(0),
         integerList(int64_t(string.str().size())), aval_copy_integer(origin.x), aval_copy_integer(origin.y),
         fontValue(pvs_view_find_font(text.FontName().c_str())), aval_copy_integer(extentSize),
         aval_copy_integer(1), aval_copy_integer(text.GetTextColor()), aval_copy_real(text.Angle()),
         aval_copy_integer(text.Justification()), aval_copy_string(kEditCallback),
         aval_dup_value(static_cast<const AvalT*>(win->WinInst())), aval_dup_value(endChars.get()),
         aval_copy_integer(oldStyle ? 0 : 1)});
    if (!handle || aval_type(handle.get()) == AvalNull) return nullptr;
    pvs_call_script("PVS_ZSL", "api_sedit_display", {aval_dup_value(handle.get())});
    if (PVdefaultsI* defaults = pvs_defaults())
        defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(kTextOnscreenEdit));
    // The handle passes to the caller here; the display call above was given a duplicate so that
    // this one stays valid.
    return handle.release();
}

bool opdefs_window_edits_on_screen(PVwinBaseC* window) {
    auto* win = dynamic_cast<PVwinC*>(window);
    if (!win || !win->Graph()) return false;
    AvalPtrT answer =
        pvs_call_script("PVS_ZSL", "api_is_graph_in_on_screen_edit_mode", {aval_dup_value(win->Graph())});
    return pvs_script_truth(answer.get(), false);
}

void opdefs_install_gesture_state(OpdefsGestureGetT get, OpdefsGestureSetT set) {
    gestureGet = get;
    gestureSet = set;
}

// State 0 matches neither 4 nor 8, so without an installed getter a click is only noted and does
// not start an edit.
int32_t opdefs_gesture_state() {
    return gestureGet ? gestureGet() : 0;
}

void opdefs_set_gesture_state(int32_t state) {
    if (gestureSet) gestureSet(state);
}

// With a text height of 14, a pixel size of 1 and a resolution of 100, the text needs 16 but the
// floor of 25 wins; a text height of 30 gives 32.
int32_t opdefs_entry_image_height(PVviewC& view) {
    int32_t w = 0, h = 0;
    view.GetTextSize(StringC("Equ"), w, h);
    const int32_t floor = pvs_get_default(-1, "DrawResolution").AsInt() / 4;
    return std::max(h + 2 * view.GetPixelSize(), floor);
}
