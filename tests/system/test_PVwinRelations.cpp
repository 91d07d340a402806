// A window's own relations (its document, its pages in page and tab order), the tab-bar rebuild, named
// views, copies of a window, window identity and activation.
#include "WinTestSupport.h"

#include "system/PVwinC.h"
#include "ui/WinInstC.h"
#include "view/PVnamedViewC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVvoC.h"
#include "zsl/Autil.h"

#include <QStringList>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

// Runs a window's relations through both its script handles and its C++ interface, so that the two
// views can be compared. The fixture defines a script function that walks a relation with
// get_first and get_next, and Walk calls it with a handle on the window. Tabs reads the names from
// the real tab bar, while Page takes pages from the document in page order. The tests share the
// window, document and script variables that the base fixture provides, and several change or
// close them, so each relies on a fresh set-up.
class WinRelations : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        // The separator is added only once out holds text, so two pages give "a,b" and an empty
        // relation gives "".
        ASSERT_TRUE(Run("defun test_names_of(w, relation) {"
                        "  decl p, out = \"\";"
                        "  for (p = get_first(w, relation); p; p = get_next(p))"
                        "    out = strcat(out, strlen(out) ? \",\" : \"\", get(p, \"Name\"));"
                        "  return out;"
                        "}"));
    }
    // The names of the items of a window relation, in walk order, separated by commas.
    std::string Walk(const char* relation) {
        // Both arguments belong to this method: the handle and the copied string are freed in the
        // loop below, after the call.
        AvalT* args[] = {sys->MakeHandle(win, "Window"), aval_copy_string(relation)};
        AvalT* result = nullptr;
        autil_callv("PVS_ZSL", "test_names_of", &result, 2, args);
        const char* text = result ? aval_string_data(result) : nullptr;
        // The text is copied here because it belongs to result, which is freed next.
        std::string out = text ? text : "<none>";
        aval_free_value(result);
        for (AvalT* a : args)
            aval_free_value(a);
        return out;
    }
    std::string Tabs() const { return Ui()->Tabs().join(",").toStdString(); }
    PVpageC* Page(size_t index) const { return doc->PageOwner()->Pages().at(index); }
};

TEST_F(WinRelations, PagesInPageOrderTabOrderAndWithoutTab) {
    ASSERT_TRUE(Run("get_new(o, \"Page\"); get_new(o, \"Page\");"));
    ASSERT_EQ(doc->PageOwner()->Pages().size(), 3u);
    const std::string p1 = Page(0)->Name().str(), p2 = Page(1)->Name().str(), p3 = Page(2)->Name().str();
    // "gone" names no page and page 2 is left out, so one list covers both a tab without a page
    // and a page without a tab.
    ASSERT_TRUE(Run("set(w, \"WindowPageOrder\", list(\"" + p3 + "\", \"gone\", \"" + p1 + "\"));"));
    const struct {
        const char* relation;
        std::string names;
    } cases[] = {
        {"Page", p1 + "," + p2 + "," + p3},
        {"PageInTabOrder", p3 + "," + p1},
        {"PageWithoutTab", p2},
        {"Object", doc->Name().str()},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Walk(c.relation), c.names) << c.relation;

    // The rebuild keeps the tab order, drops the tab of no page and adds the pages without a tab.
    win->RebuildTabBar();
    EXPECT_EQ(Tabs(), p3 + "," + p1 + "," + p2);
    EXPECT_EQ(Walk("PageWithoutTab"), "");
    EXPECT_EQ(Walk("PageInTabOrder"), p3 + "," + p1 + "," + p2);
}

TEST_F(WinRelations, PropertiesThroughPageHandlesReachThePages) {
    // The page is renamed before it is made current, so the title checked below must carry the new
    // name.
    ASSERT_TRUE(Run("get_new(o, \"Page\"); p = get_next(get_first(w, \"Page\"));"
                    "set(p, \"Name\", \"renamed\"); set(w, \"CurrentPage\", p);"));
    EXPECT_EQ(Page(1)->Name().str(), "renamed");
    // A page handle makes that page current.
    EXPECT_EQ(win->CurrentPage(), Page(1)->Uid());
    EXPECT_NE(Title().find("[renamed]"), std::string::npos) << Title();
    // A handle on anything but a page is refused.
    EXPECT_FALSE(Run("if (!set(w, \"CurrentPage\", o)) error(\"refused\");"));
}

TEST_F(WinRelations, WithoutADocumentThereIsNoObjectAndNoNamedView) {
    win->SetDocument(nullptr);
    IterIdC it;
    EXPECT_EQ(win->GetFirst("Object", it), 0);
    EXPECT_FALSE(it.IsValid());
    EXPECT_EQ(win->GetFirst("Page", it), 0);
    EXPECT_EQ(win->Set("NamedViewByName", PVvalT::InitChars("any")), 0);
}

TEST_F(WinRelations, TheDocumentIsTheOnlyObject) {
    IterIdC it;
    ASSERT_EQ(win->GetFirst("Object", it), 1);
    EXPECT_EQ(it.GetObject(), doc);
    // The copy is taken while the iterator still stands on the document, because the GetNext below
    // ends the walk and leaves it invalid.
    IterIdC copy(it);
    EXPECT_EQ(copy.GetObject(), doc);
    EXPECT_EQ(win->GetNext(it), 0);
    EXPECT_FALSE(it.IsValid());
}

