// ZSL words of dialogs: finding a window's dialog and a dialog's items by name, showing and hiding it,
// close callbacks, and the graph of a dialog's drawing area.
#include "ui/ApplicationC.h"
#include "ui/GraphC.h"
#include "ui/UiApi.h"
#include "ui/UiHandles.h"
#include "ui/UiWords.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "zsl/Autil.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>

namespace ui {

namespace {

// Turns a dialog's close request into a script call; the script decides whether it goes.
class CloseFilterC : public QObject {
public:
    CloseFilterC(QWidget* dialog, std::string callback, int code, const AvalT* value)
        : QObject(dialog), callback_(std::move(callback)), code_(code),
          value_(value ? aval_dup_value(value) : aval_create_null()) {}
    ~CloseFilterC() override { aval_free_value(value_); }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override {
        if (event->type() != QEvent::Close) return false;
        event->ignore();
        AvalT* dialog = MakeDialogValue(static_cast<QWidget*>(watched));
        AvalT* code = aval_copy_integer(code_);
        const AvalT* args[] = {value_, dialog, code};
        autil_callv(ui_callback_vocabulary(), callback_.c_str(), nullptr, 3, args);
        aval_free_value(dialog);
        aval_free_value(code);
        return true;
    }

private:
    std::string callback_;
    int code_;
    AvalT* value_;
};

// api_find_dialog(WinInst, name): a dialog of that object name owned by the window.
AvalT* FindDialog() {
    WinInstC* w = ToWindow(Arg(0));
    QString name;
    if (!w || !QTextArg(1, name)) return nullptr;
    QDialog* found = w->findChild<QDialog*>(name);
    if (!found)
        for (QWidget* top : QApplication::topLevelWidgets())
            if (top->objectName() == name && top->parentWidget() == w && qobject_cast<QDialog*>(top))
                found = static_cast<QDialog*>(top);
    return found ? MakeDialogValue(found) : nullptr;
}

AvalT* DlgFindItem() {
    QWidget* d = ToDialog(Arg(0));
    QString name;
    if (!d || !QTextArg(1, name)) return nullptr;
    QWidget* item = d->findChild<QWidget*>(name);
    return item ? MakeDialogItemValue(item) : nullptr;
}

AvalT* DlgManage() {
    if (QWidget* d = ToDialog(Arg(0))) {
        d->show();
        d->raise();
    }
    return nullptr;
}

AvalT* DlgUnmanage() {
    if (QWidget* d = ToDialog(Arg(0))) d->hide();
    return nullptr;
}

// api_dlg_add_callback(WinInst or Dialog, callback, event code, value): code 50012 is the close request.
AvalT* DlgAddCallback() {
    std::string callback;
    int64_t code;
    if (!TextArg(1, callback) || callback.empty() || !IntArg(2, code)) return nullptr;
    if (WinInstC* w = ToWindow(Arg(0))) {
        w->AddCloseCallback(callback, int(code), Arg(3));
        return Truth(true);
    }
    QWidget* d = ToDialog(Arg(0));
    if (!d) return nullptr;
    d->installEventFilter(new CloseFilterC(d, callback, int(code), Arg(3)));
    return Truth(true);
}

// The graph of a drawing-area item.
AvalT* DlgGetItemGraph() {
    auto* view = qobject_cast<ViewWidgetC*>(ToDialogItem(Arg(0)));
    return view ? MakeGraphValue(view->graph()) : nullptr;
}

// api_page_setup_dialog(WinInst): the paper set-up over the window; TRUE when accepted.
AvalT* PageSetupDialog() {
    return Truth(api_printdlg_pagesetup_dialog(Arg(0)) != 0);
}

const AutilWordRowT kWords[] = {
    {"api_find_dialog", AutilFunctionE, {.function = FindDialog}, {}},
    {"api_dlg_find_item", AutilFunctionE, {.function = DlgFindItem}, {}},
    {"api_dlg_manage", AutilFunctionE, {.function = DlgManage}, {}},
    {"api_dlg_unmanage", AutilFunctionE, {.function = DlgUnmanage}, {}},
    {"api_dlg_add_callback", AutilFunctionE, {.function = DlgAddCallback}, {}},
    {"api_dlg_get_item_graph", AutilFunctionE, {.function = DlgGetItemGraph}, {}},
    {"api_page_setup_dialog", AutilFunctionE, {.function = PageSetupDialog}, {}},
};

} // namespace

std::span<const AutilWordRowT> DialogWords() {
    return kWords;
}

} // namespace ui
