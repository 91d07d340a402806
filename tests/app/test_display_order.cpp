/*
 * Checks how a page keeps its kids in display order, and whether the texts it hands out for undo,
 * saving and deletion rebuild or change those kids correctly. Most tests build a small page by
 * script, change it through set or a direct call, and read it back through get. A snapshot text is
 * only a function body, so each test wraps it in a defun whose parameter has the name the text
 * uses, then calls it on the page. The mode in the argument's call context selects the kind of
 * text.
 */
#include "../model/ObjectWorld.h"

#include "model/CallContextT.h"
#include "model/TransactionC.h"

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

namespace {

// A file that cannot be opened gives an empty string rather than an error, so a missing fixture
// shows up as a failed comparison with the produced text.
std::string fixture(const char* name) {
    std::ifstream in(std::string(PVS_FIXTURES) + "/app/" + name);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

// A page with three boxes a, b, c named "A", "B", "C".
class PageOfThree : public ObjectWorld {
protected:
    PVgocC* page = nullptr;
    // Kept in creation order, so 0, 1 and 2 stand for A, B and C however the page is reordered
    // later.
    std::vector<PVbaseC*> boxes;

    void SetUp() override {
        ObjectWorld::SetUp();
        Run("decl page, a, b, c; page = get_new(get_pvs(), \"Page\");"
            "a = get_new(page, \"Box\"); set(a, \"Name\", \"A\");"
            "b = get_new(page, \"Box\"); set(b, \"Name\", \"B\");"
            "c = get_new(page, \"Box\"); set(c, \"Name\", \"C\");");
        page = dynamic_cast<PVgocC*>(ObjectOf("page"));
        ASSERT_NE(page, nullptr);
        for (const char* v : {"a", "b", "c"})
            boxes.push_back(ObjectOf(v));
    }

    // Builds the comma-separated form that get(page, "DisplayOrder") answers, from indexes into
    // boxes. With uids 5, 6 and 7, the order {2, 0, 1} gives "7,5,6".
    std::string Uids(std::initializer_list<int> order) {
        std::string s;
        for (int i : order)
            s += (s.empty() ? "" : ",") + std::to_string(boxes[size_t(i)]->Uid());
        return s;
    }

    // Runs an undo or redo text the way the undo history replays it, on the record's object.
    void Replay(const StringC& script, const IterIdC& object) {
        // The record's text refers to its object as goId, hence the parameter name. Each call
        // defines the function again, so a redo replaces the undo text replayed before it.
        Run("defun PVSundoRedo(goId)\n{\n" + script.str() + "}");
        // Both the handle and the call's answer are freed here, the handle last because the call
        // still needs it.
        AvalT* handle = pvs_make_zsl_id_value(object);
        aval_free_value(Call("PVSundoRedo", {handle}));
        aval_free_value(handle);
    }
};

} // namespace

TEST_F(PageOfThree, DisplayOrderListsUidsBackToFront) {
    EXPECT_EQ(Eval("get(page, \"DisplayOrder\")").AsString().str(), Uids({0, 1, 2}));
    // The argument is the variable name to be written into the text, not the page itself.
    EXPECT_EQ(Eval("get(page, \"DisplayOrderSnapshot\", \"pageId\")").AsString().str(),
              "// Display order snapshot:\nset(pageId, \"DisplayOrder\", list(" + Uids({0, 1, 2}) + "));\n");
}

// The cases run one after another on the same page, so each starts from the order the last one
// left. Listed kids come first and the others follow in their old order: listing c, a leaves b
// last. From c, a, b, the list b, b, c then gives b, c, a, the repeated uid counting once.
TEST_F(PageOfThree, SettingDisplayOrderReordersAndNotifiesEveryKid) {
    struct Case {
        std::string list;
        std::string expected;
    } cases[] = {
        {"list(get(c, \"Uid\"), get(a, \"Uid\"))", Uids({2, 0, 1})},
        {"list(1, 2, 3)", Uids({2, 0, 1})}, // unknown uids: order kept
        {"list(get(b, \"Uid\"), get(b, \"Uid\"), get(c, \"Uid\"))", Uids({1, 2, 0})}, // one entry per kid
    };
    // Counts the set calls made so far. Every box must have been told exactly once per call, even
    // in the second case where the order does not change.
    int notified = 0;
    for (const auto& c : cases) {
        EXPECT_TRUE(Eval("set(page, \"DisplayOrder\", " + c.list + ")").IsInt(1)) << c.list;
        EXPECT_EQ(Eval("get(page, \"DisplayOrder\")").AsString().str(), c.expected) << c.list;
        notified += 1;
        for (PVbaseC* box : boxes)
            EXPECT_EQ(static_cast<TestGoC*>(box)->displayOrderChanged, notified);
    }
    // The draw-list walk follows the new order.
    EXPECT_EQ(Eval("get(get_first(page, \"DrawList\"), \"Name\")").AsString(), StringC("B"));
}

TEST_F(PageOfThree, DisplayOrderWalkSurvivesAReorder) {
    // The handle is taken while a is still first, before the order is reversed.
    Run("decl w; w = get_first(page, \"DisplayOrder\");");
    Run("set(page, \"DisplayOrder\", list(get(c, \"Uid\"), get(b, \"Uid\"), get(a, \"Uid\")));");
    // The handle still stands on a's entry, which is now drawn last.
    EXPECT_EQ(Eval("get(w, \"Name\")").AsString(), StringC("A"));
    EXPECT_TRUE(Eval("is_null(get_next(w))").IsInt(1));
}

// The expected texts read boxes[1] after the delete, so the test also relies on the removed kid
// staying alive as an object with its uid unchanged.
TEST_F(PageOfThree, DeletedMiddleKidComesBackInItsPlaceByUndo) {
    XactionIDC rec = page->DeleteKid(boxes[1]);
    ASSERT_FALSE(rec.IsEmpty());
    EXPECT_EQ(page->CountKids(), 2);
    EXPECT_EQ(Eval("get(page, \"DisplayOrder\")").AsString().str(), Uids({0, 2}));
    Replay(rec.UndoScript().AsString(), rec.Object());
    EXPECT_EQ(page->CountKids(), 3);
    EXPECT_EQ(Eval("get(page, \"DisplayOrder\")").AsString().str(), Uids({0, 1, 2}));
    // The "Kid" walk must find B second again too, not just the display order.
    EXPECT_EQ(Eval("get(get_next(get_first(page, \"Kid\")), \"Name\")").AsString(), StringC("B"));
    Replay(rec.RedoScript().AsString(), rec.Object());
    EXPECT_EQ(Eval("get(page, \"DisplayOrder\")").AsString().str(), Uids({0, 2}));
}

// Undoing the addition takes the kid off the page but keeps the object, so the record can still
// reach it and redo can put it back.
TEST_F(PageOfThree, UndoOfAnAdditionHidesTheKidAndRedoBringsItBack) {
    auto* added = new TestGoC("Box", 2);
    XactionIDC rec = page->AddKid(added);
    EXPECT_EQ(page->CountKids(), 4);
    Replay(rec.UndoScript().AsString(), rec.Object());
    EXPECT_EQ(page->CountKids(), 3);
    EXPECT_TRUE(rec.Object().IsValid());
    Replay(rec.RedoScript().AsString(), rec.Object());
    EXPECT_EQ(page->CountKids(), 4);
    // Comparing pointers proves that redo restores the same object and not a copy, and that it is
    // drawn last again.
    EXPECT_EQ(page->DrawList().back().Kid(), added);
}

TEST_F(PageOfThree, UndoBlocksReachTheirOwnKidsAfterAReorder) {
    Run("set(page, \"DisplayOrder\", list(get(c, \"Uid\"), get(a, \"Uid\"), get(b, \"Uid\")));");
    // The text an undo record keeps of the page's kids (mode 0: existing kids are found by a walk).
    StringC snapshot = Eval("get(page, \"KidSnapshot\", \"pageId\")").AsString();
    // Noted before the restore, because a block that landed on the wrong kid could change its uid
    // as well as its name.
    std::vector<int32_t> uids;
    for (PVbaseC* box : boxes)
        uids.push_back(box->Uid());
    // Spoils every name, so a kid that the restore misses keeps x, y or z and fails the check.
    Run("set(a, \"Name\", \"x\"); set(b, \"Name\", \"y\"); set(c, \"Name\", \"z\");");
    Run("defun restore(pageId) {\n" + snapshot.str() + "}");
    Run("restore(page);");
    const char* names[] = {"A", "B", "C"};
    for (size_t i = 0; i < boxes.size(); ++i) {
        EXPECT_EQ(boxes[i]->Name(), StringC(names[i])) << i;
        EXPECT_EQ(boxes[i]->Uid(), uids[i]) << i;
    }
}

// The generated loop asks for the first kid again on each pass, since the one it held has just
// been deleted. It ends when the page has none left.
TEST_F(PageOfThree, DeleteContentsSnapshotDeletesEveryKid) {
    StringC script = Eval("get(page, \"DeleteContentsSnapshot\", \"pageId\")").AsString();
    EXPECT_EQ(script,
              StringC("decl obj;\nobj = get_first(pageId, \"Kid\");\nwhile (obj) {\n"
                      "\tset(obj, \"Delete\", 1);\n\tobj = get_first(pageId, \"Kid\");\n\t} while(obj);\n"));
    Run("defun wipe(pageId) {\n" + script.str() + "}");
    Run("wipe(page);");
    EXPECT_EQ(page->CountKids(), 0);
    EXPECT_EQ(Eval("get(page, \"DisplayOrder\")").AsString(), StringC(""));
}

// With a mask, get answers 1 or 0 for that bit; without one it answers the whole state. The last
// check expects 4, a bit that neither mask, 24 or 8, touches.
TEST_F(PageOfThree, ClearingStateBitsClearsOnlyThose) {
    Run("set(page, \"GOCstateSet\", 8);");
    struct Case {
        int clear;
        bool has8, has16;
    } cases[] = {{8 | 16, false, false}, {8, false, false}};
    for (const auto& c : cases) {
        Run("set(page, \"GOCstateClear\", " + std::to_string(c.clear) + ");");
        EXPECT_EQ(Eval("get(page, \"GOCstate\", 8)").AsInt(), c.has8);
        EXPECT_EQ(Eval("get(page, \"GOCstate\", 16)").AsInt(), c.has16);
    }
    EXPECT_EQ(Eval("get(page, \"GOCstate\")").AsInt(), 4);
}

// Switching ownership on twice keeps the existing history, while switching it off and on again
// gives an empty one. The old pointer is not used after the switch-off; the page is asked again
// instead.
TEST_F(ObjectWorld, OwnershipSwitches) {
    Run("decl page; page = get_new(get_pvs(), \"Page\");");
    auto* page = dynamic_cast<PVgocC*>(ObjectOf("page"));
    ASSERT_NE(page, nullptr);
    Run("set(page, \"IsXactionOwner\", 1);");
    TransactionC* history = page->Xaction();
    ASSERT_NE(history, nullptr);
    history->Begin("A");
    history->End("A");
    Run("set(page, \"IsXactionOwner\", 1);");
    EXPECT_EQ(page->Xaction(), history);
    EXPECT_EQ(Eval("get(page, \"IsXactionOwner\")").AsInt(), 1);
    Run("set(page, \"IsXactionOwner\", 0); set(page, \"IsXactionOwner\", 1);");
    ASSERT_NE(page->Xaction(), nullptr);
    EXPECT_TRUE(page->Xaction()->UndoHistory().empty());
    Run("set(page, \"IsSelectOwner\", 1);");
    EXPECT_EQ(Eval("get(page, \"GOCstate\", 128)").AsInt(), 1);
    Run("set(page, \"IsSelectOwner\", 0);");
    EXPECT_EQ(Eval("get(page, \"GOCstate\", 128)").AsInt(), 0);
    EXPECT_FALSE(page->IsSelectOwner());
    Run("set(page, \"GetNewXaction\", 1);");
    EXPECT_EQ(Eval("get(page, \"GOCstate\", 8)").AsInt(), 1);
}

// The page of the snapshot texts: a group of two boxes, then a line.
class SnapshotPage : public ObjectWorld {
protected:
    PVgocC* page = nullptr;

