// The modal text question with ready-made texts (see the header).
#include "ui/TextChoiceDialogC.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QVBoxLayout>

#include <algorithm>

namespace ui {

// Each button's group id is its index in texts_, which is what lets choose() and typed() translate
// between buttons and texts without a table of their own.
TextChoiceDialogC::TextChoiceDialogC(QWidget* parent, const InputQuestionT& q)
    : QDialog(parent), texts_(q.choiceTexts), group_(new QButtonGroup(this)), line_(new QLineEdit(this)) {
    setObjectName("TextChoiceDialog");
    setWindowTitle(q.title);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    auto* layout = new QVBoxLayout(this);
    auto* prompt = new QLabel(q.prompt, this);
    prompt->setObjectName("Choice_Prompt");
    layout->addWidget(prompt);
    // Lists of unequal length are cut to the shorter one: three labels with two texts give two
    // buttons, so both q lists can be indexed by i.
    const int n = std::min(q.choiceLabels.size(), q.choiceTexts.size());
    for (int i = 0; i < n; ++i) {
        auto* button = new QRadioButton(q.choiceLabels[i], this);
        button->setObjectName(QString("Choice_%1").arg(i));
        // The text it stands for, so that the user sees what a choice makes before choosing it.
        button->setToolTip(q.choiceTexts[i]);
        group_->addButton(button, i);
        layout->addWidget(button);
    }
    auto* form = new QFormLayout;
    line_->setObjectName("Choice_Text");
    line_->setText(q.proposed);
    line_->setMinimumWidth(fontMetrics().averageCharWidth() * 40);
    auto* label = new QLabel(tr("&Expression:"), this);
    label->setBuddy(line_);
    form->addRow(label, line_);
    layout->addLayout(form);
    auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    buttons->setObjectName("Choice_Buttons");
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // idClicked and textEdited report only what the user does. setText() in choose() and
    // setChecked() in typed() do not raise them, so the two handlers cannot set each other off in
    // a loop.
    connect(group_, &QButtonGroup::idClicked, this, [this](int id) { choose(id); });
    connect(line_, &QLineEdit::textEdited, this, [this](const QString& text) { typed(text); });
    // Setting the proposed text raised no textEdited, so the matching button is checked by hand
    // here, once the buttons exist.
    typed(q.proposed);
    line_->setFocus();
}

void TextChoiceDialogC::choose(int id) {
    if (id < 0 || id >= texts_.size()) return;
    const QSignalBlocker quiet(line_);
    line_->setText(texts_[id]);
}

void TextChoiceDialogC::typed(const QString& text) {
    // Blanks around the typed text are ignored: with the texts "x" and "y", typing " y " gives 1.
    // Without a match the index is -1, an id no button has, so the loop unchecks them all; of
    // equal texts the first one wins.
    const int id = texts_.indexOf(text.trimmed());
    // Unchecking the checked button needs a group that allows none for the moment.
    group_->setExclusive(false);
    for (QAbstractButton* b : group_->buttons())
        b->setChecked(group_->id(b) == id);
    group_->setExclusive(true);
}

std::optional<QString> TextChoiceDialogC::Ask() {
    if (exec() != QDialog::Accepted) return std::nullopt;
    // Returned as it stands in the line, untrimmed. An empty line after OK is still a value, so
    // callers must test the optional and not the string to detect Cancel.
    return line_->text();
}

} // namespace ui
