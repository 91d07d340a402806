// The variable-name maps and the variable-information window.
#include "dialogs/plot/VariableDialog.h"
#include "dialogs/plot/VariableInfoWindow.h"
#include "model/VarNameMaps.h"

#include <QApplication>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>
#include <gtest/gtest.h>

namespace {

// Checks how variable names are expanded and restored, and how the information window lives.
// expandVarName() swaps colons and escaped dots for placeholders, so that the dots left over
// separate levels, and originalVarName() turns them back. The record of expanded names outlives a
// single test, so the tests count differences or clear it first. VariableInfoWindow is followed
// through show, reuse, close and a new start.
const QString kColon = "<SpecialStringForColon>";
const QString kDot = "<SpecialStringForBackshashDot>";

// `recorded` tells whether expanding adds an entry. "x.y" has nothing to replace and adds none,
// while a name already holding a placeholder adds one although its text stays the same.
struct NameCaseT {
    QString name;
    QString expanded;
    bool recorded;
};

TEST(VarNameMaps, ExpandsColonsAndEscapedDotsAndFindsTheOriginalAgain) {
    const NameCaseT cases[] = {
        {"a:b", "a" + kColon + "b", true},
        {"x.y", "x.y", false},
        {"top\\.level:1.v", "top" + kDot + "level" + kColon + "1.v", true},
        {"p" + kDot + "q", "p" + kDot + "q", true},
    };
    for (const NameCaseT& c : cases) {
        // Each case needs a name not expanded before, since a repeated one adds nothing to the
        // count.
        const int before = recordedVarNameCount();
        EXPECT_EQ(expandVarName(c.name), c.expanded) << c.name.toStdString();
        EXPECT_EQ(recordedVarNameCount() - before, c.recorded ? 1 : 0) << c.name.toStdString();
        QString original = c.name;
        // A name given with the placeholder comes back with "\\." instead, so the expected
        // original of the last case is not the name passed in.
        original.replace(kDot, "\\.");
        EXPECT_EQ(originalVarName(c.expanded), original) << c.name.toStdString();
    }
    // Only the unescaped dots split the expanded name.
    EXPECT_EQ(expandVarName("top\\.level:1.v").split('.').size(), 2);
    // A name and its placeholder form share one expanded name.
    const int before = recordedVarNameCount();
    expandVarName("m:n");
    expandVarName("m" + kColon + "n");
    EXPECT_EQ(recordedVarNameCount() - before, 1);
    EXPECT_EQ(originalVarName("m" + kColon + "n"), "m:n");
}

TEST(VarNameMaps, NinetyNineNamesSurviveADialogOpeningAndAHundredStartAfresh) {
    clearVarNameMapsIfFull();
    // The counter keeps each name new; repeated names would not raise the count and the loop would
    // not end. With 4 names recorded earlier it adds kept0:x to kept94:x.
    int i = 0;
    while (recordedVarNameCount() < 99) expandVarName(QString("kept%1:x").arg(i++));
    clearVarNameMapsIfFull();
    EXPECT_EQ(recordedVarNameCount(), 99);
    expandVarName("last:x");
    ASSERT_EQ(recordedVarNameCount(), 100);
    clearVarNameMapsIfFull();
    EXPECT_EQ(recordedVarNameCount(), 0);
    // A script asking after the clear for the original of a name it was given still gets it.
    EXPECT_EQ(originalVarName("last" + kColon + "x"), "last:x");
    // This name was not expanded here, so its original has to come from the placeholders alone.
    EXPECT_EQ(originalVarName("a" + kDot + "b" + kColon + "c"), "a\\.b:c");
    EXPECT_EQ(originalVarName("plain.name"), "plain.name");
}

TEST(VariableDialog, HasItsFormAndNoContextHelpButton) {
    VariableDialog dialog(nullptr);
    EXPECT_EQ(dialog.objectName().toStdString(), "Variable_Dialog");
    EXPECT_EQ(dialog.windowTitle().toStdString(), "Browser Data");
    EXPECT_EQ(dialog.windowModality(), Qt::NonModal);
    EXPECT_EQ(dialog.size(), QSize(223, 225));
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    auto* label = dialog.findChild<QLabel*>("variableInfo");
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->minimumHeight(), 161);
    ASSERT_NE(dialog.findChild<QPushButton*>("closeButton"), nullptr);
    EXPECT_EQ(dialog.findChild<QPushButton*>("closeButton")->text().toStdString(), "Close");
    dialog.setVariableInfo("v(out): complex, 801 points");
    EXPECT_EQ(label->text().toStdString(), "v(out): complex, 801 points");
}

TEST(VariableDialog, ASecondRequestReusesTheWindowAndCloseForgetsIt) {
    QWidget plotDialog;
    plotDialog.show();
    VariableInfoWindow info(&plotDialog);
    info.show("first");
    // The QPointer turns null when the dialog is deleted, so its end can be checked without
    // touching freed memory.
    QPointer<VariableDialog> first = info.dialog();
    ASSERT_FALSE(first.isNull());
    EXPECT_TRUE(first->isVisible());
    EXPECT_FALSE(first->isModal());

    // Puts the plot dialog in front first, so that the second request has to raise the information
    // window.
    plotDialog.activateWindow();
    info.show("second");
    EXPECT_EQ(info.dialog(), first.data()) << "the same window";
    EXPECT_EQ(first->variableInfo().toStdString(), "second");
    EXPECT_TRUE(QTest::qWaitForWindowActive(first.data())) << "brought to the front";

    QTest::mouseClick(first->closeButton(), Qt::LeftButton);
    EXPECT_FALSE(first->isVisible());
    QTest::qWait(0);
    // Plain event processing can leave deferred deletes waiting, so they are delivered explicitly
    // before the pointer is checked.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(first.isNull()) << "a closed window is not kept";
    info.show("third");
    ASSERT_NE(info.dialog(), nullptr);
    EXPECT_TRUE(info.dialog()->isVisible());
    EXPECT_EQ(info.dialog()->variableInfo().toStdString(), "third");
}

} // namespace