    // The uids are set by hand so that the texts can be compared with fixed golden files. The page
    // ends up with kids 100 and 104, and group 100 with kids 101 and 102.
    void SetUp() override {
        ObjectWorld::SetUp();
        Run("decl page, g; page = get_new(get_pvs(), \"Page\");"
            "g = get_new(page, \"Group\"); set(g, \"Name\", \"g\"); set(g, \"Uid\", 100);"
            "set(get_new(g, \"Box\"), \"Uid\", 101);"
            "set(get_new(page, \"Line\"), \"Uid\", 104);");
        // The name is b"2, with a quote inside, so the texts have to escape it.
        Run("decl b2; b2 = get_new(g, \"Box\"); set(b2, \"Name\", \"b\\\"2\"); set(b2, \"Uid\", 102);");
        page = dynamic_cast<PVgocC*>(ObjectOf("page"));
        ASSERT_NE(page, nullptr);
    }
    // The argument points at the local context, so the context has to live until Get returns.
    // EXPECT is used because ASSERT cannot be used in a function that returns a value.
    std::string KidSnapshot(int32_t mode) {
        CallContextT ctx;
        ctx.operation = mode;
        PVvalT arg = PVvalT::InitString("pageId");
        arg.SetContext(&ctx);
        PVvalT out;
        EXPECT_TRUE(page->Get("KidSnapshot", out, arg));
        return out.AsString().str();
    }
};

TEST_F(SnapshotPage, KidLinesForEachMode) {
    struct Case {
        int32_t mode;
        const char* golden;
    } cases[] = {{0, "kid_snapshot_mode0.txt"}, {7, "kid_snapshot_mode7.txt"}, {8, "kid_snapshot_mode8.txt"}};
    for (const auto& c : cases)
        EXPECT_EQ(KidSnapshot(c.mode), fixture(c.golden)) << c.mode;
    // A script sees mode 0: its values carry no call context.
    EXPECT_EQ(Eval("get(page, \"KidSnapshot\", \"pageId\")").AsString().str(),
              fixture("kid_snapshot_mode0.txt"));
}

// Mode 8 text creates its kids with get_new, so it can fill an empty page; mode 0 text needs kids
// that already exist.
TEST_F(SnapshotPage, SavedTextRebuildsTheKidsInDisplayOrder) {
    Run("set(page, \"DisplayOrder\", list(104, 100));");
    std::string saved = KidSnapshot(8);
    Run("decl copy; copy = get_new(get_pvs(), \"Page\");");
    Run("defun rebuild(pageId) {\n" + saved + "}");
    Run("rebuild(copy);");
    auto* copy = dynamic_cast<PVgocC*>(ObjectOf("copy"));
    ASSERT_NE(copy, nullptr);
    // The kids come back in the saved display order, with their own kids.
    EXPECT_EQ(Eval("get(copy, \"DisplayOrder\")").AsString(), StringC("104,100"));
    EXPECT_EQ(Eval("get(get_first(copy, \"Kid\"), \"Type\")").AsString(), StringC("Line"));
    // Steps over the line to the group, then into it: its first kid is 101, and the next one
    // carries the quoted name.
    EXPECT_EQ(Eval("get(get_first(get_next(get_first(copy, \"Kid\")), \"Kid\"), \"Uid\")").AsInt(), 101);
    EXPECT_EQ(
        Eval("get(get_next(get_first(get_next(get_first(copy, \"Kid\")), \"Kid\")), \"Name\")").AsString(),
        StringC("b\"2"));
}

// The marker sits between a and b on purpose, so a walk that miscounts it would shift b's block.
TEST_F(ObjectWorld, MarkersAreNotWrittenYetKeepTheWalkAligned) {
    Run("decl page, a, m, b; page = get_new(get_pvs(), \"Page\");"
        "a = get_new(page, \"Box\"); set(a, \"Name\", \"A\"); m = get_new(page, \"Marker\");"
        "b = get_new(page, \"Box\"); set(b, \"Name\", \"B\");");
    auto* page = dynamic_cast<PVgocC*>(ObjectOf("page"));
    ASSERT_NE(page, nullptr);
    CallContextT save;
    save.operation = 8;
    PVvalT arg = PVvalT::InitString("pageId");
    arg.SetContext(&save);
    PVvalT saved;
    ASSERT_TRUE(page->Get("KidSnapshot", saved, arg));
    // Find answers -1 when the text is absent.
    EXPECT_EQ(saved.AsString().Find("Marker"), -1);
    EXPECT_EQ(saved.AsString().Find(StringC("\tset(goId0, \"Uid\", ") +
                                    StringC(std::to_string(ObjectOf("m")->Uid()))),
              -1);

    // Undo texts walk "Kid": the marker takes its step of the walk without a block, so b gets its own.
    StringC undo = Eval("get(page, \"KidSnapshot\", \"pageId\")").AsString();
    Run("set(a, \"Name\", \"x\"); set(b, \"Name\", \"y\");");
    Run("defun restore(pageId) {\n" + undo.str() + "}");
    Run("restore(page);");
    EXPECT_EQ(ObjectOf("a")->Name(), StringC("A"));
    EXPECT_EQ(ObjectOf("b")->Name(), StringC("B"));
    // Had the marker's step been left out, b's block would have landed here and named the marker
    // "B".
    EXPECT_EQ(ObjectOf("m")->Name(), StringC(""));
}

TEST_F(ObjectWorld, DeepKidsInSaveModesAreDeclared) {
    // at moves into each new group, which nests the seven groups inside one another instead of
    // making them siblings.
    Run("decl page, at; page = get_new(get_pvs(), \"Page\"); at = page;"
        "decl i; for (i = 0; i < 7; i = i + 1) { at = get_new(at, \"Group\"); }");
    auto* page = dynamic_cast<PVgocC*>(ObjectOf("page"));
    CallContextT ctx;
    ctx.operation = 8;
    PVvalT arg = PVvalT::InitString("pageId");
    arg.SetContext(&ctx);
    PVvalT out;
    ASSERT_TRUE(page->Get("KidSnapshot", out, arg));
    std::string text = out.AsString().str();
    for (int n = 0; n < 7; ++n) {
        std::string decl = "decl goId" + std::to_string(n) + ";\n";
        // Nesting level n uses the variable goIdn. All seven are assigned, but only goId5 and
        // goId6 get a declaration in this text.
        EXPECT_EQ(text.find(decl) != std::string::npos, n >= 5) << n;
        EXPECT_NE(text.find("goId" + std::to_string(n) + " = get_new("), std::string::npos) << n;
    }
}
