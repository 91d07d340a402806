// Per-type defaults: the built-in entries of the types, the fall-back to type 0, new entries and pop-up
// menus made by scripts, and the density colour list.
#include "DefaultsTestSupport.h"

#include "zsl/Aval.h"

namespace {

// One default to read from a per-type record. With text set, the value is compared as text and
// number is ignored; with a null text, number is compared, unless kind is PVnullE, which says that
// the read must yield no value.
struct TypeCaseT {
    int32_t type;
    const char* name;
    PVtypeE kind;
    int32_t number;
    const char* text;
};

// Shows a failing row as type and name, such as 4/LineColor.
std::ostream& operator<<(std::ostream& os, const TypeCaseT& c) {
    return os << c.type << "/" << c.name;
}

// The rows cover own entries, the fall-back and absent names. EditItemProperties differs between
// type 0 and types 23 and 40, so an own entry wins over type 0. NumDigits is null for type 9, as
// neither it nor type 0 has one, but 3 for type 14. PVstrE and PVcharE are both text yet count as
// different kinds, so a row must name the exact one. TotalNumberOfDensityColors is 105, the
// highest index, although the entries from 0 to 105 number 106.
const TypeCaseT kTypeCases[] = {
    {4, "LineColor", PVintE, 0, nullptr},
    {23, "EditItemProperties", PVstrE, 0, "~editPropCB"},
    {0, "EditItemProperties", PVstrE, 0, "~prefMenuCB"},
    {9, "NumDigits", PVnullE, 0, nullptr},
    {14, "NumDigits", PVintE, 3, nullptr},
    {1, "LeftDoubleClick", PVstrE, 0, "~editPropCB"},
    {2, "LeftClick", PVnullE, 0, nullptr},
    {3, "FillPattern", PVintE, -1, nullptr},
    {3, "LineThick", PVintE, 14, nullptr},
    {3, "HomeKey", PVcharE, 0, "~pvs_default_home_key"},
    {4, "LeftClick", PVstrE, 0, "EditTextOnscreen"},
    {4, "FontSize", PVintE, 167, nullptr},
    {4, "TextDataSeparator", PVstrE, 0, ", "},
    {8, "NeedsUpdateColor", PVintE, 81, nullptr},
    {11, "GridLabelFont", PVstrE, 0, "Arial Narrow For CAE"},
    {12, "ListingFont", PVstrE, 0, "hersheyroman"},
    {13, "LeftDoubleClick", PVstrE, 0, "~edit_plot_window_CB"},
    {14, "LineColor", PVintE, 1, nullptr},
    {14, "DensityColor30", PVintE, 55, nullptr},
    {14, "DensityColor105", PVintE, 105, nullptr},
    {14, "TotalNumberOfDensityColors", PVintE, 105, nullptr},
    {15, "Color", PVintE, 104, nullptr},
    {19, "UpArrow", PVcharE, 0, "MARKERINCREMENT"},
    {19, "LeftArrow", PVcharE, 0, "MARKERDECREMENT"},
    {19, "AuxZ", PVstrE, 0, "1"},
    {29, "LeftClick", PVstrE, 0, "EditTextOnscreen"},
    {30, "LegendInterCellMargin", PVintE, 33, nullptr},
    {36, "PlotHeight", PVintE, 250, nullptr},
    {39, "CacheDirectory", PVstrE, 0, "data/picture_cache"},
    {40, "EditItemProperties", PVstrE, 0, "~editPlotLogoCB"},
};

class TypeDefaults : public DefaultsTest, public ::testing::WithParamInterface<TypeCaseT> {};

TEST_P(TypeDefaults, ReadThroughTheRegistry) {
    const TypeCaseT& c = GetParam();
    auto r = Build();
    PVvalT v = OfType(*r, c.type, c.name);
    // The kind is settled first because the branches below convert the value, and a conversion
    // would hide a wrong type.
    ASSERT_EQ(c.kind, v.Type());
    if (c.text) {
        EXPECT_STREQ(c.text, v.AsString().c_str());
    } else if (c.kind != PVnullE) {
        EXPECT_EQ(c.number, v.AsInt());
    }
}

// Without a name generator the cases are numbered by position, so a row inserted in the middle
// renumbers those after it.
INSTANTIATE_TEST_SUITE_P(Registry, TypeDefaults, ::testing::ValuesIn(kTypeCases));

using GoDefaults = DefaultsTest;

TEST_F(GoDefaults, RecordsKnowTheirType) {
    auto r = Build();
    // A plain pointer into the registry; it must not be used after r is gone.
    PVgoDefC* trace = r->Record(14);
    PVvalT v;
    for (const char* name : {"ID", "TypeID"}) {
        ASSERT_EQ(1, trace->Get(StringC(name), v));
        EXPECT_EQ(14, v.AsInt());
    }
    for (const char* name : {"Name", "Type"}) {
        ASSERT_EQ(1, trace->Get(StringC(name), v));
        EXPECT_EQ(PVcharE, v.Type());
        EXPECT_STREQ("Trace", v.AsString().c_str());
    }
    EXPECT_EQ(r.get(), trace->OwnerLink());
    // Ids run from 0 to 40. Outside that range there is no record, and reading a default there
    // gives null instead of falling back to type 0.
    EXPECT_EQ(nullptr, r->Record(41));
    EXPECT_EQ(nullptr, r->Record(-1));
    EXPECT_TRUE(OfType(*r, 41, "LineColor").IsNull());
    ASSERT_EQ(1, r->Record(12)->Get(StringC("Iterator"), v));
    ASSERT_NE(nullptr, v.IterPtr());
    // The Iterator value is a handle that designates the very record it was read from.
    EXPECT_EQ(r->Record(12), v.IterPtr()->Designated());
}

TEST_F(GoDefaults, NewEntriesOfTypeZeroReachTypesWithoutOne) {
    auto r = Build();
    PVgoDefC* base = r->Record(0);
    IterIdC entry;
    // GetNew only makes the named entry and sets the handle on it; the value follows through
    // SetIter.
    ASSERT_EQ(1, base->GetNew(StringC("Default"), entry, PVvalT::InitString("NumDigits")));
    EXPECT_EQ(1, base->SetIter(StringC("Value"), PVvalT::InitInt(5), entry, PVvalT::Null()));
    // Type 9 has no NumDigits of its own and now sees the 5 of type 0, while type 14 keeps its own
    // 3.
    EXPECT_EQ(5, OfType(*r, 9, "NumDigits").AsInt());
    EXPECT_EQ(3, OfType(*r, 14, "NumDigits").AsInt());
    EXPECT_EQ(0, base->Props()->FindProp("NumDigits")->Flags());
    // A name that exists, no name, or a value that names nothing make no entry.
    IterIdC other;
    EXPECT_EQ(0, base->GetNew(StringC("Default"), other, PVvalT::InitString("NumDigits")));
    EXPECT_EQ(0, base->GetNew(StringC("Default"), other, PVvalT()));
    EXPECT_EQ(0, base->GetNew(StringC("Default"), other, PVvalT::InitInt(3)));
    // A list can name the entry as well: its first item, the text, becomes the name.
    PVvalT::ListT items{new PVvalT(PVvalT::InitChars("Listed")), new PVvalT(PVvalT::InitInt(1))};
    PVvalT list;
    list.SetList(items);
    EXPECT_EQ(1, base->GetNew(StringC("Default"), other, list));
    PVvalT name;
    EXPECT_EQ(1, base->GetIter(StringC("Name"), name, other, PVvalT::Null()));
    EXPECT_STREQ("Listed", name.AsString().c_str());
}

TEST_F(GoDefaults, SetChangesOnlyTheTypesOwnEntries) {
    auto r = Build();
    PVgoDefC* plot = r->Record(9);
    // Reading falls back to type 0 but writing does not: Set neither creates the entry in type 9
    // nor touches another type.
    EXPECT_EQ(0, plot->Set(StringC("NumDigits"), PVvalT::InitInt(4)));
    EXPECT_TRUE(OfType(*r, 9, "NumDigits").IsNull());
    EXPECT_EQ(1, r->Record(0)->Set(StringC("LineColor"), PVvalT::InitInt(6)));
    // Type 9 has its own LineColor, so the change to type 0 does not show through.
    EXPECT_EQ(0, OfType(*r, 9, "LineColor").AsInt());
    EXPECT_EQ(1, plot->Set(StringC("TitleColor"), PVvalT::InitInt(6), PVvalT::InitInt(PROPformatForZSL)));
    EXPECT_EQ(PROPformatForZSL, plot->Props()->FindProp("TitleColor")->Flags());
}

TEST_F(GoDefaults, EntryWalkAndItemWrites) {
    auto r = Build();
    PVgoDefC* box = r->Record(3);
    IterIdC it;
    ASSERT_EQ(1, box->GetFirst(StringC("Default"), it));
    StringC previous;
    int count = 0;
    do {
        PVvalT name;
        ASSERT_EQ(1, box->GetIter(StringC("Name"), name, it, PVvalT::Null()));
        // Strictly ascending names mean that the walk is sorted and meets no name twice. The empty
        // start value sorts before the first name.
        EXPECT_TRUE(previous < name.AsString());
        previous = name.AsString();
        ++count;
    } while (box->GetNext(it));
    // Counts the entries of type 3 itself; those reached by falling back to type 0 are not part of
    // the walk.
    EXPECT_EQ(24, count);

    ASSERT_EQ(1, box->GetFirst(StringC("Default"), it));
    PVvalT name;
    box->GetIter(StringC("Name"), name, it, PVvalT::Null());
    ASSERT_STREQ("CtrlDownArrow", name.AsString().c_str());
    // Without flags the value is assigned as it is and the entry keeps its flags.
    EXPECT_EQ(1, box->SetIter(StringC("Value"), PVvalT::InitChars("~mine"), it, PVvalT::Null()));
    EXPECT_EQ(PROPsnapShotExclude | PROPcommentedOut, box->Props()->FindProp("CtrlDownArrow")->Flags());
    // With flags it is the map's Set: equal values change nothing.
    EXPECT_EQ(0, box->SetIter(StringC("Value"), PVvalT::InitChars("~mine"), it, PVvalT::InitInt(0)));
    EXPECT_EQ(1, box->SetIter(StringC("Value"), PVvalT::InitChars("~other"), it, PVvalT::InitInt(0)));
    // Passing 0 as flags does not clear the entry's flags: the change removes the commented-out
    // flag, and the snapshot flag stays.
    EXPECT_EQ(PROPsnapShotExclude, box->Props()->FindProp("CtrlDownArrow")->Flags());
    // An entry can't be renamed through its handle; the map is ordered by name.
    EXPECT_EQ(0, box->SetIter(StringC("Name"), PVvalT::InitChars("x"), it, PVvalT::Null()));
    EXPECT_EQ(0, box->GetFirst(StringC("Window"), it));
}

TEST_F(GoDefaults, PopupMenusInCreationOrder) {
    auto r = Build();
    PVgoDefC* page = r->Record(25);
    PVvalT v;
    // A type has no menus until a script makes one, and both ways of asking for the first one
    // answer 0.
    EXPECT_EQ(0, page->Get(StringC("PopupMenu"), v));
    IterIdC it;
    EXPECT_EQ(0, page->GetFirst(StringC("PUM"), it));
    for (const char* name : {"first", "second", "third"}) {
        IterIdC menu;
        ASSERT_EQ(1, page->GetNew(StringC("PopupMenu"), menu, PVvalT::Null()));
        EXPECT_EQ(1, page->SetIter(StringC("Name"), PVvalT::InitString(name), menu, PVvalT::Null()));
    }
    // A value the interpreter holds for the script (here a complex number stands for a menu handle).
    AvalT* handle = aval_create_complex(1, 2);
    IterIdC third;
    ASSERT_EQ(1, page->GetFirst(StringC("PopupMenu"), third));
    // GetFirst designates the first menu, so two steps lead to the third.
    page->GetNext(third);
    page->GetNext(third);
    // The result is 1 although an integer is no menu handle and nothing is stored. A caller can't
    // learn from the result whether the handle was taken.
    EXPECT_EQ(1, page->SetIter(StringC("PUMhandle"), PVvalT::InitInt(4), third, PVvalT::Null()));
    EXPECT_TRUE(page->PopupMenus()[2]->handle.IsNull());
    PVvalT held;
    held.SetFromZsl(handle);
    // The test gives up its own reference here while held is still used below, so held needs a
    // share of its own in the interpreter's value.
    aval_free_value(handle);
    ASSERT_EQ(PVzslE, held.Type());
    EXPECT_EQ(1, page->SetIter(StringC("PopupMenuHandle"), held, third, PVvalT::Null()));
    PVvalT back;
    // The handle goes by several names: written as PopupMenuHandle, it is read back as
    // PUmenuHandle.
    EXPECT_EQ(1, page->GetIter(StringC("PUmenuHandle"), back, third, PVvalT::Null()));
    ASSERT_EQ(PVzslE, back.Type());

    std::vector<std::string> names;
    std::vector<int32_t> ordinals;
    for (const char* relation : {"PUM", "PUmenu"}) {
        names.clear();
        ASSERT_EQ(1, page->GetFirst(StringC(relation), it));
        do {
            PVvalT name;
            EXPECT_EQ(1, page->GetIter(StringC("Name"), name, it, PVvalT::Null()));
            EXPECT_EQ(PVcharE, name.Type());
            names.push_back(name.AsString().str());
        } while (page->GetNext(it));
        EXPECT_EQ((std::vector<std::string>{"first", "second", "third"}), names);
    }
    for (const auto& menu : page->PopupMenus())
        ordinals.push_back(menu->ordinal);
    // Ordinals start at 1, whereas the index into PopupMenus() starts at 0.
    EXPECT_EQ((std::vector<int32_t>{1, 2, 3}), ordinals);
    ASSERT_EQ(1, page->Get(StringC("PopupMenu"), v));
    ASSERT_NE(nullptr, v.IterPtr());
}

TEST_F(GoDefaults, DensityColourListReadAndReplaced) {
    auto r = Build();
    PVgoDefC* trace = r->Record(14);
    PVvalT v;
    ASSERT_EQ(1, trace->Get(StringC("DensityColor"), v));
    ASSERT_NE(nullptr, v.GetList());
    // One item for each entry from DensityColor0 to DensityColor105.
    ASSERT_EQ(106u, v.GetList()->size());
    EXPECT_EQ(55, (*v.GetList())[1]->AsInt());

    PVvalT::ListT items;
    // The list is two items longer than the table. Item i holds the number i, apart from item 0
    // with 7, so some items change an entry, some repeat its value and the last two need new
    // entries.
    for (int i = 0; i < 108; ++i)
        items.push_back(new PVvalT(PVvalT::InitInt(i == 0 ? 7 : i)));
    PVvalT longer;
    longer.SetList(items);
    EXPECT_EQ(1, trace->Set(StringC("DensityColor"), longer));
    EXPECT_EQ(7, OfType(*r, 14, "DensityColor0").AsInt());
    EXPECT_EQ(0, trace->Props()->FindProp("DensityColor0")->Flags());
    // DensityColor105 already was 105, so nothing changed and it keeps its commented-out flag. The
    // changed entry 0 and the new entry 107 have no flags.
    EXPECT_EQ(PROPcommentedOut, trace->Props()->FindProp("DensityColor105")->Flags());
    EXPECT_EQ(0, trace->Props()->FindProp("DensityColor107")->Flags());
    trace->Get(StringC("DensityColor"), v);
    EXPECT_EQ(108u, v.GetList()->size());

    // A text item stops the walk after the items before it.
    PVvalT::ListT mixed{new PVvalT(PVvalT::InitInt(9)), new PVvalT(PVvalT::InitString("x")),
                        new PVvalT(PVvalT::InitInt(9))};
    PVvalT bad;
    bad.SetList(mixed);
    // The result is 0 although the first item was stored, so 0 does not mean that the table is
    // unchanged. DensityColor2 still has the 2 from the longer list, as the walk ended before the
    // third item.
    EXPECT_EQ(0, trace->Set(StringC("DensityColor"), bad));
    EXPECT_EQ(9, OfType(*r, 14, "DensityColor0").AsInt());
    EXPECT_EQ(2, OfType(*r, 14, "DensityColor2").AsInt());
    EXPECT_EQ(0, trace->Set(StringC("DensityColor"), PVvalT::InitInt(3)));
    // A type without a table reads an empty list.
    ASSERT_EQ(1, r->Record(4)->Get(StringC("DensityColor"), v));
    EXPECT_TRUE(v.GetList()->empty());
}

TEST_F(GoDefaults, HandlesOnARecordEndWithTheRegistry) {
    auto r = Build();
    // Two sorts of handle are taken, one on a pop-up menu and one on a default entry. Both belong
    // to a record the registry owns, so destroying the registry must end both.
    IterIdC menu;
    ASSERT_EQ(1, r->Record(2)->GetNew(StringC("PopupMenu"), menu, PVvalT::Null()));
    IterIdC entry;
    ASSERT_EQ(1, r->Record(2)->GetFirst(StringC("Default"), entry));
    r.reset();
    EXPECT_FALSE(menu.IsValid());
    EXPECT_FALSE(entry.IsValid());
}

} // namespace
