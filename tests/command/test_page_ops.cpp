// Page operations on a window over the framework: a tab pick shows its page, new pages with and without
// a name, deleting with undo and redo, renaming, and next and previous page in the window's tab order.
#include "PageWindowTest.h"

#include "app/pvs_actions.h"
#include "command/PVopResultE.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "system/PVctxEntryT.h"
#include "ui/WinInstC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <QTabBar>

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <string>
#include <vector>

namespace {

using Names = std::vector<std::string>;

// Action codes, sent through Dispatch as a menu pick would be or handed to RunOp beside an
// operation's name. The operation may check its code: CHANGEPAGE with 0 instead of 80 answers
// PVopErrorE even for a page that exists.
constexpr int32_t kInsertNewPage = 73;
constexpr int32_t kPageInsert = 75;
constexpr int32_t kPageDelete = 76;
constexpr int32_t kPageNext = 77;
constexpr int32_t kPagePrevious = 78;
constexpr int32_t kPageRename = 79;
constexpr int32_t kPageChange = 80;

// The common tail of both name errors. It starts in mid-sentence because the test puts the
// operation's word and the first line in front of it, and the line breaks are part of the compared
// text.
const std::string kNameTooLong =
    "is too long and can not be used. Please choose a\nshorter page name and try again.";

class PageOps : public PageWindowTest {
protected:
    TransactionC* Undo() const { return Entry() ? Entry()->undoStack : nullptr; }
    std::string LastUndoName() const {
        return Undo() && !Undo()->UndoHistory().empty() ? Undo()->UndoHistory().back().Name().str()
                                                        : "<none>";
    }
};

// The window's tab bar hands a pick to the program as the page-change action with the tab's name.
TEST_F(PageOps, TabPickShowsItsPage) {
    AddPages({"page 2", "page 3"});
    ASSERT_EQ(Tabs(), (Names{"page 1", "page 2", "page 3"}));
    // The tab bar's handler calls the action by name from the script side, so the C++ function has
    // to be registered under that name before the pick.
    const AutilWordRowT realAction[] = {{"pvsAction2C", AutilFunctionE, {.function = pvsAction2C}, {}}};
    const AutilVocabularyT program{"PVS_ZSL", 0, realAction, 1};
    ASSERT_NE(autil_initialize(0, 0, 0, 1, &program), 0);
    // Emitting the signal does not move the tab bar by itself, so the current index of 2 checked
    // below must come from the program's answer to the pick.
    emit Ui()->tabBar()->tabBarClicked(2);
    // Puts a stub in place of the action's name. It has to follow the pick, which needs the real
    // function.
    Run("defun pvsAction2C(code, win, view, name) { return 1; }");
    EXPECT_EQ(Shown(), "page 3");
    EXPECT_EQ(win->CurrentPage(), PageNamed("page 3")->Uid());
    // Showing another page is no change to the document, so the title has no star after the name;
    // the rename test expects one.
    EXPECT_EQ(Title(), doc->Name().str() + " [page 3]");
    EXPECT_EQ(Ui()->tabBar()->currentIndex(), 2);
}

TEST_F(PageOps, ChangePageFindsThePageByName) {
    AddPages({"page 2"});
    struct Case {
        int32_t code;
        const char* name;
        int result;
        const char* shown;
    } const cases[] = {
        {kPageChange, "page 2", PVopNullE, "page 2"},
        {kPageChange, "no such page", PVopErrorE, "page 2"},
        {0, "page 1", PVopErrorE, "page 2"},
        {kPageChange, "page 1", PVopNullE, "page 1"},
    };
    // The cases share one window, so a refused change must leave the page of the case before:
    // "page 2" stays through the unknown name and the wrong code until "page 1" is asked for
    // properly.
    for (const Case& c : cases) {
        EXPECT_EQ(RunOp("CHANGEPAGE", c.code, c.name), c.result) << c.name;
        EXPECT_EQ(Shown(), c.shown) << c.name;
    }
}

TEST_F(PageOps, InsertPageAsksTheNameShowsThePageAndUndoes) {
    // Replies are queued before the operation starts, because it asks its question and takes the
    // answer while it runs.
    replies = {QString("results")};
    Dispatch(kPageInsert);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_TRUE(asked[0].isText);
    EXPECT_EQ(asked[0].proposed, "");
    EXPECT_EQ(PageNames(), (Names{"page 1", "results"}));
    EXPECT_EQ(Shown(), "results");
    EXPECT_EQ(Tabs(), (Names{"page 1", "results"}));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(LastUndoName(), "Insert Page");

    // One undo step covers the new page and the change of the shown page, so page 1 is back on
    // view as well.
    ASSERT_TRUE(Undo()->Undo());
    EXPECT_EQ(PageNames(), (Names{"page 1"}));
    EXPECT_EQ(Shown(), "page 1");
    ASSERT_TRUE(Undo()->Redo());
    EXPECT_EQ(PageNames(), (Names{"page 1", "results"}));
}

TEST_F(PageOps, PageNamesUpTo1023BytesAreTaken) {
    struct Case {
        const char* operation;
        int32_t code;
        size_t length;
        int result;
        const char* word;
    } const cases[] = {
        {"INSERTPAGE", kPageInsert, 1023, PVopNullE, nullptr},
        {"INSERTPAGE", kPageInsert, 1024, PVopCancelE, "new"},
        {"PAGEARRANGEANDEDIT", kPageRename, 1024, PVopCancelE, "rename"},
        {"PAGEARRANGEANDEDIT", kPageRename, 1022, PVopNullE, nullptr},
    };
    // The order matters. The first case leaves a page of 1023 letters on view, and the last
    // renames it to 1022, since a rename to its present name would answer PVopCancelE. Each letter
    // n is one byte, so length and byte count agree.
    for (const Case& c : cases) {
        messages.clear();
        const size_t pages = PageNames().size();
        replies = {QString(int(c.length), QChar('n'))};
        EXPECT_EQ(RunOp(c.operation, c.code), c.result) << c.operation << c.length;
        if (c.word) {
            ASSERT_EQ(messages.size(), 1u);
            EXPECT_EQ(messages[0].title, "Page Name Error");
            EXPECT_EQ(messages[0].text, "The " + std::string(c.word) +
                                            " page operation has failed because the name\n" + kNameTooLong);
            EXPECT_EQ(PageNames().size(), pages);
        } else {
            EXPECT_TRUE(messages.empty());
            EXPECT_EQ(Shown(), std::string(c.length, 'n'));
        }
    }
}

TEST_F(PageOps, CancelledNameChangesNothing) {
    for (const char* operation : {"INSERTPAGE", "PAGEARRANGEANDEDIT"}) {
        replies = {std::nullopt};
        EXPECT_EQ(RunOp(operation, kPageInsert), PVopCancelE) << operation;
    }
    EXPECT_EQ(PageNames(), (Names{"page 1"}));
    EXPECT_FALSE(Modified());
    EXPECT_EQ(LastUndoName(), "<none>");
}

// An empty (or blank) name is no name: the user is told so and asked again; the page comes with the name
// typed then, or not at all after Cancel.
TEST_F(PageOps, AnEmptyNameIsRefusedAndAskedForAgain) {
    // Pages carry over from case to case: the first adds "results" and shows it, the second adds
    // nothing, and the third renames the shown "results" to "summary".
    const struct {
        const char* operation;
        int32_t code;
        std::deque<std::optional<QString>> replies;
        int result;
        Names pages;
    } cases[] = {
        // The second answer is the message's, which is only read.
        {"INSERTPAGE", kPageInsert, {QString(""), {}, QString("results")}, PVopNullE, {"page 1", "results"}},
        {"INSERTPAGE", kPageInsert, {QString("  "), {}, std::nullopt}, PVopCancelE, {"page 1", "results"}},
        {"PAGEARRANGEANDEDIT", kPageRename, {QString(""), {}, QString("summary")}, PVopNullE, {"page 1", "summary"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.operation);
        asked.clear();
        replies = c.replies;
        EXPECT_EQ(RunOp(c.operation, c.code), c.result);
        // Three questions make one round: the empty name, the message about it, and the name asked
        // for again.
        ASSERT_EQ(asked.size(), 3u);
        EXPECT_TRUE(asked[1].isMessage);
        EXPECT_EQ(asked[1].prompt, "A page needs a name: type one, or choose Cancel.");
        EXPECT_TRUE(asked[2].isText);
        EXPECT_EQ(PageNames(), c.pages);
    }
}

TEST_F(PageOps, InsertNewPageShowsAnUnnamedPageWithoutUndo) {
    Dispatch(kInsertNewPage);
    EXPECT_TRUE(asked.empty());
    ASSERT_EQ(PageNames().size(), 2u);
    // The page's name is made by the program, so the test reads it from the list instead of
    // expecting a fixed text.
    EXPECT_EQ(Shown(), PageNames()[1]);
    EXPECT_FALSE(Modified());
    EXPECT_EQ(LastUndoName(), "<none>");
}

TEST_F(PageOps, DeletePageShowsTheNextPageFirstAndUndoes) {
    AddPages({"page 2"});
    ASSERT_EQ(RunOp("CHANGEPAGE", kPageChange, "page 2"), PVopNullE);
    // An empty string is still an answer and so confirms the question; std::nullopt is what
    // declines it.
    replies = {QString()};
    Dispatch(kPageDelete);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_FALSE(asked[0].isText);
    EXPECT_EQ(asked[0].prompt, "Delete the page \"page 2\"?");
    EXPECT_EQ(PageNames(), (Names{"page 1"}));
    EXPECT_EQ(Shown(), "page 1");
    EXPECT_EQ(Tabs(), (Names{"page 1"}));
    EXPECT_TRUE(Modified());
    EXPECT_EQ(LastUndoName(), "Delete Page");
    // Leaving the page and deleting it count as a single step, so one undo brings the page back.
    EXPECT_EQ(Undo()->UndoHistory().size(), 1u);

    ASSERT_TRUE(Undo()->Undo());
    EXPECT_EQ(PageNames(), (Names{"page 1", "page 2"}));
    ASSERT_TRUE(Undo()->Redo());
    EXPECT_EQ(PageNames(), (Names{"page 1"}));
    EXPECT_EQ(Shown(), "page 1");
}

// The refusal comes before the confirmation, so the user sees the message but is not asked
// anything.
TEST_F(PageOps, TheLastPageStays) {
    EXPECT_EQ(RunOp("DELETEPAGE", kPageDelete), PVopCancelE);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "Delete Page Error");
    EXPECT_EQ(messages[0].text, "You cannot delete the last page in a PVS window.\nThe page delete operation "
                                "has been cancelled.\n\n");
    EXPECT_TRUE(asked.empty());
    EXPECT_EQ(PageNames(), (Names{"page 1"}));
}

TEST_F(PageOps, DeclinedDeleteKeepsThePage) {
    AddPages({"page 2"});
    replies = {std::nullopt};
    EXPECT_EQ(RunOp("DELETEPAGE", kPageDelete), PVopCancelE);
    EXPECT_EQ(PageNames(), (Names{"page 1", "page 2"}));
    EXPECT_EQ(Shown(), "page 1");
    EXPECT_FALSE(Modified());
}

TEST_F(PageOps, RenameShowsTheNewNameInTitleAndTabs) {
    AddPages({"page 2"});
    replies = {QString("summary")};
    Dispatch(kPageRename);
    ASSERT_EQ(asked.size(), 1u);
    EXPECT_EQ(asked[0].proposed, "page 1");
    EXPECT_EQ(PageNames(), (Names{"summary", "page 2"}));
    EXPECT_EQ(Title(), doc->Name().str() + "* [summary]");
    EXPECT_EQ(Tabs(), (Names{"summary", "page 2"}));
    EXPECT_TRUE(Modified());
}

// A name equal to the present one ends like Cancel, without marking the document modified.
TEST_F(PageOps, RenameToTheSameNameChangesNothing) {
    replies = {QString("page 1")};
    EXPECT_EQ(RunOp("PAGEARRANGEANDEDIT", kPageRename), PVopCancelE);
    EXPECT_FALSE(Modified());
}

// Page changes find pages by name, so a rename never gives two pages the same name.
TEST_F(PageOps, RenameKeepsPageNamesUnique) {
    AddPages({"page 2"});
    replies = {QString("page 2")};
    EXPECT_EQ(RunOp("PAGEARRANGEANDEDIT", kPageRename), PVopNullE);
    // The taken name gets a 1 appended, so "page 2" becomes "page 21" and the page that already
    // had the name keeps it.
    EXPECT_EQ(PageNames(), (Names{"page 21", "page 2"}));
    EXPECT_EQ(RunOp("CHANGEPAGE", kPageChange, "page 2"), PVopNullE);
    EXPECT_EQ(Shown(), "page 2");
}

TEST_F(PageOps, NextAndPreviousFollowTheTabOrder) {
    AddPages({"b", "c"});
    ASSERT_TRUE(Run("set(w, \"WindowPageOrder\", list(\"c\", \"page 1\", \"b\"));"));
    ASSERT_EQ(Tabs(), (Names{"c", "page 1", "b"}));
    struct Step {
        int32_t code;
        const char* shown;
    } const steps[] = {{kPageNext, "b"},
                       {kPageNext, "c"},
                       {kPageNext, "page 1"},
                       {kPagePrevious, "c"},
                       {kPagePrevious, "b"}};
    // The steps start from page 1, in the middle of c, page 1, b. The second step wraps from b at
    // the end to c, and the last one wraps backwards from c to b.
    for (const Step& s : steps) {
        Dispatch(s.code);
        EXPECT_EQ(Shown(), s.shown);
    }
    // The one operation serves both directions and tells them apart by the code, so without a code
    // it is an error.
    EXPECT_EQ(RunOp("NEXTPAGE"), PVopErrorE);
}

TEST_F(PageOps, InsertNewPageSelectedNeedsASelection) {
    // With nothing selected the operation still answers PVopNullE, so only the unchanged page list
    // shows that it did nothing.
    EXPECT_EQ(RunOp("INSERTNEWPAGESELECTED", 74), PVopNullE);
    EXPECT_EQ(PageNames(), (Names{"page 1"}));
}

} // namespace
