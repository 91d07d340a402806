/*
 * Keeps script-made menus in a map from number to widget, with their items and parent links beside
 * it, and runs a script callback when an item is chosen. Show remembers the window, has Prepare
 * match the items to that window's menu state, and opens the menu without waiting. The choice
 * arrives later in Trigger, through the action's signal, and goes to the window of the latest
 * successful Show.
 */
#include "ui/PopupMenusC.h"

#include "ui/ApplicationC.h"
#include "ui/GraphC.h"
#include "ui/UiHandles.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "ui/WinMenusC.h"
#include "zsl/Aval.h"
#include "zsl/Autil.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QMenu>

#include <algorithm>

namespace {

// Bits of the MenuStateBits answer as Prepare reads them: 0 leaves the action as it was, and 3
// ends disabled because the insensitive bit is tested last.
enum { SensitiveB = 1, InsensitiveB = 2 };

// The name the sensitivity callback knows an item by: its label without the mnemonic marks.
QString itemName(const QString& label) {
    QString name = label;
    name.remove('&');
    return name;
}

} // namespace

PopupMenusC::PopupMenusC() = default;
PopupMenusC::~PopupMenusC() = default;

PopupMenusC& PopupMenusC::Instance() {
    static PopupMenusC* instance = [] {
        auto* p = new PopupMenusC;
        // Menus are widgets: they go while the application still runs.
        if (QCoreApplication* app = QCoreApplication::instance())
            QObject::connect(app, &QCoreApplication::aboutToQuit, p, &PopupMenusC::Reset);
        return p;
    }();
    return *instance;
}

int PopupMenusC::Create(const QString& title) {
    // Menus are widgets: a run without them (batch) has no menus to show.
    if (!qobject_cast<QApplication*>(QCoreApplication::instance())) return 0;
    // Numbers start at 1 and are not reused, even after Clear or Reset, so 0 can mean no menu and
    // an old number cannot reach a newer menu.
    const int id = next_++;
    auto menu = std::make_unique<QMenu>(title);
    menu->setObjectName(QString("PopupMenu%1").arg(id));
    menus_[id] = std::move(menu);
    return id;
}

int PopupMenusC::AddSubMenu(int menu, const QString& label) {
    QMenu* parent = Menu(menu);
    if (!parent) return 0;
    const int id = Create(label);
    if (!id) return 0;
    // addMenu does not take ownership: the sub-menu still belongs to menus_, and erasing it there
    // also removes its entry from the parent.
    parent->addMenu(menus_[id].get());
    parentOf_[id] = menu;
    return id;
}

bool PopupMenusC::AddItem(int menu, const QString& label, int code, const std::string& callback,
                          const QString& commandName) {
    QMenu* m = Menu(menu);
    if (!m || callback.empty()) return false;
    // The item lives on the heap because the lambda below keeps its address, which must hold while
    // items_ grows.
    auto item = std::make_unique<ItemT>(ItemT{m->addAction(label), code, callback, commandName, menu});
    const ItemT* raw = item.get();
    connect(item->action, &QAction::triggered, this, [this, raw] { Trigger(*raw); });
    items_.push_back(std::move(item));
    return true;
}

bool PopupMenusC::AddSeparator(int menu) {
    QMenu* m = Menu(menu);
    if (!m) return false;
    m->addSeparator();
    return true;
}

bool PopupMenusC::Clear(int menu) {
    QMenu* m = Menu(menu);
    if (!m) return false;
    // The numbers are collected first, since the recursive Clear and the erase change parentOf_.
    // With 2 inside 1 and 3 inside 2, Clear(1) destroys 3, then 2, and leaves 1 empty.
    std::vector<int> subs;
    for (const auto& [id, parent] : parentOf_)
        if (parent == menu) subs.push_back(id);
    for (int id : subs) {
        Clear(id);
        parentOf_.erase(id);
        menus_.erase(id);
    }
    // Items go before their actions, which m->clear() deletes, so no item is left holding a dead
    // action.
    items_.erase(std::remove_if(items_.begin(), items_.end(), [menu](const auto& i) { return i->menu == menu; }),
                 items_.end());
    m->clear();
    return true;
}

bool PopupMenusC::SetEnabled(int menu, bool enabled) {
    QMenu* m = Menu(menu);
    if (!m) return false;
    m->setEnabled(enabled);
    // The menu's own action is its entry in the parent menu, which is what shows grey.
    m->menuAction()->setEnabled(enabled);
    return true;
}

void PopupMenusC::Prepare(int menu) {
    for (auto& item : items_) {
        // Covers the menu and its direct sub-menus; items nested deeper keep their state.
        if (item->menu != menu && !(parentOf_.count(item->menu) && parentOf_[item->menu] == menu)) continue;
        WinMenusC* menus = window_ ? window_->menus() : nullptr;
        if (!menus || item->code < 0) continue;
        const QString reason = menus->UnavailableReason(item->code);
        if (!reason.isEmpty()) {
            item->action->setEnabled(false);
            item->action->setToolTip(reason);
            continue;
        }
        const QString name = item->commandName.isEmpty() ? itemName(item->action->text()) : item->commandName;
        const int bits = menus->MenuStateBits(item->code, name);
        if (bits & SensitiveB) item->action->setEnabled(true);
        if (bits & InsensitiveB) item->action->setEnabled(false);
    }
}

bool PopupMenusC::Show(int menu, WinInstC* window) {
    QMenu* m = Menu(menu);
    if (!m || !window) return false;
    window_ = window;
    Prepare(menu);
    // The pointer is where the user clicked; a pointer outside the window (a menu asked for by a script)
    // shows the menu at the window's middle.
    QPoint at = QCursor::pos();
    const QRect area(window->mapToGlobal(QPoint(0, 0)), window->size());
    if (!area.contains(at)) at = area.center();
    m->popup(at);
    return true;
}

QMenu* PopupMenusC::Menu(int menu) const {
    auto it = menus_.find(menu);
    return it == menus_.end() ? nullptr : it->second.get();
}

void PopupMenusC::Reset() {
    items_.clear();
    parentOf_.clear();
    menus_.clear();
}

void PopupMenusC::Trigger(const ItemT& item) {
    WinInstC* window = window_;
    if (!window) return;
    std::vector<AvalT*> args{aval_copy_integer(item.code), ui::MakeWinInstValue(window),
                             ui::MakeGraphValue(window->Graph())};
    if (!item.commandName.isEmpty()) args.push_back(aval_copy_string(item.commandName.toLocal8Bit().constData()));
    // A copy, because the script may clear this menu and destroy the item during the call.
    const std::string callback = item.callback;
    autil_callv(ui_callback_vocabulary(), callback.c_str(), nullptr, int(args.size()), args.data());
    aval_free_values(int(args.size()), args.data());
    // The callback may have closed the window; window_ is then null.
    if (window_) window_->view()->update();
}
