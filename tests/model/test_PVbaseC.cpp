/*
 * Exercises the base object and its property map: flags, uids, snapshots, copies, owner links and
 * the search for objects that answer a name. Built-in names and user properties share Get and Set,
 * but a user property must first be made with GetNew or AddProp. Results come back through an
 * output value, and several tests preload it with a number to see that a call with nothing to give
 * leaves it alone.
 */
#include "model/PVbaseC.h"
#include "model/PVcontainerC.h"
#include "model/PVpropsC.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

// EXPECT and not ASSERT, because ASSERT needs a function returning void. After a failed Get it
// goes on and returns whatever the fresh value converts to.
int32_t getInt(PVbaseC& o, const char* name) {
    PVvalT v;
    EXPECT_TRUE(o.Get(name, v)) << name;
    return v.AsInt();
}

// A defaults registry holding "UidModifier" only.
int32_t gUidModifier = 0;
// Reads gUidModifier on each call, so a test can change the modifier without installing the reader
// again.
bool readBaseDefault(const char* name, PVvalT& out) {
    if (StringC(name) != StringC("UidModifier")) return false;
    out.SetInt(gUidModifier);
    return true;
}

} // namespace

TEST(PVbaseC, NewObjectsHavePositiveDistinctUids) {
    PVbaseC a, b;
    EXPECT_GT(a.Uid(), 0);
    EXPECT_GT(b.Uid(), 0);
    EXPECT_NE(a.Uid(), b.Uid());
    EXPECT_EQ(a.TypeName(), StringC("Default"));
    EXPECT_EQ(a.GoTypeId(), -1);
    EXPECT_TRUE(a.IsAlive());
}

TEST(PVbaseC, FlagPropertiesReadAndWrite) {
    // The rows run in order on one object, so each starts from the flags the row before left.
    // InvisibleTemp adds 0x800000 to 0x400 only if the object was visible, and that mark lets
    // switching it off restore 0. Moveable and Selectable are stored inverted: writing 0 sets
    // 0x2000 or 0x20000. The real 1.0 answers 0 yet leaves 0x20000 set, so an answer of 0 does not
    // mean unchanged flags.
    struct Step {
        const char* name;
        PVvalT value;
        int answer;
        int32_t flagsAfter;
    } steps[] = {
        {"Invisible", PVvalT::InitInt(1), 1, 0x400},
        {"InvisibleTemp", PVvalT::InitInt(1), 1, 0x400}, // already invisible: nothing to undo later
        {"InvisibleTemp", PVvalT::InitInt(0), 1, 0x400}, // stays invisible
        {"Invisible", PVvalT::InitInt(0), 1, 0},
        {"InvisibleTemp", PVvalT::InitInt(1), 1, 0x800400},
        {"InvisibleTemp", PVvalT::InitInt(0), 1, 0},
        {"Moveable", PVvalT::InitInt(0), 1, 0x2000},
        {"Moveable", PVvalT::InitInt(1), 1, 0},
        {"SelectableTemp", PVvalT::InitInt(0), 1, 0x60000},
        {"SelectableTemp", PVvalT::InitInt(1), 1, 0},
        {"Selectable", PVvalT::InitString("FALSE"), 1, 0x20000},
        {"SelectableTemp", PVvalT::InitInt(0), 1, 0x20000}, // user's choice stays, no overlay
        {"SelectableTemp", PVvalT::InitInt(1), 1, 0x20000},
        {"Selectable", PVvalT::InitChars("TRUE"), 1, 0},
        {"Selectable", PVvalT::InitReal(1.0), 0, 0x20000},
        {"Selectable", PVvalT::InitInt(1), 1, 0},
    };
    PVbaseC o;
    for (const Step& s : steps) {
        EXPECT_EQ(o.Set(s.name, s.value), s.answer) << s.name;
        EXPECT_EQ(o.Flags(), s.flagsAfter) << s.name;
    }
    o.SetFlags(0x400 | 0x2000 | 0x20000 | 0x40000 | 0x800000);
    EXPECT_EQ(getInt(o, "Invisible"), 1);
    EXPECT_EQ(getInt(o, "InvisibleTemp"), 1);
    EXPECT_EQ(getInt(o, "Moveable"), 0);
    EXPECT_EQ(getInt(o, "Selectable"), 0);
    EXPECT_EQ(getInt(o, "SelectableTemp"), 0);
}

