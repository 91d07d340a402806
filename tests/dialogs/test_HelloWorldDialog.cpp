// The test dialog: its form, and every way of ending it answers 0.
#include "MessageBoxTestSupport.h"

#include "dialogs/misc/Hello_World_Dialog.h"

#include <QApplication>
#include <QFrame>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Everything is checked on a dialog that is never shown, so these values must already be in place
// when the constructor returns.
TEST(HelloWorldDialog, ShowsItsGreetingAndAnOkButton) {
    Hello_World_Dialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName().toStdString(), "Hello_World_Dialog");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Dialog");
    EXPECT_EQ(dialog.windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog.size(), QSize(400, 300));
    // The children are looked up by object name, so renaming one in the form makes the lookup
    // answer null. The ASSERT after each lookup stops the test before that null is dereferenced.
    const auto* label = dialog.findChild<QLabel*>("label");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->text().toStdString(), "Hello World");
    EXPECT_EQ(label->font().pointSize(), 16);
    const auto* line = dialog.findChild<QFrame*>("line");
    ASSERT_NE(line, nullptr);
    EXPECT_EQ(line->frameShape(), QFrame::HLine);
    EXPECT_EQ(line->frameShadow(), QFrame::Sunken);
    ASSERT_NE(dialog.findChild<QPushButton*>("OK_pushButton"), nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton*>("OK_pushButton")->text().toStdString(), "OK");
    // Top to bottom: spacer, greeting, spacer, line, button row.
    const auto* layout = qobject_cast<QVBoxLayout*>(dialog.layout());
    ASSERT_NE(layout, nullptr);
    ASSERT_EQ(layout->count(), 5);
    EXPECT_NE(layout->itemAt(0)->spacerItem(), nullptr);
    EXPECT_EQ(layout->itemAt(1)->layout()->objectName().toStdString(), "horizontalLayout_2");
    EXPECT_NE(layout->itemAt(2)->spacerItem(), nullptr);
    // Compared with the pointer found by name above, which ties the sunken line to the slot
    // between the second spacer and the button row.
    EXPECT_EQ(layout->itemAt(3)->widget(), line);
    EXPECT_EQ(layout->itemAt(4)->layout()->objectName().toStdString(), "horizontalLayout");
}

enum class EndE { OkE, EscapeE, CloseE };

TEST(HelloWorldDialog, OkEscapeAndTheCloseButtonAllAnswerZero) {
    // Each ending gets a dialog of its own, so no result is carried over from the ending before.
    for (EndE end : {EndE::OkE, EndE::EscapeE, EndE::CloseE}) {
        Hello_World_Dialog dialog(nullptr);
        // exec() blocks in its own event loop, so the ending has to be queued beforehand. The zero
        // timer fires once that loop runs, while dialog is still alive for the captured reference.
        QTimer::singleShot(0, [&dialog, end] {
            if (end == EndE::OkE)
                QTest::mouseClick(dialog.findChild<QPushButton*>("OK_pushButton"), Qt::LeftButton);
            else if (end == EndE::EscapeE)
                QTest::keyClick(&dialog, Qt::Key_Escape);
            else
                dialog.close();
        });
        // The way out if an ending does not work: after three seconds the failure is recorded and
        // done(7) ends exec(), and 7 also fails the comparison with 0. With the dialog as context
        // object, the timer dies with it and cannot fire during a later round.
        QTimer::singleShot(3000, &dialog, [&dialog] {
            ADD_FAILURE() << "the dialog stayed open";
            dialog.done(7);
        });
        // OK has to answer 0 as well, although QDialog::Accepted is 1, so a caller cannot tell the
        // endings apart.
        EXPECT_EQ(dialog.exec(), 0) << int(end);
    }
}

} // namespace
