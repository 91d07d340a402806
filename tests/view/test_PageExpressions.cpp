// Expression refresh on pages: every object on every page hears of an expression once, and the walks
// over all expressions repeat for the ones objects register while they run.
#include "PageTestSupport.h"
#include "ViewDataLinkC.h"

#include "data/PVdssObjC.h"
#include "model/PVexprTraceI.h"
#include "data/PVexpressC.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <map>

using namespace pagetest;

namespace {

// Expressions go into the list of the owner's dataset object, and shapes on the pages note what
// they are told. The update calls under test connect the two, so the order of the notes shows how
// the list was walked.
class PageExpressionTest : public ::testing::Test {
protected:
    void SetUp() override {
        log().clear();
        dss = owner.GetDatasetObject();
    }
    PVexpressC* Add(const char* name) {
        // The expression is activated before it joins the list. The flag test relies on this: what
        // is added here starts out valid and with a handle.
        auto* e = new PVexpressC(dss->GetLink(), name, "1", 0);
        e->Activate();
        dss->AddExpression(e);
        return e;
    }
    // How many times each object was told, by name.
    std::map<std::string, int> Counts() const {
        // An entry is "update " followed by the object's name, and 7 is the length of that prefix.
        // Other log lines are skipped.
        std::map<std::string, int> n;
        for (const std::string& l : log())
            if (l.rfind("update ", 0) == 0) ++n[l.substr(7)];
        return n;
    }
    // The expressions shapes were told about, in order.
    std::vector<std::string>& Heard() { return heard; }

    LoggedShapeC* Listener(PVpageC* page, const char* name) {
        auto* s = new LoggedShapeC(name);
        // The callback keeps the name pointer and not a copy, so the argument has to outlive the
        // shape, as string literals do. A shape not called "first" records nothing, which keeps an
        // announcement to one entry when there are several listeners.
        s->onExpression = [this, name](void* e) {
            if (std::string(name) == "first") heard.push_back(static_cast<PVexpressC*>(e)->Name().str());
        };
        page->AddKid(s);
        return s;
    }

    // Declared before the owner, so the data scope is built first and torn down last.
    viewdata::ScopeT data;
    PVpageOwnerC owner;
    PVdssObjC* dss = nullptr;
    std::vector<std::string> heard;
};

} // namespace

TEST_F(PageExpressionTest, ChangedExpressionReachesEveryObjectOnEveryPageOnce) {
    PVpageC* second = addPage(owner);
    owner.Pages()[0]->AddKid(new LoggedShapeC("a"));
    owner.Pages()[0]->AddKid(new LoggedShapeC("b"));
    auto* group = new LoggedShapeC("group");
    group->SetKidMask(0xffffffffu, 0xffffffffu);
    group->AddKid(new LoggedShapeC("inner"));
    second->AddKid(group);
    // The deleted object is left out of the expected map. The comparison is exact, so a single
    // update sent to it would fail the test.
    XactionIDC gone = second->AddKid(new LoggedShapeC("deleted"));
    IterIdC h(gone.Object());
    second->SetIter("Delete", PVvalT::Null(), h, PVvalT::Null());

    PVexpressC* e = Add("v1");
    // Called for its side effect: it reads the data, so that IsDataRead going from 1 to 0 proves
    // the refresh.
    e->GetNumBlocks();
    ASSERT_EQ(e->IsDataRead(), 1);
    owner.UpdateExpressionOnPages(e);
    EXPECT_EQ(e->IsDataRead(), 0) << "refreshed";
    EXPECT_EQ(Counts(), (std::map<std::string, int>{{"a", 1}, {"b", 1}, {"group", 1}, {"inner", 1}}));
}

TEST_F(PageExpressionTest, WithoutAnExpressionListNothingHappens) {
    owner.Pages()[0]->AddKid(new LoggedShapeC("a"));
    // No expression was added, so both calls find no list to walk and have to return quietly.
    owner.UpdateAllExpressions(0);
    owner.UpdateExpressionByHandle("1");
    EXPECT_TRUE(Counts().empty());
}

TEST_F(PageExpressionTest, FlagSelectsWhichExpressionsAreAnnounced) {
    Listener(owner.Pages()[0], "first");
    Add("a");
    PVexpressC* b = Add("b");
    PVexpressC* c = Add("c");
    owner.UpdateAllExpressions(1);
    EXPECT_TRUE(Heard().empty()) << "all valid, all with handles";

    // b becomes invalid through its text and c loses its handle. Flag 1 announces these two, with
    // c first although it was added after b; flag 0 announces the whole list in its own order.
    b->SetExpressionText("nothing");
    c->Set("Delete", PVvalT::Null());
    owner.UpdateAllExpressions(1);
    EXPECT_EQ(Heard(), (std::vector<std::string>{"c", "b"})) << "no handle first, then the invalid one";

    Heard().clear();
    owner.Set("UpdateAllExpressions", PVvalT::InitInt(0));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a", "b", "c"}));
}

