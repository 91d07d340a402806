// Modal messages through Qt's message boxes, or through an installed answerer.
#include "system/pvs_user_messages.h"

#include "system/pvs_message_box.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

#include <utility>

namespace {

// Shared by all the functions below. An empty function means that real boxes are shown; being a
// local static, it is constructed at its first use.
PvsMessageAnswererT& answerer() {
    static PvsMessageAnswererT fn;
    return fn;
}

} // namespace

// On false, `answer` is untouched and the caller has to show a box itself; on true, no box may
// follow.
bool pvs_answer_message(PvsMessageKindE kind, const QString& title, const QString& text, int& answer) {
    if (!answerer()) return false;
    answer = answerer()(kind, title, text);
    return true;
}

void showCriticalMessage(const QString& title, const QString& text) {
    int ignored = 0;
    if (pvs_answer_message(PvsMessageKindE::CriticalE, title, text, ignored)) return;
    // The fields left out keep their defaults: Qt picks the default button, and the box is not
    // pulled back onto a screen.
    pvs_exec_message_box({QMessageBox::Critical, title, text, QMessageBox::Ok});
}

void showInformationMessage(const QString& title, const QString& text) {
    int ignored = 0;
    if (pvs_answer_message(PvsMessageKindE::InformationE, title, text, ignored)) return;
    pvs_exec_message_box({QMessageBox::Information, title, text, QMessageBox::Ok});
}

void showWarningMessage(const QString& title, const QString& text) {
    if (answerer()) {
        answerer()(PvsMessageKindE::WarningE, title, text);
        return;
    }
    // Built here instead of through pvs_exec_message_box, so it is not centred on the active
    // window; exec still blocks until the box is closed.
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.setModal(true);
    box.exec();
}

void showWarningNotice(const QString& title, const QString& text) {
    // An answerer gets the same kind as from showWarningMessage and cannot tell the notice from
    // the modal warning.
    if (answerer()) {
        answerer()(PvsMessageKindE::WarningE, title, text);
        return;
    }
    // The box outlives this function, which returns while it is still showing, so it lives on the
    // heap and deletes itself when closed.
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // Shown while a document opens, it would end up behind the document's window.
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    box->show();
}

bool askYesNo(const QString& title, const QString& text) {
    int answer = 0;
    // Any answer but 0 counts as Yes.
    if (pvs_answer_message(PvsMessageKindE::YesNoE, title, text, answer)) return answer != 0;
    // Only No says no: Escape and the close button end the box with No.
    return pvs_exec_message_box({QMessageBox::Question, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes}) != QMessageBox::No;
}

int askYesNoCancel(const QString& title, const QString& text) {
    int answer = 0;
    if (pvs_answer_message(PvsMessageKindE::YesNoCancelE, title, text, answer)) return answer;
    const auto button = pvs_exec_message_box({QMessageBox::Question, title, text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes});
    // The box's buttons are mapped to the numbers an answerer uses: 1 for Yes, 0 for No, -1 for
    // Cancel. Escape and the close button count as Cancel, the box's escape button.
    return button == QMessageBox::No ? 0 : button == QMessageBox::Cancel ? -1 : 1;
}

void showSimulationResultMessage(const QString& text) {
    // The match is case-sensitive and at the very start: "WARNING: no data" shows as a warning,
    // while "Warning" or a leading blank makes it plain information.
    const bool warning = text.startsWith("WARNING");
    const QString title = QCoreApplication::translate("PVdssObjC", "Plotview Message");
    if (answerer()) {
        answerer()(warning ? PvsMessageKindE::WarningE : PvsMessageKindE::InformationE, title, text);
        return;
    }
    QMessageBox box(warning ? QMessageBox::Warning : QMessageBox::Information, title, text, QMessageBox::Ok);
    box.setWindowFlags(Qt::WindowStaysOnTopHint);
    box.exec();
}

// Hands back the previous answerer, so that a caller can put it back later; passing an empty
// function returns to real boxes.
PvsMessageAnswererT pvs_set_message_answerer(PvsMessageAnswererT fn) {
    return std::exchange(answerer(), std::move(fn));
}

void pvs_answer_messages_without_screen() {
    const QString platform = QGuiApplication::platformName();
    // The platform name is set when the application object is constructed, so this has to be
    // called after that. On other platforms the current answerer stays as it is.
    if (platform != "offscreen" && platform != "minimal") return;
    // Nobody can press a button: the message goes to stderr and the question takes the answer that
    // changes nothing (No, or Cancel), so a parent driving the program is never left waiting.
    pvs_set_message_answerer([](PvsMessageKindE kind, const QString& title, const QString& text) {
        // The temporary byte arrays live until the end of the full expression, so their pointers
        // hold throughout the call.
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     text.trimmed().toLocal8Bit().constData());
        // askYesNo reads 0 as No and askYesNoCancel reads -1 as Cancel; the plain messages ignore
        // the value.
        return kind == PvsMessageKindE::YesNoCancelE ? -1 : 0;
    });
}
