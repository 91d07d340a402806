/*
 * Lays out a small window in code, with a text label on top, a sunken line below it and a Close
 * button at the bottom; the button gets its action from whoever opens the window, through
 * closeButton().
 */
#include "dialogs/plot/VariableDialog.h"

#include <QCoreApplication>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QSpacerItem>

VariableDialog::VariableDialog(QWidget* parent) : QDialog(parent) {
    setObjectName(QStringLiteral("Variable_Dialog"));
    setWindowTitle(QCoreApplication::translate("Variable_Dialog", "Browser Data"));
    setWindowModality(Qt::NonModal);
    resize(223, 225);
    auto* grid = new QGridLayout(this);
    grid->setObjectName(QStringLiteral("gridLayout"));
    variableInfo_ = new QLabel(this);
    variableInfo_->setObjectName(QStringLiteral("variableInfo"));
    // Only the height has a minimum; the width may shrink freely.
    variableInfo_->setMinimumSize(0, 161);
    grid->addWidget(variableInfo_, 0, 0);
    auto* line = new QFrame(this);
    line->setObjectName(QStringLiteral("line"));
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Sunken);
    grid->addWidget(line, 1, 0);
    auto* buttons = new QHBoxLayout();
    buttons->setObjectName(QStringLiteral("horizontalLayout"));
    // Equal expanding spacers on both sides keep the button centred as the window widens.
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    closeButton_ = new QPushButton(QCoreApplication::translate("Variable_Dialog", "Close"), this);
    closeButton_->setObjectName(QStringLiteral("closeButton"));
    buttons->addWidget(closeButton_);
    buttons->addItem(new QSpacerItem(40, 20, QSizePolicy::Expanding, QSizePolicy::Minimum));
    grid->addLayout(buttons, 2, 0);
    // Matches slots to children by object name, so it has to follow the naming above.
    QMetaObject::connectSlotsByName(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void VariableDialog::setVariableInfo(const QString& text) {
    variableInfo_->setText(text);
}

QString VariableDialog::variableInfo() const {
    return variableInfo_->text();
}
