/*
 * Runs changes on a page through its undo history and checks what undo and redo bring back. A
 * change to a box answers a record holding undo and redo scripts. The tests put such records
 * between Begin and End on the page's history, then call Undo and Redo and compare the live kids,
 * the history sizes, the returned state bits or the calls a kid noted. One file-level value stands
 * for a global default, read through a callback that the fixture installs after building its page
 * and takes out again before the world is torn down.
 */
#include "../model/ObjectWorld.h"

#include "model/TransactionC.h"

#include <functional>
#include <string>

namespace {

// A box that leaves deleting to its container, as shapes do.
class PlainBoxC : public TestGoC {
public:
    PlainBoxC() : TestGoC("Box", 2) {}
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        // Answers success without passing the name on, so nothing in the box itself changes on a
        // delete or undelete.
        if (name == StringC("Delete") || name == StringC("Undelete")) return 1;
        return TestGoC::Set(name, value, arg, aux);
    }
};

// A page whose boxes are plain boxes.
class PlainPageC : public TestGoC {
public:
    PlainPageC() : TestGoC("Page", 25) {}
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override {
        if (kind != StringC("Box")) return TestGoC::GetNew(kind, it, args, aux);
        // The insert record serves only to reach the new box. It is not added to the history, so
        // boxes made by the setup script are not undoable steps.
        XactionIDC rec = AddKid(new PlainBoxC);
        it.Assign(rec.Object());
        return 1;
    }
};

// A kid that answers the replay's own names and notes, in order, every name set on it.
class NotingGoC : public TestGoC {
public:
    NotingGoC() : TestGoC("Box", 2) {}
    std::string log;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        static const char* const noted[] = {"PreUndoRedo", "PostUndoRedo", "Highlite", "Unhighlite", "Mark"};
        for (const char* n : noted) {
            // Names outside the list fall through to the base class. Mark also notes its value, so
            // setting it to x adds "Mark:x;".
            if (name != StringC(n)) continue;
            log += std::string(n) + (name == StringC("Mark") ? ":" + value.AsString().str() : "") + ";";
            return 1;
        }
        return TestGoC::Set(name, value, arg, aux);
    }
};

// The value the global default "MultipleHistories" has for the test; null means not defined.
PVvalT gMultipleHistories;

bool readTestDefault(const char* name, PVvalT& out) {
    // False means the default is not defined, which keeps an unset value distinct from a defined
    // 0.
    if (std::string(name) != "MultipleHistories" || gMultipleHistories.IsNull()) return false;
    out = gMultipleHistories;
    return true;
}

// A page that owns its undo history, with boxes a, b, c named "A", "B", "C".
class UndoPage : public ObjectWorld {
public:
    PVgocC* page = nullptr;
    TransactionC* history = nullptr;

    void SetUp() override {
        ObjectWorld::SetUp();
        root->AddKid(new PlainPageC);
        Run("decl page, a, b, c; page = get_first(get_pvs(), \"Kid\"); set(page, \"IsXactionOwner\", 1);"
            "a = get_new(page, \"Box\"); set(a, \"Name\", \"A\");"
            "b = get_new(page, \"Box\"); set(b, \"Name\", \"B\");"
            "c = get_new(page, \"Box\"); set(c, \"Name\", \"C\");");
        page = dynamic_cast<PVgocC*>(ObjectOf("page"));
        ASSERT_NE(page, nullptr);
        history = page->Xaction();
        ASSERT_NE(history, nullptr);
        PVbaseC::SetGlobalDefaultReader(readTestDefault);
        // The value is global and outlives a test, and one test leaves it at 0, so each test
        // starts by making it undefined.
        gMultipleHistories.SetNull();
    }
    void TearDown() override {
        PVbaseC::SetGlobalDefaultReader(nullptr);
        ObjectWorld::TearDown();
    }

    // A property write through a script handle, answering the step's undo record.
    XactionIDC SetRecorded(const char* variable, const char* name, const PVvalT& value) {
        PVvalT handle = Eval(variable);
        EXPECT_NE(handle.IterPtr(), nullptr) << variable;
        // A gtest ASSERT cannot be used in a function that returns a value, so a bad handle is
        // reported above and an empty record returned, which Record then rejects.
        if (!handle.IterPtr()) return XactionIDC();
        IterIdC it(*handle.IterPtr());
        PVvalT aux;
        EXPECT_TRUE(pvs_set_property(it, name, value, PVvalT::Null(), nullptr, &aux)) << name;
        return aux.GetXaction();
    }

    // One editing step as the editing operations record it.
    void Record(const char* name, const XactionIDC& record) {
        ASSERT_FALSE(record.IsEmpty()) << name;
        history->Begin(name);
        history->AddRecord(record);
        history->End(name);
    }