TEST(PVbaseC, NameTypeAndUid) {
    PVbaseC o;
    EXPECT_TRUE(o.Set("Name", PVvalT::InitChars("Box 1")));
    PVvalT v;
    ASSERT_TRUE(o.Get("Name", v));
    EXPECT_EQ(v.Type(), PVstrE);
    EXPECT_EQ(v.AsString(), StringC("Box 1"));
    ASSERT_TRUE(o.Get("Type", v));
    EXPECT_EQ(v.AsString(), StringC("Default"));
    EXPECT_TRUE(o.Set("Uid", PVvalT::InitInt(1234)));
    EXPECT_EQ(getInt(o, "Uid"), 1234);
    EXPECT_EQ(o.Set("NoSuchName", PVvalT::InitInt(1)), 0);
    PVvalT untouched = PVvalT::InitInt(77);
    EXPECT_EQ(o.Get("NoSuchName", untouched), 0);
    EXPECT_TRUE(untouched.IsInt(77));
}

TEST(PVbaseC, UidModifierAndNegativeUids) {
    PVbaseC::SetGlobalDefaultReader(readBaseDefault);
    PVbaseC o;
    // The uid is modifier plus value, and a negative sum is lifted by 2^31: 0 - 1 gives
    // 2147483647, and -20 + 5 = -15 gives 2147483633.
    struct Case {
        int32_t modifier, value, expected;
    } cases[] = {{0, -1, 2147483647}, {10, 5, 15}, {-20, 5, 2147483633}};
    for (const auto& c : cases) {
        gUidModifier = c.modifier;
        o.Set("Uid", PVvalT::InitInt(c.value));
        EXPECT_EQ(o.Uid(), c.expected) << c.modifier << " " << c.value;
    }
    // A sum that leaves nothing draws a new uid.
    gUidModifier = 0;
    // INT32_MIN plus 2^31 is 0, and a uid must be positive.
    o.Set("Uid", PVvalT::InitInt(INT32_MIN));
    EXPECT_GT(o.Uid(), 0);
    // The reader belongs to the class, not to o, so it would otherwise stay in force for later
    // tests.
    PVbaseC::SetGlobalDefaultReader(nullptr);
}

TEST(PVbaseC, SelfSnapshotBlock) {
    PVbaseC o;
    o.SetName("say \"hi\"");
    o.SetUidValue(4242);
    PVvalT out;
    // The string argument becomes the first operand of each set line; without it goId is written.
    ASSERT_TRUE(o.Get("SelfSnapshot", out, PVvalT::InitString("pageId")));
    EXPECT_EQ(out.AsString(), StringC("// Base Class Object:\n\tset(pageId, \"Name\", \"say \\\"hi\\\"\");\n"
                                      "\tset(pageId, \"Uid\", 4242);\n"));
    // A fresh output value receives chars, while one already holding a string, like text below,
    // gets a string.
    PVvalT fresh;
    ASSERT_TRUE(o.Get("SelfSnapshot", fresh));
    EXPECT_EQ(fresh.Type(), PVcharE);
    EXPECT_NE(fresh.AsString().Find("set(goId, \"Uid\", 4242)"), -1);
    PVvalT text = PVvalT::InitString("old");
    ASSERT_TRUE(o.Get("SelfSnapshot", text));
    EXPECT_EQ(text.Type(), PVstrE);
    // With the argument 0 the name is a user property's.
    PVvalT untouched = PVvalT::InitInt(5);
    EXPECT_EQ(o.Get("SelfSnapshot", untouched, PVvalT::InitInt(0)), 0);
    EXPECT_TRUE(untouched.IsInt(5));
    // A long name is written whole.
    o.SetName(StringC(std::string(10000, 'n')));
    ASSERT_TRUE(o.Get("Snapshot", out));
    EXPECT_GT(out.AsString().length(), 10000u);
}

