// ZSL words of pop-up menus: scripts make them once, fill them, and show one at the pointer over a
// window when the program asks for a context menu.
#include "ui/PopupMenusC.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"

namespace ui {

namespace {

bool menuArg(int i, int& out) {
    out = PopupMenuNumber(Arg(i));
    return out != 0;
}

// api_popup_menu_number(menu): the number that tells the menu apart, 0 when it is none.
AvalT* PopupMenuNumberWord() {
    return aval_copy_integer(PopupMenuNumber(Arg(0)));
}

// api_create_popup_menu(title): the new menu's handle.
AvalT* CreatePopupMenu() {
    QString title;
    if (!OptionalTextArg(0, title)) return nullptr;
    const int id = PopupMenusC::Instance().Create(title);
    return id ? MakePopupMenuValue(id) : nullptr;
}

// api_add_popup_submenu(menu, label): the sub-menu's number, or no value.
AvalT* AddPopupSubMenu() {
    int menu;
    QString label;
    if (!menuArg(0, menu) || !QTextArg(1, label)) return nullptr;
    const int id = PopupMenusC::Instance().AddSubMenu(menu, label);
    return id ? MakePopupMenuValue(id) : nullptr;
}

// api_add_popup_menu_item(menu, label, code, callback [, command name])
AvalT* AddPopupMenuItem() {
    int menu;
    QString label, command;
    int64_t code;
    std::string callback;
    if (!menuArg(0, menu) || !QTextArg(1, label) || !IntArg(2, code) || !TextArg(3, callback) ||
        !OptionalTextArg(4, command))
        return nullptr;
    return Truth(PopupMenusC::Instance().AddItem(menu, label, int(code), callback, command));
}

AvalT* AddPopupMenuSeparator() {
    int menu;
    if (!menuArg(0, menu)) return nullptr;
    return Truth(PopupMenusC::Instance().AddSeparator(menu));
}

AvalT* ClearPopupMenu() {
    int menu;
    if (!menuArg(0, menu)) return nullptr;
    return Truth(PopupMenusC::Instance().Clear(menu));
}

// api_set_popup_menu_enabled(menu, flag): a sub-menu with nothing to offer shows grey.
AvalT* SetPopupMenuEnabled() {
    int menu;
    bool on;
    if (!menuArg(0, menu) || !TruthArg(1, on)) return nullptr;
    return Truth(PopupMenusC::Instance().SetEnabled(menu, on));
}

// api_show_popup_menu(menu, WinInst)
AvalT* ShowPopupMenu() {
    int menu;
    if (!menuArg(0, menu)) return nullptr;
    return Truth(PopupMenusC::Instance().Show(menu, ToWindow(Arg(1))));
}

const AutilWordRowT kWords[] = {
    {"api_create_popup_menu", AutilFunctionE, {.function = CreatePopupMenu}, {}},
    {"api_popup_menu_number", AutilFunctionE, {.function = PopupMenuNumberWord}, {}},
    {"api_add_popup_submenu", AutilFunctionE, {.function = AddPopupSubMenu}, {}},
    {"api_add_popup_menu_item", AutilFunctionE, {.function = AddPopupMenuItem}, {}},
    {"api_add_popup_menu_separator", AutilFunctionE, {.function = AddPopupMenuSeparator}, {}},
    {"api_clear_popup_menu", AutilFunctionE, {.function = ClearPopupMenu}, {}},
    {"api_set_popup_menu_enabled", AutilFunctionE, {.function = SetPopupMenuEnabled}, {}},
    {"api_show_popup_menu", AutilFunctionE, {.function = ShowPopupMenu}, {}},
};

} // namespace

std::span<const AutilWordRowT> PopupMenuWords() {
    return kWords;
}

} // namespace ui
