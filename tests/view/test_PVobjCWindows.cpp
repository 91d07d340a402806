// The document among the root's windows: which windows show it, the current context's page and its
// selection, the tab order of the pages, titles and the modified message, page-view zooms and named
// views made by page and view name.
#include "model/PVrootLinkT.h"
#include "view/BoxC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVshapeKinds.h"
#include "view/PVviewC.h"
#include "zsl/Autil.h"
#include "zsl/Aval.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace {

// Messages the fake root receives, kept in one static list that outlives each test; SetUp
// therefore empties it.
std::vector<std::string>& sent() {
    static std::vector<std::string> s;
    return s;
}

// Makes a handle that names the issuer as its source and stands on the object under the given
// relation. Both fakes answer object-valued properties with it.
IterIdC handleOn(PVbaseC* issuer, PVbaseC* object, const char* relation) {
    IterIdC h;
    h.Place(issuer, object, IterIdC::KindNoneE, relation, nullptr);
    return h;
}

// A window showing a document on one of its pages, with an optional tab bar.
class FakeWindowC : public PVbaseC {
public:
    // Borrowed, not owned. While it is null the window answers 0 for "Object", as if it showed no
    // document.
    PVobjC* document = nullptr;
    int32_t activePageId = 0;
    std::vector<PVpageC*> tabs;
    // Governs only the "WindowPageOrder" answer; the walk over the tabs looks at the list of tabs
    // alone.
    bool hasTabBar = false;
    std::vector<std::string> titles;
    std::vector<std::string> viewRects;

    // Each known name fills the output and answers 1 through the comma operator. Other names
    // answer 0 and leave the output as it was.
    int Get(const StringC& name, PVvalT& out, const PVvalT& = PVvalT::Null()) override {
        if (name == "Object" && document)
            return out = PVvalT::InitIter(handleOn(this, document, "Object")), 1;
        if (name == "ActiveViewPageId") return out.SetInt(activePageId), 1;
        if (name == "WinID") return out.SetString(Name()), 1;
        if (name == "WindowPageOrder" && hasTabBar) {
            std::vector<PVvalT> names;
            for (PVpageC* p : tabs)
                names.push_back(PVvalT::InitString(p->Name()));
            // The addresses are taken only after the vector of names is complete, since a push
            // that made it grow could move the values and leave these pointers dangling.
            PVvalT::ListT items;
            for (PVvalT& n : names)
                items.push_back(&n);
            return out = PVvalT::InitList(items), 1;
        }
        return 0;
    }
    int GetFirst(const StringC& relation, IterIdC& it) override {
        if (!(relation == "PageInTabOrder") || tabs.empty()) return it.Reset(), 0;
        it.Place(this, tabs[0], IterIdC::KindNoneE, relation, nullptr);
        // The position travels in the handle, so the window keeps no state of the walk and several
        // handles can walk it independently.
        it.SetSpareInt(0);
        return 1;
    }
    int GetNext(IterIdC& it) override {
        // The position is read before the handle is placed anew. Past the last tab the handle is
        // reset, so a caller can stop on either the answer 0 or an invalid handle.
        const size_t next = size_t(it.SpareInt()) + 1;
        if (next >= tabs.size()) return it.Reset(), 0;
        it.Place(this, tabs[next], IterIdC::KindNoneE, it.RelationName(), nullptr);
        it.SetSpareInt(int32_t(next));
        return 1;
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& = PVvalT::Null(),
            PVvalT* = nullptr) override {
        if (name == "Name") return titles.push_back(value.AsString().str()), 1;
        if (name.str().rfind("PageViewRect_", 0) == 0) {
            const PVrectT r = value.GetRect();
            // Recorded as the property name, a blank, then top, left, bottom and right, for
            // example "PageViewRect_12 0,100,10,110".
            viewRects.push_back(name.str() + " " + std::to_string(r.top) + "," + std::to_string(r.left) +
                                "," + std::to_string(r.bottom) + "," + std::to_string(r.right));
            // An unusual answer, so that the zoom test can tell that the document passes on what
            // the window returned.
            return 7;
        }
        return 0;
    }
};

