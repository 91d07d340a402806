/*
 * A thin dialog over its generated form: it shows the caller's list as plain text and, on cancel,
 * only closes itself.
 */
#include "dialogs/templates/DeleteConfirm.h"

namespace pvsTemplateBrowser {

DeleteConfirm::DeleteConfirm(QWidget* parent) : QDialog(parent) {
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void DeleteConfirm::set_template_list(const QString& text) {
    textEdit->setPlainText(text);
}

void DeleteConfirm::delete_cancel() {
    close();
}

} // namespace pvsTemplateBrowser
