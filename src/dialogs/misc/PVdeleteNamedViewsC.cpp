/*
 * Collects names of views in two stages: the selection in the list, and chosen_, to which Apply
 * and OK move it. Both go through TakeSelection(), which hides what it takes. OK and Cancel both
 * end with close(), so the dialog's result does not tell them apart; the caller must ask Applied()
 * before it uses SelectedNames().
 */
#include "dialogs/misc/PVdeleteNamedViewsC.h"

#include "dialogs/common/pvs_dialog_help.h"
#include "dialogs/misc/PVviewNamedViewsC.h"

PVdeleteNamedViewsC::PVdeleteNamedViewsC(QWidget* parent, PVbaseC* owner) : QDialog(parent) {
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    listWidget->addItems(pvs_named_view_names(owner));
    listWidget->clearSelection();
    connect(PushButton_ok, &QPushButton::pressed, this, &PVdeleteNamedViewsC::OkButtonPressedSlot);
    connect(PushButton_cancel, &QPushButton::pressed, this, &PVdeleteNamedViewsC::CancelButtonPressedSlot);
    connect(PushButton_apply, &QPushButton::pressed, this, &PVdeleteNamedViewsC::ApplyButtonPressedSlot);
    connect(PushButton_help, &QPushButton::pressed, this, &PVdeleteNamedViewsC::HelpButtonPressedSlot);
    connect(PushButton_selectAll, &QPushButton::pressed, this,
            &PVdeleteNamedViewsC::SelectAllButtonPressedSlot);
}

void PVdeleteNamedViewsC::TakeSelection() {
    // Fetched before the selection is cleared, since afterwards there would be nothing to fetch.
    const QList<QListWidgetItem*> selected = listWidget->selectedItems();
    listWidget->clearSelection();
    // In list order, each name once: a hidden item is never selected again.
    for (int i = 0; i < listWidget->count(); ++i) {
        QListWidgetItem* item = listWidget->item(i);
        if (!selected.contains(item) || item->isHidden()) continue;
        chosen_.push_back(item->text());
        // Hiding instead of removing keeps the row numbers steady while the loop runs over them.
        item->setHidden(true);
    }
}

void PVdeleteNamedViewsC::ApplyButtonPressedSlot() {
    TakeSelection();
}

void PVdeleteNamedViewsC::OkButtonPressedSlot() {
    TakeSelection();
    // Set even when nothing was selected, so OK also confirms names taken by earlier Apply
    // presses.
    applied_ = true;
    close();
}

void PVdeleteNamedViewsC::CancelButtonPressedSlot() {
    // What Apply set aside is given back: Cancel deletes nothing.
    chosen_.clear();
    applied_ = false;
    close();
}

void PVdeleteNamedViewsC::HelpButtonPressedSlot() {
    pvs_show_dialog_help("Delete Named Views");
}

void PVdeleteNamedViewsC::SelectAllButtonPressedSlot() {
    listWidget->clearSelection();
    // Names already taken stay in the list as hidden items and must not be selected again.
    for (int i = 0; i < listWidget->count(); ++i)
        if (!listWidget->item(i)->isHidden()) listWidget->item(i)->setSelected(true);
}
