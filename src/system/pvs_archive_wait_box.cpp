#include "system/pvs_archive_wait_box.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QMessageBox>
#include <QPointer>

namespace {

// The notice has no buttons, yet its window's close box closes it: should the parent never say that the
// archive is done, the user is not locked out of the program for good.
class ArchiveWaitBoxC : public QMessageBox {
public:
    ArchiveWaitBoxC() {
        setAttribute(Qt::WA_DeleteOnClose);
        setWindowTitle("Plotview");
        setIcon(QMessageBox::Information);
        setStandardButtons(QMessageBox::NoButton);
        setText("Plotview files are being archived. Please\nwait until the archive process is complete\n"
                "before continuing to use Plotview.");
    }

protected:
    void closeEvent(QCloseEvent* event) override { event->accept(); }
};

// Not owned here: the box deletes itself when it closes, and one still open when the event loop ends goes
// then, never after the application.
QPointer<QMessageBox>& box() {
    static QPointer<QMessageBox> b;
    return b;
}

} // namespace

void pvs_show_archive_wait_box(bool show) {
    if (box()) {
        box()->hide();
        delete box();
    }
    if (!show) return;
    box() = new ArchiveWaitBoxC;
    QMessageBox* shown = box();
    QObject::connect(QCoreApplication::instance(), &QCoreApplication::aboutToQuit, shown,
                     [shown] { delete shown; });
    shown->show();
    // Painted now: the archive keeps the event loop busy until it is done.
    QCoreApplication::processEvents();
}

QMessageBox* pvs_archive_wait_box() {
    return box();
}
