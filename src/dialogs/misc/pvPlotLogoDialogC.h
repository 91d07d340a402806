// The small modal dialog in which the user chooses whether one plot hides the logo plots draw in a
// corner. It changes nothing itself: its opener reads the box after an accepted exec().
#pragma once

#include "model/IterIdC.h"

#include <QDialog>

#include <memory>

class QCheckBox;
class QDialogButtonBox;
class QLabel;
namespace Ui {
class PlotLogo;
}

class pvPlotLogoDialogC : public QDialog {
    Q_OBJECT
public:
    pvPlotLogoDialogC(QWidget* parent, const IterIdC& plot);
    ~pvPlotLogoDialogC() override;
    bool isHideLogoChecked() const;

    // The form's widgets, as its openers and tests work them.
    QCheckBox* Hide_Button = nullptr;
    QLabel* label = nullptr;
    QDialogButtonBox* Ok_Button = nullptr;
    QDialogButtonBox* Cancel_Button = nullptr;

private:
    std::unique_ptr<Ui::PlotLogo> form_;
};
