// Save Named View: the name to store the window's view under, starting from a proposed one.
#pragma once

#include "sys/StringC.h"
#include "ui_pvStoreNamedViewsDialog.h"

#include <QDialog>

class PVstoreNamedViewsC : public QDialog, public Ui::pvStoreNamedViewsDialog_Widget {
    Q_OBJECT
public:
    // The longest view name, in characters.
    static constexpr int kMaxViewNameLength = 64;

    PVstoreNamedViewsC(QWidget* parent, const StringC& proposedName);

    bool Accepted() const { return accepted_; }
    // In the local 8-bit encoding, as the document keeps names.
    const StringC& ViewName() const { return viewName_; }

public slots:
    void OkButtonPressedSlot();
    void CancelButtonPressedSlot();

private:
    StringC viewName_;
    bool accepted_ = false;
};
