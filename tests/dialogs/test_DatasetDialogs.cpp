// The dialogs of the dataset commands: choosing datasets to delete, and the alias manager, whose OK
// refuses every row an alias cannot be (named in a message, the dialog staying open with its rows).
#include "dialogs/misc/PVdatasetAliasManagerC.h"
#include "dialogs/misc/PVdeleteDatasetsDialogC.h"
#include "system/pvs_user_messages.h"

#include <QListWidget>
#include <QPushButton>
#include <QTableWidget>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Finds the list by its object name, so renaming the widget in the dialog makes this return null
// and the tests that use it fail.
QListWidget* listOf(PVdeleteDatasetsDialogC& dialog) {
    return dialog.findChild<QListWidget*>("ui_DatasetList");
}

// The name must match the button's object name, not its label. The result is null if there is no
// such button.
QPushButton* button(QDialog& dialog, const char* name) {
    return dialog.findChild<QPushButton*>(name);
}

TEST(DeleteDatasetsDialog, DeletesOnlyWhatIsCheckedInListOrder) {
    PVdeleteDatasetsDialogC dialog(nullptr, "/data", {"ac", "dc", "tran"});
    QPushButton* remove = button(dialog, "ui_DeleteButton");
    ASSERT_NE(remove, nullptr);
    EXPECT_FALSE(remove->isEnabled());
    // With Cancel as the default button, pressing Enter at once deletes nothing.
    EXPECT_TRUE(button(dialog, "ui_CancelButton")->isDefault());
    // The third row is checked before the first, so the expected {"ac", "tran"} shows that the
    // names come in list order and not in the order of checking.
    listOf(dialog)->item(2)->setCheckState(Qt::Checked);
    listOf(dialog)->item(0)->setCheckState(Qt::Checked);
    EXPECT_TRUE(remove->isEnabled());
    EXPECT_EQ(dialog.SelectedNames(), QStringList({"ac", "tran"}));
    QTest::mouseClick(button(dialog, "ui_SelectAllButton"), Qt::LeftButton);
    EXPECT_EQ(dialog.SelectedNames(), QStringList({"ac", "dc", "tran"}));
    // Clearing must also disable Delete again: the button follows the number of checked rows in
    // both directions.
    QTest::mouseClick(button(dialog, "ui_ClearButton"), Qt::LeftButton);
    EXPECT_TRUE(dialog.SelectedNames().isEmpty());
    EXPECT_FALSE(remove->isEnabled());
}

TEST(DeleteDatasetsDialog, AnEmptyFolderOffersNothing) {
    // With no names there is nothing to select either, so Select All is disabled along with
    // Delete.
    PVdeleteDatasetsDialogC dialog(nullptr, "/data", {});
    EXPECT_FALSE(button(dialog, "ui_DeleteButton")->isEnabled());
    EXPECT_FALSE(button(dialog, "ui_SelectAllButton")->isEnabled());
    EXPECT_EQ(listOf(dialog)->count(), 0);
}

class AliasManager : public testing::Test {
protected:
    void SetUp() override {
        // Takes the place of the real message boxes, so a refusal is recorded and does not block
        // the test. The lambda holds this fixture's address, which is why TearDown must put the
        // previous answerer back.
        previous_ =
            pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
                shown.push_back(title.toStdString() + ": " + text.toStdString());
                return 0;
            });
    }
    void TearDown() override { pvs_set_message_answerer(previous_); }
    // An equation of the document is named "gain".
    static QString Clash(const QString& name) {
        // A null string means the name is free; any other text is the reason the dialog shows when
        // it refuses the alias.
        return name == "gain" ? "\"gain\" is an equation" : QString();
    }
    static void SetCell(PVdatasetAliasManagerC& dialog, int row, int column, const QString& text) {
        // The cell must already exist, as item() returns null for an unknown row or column. Column
        // 0 is the alias and column 1 the file.
        dialog.findChild<QTableWidget*>("ui_AliasTable")->item(row, column)->setText(text);
    }

    std::vector<std::string> shown;

private:
    PvsMessageAnswererT previous_;
};

