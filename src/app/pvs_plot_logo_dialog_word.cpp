#include "app/pvs_plot_logo_dialog_word.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "dialogs/misc/pvPlotLogoDialogC.h"
#include "model/IterIdC.h"
#include "model/PVgocC.h"
#include "model/ZslValueC.h"
#include "view/PVobjC.h"
#include "zsl/Arun.h"

#include <QApplication>
#include <QPointer>

namespace {

constexpr int32_t kPlotLogoType = 40;
// The plot kinds that draw a logo.
constexpr int32_t kLogoOwners[] = {9, 10, 11, 12, 13, 35};

bool drawsLogo(const PVbaseC* plot) {
    if (!plot) return false;
    for (int32_t type : kLogoOwners)
        if (plot->GoTypeId() == type) return true;
    return false;
}

} // namespace

AvalT* pvs_zsl_open_plot_logo_dialog() {
    if (arun_num_parm() < 1 || ZslValueC::KindOf(arun_peek_parm(0)) != ZslValueC::HandleE) return nullptr;
    IterIdC logo = ZslValueC::Wrap(const_cast<AvalT*>(arun_peek_parm(0)), false).GetIterId();
    PVbaseC* object = logo.IsNull() ? nullptr : logo.GetObject();
    PVbaseC* plot = logo.IsNull() ? nullptr : logo.GetOwner();
    // A handle placed by the logo's own container answers through the plot's inner page.
    if (!drawsLogo(plot) && object) plot = object->FindApplicationOwner();
    if (!object || object->GoTypeId() != kPlotLogoType || !drawsLogo(plot) || !plot->GetOwner())
        return nullptr;
    IterIdC handle;
    if (!plot->GetOwner()->GetIterOn(handle, "Kid", plot)) return nullptr;
    // The active window may still be an earlier logo dialog waiting for its deletion: that deletion would
    // take the new dialog with it.
    QWidget* parent = QApplication::activeWindow();
    while (qobject_cast<pvPlotLogoDialogC*>(parent))
        parent = parent->parentWidget();
    QPointer<pvPlotLogoDialogC> dialog = new pvPlotLogoDialogC(parent, handle);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const bool hide = dialog && dialog->isHideLogoChecked();
    if (dialog) dialog->deleteLater();
    if (!accepted) return nullptr;
    auto* go = dynamic_cast<PVgocC*>(plot);
    auto* document = go ? dynamic_cast<PVobjC*>(go->FindDocumentObject()) : nullptr;
    if (OpHandlerT op = LookupOp(hide ? "HIDEPLOTLOGO" : "SHOWPLOTLOGO", nullptr))
        op(document, nullptr, nullptr, nullptr, nullptr);
    return nullptr;
}