TEST_F(WinRelations, NamedViewsShowTheirPageAndBox) {
    ASSERT_TRUE(Run("get_new(o, \"Page\");"));
    const int32_t first = win->CurrentPage();
    PVpageC* other = Page(1);
    ASSERT_NE(other->Uid(), first);
    auto* view = new PVnamedViewC;
    ASSERT_FALSE(other->AddKid(view).IsEmpty());
    view->Set("Name", PVvalT::InitChars("detail"));
    // The rectangle is given as top, left, bottom, right: 3000 to 3800 across and 2000 to 2600
    // down.
    view->SetBbox(PVrectT::Init(2000, 3000, 2600, 3800));

    // An unknown name must return 0 and leave the current page alone.
    EXPECT_EQ(win->Set("NamedViewByName", PVvalT::InitChars("no such view")), 0);
    EXPECT_EQ(win->CurrentPage(), first);

    ASSERT_EQ(win->Set("NamedViewByName", PVvalT::InitChars("detail")), 1);
    EXPECT_EQ(win->CurrentPage(), other->Uid());
    // The box is shown whole, about its centre, with the window's aspect.
    const PVrectT shown = View();
    EXPECT_LE(shown.left, 3000);
    EXPECT_GE(shown.right, 3800);
    EXPECT_LE(shown.top, 2000);
    EXPECT_GE(shown.bottom, 2600);
    // The sum of two opposite edges is twice the centre: 3000 + 3800 = 6800 here and 2000 + 2600 =
    // 4600 below. A tolerance of 4 thus lets the centre move by 2 units.
    EXPECT_NEAR(shown.left + shown.right, 6800, 4);
    EXPECT_NEAR(shown.top + shown.bottom, 4600, 4);
}

TEST_F(WinRelations, CopiesShowTheSameWindowAndBorrowIt) {
    auto copy = std::make_unique<PVwinC>(300, 400, -1000, -1000);
    copy->CopyFrom(*win);
    EXPECT_TRUE(copy->IsSameWindow(*win));
    EXPECT_FALSE(copy->IsOtherWindow(*win));
    EXPECT_EQ(copy->Document(), doc);
    EXPECT_EQ(copy->ViewOwner(), win->ViewOwner());
    EXPECT_EQ(copy->DeviceRef(), win->DeviceRef());
    EXPECT_EQ(copy->CurrentPage(), win->CurrentPage());

    ASSERT_TRUE(Run("w2 = get_new(sysId, \"Window\");"));
    // The new window is looked up as the last entry of the system's list.
    auto* second = dynamic_cast<PVwinC*>(sys->Windows().back().get());
    ASSERT_NE(second, nullptr);
    EXPECT_TRUE(second->IsOtherWindow(*win));
    Run("w2 = NULL;");

    // The copy goes without taking anything of the window it copied.
    copy.reset();
    EXPECT_NE(win->ViewOwner()->ActiveView(), nullptr);
    EXPECT_FALSE(win->DeviceRef()->IsDetached());
    EXPECT_NE(Ui(), nullptr);
    EXPECT_EQ(win->Set("Zoom", PVvalT::InitReal(2.0)), 1);
}

TEST_F(WinRelations, CopyOutlivesTheWindowItCopied) {
    auto copy = std::make_unique<PVwinC>(300, 400, -1000, -1000);
    copy->CopyFrom(*win);
    // From here on win must not be used, since closing ends the window it points to; only the copy
    // is examined.
    ASSERT_TRUE(Run("set(sysId, \"Close\", w);"));
    // The device went with its window; the view owner stays until the copy lets go.
    EXPECT_TRUE(copy->DeviceRef()->IsDetached());
    // A count of 1 means the copy holds the last reference.
    EXPECT_EQ(copy->ViewOwner()->References(), 1);
    copy.reset();
}

TEST_F(WinRelations, ActivationRefreshesTheWindowContext) {
    // Starting from an empty list shows which call adds a context: Activate(0) also returns 1 but
    // adds none.
    sys->Contexts().Clear();
    EXPECT_EQ(win->Activate(0), 1);
    EXPECT_EQ(sys->Contexts().Size(), 0u);
    EXPECT_EQ(win->Activate(1), 1);
    ASSERT_EQ(sys->Contexts().Size(), 1u);
    EXPECT_EQ(sys->Contexts().BaseWindow(), win);

    win->SetDocument(nullptr);
    EXPECT_EQ(win->Activate(1), 0);
}

TEST_F(WinRelations, StateClearClearsOnlyTheNamedBits) {
    const struct {
        int32_t before, clear, after;
    } cases[] = {{0x6, 0x2, 0x4}, {0x4, 0x2, 0x4}, {0x4, 0x6, 0x0}, {0x1, 0x3, 0x0}};
    for (const auto& c : cases) {
        // Setting bits adds to those already there, so all are cleared first (-1 has every bit
        // set) to keep one case from leaking into the next. For example, 0x6 with 0x2 cleared
        // leaves 0x4.
        win->Set("StateClear", PVvalT::InitInt(-1));
        win->Set("StateSet", PVvalT::InitInt(c.before));
        win->Set("StateClear", PVvalT::InitInt(c.clear));
        EXPECT_EQ(Get("State").AsInt(), c.after) << c.before << " " << c.clear;
    }
}

} // namespace
