// Named views on a window over the framework: saving proposes the last saved name, restoring shows the
// saved rectangle (on its own page), deleting several at once, cancelled dialogs, and the window's
// last view.
#include "PageWindowTest.h"

#include "command/PVopResultE.h"
#include "command/pvs_named_view_dialogs.h"
#include "dialogs/common/pvs_dialog_runner.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"

#include <QCoreApplication>
#include <QDialog>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

namespace {

// Drives the named view operations with the three dialogs replaced by lambdas. A test puts an
// answer in saveAs, restore or remove, runs an operation by name, and then looks at the document,
// at the window and at what the lambdas noted in proposals and offered. An answer left at nullopt
// means the user cancelled.
class NamedViewOps : public PageWindowTest {
protected:
    void SetUp() override {
        PageWindowTest::SetUp();
        // The order is save, restore, delete. The lambdas hold this, so they must not outlive the
        // fixture.
        pvs_set_named_view_dialogs({[this](const QString& proposed) {
                                        proposals.push_back(proposed.toStdString());
                                        return saveAs;
                                    },
                                    [this](const QStringList& names) {
                                        offered = names;
                                        return restore;
                                    },
                                    [this](const QStringList& names) {
                                        offered = names;
                                        return remove;
                                    }});
    }
    void TearDown() override {
        // Drops the lambdas before the fixture they point into goes away.
        pvs_set_named_view_dialogs({});
        PageWindowTest::TearDown();
    }
    // The name stays in saveAs afterwards, so a later SAVENAMEDVIEW run directly gets the same
    // answer unless the test resets it.
    int Save(const char* name) {
        saveAs = QString(name);
        return RunOp("SAVENAMEDVIEW", 226);
    }
    // A successful Get is not taken as proof: the iterator and its object must be there too.
    bool HasView(const char* name) {
        PVvalT found;
        return doc->Get("NamedViewByName", found, PVvalT::InitChars(name)) && found.IterPtr() &&
               found.IterPtr()->GetObject();
    }
    // Top above bottom and left of right.
    static PVrectT Normal(const PVrectT& r) {
        // Init takes top, left, bottom, right. A rectangle with top 10 and bottom 2 comes out with
        // top 2 and bottom 10, so two rectangles compare alike whichever way their axes run.
        return PVrectT::Init(std::min(r.top, r.bottom), std::min(r.left, r.right), std::max(r.top, r.bottom),
                             std::max(r.left, r.right));
    }
    // Allows two units on each edge: 100 against 102 passes, 100 against 103 does not.
    static bool Near(const PVrectT& a, const PVrectT& b) {
        return std::abs(a.left - b.left) <= 2 && std::abs(a.top - b.top) <= 2 &&
               std::abs(a.right - b.right) <= 2 && std::abs(a.bottom - b.bottom) <= 2;
    }

