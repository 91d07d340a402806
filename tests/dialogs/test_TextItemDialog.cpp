// The text and equation dialogs: the values they open with and hand back, and what Return, Ctrl+Return,
// Shift+Return and Escape do in each. Pictures of both at 1366x768 over a main window.
#include "DialogScreenshot.h"
#include "XvfbChild.h"

#include "dialogs/text/TextItemDialog.h"
#include "system/pvs_user_messages.h"

#include <QApplication>
#include <QComboBox>
#include <QDialogButtonBox>
#include <QDoubleSpinBox>
#include <QMainWindow>
#include <QPlainTextEdit>
#include <QScreen>
#include <QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Drives TextItemDialog as a user would, through its boxes, keys and OK button, and compares
// Values() and result() with what each step should leave. Each test builds its dialog from a kind,
// the shared font list and a ValuesT. The two tests on keys and on refusal run a table of cases,
// with a fresh dialog for each row. The picture test works in two halves: one names the suite that
// takes the pictures, and that suite skips itself unless it runs inside the screenshot child.
TextItemDialog::ValuesT textItemValues() {
    TextItemDialog::ValuesT v;
    v.text = QString::fromUtf8("Peak gain @peak_gain dB\nR = 50 Ω ± 1 %");
    v.font = "hersheyroman";
    v.points = 14;
    v.color = 3;
    return v;
}

// "Old Font" must stay out of this list, or the test for a font that is no longer offered would
// prove nothing.
const QStringList kTextItemFonts = {"DejaVu Sans", "hersheyroman", "hersheyscript"};

TEST(TextItemDialog, OpensWithTheObjectsValuesAndHandsBackTheEditedOnes) {
    TextItemDialog dialog(nullptr, TextItemDialog::TextE, kTextItemFonts, textItemValues());
    // Read before any edit, so this checks the way from the constructor into the boxes; the second
    // read checks the way back out.
    const TextItemDialog::ValuesT shown = dialog.Values();
    EXPECT_EQ(shown.text, textItemValues().text);
    EXPECT_EQ(shown.font, "hersheyroman");
    EXPECT_DOUBLE_EQ(shown.points, 14);
    EXPECT_EQ(shown.color, 3);
    dialog.textBox->setPlainText("Vout");
    dialog.fontBox->setCurrentText("DejaVu Sans");
    dialog.sizeBox->setValue(24);
    // The row is looked up by the colour stored with it, so the order of the colours in the box
    // does not matter.
    dialog.colorBox->setCurrentIndex(dialog.colorBox->findData(5));
    const TextItemDialog::ValuesT out = dialog.Values();
    EXPECT_EQ(out.text, "Vout");
    EXPECT_EQ(out.font, "DejaVu Sans");
    EXPECT_DOUBLE_EQ(out.points, 24);
    EXPECT_EQ(out.color, 5);
}

// A font the program no longer lists and a colour beyond the offered ones stay as they were.
TEST(TextItemDialog, KeepsAFontAndColourItDoesNotOffer) {
    TextItemDialog::ValuesT v = textItemValues();
    v.font = "Old Font";
    v.color = 40;
    TextItemDialog dialog(nullptr, TextItemDialog::EquationE, kTextItemFonts, v);
    // The boxes are not touched before this, so merely opening the dialog must not replace either
    // value with an offered one.
    EXPECT_EQ(dialog.Values().font, "Old Font");
    EXPECT_EQ(dialog.Values().color, 40);
}

