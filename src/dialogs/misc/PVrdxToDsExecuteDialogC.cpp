/*
 * Couples one translator run to a message box. The constructor shows the box and gives the
 * translator both file names; Execute starts the child and blocks in the box's modal loop until
 * the translator's end signal accepts the box or the user cancels. The answer comes from the
 * translator and not from the way the box closed, so a wait cancelled before the child ended
 * yields false.
 */
#include "dialogs/misc/PVrdxToDsExecuteDialogC.h"

#include "dialogs/misc/PVrdxToDsTranslatorC.h"

#include <QApplication>
#include <QMessageBox>

namespace {

QString fromStringC(const StringC& text) {
    return text.IsEmpty() ? QString() : QString::fromUtf8(text.c_str());
}

} // namespace

PVrdxToDsExecuteDialogC::PVrdxToDsExecuteDialogC(const StringC& rdxFileName, const StringC& datasetFileName)
    : box_(new QMessageBox(QMessageBox::Information, tr("RDX to Dataset Translation"),
                           tr("Processing simulation output for Plotview. Please Wait..."),
                           QMessageBox::Cancel, nullptr, Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)) {
    box_->setObjectName("PVrdxToDsProgressBox");
    box_->setWindowFlags(
        (box_->windowFlags() & ~(Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint)) |
        Qt::WindowStaysOnTopHint);
    box_->show();
    // The box is already shown and may itself be the active window; centring it on itself would be
    // pointless, hence the second test.
    if (QWidget* active = QApplication::activeWindow(); active && active != box_) {
        const QPoint centre = active->mapToGlobal(active->rect().center());
        box_->move(centre - box_->rect().center());
    }
    translator_ = new PVrdxToDsTranslatorC();
    translator_->SetInputFileName(fromStringC(rdxFileName));
    translator_->SetOutputFileName(fromStringC(datasetFileName));
    connect(translator_, &PVrdxToDsTranslatorC::FinishedTranslation, box_, &QMessageBox::accept);
}

PVrdxToDsExecuteDialogC::~PVrdxToDsExecuteDialogC() {
    // Cutting the signals first keeps the translator from reaching the box while the two are torn
    // down.
    translator_->disconnect();
    delete translator_;
    // Its modal run has ended before this object goes, so the box goes now rather than from a later
    // event loop, where an opener's own dialog may still be running.
    delete box_;
}

bool PVrdxToDsExecuteDialogC::Execute() {
    // A failed start must not reach exec(): the end signal that closes the box may never come.
    if (!translator_->Start()) return false;
    box_->exec();
    return translator_->Succeeded();
}

QString PVrdxToDsExecuteDialogC::TakeErrorText() {
    return translator_->TakeErrorText();
}

QString PVrdxToDsExecuteDialogC::OutputFileName() const {
    return translator_->OutputFileName();
}
