#include "dialogs/misc/pvPlotLogoDialogC.h"

#include "model/PVbaseC.h"
#include "model/PVvalT.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

pvPlotLogoDialogC::pvPlotLogoDialogC(QWidget* parent, const IterIdC& plot) : QDialog(parent) {
    setObjectName("PlotLogo");
    resize(225, 173);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* column = new QVBoxLayout(this);
    column->setObjectName("verticalLayout");
    column->addStretch();
    auto* row = new QHBoxLayout;
    row->setObjectName("horizontalLayout");
    Hide_Button = new QCheckBox(this);
    Hide_Button->setObjectName("Hide_Button");
    row->addStretch();
    row->addWidget(Hide_Button);
    row->addStretch();
    column->addLayout(row);
    column->addSpacing(14);
    label = new QLabel(this);
    label->setObjectName("label");
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    column->addWidget(label);
    column->addSpacing(19);
    auto* line = new QFrame(this);
    line->setObjectName("line");
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    column->addWidget(line);
    auto* buttons = new QGridLayout;
    buttons->setObjectName("gridLayout");
    Ok_Button = new QDialogButtonBox(QDialogButtonBox::Ok, this);
    Ok_Button->setObjectName("Ok_Button");
    Ok_Button->setCenterButtons(true);
    Cancel_Button = new QDialogButtonBox(QDialogButtonBox::Cancel, this);
    Cancel_Button->setObjectName("Cancel_Button");
    Cancel_Button->setCenterButtons(true);
    buttons->setColumnStretch(0, 1);
    buttons->addWidget(Ok_Button, 0, 1);
    buttons->setColumnStretch(2, 1);
    buttons->addWidget(Cancel_Button, 0, 3);
    buttons->setColumnStretch(4, 1);
    column->addLayout(buttons);
    connect(Ok_Button, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(Cancel_Button, &QDialogButtonBox::rejected, this, &QDialog::close);

    PVbaseC* object = plot.IsNull() ? nullptr : plot.GetObject();
    PVvalT hidden;
    if (object && object->Get("PlotLogoHideOnOff", hidden)) Hide_Button->setChecked(hidden.AsInt() != 0);
    const QString title = tr("XOL Logo");
    setWindowTitle(title);
    Hide_Button->setText(tr("Hide %1").arg(title));
    label->setText(tr("This setting is ignored if the global preference is set to hide the %1.").arg(title));
}

bool pvPlotLogoDialogC::isHideLogoChecked() const {
    return Hide_Button->isChecked();
}