    std::optional<QString> saveAs;
    std::optional<QString> restore;
    std::optional<QStringList> remove;
    std::vector<std::string> proposals;
    QStringList offered;
};

TEST_F(NamedViewOps, SaveKeepsTheWindowsRectangleAndProposesTheLastSavedName) {
    EXPECT_EQ(Save("overview"), PVopNullE);
    EXPECT_TRUE(HasView("overview"));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(Save("detail"), PVopNullE);
    // Nothing was saved before the first dialog, so it proposes an empty name; the second proposes
    // the name the first one stored.
    EXPECT_EQ(proposals, (std::vector<std::string>{"", "overview"}));
    PVvalT found, box, rect;
    ASSERT_TRUE(doc->Get("NamedViewByName", found, PVvalT::InitChars("detail")));
    ASSERT_TRUE(found.IterPtr()->GetObject()->Get("Bbox", box));
    ASSERT_TRUE(win->Get("NamedViewRect", rect));
    // Both sides are normalized, so the check does not depend on how either one orders its edges.
    EXPECT_TRUE(Near(Normal(box.GetRect()), Normal(rect.GetRect())));
}

TEST_F(NamedViewOps, RestoreShowsTheSavedViewOnItsPage) {
    AddPages({"page 2"});
    RunOp("CHANGEPAGE", 80, "page 2");
    win->ZoomBy(2.0);
    // Taken after the zoom, on page 2; the steps after the save then change both page and zoom, so
    // the restore has to bring back both.
    const PVrectT saved = View();
    ASSERT_EQ(Save("zoomed"), PVopNullE);
    RunOp("CHANGEPAGE", 80, "page 1");
    win->ZoomBy(0.5);
    // Takes off the mark the save left, so that Modified() below speaks for the restore alone.
    doc->Set("PVOstateClear", PVvalT::InitInt(1));
    restore = QString("zoomed");
    EXPECT_EQ(RunOp("RESTORENAMEDVIEW", 227), PVopNullE);
    EXPECT_EQ(offered, QStringList{"zoomed"});
    EXPECT_EQ(Shown(), "page 2");
    EXPECT_TRUE(Near(View(), saved));
    EXPECT_TRUE(Modified());
}

TEST_F(NamedViewOps, DeleteRemovesEveryChosenView) {
    Save("a");
    Save("b");
    Save("c");
    doc->Set("PVOstateClear", PVvalT::InitInt(1));
    // No view is called "gone". The operation still succeeds and removes the other two.
    remove = QStringList{"a", "c", "gone"};
    EXPECT_EQ(RunOp("DELETENAMEDVIEW", 228), PVopNullE);
    EXPECT_EQ(offered, (QStringList{"a", "b", "c"}));
    EXPECT_FALSE(HasView("a"));
    EXPECT_TRUE(HasView("b"));
    EXPECT_FALSE(HasView("c"));
    EXPECT_TRUE(Modified());
}

TEST_F(NamedViewOps, CancelledDialogsChangeNothing) {
    Save("kept");
    doc->Set("PVOstateClear", PVvalT::InitInt(1));
    // Save left "kept" in saveAs, so it has to be emptied to cancel. The other two answers were
    // not set in this test and cancel as they are.
    saveAs = std::nullopt;
    // A cancelled dialog answers PVopNullE here, not PVopCancelE.
    EXPECT_EQ(RunOp("SAVENAMEDVIEW", 226), PVopNullE);
    EXPECT_EQ(RunOp("RESTORENAMEDVIEW", 227), PVopNullE);
    EXPECT_EQ(RunOp("DELETENAMEDVIEW", 228), PVopNullE);
    EXPECT_TRUE(HasView("kept"));
    EXPECT_FALSE(Modified());
}

TEST_F(NamedViewOps, WithoutAWindowTheViewOperationsFail) {
    for (const char* operation : {"SAVENAMEDVIEW", "RESTORENAMEDVIEW", "RESTORELASTVIEW"})
        EXPECT_EQ(RunOp(operation), PVopErrorE) << operation;
}

TEST_F(NamedViewOps, RestoreLastViewShowsTheViewBeforeTheLastChange) {
    const PVrectT before = View();
    // No view change has been recorded yet, so the view stays where it is.
    EXPECT_EQ(RunOp("RESTORELASTVIEW", 225), PVopCancelE);
    EXPECT_TRUE(Near(View(), before));
    win->RecordViewChange(before);
    win->ZoomBy(2.0);
    // The zoomed view is now the latest record and the one before it is the target, so the restore
    // goes back to the unzoomed rectangle.
    win->RecordViewChange(View());
    // The answer is PVopCancelE as in the first run, so only the rectangle tells that the view
    // moved.
    EXPECT_EQ(RunOp("RESTORELASTVIEW", 225), PVopCancelE);
    EXPECT_TRUE(Near(View(), before));
}

} // namespace

