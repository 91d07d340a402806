// The test dialog: "Hello World" and an OK button, proof that the operation table can open a Qt dialog.
#pragma once

#include <QDialog>

#include <memory>

namespace Ui {
class Hello_World_Dialog;
}

class Hello_World_Dialog : public QDialog {
    Q_OBJECT
public:
    explicit Hello_World_Dialog(QWidget* parent = nullptr);
    ~Hello_World_Dialog() override;

public slots:
    // Ends the dialog with 0, as Escape and the close button do.
    void okPushed();

private:
    std::unique_ptr<Ui::Hello_World_Dialog> ui;
};