// The root: its windows, the current one, its state word and the messages it sends to the parent.
class FakeRootC : public PVbaseC {
public:
    std::vector<FakeWindowC*> windows;
    // Null stands for no current window: the property then answers 0.
    FakeWindowC* current = nullptr;
    int32_t state = 0;

    int Get(const StringC& name, PVvalT& out, const PVvalT& = PVvalT::Null()) override {
        if (name == "CurrentWindow" && current)
            return out = PVvalT::InitIter(handleOn(this, current, "Window")), 1;
        if (name == "State") return out.SetInt(state), 1;
        return 0;
    }
    // Walks the windows in list order, with the position in the handle as for the tabs. The order
    // matters, because the document falls back on the first window that shows it.
    int GetFirst(const StringC& relation, IterIdC& it) override {
        if (!(relation == "Window") || windows.empty()) return it.Reset(), 0;
        it.Place(this, windows[0], IterIdC::KindNoneE, relation, nullptr);
        it.SetSpareInt(0);
        return 1;
    }
    int GetNext(IterIdC& it) override {
        const size_t next = size_t(it.SpareInt()) + 1;
        if (next >= windows.size()) return it.Reset(), 0;
        it.Place(this, windows[next], IterIdC::KindNoneE, it.RelationName(), nullptr);
        it.SetSpareInt(int32_t(next));
        return 1;
    }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& = PVvalT::Null(),
            PVvalT* = nullptr) override {
        if (name == "SendGemxMessageToNOLT") return sent().push_back(value.AsString().str()), 1;
        return 0;
    }
};

// The root callback captures nothing, so it finds the running fixture's root through this static
// pointer. SetUp sets it and TearDown clears it, as the root dies with the fixture.
FakeRootC*& installedRoot() {
    static FakeRootC* root = nullptr;
    return root;
}

// The view of the current context, which selecting draws in.
PVviewC& contextView() {
    static PVviewC view;
    return view;
}

// Two documents of three and one pages; window a shows the first document, b the second, c the first.
class DocumentWindows : public ::testing::Test {
protected:
    FakeRootC root;
    std::unique_ptr<PVobjC> doc, other;
    FakeWindowC a, b, c;
    std::vector<PVpageC*> pages;

    void SetUp() override {
        pvs_register_shape_kinds();
        sent().clear();
        installedRoot() = &root;
        PVrootLinkT link;
        link.root = [] { return static_cast<PVbaseC*>(installedRoot()); };
        link.currentView = [] { return &contextView(); };
        // The link is installed before the documents are made, and TearDown deletes them before
        // removing it, so it is in place for as long as they live.
        PVrootLinkT::Install(link);
        doc = std::make_unique<PVobjC>();
        other = std::make_unique<PVobjC>();
        doc->Set("Name", PVvalT::InitString("doc"));
        // A new document already has one page, so two more make the three asserted below.
        for (int i = 0; i < 2; ++i) {
            IterIdC added;
            ASSERT_TRUE(doc->GetNew("Page", added, PVvalT::Null(), PVvalT::Null()));
        }
        pages = doc->PageOwner()->Pages();
        ASSERT_EQ(pages.size(), 3u);
        const char* names[] = {"one", "two", "three"};
        for (size_t i = 0; i < pages.size(); ++i)
            pages[i]->SetName(names[i]);
        a.SetName("a");
        b.SetName("b");
        c.SetName("c");
        a.document = c.document = doc.get();
        b.document = other.get();
        b.activePageId = other->PageOwner()->Pages().at(0)->Uid();
        // The two windows on the first document show different pages, index 1 for a and 2 for c,
        // so a page found later tells which window was chosen.
        a.activePageId = pages[1]->Uid();
        c.activePageId = pages[2]->Uid();
        root.windows = {&a, &b, &c};
    }
    void TearDown() override {
        // The documents go first, while the link and the root they may ask are still there.
        doc.reset();
        other.reset();
        PVrootLinkT::Install({});
        installedRoot() = nullptr;
    }