TEST(PVbaseC, UserPropertiesThroughGetNew) {
    PVbaseC o;
    IterIdC h;
    PVvalT name = PVvalT::InitString("Color");
    PVvalT seven = PVvalT::InitInt(7);
    PVvalT args = PVvalT::InitList({&name, &seven});
    ASSERT_TRUE(o.GetNew("Property", h, args));
    EXPECT_TRUE(h.IsValid());
    EXPECT_EQ(h.Kind(), IterIdC::KindPropertyE);
    EXPECT_EQ(h.Issuer(), o.Props());
    // The name already exists, so a second request fails and the value stays 7.
    EXPECT_EQ(o.GetNew("Property", h, args), 0);
    EXPECT_EQ(o.GetNew("Prop", h, PVvalT::InitString("")), 0);
    EXPECT_EQ(o.GetNew("Prop", h, PVvalT::InitList({})), 0);
    EXPECT_EQ(getInt(o, "Color"), 7);
    // Only "Moveable" among names beginning with M is the flag.
    ASSERT_TRUE(o.GetNew("Prop", h, PVvalT::InitString("Mode")));
    EXPECT_TRUE(o.Set("Mode", PVvalT::InitInt(3)));
    EXPECT_EQ(getInt(o, "Mode"), 3);
    // A property without a value answers nothing yet.
    ASSERT_TRUE(o.GetNew("Prop", h, PVvalT::InitString("Empty")));
    PVvalT untouched = PVvalT::InitInt(8);
    EXPECT_EQ(o.Get("Empty", untouched), 0);
    EXPECT_TRUE(untouched.IsInt(8));
    // Set never creates.
    EXPECT_EQ(o.Set("Other", PVvalT::InitInt(1)), 0);
}

TEST(PVbaseC, CopyHasNewUidNoOwnerAndOwnProperties) {
    PVcontainerC owner;
    auto* o = new PVbaseC;
    owner.SetKidMaskWord(-1);
    owner.AddKid(o);
    // 0x100 and 0x200 do not survive the copy: 0x700 becomes 0x400.
    o->SetFlags(0x100 | 0x200 | 0x400);
    IterIdC h;
    o->GetNew("Prop", h, PVvalT::InitString("Width"));
    o->Set("Width", PVvalT::InitInt(3));
    PVbaseC copy(*o);
    EXPECT_NE(copy.Uid(), o->Uid());
    EXPECT_EQ(copy.OwnerLink(), nullptr);
    EXPECT_EQ(copy.Flags(), 0x400);
    EXPECT_EQ(getInt(copy, "Width"), 3);
    copy.Set("Width", PVvalT::InitInt(9));
    EXPECT_EQ(getInt(*o, "Width"), 3);
}

TEST(PVbaseC, ApplicationOwnerHandle) {
    PVcontainerC window;
    window.SetKidMaskWord(-1);
    auto* vo = new PVbaseC;
    window.AddKid(vo);
    PVbaseC obj;
    PVvalT out = PVvalT::InitInt(1);
    // Without an application owner Get still answers 1 but leaves out alone, so only the type of
    // out tells whether a handle was written.
    EXPECT_EQ(obj.Get("ApplicationOwner", out), 1);
    EXPECT_TRUE(out.IsInt(1));
    obj.SetApplicationOwner(vo);
    ASSERT_EQ(obj.Get("ApplicationOwner", out), 1);
    ASSERT_EQ(out.Type(), PViterE);
    EXPECT_EQ(out.IterPtr()->GetObject(), vo);
    EXPECT_EQ(obj.FindApplicationOwner(), vo);
}

