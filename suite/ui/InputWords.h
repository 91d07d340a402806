// Short modal questions for scripts: a line of text (alone, or with a choice of ready-made texts), a
// yes-or-no question, and messages. Without a screen, or with an answerer installed (batch runs, tests), no
// dialog opens.
#pragma once

#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace ui {

// What a question asked: a title, a prompt and, for a text question, the proposed text.
struct InputQuestionT {
    bool isText;
    QString title;
    QString prompt;
    QString proposed;
    // A message to be read, not a question: its answer is not used.
    bool isMessage = false;
    // A text question may offer ready-made texts: choosing one of the labels puts its text into the line,
    // which the user may still edit.
    QStringList choiceLabels;
    QStringList choiceTexts;
};

// Answers a question instead of a dialog: the text given, or for a yes-or-no question any text for Yes;
// no value for Cancel and No.
using InputAnswererT = std::function<std::optional<QString>(const InputQuestionT& question)>;

// Installs an answerer (an empty one restores the dialogs); answers the one installed before.
InputAnswererT SetInputAnswerer(InputAnswererT answerer);

// The answer of the installed answerer, else of a modal dialog; without a screen no value.
std::optional<QString> AskInput(const InputQuestionT& question);
// Shows a message: to the installed answerer, else in a modal message box; without a screen it is
// printed on stderr as "title: text".
void ShowMessage(const QString& title, const QString& text);

} // namespace ui
