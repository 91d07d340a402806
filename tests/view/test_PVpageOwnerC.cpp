// Page owners: page names, deleting and restoring pages, renaming, the dataset object they share and the
// questions they answer about their pages.
#include "PageTestSupport.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

using namespace pagetest;

// Deleting "page 2" frees its name at once. The page made next takes the lowest free number but
// goes to the end, so the names read 1, 3, 2.
TEST(PVpageOwnerC, NewPagesAreNamedOnFromPage1AndReuseTheNameOfADeletedPage) {
    PVpageOwnerC owner;
    EXPECT_EQ(pageNames(owner), (std::vector<std::string>{"page 1"}));
    addPage(owner);
    addPage(owner);
    EXPECT_EQ(pageNames(owner), (std::vector<std::string>{"page 1", "page 2", "page 3"}));

    // Handles are taken by position from 0, so index 1 is "page 2".
    IterIdC second = pageHandle(owner, 1);
    PVvalT record;
    EXPECT_EQ(owner.SetIter("Delete", PVvalT::Null(), second, PVvalT::Null(), &record), 1);
    EXPECT_EQ(pageNames(owner), (std::vector<std::string>{"page 1", "page 3"}));
    addPage(owner);
    EXPECT_EQ(pageNames(owner), (std::vector<std::string>{"page 1", "page 3", "page 2"}));
}

// Each new page's name search walks past every earlier "page N"; with thousands of pages that search
// must not rescan the pages for each candidate.
TEST(PVpageOwnerC, ThousandsOfNewPagesAreNamedInOrder) {
    // The owner brings page 1 itself, so the loop that adds pages starts at 2 while the expected
    // names start at 1.
    constexpr int kPages = 2000;
    PVpageOwnerC owner;
    for (int n = 2; n <= kPages; ++n)
        addPage(owner);
    std::vector<std::string> expected;
    for (int n = 1; n <= kPages; ++n)
        expected.push_back("page " + std::to_string(n));
    EXPECT_EQ(pageNames(owner), expected);
}

TEST(PVpageOwnerC, NewPageGivesItsUndoRecordAndAViewInEveryViewOwner) {
    PVpageOwnerC owner;
    PVvoC vo;
    // The view owner is attached before the page is made, so it first gets a view of the existing
    // page and then one of the new page, two in all.
    owner.AddViewOwner(&vo);
    IterIdC h;
    PVvalT record;
    ASSERT_EQ(owner.GetNew("Page", h, PVvalT::Null(), record), 1);
    ASSERT_NE(record.XactionPtr(), nullptr);
    const std::string undo = record.XactionPtr()->UndoScript().AsString().str();
    const std::string line = "set(goId, \"RebuildPageMenu\", 0);\n";
    // The menu line has to be the last one of the script, hence the comparison of the tail. A
    // script shorter than the line makes the unsigned subtraction wrap, and substr then throws,
    // which also fails the test.
    EXPECT_EQ(undo.substr(undo.size() - line.size()), line);
    EXPECT_EQ(h.GetObject(), owner.Pages().back());
    EXPECT_EQ(vo.Views().size(), 2u);
    EXPECT_NE(vo.ViewOfPage(owner.Pages().back()->Uid()), nullptr);
    // A kind of object the page owner does not make is answered with 0.
    EXPECT_EQ(owner.GetNew("Plot", h, PVvalT::Null(), record), 0);
}

TEST(PVpageOwnerC, DeletingTheOnlyPageIsRefused) {
    PVpageOwnerC owner;
    IterIdC only = pageHandle(owner, 0);
    PVvalT record;
    // An owner keeps at least one page. The refusal shows in two places, the 0 and the record that
    // stays null, so no undo step arises from it.
    EXPECT_EQ(owner.SetIter("Delete", PVvalT::Null(), only, PVvalT::Null(), &record), 0);
    EXPECT_TRUE(record.IsNull());
    EXPECT_EQ(pageNames(owner), (std::vector<std::string>{"page 1"}));
}

