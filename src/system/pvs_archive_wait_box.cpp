#include "system/pvs_archive_wait_box.h"

#include <QCoreApplication>
#include <QMessageBox>

#include <memory>

namespace {

std::unique_ptr<QMessageBox>& box() {
    static std::unique_ptr<QMessageBox> b;
    return b;
}

} // namespace

void pvs_show_archive_wait_box(bool show) {
    if (box()) {
        box()->hide();
        box().reset();
    }
    if (!show) return;
    box() = std::make_unique<QMessageBox>();
    box()->setStandardButtons(QMessageBox::NoButton);
    box()->setText("Plotview files are being archived. Please\nwait until the archive process is complete\n"
                   "before continuing to use Plotview.");
    box()->show();
    // Painted now: the archive keeps the event loop busy until it is done.
    QCoreApplication::processEvents();
}

QMessageBox* pvs_archive_wait_box() {
    return box().get();
}
