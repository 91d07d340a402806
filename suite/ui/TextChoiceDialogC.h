// A modal question for a line of text with ready-made texts to choose from: one radio button per label,
// whose choice puts its text into the line; the line stays editable, and a typed text that equals one of
// the ready-made texts checks its button.
#pragma once

#include "ui/InputWords.h"

#include <QDialog>

#include <optional>

class QButtonGroup;
class QLineEdit;

namespace ui {

class TextChoiceDialogC : public QDialog {
public:
    TextChoiceDialogC(QWidget* parent, const InputQuestionT& question);

    // The line's text after OK; no value after Cancel.
    std::optional<QString> Ask();

    QLineEdit* Line() const { return line_; }
    QButtonGroup* Choices() const { return group_; }

private:
    void choose(int id);
    void typed(const QString& text);

    QStringList texts_;
    QButtonGroup* group_;
    QLineEdit* line_;
};

} // namespace ui