TEST(PVpageOwnerC, DeletedPageTellsTheViewOwnersAndComesBackOnUndelete) {
    PVpageOwnerC owner;
    PVpageC* second = addPage(owner);
    // The id is kept now because the checks after the deletion need it to look the page up and to
    // recognise the notification.
    const int32_t id = second->Uid();
    PVvoC vo;
    owner.AddViewOwner(&vo);
    // The page about to be deleted is made the active one, so the deletion has to choose another
    // active page.
    vo.Set("ActiveView", PVvalT::InitInt(id));
    FakeContextC context;
    vo.AttachContext(&context);

    IterIdC h = pageHandle(owner, 1);
    PVvalT record;
    ASSERT_EQ(owner.SetIter("Delete", PVvalT::Null(), h, PVvalT::Null(), &record), 1);
    // The redo script is read before the record is reused for the undelete below.
    const XactionIDC* x = record.XactionPtr();
    ASSERT_NE(x, nullptr);
    const std::string redo = x->RedoScript().AsString().str();
    const std::string line = "set(goId, \"RebuildPageMenu\", 0);\n";
    EXPECT_EQ(redo.substr(redo.size() - line.size()), line);
    EXPECT_EQ(vo.Views().size(), 1u);
    PVvalT shown;
    vo.Get("ActiveViewPageId", shown);
    EXPECT_EQ(shown.AsInt(), owner.Pages().front()->Uid()) << "the next shown page becomes active";
    // The pair is the kind of notification and the id of the page that went; the comparison takes
    // the last entry, so earlier ones do not matter.
    EXPECT_EQ(context.told.back(), std::make_pair(int32_t(PVvoC::NotifyPageE), id));

    // The handle taken before the deletion still works, and FindPage gives back the same object:
    // the page was kept aside, not built anew.
    ASSERT_EQ(owner.SetIter("Undelete", PVvalT::Null(), h, PVvalT::Null(), &record), 1);
    EXPECT_EQ(owner.FindPage(id), second);
    EXPECT_EQ(vo.Views().size(), 2u);
    // The context was declared after the view owner and so is destroyed before it; without this
    // the view owner would be left with a pointer to a dead context.
    vo.DetachContext(&context);
}

TEST(PVpageOwnerC, UniquePageNamesCountTrailingDigitsOn) {
    // A free name comes back unchanged. A taken one counts its trailing digits on until a free
    // name is found: "page 009" is 9, "page 10" is taken too, so "page 11" results. Leading zeros
    // drop out. A name without trailing digits gets " 1", and so does the single digit "7", while
    // "12" becomes "13". The twenty nines do not fit in 64 bits, so the count has to carry digit
    // by digit or in some wider form.
    struct Case {
        std::vector<const char*> taken;
        const char* proposed;
        const char* expected;
    } cases[] = {
        {{"page 1"}, "page 1", "page 2"},
        {{"page 1", "page 2"}, "page 1", "page 3"},
        {{"Layout"}, "Layout", "Layout 1"},
        {{"Layout 9"}, "Layout 9", "Layout 10"},
        {{"12"}, "12", "13"},
        {{"7"}, "7", "7 1"},
        {{"x"}, "free", "free"},
        {{"p99999999999999999999"}, "p99999999999999999999", "p100000000000000000000"},
        // The number the digits form counts on, not the digit text.
        {{"page 019"}, "page 019", "page 20"},
        {{"page 00"}, "page 00", "page 1"},
        {{"page 009", "page 10"}, "page 009", "page 11"},
    };
    for (const Case& c : cases) {
        PVpageOwnerC owner;
        // The owner already has its first page, so one page fewer than the taken names is added.
        for (size_t i = 1; i < c.taken.size(); ++i)
            addPage(owner);
        // SetName stores the name as it stands, so the pages hold exactly the taken names and no
        // default "page N" remains.
        for (size_t i = 0; i < c.taken.size(); ++i)
            owner.Pages()[i]->SetName(c.taken[i]);
        // The value carries the proposal in and the unique name out.
        PVvalT name = PVvalT::InitChars(c.proposed);
        EXPECT_EQ(owner.Get("GetUniquePageName", name), 1);
        EXPECT_EQ(name.AsString().str(), c.expected) << c.proposed;
    }
}

