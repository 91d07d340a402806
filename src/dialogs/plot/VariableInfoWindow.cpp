#include "dialogs/plot/VariableInfoWindow.h"

#include "dialogs/plot/VariableDialog.h"

#include <QPushButton>

void VariableInfoWindow::show(const QString& text) {
    if (!dialog_) {
        dialog_ = new VariableDialog(owner_);
        VariableDialog* opened = dialog_;
        QObject::connect(opened->closeButton(), &QPushButton::clicked, opened, [opened] {
            opened->close();
            // A closed window is not kept: the next request opens a fresh one.
            opened->deleteLater();
        });
    }
    dialog_->setVariableInfo(text);
    dialog_->setModal(false);
    dialog_->show();
    dialog_->raise();
    dialog_->activateWindow();
}