namespace {

// The real dialogs, worked as a user would once they are up: save, zoom out, restore by double click.
TEST_F(NamedViewOps, TheRealDialogsSaveAndRestoreAView) {
    // With no replacements set, the operations open the real dialogs.
    pvs_set_named_view_dialogs({});
    // The dialogs turn the event loop, which lays the window out and draws it: done first, so that the view
    // read below is the one the window keeps.
    QCoreApplication::processEvents();
    win->ZoomBy(2.0);
    const PVrectT saved = View();
    // The hook gets the dialog once it is open and works its widgets by object name; a renamed
    // widget would make findChild return null. The blanks around the name must be trimmed, as the
    // view is looked up as "zoomed".
    pvs_set_dialog_open_hook([](QDialog* dialog) {
        dialog->findChild<QLineEdit*>("lineEdit")->setText("  zoomed  ");
        dialog->findChild<QPushButton*>("PushButton_ok")->click();
    });
    EXPECT_EQ(RunOp("SAVENAMEDVIEW", 226), PVopNullE);
    EXPECT_TRUE(HasView("zoomed"));
    win->ZoomBy(0.5);
    doc->Set("PVOstateClear", PVvalT::InitInt(1));
    pvs_set_dialog_open_hook([](QDialog* dialog) {
        auto* list = dialog->findChild<QListWidget*>("listWidget");
        ASSERT_EQ(list->count(), 1);
        emit list->itemDoubleClicked(list->item(0));
        // A double click restores the view but leaves the dialog up, so the hook has to close it.
        // Cancel does that without undoing the restore.
        EXPECT_TRUE(dialog->isVisible());
        dialog->findChild<QPushButton*>("PushButton_cancel")->click();
    });
    EXPECT_EQ(RunOp("RESTORENAMEDVIEW", 227), PVopNullE);
    EXPECT_TRUE(Near(View(), saved));
    EXPECT_TRUE(Modified());
    // The hook is not part of the fixture, so it is taken out here, before another test opens a
    // dialog.
    pvs_set_dialog_open_hook({});
}

} // namespace

namespace {

// Saving under a stored name asks first; No keeps the stored view as it was.
TEST_F(NamedViewOps, AStoredNameIsReplacedOnlyAfterAsking) {
    std::vector<std::string> questions;
    // 0 answers No and 1 answers Yes.
    int answer = 0;
    // The lambda refers to locals of this test, so the previous answerer is put back at the end.
    const PvsMessageAnswererT previous =
        pvs_set_message_answerer([&](PvsMessageKindE, const QString&, const QString& text) {
            questions.push_back(text.toStdString());
            return answer;
        });
    ASSERT_EQ(Save("band"), PVopNullE);
    EXPECT_TRUE(questions.empty());
    PVvalT first;
    ASSERT_TRUE(doc->Get("NamedViewByName", first, PVvalT::InitChars("band")));
    // Kept to compare addresses: the same object means the stored view was left alone, another one
    // means it was replaced.
    const PVbaseC* kept = first.IterPtr()->GetObject();
    win->ZoomBy(2.0);
    ASSERT_EQ(Save("band"), PVopNullE);
    ASSERT_EQ(questions.size(), 1u);
    EXPECT_EQ(questions[0], "A view named \"band\" is stored already. Do you want to replace it?");
    PVvalT now;
    ASSERT_TRUE(doc->Get("NamedViewByName", now, PVvalT::InitChars("band")));
    EXPECT_EQ(now.IterPtr()->GetObject(), kept);
    answer = 1;
    ASSERT_EQ(Save("band"), PVopNullE);
    // The count goes from one to two: the question comes again at the next save, whatever was
    // answered before.
    EXPECT_EQ(questions.size(), 2u);
    ASSERT_TRUE(doc->Get("NamedViewByName", now, PVvalT::InitChars("band")));
    EXPECT_NE(now.IterPtr()->GetObject(), kept);
    pvs_set_message_answerer(previous);
}

} // namespace