    // What the page shows: every live kid in display order, with its uid, name and status.
    std::string Shown() {
        std::string s;
        IterIdC walk;
        // Walking in display order makes a pure reordering visible as a different string. A box C
        // given uid 4242 shows as "4242:C ".
        for (int ok = page->GetFirst("DisplayOrder", walk); ok && walk.IsValid(); ok = page->GetNext(walk)) {
            PVbaseC* kid = walk.GetObject();
            if (kid->IsDeleted()) continue;
            s += std::to_string(kid->Uid()) + ":" + kid->Name().str() + " ";
        }
        return s;
    }
};

} // namespace

TEST_F(UndoPage, UndoAndRedoReplayEveryKindOfStepThroughTheScriptFunction) {
    // Each run makes its change at once and returns the record for it. The steps build on each
    // other: Send Backward follows Bring to Front, so box a has something behind it to move past.
    // The new name holds quotes, a backslash and a line break, which must survive being written
    // into a script.
    struct Step {
        const char* name;
        std::function<XactionIDC(UndoPage&)> run;
    } const steps[] = {
        {"Insert Box", [](UndoPage& t) { return t.page->AddKid(new PlainBoxC); }},
        {"Delete", [](UndoPage& t) { return t.SetRecorded("b", "Delete", PVvalT::InitInt(1)); }},
        {"Name",
         [](UndoPage& t) { return t.SetRecorded("a", "Name", PVvalT::InitString("A \"new\"\\\nname")); }},
        {"Uid", [](UndoPage& t) { return t.SetRecorded("c", "Uid", PVvalT::InitInt(4242)); }},
        {"Bring to Front", [](UndoPage& t) { return t.SetRecorded("a", "MoveToFront", PVvalT::InitInt(1)); }},
        {"Send Backward", [](UndoPage& t) { return t.SetRecorded("a", "MoveBack", PVvalT::InitInt(1)); }},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const std::string before = Shown();
        Record(step.name, step.run(*this));
        const std::string after = Shown();
        // A step that changed nothing visible would make the comparisons below pass without
        // proving anything.
        ASSERT_NE(after, before);
        EXPECT_TRUE(history->Undo() & TransactionC::StateDoneE);
        EXPECT_EQ(Shown(), before);
        EXPECT_EQ(history->RedoHistory().front().Name(), StringC(step.name));
        EXPECT_TRUE(history->Redo() & TransactionC::StateDoneE);
        EXPECT_EQ(Shown(), after);
        // Once more: records and handles stay good over repeated replays.
        history->Undo();
        EXPECT_EQ(Shown(), before);
        history->Redo();
        EXPECT_EQ(Shown(), after);
    }
    // All six steps back, newest first.
    while (history->Undo() & TransactionC::StateDoneE) {
    }
    // The size equals the number of steps only because creating a, b and c left nothing in the
    // history.
    EXPECT_EQ(history->RedoHistory().size(), std::size(steps));
    EXPECT_EQ(Eval("get(a, \"Name\")").AsString(), StringC("A"));
    EXPECT_NE(ObjectOf("c")->Uid(), 4242);
}

TEST_F(UndoPage, EmptyHistoriesAnswerWithoutTheDoneBit) {
    EXPECT_EQ(history->Undo(), 0);
    EXPECT_EQ(history->Redo(), 0);
    Record("Name", SetRecorded("a", "Name", PVvalT::InitString("X")));
    EXPECT_EQ(history->Undo(), TransactionC::StateDoneE | TransactionC::StateCanRedoE);
    // With nothing left to undo the done bit is missing, but the step undone before can still be
    // redone, so the answer is not 0.
    EXPECT_EQ(history->Undo(), TransactionC::StateCanRedoE);
    EXPECT_EQ(history->Redo(), TransactionC::StateDoneE | TransactionC::StateCanUndoE);
}

TEST_F(UndoPage, RecordsReplayLastFirstNestedBeforeRecordsOnUndoAndAfterOnRedo) {
    Run("decl order; order = \"\";");
    // These records name no object. Their scripts only append a mark to the script variable order,
    // which spells out the replay sequence.
    auto record = [](const char* mark) {
        XactionIDC r;
        r.SetUndoScript(StringC("order = strcat(order, \"u") + mark + "\");\n");
        r.SetRedoScript(StringC("order = strcat(order, \"r") + mark + "\");\n");
        return r;
    };
    history->Begin("A");
    history->AddRecord(record("1"));
    history->AddRecord(record("2"));
    history->Begin("B");
    history->AddRecord(record("3"));
    history->End("B");
    history->End("A");
    history->Undo();
    EXPECT_EQ(Eval("order").AsString(), StringC("u3u2u1"));
    Run("order = \"\";");
    history->Redo();
    // Redo is not the mirror of undo: the outer records again run last first, 2 before 1, and the
    // nested 3 comes after them.
    EXPECT_EQ(Eval("order").AsString(), StringC("r2r1r3"));
}

