// Pages: emptiness, the state word, insertion records, the page's own script block, the zoom-all box and
// the relations it reads as "Kid".
#include "PageTestSupport.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace pagetest;

// The owner comes with one page, and that page starts out empty. The answer follows the kids still
// in place, so deleting the one shape through the handle from its insertion record turns it back
// to 1.
TEST(PVpageC, IsEmptyUntilAShapeIsAddedAndAgainOnceItIsDeleted) {
    PVpageOwnerC owner;
    PVpageC* page = owner.Pages().front();
    PVvalT v;
    ASSERT_EQ(page->Get("IsPageEmpty", v), 1);
    EXPECT_EQ(v.AsInt(), 1);
    // A shape the page accepts is left to the page, so the test keeps no pointer to delete;
    // compare the refused shape in the next test.
    XactionIDC added = page->AddKid(new LoggedShapeC("box"));
    EXPECT_EQ(added.Name().str(), "Insert Box");
    page->Get("IsPageEmpty", v);
    EXPECT_EQ(v.AsInt(), 0);
    PVvalT record;
    IterIdC h(added.Object());
    ASSERT_EQ(page->SetIter("Delete", PVvalT::Null(), h, PVvalT::Null(), &record), 1);
    page->Get("IsPageEmpty", v);
    EXPECT_EQ(v.AsInt(), 1);
}

TEST(PVpageC, RefusedKidGivesAnEmptyRecordAndLeavesTheState) {
    PVpageC page;
    // With no bit set in the kid mask the page admits no shape, so AddKid answers with an empty
    // record.
    page.SetKidMask(0, 0);
    auto* shape = new LoggedShapeC("refused");
    XactionIDC record = page.AddKid(shape);
    EXPECT_TRUE(record.IsEmpty());
    EXPECT_EQ(page.PageState(), 0);
    // The refused shape still belongs to the caller and would leak without this.
    delete shape;
}

TEST(PVpageC, StateWordQuestionsAndClearing) {
    PVpageC page;
    // 5 is the bits 4 and 1. Asking for 4 gives 1, a plain yes rather than the masked bits, asking
    // for 2 gives 0, and a null argument gives the whole word.
    page.Set("PAGEstateSet", PVvalT::InitInt(5));
    struct Case {
        PVvalT arg;
        int32_t answer;
    } cases[] = {{PVvalT::InitInt(4), 1}, {PVvalT::InitInt(2), 0}, {PVvalT::Null(), 5}};
    for (const Case& c : cases) {
        PVvalT v;
        EXPECT_EQ(page.Get("PAGEstate", v, c.arg), 1);
        EXPECT_EQ(v.AsInt(), c.answer);
    }
    struct Clear {
        int32_t state, value, after;
    } clears[] = {{1, 3, 2}, {0, 3, 0}, {5, 4, 1}};
    // The expected values are those of an exclusive-or done when state and value share a bit: 1
    // and 3 share one, so 1 xor 3 leaves 2; 0 and 3 share none, so 0 stays; 5 xor 4 leaves 1.
    for (const Clear& c : clears) {
        PVpageC p;
        p.Set("PAGEstateSet", PVvalT::InitInt(c.state));
        p.Set("PAGEstateClear", PVvalT::InitInt(c.value));
        EXPECT_EQ(p.PageState(), c.after) << c.state << " " << c.value;
    }
}

TEST(PVpageC, SelfSnapshotWritesNameUidAndVisibility) {
    PVpageC page;
    page.SetName("page 2");
    page.SetUidValue(77);
    PVvalT v;
    // The argument is the variable name written into the script's set lines; with a null argument
    // the script falls back to goId, as the second question shows.
    ASSERT_EQ(page.Get("SelfSnapshot", v, PVvalT::InitChars("pageId")), 1);
    EXPECT_EQ(v.AsString().str(), "// Base Class Object:\n\tset(pageId, \"Name\", \"page 2\");\n"
                                  "\tset(pageId, \"Uid\", 77);\n\tset(pageId, \"Invisible\", FALSE);\n");
    page.SetFlagBits(PVbaseC::FlagInvisibleE, true);
    page.Get("SelfSnapshot", v, PVvalT::Null());
    EXPECT_NE(v.AsString().str().find("\tset(goId, \"Invisible\", TRUE);\n"), std::string::npos);
}

TEST(PVpageC, ZoomAllBoxWidensTheContentsByAFiftieth) {
    PVpageC page;
    PVvalT v;
    // Without contents there is no box to widen, so the question is refused.
    EXPECT_EQ(page.Get("ZoomAllPageBbox", v), 0);
    page.AddKid(new LoggedShapeC("a", PVrectT::Init(0, 0, 200, 1000)));
    page.AddKid(new LoggedShapeC("b", PVrectT::Init(300, 400, 500, 600)));
    ASSERT_EQ(page.Get("ZoomAllPageBbox", v), 1);
    // Rectangles run top, left, bottom, right. The two shapes together cover 0, 0, 500, 1000. The
    // margin is a fiftieth of the longer side, 1000 / 50 = 20, and is the same on all four sides,
    // so top and bottom also move by 20 and not by 10.
    EXPECT_EQ(v.GetRect(), PVrectT::Init(-20, -20, 520, 1020));
}

