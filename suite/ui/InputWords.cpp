// ZSL words of short modal questions: api_input_text(title, prompt, proposed) answers the text entered
// or NULL when cancelled; api_input_choice(title, prompt, labels, texts, proposed) the same, with a
// button per label that puts its text into the line; api_ask_yes_no(title, text) answers TRUE for Yes;
// api_show_message(title, text) shows a message the user must acknowledge.
#include "ui/InputWords.h"

#include "ui/TextChoiceDialogC.h"
#include "ui/UiWords.h"

#include <QApplication>
#include <QInputDialog>
#include <QMessageBox>

#include <cstdio>
#include <utility>

namespace ui {

namespace {

InputAnswererT& answerer() {
    static InputAnswererT installed;
    return installed;
}

bool hasScreen() {
    const QString platform = QGuiApplication::platformName();
    return platform != "offscreen" && platform != "minimal";
}

std::optional<QString> dialogAnswer(const InputQuestionT& q) {
    QWidget* parent = QApplication::activeWindow();
    if (!q.isText) {
        const auto button = QMessageBox::question(parent, q.title, q.prompt,
                                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
        return button == QMessageBox::Yes ? std::optional<QString>(QString()) : std::nullopt;
    }
    if (!q.choiceLabels.isEmpty()) return TextChoiceDialogC(parent, q).Ask();
    bool ok = false;
    const QString text = QInputDialog::getText(parent, q.title, q.prompt, QLineEdit::Normal, q.proposed, &ok);
    return ok ? std::optional<QString>(text) : std::nullopt;
}

// api_input_text(title, prompt, proposed): the text entered, NULL when cancelled.
AvalT* InputText() {
    InputQuestionT q{true, {}, {}, {}};
    if (!QTextArg(0, q.title) || !QTextArg(1, q.prompt)) return nullptr;
    if (ArgCount() > 2 && !QTextArg(2, q.proposed)) return nullptr;
    const std::optional<QString> answer = AskInput(q);
    if (!answer) return nullptr;
    const QByteArray bytes = answer->toLocal8Bit();
    return aval_copy_string(bytes.constData(), bytes.size());
}

// api_input_choice(title, prompt, labels, texts, proposed): the text entered or chosen, NULL when
// cancelled. Labels and texts are lists of strings of the same length.
AvalT* InputChoice() {
    InputQuestionT q{true, {}, {}, {}};
    if (!QTextArg(0, q.title) || !QTextArg(1, q.prompt) || !TextListArg(2, q.choiceLabels) ||
        !TextListArg(3, q.choiceTexts) || q.choiceLabels.size() != q.choiceTexts.size() || !OptionalTextArg(4, q.proposed))
        return nullptr;
    const std::optional<QString> answer = AskInput(q);
    if (!answer) return nullptr;
    const QByteArray bytes = answer->toLocal8Bit();
    return aval_copy_string(bytes.constData(), bytes.size());
}

// api_ask_yes_no(title, text): TRUE for Yes, FALSE for No.
AvalT* AskYesNo() {
    InputQuestionT q{false, {}, {}, {}};
    if (!QTextArg(0, q.title) || !QTextArg(1, q.prompt)) return nullptr;
    return Truth(AskInput(q).has_value());
}

// api_show_message(title, text): TRUE once the message was shown.
AvalT* ShowMessageWord() {
    QString title, text;
    if (!QTextArg(0, title) || !QTextArg(1, text)) return nullptr;
    ShowMessage(title, text);
    return Truth(true);
}

const AutilWordRowT kWords[] = {
    {"api_input_text", AutilFunctionE, {.function = InputText}, {}},
    {"api_input_choice", AutilFunctionE, {.function = InputChoice}, {}},
    {"api_ask_yes_no", AutilFunctionE, {.function = AskYesNo}, {}},
    {"api_show_message", AutilFunctionE, {.function = ShowMessageWord}, {}},
};

} // namespace

InputAnswererT SetInputAnswerer(InputAnswererT a) {
    return std::exchange(answerer(), std::move(a));
}

std::optional<QString> AskInput(const InputQuestionT& question) {
    if (answerer()) return answerer()(question);
    if (!hasScreen()) return std::nullopt;
    return dialogAnswer(question);
}

void ShowMessage(const QString& title, const QString& text) {
    if (answerer()) {
        InputQuestionT message{false, title, text, {}};
        message.isMessage = true;
        answerer()(message);
        return;
    }
    if (!hasScreen()) {
        std::fprintf(stderr, "%s: %s\n", title.toLocal8Bit().constData(), text.trimmed().toLocal8Bit().constData());
        return;
    }
    QMessageBox::information(QApplication::activeWindow(), title, text);
}

std::span<const AutilWordRowT> InputWords() {
    return kWords;
}

} // namespace ui