TEST_F(UndoPage, AFailingScriptStillMovesTheTransaction) {
    XactionIDC broken;
    // The undo script does not parse, while the redo script parses but calls an unknown function,
    // so both kinds of failure are covered.
    broken.SetUndoScript("set(goId, \"Name\", ;\n");
    broken.SetRedoScript("no_such_function(goId);\n");
    Record("Broken", broken);
    EXPECT_TRUE(history->Undo() & TransactionC::StateDoneE);
    EXPECT_TRUE(history->UndoHistory().empty());
    EXPECT_TRUE(history->Redo() & TransactionC::StateDoneE);
    EXPECT_EQ(history->UndoHistory().size(), 1u);
}

TEST_F(UndoPage, BeginEmptiesTheRedoHistoryOnlyWhenMultipleHistoriesIsZero) {
    struct Case {
        PVvalT setting;
        size_t redoLeft;
    } const cases[] = {{PVvalT(), 1}, {PVvalT::InitInt(1), 1}, {PVvalT::InitInt(0), 0}};
    // An undefined setting counts like 1 and keeps the undone step; only a defined 0 drops it.
    for (const Case& c : cases) {
        gMultipleHistories = c.setting;
        Record("Name", SetRecorded("a", "Name", PVvalT::InitString("X")));
        history->Undo();
        ASSERT_EQ(history->RedoHistory().size(), 1u);
        history->Begin("Next");
        EXPECT_EQ(history->RedoHistory().size(), c.redoLeft) << c.setting.AsInt();
        history->Clear("Next");
        // Clean-up for the next case, which expects exactly one step to redo. Redoing and then
        // undoing everything gathers the steps in the redo history and gives box a its old name
        // back. A Begin with the setting at 0 then empties that history.
        while (history->Redo() & TransactionC::StateDoneE) {
        }
        while (history->Undo() & TransactionC::StateDoneE) {
        }
        while (history->RedoHistory().size()) {
            gMultipleHistories = PVvalT::InitInt(0);
            history->Begin("Drop");
            history->Clear("Drop");
        }
    }
}

TEST_F(UndoPage, HighlitedObjectIsHighlitedAgainUnlessTheRecordSaysNoDraw) {
    struct Case {
        int32_t flags;
        std::string log;
        bool highlitedAfter;
    } const cases[] = {
        {0, "Unhighlite;PreUndoRedo;Mark:x;PostUndoRedo;Highlite;", true},
        {XactionIDC::FlagNoDrawE, "Unhighlite;PreUndoRedo;Mark:x;PostUndoRedo;", false},
    };
    for (const Case& c : cases) {
        auto* kid = new NotingGoC;
        page->AddKid(kid);
        IterIdC handle;
        page->GetIterOn(handle, "Kid", kid);
        // Setting the flag directly keeps this preparation out of the kid's log.
        kid->SetFlagBits(PVbaseC::FlagHighlightedE, true);
        XactionIDC r;
        // The script reaches the kid as goId through this handle.
        r.Object().Assign(handle);
        r.SetUndoScript("set(goId, \"Mark\", \"x\");\n");
        r.SetFlags(c.flags);
        Record("Mark", r);
        history->Undo();
        EXPECT_EQ(kid->log, c.log) << c.flags;
        // The kid only notes Highlite and Unhighlite and leaves the flag alone, so the flag seen
        // here was not changed by its Set.
        EXPECT_EQ(kid->HasFlag(PVbaseC::FlagHighlightedE), c.highlitedAfter) << c.flags;
    }
}

TEST_F(UndoPage, RedoUsesItsOwnFlagsOnlyWhenTheyAskForIt) {
    auto* kid = new NotingGoC;
    page->AddKid(kid);
    IterIdC handle;
    page->GetIterOn(handle, "Kid", kid);
    kid->SetFlagBits(PVbaseC::FlagHighlightedE, true);
    XactionIDC r;
    r.Object().Assign(handle);
    r.SetRedoScript("set(goId, \"Mark\", \"r\");\n");
    r.SetFlags(0);
    r.SetRedoFlags(XactionIDC::FlagRedoFlagsE | XactionIDC::FlagNoDrawE);
    Record("Mark", r);
    history->Undo();
    // The undo ran with flags 0 and noted its own calls, ending with Highlite. Clearing the log
    // leaves just the redo's calls, where the missing Highlite shows that the redo flags were
    // used.
    kid->log.clear();
    history->Redo();
    EXPECT_EQ(kid->log, "Unhighlite;PreUndoRedo;Mark:r;PostUndoRedo;");
}
