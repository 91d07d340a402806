/*
 * Builds a window's menus and tool palettes and connects their entries to script functions. Menu
 * entries and palette buttons are kept in the one list items_, told apart by their palette flag
 * and matched by command code. A triggered action goes through Trigger to the entry's callback; in
 * the other direction, a refresh asks a sensitivity callback for state bits and applies them to
 * the action. A menu must be added before its items and submenus, whereas a palette is made with
 * its first button.
 */
#include "ui/WinMenusC.h"

#include "ui/ApplicationC.h"
#include "ui/GraphC.h"
#include "ui/UiHandles.h"
#include "ui/UiIcons.h"
#include "ui/ViewWidgetC.h"
#include "ui/WinInstC.h"
#include "zsl/Autil.h"

#include <QAction>
#include <QActionGroup>
#include <QDockWidget>
#include <QGridLayout>
#include <QMenu>
#include <QMenuBar>
#include <QMouseEvent>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kPaletteColumns = 2;

// State bits of the sensitivity answers.
enum { SensitiveB = 1, InsensitiveB = 2, CheckedB = 4, UncheckedB = 8 };

// Takes out the marks of the keyboard mnemonics: "&Zoom In" gives "Zoom In", the form handed to
// scripts and shown in tips.
QString ItemName(const QString& label) {
    QString n = label;
    return n.remove('&');
}

} // namespace

WinMenusC::WinMenusC(WinInstC* window) : window_(window), paletteGroup_(new QActionGroup(this)) {
    // The buttons of all palettes share this group, so choosing a tool in one palette releases a
    // tool pressed in another. ExclusiveOptional also lets a click on the pressed tool release it,
    // leaving none.
    paletteGroup_->setExclusionPolicy(QActionGroup::ExclusionPolicy::ExclusiveOptional);
}

WinMenusC::~WinMenusC() = default;

bool WinMenusC::AddMenu(const QString& name, const QString& label, const QString& parent) {
    if (name.isEmpty() || menus_.count(name)) return false;
    QMenu* menu = nullptr;
    if (parent.isEmpty()) {
        menu = window_->menuBar()->addMenu(label);
    } else {
        auto it = menus_.find(parent);
        if (it == menus_.end()) return false;
        menu = it->second->addMenu(label);
    }
    menu->setObjectName(name);
    // Menus show no status text for disabled items of their own; the filter does.
    menu->installEventFilter(this);
    // States are asked for just before the menu opens, and only for its own entries; a submenu has
    // its own connection and refreshes when it opens.
    connect(menu, &QMenu::aboutToShow, this, [this, menu] { RefreshItems(menu); });
    menus_[name] = menu;
    return true;
}

bool WinMenusC::AddItem(const QString& menuName, const QString& label, int code, const std::string& callback,
                        const QString& accel, const QString& commandName, bool checkable) {
    QMenu* menu = Menu(menuName);
    if (!menu) return false;
    auto item = std::make_unique<ItemT>();
    item->action = menu->addAction(label);
    item->action->setCheckable(checkable);
    item->code = code;
    item->callback = callback;
    item->commandName = commandName;
    item->defaultAccel = QKeySequence(accel);
    item->action->setShortcut(item->defaultAccel);
    item->palette = false;
    item->menu = menuName;
    // The lambda keeps this address. Each item is allocated on its own, so the address stays valid
    // when items_ grows and the pointers move.
    const ItemT* raw = item.get();
    connect(item->action, &QAction::triggered, this, [this, raw] { Trigger(*raw); });
    items_.push_back(std::move(item));
    return true;
}

bool WinMenusC::AddSeparator(const QString& menuName) {
    QMenu* menu = Menu(menuName);
    if (!menu) return false;
    menu->addSeparator();
    return true;
}

bool WinMenusC::ClearMenu(const QString& menuName) {
    QMenu* menu = Menu(menuName);
    if (!menu) return false;
    for (auto it = items_.begin(); it != items_.end();) {
        if (!(*it)->palette && (*it)->menu == menuName) {
            // The action goes before its item: its connection holds a pointer to the item, and
            // deleting the action ends the connection.
            delete (*it)->action;
            it = items_.erase(it);
        } else {
            ++it;
        }
    }
    // The loop runs over the list that actions() returned, so removing from the menu does not
    // disturb it. Submenus stay in place.
    for (QAction* a : menu->actions())
        if (a->isSeparator()) menu->removeAction(a);
    return true;
}