TEST(PVbaseC, CollectAnsweringObjectsUpAndDown) {
    PVcontainerC top;
    top.SetKidMaskWord(-1);
    auto* middle = new PVcontainerC;
    middle->SetKidMaskWord(-1);
    top.AddKid(middle);
    auto* leaf = new PVbaseC;
    middle->AddKid(leaf);
    auto* answering = new PVbaseC;
    top.AddKid(answering);
    IterIdC h;
    PVvalT name = PVvalT::InitString("MarkerId"), id = PVvalT::InitInt(7);
    answering->GetNew("Prop", h, PVvalT::InitList({&name, &id}));

    std::vector<PVbaseC*> found;
    // The value holds the address of found, so hits land in this vector and it must outlive the
    // calls.
    PVvalT list = PVvalT::InitVoidPtr(&found);
    PVvalT value;
    int flag = 0;
    int answer =
        pvs_collect_answering_objects(leaf, 0, "Get", "MarkerId", PVvalT::InitInt(4), value, list, flag);
    // The return value is no count of hits: it is 0 here though one object is found. From leaf,
    // answering can only be reached by going up through middle to top and down again.
    EXPECT_EQ(answer, 0);
    ASSERT_EQ(found.size(), 1u);
    EXPECT_EQ(found[0], answering);
    EXPECT_EQ(flag, 1);
    found.clear();
    // Starting at the object that has the property gives 5 instead.
    EXPECT_EQ(
        pvs_collect_answering_objects(answering, 0, "Get", "MarkerId", PVvalT::InitInt(4), value, list, flag),
        5);
    EXPECT_EQ(pvs_collect_answering_objects(answering, 0, "Peek", "MarkerId", PVvalT(), value, list, flag),
              0);
}

TEST(PVpropsC, AddPropKeepsExistingAndRemoves) {
    PVpropsC map;
    EXPECT_TRUE(map.AddProp("A", PVvalT::InitInt(1), 8));
    // A duplicate add changes neither value nor flags: 1 and 8 stay.
    EXPECT_FALSE(map.AddProp("A", PVvalT::InitInt(2), 0));
    EXPECT_EQ(map.GetProp("A").AsInt(), 1);
    EXPECT_EQ(map.FindProp("A")->Flags(), 8);
    EXPECT_TRUE(map.GetProp("B").IsNull());
    EXPECT_TRUE(map.RemoveProp("A"));
    EXPECT_FALSE(map.RemoveProp("A"));
    EXPECT_EQ(map.Count(), 0);
}

TEST(PVpropsC, SetChangesOnlyDifferentValuesAndHonoursFlags) {
    PVpropsC map;
    map.AddProp("Text", PVvalT::InitString("x"), 8);
    // Chars "x" count as equal to the stored string "x", so Set answers 0 and keeps the flags. A
    // different value answers 1, and the third argument, 2, replaces them.
    EXPECT_EQ(map.Set("Text", PVvalT::InitChars("x")), 0);
    EXPECT_EQ(map.FindProp("Text")->Flags(), 8);
    EXPECT_EQ(map.Set("Text", PVvalT::InitChars("y"), PVvalT::InitInt(2)), 1);
    EXPECT_EQ(map.FindProp("Text")->Flags(), 2);
    EXPECT_EQ(map.GetSnapshot("goId"), StringC(""));
}

