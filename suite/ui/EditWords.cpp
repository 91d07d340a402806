// ZSL words of the on-screen text editor.
#include "ui/GraphC.h"
#include "ui/ScreenEditC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"

namespace ui {

namespace {

// The first integer of a one-item list, or the integer itself.
bool ListIntArg(int i, int64_t& out) {
    const AvalT* v = Arg(i);
    if (aval_type(v) == AvalList) {
        const AvalT* item = aval_nth_list(v, 0);
        if (aval_type(item) == AvalInteger) {
            out = aval_integer_value(item);
            return true;
        }
        return false;
    }
    return IntArg(i, out);
}

// api_sedit_install(graph, caret x, caret y, text, 1, list(offset), list(length), origin x, origin y,
// font, font size, 1, colour, angle, justification, callback, window, end characters, new-style flag)
// -> editor. The caret follows the selection; the box is drawn upright whatever the angle.
AvalT* SeditInstall() {
    GraphC* g = ToAnyGraph(Arg(0));
    ScreenEditC::SetupT s;
    int64_t from = 0, length = -1;
    if (!g || !QTextArg(3, s.text) || !TextArg(15, s.callback) || s.callback.empty() || !ToWindow(Arg(16)))
        return nullptr;
    ListIntArg(5, from);
    ListIntArg(6, length);
    s.selectFrom = int(from);
    s.selectLength = int(length);
    RealArg(7, s.originX);
    RealArg(8, s.originY);
    RealArg(10, s.fontSize);
    TextArg(17, s.endChars);
    int64_t newStyle = 1;
    if (ArgCount() > 18 && IntArg(18, newStyle)) s.newStyle = newStyle != 0;
    s.window = Arg(16);
    if (ScreenEditC* old = g->editor()) old->Retire();
    return MakeEditorValue(new ScreenEditC(g, s));
}

AvalT* SeditDisplay() {
    if (ScreenEditC* e = ToEditor(Arg(0))) e->Display();
    return nullptr;
}

AvalT* SeditSetEnableFlag() {
    ScreenEditC* e = ToEditor(Arg(0));
    bool on;
    if (e && TruthArg(1, on)) e->SetEnabled(on);
    return nullptr;
}

AvalT* SeditGetText() {
    ScreenEditC* e = ToEditor(Arg(0));
    return e ? aval_copy_string(e->Text().toLocal8Bit().constData()) : nullptr;
}

AvalT* SeditUninstall() {
    if (ScreenEditC* e = ToEditor(Arg(0))) e->Retire();
    return nullptr;
}

AvalT* IsGraphInEditMode() {
    GraphC* g = ToAnyGraph(Arg(0));
    return Truth(g && g->editor());
}

const AutilWordRowT kWords[] = {
    {"api_sedit_install", AutilFunctionE, {.function = SeditInstall}, {}},
    {"api_sedit_display", AutilFunctionE, {.function = SeditDisplay}, {}},
    {"api_sedit_set_enable_flag", AutilFunctionE, {.function = SeditSetEnableFlag}, {}},
    {"api_sedit_get_text", AutilFunctionE, {.function = SeditGetText}, {}},
    {"api_sedit_uninstall", AutilFunctionE, {.function = SeditUninstall}, {}},
    {"api_is_graph_in_on_screen_edit_mode", AutilFunctionE, {.function = IsGraphInEditMode}, {}},
};

} // namespace

std::span<const AutilWordRowT> EditWords() {
    return kWords;
}

} // namespace ui