TEST(PVpageC, TypeNameStaysDefaultAndGoWalksTheKids) {
    PVpageC page;
    PVvalT v;
    page.Get("Type", v);
    EXPECT_EQ(v.AsString().str(), "Default");
    EXPECT_EQ(page.GoTypeId(), 25);
    page.AddKid(new LoggedShapeC("a"));
    page.AddKid(new LoggedShapeC("b"));
    // The three names must walk the same kids in the same order as "Kid"; the vectors compare
    // object addresses, so equal-looking copies would fail.
    for (const char* relation : {"GO", "GraphObj", "GraphicalObject"}) {
        std::vector<PVbaseC*> kid, other;
        IterIdC h;
        for (int ok = page.GetFirst("Kid", h); ok; ok = page.GetNext(h))
            kid.push_back(h.GetObject());
        for (int ok = page.GetFirst(relation, h); ok; ok = page.GetNext(h))
            other.push_back(h.GetObject());
        EXPECT_EQ(other, kid) << relation;
        EXPECT_EQ(kid.size(), 2u);
    }
}

TEST(PVpageC, NamedViewWalkCrossesPages) {
    PVpageOwnerC owner;
    addPage(owner);
    addPage(owner);
    auto named = [](const char* name) {
        auto* v = new LoggedShapeC(name);
        // The type id is what makes a shape count as a named view; the plain "box" below keeps its
        // own id and is left out of the names.
        v->SetGoTypeId(37);
        return v;
    };
    owner.Pages()[0]->AddKid(named("n1"));
    owner.Pages()[0]->AddKid(new LoggedShapeC("box"));
    owner.Pages()[0]->AddKid(named("n;2"));
    // The middle page stays empty, so the walk has to go on past a page without named views to
    // find n3.
    owner.Pages()[2]->AddKid(named("n3"));
    PVvalT v;
    ASSERT_EQ(owner.Get("NamedViewNames", v), 1);
    // A semicolon separates the names, so one inside a name gets a backslash: "n;2" is listed as
    // n\;2.
    EXPECT_EQ(v.AsString().str(), "n1;n\\;2;n3");
    ASSERT_EQ(owner.Get("NamedViewByName", v, PVvalT::InitChars("n3")), 1);
    EXPECT_EQ(v.GetIter().GetObject()->Name().str(), "n3");
    EXPECT_EQ(owner.Get("NamedViewByName", v, PVvalT::InitChars("none")), 0);
}

namespace {

// Logs the container commands a page passes to its kids, and whether they carry a call context.
class CommandLoggerC : public LoggedShapeC {
public:
    CommandLoggerC() : LoggedShapeC("kid") {}
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // rfind with position 0 can match at the start alone, which makes this a prefix test.
        if (name.str().rfind("Container", 0) == 0)
            log().push_back(name.str() + (arg.GetContext() ? " with context" : " without context"));
        // The command still goes to the base class, so logging does not change how the kid reacts.
        return LoggedShapeC::Set(name, value, arg, aux);
    }
};

std::vector<PVbaseC*> kidsOf(PVgocC& container) {
    std::vector<PVbaseC*> out;
    IterIdC h;
    for (int ok = container.GetFirst("Kid", h); ok; ok = container.GetNext(h))
        out.push_back(h.GetObject());
    return out;
}

} // namespace

TEST(PVpageC, DeleteAndUndeleteReachEveryKidWithACallContext) {
    PVpageC page;
    page.AddKid(new CommandLoggerC());
    // The log is shared and may hold entries from the insertion, so it is emptied before the
    // commands under test.
    log().clear();
    // No context is passed in here, so the one the kid sees has to come from the page.
    EXPECT_EQ(page.Set("Delete", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(page.Set("Undelete", PVvalT::InitInt(0)), 1);
    EXPECT_EQ(log(),
              (std::vector<std::string>{"ContainerDelete with context", "ContainerUndelete with context"}));
}

TEST(PVpageC, ObjectsMoveIntoAGroupAndBackOut) {
    PVpageC page;
    auto* group = new LoggedShapeC("group");
    // The group must accept kids, so its mask is opened fully; a zero mask would refuse the box.
    group->SetKidMask(0xffffffffu, 0xffffffffu);
    auto* box = new LoggedShapeC("box");
    IterIdC groupHandle(page.AddKid(group).Object());
    IterIdC boxHandle(page.AddKid(box).Object());

    // The value names the object to move, the argument the group that takes it.
    EXPECT_EQ(page.Set("AddToGroup", PVvalT::InitIter(boxHandle), PVvalT::InitIter(groupHandle)), 1);
    EXPECT_EQ(kidsOf(page), (std::vector<PVbaseC*>{group}));
    EXPECT_EQ(kidsOf(*group), (std::vector<PVbaseC*>{box}));

    EXPECT_EQ(page.Set("RemoveAllFromGroup", PVvalT::InitIter(groupHandle)), 1);
    EXPECT_EQ(kidsOf(*group), (std::vector<PVbaseC*>{}));
    const std::vector<PVbaseC*> after = kidsOf(page);
    // The box is searched for rather than compared as a whole list, which leaves its place among
    // the page's kids open.
    EXPECT_NE(std::find(after.begin(), after.end(), box), after.end());
    EXPECT_EQ(std::find(after.begin(), after.end(), group), after.end()) << "the group's slot is invalid";
}