WinMenusC::PaletteT& WinMenusC::PaletteFor(const QString& name) {
    auto it = palettes_.find(name);
    if (it != palettes_.end()) return it->second;
    PaletteT p;
    p.dock = new QDockWidget(name, window_);
    p.dock->setObjectName(name);
    p.dock->setFeatures(QDockWidget::NoDockWidgetFeatures);
    auto* scroll = new QScrollArea(p.dock);
    scroll->setWidgetResizable(true);
    // The palette is as wide as its widest button; only a window too short for it scrolls.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    p.body = new QWidget(scroll);
    auto* column = new QVBoxLayout(p.body);
    column->setContentsMargins(2, 2, 2, 2);
    p.layout = new QGridLayout;
    p.layout->setSpacing(1);
    column->addLayout(p.layout);
    // The stretch takes the spare height, so the buttons stay together at the top of a tall dock.
    column->addStretch(1);
    scroll->setWidget(p.body);
    p.dock->setWidget(scroll);
    window_->addDockWidget(Qt::LeftDockWidgetArea, p.dock);
    return palettes_.emplace(name, p).first->second;
}

bool WinMenusC::AddPaletteItem(const QString& palette, const QString& label, const QString& icon, int code,
                               const std::string& callback, const QString& toolTip, const QString& prompt) {
    if (palette.isEmpty() || label.isEmpty()) return false;
    PaletteT& p = PaletteFor(palette);
    auto item = std::make_unique<ItemT>();
    item->action = new QAction(label, paletteGroup_);
    item->action->setCheckable(true);
    item->action->setToolTip(toolTip.isEmpty() ? label : toolTip);
    item->prompt = prompt;
    if (!icon.isEmpty()) item->action->setIcon(api_icon(icon));
    auto* button = new QToolButton(p.body);
    button->setObjectName(palette + ":" + label);
    button->setDefaultAction(item->action);
    // A button without a picture shows its label, so a name for which no icon is found still gives
    // a usable button.
    button->setToolButtonStyle(item->action->icon().isNull() ? Qt::ToolButtonTextOnly
                                                             : Qt::ToolButtonIconOnly);
    button->setAutoRaise(true);
    // A tool chosen in the palette works on the drawing area: the keyboard focus stays there, so the
    // window's keys (Ctrl+Z, Ctrl+Y, Delete ...) keep working without a click on the page first.
    button->setFocusPolicy(Qt::NoFocus);
    // Buttons in rows of two keep the palettes short enough for a window of the default size.
    const int placed = p.layout->count();
    // Row and column follow from the number already placed: with five buttons there, the sixth
    // gets row 2, column 1, the right place of the third row.
    p.layout->addWidget(button, placed / kPaletteColumns, placed % kPaletteColumns);
    button->installEventFilter(this);
    // The new button may be the widest so far, so the width is worked out again after each one.
    FitPaletteWidth(p);
    item->code = code;
    item->callback = callback;
    item->palette = true;
    item->menu = palette;
    const ItemT* raw = item.get();
    connect(item->action, &QAction::triggered, this, [this, raw] { Trigger(*raw); });
    items_.push_back(std::move(item));
    return true;
}

bool WinMenusC::SetPaletteSide(const QString& palette, const QString& side) {
    auto it = palettes_.find(palette);
    if (it == palettes_.end() || (side != "left" && side != "right")) return false;
    // Adding a dock the window already has moves it to the other side.
    window_->addDockWidget(side == "left" ? Qt::LeftDockWidgetArea : Qt::RightDockWidgetArea, it->second.dock);
    return true;
}

void WinMenusC::FitPaletteWidth(PaletteT& p) {
    // The cast relies on PaletteFor, which makes a scroll area the widget of each palette's dock.
    auto* scroll = static_cast<QScrollArea*>(p.dock->widget());
    const int bar = scroll->verticalScrollBar()->sizeHint().width();
    // Room for the vertical bar is reserved even while it is hidden. Sideways scrolling is off, so
    // a bar that appeared without it would cut into the buttons. A body of 60, a bar of 14 and a
    // frame of 1 give 60 + 14 + 2 = 76.
    scroll->setMinimumWidth(p.body->sizeHint().width() + bar + 2 * scroll->frameWidth());
}

