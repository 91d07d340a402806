#include "dialogs/misc/PVstoreNamedViewsC.h"

#include "system/pvs_user_messages.h"

PVstoreNamedViewsC::PVstoreNamedViewsC(QWidget* parent, const StringC& proposedName)
    : QDialog(parent), viewName_(proposedName) {
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    // Names travel in the local encoding both ways, so any name the document holds comes back the same.
    lineEdit->setText(QString::fromLocal8Bit(proposedName.c_str()));
    lineEdit->selectAll();
    connect(PushButton_ok, &QPushButton::pressed, this, &PVstoreNamedViewsC::OkButtonPressedSlot);
    connect(PushButton_cancel, &QPushButton::pressed, this, &PVstoreNamedViewsC::CancelButtonPressedSlot);
}

void PVstoreNamedViewsC::OkButtonPressedSlot() {
    const QString name = lineEdit->text().trimmed();
    bool printable = false;
    for (const QChar c : name)
        printable = printable || c.isPrint();
    if (printable && name.size() > kMaxViewNameLength) {
        // Refused with the reason; the dialog stays open with the name as typed.
        showWarningMessage(tr("Save Named View"),
                           tr("The view name \"%1\" is too long: a view name has at most %2 "
                              "characters.")
                               .arg(name)
                               .arg(kMaxViewNameLength));
        return;
    }
    if (printable) {
        viewName_ = StringC(name.toLocal8Bit().constData());
        accepted_ = true;
    }
    close();
}

void PVstoreNamedViewsC::CancelButtonPressedSlot() {
    close();
}
