/*
 * Drives a tree of objects through script statements and compares the answers with the C++ objects
 * behind them. Run executes statements, Eval gives the value of an expression, and ObjectOf finds
 * the object a script variable refers to. Scripts make objects with get_new, walk them with
 * get_first and get_next, and use get and set on their properties; a call that cannot be answered
 * gives null. Handles can outlive their objects, so some tests remove objects and read through the
 * old handles. The last tests check numbers that are refused with a message.
 */
#include "ObjectWorld.h"

#include "model/PVpropsC.h"

#include <string>
#include <vector>

namespace {

// Turns a script list into strings so that a whole list can be compared at once. Null items show
// as "NULL", and a value that is not a list gives an empty vector.
std::vector<std::string> texts(const PVvalT& list) {
    std::vector<std::string> out;
    if (const PVvalT::ListT* items = list.GetList())
        for (const PVvalT* v : *items)
            out.push_back(v->IsNull() ? "NULL" : std::string(v->AsString().str()));
    return out;
}

} // namespace

TEST_F(ObjectWorld, BareObjectNameUidAndFlags) {
    // Selectable is set with the text "FALSE" and must read back as 0, just as Moveable does after
    // a numeric 0.
    Run("decl o; o = get_new(get_pvs(), \"Box\");"
        "set(o, \"Name\", \"first \\\"one\\\"\"); set(o, \"Uid\", 1234);"
        "set(o, \"Invisible\", 1); set(o, \"Moveable\", 0); set(o, \"Selectable\", \"FALSE\");");
    PVvalT got = Eval("list(get(o, \"Name\"), get(o, \"Uid\"), get(o, \"Invisible\"), get(o, \"Moveable\"),"
                      " get(o, \"Selectable\"), get(o, \"Type\"))");
    ASSERT_EQ(got.Type(), PVlistE);
    // v refers into got, so got has to stay alive while the items are read.
    const auto& v = *got.GetList();
    EXPECT_EQ(v[0]->AsString(), StringC("first \"one\""));
    EXPECT_EQ(v[1]->AsInt(), 1234);
    EXPECT_EQ(v[2]->AsInt(), 1);
    EXPECT_EQ(v[3]->AsInt(), 0);
    EXPECT_EQ(v[4]->AsInt(), 0);
    EXPECT_EQ(v[5]->AsString(), StringC("Box"));
    PVbaseC* o = ObjectOf("o");
    ASSERT_NE(o, nullptr);
    // The whole flag word is compared, 0x22400, so an additional bit left by get_new or by one of
    // the sets would fail here too.
    EXPECT_EQ(o->Flags(), 0x400 | 0x2000 | 0x20000);
    // A name nobody answers reads nothing and a write of it answers nothing.
    EXPECT_TRUE(Eval("is_null(get(o, \"NoSuch\"))").IsInt(1));
    EXPECT_TRUE(Eval("is_null(set(o, \"NoSuch\", 1))").IsInt(1));
    EXPECT_TRUE(Eval("set(o, \"Name\", \"x\")").IsInt(1));
}

