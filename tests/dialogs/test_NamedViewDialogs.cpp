// The three named-view dialogs over a page owner's views: saving trims the name and refuses one that is
// empty or too long, restoring by click, double click, Apply and OK, deleting with Apply, Select All, OK
// and Cancel; names outside ASCII go and come back unchanged; Help asks for each dialog's topic.
#include "dialogs/common/pvs_dialog_help.h"
#include "dialogs/misc/PVdeleteNamedViewsC.h"
#include "dialogs/misc/PVstoreNamedViewsC.h"
#include "dialogs/misc/PVviewNamedViewsC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "view/PVnamedViewC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A window that records the views it is asked to show.
class ViewWinC : public PVwinBaseC {
public:
    const void* WinInst() const override { return this; }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // Only this one name is recorded and answered with 1 for success; the base class handles
        // all others. The comma operator lets the recording and the answer share one return.
        if (name == StringC("NamedViewByName")) return shown.push_back(value.AsString().str()), 1;
        return PVwinBaseC::Set(name, value, arg, aux);
    }
    std::vector<std::string> shown;
};

// Supplies a page owner, a recording window, and recorders for messages and help topics, so no box
// or help page opens during a test.
class NamedViewDialogs : public testing::Test {
protected:
    void SetUp() override {
        previous_ = pvs_set_message_answerer([this](PvsMessageKindE, const QString&, const QString& text) {
            messages.push_back(text.toStdString());
            return 0;
        });
        previousHelp_ = pvs_set_dialog_help_shower(
            [this](const QString& topic) { topics.push_back(topic.toStdString()); });
    }
    void TearDown() override {
        // Both recorders capture this fixture and have to be gone before it is destroyed.
        pvs_set_message_answerer(previous_);
        pvs_set_dialog_help_shower(previousHelp_);
    }
    // The view is put on the owner's first page and then named. name is in the local 8-bit
    // encoding, so callers convert other text first. A failed ASSERT ends only this helper, not
    // the calling test.
    void Add(const std::string& name) {
        auto* v = new PVnamedViewC;
        ASSERT_FALSE(owner.Pages()[0]->AddKid(v).IsEmpty());
        ASSERT_EQ(v->Set("Name", PVvalT::InitString(StringC(name))), 1);
    }
    // With visibleOnly, hidden rows are left out, so names that the delete dialog has set aside do
    // not count.
    static QStringList Items(QListWidget* list, bool visibleOnly = false) {
        QStringList names;
        for (int i = 0; i < list->count(); ++i)
            if (!visibleOnly || !list->item(i)->isHidden()) names << list->item(i)->text();
        return names;
    }

    PVpageOwnerC owner;
    ViewWinC window;
    std::vector<std::string> messages, topics;

private:
    PvsMessageAnswererT previous_;
    DialogHelpShowerT previousHelp_;
};

