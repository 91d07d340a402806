/*
 * Exercises a document object directly, without a window: its numbering, state bits, grid, file
 * times, names, pages and history. The fixture builds a new document for each test and feeds it
 * global defaults from a map that a test can fill. Most checks go through the property interface,
 * where Set and Get take a property name and a PVvalT. The reader must be installed before the
 * document is built and stay until it is destroyed.
 */
#include "../model/ObjectWorld.h"

#include "model/TransactionC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <map>
#include <memory>
#include <string>

namespace {

std::map<std::string, PVvalT>& defaults() {
    static std::map<std::string, PVvalT> d;
    return d;
}

// Leaves `out` untouched when the map has no such name, and says so with false.
bool readDefault(const char* name, PVvalT& out) {
    auto it = defaults().find(name);
    if (it == defaults().end()) return false;
    out = it->second;
    return true;
}

class Document : public ::testing::Test {
protected:
    std::unique_ptr<PVobjC> doc;

    // The map is static and outlives a test, so it is emptied first; otherwise one test's defaults
    // would reach the next one's document.
    void SetUp() override {
        defaults().clear();
        PVbaseC::SetGlobalDefaultReader(readDefault);
        doc = std::make_unique<PVobjC>();
    }
    // The document goes first, so that its destructor still finds the reader in place.
    void TearDown() override {
        doc.reset();
        PVbaseC::SetGlobalDefaultReader(nullptr);
    }
    // The argument narrows a property: with a state bit, "PVOstate" answers 0 or 1 for that bit,
    // without one the whole mask.
    int32_t Int(const char* name, const PVvalT& arg = PVvalT::Null()) {
        PVvalT out;
        EXPECT_TRUE(doc->Get(name, out, arg)) << name;
        return out.AsInt();
    }
    StringC Text(const char* name) {
        PVvalT out;
        EXPECT_TRUE(doc->Get(name, out)) << name;
        return out.AsString();
    }
    size_t PageCount() { return doc->PageOwner()->Pages().size(); }
};

} // namespace

TEST_F(Document, UntitledDocumentsAreNumberedOneAfterAnother) {
    PVobjC second, third;
    const std::string base = "Plotview/Untitled ";
    ASSERT_EQ(second.Name().str().rfind(base, 0), 0u);
    // The fixture's document and those of earlier tests may have used up numbers, so the start is
    // read from the second document and only the step of one is checked.
    const int n = std::stoi(second.Name().str().substr(base.size()));
    EXPECT_EQ(third.Name().str(), base + std::to_string(n + 1));
    EXPECT_EQ(second.TypeName(), StringC("PVobject"));
}

TEST_F(Document, StateBitsAreSetAndClearedWithoutSettingOthers) {
    EXPECT_EQ(Int("PVOstate", PVvalT::InitInt(PVobjC::ModifiedE)), 0);
    doc->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    EXPECT_EQ(Int("PVOstate", PVvalT::InitInt(PVobjC::ModifiedE)), 1);
    EXPECT_EQ(Int("PVOstate"), PVobjC::ModifiedE);
    doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::CanUndoE));
    EXPECT_EQ(Int("PVOstate"), PVobjC::ModifiedE);
    // Clearing "modified" together with a clear logging bit does not switch logging on.
    doc->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE | PVobjC::LoggingE));
    EXPECT_EQ(Int("PVOstate"), 0);
    // The transaction state has its own bit values: 2 and 8 together show up as CanUndoE and
    // HistoryPropsE in the document's mask.
    doc->Set("XactionState", PVvalT::InitInt(2 | 8));
    EXPECT_EQ(Int("PVOstate"), PVobjC::CanUndoE | PVobjC::HistoryPropsE);
}

TEST_F(Document, SnapsToTheNearestGridPointHalfWayTowardZero) {
    defaults()["DrawResolution"] = PVvalT::InitInt(100);
    doc->Set("SnapDistanceX", PVvalT::InitReal(0.1));
    doc->Set("SnapDistanceY", PVvalT::InitInt(0));
    // 0.1 at a resolution of 100 gives a grid step of 10 units.
    EXPECT_EQ(Int("GridDeltaX"), 10);
    struct Case {
        PVpointT in, out;
        double stepY;
        int32_t enabled;
        bool force;
    } const cases[] = {
        {PVpointT{14, -15}, PVpointT{10, -10}, 0.1, 1, false},
        {PVpointT{16, -16}, PVpointT{20, -20}, 0.1, 1, false},
        {PVpointT{15, 5}, PVpointT{10, 0}, 0.1, 1, false},
        {PVpointT{14, 14}, PVpointT{14, 14}, 0.0, 1, false}, // a step of 0: nothing snaps
        {PVpointT{14, 14}, PVpointT{14, 14}, 0.1, 0, false}, // snapping off
        {PVpointT{14, 14}, PVpointT{10, 10}, 0.1, 0, true},
    };
    // With a step of 10, 14 goes to 10 and 16 to 20, while the ties 15 and -15 go to 10 and -10,
    // and 5 goes to 0. A zero step in y alone also keeps x at 14. Force snaps although snapping is
    // off.
    for (const Case& c : cases) {
        doc->Set("SnapDistanceY", PVvalT::InitReal(c.stepY));
        doc->Set("SnapEnabled", PVvalT::InitInt(c.enabled));
        PVpointT out;
        doc->SnapToGrid(out, nullptr, c.in, c.force);
        EXPECT_EQ(out.x, c.out.x) << c.in.x << "," << c.in.y;
        EXPECT_EQ(out.y, c.out.y) << c.in.x << "," << c.in.y;
    }
}

