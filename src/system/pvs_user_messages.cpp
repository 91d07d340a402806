// Modal messages through Qt's message boxes, or through an installed answerer.
#include "system/pvs_user_messages.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QMessageBox>

#include <cstdio>

#include <utility>

namespace {

PvsMessageAnswererT& answerer() {
    static PvsMessageAnswererT fn;
    return fn;
}

} // namespace

void showCriticalMessage(const QString& title, const QString& text) {
    if (answerer()) {
        answerer()(PvsMessageKindE::CriticalE, title, text);
        return;
    }
    QMessageBox::critical(nullptr, title, text);
}

void showInformationMessage(const QString& title, const QString& text) {
    if (answerer()) {
        answerer()(PvsMessageKindE::InformationE, title, text);
        return;
    }
    QMessageBox::information(nullptr, title, text);
}

void showWarningMessage(const QString& title, const QString& text) {
    if (answerer()) {
        answerer()(PvsMessageKindE::WarningE, title, text);
        return;
    }
    QMessageBox box(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box.setWindowFlags(box.windowFlags() | Qt::WindowStaysOnTopHint);
    box.setModal(true);
    box.exec();
}

void showWarningNotice(const QString& title, const QString& text) {
    if (answerer()) {
        answerer()(PvsMessageKindE::WarningE, title, text);
        return;
    }
    auto* box = new QMessageBox(QMessageBox::Warning, title, text, QMessageBox::Ok);
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->setModal(false);
    // Shown while a document opens, it would end up behind the document's window.
    box->setWindowFlags(box->windowFlags() | Qt::WindowStaysOnTopHint);
    box->show();
}

bool askYesNo(const QString& title, const QString& text) {
    if (answerer()) return answerer()(PvsMessageKindE::YesNoE, title, text) != 0;
    return QMessageBox::question(nullptr, title, text, QMessageBox::Yes | QMessageBox::No,
                                 QMessageBox::Yes) == QMessageBox::Yes;
}

int askYesNoCancel(const QString& title, const QString& text) {
    if (answerer()) return answerer()(PvsMessageKindE::YesNoCancelE, title, text);
    const auto button = QMessageBox::question(
        nullptr, title, text, QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, QMessageBox::Yes);
    return button == QMessageBox::Yes ? 1 : button == QMessageBox::No ? 0 : -1;
}

void showSimulationResultMessage(const QString& text) {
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

PvsMessageAnswererT pvs_set_message_answerer(PvsMessageAnswererT fn) {
    return std::exchange(answerer(), std::move(fn));
}

void pvs_answer_messages_without_screen() {
    const QString platform = QGuiApplication::platformName();
    if (platform != "offscreen" && platform != "minimal") return;
    // Nobody can press a button: the message goes to stderr and the question takes the answer that
    // changes nothing (No, or Cancel), so a parent driving the program is never left waiting.
    pvs_set_message_answerer([](PvsMessageKindE kind, const QString& title, const QString& text) {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(),
                     text.trimmed().toLocal8Bit().constData());
        return kind == PvsMessageKindE::YesNoCancelE ? -1 : 0;
    });
}