// A name of blanks only closes the dialog without a message and counts as not accepted. An
// overlong one, 65 characters where 64 are allowed, keeps the dialog open with one message so that
// the name can be corrected.
TEST_F(NamedViewDialogs, SaveTrimsTheNameAndRefusesEmptyOrOverlongOnes) {
    const struct {
        const char* what;
        QString typed;
        bool accepted;
        std::string name;
        bool stays;
    } cases[] = {
        {"blanks around", "  wide band  ", true, "wide band", false},
        {"only blanks", "    ", false, "", false},
        {"not ASCII", QString::fromUtf8("Ω-Ansicht"), true,
         QString::fromUtf8("Ω-Ansicht").toLocal8Bit().toStdString(), false},
        {"too long", QString(65, 'v'), false, "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        messages.clear();
        PVstoreNamedViewsC dialog(nullptr, StringC("proposed"));
        EXPECT_EQ(dialog.windowTitle().toStdString(), "Save Named View");
        // The proposed name is preselected, so typing replaces it at once.
        EXPECT_EQ(dialog.lineEdit->selectedText().toStdString(), "proposed");
        dialog.show();
        dialog.lineEdit->setText(c.typed);
        QTest::mouseClick(dialog.PushButton_ok, Qt::LeftButton);
        EXPECT_EQ(dialog.Accepted(), c.accepted);
        if (c.accepted) {
            // Read only after an accepted name; the table states no name for the refused ones.
            EXPECT_EQ(dialog.ViewName().str(), c.name);
        }
        EXPECT_EQ(dialog.isVisible(), c.stays);
        EXPECT_EQ(messages.size(), c.stays ? 1u : 0u);
        if (c.stays) {
            EXPECT_NE(messages[0].find("at most 64 characters"), std::string::npos) << messages[0];
        }
    }
}

TEST_F(NamedViewDialogs, RestoreByClickDoubleClickApplyAndOk) {
    // Added before the dialog is built, because the list is checked straight after construction.
    // The third name takes the way from UTF-8 to the local encoding and must come back whole in
    // the list and in the window.
    for (const char* name : {"full", "passband", "Ω-Ansicht"})
        Add(QString::fromUtf8(name).toLocal8Bit().toStdString());
    PVviewNamedViewsC dialog(nullptr, &owner, &window);
    EXPECT_EQ(Items(dialog.listWidget), QStringList({"full", "passband", QString::fromUtf8("Ω-Ansicht")}));
    EXPECT_TRUE(dialog.lineEdit->text().isEmpty());
    dialog.show();
    // Empty field: Apply does nothing.
    QTest::mouseClick(dialog.PushButton_apply, Qt::LeftButton);
    EXPECT_FALSE(dialog.Applied());
    // A click fills the field; a double click shows the view at once and the dialog stays.
    dialog.SelectionChangedSlot(dialog.listWidget->item(1));
    EXPECT_EQ(dialog.lineEdit->text().toStdString(), "passband");
    // A single click only fills the field; nothing may reach the window before a double click,
    // Apply or OK.
    EXPECT_TRUE(window.shown.empty());
    dialog.ItemDoubleClickedSlot(dialog.listWidget->item(2));
    ASSERT_EQ(window.shown.size(), 1u);
    EXPECT_EQ(window.shown[0], QString::fromUtf8("Ω-Ansicht").toLocal8Bit().toStdString());
    EXPECT_TRUE(dialog.isVisible());
    EXPECT_TRUE(dialog.Applied());
    // Replaces the name in the field, so OK must show "full" and not the view shown last by the
    // double click.
    dialog.SelectionChangedSlot(dialog.listWidget->item(0));
    QTest::mouseClick(dialog.PushButton_ok, Qt::LeftButton);
    EXPECT_EQ(window.shown.back(), "full");
    EXPECT_FALSE(dialog.isVisible());
    // The dialog is already closed here, yet its Help button still has to ask for its topic, and
    // exactly once.
    QTest::mouseClick(dialog.PushButton_help, Qt::LeftButton);
    EXPECT_EQ(topics, std::vector<std::string>{"View Named Views"});
}

// SelectedNames() gathers names over several presses of Apply, so the test looks for names lost,
// repeated or kept after Cancel.
TEST_F(NamedViewDialogs, DeleteChoosesEachNameOnceAndCancelChoosesNothing) {
    for (const char* name : {"a", "b", "c"})
        Add(name);
    {
        // Apply sets two aside; Cancel gives them back.
        PVdeleteNamedViewsC dialog(nullptr, &owner);
        dialog.show();
        dialog.listWidget->item(0)->setSelected(true);
        dialog.listWidget->item(2)->setSelected(true);
        QTest::mouseClick(dialog.PushButton_apply, Qt::LeftButton);
        EXPECT_EQ(Items(dialog.listWidget, true), QStringList({"b"}));
        EXPECT_EQ(dialog.SelectedNames(), QStringList({"a", "c"}));
        QTest::mouseClick(dialog.PushButton_cancel, Qt::LeftButton);
        // Cancel also takes back an Apply that was already pressed: the flag is false again and no
        // name is left for the caller to delete.
        EXPECT_FALSE(dialog.Applied());
        EXPECT_TRUE(dialog.SelectedNames().isEmpty());
    }
    {
        // Apply, then Select All and OK: every view, none twice.
        PVdeleteNamedViewsC dialog(nullptr, &owner);
        dialog.show();
        dialog.listWidget->item(1)->setSelected(true);
        QTest::mouseClick(dialog.PushButton_apply, Qt::LeftButton);
        QTest::mouseClick(dialog.PushButton_selectAll, Qt::LeftButton);
        QTest::mouseClick(dialog.PushButton_ok, Qt::LeftButton);
        EXPECT_TRUE(dialog.Applied());
        // The names stand in the order they were set aside: "b" by Apply, then "a" and "c" by OK.
        // Select All must not bring "b" in a second time.
        EXPECT_EQ(dialog.SelectedNames(), QStringList({"b", "a", "c"}));
        QTest::mouseClick(dialog.PushButton_help, Qt::LeftButton);
        EXPECT_EQ(topics, std::vector<std::string>{"Delete Named Views"});
    }
}

// OK with nothing to choose still counts as applied, so a caller has to expect Applied() to be
// true together with an empty list of names.
TEST_F(NamedViewDialogs, ADocumentWithoutViewsShowsEmptyLists) {
    PVviewNamedViewsC view(nullptr, &owner, &window);
    PVdeleteNamedViewsC remove(nullptr, &owner);
    EXPECT_EQ(view.listWidget->count(), 0);
    EXPECT_EQ(remove.listWidget->count(), 0);
    remove.show();
    QTest::mouseClick(remove.PushButton_ok, Qt::LeftButton);
    EXPECT_TRUE(remove.Applied());
    EXPECT_TRUE(remove.SelectedNames().isEmpty());
}

} // namespace