TEST_F(PageExpressionTest, ExpressionsRegisteredDuringTheWalkAreAnnouncedInAFurtherPass) {
    Add("b");
    Add("d");
    auto* maker = new LoggedShapeC("first");
    bool made = false;
    maker->onExpression = [&](void* p) {
        Heard().push_back(static_cast<PVexpressC*>(p)->Name().str());
        // Without this guard each announcement would add more expressions and so cause further
        // passes.
        if (made) return;
        made = true;
        Add("a");
        Add("c");
        Add("e");
    };
    owner.Pages()[0]->AddKid(maker);
    owner.UpdateAllExpressions(0);
    // a, c and e are added while b is being announced, yet d comes next: the running pass finishes
    // with what it had, and the next one takes the three newcomers.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"b", "d", "a", "c", "e"}));
}

TEST_F(PageExpressionTest, AfterAnExpressionLeavesTheListTheRestIsAnnouncedAgain) {
    PVexpressC* a = Add("a");
    Add("b");
    Add("c");
    auto* shape = new LoggedShapeC("first");
    bool done = false;
    shape->onExpression = [&](void* p) {
        Heard().push_back(static_cast<PVexpressC*>(p)->Name().str());
        // The change is made at c, the last of the first pass. The second pass announces c again,
        // and without the flag it would remove a for a second time.
        if (done || static_cast<PVexpressC*>(p)->Name().str() != "c") return;
        done = true;
        dss->RemoveExpression(a);
        Add("a2");
        Add("d");
    };
    owner.Pages()[0]->AddKid(shape);
    owner.UpdateAllExpressions(0);
    // a2 and d are new; b and c follow the removed a in the list and are taken again.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a", "b", "c", "a2", "b", "c", "d"}));
}

TEST_F(PageExpressionTest, ByHandleAnnouncesOnlyTheExpressionsOfThatHandle) {
    Listener(owner.Pages()[0], "first");
    Add("a");
    PVexpressC* b = Add("b");
    // A handle is passed as the decimal text of its pointer value.
    owner.UpdateExpressionByHandle(StringC(std::to_string(reinterpret_cast<uintptr_t>(b->Handle()))));
    EXPECT_EQ(Heard(), (std::vector<std::string>{"b"}));
    Heard().clear();
    // None of these texts names an expression's handle; the last starts with digits but is not a
    // number as a whole.
    for (const char* text : {"", "0", "99999", "12abc"})
        owner.UpdateExpressionByHandle(text);
    EXPECT_TRUE(Heard().empty());
}

namespace {

// Set logs first and then calls the base, so the log keeps the order of arrival while the object
// still takes the value. CreatePoints and DeleteOldData do no more than log.
class TraceC : public GraphObjC, public PVexprTraceI {
public:
    TraceC() {
        SetGoTypeId(14);
        SetTypeName("Trace");
    }
    void CreatePoints() override { log().push_back("trace CreatePoints"); }
    void DeleteOldData() override { log().push_back("trace DeleteOldData"); }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        log().push_back("trace " + name.str() + " " + std::to_string(value.AsInt()));
        return GraphObjC::Set(name, value, arg, aux);
    }
};

class MarkerC : public GraphObjC {
public:
    MarkerC() { SetGoTypeId(20); }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        log().push_back("marker " + name.str() + " " + std::to_string(value.AsInt()));
        return GraphObjC::Set(name, value, arg, aux);
    }
};

} // namespace

TEST_F(PageExpressionTest, MarkerExpressionRebuildsItsTraceFirst) {
    auto* trace = new TraceC();
    auto* marker = new MarkerC();
    trace->SetKidMask(0xffffffffu, 0xffffffffu);
    // The route from expression to trace goes through the marker's parent, so the test cannot go
    // on if the trace did not accept the marker.
    ASSERT_FALSE(trace->AddKid(marker).IsEmpty());
    owner.Pages()[0]->AddKid(trace);
    PVexpressC* e = Add("m");
    // A marker's expression is owned by its marker.
    e->SetOwner(marker);
    log().clear();
    owner.UpdateAllExpressions(0);
    // The numbers are the values passed with the names. The trace is evaluated and gets its points
    // before the marker hears of the change, and the old data goes last.
    EXPECT_EQ(log(), (std::vector<std::string>{"trace ExpressionEvaluate 1", "trace CreatePoints",
                                               "marker ExprChanged 3", "trace DeleteOldData"}));
}

TEST_F(PageExpressionTest, ChangedHistoryDepthAnnouncesEveryExpressionOnce) {
    Listener(owner.Pages()[0], "first");
    Add("a");
    Add("b");
    EXPECT_EQ(owner.Set("ChangeGlobalHistory", PVvalT::Null()), 1);
    // A repeated pass would show here as a second a and b.
    EXPECT_EQ(Heard(), (std::vector<std::string>{"a", "b"}));
}
