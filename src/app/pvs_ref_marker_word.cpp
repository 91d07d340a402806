/*
 * Lets a script ask the user for one label: the strings of its list argument fill a modal dialog,
 * and the pick returns as a new string value.
 */
#include "app/pvs_ref_marker_word.h"

#include "app/pvs_vocabulary.h"
#include "dialogs/misc/PVrefMarkerDialogC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <QApplication>
#include <QPointer>

AvalT* pvs_zsl_choose_reference_marker() {
    const AvalT* labels = arun_num_parm() == 1 ? arun_peek_parm(0) : nullptr;
    if (!labels || aval_type(labels) != AvalList) return nullptr;
    QStringList names;
    // Elements that are not strings are skipped, so ("A", 3, "B") offers A and B.
    for (int i = 0; i < aval_list_length(labels); ++i)
        if (const AvalT* v = aval_nth_list(labels, i); v && aval_type(v) == AvalString)
            names << QString::fromUtf8(aval_string_data(v));
    if (names.isEmpty()) return nullptr;
    // The active window may be an earlier choice on its way out, which would take the new one along.
    QWidget* parent = QApplication::activeWindow();
    while (qobject_cast<PVrefMarkerDialogC*>(parent))
        parent = parent->parentWidget();
    // The nested event loop of exec can destroy the parent and the dialog with it; the guarded
    // pointer is then null, so the label is empty and the delete does nothing.
    QPointer<PVrefMarkerDialogC> dialog = new PVrefMarkerDialogC(parent, names);
    const bool accepted = dialog->exec() == QDialog::Accepted;
    const QString chosen = dialog ? dialog->ChosenLabel() : QString();
    delete dialog.data();
    if (!accepted || chosen.isEmpty()) return nullptr;
    return aval_copy_string(chosen.toUtf8().constData());
}

int pvs_register_reference_marker_word() {
    static const AutilWordRowT words[] = {
        {"pvs_choose_reference_marker", AutilFunctionE, {.function = pvs_zsl_choose_reference_marker}, {}},
    };
    const AutilVocabularyT vocabulary = {kPvsVocabularyName, 0, words, 1};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}