namespace {

// The widgets Tab visits from the first one, in order, until it comes back.
std::vector<std::string> tabOrder(QWidget* first) {
    // Follows Qt's focus chain, which is a ring and also holds widgets that Tab passes over, hence
    // the filter on focus policy and visibility. isVisibleTo(window) works for dialogs that were
    // never shown. The walk ends back at first, and the limit of 20 names stops it if first does
    // not come round again.
    std::vector<std::string> names;
    QWidget* w = first;
    do {
        if ((w->focusPolicy() & Qt::TabFocus) && w->isVisibleTo(w->window())) names.push_back(w->objectName().toStdString());
        w = w->nextInFocusChain();
    } while (w && w != first && names.size() < 20);
    return names;
}

TEST_F(NamedViewDialogs, TabGoesFromTheFieldsToTheButtonsInReadingOrder) {
    PVstoreNamedViewsC store(nullptr, StringC("proposed"));
    PVviewNamedViewsC restore(nullptr, &owner, &window);
    PVdeleteNamedViewsC remove(nullptr, &owner);
    const struct {
        const char* what;
        // The walk starts here, so this has to be the widget expected first in order.
        QWidget* first;
        std::vector<std::string> order;
    } cases[] = {
        {"save", store.lineEdit, {"lineEdit", "PushButton_ok", "PushButton_cancel"}},
        {"restore", restore.listWidget,
         {"listWidget", "lineEdit", "PushButton_ok", "PushButton_apply", "PushButton_cancel", "PushButton_help"}},
        {"delete", remove.listWidget,
         {"listWidget", "PushButton_selectAll", "PushButton_ok", "PushButton_apply", "PushButton_cancel",
          "PushButton_help"}},
    };
    for (const auto& c : cases) EXPECT_EQ(tabOrder(c.first), c.order) << c.what;
}

} // namespace
