/*
 * Shows the form built by its ui class and ends with result 0 when OK is clicked.
 */
#include "dialogs/misc/Hello_World_Dialog.h"

#include "ui_Hello_World_Dialog.h"

Hello_World_Dialog::Hello_World_Dialog(QWidget* parent) : QDialog(parent), ui(new Ui::Hello_World_Dialog) {
    ui->setupUi(this);
    connect(ui->OK_pushButton, &QPushButton::clicked, this, &Hello_World_Dialog::okPushed);
}

Hello_World_Dialog::~Hello_World_Dialog() = default;

void Hello_World_Dialog::okPushed() {
    done(0);
}