TEST(PVpageOwnerC, RenamingAPageAvoidsTheNamesOfTheOthers) {
    PVpageOwnerC owner;
    addPage(owner);
    addPage(owner);
    // SetName skips the check for duplicates; the renaming under test goes through SetIter.
    owner.Pages()[0]->SetName("Plot1");
    owner.Pages()[1]->SetName("Plot");
    IterIdC third = pageHandle(owner, 2);
    EXPECT_EQ(owner.SetIter("Name", PVvalT::InitChars("Plot"), third, PVvalT::Null()), 1);
    // "Plot" belongs to the second page and "Plot1" to the first, so the third becomes "Plot2".
    // The number follows without a space here, unlike "Layout 1" in the test above.
    EXPECT_EQ(pageNames(owner), (std::vector<std::string>{"Plot1", "Plot", "Plot2"}));
}

TEST(PVpageOwnerC, PageNameQuestions) {
    PVpageOwnerC owner;
    PVvalT v = PVvalT::InitChars("page 1");
    // The return value is itself the answer, 0 for a name in use, and the proposed name is left as
    // it was.
    EXPECT_EQ(owner.Get("IsUniquePageName", v), 0);
    EXPECT_EQ(v.AsString().str(), "page 1");

    addPage(owner);
    owner.Pages()[0]->SetName("a;b");
    owner.Pages()[1]->SetName("c\\d");
    ASSERT_EQ(owner.Get("PageNames", v), 1);
    // In the list a semicolon separates names, so both it and the backslash that marks it are
    // escaped: a;b gives a\;b and c\d gives c\\d.
    EXPECT_EQ(v.AsString().str(), "a\\;b;c\\\\d");

    ASSERT_EQ(owner.Get("PageName", v, PVvalT::InitInt(owner.Pages()[1]->Uid())), 1);
    // A single name needs no separator and comes back unescaped; lookup by name takes the plain
    // form as well.
    EXPECT_EQ(v.AsString().str(), "c\\d");
    EXPECT_EQ(owner.Get("PageName", v, PVvalT::InitInt(-5)), 0);
    ASSERT_EQ(owner.Get("PageByName", v, PVvalT::InitChars("a;b")), 1);
    EXPECT_EQ(v.GetIter().GetObject(), owner.Pages()[0]);

    PVvalT untouched = PVvalT::InitInt(7);
    // A question the page owner does not know gives 0 and leaves the caller's value alone.
    EXPECT_EQ(owner.Get("Name", untouched), 0);
    EXPECT_EQ(untouched.AsInt(), 7);
}

TEST(PVpageOwnerC, TabNeighboursFollowTheWindowPageOrder) {
    class TabWindowC : public PVbaseC {
    public:
        std::vector<const char*> order;
        int Get(const StringC& name, PVvalT& out, const PVvalT& = PVvalT::Null()) override {
            if (name.Compare("WindowPageOrder") != 0) return 0;
            PVvalT::ListT items;
            for (const char* n : order)
                items.push_back(new PVvalT(PVvalT::InitChars(n)));
            out.SetList(items);
            return 1;
        }
    } window;
    PVpageOwnerC owner;
    addPage(owner);
    owner.Pages()[0]->SetName("A");
    owner.Pages()[0]->Set("TabName", PVvalT::InitChars("A"));
    owner.Pages()[1]->SetName("B");
    owner.Pages()[1]->Set("TabName", PVvalT::InitChars("B"));
    window.order = {"A", "B"};

    // The value goes in as the id of the current page and comes back as the id of its neighbour.
    PVvalT v = PVvalT::InitInt(owner.Pages()[1]->Uid());
    owner.Get("TabNextPageId", v, PVvalT::InitVoidPtr(&window));
    EXPECT_EQ(v.AsInt(), owner.Pages()[0]->Uid()) << "after the last comes the first";
    v = PVvalT::InitInt(owner.Pages()[0]->Uid());
    owner.Get("TabPrevPageId", v, PVvalT::InitVoidPtr(&window));
    EXPECT_EQ(v.AsInt(), owner.Pages()[1]->Uid());

    // The page is still named "A" and the window still lists "A", but a tab name that is set takes
    // the place of the page name, so the neighbour of "B" matches no page.
    owner.Pages()[0]->Set("TabName", PVvalT::InitChars("other"));
    v = PVvalT::InitInt(owner.Pages()[1]->Uid());
    owner.Get("TabNextPageId", v, PVvalT::InitVoidPtr(&window));
    EXPECT_EQ(v.AsInt(), -1) << "no page has that tab name";

    owner.Pages()[0]->Set("TabName", PVvalT::InitChars(""));
    v = PVvalT::InitInt(owner.Pages()[1]->Uid());
    owner.Get("TabNextPageId", v, PVvalT::InitVoidPtr(&window));
    EXPECT_EQ(v.AsInt(), owner.Pages()[0]->Uid())
        << "a tab without a tab name of its own shows the page name";
}

