/*
 * Offers dataset names as check boxes and reports the checked ones. The check states in the list
 * are the only record of the choice: SelectedNames() reads them on demand, and the Delete button
 * follows them through itemChanged. Delete and Cancel merely set the dialog's result, so the
 * caller must look at that result before it uses SelectedNames().
 */
#include "dialogs/misc/PVdeleteDatasetsDialogC.h"

#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

PVdeleteDatasetsDialogC::PVdeleteDatasetsDialogC(QWidget* parent, const QString& folder,
                                                 const QStringList& datasets)
    : QDialog(parent) {
    setObjectName("PVdeleteDatasetsDialogC");
    setWindowTitle(tr("Delete Datasets"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* intro = new QLabel(datasets.isEmpty() ? tr("The data folder holds no datasets:\n%1").arg(folder)
                                                : tr("Check the datasets to delete from the data folder\n%1\n"
                                                     "Deleted datasets cannot be restored.")
                                                      .arg(folder),
                             this);
    intro->setObjectName("ui_FolderLabel");
    intro->setWordWrap(true);
    intro->setTextInteractionFlags(Qt::TextSelectableByMouse);
    layout->addWidget(intro);

    list_ = new QListWidget(this);
    list_->setObjectName("ui_DatasetList");
    // Selection only highlights a row; what gets deleted depends on the check marks alone.
    list_->setSelectionMode(QAbstractItemView::SingleSelection);
    for (const QString& name : datasets) {
        auto* item = new QListWidgetItem(name, list_);
        // Leaving out Qt::ItemIsEditable keeps each text equal to the dataset name it was built
        // from, which SelectedNames() returns.
        item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsUserCheckable);
        item->setCheckState(Qt::Unchecked);
    }
    layout->addWidget(list_, 1);

    auto* choice = new QHBoxLayout();
    selectAll_ = new QPushButton(tr("Select All"), this);
    selectAll_->setObjectName("ui_SelectAllButton");
    clear_ = new QPushButton(tr("Clear"), this);
    clear_->setObjectName("ui_ClearButton");
    choice->addWidget(selectAll_);
    choice->addWidget(clear_);
    choice->addStretch(1);
    layout->addLayout(choice);

    auto* buttons = new QDialogButtonBox(this);
    // AcceptRole makes this custom button raise the box's accepted signal, which ends the dialog
    // as accepted.
    delete_ = buttons->addButton(tr("Delete"), QDialogButtonBox::AcceptRole);
    delete_->setObjectName("ui_DeleteButton");
    QPushButton* cancel = buttons->addButton(QDialogButtonBox::Cancel);
    cancel->setObjectName("ui_CancelButton");
    // Deleting is never the default: Enter on the list must not delete.
    delete_->setAutoDefault(false);
    cancel->setDefault(true);
    layout->addWidget(buttons);

    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(selectAll_, &QPushButton::clicked, this, [this] { SelectAll(true); });
    connect(clear_, &QPushButton::clicked, this, [this] { SelectAll(false); });
    // Connected after the list is filled, so building the items does not trigger it. The direct
    // call below sets the starting state instead: nothing is checked, so Delete is disabled.
    connect(list_, &QListWidget::itemChanged, this, &PVdeleteDatasetsDialogC::UpdateDeleteButton);
    selectAll_->setEnabled(!datasets.isEmpty());
    clear_->setEnabled(!datasets.isEmpty());
    UpdateDeleteButton();
    resize(420, 360);
}

QStringList PVdeleteDatasetsDialogC::SelectedNames() const {
    QStringList names;
    for (int i = 0; i < list_->count(); ++i)
        if (list_->item(i)->checkState() == Qt::Checked) names.push_back(list_->item(i)->text());
    return names;
}

// Sets every item whatever its state before, so a partly checked list ends up uniform.
void PVdeleteDatasetsDialogC::SelectAll(bool on) {
    for (int i = 0; i < list_->count(); ++i)
        list_->item(i)->setCheckState(on ? Qt::Checked : Qt::Unchecked);
    UpdateDeleteButton();
}

// Counts the check marks afresh, so unchecking the last dataset disables Delete again.
void PVdeleteDatasetsDialogC::UpdateDeleteButton() {
    delete_->setEnabled(!SelectedNames().isEmpty());
}