// Lines come out in name order, so a_real precedes b_int although it was added later. The
// unsigned, list and excluded entries write nothing. A rectangle's first Init argument moves to
// the end: 1, 2, 3, 4 is written as 2, 3, 4, 1.
TEST(PVpropsC, SnapshotLines) {
    PVpropsC map;
    map.AddProp("b_int", PVvalT::InitInt(-3), 0);
    map.AddProp("a_real", PVvalT::InitReal(1.5), 0);
    map.AddProp("c_quoted", PVvalT::InitString("say \"hi\"\n"), PROPformatForZSL);
    // These quotes already carry backslashes, so they are not escaped a second time.
    map.AddProp("d_raw", PVvalT::InitString("C:\\\"dir\\\""), 0);
    map.AddProp("e_color", PVvalT::InitColor(4), PROPcommentedOut);
    map.AddProp("f_rect", PVvalT::InitRect(PVrectT::Init(1, 2, 3, 4)), 0);
    map.AddProp("g_unsigned", PVvalT::InitUnsigned(1), 0);
    map.AddProp("h_list", PVvalT::InitList({}), 0);
    map.AddProp("i_excluded", PVvalT::InitInt(1), PROPsnapShotExclude);
    map.AddProp("j_lazy", PVvalT::InitInt(2), PROPlazyReference);
    // A bare quote and a newline are escaped even with flags 0, so the text cannot end its literal
    // early.
    map.AddProp("k_unsafe", PVvalT::InitString("a\");\nevil();//"), 0);
    EXPECT_EQ(map.GetSnapshot("v"), StringC("\tset(v, \"a_real\", 1.500000);\n"
                                            "\tset(v, \"b_int\", -3);\n"
                                            "\tset(v, \"c_quoted\", \"say \\\"hi\\\"\\n\");\n"
                                            "\tset(v, \"d_raw\", \"C:\\\"dir\\\"\");\n"
                                            "\t //set(v, \"e_color\", 4);\n"
                                            "\tset(v, \"f_rect\", list(2, 3, 4, 1));\n"
                                            "\tset(v, \"j_lazy\", 2);\n"
                                            "\tset(v, \"k_unsafe\", \"a\\\");\\nevil();//\");\n"));
    // Changing a commented-out entry writes it from then on.
    map.Set("e_color", PVvalT::InitColor(5));
    // The tab directly before set tells a live line from the commented form, which has // between
    // them.
    EXPECT_NE(map.GetSnapshot("v").Find("\tset(v, \"e_color\", 5);\n"), -1);
}

TEST(PVpropsC, LongTextsAreWrittenWhole) {
    PVpropsC map;
    std::string big(5000, 'x');
    map.AddProp("big", PVvalT::InitString(StringC(big)), PROPformatForZSL);
    // Nothing in big needs escaping, so the length is exact: 5000 plus 20 for the text around it.
    EXPECT_EQ(map.GetSnapshot("v").length(), big.size() + std::string("\tset(v, \"big\", \"\");\n").size());
}

TEST(PVpropsC, HandleWalkInNameOrderAndEntryCommands) {
    PVbaseC o;
    IterIdC h;
    EXPECT_EQ(o.GetFirst("Prop", h), 0);
    for (const char* n : {"Zeta", "Alpha", "Mid"})
        o.GetNew("Property", h, PVvalT::InitString(n));
    std::vector<std::string> names;
    PVpropsC* map = o.Props();
    for (int ok = o.GetFirst("Property", h); ok; ok = map->GetNext(h)) {
        PVvalT name;
        ASSERT_TRUE(map->GetIter("Name", name, h, PVvalT::Null()));
        names.push_back(name.AsString().str());
    }
    EXPECT_EQ(names, (std::vector<std::string>{"Alpha", "Mid", "Zeta"}));

    // The walk has run h past the last entry, so it is fetched again and stands on Alpha.
    ASSERT_TRUE(o.GetFirst("Prop", h));
    EXPECT_TRUE(map->SetIter("Value", PVvalT::InitInt(5), h, PVvalT::Null()));
    EXPECT_EQ(map->GetProp("Alpha").AsInt(), 5);
    // The copied handle stands on the same entry, so deleting through h has to clear both.
    IterIdC other(h);
    EXPECT_TRUE(other.IsValid());
    EXPECT_TRUE(map->SetIter("Delete", PVvalT::Null(), h, PVvalT::Null()));
    // Handles that stood on the erased entry are cleared, never left on freed memory.
    EXPECT_FALSE(other.IsValid());
    EXPECT_FALSE(h.IsValid());
    EXPECT_EQ(map->Count(), 2);
    PVvalT out;
    EXPECT_EQ(map->GetIter("Name", out, other, PVvalT::Null()), 0);
}

TEST(PVpropsC, CopyHasItsOwnEntries) {
    PVpropsC map;
    map.AddProp("A", PVvalT::InitString("one"), PROPformatForZSL);
    PVpropsC copy(map);
    EXPECT_NE(copy.Uid(), map.Uid());
    // Set without a flags argument keeps PROPformatForZSL on the changed entry.
    copy.Set("A", PVvalT::InitString("two"));
    EXPECT_EQ(map.GetProp("A").AsString(), StringC("one"));
    EXPECT_EQ(copy.FindProp("A")->Flags(), PROPformatForZSL);
}
