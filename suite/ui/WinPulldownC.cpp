/*
 * Builds labelled combo boxes on one shared tool bar per window and passes the user's picks to a
 * script function. No list of them is kept: the bar, the combo box and the object serving it are
 * found again through Qt's object tree, so object names and parents must stay as they are set
 * here. The combo box owns its WinPulldownC, which holds its callback value until that is replaced
 * or the object is destroyed.
 */
#include "ui/WinPulldownC.h"

#include "ui/ApplicationC.h"
#include "ui/UiHandles.h"
#include "ui/WinInstC.h"
#include "zsl/Autil.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolBar>

namespace {

QToolBar* Bar(WinInstC* window, bool make) {
    if (auto* bar = window->findChild<QToolBar*>("Pulldowns")) return bar;
    if (!make) return nullptr;
    auto* bar = new QToolBar(QObject::tr("Pull-downs"), window);
    bar->setObjectName("Pulldowns");
    bar->setMovable(false);
    bar->setFloatable(false);
    window->addToolBar(Qt::TopToolBarArea, bar);
    return bar;
}

} // namespace

WinPulldownC* WinPulldownC::Find(WinInstC* window, const QString& name) {
    // Looking up a name does not create the bar: a window without pull-downs answers null.
    QToolBar* bar = window ? Bar(window, false) : nullptr;
    auto* combo = bar ? bar->findChild<QComboBox*>(name) : nullptr;
    return combo ? combo->findChild<WinPulldownC*>(QString(), Qt::FindDirectChildrenOnly) : nullptr;
}

WinPulldownC* WinPulldownC::Make(WinInstC* window, const QString& name, const QString& label) {
    // An existing pull-down comes back unchanged, so a different label passed later has no effect.
    if (WinPulldownC* found = Find(window, name)) return found;
    QToolBar* bar = Bar(window, true);
    auto* box = new QWidget(bar);
    auto* row = new QHBoxLayout(box);
    row->setContentsMargins(4, 0, 4, 0);
    auto* text = new QLabel(label, box);
    auto* combo = new QComboBox(box);
    combo->setObjectName(name);
    combo->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    combo->setMinimumContentsLength(12);
    text->setBuddy(combo);
    row->addWidget(text);
    row->addWidget(combo);
    bar->addWidget(box);
    return new WinPulldownC(window, combo);
}

WinPulldownC::WinPulldownC(WinInstC* window, QComboBox* combo)
    : QObject(combo), window_(window), combo_(combo) {
    // activated fires for the user's picks, even of the entry already shown; changing the
    // selection from code does not reach the script.
    connect(combo_, QOverload<int>::of(&QComboBox::activated), this, &WinPulldownC::Picked);
}

WinPulldownC::~WinPulldownC() {
    aval_free_value(value_);
}

void WinPulldownC::SetEntries(const QStringList& entries, const QString& current) {
    const QSignalBlocker block(combo_);
    combo_->clear();
    combo_->addItems(entries);
    // addItems selects the first entry of an empty combo box, so the index must be set afterwards:
    // with entries A and B and current C, indexOf gives -1 and nothing is shown.
    combo_->setCurrentIndex(entries.indexOf(current));
    combo_->setEnabled(!entries.isEmpty());
}

void WinPulldownC::SetCallback(const std::string& callback, const AvalT* value) {
    callback_ = callback;
    aval_free_value(value_);
    value_ = value ? aval_dup_value(value) : aval_create_null();
}

QStringList WinPulldownC::Entries() const {
    QStringList entries;
    for (int i = 0; i < combo_->count(); ++i)
        entries << combo_->itemText(i);
    return entries;
}

QString WinPulldownC::Current() const {
    return combo_->currentIndex() < 0 ? QString() : combo_->currentText();
}

void WinPulldownC::Picked(int index) {
    if (index < 0 || callback_.empty()) return;
    // The callback may rebuild the entries or close the window: it works on copies.
    const std::string callback = callback_;
    // A non-empty callback_ means that SetCallback has run, so value_ is set by now, to a ZSL null
    // at the least.
    AvalT* value = aval_dup_value(value_);
    AvalT* win = ui::MakeWinInstValue(window_);
    AvalT* entry = aval_copy_string(combo_->itemText(index).toLocal8Bit().constData());
    const AvalT* args[] = {value, win, entry};
    autil_callv(ui_callback_vocabulary(), callback.c_str(), nullptr, 3, args);
    aval_free_value(value);
    aval_free_value(win);
    aval_free_value(entry);
}