TEST(PVpageOwnerC, SharedDatasetObjectLivesUntilItsLastHolderGoes) {
    // Both owners live on the heap so that the test decides which holder goes first.
    auto* first = new PVpageOwnerC();
    PVdssObjC* dss = first->GetDatasetObject();
    // Asking for the dataset object does not count as holding it: the count stays 1 for the owner
    // alone.
    EXPECT_EQ(dss->ReferenceCount(), 1);
    auto* second = new PVpageOwnerC(dss);
    EXPECT_EQ(second->GetDatasetObject(), dss);
    EXPECT_EQ(dss->ReferenceCount(), 2);
    delete first;
    EXPECT_EQ(dss->ReferenceCount(), 1);
    // The first owner is gone by now, so this answer has to come through the object the second one
    // still holds.
    PVvalT path;
    EXPECT_EQ(second->Get("DefaultDatasetPath", path), 1);
    EXPECT_EQ(path.AsString().str(), "./data");
    delete second; // the last holder deletes it; the sanitizer run checks nothing leaks
}

TEST(PVpageOwnerC, DatasetSettingsPassToTheDatasetObject) {
    PVpageOwnerC owner;
    PVdssObjC* dss = owner.GetDatasetObject();
    EXPECT_EQ(owner.Set("DefaultDataset", PVvalT::InitChars("amp")), 1);
    EXPECT_EQ(dss->DefaultDataset().str(), "amp");
    // The path is split after its last separator. The backslash in the middle stays in the folder
    // part, and that part keeps its closing slash.
    owner.Set("AddExternalDataset", PVvalT::InitChars("/d/e\\runs/a.ds"));
    ASSERT_EQ(dss->ExternalDatasets().size(), 1u);
    EXPECT_EQ(dss->ExternalDatasets()[0].first.str(), "/d/e\\runs/");
    EXPECT_EQ(dss->ExternalDatasets()[0].second.str(), "a.ds");
    owner.Set("Path", PVvalT::InitChars("/work/doc"));
    // The dataset folder follows the document's path: "/work/doc" gives "/work/doc/data", where an
    // owner without a path gives "./data".
    EXPECT_EQ(dss->DefaultDatasetPath().str(), "/work/doc/data");
    PVvalT server;
    ASSERT_EQ(owner.Get("DatasetServer", server), 1);
    EXPECT_EQ(server.GetIter().GetObject(), dss);
}

// The document asks its page owner about equations and time formats; the dataset object holds the
// equations and the predefined dataset equations, so the page owner must pass these on.
TEST(PVpageOwnerC, EquationQuestionsAndTimeFormatsReachTheDatasetObject) {
    PVpageOwnerC owner;
    PVdssObjC* dss = owner.GetDatasetObject();
    auto* gain = new PVexpressC(dss->GetLink(), "gain", "3", 0);
    gain->Activate();
    gain->SetUsageKind(1);
    dss->AddExpression(gain);

    PVvalT lists;
    ASSERT_EQ(owner.Get("ExpressionList", lists), 1);
    ASSERT_NE(lists.GetList(), nullptr);
    ASSERT_EQ(lists.GetList()->size(), 2u);
    // The answer is a list of two lists, and the first holds the names.
    const PVvalT::ListT& names = *(*lists.GetList())[0]->GetList();
    ASSERT_EQ(names.size(), 1u);
    EXPECT_EQ(names[0]->AsString().str(), "gain");

    // The value starts as a number, so a text afterwards shows that the answer was really written.
    PVvalT info = PVvalT::InitInt(7);
    EXPECT_EQ(owner.Get("ExpressionInfo", info, PVvalT::InitChars("gain")), 1);
    EXPECT_TRUE(info.IsText());

    // A predefined dataset equation gone stale is written again from the dataset.
    dss->ManagePreDefinedExpressions();
    PVexpressC* size = dss->FindExpression("Default_Dataset_Size");
    ASSERT_NE(size, nullptr);
    // This is a copy, not a reference, so it keeps the fresh text while the equation's own text is
    // overwritten below.
    const StringC fresh = size->Text();
    size->SetExpressionText("\"stale\"");
    EXPECT_EQ(owner.Set("ResetTimeAndDateFormats", PVvalT::Null()), 1);
    EXPECT_EQ(size->Text(), fresh);
}