TEST_F(Document, FileTimesParseOnlyUtcStamps) {
    EXPECT_TRUE(doc->Set("FileModifiedDateAndTime", PVvalT::InitString("2019-07-23T10:20:30Z")));
    const StringC date = Text("FileModifiedDate");
    EXPECT_NE(doc->ModifiedTime(), -1);
    // Without the closing "Z" the stamp is refused: the time falls back to -1, but the date text
    // keeps its last good value.
    EXPECT_FALSE(doc->Set("FileModifiedDateAndTime", PVvalT::InitString("2019-07-23T10:20:30")));
    EXPECT_EQ(doc->ModifiedTime(), -1);
    EXPECT_EQ(Text("FileModifiedDate"), date);
    EXPECT_FALSE(doc->Set("FileCreatedDateAndTime", PVvalT::InitString("yesterday")));
    EXPECT_EQ(doc->CreatedTime(), -1);
}

TEST_F(Document, NamingGivesARealNameACreatedTimeAndALogFileName) {
    EXPECT_EQ(Int("HasARealName"), 0);
    doc->Set("Name", PVvalT::InitString("a"));
    EXPECT_EQ(Int("HasARealName"), 1);
    EXPECT_NE(doc->CreatedTime(), -1);
    EXPECT_EQ(Text("LogFileName"), StringC("aLogFile"));
    EXPECT_FALSE(doc->Set("LogFileName", PVvalT::InitString("")));
}

TEST_F(Document, PageDeletionsKeepTheFirstOrAFreshPage) {
    IterIdC it;
    PVvalT aux;
    doc->GetNew("Page", it, PVvalT::Null(), aux);
    doc->GetNew("Page", it, PVvalT::Null(), aux);
    // A new document already has one page, so two more make three.
    ASSERT_EQ(PageCount(), 3u);
    PVpageC* first = doc->PageOwner()->Pages()[0];
    doc->Set("DeleteAllPages", PVvalT::InitInt(1));
    ASSERT_EQ(PageCount(), 1u);
    EXPECT_EQ(doc->PageOwner()->Pages()[0], first);
    doc->Set("ClearObject", PVvalT::InitInt(1));
    ASSERT_EQ(PageCount(), 1u);
    EXPECT_NE(doc->PageOwner()->Pages()[0]->Name(), StringC("dummy"));
    EXPECT_NE(doc->PageOwner()->Pages()[0], first);
}

TEST_F(Document, PageNamesEscapeSeparatorsAndPagesAreWalked) {
    IterIdC it;
    PVvalT aux;
    doc->GetNew("Page", it, PVvalT::Null(), aux);
    doc->PageOwner()->Pages()[0]->SetName("a;b");
    doc->PageOwner()->Pages()[1]->SetName("c\\d");
    // A backslash goes before each ";" and each backslash inside a name, so the bare ";" is left
    // as the separator between names.
    EXPECT_EQ(Text("PageNames"), StringC("a\\;b;c\\\\d"));
    IterIdC walk;
    int n = 0;
    for (int ok = doc->GetFirst("Page", walk); ok && walk.IsValid(); ok = doc->GetNext(walk))
        ++n;
    EXPECT_EQ(n, 2);
    IterIdC on;
    doc->GetIterOnKid(on, "Page", doc->PageOwner()->Pages()[1]);
    EXPECT_EQ(on.GetObject(), doc->PageOwner()->Pages()[1]);
}

TEST_F(Document, TransactionsOfTheDocumentGoToItsOneHistory) {
    TransactionC* history = doc->History();
    ASSERT_NE(history, nullptr);
    EXPECT_TRUE(doc->Set("XactionBegin", PVvalT::InitString("Step")));
    XactionIDC r;
    r.SetName("r");
    history->AddRecord(r);
    EXPECT_TRUE(doc->Set("XactionEnd", PVvalT::InitString("Step")));
    // The record added between begin and end makes one step; Undo moves that step to the redo list
    // and Redo moves it back.
    ASSERT_EQ(history->UndoHistory().size(), 1u);
    doc->Set("Undo", PVvalT::Null());
    EXPECT_EQ(history->RedoHistory().size(), 1u);
    doc->Set("Redo", PVvalT::Null());
    EXPECT_EQ(history->UndoHistory().size(), 1u);
}