    // The objects a walk of the document reaches.
    std::vector<PVbaseC*> Walk(const char* kind) {
        std::vector<PVbaseC*> found;
        IterIdC it;
        // Stops when a step answers 0 or leaves an invalid handle, so a kind with nothing to reach
        // gives an empty list.
        for (int ok = doc->GetFirst(kind, it); ok && it.IsValid(); ok = doc->GetNext(it))
            found.push_back(it.GetObject());
        return found;
    }
    PVbaseC* CurrentPage() {
        PVvalT out;
        // A missing property and a value that holds no handle both come back as null.
        if (!doc->Get("CurrentPage", out) || !out.IterPtr()) return nullptr;
        return out.IterPtr()->GetObject();
    }
    // Puts a box 10 wide and 10 high at the top of the page, starting at the given left edge. The
    // page takes the box; the returned pointer is borrowed.
    BoxC* AddBox(PVpageC* page, int32_t left) {
        auto* box = new BoxC;
        box->SetBbox(PVrectT::Init(0, left, 10, left + 10));
        EXPECT_FALSE(page->AddKid(box).IsEmpty());
        return box;
    }
};

} // namespace

TEST_F(DocumentWindows, WindowWalkReachesOnlyTheWindowsShowingTheDocument) {
    // Window b stands between the two but shows the other document, so the walk must skip it and
    // go on.
    EXPECT_EQ(Walk("Window"), (std::vector<PVbaseC*>{&a, &c}));
    IterIdC it;
    ASSERT_TRUE(doc->GetFirst("Window", it));
    EXPECT_EQ(it.SubKind(), 5);
    EXPECT_EQ(it.SecondName(), StringC("Window"));
    // A copy of the handle walks on by itself.
    IterIdC copy(it);
    ASSERT_TRUE(doc->GetNext(copy));
    EXPECT_EQ(copy.GetObject(), &c);
    EXPECT_EQ(it.GetObject(), &a);

    // The handle still stands on a window from the walk above, so this also shows that a failed
    // start leaves it invalid.
    root.windows = {&b};
    EXPECT_FALSE(doc->GetFirst("Window", it));
    EXPECT_FALSE(it.IsValid());
}

TEST_F(DocumentWindows, CurrentPageFollowsTheWindowThatShowsTheDocument) {
    struct CaseT {
        FakeWindowC* current;
        std::vector<FakeWindowC*> windows;
        // Index into the document's pages. In the third case c is listed before a, so its page,
        // index 2, is the one expected.
        int expected;
    } const cases[] = {
        {&c, {&a, &b, &c}, 2},  // the current window shows the document
        {&b, {&a, &b, &c}, 1},  // it does not: the first window that does
        {nullptr, {&c, &a}, 2}, // no current window
        {&b, {&b}, 0},          // no window shows it: the first page
    };
    for (const CaseT& k : cases) {
        root.current = k.current;
        root.windows = k.windows;
        EXPECT_EQ(CurrentPage(), pages[size_t(k.expected)]) << k.expected;
    }
}

