// ZSL words of windows: creation and destruction, visibility, title, frame, tabs, status line, modal
// dialogs, the working cursor, hot keys and the application's exit.
#include "ui/ApplicationC.h"
#include "ui/GraphC.h"
#include "ui/UiCursors.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "ui/WinMenusC.h"

#include <QApplication>
#include <QWidget>

#include <algorithm>
#include <vector>

namespace ui {

namespace {

// api_create_window(type, title, x, y, width, height) -> WinInst
AvalT* CreateWindow() {
    int64_t type, x, y, w, h;
    QString title;
    // The arguments are read left to right and reading stops at the first failure, so the sizes
    // are compared only once both are set. A zero width or height passes here; a negative one
    // makes no window and answers null.
    if (!IntArg(0, type) || !QTextArg(1, title) || !IntArg(2, x) || !IntArg(3, y) || !IntArg(4, w) ||
        !IntArg(5, h) || w < 0 || h < 0)
        return nullptr;
    auto* window = new WinInstC(int(type), title, x, y, w, h);
    AvalT* value = MakeWinInstValue(window);
    // The application hears of the window before the calling script has the handle; without an
    // application the window is made all the same.
    if (ApplicationC* app = ApplicationC::Instance()) app->NotifyWindowCreated(value);
    return value;
}

AvalT* DestroyWindow() {
    if (WinInstC* w = ToWindow(Arg(0))) w->Destroy();
    return nullptr;
}

// api_show_window(WinInst, API_WINDOW_VISIBLE or API_WINDOW_INVISIBLE)
AvalT* ShowWindow() {
    WinInstC* w = ToWindow(Arg(0));
    int64_t visible;
    if (!w || !IntArg(1, visible)) return nullptr;
    // Any non-zero value shows the window. show() alone could leave an already visible window
    // behind others, hence the raise and the activation.
    if (visible) {
        w->show();
        w->raise();
        w->activateWindow();
    } else {
        w->hide();
    }
    return nullptr;
}

// Two handles are the same window when they resolve to the same live window, or are the same value.
AvalT* WindowsEqual() {
    const AvalT* a = Arg(0);
    const AvalT* b = Arg(1);
    if (!a || !b) return nullptr;
    WinInstC* wa = ToWindow(a);
    // Once the first handle is a window this settles it: a second handle that resolves to no
    // window gives null here and compares unequal.
    if (wa) return Truth(wa == ToWindow(b));
    // Dialogs are compared by the object behind the handle. The null check is needed because two
    // handles that both resolve to nothing would otherwise count as equal; such a handle is not
    // even equal to itself.
    return Truth(aval_type(a) == aval_type(b) && ToDialog(a) && ToDialog(a) == ToDialog(b));
}

AvalT* WindowOpened() {
    WinInstC* w = ToWindow(Arg(0));
    return w ? aval_copy_integer(w->WasOpened() ? 1 : 0) : nullptr;
}

AvalT* SetWindowTitle() {
    WinInstC* w = ToWindow(Arg(0));
    QString title;
    if (w && QTextArg(1, title)) w->setWindowTitle(title);
    return nullptr;
}

// api_set_window_instance_rect(WinInst, x, y, width, height)
AvalT* SetWindowRect() {
    WinInstC* w = ToWindow(Arg(0));
    int64_t x, y, wd, ht;
    // Stricter than api_create_window: a width of 0 is accepted there but refused here. A null
    // answer means that the geometry was left alone, true that it was set.
    if (!w || !IntArg(1, x) || !IntArg(2, y) || !IntArg(3, wd) || !IntArg(4, ht) || wd <= 0 || ht <= 0)
        return nullptr;
    w->setGeometry(WinInstC::SaneGeometry(x, y, wd, ht));
    return Truth(true);
}

AvalT* GetWindowRect() {
    WinInstC* w = ToWindow(Arg(0));
    if (!w) return nullptr;
    const QRect r = w->geometry();
    // Same order as api_set_window_instance_rect takes after the handle, but the numbers may
    // differ from those a script passed, since they go through SaneGeometry first.
    return IntList({r.x(), r.y(), r.width(), r.height()});
}

AvalT* GetWindowGraph() {
    WinInstC* w = ToWindow(Arg(0));
    return w ? MakeGraphValue(w->Graph()) : nullptr;
}

AvalT* TabbarGetTabs() {
    WinInstC* w = ToWindow(Arg(0));
    return w ? TextList(w->Tabs()) : nullptr;
}

AvalT* TabbarSetTabs() {
    WinInstC* w = ToWindow(Arg(0));
    QStringList names;
    if (!w || !TextListArg(1, names)) return nullptr;
    w->SetTabs(names);
    return Truth(true);
}

AvalT* TabbarSetCurrentTab() {
    WinInstC* w = ToWindow(Arg(0));
    QString name;
    if (!w || !QTextArg(1, name)) return nullptr;
    // True or false is the window's own answer to the name; null means that the handle or the name
    // could not be read.
    return Truth(w->SetCurrentTab(name));
}

// api_tabbar_set_callback(WinInst, callback, code): callback(code, WinInst, Graph, tab name) on a pick.
AvalT* TabbarSetCallback() {
    WinInstC* w = ToWindow(Arg(0));
    std::string callback;
    int64_t code;
    if (!w || !TextArg(1, callback) || !IntArg(2, code)) return nullptr;
    w->SetTabCallback(callback, int(code));
    return nullptr;
}

AvalT* SetWindowStatus() {
    WinInstC* w = ToWindow(Arg(0));
    QString text;
    if (w && QTextArg(1, text)) w->SetStatusText(text);
    return nullptr;
}

// api_set_window_pointer_status(WinInst, text): what the pointer is over, at the right of the status line.
AvalT* SetWindowPointerStatus() {
    WinInstC* w = ToWindow(Arg(0));
    QString text;
    if (w && OptionalTextArg(1, text)) w->SetPointerText(text);
    return nullptr;
}

AvalT* ApplicationExit() {
    ApplicationC* app = ApplicationC::Instance();
    // The script gets what RequestQuit answers; with no application object the answer is 0.
    return aval_copy_integer(app ? app->RequestQuit() : 0);
}

AvalT* GetNumModal() {
    int n = 0;
    // Modal widgets that exist but are hidden do not count: one modal dialog on screen and one
    // hidden give 1.
    for (QWidget* w : QApplication::topLevelWidgets())
        if (w->isVisible() && (w->isModal() || w->windowModality() != Qt::NonModal)) ++n;
    return aval_copy_integer(n);
}

AvalT* SetWorkingCursor() {
    ui_set_working_cursor();
    return nullptr;
}

AvalT* SetNormalCursor() {
    ui_set_normal_cursor();
    return nullptr;
}

// api_get_windows(type) -> the live windows of that type, oldest first.
AvalT* GetWindows() {
    int64_t type;
    if (!IntArg(0, type)) return nullptr;
    std::vector<WinInstC*> found;
    Windows().ForEach([&](WinInstC* w) {
        if (w->type() == type) found.push_back(w);
    });
    // The ids give the promised order, whatever order ForEach visits the windows in.
    std::sort(found.begin(), found.end(), [](WinInstC* a, WinInstC* b) { return a->Id() < b->Id(); });
    AvalT* list = aval_create_list(0);
    for (WinInstC* w : found) {
        AvalT* v = MakeWinInstValue(w);
        // The result of the append replaces list, so the next item goes to the list it returned; v
        // is this loop's own handle and is released in each round.
        list = aval_append_list_item(list, v);
        aval_free_value(v);
    }
    return list;
}

// Every window of that type gets back the accelerators its menu items were declared with.
AvalT* ResetHotkeys() {
    int64_t type;
    if (!IntArg(0, type)) return nullptr;
    Windows().ForEach([type](WinInstC* w) {
        // Resetting type 2 leaves the accelerators of a type 3 window as they are.
        if (w->type() == type) w->menus()->ResetAccels();
    });
    return nullptr;
}

// Ties each script name to its function. The functions take no C++ parameters: those that need
// arguments read them by position from the running call, so a changed argument order must be
// followed in the indices they use.
const AutilWordRowT kWords[] = {
    {"api_create_window", AutilFunctionE, {.function = CreateWindow}, {}},
    {"api_destroy_window", AutilFunctionE, {.function = DestroyWindow}, {}},
    {"api_show_window", AutilFunctionE, {.function = ShowWindow}, {}},
    {"api_windows_equal", AutilFunctionE, {.function = WindowsEqual}, {}},
    {"api_window_opened", AutilFunctionE, {.function = WindowOpened}, {}},
    {"api_set_window_title", AutilFunctionE, {.function = SetWindowTitle}, {}},
    {"api_set_window_instance_rect", AutilFunctionE, {.function = SetWindowRect}, {}},
    {"api_get_window_instance_rect", AutilFunctionE, {.function = GetWindowRect}, {}},
    {"api_get_window_graph", AutilFunctionE, {.function = GetWindowGraph}, {}},
    {"api_tabbar_get_tabs", AutilFunctionE, {.function = TabbarGetTabs}, {}},
    {"api_tabbar_set_tabs", AutilFunctionE, {.function = TabbarSetTabs}, {}},
    {"api_tabbar_set_current_tab", AutilFunctionE, {.function = TabbarSetCurrentTab}, {}},
    {"api_tabbar_set_callback", AutilFunctionE, {.function = TabbarSetCallback}, {}},
    {"api_set_window_status", AutilFunctionE, {.function = SetWindowStatus}, {}},
    {"api_set_window_pointer_status", AutilFunctionE, {.function = SetWindowPointerStatus}, {}},
    {"api_application_exit", AutilFunctionE, {.function = ApplicationExit}, {}},
    {"api_get_num_modal", AutilFunctionE, {.function = GetNumModal}, {}},
    {"api_set_working_cursor", AutilFunctionE, {.function = SetWorkingCursor}, {}},
    {"api_set_normal_cursor", AutilFunctionE, {.function = SetNormalCursor}, {}},
    {"api_reset_hotkeys_to_default_by_window_type", AutilFunctionE, {.function = ResetHotkeys}, {}},
    {"api_get_windows", AutilFunctionE, {.function = GetWindows}, {}},
};

} // namespace

std::span<const AutilWordRowT> WindowWords() {
    // The table has static storage, so the span stays valid after the return.
    return kWords;
}

} // namespace ui