void WinMenusC::Unpush() {
    for (auto& item : items_)
        if (item->palette && item->action->isChecked()) {
            // setChecked emits toggled but not triggered, so releasing the tool here does not run
            // its callback again.
            item->action->setChecked(false);
            if (!item->prompt.isEmpty()) window_->SetStatusText(QString());
        }
}

void WinMenusC::SetSensitivityCallbacks(const std::string& menus, const std::string& palettes) {
    menuSens_ = menus;
    paletteSens_ = palettes;
}

void WinMenusC::Refresh() {
    for (auto& item : items_)
        RefreshItem(*item);
}

void WinMenusC::RefreshItems(const QMenu* menu) {
    for (auto& item : items_)
        if (!item->palette && Menu(item->menu) == menu) RefreshItem(*item);
}

// Asks the script with (code, window, 0, name). An answer that is missing or not an integer counts
// as 0, which RefreshItem takes as "change nothing".
int64_t WinMenusC::StateBits(const std::string& callback, int code, const QString& name) const {
    AvalT* args[] = {aval_copy_integer(code), ui::MakeWinInstValue(window_), aval_copy_integer(0),
                     aval_copy_string(name.toLocal8Bit().constData())};
    AvalT* result = nullptr;
    autil_callv(ui_callback_vocabulary(), callback.c_str(), &result, 4, args);
    aval_free_values(4, args);
    const int64_t bits = result && aval_type(result) == AvalInteger ? aval_integer_value(result) : 0;
    aval_free_value(result);
    return bits;
}

int WinMenusC::MenuStateBits(int code, const QString& name) const {
    return menuSens_.empty() ? 0 : int(StateBits(menuSens_, code, name));
}

QString WinMenusC::UnavailableReason(int code) const {
    for (const auto& item : items_)
        if (item->code == code && !item->unavailable.isEmpty()) return item->unavailable;
    return {};
}

void WinMenusC::RefreshItem(ItemT& item) {
    // A reason set by SetUnavailable outranks the script: the callback is not even asked, so it
    // cannot enable the item again.
    if (!item.unavailable.isEmpty()) {
        item.action->setEnabled(false);
        return;
    }
    const std::string& callback = item.palette ? paletteSens_ : menuSens_;
    if (callback.empty()) return;
    // Entries that share a code are told apart by their command name; a plain entry is known by
    // its label.
    const QString name = item.commandName.isEmpty() ? ItemName(item.action->text()) : item.commandName;
    const int64_t bits = StateBits(callback, item.code, name);
    // Each bit acts by itself, and a pair with neither bit set leaves that state as it was. An
    // answer of 5 (1 + 4) enables and checks the item, 8 only unchecks it; if both sensitivity
    // bits come, insensitive wins because it is applied last.
    if (bits & SensitiveB) item.action->setEnabled(true);
    if (bits & InsensitiveB) item.action->setEnabled(false);
    // "Unchecked" alone comes for plain commands too: only an item once shown checked becomes a toggle.
    if (bits & CheckedB) {
        if (!item.palette) item.action->setCheckable(true);
        item.action->setChecked(true);
    } else if (bits & UncheckedB) {
        item.action->setChecked(false);
    }
}

