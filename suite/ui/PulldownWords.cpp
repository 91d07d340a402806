// ZSL words of the pull-downs on a window's pull-down bar.
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/WinInstC.h"
#include "ui/WinPulldownC.h"

#include <QComboBox>

namespace ui {

namespace {

// api_set_window_pulldown(WinInst, name, label, entries, current entry, callback, value [, width]): shows
// the entries with the current one chosen, at least width characters wide; callback(value, WinInst,
// entry) runs when the user picks one.
AvalT* SetWindowPulldown() {
    WinInstC* w = ToWindow(Arg(0));
    QString name, label, current;
    QStringList entries;
    std::string callback;
    int64_t width = 0;
    if (!w || !QTextArg(1, name) || name.isEmpty() || !QTextArg(2, label) || !TextListArg(3, entries) ||
        !QTextArg(4, current) || !TextArg(5, callback) ||
        (Arg(7) && aval_type(Arg(7)) != AvalNull && (!IntArg(7, width) || width < 0 || width > 200)))
        return nullptr;
    WinPulldownC* pulldown = WinPulldownC::Make(w, name, label);
    pulldown->SetEntries(entries, current);
    pulldown->SetCallback(callback, Arg(6));
    if (width > 0) pulldown->Combo()->setMinimumContentsLength(int(width));
    return Truth(true);
}

// api_get_window_pulldown(WinInst, name) -> list(entries, current entry or ""), NULL when there is none.
AvalT* GetWindowPulldown() {
    WinInstC* w = ToWindow(Arg(0));
    QString name;
    if (!w || !QTextArg(1, name)) return nullptr;
    WinPulldownC* pulldown = WinPulldownC::Find(w, name);
    if (!pulldown) return nullptr;
    AvalT* entries = TextList(pulldown->Entries());
    AvalT* current = aval_copy_string(pulldown->Current().toLocal8Bit().constData());
    AvalT* answer = aval_create_list(2);
    aval_put_list_item(answer, 0, entries);
    aval_put_list_item(answer, 1, current);
    aval_free_value(entries);
    aval_free_value(current);
    return answer;
}

const AutilWordRowT kWords[] = {
    {"api_set_window_pulldown", AutilFunctionE, {.function = SetWindowPulldown}, {}},
    {"api_get_window_pulldown", AutilFunctionE, {.function = GetWindowPulldown}, {}},
};

} // namespace

std::span<const AutilWordRowT> PulldownWords() {
    return kWords;
}

} // namespace ui