TEST_F(DocumentWindows, PagesFollowTheTabOrderOfTheFirstWindow) {
    PVvalT names;
    ASSERT_TRUE(doc->Get("PageNames", names));
    EXPECT_EQ(names.AsString().str(), "one;two;three");

    // Only two of the three pages get tabs, in an order unlike the document's own, so both the
    // reordering and the page left over can be seen.
    a.hasTabBar = true;
    a.tabs = {pages[2], pages[0]};
    ASSERT_TRUE(doc->Get("PageNames", names));
    // A page without a tab is not lost: it follows the tabbed ones.
    EXPECT_EQ(names.AsString().str(), "three;one;two");
    EXPECT_EQ(doc->PagesInWindowOrder(), (std::vector<PVpageC*>{pages[2], pages[0], pages[1]}));

    PVvalT text;
    ASSERT_TRUE(doc->Get("KidSnapshot", text, PVvalT::InitString("pvoId")));
    const std::string s = text.AsString().str();
    // The snapshot must list the pages in the same order, so the places of their quoted names are
    // compared.
    const size_t three = s.find("\"three\""), one = s.find("\"one\""), two = s.find("\"two\"");
    ASSERT_NE(three, std::string::npos);
    EXPECT_LT(three, one);
    EXPECT_LT(one, two);
}

TEST_F(DocumentWindows, SelectionCommandsWorkOnTheCurrentContextsPage) {
    AddBox(pages[1], 0);
    AddBox(pages[1], 20);
    AddBox(pages[2], 40);

    // Without a current window there is no page to work on: the command and the query both answer
    // 0 and nothing becomes selected.
    root.current = nullptr;
    EXPECT_EQ(doc->Set("SelectAll", PVvalT::Null()), 0);
    EXPECT_TRUE(Walk("Selected").empty());
    PVvalT inside;
    EXPECT_EQ(doc->Get("Inside", inside, PVvalT::InitPoint(PVpointT::Init(5, 5))), 0);

    root.current = &a;
    EXPECT_EQ(doc->Set("SelectAll", PVvalT::Null()), 1);
    // Window a shows the second page, which holds two boxes. The box on the third page must stay
    // out, or the count would be 3.
    EXPECT_EQ(Walk("Selected").size(), 2u);
    IterIdC it;
    ASSERT_TRUE(doc->GetFirst("Selected", it));
    EXPECT_EQ(it.SubKind(), 1);
    EXPECT_EQ(it.SecondName(), StringC("Selected"));
    EXPECT_EQ(doc->Set("UnselectAll", PVvalT::Null()), 1);
    EXPECT_TRUE(Walk("Selected").empty());
}

TEST_F(DocumentWindows, BecomingModifiedTellsTheParentAndRetitlesTheWindows) {
    struct CaseT {
        const char* session;
        int32_t rootState;
        std::vector<std::string> messages;
        // Number of titles window a receives when the document becomes modified. Without a session
        // the message is dropped but the window is still retitled.
        size_t titles;
    } const cases[] = {
        {"42", 0, {"AUTOPLOT_MODIFIED 42"}, 1},
        {nullptr, 0, {}, 1},
        // While a script file is read nothing is told.
        {"42", 64, {}, 0},
    };
    for (const CaseT& k : cases) {
        // Each case needs a new document, because only the first setting of ModifiedE is a change.
        PVobjC fresh;
        a.document = &fresh;
        a.titles.clear();
        sent().clear();
        root.state = k.rootState;
        fresh.Set("Name", PVvalT::InitString("fresh"));
        if (k.session) fresh.Set("NOLTSessionId", PVvalT::InitString(k.session));
        fresh.Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
        EXPECT_EQ(sent(), k.messages);
        EXPECT_EQ(a.titles.size(), k.titles);
        // Setting it again is no change: nothing more is sent.
        fresh.Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
        EXPECT_EQ(sent(), k.messages);
        a.titles.clear();
        fresh.Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
        // Clearing the state retitles the window in each case, even with the root state at 64,
        // where setting it did not.
        EXPECT_EQ(a.titles, std::vector<std::string>{"fresh"});
        // The document made for this round dies at the closing brace, so the window is first
        // pointed back at the fixture's.
        a.document = doc.get();
    }
}

