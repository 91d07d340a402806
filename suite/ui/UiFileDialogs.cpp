/*
 * Asks for a file name to open or save, either through an installed answerer or through a modal Qt
 * dialog. Every request passes api_choose_file, which looks for the answerer each time, so
 * installing or removing one takes effect with the next request.
 */
#include "ui/UiFileDialogs.h"

#include <QApplication>
#include <QFileDialog>
#include <QFileInfo>

#include <cstdio>
#include <utility>

namespace {

UiFileAnswererT& answerer() {
    static UiFileAnswererT fn;
    return fn;
}

QString runDialog(const UiFileRequestT& r) {
    QFileDialog dialog(QApplication::activeWindow(), r.title, r.directory, r.filter);
    dialog.setObjectName("FileDialog");
    if (r.kind == UiFileRequestT::SaveE) {
        dialog.setAcceptMode(QFileDialog::AcceptSave);
        dialog.setFileMode(QFileDialog::AnyFile);
        if (!r.proposed.isEmpty()) dialog.selectFile(r.proposed);
    } else {
        dialog.setAcceptMode(QFileDialog::AcceptOpen);
        dialog.setFileMode(QFileDialog::ExistingFile);
    }
    if (dialog.exec() != QDialog::Accepted) return {};
    const QStringList chosen = dialog.selectedFiles();
    // An empty result stands for a cancel, so it must not go through QFileInfo.
    return chosen.isEmpty() ? QString() : QFileInfo(chosen.front()).absoluteFilePath();
}

} // namespace

QString api_choose_file(const UiFileRequestT& request) {
    if (answerer()) return answerer()(request);
    return runDialog(request);
}

UiFileAnswererT api_set_file_dialog_answerer(UiFileAnswererT fn) {
    // Handing back the previous answerer lets a caller put it back when done.
    return std::exchange(answerer(), std::move(fn));
}

void api_cancel_file_dialogs_without_screen() {
    const QString platform = QGuiApplication::platformName();
    // The platform name is known only once the application object exists, so call this after
    // creating it.
    if (platform != "offscreen" && platform != "minimal") return;
    api_set_file_dialog_answerer([](const UiFileRequestT& r) {
        std::fprintf(stderr, "%s: no screen to choose a file on; cancelled\n",
                     r.title.toLocal8Bit().constData());
        return QString();
    });
}
