// The message boxes with character-string texts and the two questions, over the one placed box.
#include "dialogs/common/pvsMessageBoxes.h"

#include "system/pvs_message_box.h"

#include <QCoreApplication>

namespace {

QString fromUtf8(const char* text) {
    return text ? QString::fromUtf8(text) : QString();
}

} // namespace

void showCriticalMessageText(const char* title, const char* text) {
    showCriticalMessage(fromUtf8(title), fromUtf8(text));
}

void showInformationMessage(const char* title, const char* text) {
    // The converted arguments select the QString overload; passing the raw pointers on would call
    // this function again.
    showInformationMessage(fromUtf8(title), fromUtf8(text));
}

int askYesNo(const QPair<QString, QString>& titleAndText) {
    return askYesNo(titleAndText.first, titleAndText.second) ? 1 : 0;
}

int askSaveChanges(const QString& name) {
    const QString title = QCoreApplication::translate("QObject", "Save changes");
    // The name is joined on rather than put in through arg(), so a "%1" in it has no special
    // meaning.
    const QString text = QCoreApplication::translate("QObject", "Save changes to \"") + name + "\"?";
    int answer = 0;
    // A true result means the message was answered elsewhere; answer is returned unchanged, so it
    // has to follow the same 1, 0, -1 coding.
    if (pvs_answer_message(PvsMessageKindE::YesNoCancelE, title, text, answer)) return answer;
    const auto button = pvs_exec_message_box({QMessageBox::Question, title, text,
                                              QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel,
                                              QMessageBox::Yes, true});
    // Cancel's -1 is also true as a condition, so callers have to compare with 1.
    return button == QMessageBox::No ? 0 : button == QMessageBox::Cancel ? -1 : 1;
}
