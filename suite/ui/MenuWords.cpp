// ZSL words of menus and tool palettes: declaring items, their sensitivity callbacks, accelerators, and
// the refresh scripts ask for after a change.
#include "ui/GraphC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "ui/WinMenusC.h"

#include <QAction>
#include <QMenu>

namespace ui {

namespace {

// api_add_menu(WinInst, name, label [, parent menu name])
AvalT* AddMenu() {
    WinInstC* w = ToWindow(Arg(0));
    QString name, label, parent;
    if (!w || !QTextArg(1, name) || !QTextArg(2, label) || !OptionalTextArg(3, parent)) return nullptr;
    return Truth(w->menus()->AddMenu(name, label, parent));
}

// api_add_menu_item(WinInst, menu, label, code, callback [, accelerator [, command name [, checkable]]])
AvalT* AddMenuItem() {
    WinInstC* w = ToWindow(Arg(0));
    QString menu, label, accel, command;
    int64_t code;
    std::string callback;
    bool checkable = false;
    if (!w || !QTextArg(1, menu) || !QTextArg(2, label) || !IntArg(3, code) || !TextArg(4, callback) ||
        !OptionalTextArg(5, accel) || !OptionalTextArg(6, command) || (Arg(7) && !TruthArg(7, checkable)))
        return nullptr;
    return Truth(w->menus()->AddItem(menu, label, int(code), callback, accel, command, checkable));
}

AvalT* AddMenuSeparator() {
    WinInstC* w = ToWindow(Arg(0));
    QString menu;
    if (!w || !QTextArg(1, menu)) return nullptr;
    return Truth(w->menus()->AddSeparator(menu));
}

AvalT* ClearMenu() {
    WinInstC* w = ToWindow(Arg(0));
    QString menu;
    if (!w || !QTextArg(1, menu)) return nullptr;
    return Truth(w->menus()->ClearMenu(menu));
}

// api_add_palette_item(WinInst, palette, label, icon name, code, callback [, tool tip [, prompt]]): the
// prompt tells on the status line what the tool expects while its button is pressed.
AvalT* AddPaletteItem() {
    WinInstC* w = ToWindow(Arg(0));
    QString palette, label, icon, tip, prompt;
    int64_t code;
    std::string callback;
    if (!w || !QTextArg(1, palette) || !QTextArg(2, label) || !OptionalTextArg(3, icon) || !IntArg(4, code) ||
        !TextArg(5, callback) || !OptionalTextArg(6, tip) || !OptionalTextArg(7, prompt))
        return nullptr;
    return Truth(w->menus()->AddPaletteItem(palette, label, icon, int(code), callback, tip, prompt));
}

// api_set_palette_side(WinInst, palette, "left" or "right"): the side of the drawing area the palette
// stands on (the left until said otherwise); false for a palette not made yet or another word.
AvalT* SetPaletteSide() {
    WinInstC* w = ToWindow(Arg(0));
    QString palette, side;
    if (!w || !QTextArg(1, palette) || !QTextArg(2, side)) return nullptr;
    return Truth(w->menus()->SetPaletteSide(palette, side));
}

AvalT* UnpushPaletteItem() {
    if (WinInstC* w = ToWindow(Arg(0))) w->menus()->Unpush();
    return nullptr;
}

// api_set_window_sensitivity_callbacks(WinInst, menu callback, palette callback)
AvalT* SetSensitivityCallbacks() {
    WinInstC* w = ToWindow(Arg(0));
    std::string menus, palettes;
    if (!w || !TextArg(1, menus) || !TextArg(2, palettes)) return nullptr;
    w->menus()->SetSensitivityCallbacks(menus, palettes);
    return nullptr;
}

// Menus and palettes of every window follow the program's state again.
AvalT* CallUiFunctions() {
    std::vector<WinInstC*> windows;
    Windows().ForEach([&](WinInstC* w) { windows.push_back(w); });
    for (WinInstC* w : windows)
        if (Windows().Find(w->Id())) w->menus()->Refresh();
    return nullptr;
}

// api_set_menu_sensitive(WinInst, menu, flag): a sub-menu with nothing to offer is shown disabled.
AvalT* SetMenuSensitive() {
    WinInstC* w = ToWindow(Arg(0));
    QString menu;
    bool on;
    if (!w || !QTextArg(1, menu) || !TruthArg(2, on) || !w->menus()->Menu(menu)) return nullptr;
    w->menus()->Menu(menu)->menuAction()->setEnabled(on);
    return Truth(true);
}

// api_set_menu_accel(WinInst, code, accelerator)
AvalT* SetMenuAccel() {
    WinInstC* w = ToWindow(Arg(0));
    int64_t code;
    QString accel;
    if (!w || !IntArg(1, code) || !OptionalTextArg(2, accel)) return nullptr;
    return Truth(w->menus()->SetAccel(int(code), accel));
}

// api_set_item_unavailable(WinInst, code, reason): the code's menu items and palette buttons stay
// disabled and say why; an empty reason makes them usable again.
AvalT* SetItemUnavailable() {
    WinInstC* w = ToWindow(Arg(0));
    int64_t code;
    QString reason;
    if (!w || !IntArg(1, code) || !OptionalTextArg(2, reason)) return nullptr;
    return Truth(w->menus()->SetUnavailable(int(code), reason));
}

const AutilWordRowT kWords[] = {
    {"api_add_menu", AutilFunctionE, {.function = AddMenu}, {}},
    {"api_add_menu_item", AutilFunctionE, {.function = AddMenuItem}, {}},
    {"api_add_menu_separator", AutilFunctionE, {.function = AddMenuSeparator}, {}},
    {"api_clear_menu", AutilFunctionE, {.function = ClearMenu}, {}},
    {"api_add_palette_item", AutilFunctionE, {.function = AddPaletteItem}, {}},
    {"api_unpush_window_palette_item", AutilFunctionE, {.function = UnpushPaletteItem}, {}},
    {"api_set_palette_side", AutilFunctionE, {.function = SetPaletteSide}, {}},
    {"api_set_window_sensitivity_callbacks", AutilFunctionE, {.function = SetSensitivityCallbacks}, {}},
    {"api_call_ui_functions", AutilFunctionE, {.function = CallUiFunctions}, {}},
    {"api_set_menu_accel", AutilFunctionE, {.function = SetMenuAccel}, {}},
    {"api_set_menu_sensitive", AutilFunctionE, {.function = SetMenuSensitive}, {}},
    {"api_set_item_unavailable", AutilFunctionE, {.function = SetItemUnavailable}, {}},
};

} // namespace

std::span<const AutilWordRowT> MenuWords() {
    return kWords;
}

} // namespace ui