TEST_F(DocumentWindows, ZoomAllPagesSetsTheCurrentWindowsPageViews) {
    root.current = nullptr;
    // With no current window the command still answers 1, but no window gets a rectangle.
    EXPECT_EQ(doc->Set("ZoomAllPages", PVvalT::Null()), 1);
    EXPECT_TRUE(a.viewRects.empty());

    root.current = &a;
    AddBox(pages[0], 100);
    // 7 is the fake window's own answer, handed through by the document.
    EXPECT_EQ(doc->Set("ZoomAllPages", PVvalT::Null()), 7);
    bool named = std::any_of(a.viewRects.begin(), a.viewRects.end(), [&](const std::string& r) {
        // The blank after the Uid keeps a page with Uid 1 from matching the entry of a page with
        // Uid 12.
        return r.rfind("PageViewRect_" + std::to_string(pages[0]->Uid()) + " ", 0) == 0;
    });
    EXPECT_TRUE(named);
}

TEST_F(DocumentWindows, NamedViewsAreMadeByPageAndViewNameAndStayUnique) {
    auto list = [](const char* page, const char* view) {
        PVvalT p = PVvalT::InitString(page), v = PVvalT::InitString(view);
        return PVvalT::InitList({&p, &v});
    };
    IterIdC first, second, refused;
    ASSERT_TRUE(doc->GetNew("NamedView", first, list("two", "overview"), PVvalT::Null()));
    ASSERT_NE(first.GetObject(), nullptr);
    EXPECT_EQ(first.GetObject()->Name(), StringC("overview"));
    EXPECT_EQ(first.GetObject()->GetOwner(), pages[1]);
    ASSERT_TRUE(doc->GetNew("NamedView", second, list("two", "overview"), PVvalT::Null()));
    // The second view has the same page and name as the first, so only one of them is still
    // reached.
    EXPECT_EQ(Walk("NamedView").size(), 1u);

    PVvalT one = PVvalT::InitString("two");
    // In turn: an empty page name, an empty view name, a page that does not exist, a list with one
    // entry, and a text in place of the list.
    const PVvalT bad[] = {list("", "v"), list("two", ""), list("nowhere", "v"), PVvalT::InitList({&one}),
                          PVvalT::InitString("two")};
    for (const PVvalT& args : bad) {
        // Starts from a valid handle, so finding it invalid afterwards proves that the refused
        // call reset it.
        refused.Assign(second);
        EXPECT_FALSE(doc->GetNew("NamedView", refused, args, PVvalT::Null()));
        EXPECT_FALSE(refused.IsValid());
    }
}

TEST_F(DocumentWindows, EveryWindowOfTheDocumentRefreshesItsDatasetList) {
    // Defines the script function as a recorder that appends its first argument and a semicolon.
    // Window b shows the other document, so the result is "a;c;" without it.
    ASSERT_TRUE(autil_perform("PVS_ZSL", "decl pvs_test_lists; pvs_test_lists = \"\";"
                                         "defun pvs_display_default_dataset_list(w, d) {"
                                         " pvs_test_lists = pvs_test_lists + w + \";\"; }"
                                         "defun pvs_test_lists_seen() { return pvs_test_lists; }"));
    EXPECT_EQ(doc->Set("UpdateDefaultDatasetWindowPulldown", PVvalT::Null()), 1);
    AvalT* seen = nullptr;
    ASSERT_TRUE(autil_callv("PVS_ZSL", "pvs_test_lists_seen", &seen, 0, nullptr));
    EXPECT_EQ(PVvalT::InitFromZsl(seen).AsString().str(), "a;c;");
    // The script's answer must be freed by the caller, and only after its text has been read
    // above.
    aval_free_value(seen);
}

// No markers were put on the pages, so the two single queries answer 0, while the list query
// answers 1 all the same.
TEST_F(DocumentWindows, ReferenceMarkersAreAskedOfThePages) {
    PVvalT out;
    EXPECT_EQ(doc->Get("ReferenceMarker", out), 0);
    EXPECT_EQ(doc->Get("ReferenceMarkerName", out), 0);
    EXPECT_EQ(doc->Get("ReferenceMarkerList", out), 1);
}
