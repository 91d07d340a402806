// Choose Preconfigured Hot Keys: the default hot keys, one of the two sets the installation ships, or (when
// the user's files match neither) no change. It reads the caller's choice when built and writes it on OK.
#pragma once

#include "ui_HotkeyDialog.h"

#include <QDialog>

namespace pvs {

class HotkeyDialog : public QDialog, public Ui::HotkeyDialog {
    Q_OBJECT
public:
    HotkeyDialog(int* choice, QWidget* parent = nullptr);

public slots:
    void accept() override;
    void listHotkeysLinkClicked(const QString& link);

private:
    int* choice_;
};

} // namespace pvs
