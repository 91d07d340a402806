/*
 * Lists the owner's named views and applies one by writing its name to a property of the window.
 * The line edit stands between the two: clicks on the list fill it, and the OK, Apply and
 * double-click paths all read the name from there. Names are converted from the local 8-bit
 * encoding on the way in and back to it on the way out, so they still match the stored ones.
 */
#include "dialogs/misc/PVviewNamedViewsC.h"

#include "dialogs/common/pvs_dialog_help.h"
#include "model/IterIdC.h"
#include "model/PVbaseC.h"
#include "model/PVvalT.h"

// A missing owner gives an empty list, and kids without an object are passed over.
QStringList pvs_named_view_names(PVbaseC* owner) {
    QStringList names;
    if (!owner) return names;
    IterIdC it;
    for (int ok = owner->GetFirst("NamedView", it); ok && it.IsValid(); ok = owner->GetNext(it))
        if (PVbaseC* view = it.GetObject()) names.push_back(QString::fromLocal8Bit(view->Name().c_str()));
    return names;
}

PVviewNamedViewsC::PVviewNamedViewsC(QWidget* parent, PVbaseC* owner, PVbaseC* window)
    : QDialog(parent), owner_(owner), window_(window) {
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    listWidget->addItems(pvs_named_view_names(owner_));
    // Nothing is chosen at the start, so pressing OK straight away just closes.
    listWidget->clearSelection();
    lineEdit->clear();
    connect(PushButton_ok, &QPushButton::pressed, this, &PVviewNamedViewsC::OkButtonPressedSlot);
    connect(PushButton_cancel, &QPushButton::pressed, this, &PVviewNamedViewsC::CancelButtonPressedSlot);
    connect(PushButton_apply, &QPushButton::pressed, this, &PVviewNamedViewsC::ApplyButtonPressedSlot);
    connect(PushButton_help, &QPushButton::pressed, this, &PVviewNamedViewsC::HelpButtonPressedSlot);
    connect(listWidget, &QListWidget::itemClicked, this, &PVviewNamedViewsC::SelectionChangedSlot);
    connect(listWidget, &QListWidget::itemDoubleClicked, this, &PVviewNamedViewsC::ItemDoubleClickedSlot);
}

void PVviewNamedViewsC::OkButtonPressedSlot() {
    ApplyButtonPressedSlot();
    close();
}

void PVviewNamedViewsC::CancelButtonPressedSlot() {
    close();
}

void PVviewNamedViewsC::ApplyButtonPressedSlot() {
    // An empty field applies nothing and leaves applied_ as it was.
    if (lineEdit->text().isEmpty()) return;
    // Stays true once set, so Applied() still answers true when the user applies a view and then
    // cancels.
    applied_ = true;
    if (window_)
        window_->Set("NamedViewByName",
                     PVvalT::InitString(StringC(lineEdit->text().toLocal8Bit().constData())));
}

void PVviewNamedViewsC::HelpButtonPressedSlot() {
    pvs_show_dialog_help("View Named Views");
}

void PVviewNamedViewsC::SelectionChangedSlot(QListWidgetItem* item) {
    if (!item) return;
    lineEdit->setText(item->text());
    lineEdit->selectAll();
}

// The field must be filled first, because applying reads the field and not the item.
void PVviewNamedViewsC::ItemDoubleClickedSlot(QListWidgetItem* item) {
    SelectionChangedSlot(item);
    ApplyButtonPressedSlot();
}
