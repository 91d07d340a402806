/*
 * Builds the form from the values passed in and hands them back through Values(), with no change
 * to any page object. The kind decides the captions, the height of the text box, what Return does
 * and whether accept() checks the text. OK can come from the button or from a key caught in the
 * text box, and both end in accept(), so an equation cannot skip its check. Font and colour values
 * outside the offered lists get entries of their own, so that opening and accepting does not alter
 * them.
 */
#include "dialogs/text/TextItemDialog.h"

#include "plotdev/GPlotStyles.h"
#include "system/pvs_user_messages.h"
#include "view/pvs_equation_name.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QFontDatabase>
#include <QFormLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QIcon swatch(int index) {
    QPixmap picture(16, 16);
    picture.fill(gplot_palette_color(index));
    QPainter painter(&picture);
    painter.setPen(Qt::gray);
    // A one-pixel outline covers one pixel more than the given size, so 15 reaches the last row
    // and column of the 16-pixel picture.
    painter.drawRect(0, 0, 15, 15);
    return QIcon(picture);
}

} // namespace

TextItemDialog::TextItemDialog(QWidget* parent, KindE kind, const QStringList& fonts, const ValuesT& values)
    : QDialog(parent), kind_(kind) {
    setObjectName(kind == TextE ? "TextDialog" : "EquationDialog");
    setWindowTitle(kind == TextE ? tr("Text") : tr("Equation"));
    auto* layout = new QVBoxLayout(this);

    auto* prompt = new QLabel(kind == TextE ? tr("&Text (@name shows the value of an equation):")
                                            : tr("&Equation (name = expression):"),
                              this);
    layout->addWidget(prompt);
    textBox = new QPlainTextEdit(this);
    textBox->setObjectName("textBox");
    textBox->setPlainText(values.text);
    // Tab moves on to the font box instead of typing a tab character.
    textBox->setTabChangesFocus(true);
    textBox->setLineWrapMode(QPlainTextEdit::NoWrap);
    const QFontMetrics metrics(textBox->font());
    // Room for a line of a page's text, and for several lines of a text; an equation is one line as a rule.
    textBox->setMinimumSize(metrics.averageCharWidth() * 60, metrics.lineSpacing() * (kind == TextE ? 6 : 3) + 12);
    // The text box has the focus and would handle Return itself; the filter lets the dialog see
    // the key first.
    textBox->installEventFilter(this);
    prompt->setBuddy(textBox);
    layout->addWidget(textBox, 1);

    auto* form = new QFormLayout;
    fontBox = new QComboBox(this);
    fontBox->setObjectName("fontBox");
    fontBox->addItems(fonts);
    // A font the program no longer lists is kept, not replaced behind the user's back.
    if (!values.font.isEmpty() && fontBox->findText(values.font) < 0) fontBox->addItem(values.font);
    // An empty font name is not added above, so the box then stays on its first entry.
    fontBox->setCurrentText(values.font);
    fontBox->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    form->addRow(tr("&Font:"), fontBox);

    sizeBox = new QDoubleSpinBox(this);
    sizeBox->setObjectName("sizeBox");
    // Has to precede setValue(): the spin box's default maximum of 99.99 would cut a size of 144.
    // Sizes outside 1 to 400 are clamped, and with one decimal 12.34 becomes 12.3.
    sizeBox->setRange(1, 400);
    sizeBox->setDecimals(1);
    sizeBox->setSuffix(tr(" pt"));
    sizeBox->setValue(values.points);
    form->addRow(tr("&Size:"), sizeBox);

    colorBox = new QComboBox(this);
    colorBox->setObjectName("colorBox");
    for (int i = 0; i < kColorCount; ++i)
        colorBox->addItem(swatch(i), tr("Colour %1").arg(i), i);
    // Colour 20 gets a 17th entry, at row 16 with 20 as its data. Row and colour differ there,
    // which is why the selection below goes through findData() and Values() reads the data.
    if (values.color >= kColorCount) colorBox->addItem(swatch(values.color), tr("Colour %1").arg(values.color), values.color);
    colorBox->setCurrentIndex(colorBox->findData(values.color));
    form->addRow(tr("&Colour:"), colorBox);
    layout->addLayout(form);

    auto* hint = new QLabel(kind == TextE ? tr("Return starts a new line; Ctrl+Return is OK.")
                                          : tr("Return is OK; Shift+Return starts a new line."),
                            this);
    hint->setEnabled(false);
    layout->addWidget(hint);

    buttons = new QDialogButtonBox(QDialogButtonBox::Ok | QDialogButtonBox::Cancel, this);
    // accept() is virtual, so this connection reaches the override below and its check.
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    textBox->setFocus();
    textBox->selectAll();
}

TextItemDialog::ValuesT TextItemDialog::Values() const {
    ValuesT v;
    v.text = textBox->toPlainText();
    v.font = fontBox->currentText();
    v.points = sizeBox->value();
    v.color = colorBox->currentData().toInt();
    return v;
}

void TextItemDialog::accept() {
    if (kind_ == EquationE) {
        // The replacement works on a temporary copy, so the check sees ordinary line breaks while
        // the text box stays as typed.
        const std::string problem =
            pvs_equation_name_problem(textBox->toPlainText().replace(QChar::LineSeparator, '\n').toStdString());
        if (!problem.empty()) {
            showWarningMessage(tr("Equation"), QString::fromStdString(problem) + "\n\n" +
                                                   tr("Correct the equation, or choose Cancel."));
            // Returning without QDialog::accept() is what keeps the dialog open.
            return;
        }
    }
    QDialog::accept();
}

bool TextItemDialog::eventFilter(QObject* watched, QEvent* event) {
    if (watched == textBox && event->type() == QEvent::KeyPress) {
        auto* key = static_cast<QKeyEvent*>(event);
        const bool enter = key->key() == Qt::Key_Return || key->key() == Qt::Key_Enter;
        // Enter on the keypad carries KeypadModifier; with that masked out it equals NoModifier
        // and acts like Return. The comparisons below are exact, so Shift+Return passes on to the
        // text box and starts a new line.
        const Qt::KeyboardModifiers mods = key->modifiers() & ~Qt::KeypadModifier;
        // An equation is one line as a rule: Return is OK there; a text takes new lines.
        if (enter && (mods == Qt::ControlModifier || (kind_ == EquationE && mods == Qt::NoModifier))) {
            accept();
            // The key is consumed even if accept() refused the equation; otherwise the text box
            // would add a line break to it.
            return true;
        }
    }
    return QDialog::eventFilter(watched, event);
}