TEST(PVpageOwnerC, ChangedPageUidReachesTheViews) {
    PVpageOwnerC owner;
    PVvoC vo;
    owner.AddViewOwner(&vo);
    // The old id is read before the change, to check that no view can still be found under it.
    const int32_t before = owner.Pages().front()->Uid();
    IterIdC h = pageHandle(owner, 0);
    // The id is changed through the owner, which passes it on: the view has to be found under 5555
    // afterwards and no longer under the old id.
    ASSERT_EQ(owner.SetIter("Uid", PVvalT::InitInt(5555), h, PVvalT::Null()), 1);
    EXPECT_EQ(owner.Pages().front()->Uid(), 5555);
    EXPECT_EQ(vo.ViewOfPage(before), nullptr);
    EXPECT_NE(vo.ViewOfPage(5555), nullptr);
}

TEST(PVpageOwnerC, NewPagesAndRenamesRebuildThePageMenus) {
    // Static locals can be used in the hooks without a capture. They outlive the test body, so
    // they are set to zero below in case the test runs more than once.
    static int rebuilds = 0;
    static int current = 0;
    rebuilds = current = 0;
    PVpageOwnerC::RootHooksT hooks;
    hooks.rebuildPageMenus = [] { ++rebuilds; };
    hooks.rebuildCurrentPageMenu = [] { ++current; };
    // The hooks are installed for the class and not for one owner, so they have to be in place
    // before the owner makes its changes.
    PVpageOwnerC::InstallRootHooks(hooks);
    {
        PVpageOwnerC owner;
        addPage(owner);
        IterIdC h = pageHandle(owner, 1);
        owner.SetIter("Name", PVvalT::InitChars("x"), h, PVvalT::Null());
        owner.SetIter("RebuildPageMenu", PVvalT::InitInt(0), h, PVvalT::Null());
    }
    // Emptying the hooks once the owner is gone keeps later tests from calling into these
    // counters.
    PVpageOwnerC::InstallRootHooks({});
    // Two rebuilds are the added page and its renaming. The explicit RebuildPageMenu goes to the
    // other hook and counts there.
    EXPECT_EQ(rebuilds, 2);
    EXPECT_EQ(current, 1);
}

TEST(PVpageOwnerC, CalculatedActiveViewsPreferWindowViewOwners) {
    PVpageOwnerC owner;
    PVvoC plain;
    PVvoC window;
    // The value turns the view owner into a window's, and the argument is the window id its views
    // then report.
    window.Set("IsWindowVo", PVvalT::InitInt(1), PVvalT::InitInt(3));
    owner.AddViewOwner(&plain);
    const int32_t id = owner.Pages().front()->Uid();
    PVvalT views;
    // With no window view owner attached, the views of the plain one are the answer.
    ASSERT_EQ(owner.Get("CalculatedActiveViews", views, PVvalT::InitInt(id)), 1);
    const auto* list = static_cast<const std::vector<PVviewC*>*>(views.GetViewList());
    ASSERT_NE(list, nullptr);
    EXPECT_EQ(list->size(), 1u);

    owner.AddViewOwner(&window);
    owner.Get("CalculatedActiveViews", views, PVvalT::InitInt(id));
    // The pointer is fetched again because the value now holds a new answer, and the list of the
    // previous one must not be relied on.
    list = static_cast<const std::vector<PVviewC*>*>(views.GetViewList());
    ASSERT_EQ(list->size(), 1u);
    EXPECT_EQ(list->front()->WindowId(), 3) << "only the window's views count once a window shows pages";

    owner.Get("CalculatedActiveViews", views, PVvalT::InitInt(id + 1));
    // An id without a page gives an empty list rather than a null one, which is why the pointer
    // can be followed here.
    EXPECT_TRUE(static_cast<const std::vector<PVviewC*>*>(views.GetViewList())->empty());
}
