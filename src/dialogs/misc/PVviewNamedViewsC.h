// Restore Named View: the document's named views; a click fills the field, a double click or Apply shows
// the view in the window and the dialog stays open, OK shows it and closes.
#pragma once

#include "ui_pvViewNamedViewsDialog.h"

#include <QDialog>

class PVbaseC;

class PVviewNamedViewsC : public QDialog, public Ui::pvViewNamedViewsDialog_Widget {
    Q_OBJECT
public:
    // The owner keeps the views as kids "NamedView"; the window shows the one applied.
    PVviewNamedViewsC(QWidget* parent, PVbaseC* owner, PVbaseC* window);

    bool Applied() const { return applied_; }

public slots:
    void OkButtonPressedSlot();
    void CancelButtonPressedSlot();
    void ApplyButtonPressedSlot();
    void HelpButtonPressedSlot();
    void SelectionChangedSlot(QListWidgetItem* item);
    void ItemDoubleClickedSlot(QListWidgetItem* item);

private:
    bool applied_ = false;
    PVbaseC* owner_;
    PVbaseC* window_;
};

// The names of the owner's named views in kid order, from the local encoding.
QStringList pvs_named_view_names(PVbaseC* owner);