void WinMenusC::Trigger(const ItemT& item) {
    // Qt has already switched the button when this runs. A second click on the pressed tool has
    // released it, so its prompt is not shown, but the callback below runs for both clicks.
    if (item.palette && item.action->isChecked() && !item.prompt.isEmpty())
        window_->SetStatusText(item.prompt);
    // A tool chosen in a menu is the palette's tool too: its button shows pressed and its prompt says what
    // it expects, until the command ends and releases it.
    if (!item.palette)
        for (const auto& twin : items_)
            if (twin->palette && twin->code == item.code && twin->action->isEnabled()) {
                // Checking the button this way does not trigger it, so the command runs once, from
                // the menu entry. The group releases the tool that was pressed before.
                twin->action->setChecked(true);
                if (!twin->prompt.isEmpty()) window_->SetStatusText(twin->prompt);
                break;
            }
    // A tool works on the drawing area, so the keys go there from now on: Escape ends the tool, and
    // Ctrl+Z and Ctrl+Y work without a click on the page first, wherever the focus was before (the
    // dataset box of a window just opened holds it).
    if (item.palette && window_->view()) window_->view()->setFocus(Qt::OtherFocusReason);
    std::vector<AvalT*> args{aval_copy_integer(item.code), ui::MakeWinInstValue(window_),
                             ui::MakeGraphValue(window_->Graph())};
    // Only entries with a command name pass a fourth argument; the others call their function with
    // (code, window, graph).
    if (!item.commandName.isEmpty())
        args.push_back(aval_copy_string(item.commandName.toLocal8Bit().constData()));
    // Copied because the script may clear this very menu, which destroys the item while the call
    // still needs the name. For the same reason item is not used after the call.
    const std::string callback = item.callback;
    autil_callv(ui_callback_vocabulary(), callback.c_str(), nullptr, int(args.size()), args.data());
    aval_free_values(int(args.size()), args.data());
    window_->view()->update();
}

bool WinMenusC::SetUnavailable(int code, const QString& reason) {
    bool found = false;
    for (auto& item : items_) {
        if (item->code != code) continue;
        found = true;
        item->unavailable = reason;
        const QString label = ItemName(item->action->text());
        // An empty reason lifts the block. The items are then enabled at once, and the sensitivity
        // callback has its say again at the next refresh.
        item->action->setEnabled(reason.isEmpty());
        item->action->setStatusTip(reason.isEmpty() ? QString() : label + ": " + reason);
        item->action->setToolTip(reason.isEmpty() ? label : label + " (" + reason + ")");
    }
    return found;
}

// Only watches: whatever it shows, the event goes on to its receiver. The status tip is set by
// SetUnavailable alone, so an item disabled just by the sensitivity callback shows no text here.
bool WinMenusC::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseMove && type != QEvent::Enter && type != QEvent::HoverEnter)
        return QObject::eventFilter(watched, event);
    QAction* action = nullptr;
    if (auto* menu = qobject_cast<QMenu*>(watched)) {
        // A menu is one widget for many entries, so the entry comes from the pointer's position,
        // which only a mouse move is read for here. A tool button has a single action, whichever
        // of the three events arrives.
        if (type == QEvent::MouseMove) action = menu->actionAt(static_cast<QMouseEvent*>(event)->pos());
    } else if (auto* button = qobject_cast<QToolButton*>(watched)) {
        action = button->defaultAction();
    }
    if (action && !action->isEnabled() && !action->statusTip().isEmpty())
        window_->SetStatusText(action->statusTip());
    return QObject::eventFilter(watched, event);
}

bool WinMenusC::SetAccel(int code, const QString& accel) {
    bool found = false;
    // Entries of a list (a command name each, such as the pages) share a code but never its key.
    for (auto& item : items_)
        if (item->code == code && !item->palette && item->commandName.isEmpty()) {
            // An empty text removes the key. The default stays in the item, so ResetAccels can
            // bring it back.
            item->action->setShortcut(QKeySequence(accel));
            found = true;
        }
    return found;
}

void WinMenusC::ResetAccels() {
    for (auto& item : items_)
        if (!item->palette) item->action->setShortcut(item->defaultAccel);
}

QAction* WinMenusC::FindAction(int code) const {
    // Two passes, menu entries first: for a code found in both a menu and a palette, the answer is
    // the menu's action, whatever the order they were added in.
    for (bool palette : {false, true})
        for (const auto& item : items_)
            if (item->code == code && item->palette == palette) return item->action;
    return nullptr;
}

QWidget* WinMenusC::Palette(const QString& name) const {
    auto it = palettes_.find(name);
    // Unlike PaletteFor, a lookup here never makes a palette.
    return it == palettes_.end() ? nullptr : it->second.dock;
}

QMenu* WinMenusC::Menu(const QString& name) const {
    auto it = menus_.find(name);
    return it == menus_.end() ? nullptr : it->second;
}
