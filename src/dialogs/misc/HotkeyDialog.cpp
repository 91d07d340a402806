/*
 * Runs the hot key choice from detection to application: the detected set goes into a local int,
 * the dialog preselects the matching radio button, and OK writes the new choice back through the
 * pointer. Only an accepted dialog leads to applyHotkeySet. The int must outlive the dialog, which
 * keeps just its address.
 */
#include "dialogs/misc/HotkeyDialog.h"

#include "dialogs/common/ScriptLibraryCallC.h"
#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/pvs_hotkey_sets.h"

#include <QApplication>

namespace pvs {

HotkeyDialog::HotkeyDialog(int* choice, QWidget* parent) : QDialog(parent), choice_(choice) {
    setupUi(this);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    connect(buttonBox, &QDialogButtonBox::accepted, this, &HotkeyDialog::accept);
    connect(buttonBox, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(listHotkeysLink, &QLabel::linkActivated, this, &HotkeyDialog::listHotkeysLinkClicked);
    QRadioButton* const byChoice[] = {defaultHotkeyButton, oldXolHotkeyButton, oaHotkeyButton, noChangeButton};
    // The choice indexes byChoice, so a null pointer or a value outside 0 to 3 falls back to 0: 7
    // selects the default hot keys, 3 selects "no change".
    const int c = choice_ && *choice_ >= 0 && *choice_ <= 3 ? *choice_ : 0;
    byChoice[c]->setChecked(true);
    noChangeButton->setVisible(c == 3);
}

// With "no change" checked no branch applies and *choice_ keeps the value it came with. The write
// must precede QDialog::accept, which ends the dialog.
void HotkeyDialog::accept() {
    if (choice_) {
        if (defaultHotkeyButton->isChecked())
            *choice_ = 0;
        else if (oldXolHotkeyButton->isChecked())
            *choice_ = 1;
        else if (oaHotkeyButton->isChecked())
            *choice_ = 2;
    }
    QDialog::accept();
}

void HotkeyDialog::listHotkeysLinkClicked(const QString&) {
    ScriptLibraryCallC("pvsHelpButtonHelp2C").Arg("Hotkeys").Run();
}

} // namespace pvs

void pvs_run_preconfigured_hotkey_dialog() {
    int choice = detectHotkeySet();
    pvs::HotkeyDialog dialog(&choice, QApplication::activeWindow());
    if (pvs_run_modal_dialog(dialog) == QDialog::Accepted) applyHotkeySet(choice);
}
