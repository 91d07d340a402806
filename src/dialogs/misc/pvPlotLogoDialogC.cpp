/*
 * Shows one check box that starts from the plot's own setting and is read back through
 * isHideLogoChecked. The plot is only read, in the constructor, and no reference to it is kept.
 */
#include "dialogs/misc/pvPlotLogoDialogC.h"

#include "model/PVbaseC.h"
#include "model/PVvalT.h"
#include "ui_PlotLogo.h"

#include <cmath>

namespace {

// The property as an integer, a real rounded to the nearest.
int32_t hiddenOf(const IterIdC& plot) {
    // A null iterator, a missing object or a property that cannot be read all count as 0, which
    // leaves the box unchecked. A real 0.6 becomes floor(1.1) = 1 and checks it; 0.4 becomes 0.
    PVbaseC* object = plot.IsNull() ? nullptr : plot.GetObject();
    PVvalT hidden;
    if (!object || !object->Get("PlotLogoHideOnOff", hidden)) return 0;
    return hidden.Type() == PVrealE ? int32_t(std::floor(hidden.AsReal() + 0.5)) : hidden.AsInt();
}

} // namespace

pvPlotLogoDialogC::pvPlotLogoDialogC(QWidget* parent, const IterIdC& plot)
    : QDialog(parent), form_(std::make_unique<Ui::PlotLogo>()) {
    form_->setupUi(this);
    // These pointers are shortcuts to the form's widgets, which belong to the dialog as their Qt
    // parent and must not be deleted through them.
    Hide_Button = form_->Hide_Button;
    label = form_->label;
    Ok_Button = form_->Ok_Button;
    Cancel_Button = form_->Cancel_Button;
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    connect(Ok_Button, &QDialogButtonBox::accepted, this, &QDialog::accept);
    // Closing rejects, so exec() answers Rejected.
    connect(Cancel_Button, &QDialogButtonBox::rejected, this, &QDialog::close);
    Hide_Button->setChecked(hiddenOf(plot) != 0);
    const QString title = tr("XOL Logo");
    setWindowTitle(title);
    Hide_Button->setText(tr("Hide %1").arg(title));
    label->setText(tr("This setting is ignored if the global preference is set to hide the %1.").arg(title));
}

// Defined here, where Ui::PlotLogo is complete, because the unique_ptr cannot delete a type that
// is only declared.
pvPlotLogoDialogC::~pvPlotLogoDialogC() = default;

bool pvPlotLogoDialogC::isHideLogoChecked() const {
    return Hide_Button->isChecked();
}