TEST_F(ObjectWorld, ArgumentsAndBadCalls) {
    Run("decl o; o = get_new(get_pvs(), \"Box\");");
    // isNull is the expected outcome. A wrong argument type, a missing argument and an 80
    // character name all answer null without stopping the script, while surplus arguments after a
    // valid name do not spoil the read.
    struct Case {
        std::string expression;
        bool isNull;
    } cases[] = {
        {"get(o, 5)", true},
        {"get(5, \"Name\")", true},
        {"get_first(o, 7)", true},
        {"get_new(o)", true},
        {"set(o, \"Name\")", true},
        {"get_first(o, \"Kid\")", true}, // no kids
        {"get(o, \"" + std::string(80, 'N') + "\")", true},
        {"get(o, \"Name\", 1, 2, 3)", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(Eval("is_null(" + c.expression + ")").IsInt(1), c.isNull) << c.expression;
}

TEST_F(ObjectWorld, UserPropertiesWrittenInNameOrderWithTheirFlags) {
    // The properties are made out of name order, Zeta first, so that the sorting shows. "Prop" and
    // "Property" make the same kind of entry. The fourth argument of set gives the flags that
    // decide how an entry is written below.
    Run("decl o; o = get_new(get_pvs(), \"Box\");"
        "get_new(o, \"Property\", \"Zeta\", 5);"
        "get_new(o, \"Property\", \"Alpha\", \"say \\\"hi\\\"\");"
        "get_new(o, \"Prop\", \"Mid\", \"C:\\\\dir\");"
        "get_new(o, \"Property\", \"Hidden\", 1);"
        "get_new(o, \"Property\", \"Old\", 2);"
        "get_new(o, \"Property\", \"Lazy\", 1.5);"
        "set(o, \"Alpha\", \"say \\\"hello\\\"\", PROPformatForZSL);"
        "set(o, \"Hidden\", 9, PROPsnapShotExclude);"
        "set(o, \"Old\", 3, 8);"
        "set(o, \"Lazy\", 2.5, PROPlazyReference);");
    // A second get_new for an existing name is refused and the first value, 5, stays.
    EXPECT_TRUE(Eval("is_null(get_new(o, \"Property\", \"Zeta\", 6))").IsInt(1));
    EXPECT_EQ(Eval("get(o, \"Zeta\")").AsInt(), 5);
    PVbaseC* o = ObjectOf("o");
    ASSERT_NE(o, nullptr);
    ASSERT_NE(o->Props(), nullptr);
    // goId is the variable name the caller wants in the written statements. Hidden is absent
    // because of PROPsnapShotExclude, Old is written as a comment because of its flag 8, and Alpha
    // has its quotes escaped through PROPformatForZSL.
    EXPECT_EQ(o->Props()->GetSnapshot("goId"), StringC("\tset(goId, \"Alpha\", \"say \\\"hello\\\"\");\n"
                                                       "\tset(goId, \"Lazy\", 2.500000);\n"
                                                       "\tset(goId, \"Mid\", \"C:\\dir\");\n"
                                                       "\t //set(goId, \"Old\", 3);\n"
                                                       "\tset(goId, \"Zeta\", 5);\n"));
    // Walking the properties gives them in name order; a handle reads and writes its entry.
    Run("defun prop_names(o) { decl p, names; names = list(); p = get_first(o, \"Property\");"
        " while (p) { names = append(names, get(p, \"Name\")); p = get_next(p); } return names; }");
    // Hidden appears in the walk although the snapshot leaves it out: the flag affects writing,
    // not access.
    EXPECT_EQ(texts(Eval("prop_names(o)")),
              (std::vector<std::string>{"Alpha", "Hidden", "Lazy", "Mid", "Old", "Zeta"}));
    // The first property in name order is Alpha, so writing through p changes what the object
    // answers for Alpha.
    Run("decl p; p = get_first(o, \"Prop\"); set(p, \"Value\", \"changed\");");
    EXPECT_EQ(Eval("get(o, \"Alpha\")").AsString(), StringC("changed"));
    // get_next does not move its argument.
    EXPECT_EQ(Eval("get(get_next(p), \"Name\")").AsString(), StringC("Hidden"));
    EXPECT_EQ(Eval("get(get_next(p), \"Name\")").AsString(), StringC("Hidden"));
    // Setting Delete removes the entry from the object; the variable p remains, but its handle
    // reads null from then on.
    Run("set(p, \"Delete\", 1);");
    EXPECT_TRUE(Eval("is_null(get(p, \"Name\"))").IsInt(1));
    EXPECT_TRUE(Eval("is_null(get(o, \"Alpha\"))").IsInt(1));
}

TEST_F(ObjectWorld, HandleReadsNothingAfterItsIssuerIsDestroyed) {
    Run("decl g, k; g = get_new(get_pvs(), \"Group\"); k = get_new(g, \"Box\"); set(k, \"Name\", \"kid\");");
    EXPECT_EQ(Eval("get(k, \"Name\")").AsString(), StringC("kid"));
    PVbaseC* group = ObjectOf("g");
    // Removing the group ends its kid as well, so the handles in both g and k go dead. The pointer
    // group must not be used after this call.
    ASSERT_TRUE(root->RemoveKidObject(group));
    EXPECT_TRUE(Eval("is_null(get(k, \"Name\"))").IsInt(1));
    EXPECT_TRUE(Eval("is_null(set(k, \"Name\", \"x\"))").IsInt(1));
    EXPECT_TRUE(Eval("is_null(get_next(k))").IsInt(1));
    EXPECT_TRUE(Eval("is_null(get_first(k, \"Kid\"))").IsInt(1));
    EXPECT_TRUE(Eval("is_null(get(g, \"Name\"))").IsInt(1));
}

TEST_F(ObjectWorld, HandleOnARemovedSlotReadsNothing) {
    Run("decl page, a, b; page = get_new(get_pvs(), \"Page\"); a = get_new(page, \"Box\"); b = get_new(page, "
        "\"Box\");");
    auto* page = dynamic_cast<PVgocC*>(ObjectOf("page"));
    PVbaseC* a = ObjectOf("a");
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->RemoveKidObject(a));
    EXPECT_TRUE(Eval("is_null(get(a, \"Uid\"))").IsInt(1));
    // Removing a must not disturb the handle of b, which was added after it. The page's
    // DisplayOrder then holds just b's uid.
    EXPECT_FALSE(Eval("is_null(get(b, \"Uid\"))").IsInt(1));
    EXPECT_EQ(Eval("get(page, \"DisplayOrder\")").AsString(), StringC(std::to_string(ObjectOf("b")->Uid())));
}

TEST_F(ObjectWorld, WalksFromTheRootAndRelationsOfTheContainer) {
    Run("decl page; page = get_new(get_pvs(), \"Page\"); get_new(page, \"Box\"); get_new(page, \"Line\");");
    EXPECT_EQ(Eval("get(get_first(get_pvs(), \"Kid\"), \"Type\")").AsString(), StringC("Page"));
    // The page is the only kid of the root, so the step after it gives null, which is also what
    // ends a script's loop.
    EXPECT_TRUE(Eval("is_null(get_next(get_first(get_pvs(), \"Kid\")))").IsInt(1));
    EXPECT_EQ(Eval("get(get_next(get_first(page, \"DisplayOrder\")), \"Type\")").AsString(), StringC("Line"));
    // A property whose value is a handle comes back as a handle of its own.
    Run("get_new(page, \"Property\", \"Link\", get_first(page, \"Kid\"));");
    EXPECT_EQ(Eval("get(get(page, \"Link\"), \"Type\")").AsString(), StringC("Box"));

    IterIdC rootIt, first, next, made;
    // From here the same walks are made through the C++ functions, which put their result into the
    // first argument.
    pvs_get_root_iter(rootIt);
    pvs_get_first_kid(first, rootIt, "Kid");
    ASSERT_TRUE(first.IsValid());
    // first is both the result and the starting point, so the function has to be done with the
    // start before it overwrites it. The walk moves from the page to its first kid, the Box.
    pvs_get_first_kid(first, first, "Kid");
    EXPECT_EQ(first.GetObject()->TypeName(), StringC("Box"));
    pvs_get_next_kid(next, first);
    EXPECT_EQ(next.GetObject()->TypeName(), StringC("Line"));
    // Stepping past the last kid makes the handle invalid, also when it is stepped in place.
    pvs_get_next_kid(next, next);
    EXPECT_FALSE(next.IsValid());
    PVvalT name;
    EXPECT_EQ(pvs_set_property(first, "Name", PVvalT::InitString("b1"), PVvalT::Null(), nullptr), 1);
    EXPECT_EQ(pvs_get_property(name, first, "Name", PVvalT::Null()).AsString(), StringC("b1"));
    // name was filled with "b1" by the read before; an unknown property must answer null and not
    // that older value.
    EXPECT_TRUE(pvs_get_property(name, first, "NoSuch", PVvalT::Null()).IsNull());
    pvs_get_new_kid(made, first, "Property", PVvalT::InitString("Extra"), nullptr);
    EXPECT_TRUE(made.IsValid());
    // made is still valid from the call before, so an unknown kind has to reset it.
    pvs_get_new_kid(made, first, "Nonsense", PVvalT::Null(), nullptr);
    EXPECT_FALSE(made.IsValid());
}

TEST_F(ObjectWorld, NoRootMeansNoRootHandle) {
    pvs_set_root_object(nullptr);
    EXPECT_TRUE(Eval("is_null(get_pvs())").IsInt(1));
    // The root is global state, so it is put back before get_pvs is asked again.
    pvs_set_root_object(root);
    EXPECT_FALSE(Eval("is_null(get_pvs())").IsInt(1));
    EXPECT_EQ(Eval("PROPlazyReference").AsInt(), 4);
}

// A NaN or an infinity could be set into any number property and then saved as a text no script reads
// ("nan", "inf"): a script's set of one is refused, naming the property; finite values and other kinds pass.
TEST_F(ObjectWorld, NumbersThatAreNotFiniteAreRefused) {
    Run("decl o; o = get_new(get_pvs(), \"Box\");");
    // The divisions yield NaN and infinity in the script itself, and -1e999 is too large for a
    // double and becomes -infinity. The text "nan" is accepted because only numbers are judged.
    const struct {
        const char* statement;
        const char* told; // empty: set
    } cases[] = {
        {"set(o, \"Zrot\", 0.0/0.0)", "\"Zrot\" NaN is refused"},
        {"set(o, \"Xrot\", 1.0/0.0)", "\"Xrot\" infinity is refused"},
        {"set(o, \"MaxValue\", -1e999)", "\"MaxValue\" -infinity is refused"},
        {"set(o, \"Zrot\", 1.5)", ""},
        {"set(o, \"Name\", \"nan\")", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ZslMessageRecordT record;
        ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
        const PVvalT answer = Eval(c.statement);
        // Messages go into record only during the one statement. The earlier receiver is put back
        // before record goes out of scope, since later messages would otherwise be written to a
        // dead object.
        catch_zsl_messages(previous, 0);
        std::string messages;
        for (const ZslMessageT& m : record.messages)
            messages += m.text + "\n";
        if (*c.told) {
            EXPECT_NE(messages.find(c.told), std::string::npos) << messages;
            EXPECT_TRUE(answer.IsNull());
        } else {
            EXPECT_EQ(messages.find("is refused"), std::string::npos) << messages;
        }
    }
}

// Edges, points and sizes in page units are set only within the range the program computes with; a
// value outside it (or not a finite number) is refused before any object sees it, with a message naming
// the property. Values of other properties are not judged by it.
TEST_F(ObjectWorld, PageUnitsOutsideTheirRangeAreRefused) {
    Run("decl o; o = get_new(get_pvs(), \"Box\");");
    // Both limits are themselves allowed: -100000000 passes and -100000001 is refused.
    // 2147483648.0 is one more than a 32 bit int can hold, so it must be judged before any
    // conversion to int. In a list a single bad number refuses the whole set, as the third item of
    // Bbox shows. Uid takes 200000000 because it is not a page unit, and "Left" as a value of Name
    // does not count as the property.
    const struct {
        const char* statement;
        bool refused;
    } cases[] = {
        {"set(o, \"Left\", -100000000)", false}, {"set(o, \"Right\", 100000000)", false},
        {"set(o, \"Left\", -100000001)", true},  {"set(o, \"Bottom\", 2147483647)", true},
        {"set(o, \"Top\", 2147483648.0)", true}, {"set(o, \"Right\", -1.0/0.0)", true},
        {"set(o, \"Top\", 0.0/0.0)", true},      {"set(o, \"FontSize\", 1e15)", true},
        {"set(o, \"LineThick\", 1e9)", true},    {"set(o, \"Bbox\", list(0, 0, 3000000000.0, 10))", true},
        {"set(o, \"Uid\", 200000000)", false},  {"set(o, \"Name\", \"Left\")", false},
        // Font sizes and their steps, symbol sizes, offsets and page sizes are page units too.
        {"set(o, \"TitleFontSize\", 2147483647)", true}, {"set(o, \"FontSizeLarger\", 2147483647)", true},
        {"set(o, \"MkrReadoutFontSize\", 1e9)", true},   {"set(o, \"MkrIndicatorSize\", 2147483647)", true},
        {"set(o, \"LegendViewBoxOffset\", list(0, 1e9))", true}, {"set(o, \"PageHeight\", 1e9)", true},
        {"set(o, \"FontSizeSmaller\", 100000000)", false},
        // So are the numbers get_new takes for a legend's offset, a vertex or a marker's point.
        {"get_new(o, \"Legend\", 1000000000, 0)", true}, {"get_new(o, \"Point\", 0, -2147483648.0)", true},
        {"get_new(o, \"TraceMarker\", -1.0/0.0, -1)", true}, {"get_new(o, \"Legend\", 100, 100)", false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.statement);
        ZslMessageRecordT record;
        ZslMessageRecordT* previous = catch_zsl_messages(&record, 1);
        const PVvalT answer = Eval(c.statement);
        catch_zsl_messages(previous, 0);
        // A statement may leave several messages, so told becomes true if one of them is the
        // refusal.
        bool told = false;
        for (const ZslMessageT& m : record.messages)
            told = told || m.text.find("is refused: page units must lie within -100000000 and 100000000") !=
                               std::string::npos;
        // For accepted rows only the absence of the refusal is checked, not the answer, so a call
        // that gives null for another reason still passes.
        EXPECT_EQ(told, c.refused);
        if (c.refused) { EXPECT_TRUE(answer.IsNull()); }
    }
}