// Each row sends one key to a dialog holding "a=b" with the cursor after the "a". A line break
// then gives "a\n=b", while a key that ends the dialog must leave the text unchanged.
TEST(TextItemDialog, ReturnEndsAnEquationButStartsANewLineOfAText) {
    const struct {
        TextItemDialog::KindE kind;
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        int result; // -1: still open
        const char* text;
    } cases[] = {
        {TextItemDialog::TextE, Qt::Key_Return, Qt::NoModifier, -1, "a\n=b"},
        {TextItemDialog::TextE, Qt::Key_Return, Qt::ControlModifier, QDialog::Accepted, "a=b"},
        {TextItemDialog::TextE, Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected, "a=b"},
        {TextItemDialog::EquationE, Qt::Key_Return, Qt::NoModifier, QDialog::Accepted, "a=b"},
        {TextItemDialog::EquationE, Qt::Key_Enter, Qt::KeypadModifier, QDialog::Accepted, "a=b"},
        {TextItemDialog::EquationE, Qt::Key_Return, Qt::ShiftModifier, -1, "a\n=b"},
        {TextItemDialog::EquationE, Qt::Key_Escape, Qt::NoModifier, QDialog::Rejected, "a=b"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(testing::Message() << c.kind << " " << c.key << " " << c.modifiers);
        TextItemDialog::ValuesT v;
        v.text = "a=b";
        TextItemDialog dialog(nullptr, c.kind, kTextItemFonts, v);
        // A new QDialog has result 0, the same as Rejected, so a dialog that is still open could
        // not be told from a cancelled one without this mark.
        dialog.setResult(-1);
        dialog.show();
        // textCursor() returns a copy; moving it has no effect on the box until setTextCursor()
        // hands it back.
        QTextCursor cursor = dialog.textBox->textCursor();
        cursor.setPosition(1);
        dialog.textBox->setTextCursor(cursor);
        QTest::keyClick(dialog.textBox, c.key, c.modifiers);
        EXPECT_EQ(dialog.result(), c.result);
        // Qt's text edits can hold a Shift+Return break as the line separator U+2028, so both
        // kinds of break count as the same here.
        EXPECT_EQ(dialog.Values().text.replace(QChar::LineSeparator, '\n'), c.text);
    }
}

// An equation that names no equation is not taken: the user hears why and the dialog stays open with the
// text; a text has no such rule.
TEST(TextItemDialog, AnEquationWithoutANameIsRefusedWithTheReason) {
    std::vector<std::string> told;
    // Messages raised while the dialog checks its text land in `told`, and each is answered with
    // 1. The answerer in place before is kept for the end of the test.
    const PvsMessageAnswererT previous =
        pvs_set_message_answerer([&told](PvsMessageKindE, const QString&, const QString& text) {
            told.push_back(text.toStdString());
            return 1;
        });
    // "= 5" appears twice, refused as an equation and accepted as a text, so the rule is shown to
    // depend on the kind. The blank before "gain_2" must not count as part of the name.
    const struct {
        TextItemDialog::KindE kind;
        const char* text;
        const char* reason; // empty: accepted
    } cases[] = {
        {TextItemDialog::EquationE, "= 5", "An equation needs a name before \"=\", as in x = 5."},
        {TextItemDialog::EquationE, "5", "\"5\" has no \"=\""},
        {TextItemDialog::EquationE, "1x = 5", "\"1x\" cannot name an equation"},
        {TextItemDialog::EquationE, " gain_2 = 5", ""},
        {TextItemDialog::TextE, "= 5", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        // Emptied for each row, so that the count of one below belongs to this row's message
        // alone.
        told.clear();
        TextItemDialog::ValuesT v;
        v.text = c.text;
        TextItemDialog dialog(nullptr, c.kind, kTextItemFonts, v);
        dialog.setResult(-1);
        dialog.show();
        QTest::mouseClick(dialog.buttons->button(QDialogButtonBox::Ok), Qt::LeftButton);
        if (*c.reason) {
            ASSERT_EQ(told.size(), 1u);
            // Just a part of the message is compared, so the wording around the reason may change.
            EXPECT_NE(told[0].find(c.reason), std::string::npos) << told[0];
            EXPECT_EQ(dialog.result(), -1);
            EXPECT_TRUE(dialog.isVisible());
            EXPECT_EQ(dialog.Values().text, c.text);
        } else {
            EXPECT_TRUE(told.empty());
            EXPECT_EQ(dialog.result(), QDialog::Accepted);
        }
    }
    pvs_set_message_answerer(previous);
}

// The suite filter and the picture names must match the suite below and the names in its table;
// renaming either means changing both places.
TEST(TextItemDialogScreenshots, BothDialogsOverTheMainWindow) {
    pvsCheckDialogScreenshots("TextItemDialogScreenshotsChild.*", {"text-dialog", "equation-dialog"});
}

// Nothing of the text box, the font and the size field is cut off, and the dialog lies on the screen.
void expectTextItemDialogWhole(TextItemDialog& dialog) {
    // frameGeometry() includes the window frame, so a title bar outside the usable screen area
    // fails too.
    EXPECT_TRUE(dialog.screen()->availableGeometry().contains(dialog.frameGeometry()));
    // The casts give the list one element type; the fields are pointers to different widget
    // classes.
    for (QWidget* field : {static_cast<QWidget*>(dialog.textBox), static_cast<QWidget*>(dialog.fontBox),
                           static_cast<QWidget*>(dialog.sizeBox), static_cast<QWidget*>(dialog.colorBox),
                           static_cast<QWidget*>(dialog.buttons)}) {
        // mapTo() puts the field's corner into the dialog's coordinates, which also holds for
        // fields nested in other widgets.
        EXPECT_TRUE(dialog.rect().contains(QRect(field->mapTo(&dialog, QPoint()), field->size())))
            << field->objectName().toStdString();
        EXPECT_GE(field->width(), field->minimumSizeHint().width()) << field->objectName().toStdString();
    }
    // The font box must reach its preferred width, a stricter demand than the minimum asked of the
    // other fields.
    EXPECT_GE(dialog.fontBox->width(), dialog.fontBox->sizeHint().width());
    // Room for four lines of text: with a line spacing of 17 pixels the box must be at least 68
    // high.
    EXPECT_GE(dialog.textBox->height(), 4 * dialog.textBox->fontMetrics().lineSpacing());
}

TEST(TextItemDialogScreenshotsChild, Pictures) {
    if (!pvsInDialogScreenshotChild()) GTEST_SKIP() << "runs only inside the Xvfb test";
    QMainWindow main;
    main.setWindowTitle("bandpass.pvs");
    // The window ends at 1160 by 680, inside the 1366x768 screen.
    main.setGeometry(160, 60, 1000, 620);
    main.show();
    const struct {
        TextItemDialog::KindE kind;
        const char* name;
        const char* text;
    } cases[] = {
        {TextItemDialog::TextE, "text-dialog", "Peak gain @peak_gain dB at @center_frequency Hz\nR = 50 Ω, µA ± 5 %"},
        {TextItemDialog::EquationE, "equation-dialog", "g = max(gain)"},
    };
    for (const auto& c : cases) {
        TextItemDialog::ValuesT v = textItemValues();
        v.text = QString::fromUtf8(c.text);
        TextItemDialog dialog(&main, c.kind, kTextItemFonts, v);
        dialog.show();
        EXPECT_FALSE(pvsDialogScreenshot(&dialog, c.name).isNull());
        expectTextItemDialogWhole(dialog);
        // Closes this dialog before the next row opens its own over the same main window.
        dialog.reject();
    }
}

} // namespace
