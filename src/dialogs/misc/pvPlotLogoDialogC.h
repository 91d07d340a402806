// The small modal dialog in which the user chooses whether one plot hides the logo plots draw in a
// corner. It changes nothing itself: its opener reads the box after an accepted exec().
#pragma once

#include "model/IterIdC.h"

#include <QDialog>

class QCheckBox;
class QDialogButtonBox;
class QLabel;

class pvPlotLogoDialogC : public QDialog {
    Q_OBJECT
public:
    pvPlotLogoDialogC(QWidget* parent, const IterIdC& plot);
    bool isHideLogoChecked() const;

    QCheckBox* Hide_Button;
    QLabel* label;
    QDialogButtonBox *Ok_Button, *Cancel_Button;
};
