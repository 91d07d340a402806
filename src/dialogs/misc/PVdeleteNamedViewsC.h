// Delete Saved Named Views: the views to delete, chosen by selection. Apply sets the selected names aside
// (hidden from the list), OK adds the current selection and confirms; Cancel confirms nothing, so no view
// goes that OK did not confirm. The caller deletes the chosen views afterwards.
#pragma once

#include "ui_pvDeleteNamedViewsDialog.h"

#include <QDialog>
#include <QStringList>

class PVbaseC;

class PVdeleteNamedViewsC : public QDialog, public Ui::pvDeleteNamedViewsDialog_Widget {
    Q_OBJECT
public:
    PVdeleteNamedViewsC(QWidget* parent, PVbaseC* owner);

    bool Applied() const { return applied_; }
    QStringList SelectedNames() const { return chosen_; }

public slots:
    void OkButtonPressedSlot();
    void CancelButtonPressedSlot();
    void ApplyButtonPressedSlot();
    void HelpButtonPressedSlot();
    void SelectAllButtonPressedSlot();

private:
    void TakeSelection();

    QStringList chosen_;
    bool applied_ = false;
};