// Each case adds one bad row below two existing ones, presses OK and expects exactly one message,
// an open dialog and all three rows still there.
TEST_F(AliasManager, OkRefusesEachBadRowByNameAndKeepsTheRows) {
    const PVdatasetAliasManagerC::AliasListT existing = {{"sweep", "/runs/sweep.ds"},
                                                         {"gain", "/runs/gain.ds"}};
    // Rows are counted from 1 in the messages, so the added one is row 3. The over-long alias has
    // 65 characters, one above the limit. The two "sweep" cases differ only in the file: another
    // file means the alias is taken, the same file means it is listed twice. An empty message
    // stands for the clash text.
    const struct {
        const char* what;
        QString alias;
        QString file;
        std::string message;
    } cases[] = {
        {"empty alias", "", "/runs/new.ds", "The alias of row 3 is empty."},
        {"only blanks", "   ", "/runs/new.ds", "The alias of row 3 is empty."},
        {"over-long", QString(65, 'x'), "/runs/new.ds",
         "The alias \"" + std::string(65, 'x') + "\" is too long: an alias has at most 64 characters."},
        {"not a name", "two words", "/runs/new.ds", "The alias \"two words\" is not a valid name"},
        {"used for another dataset", "sweep", "/runs/new.ds",
         "The alias \"sweep\" is already used for the dataset file \"/runs/sweep.ds\"."},
        {"listed twice", "sweep", "/runs/sweep.ds", "The alias \"sweep\" is listed twice."},
        {"no file", "fresh", "", "The alias \"fresh\" names no dataset file."},
        {"an equation's name", "gain2", "/runs/new.ds", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        // The document's "gain" alias is kept; a new row may not take an equation's name.
        PVdatasetAliasManagerC dialog(nullptr, "/data", existing, [](const QString& name) {
            return Clash(name == "gain2" ? "gain" : name);
        });
        dialog.AddRow(c.alias, c.file);
        dialog.show();
        QTest::mouseClick(dialog.findChild<QPushButton*>("ui_OkButton"), Qt::LeftButton);
        ASSERT_EQ(shown.size(), 1u);
        const std::string expected = c.message.empty() ? "\"gain\" is an equation" : c.message;
        // Searched for as a part of the message, since some expected texts, such as the one for
        // "two words", give only its beginning.
        EXPECT_NE(shown[0].find("Dataset Aliases: " + expected), std::string::npos) << shown[0];
        EXPECT_TRUE(dialog.isVisible());
        // Rejected is also the value a QDialog starts with, so together with isVisible this shows
        // that OK did not accept the dialog.
        EXPECT_EQ(dialog.result(), QDialog::Rejected);
        ASSERT_EQ(dialog.Aliases().size(), 3u);
        // Aliases() gives trimmed text even after a refusal: the alias of three blanks comes back
        // empty.
        EXPECT_EQ(dialog.Aliases()[2].first, c.alias.trimmed());
        EXPECT_EQ(dialog.Aliases()[2].second, c.file);
    }
}

// Covers a new row and an edited old one together: the blanks around the added alias and file are
// cut, and the changed file of row 0 is returned.
TEST_F(AliasManager, GoodRowsCloseTheDialogTrimmed) {
    PVdatasetAliasManagerC dialog(nullptr, "/data", {{"sweep", "/runs/sweep.ds"}}, Clash);
    dialog.AddRow(" fresh ", " /runs/fresh.ds ");
    SetCell(dialog, 0, 1, "/runs/sweep2.ds");
    dialog.show();
    QTest::mouseClick(dialog.findChild<QPushButton*>("ui_OkButton"), Qt::LeftButton);
    // shown.front() is evaluated only when the expectation fails, that is, when there is a message
    // to print.
    EXPECT_TRUE(shown.empty()) << shown.front();
    EXPECT_EQ(dialog.result(), QDialog::Accepted);
    const PVdatasetAliasManagerC::AliasListT expected = {{"sweep", "/runs/sweep2.ds"},
                                                         {"fresh", "/runs/fresh.ds"}};
    EXPECT_EQ(dialog.Aliases(), expected);
}

TEST_F(AliasManager, RemoveTakesTheCurrentRow) {
    PVdatasetAliasManagerC dialog(nullptr, "/data", {{"a", "/a.ds"}, {"b", "/b.ds"}}, Clash);
    // Remove acts on the table's current cell, so the first row is made current beforehand. OK is
    // not pressed: Aliases() already reflects the table.
    dialog.findChild<QTableWidget*>("ui_AliasTable")->setCurrentCell(0, 0);
    QTest::mouseClick(dialog.findChild<QPushButton*>("ui_RemoveButton"), Qt::LeftButton);
    const PVdatasetAliasManagerC::AliasListT expected = {{"b", "/b.ds"}};
    EXPECT_EQ(dialog.Aliases(), expected);
}

} // namespace
