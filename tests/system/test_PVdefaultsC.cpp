// The defaults registry: settings read into the global defaults, the property protocol on them, the walk
// over the per-type records and the hooks through which lower layers read it.
#include "DefaultsTestSupport.h"

#include "model/PVdefaultsI.h"
#include "model/pvs_time.h"
#include "view/PVviewDefaults.h"

#include <cmath>

namespace {

// One row of the settings table: the settings a registry is built from, and the one default then
// read back as an integer. A type of -1 goes with the names of the global defaults; another number
// picks the per-type record to read.
struct SettingCaseT {
    const char* label;
    SettingsT settings;
    int32_t type;
    const char* name;
    // Compared through AsInt(), so a row does not tell an integer default from a colour;
    // BuiltInGlobalsHaveTheirTypes checks the types.
    int32_t expected;
};

// GoogleTest prints a parameter through this operator; without it a failing case would show the
// raw bytes of the struct.
std::ostream& operator<<(std::ostream& os, const SettingCaseT& c) {
    return os << c.label;
}

const SettingCaseT kSettingCases[] = {
    {"width_built_in", {}, -1, "WinWidth", 500},
    {"no_x_position", {}, -1, "WinXLoc", -1},
    {"x_position_set", {{"PVS_WIN_X_LOC", "30"}}, -1, "WinXLoc", 30},
    {"height_below_20", {{"PVS_WIN_HEIGHT", "5"}}, -1, "WinHeight", 20},
    {"height_0_is_built_in", {{"PVS_WIN_HEIGHT", "0"}}, -1, "WinHeight", 500},
    {"height_with_comment", {{"PVS_WIN_HEIGHT", "640 #x"}}, -1, "WinHeight", 640},
    {"height_with_tabs", {{"PVS_WIN_HEIGHT", "\t 700\t "}}, -1, "WinHeight", 700},
    {"height_not_a_number", {{"PVS_WIN_HEIGHT", "tall"}}, -1, "WinHeight", 500},
    {"background_cannot_be_0", {{"PVS_WIN_BACKGROUND", "0"}}, -1, "WinBGColor", 8},
    {"margin_not_negative", {{"PVS_CLIPBOARD_MARGIN_WIDTH", "-4"}}, -1, "ClipboardMarginWidth", 0},
    {"page_height_within_page_units", {{"PVS_PAGE_HEIGHT", "2000000000"}}, -1, "PageHeight", 100000000},
    {"plot_width_not_negative", {{"PVS_DEFAULT_PLOT_WIDTH", "-5"}}, -1, "PlotWidth", 0},
    {"trace_width_above_10", {{"PVS_ACTIVE_TRACE_WIDTH_SCALE", "25"}}, -1, "ActiveTraceWidth", 10},
    {"trace_width_below_1", {{"PVS_ACTIVE_TRACE_WIDTH_SCALE", "-3"}}, -1, "ActiveTraceWidth", 1},
    {"history_width_follows", {{"PVS_ACTIVE_TRACE_WIDTH_SCALE", "7"}}, 14, "HistoryWidthScaleFactor", 7},
    {"double_click_250", {{"API_DOUBLE_CLICKS_TIME_OUT", "250"}}, -1, "OnscreenEditDoubleClickTimeout", 250},
    {"double_click_0", {{"API_DOUBLE_CLICKS_TIME_OUT", " 0 "}}, -1, "OnscreenEditDoubleClickTimeout", 0},
    {"double_click_9000",
     {{"API_DOUBLE_CLICKS_TIME_OUT", "9000"}},
     -1,
     "OnscreenEditDoubleClickTimeout",
     400},
    {"double_click_negative",
     {{"API_DOUBLE_CLICKS_TIME_OUT", "-5"}},
     -1,
     "OnscreenEditDoubleClickTimeout",
     400},
    {"double_click_unset", {}, -1, "OnscreenEditDoubleClickTimeout", 400},
    {"font_size_of_resolution", {{"PVS_DRAWING_UNITS_PER_INCH", "2000"}}, -1, "FontSize", 333},
    {"font_size_of_points", {{"PVS_DEFAULT_FONT_SIZE", "10"}}, -1, "FontSize", 139},
    {"legend_margin_of_font_size", {{"PVS_DRAWING_UNITS_PER_INCH", "2000"}}, 30, "LegendCellMargin", 66},
    {"old_edit_true", {{"PVS_OLD_ONSCREEN_EDIT", "  true"}}, -1, "OldOnscreenEditFlag", 1},
    {"old_edit_other", {{"PVS_OLD_ONSCREEN_EDIT", "yes"}}, -1, "OldOnscreenEditFlag", 0},
    {"slow_click_false",
     {{"PVS_SLOW_DOUBLE_CLICK_ONSCREEN_EDIT", "False"}},
     -1,
     "SlowDoubleClickOnscreenEditMode",
     0},
    {"slow_click_unset", {}, -1, "SlowDoubleClickOnscreenEditMode", 1},
    {"line_width_in_types", {{"PVS_DEFAULT_LINE_WIDTH", "20"}}, 3, "LineThick", 20},
    {"first_trace_colour_in_trace_type", {{"PVS_TRACE1_COLOR", "7"}}, 14, "Color", 7},
    {"trace_count", {{"PVS_NUMBER_OF_TRACE_COLORS", "3"}}, 14, "NumTraceColors", 3},
    {"negative_trace_count_is_16", {{"PVS_NUMBER_OF_TRACE_COLORS", "-2"}}, 14, "NumTraceColors", 16},
    {"huge_trace_count_is_16", {{"PVS_NUMBER_OF_TRACE_COLORS", "2000000000"}}, 14, "NumTraceColors", 16},
    {"largest_trace_count", {{"PVS_NUMBER_OF_TRACE_COLORS", "4096"}}, 14, "NumTraceColors", 4096},
};

class SettingRules : public DefaultsTest, public ::testing::WithParamInterface<SettingCaseT> {};

TEST_P(SettingRules, GiveTheValue) {
    const SettingCaseT& c = GetParam();
    auto r = Build(c.settings);
    PVvalT v = OfType(*r, c.type, c.name);
    // Ends the case when the name has no value, so that an absent default is not reported as a
    // wrong number.
    ASSERT_FALSE(v.IsNull());
    EXPECT_EQ(c.expected, v.AsInt());
}

// The labels become part of the test names, so each must be unique and hold only letters, digits
// and underscores.
INSTANTIATE_TEST_SUITE_P(Registry, SettingRules, ::testing::ValuesIn(kSettingCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Gives an empty vector for a value that is not a list, so a comparison with the expected numbers
// fails cleanly instead of following a null pointer.
std::vector<int32_t> ints(const PVvalT& v) {
    std::vector<int32_t> out;
    if (const PVvalT::ListT* list = v.GetList())
        for (const PVvalT* item : *list)
            out.push_back(item->AsInt());
    return out;
}

using Registry = DefaultsTest;

TEST_F(Registry, BuiltInGlobalsHaveTheirTypes) {
    auto r = Build();
    EXPECT_EQ(PVintE, Global(*r, "WinWidth").Type());
    EXPECT_EQ(PVcolorE, Global(*r, "WinBGColor").Type());
    EXPECT_EQ(PVcharE, Global(*r, "BackupFileExtension").Type());
    EXPECT_STREQ("~", Global(*r, "BackupFileExtension").AsString().c_str());
    EXPECT_STREQ("hersheyroman", Global(*r, "DefaultFontName").AsString().c_str());
    EXPECT_STREQ("%I:%M:%S %p", Global(*r, "TimeFormatString").AsString().c_str());
    PVvalT dbus = Global(*r, "DbusPerPoint");
    EXPECT_EQ(PVrealE, dbus.Type());
    EXPECT_DOUBLE_EQ(1000 / 72.0, dbus.AsReal());
    // Agrees with 12 points at the built-in resolution: 12 * 1000 / 72 = 166.7, rounded up to 167.
    EXPECT_EQ(167, Global(*r, "FontSize").AsInt());
    // These names read as null as long as no setting supplies them.
    for (const char* absent : {"StartupFileName", "DefaultsUserFileName", "DefaultsSiteFileName",
                               "CmdFilePath", "ForegroundColor", "NOLTgemxId"})
        EXPECT_TRUE(Global(*r, absent).IsNull()) << absent;
    // The second colour is 17, not 2, so the list can't be replaced by a plain count from 1 to 16.
    EXPECT_EQ((std::vector<int32_t>{1, 17, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}),
              ints(Global(*r, "TraceColors")));
    std::vector<int32_t> dim(16, 104);
    dim[1] = 60;
    EXPECT_EQ(dim, ints(Global(*r, "DimTraceColors")));
}

TEST_F(Registry, TextAndListSettings) {
    // Each text setting has its own treatment: the start-up file has its variable expanded, the
    // command path loses blanks and tabs at both ends but keeps its closing backslash, and the
    // trace count of 3 shortens both colour lists to their first three entries.
    auto r = Build({{"PVS_STARTUP_FILE", "$PVS_CONFIG_DIR/start"},
                    {"PVS_DEFAULT_FONT", " hersheyscript"},
                    {"PVS_COMMAND_FILE_PATH", " \tC:\\cmds\\ \t"},
                    {"PVS_NUMBER_OF_TRACE_COLORS", "3"},
                    {"PVS_DRAWING_UNITS_PER_INCH", "2000"}});
    EXPECT_EQ(TempPath("start").toStdString(), Global(*r, "StartupFileName").AsString().str());
    // The font setting is taken as it is.
    EXPECT_STREQ(" hersheyscript", Global(*r, "DefaultFontName").AsString().c_str());
    EXPECT_STREQ(" hersheyscript", OfType(*r, 4, "Font").AsString().c_str());
    EXPECT_STREQ("C:\\cmds\\", Global(*r, "CmdFilePath").AsString().c_str());
    EXPECT_EQ((std::vector<int32_t>{1, 17, 3}), ints(Global(*r, "TraceColors")));
    EXPECT_EQ((std::vector<int32_t>{104, 60, 104}), ints(Global(*r, "DimTraceColors")));
    // 2000 / 72 is 27.7777..., so the rounded literal needs the tolerance.
    EXPECT_NEAR(27.7778, Global(*r, "DbusPerPoint").AsReal(), 1e-4);
}

TEST_F(Registry, LongSettingsAreReadWhole) {
    // The path is 6 + 300 + 6 = 312 characters long, more than a 256-byte buffer could hold. The
    // blank and tab put around it below show that trimming works at this length too.
    const std::string deep = "/data/" + std::string(300, 'd') + "/start";
    auto r = Build({{"PVS_STARTUP_FILE", deep}, {"PVS_COMMAND_FILE_PATH", " " + deep + "\t"}});
    EXPECT_EQ(deep, Global(*r, "StartupFileName").AsString().str());
    EXPECT_EQ(deep, Global(*r, "CmdFilePath").AsString().str());
}

TEST_F(Registry, SetChangesOnlyDefinedNamesAndDifferentValues) {
    auto r = Build();
    // 500 is already the built-in width. Set answers 1 only when a value really changes, so
    // callers can use the result to detect a change.
    EXPECT_EQ(0, r->Set("WinWidth", PVvalT::InitInt(500)));
    EXPECT_EQ(1, r->Set("WinWidth", PVvalT::InitInt(640)));
    EXPECT_EQ(640, Global(*r, "WinWidth").AsInt());
    EXPECT_EQ(0, r->Set("NoSuchDefault", PVvalT::InitInt(1)));
    EXPECT_TRUE(Global(*r, "NoSuchDefault").IsNull());
    // StartupFileName has no entry unless its setting is given, and Set doesn't create one; it
    // answers 0 as for an unknown name.
    EXPECT_EQ(0, r->Set("StartupFileName", PVvalT::InitString("x")));
    // Flags are added to the entry; the commented flag goes with the change.
    EXPECT_EQ(1, r->Set("GridOn", PVvalT::InitInt(1), PVvalT::InitInt(PROPlazyReference)));
    // Exact equality matters here: it shows that the new flag is present and that no other flag is
    // left.
    EXPECT_EQ(PROPlazyReference, r->Props()->FindProp("GridOn")->Flags());
    IterIdC it;
    // The registry itself makes no new entries through GetNew; the per-type records do.
    EXPECT_EQ(0, r->GetNew(StringC("Default"), it, PVvalT::InitString("New")));
    EXPECT_EQ(1, r->SetGlobalDefault("UidModifier", PVvalT::InitInt(9)));
    EXPECT_EQ(9, Global(*r, "UidModifier").AsInt());
}

TEST_F(Registry, KeyMapBindsKeysToActions) {
    auto r = Build();
    const PVvalT key = PVvalT::InitString("F5");
    // For KeyMap the second argument is the key and the third the action, whereas for an ordinary
    // default the third argument carries flags. Get likewise takes the key as its last argument.
    EXPECT_EQ(1, r->Set("KeyMap", key, PVvalT::InitInt(42)));
    PVvalT out;
    EXPECT_EQ(1, r->Get("KeyMap", out, key));
    EXPECT_EQ(42, out.AsInt());
    EXPECT_EQ(0, r->Set("KeyMap", key, PVvalT::InitInt(42)));
    EXPECT_EQ(1, r->Set("KeyMap", key, PVvalT::InitInt(43)));
    EXPECT_EQ(1, r->Set("KeyMap", PVvalT::InitChars("F6"), PVvalT::InitString("~my_key")));
    // A null action binds nothing, and in the next line a key that is not text is refused; both
    // leave the map as it was.
    EXPECT_EQ(0, r->Set("KeyMap", PVvalT::InitChars("F7"), PVvalT()));
    EXPECT_EQ(0, r->Set("KeyMap", PVvalT::InitInt(7), PVvalT::InitInt(1)));
    EXPECT_EQ(0, r->Get("KeyMap", out, PVvalT::InitInt(5)));
    EXPECT_EQ(0, r->Get("KeyMap", out, PVvalT::InitString("F7")));
    // F5 was bound twice but counts once, and F6 is the other; the refused F7 and integer keys
    // added nothing.
    EXPECT_EQ(2, r->KeyMap().Count());
}

TEST_F(Registry, WalksTheFortyOneTypeRecordsInIdOrder) {
    auto r = Build();
    // Four relation names lead to the same walk, so scripts may use any of them.
    for (const char* relation : {"GO", "GOdefaults", "GraphicalObjectDefaults", "Kid"}) {
        IterIdC it;
        ASSERT_EQ(1, r->GetFirst(StringC(relation), it)) << relation;
        int32_t expected = 0;
        // GetFirst already designates the first record, so the body must run before the first
        // GetNext. The counter is raised once per record and ends as their number: ids 0 to 40
        // make 41.
        do {
            PVvalT id;
            ASSERT_EQ(1, r->GetIter(StringC("ID"), id, it, PVvalT::Null()));
            EXPECT_EQ(expected++, id.AsInt());
        } while (r->GetNext(it));
        EXPECT_EQ(41, expected) << relation;
    }
    IterIdC it;
    EXPECT_EQ(0, r->GetFirst(StringC("Window"), it));
    // GetIterOn places the handle directly on a given record, with no walk before it.
    ASSERT_EQ(1, r->GetIterOn(it, StringC("Kid"), r->Record(10)));
    EXPECT_EQ(r->Record(10), it.Designated());
    // Writes through the walk reach the designated record.
    EXPECT_EQ(1, r->SetIter(StringC("TitleColor"), PVvalT::InitInt(5), it, PVvalT::Null()));
    EXPECT_EQ(5, OfType(*r, 10, "TitleColor").AsInt());
}

TEST_F(Registry, HandlesOnTheRegistryEndWithIt) {
    auto r = Build();
    IterIdC it;
    ASSERT_EQ(1, r->GetFirst(StringC("GOdefaults"), it));
    // The copy is made while the registry lives, to show that copies lose their validity together
    // with the original handle and do not keep the registry alive.
    IterIdC copy(it);
    EXPECT_TRUE(copy.IsValid());
    r.reset();
    EXPECT_FALSE(it.IsValid());
    EXPECT_FALSE(copy.IsValid());
}

TEST_F(Registry, WinFGColorAsAnInteger) {
    int32_t out = -1;
    // With no registry installed the static form answers 0, so this must run before Build.
    EXPECT_EQ(0, PVdefaultsC::GetWinFGColor(out));
    auto r = Build({{"PVS_WIN_FOREGROUND", "3"}});
    EXPECT_EQ(3, PVdefaultsC::GetWinFGColor(out));
    r->Set("WinFGColor", PVvalT::InitReal(6.5));
    // A real value is rounded to the nearest integer, 6.5 to 7, and text counts as 0.
    EXPECT_EQ(7, r->GetWinFGColor());
    r->Set("WinFGColor", PVvalT::InitString("red"));
    EXPECT_EQ(0, r->GetWinFGColor());
}

TEST_F(Registry, LowerLayersReadItThroughTheirHooks) {
    // The last argument is the caller's fall-back, returned while no registry is installed. -5 is
    // used because none of the defaults read here has that value.
    EXPECT_EQ(-5, pvs_view_global_default("PageHeight", -5));
    {
        // The inner block destroys the registry at its end, so the checks after it see the hooks
        // with nothing installed.
        auto r = Build();
        EXPECT_EQ(r.get(), pvs_defaults());
        EXPECT_EQ(r.get(), pvs_defaults()->AsObject());
        EXPECT_EQ(10000, pvs_view_global_default("PageHeight", -5));
        EXPECT_EQ(167, pvs_view_type_default(4, "FontSize", -5));
        // An installed registry still yields the caller's fall-back for a name it does not define.
        EXPECT_EQ(-5, pvs_view_type_default(4, "NoSuchDefault", -5));
        EXPECT_NE(nullptr, pvs_view_find_font("hersheyroman"));
        EXPECT_EQ(1, PVbaseC::GlobalDefault("SnapEnabled").AsInt());
        EXPECT_EQ(14, pvs_get_default(3, "LineThick").AsInt());
        r->Set("DateFormatString", PVvalT::InitString("%Y"));
        // Day 400 after the start of 1970 is 5 February 1971. It lies over a month from the turn
        // of the year, so the time zone can't alter the result.
        EXPECT_STREQ("1971", formatDateText(PVtimeT(400) * 86400).c_str());
        EXPECT_EQ(0, pvs_defaults()->DatasetBusyState());
        // Written through the hook and read from the registry, which shows that both work on one
        // state.
        pvs_defaults()->SetDatasetBusyState(2);
        EXPECT_EQ(2, r->DatasetBusyState());
    }
    EXPECT_EQ(nullptr, pvs_defaults());
    EXPECT_EQ(nullptr, pvsDefaultsRegistry);
    EXPECT_EQ(-5, pvs_view_global_default("PageHeight", -5));
    EXPECT_TRUE(PVbaseC::GlobalDefault("SnapEnabled").IsNull());
}

TEST_F(Registry, ARebuiltRegistryStaysInstalledWhenTheOldOneGoes) {
    auto old = Build();
    // Marks the old registry with 900, so that the 500 read at the end can only come from the
    // rebuilt one.
    old->Set("WinWidth", PVvalT::InitInt(900));
    auto rebuilt = Build();
    EXPECT_EQ(rebuilt.get(), pvsDefaultsRegistry);
    // The old registry goes after its successor was installed. Its destruction must clear the
    // global pointer only if that still points to itself; otherwise the lower layers would lose
    // the new registry.
    old.reset();
    EXPECT_EQ(rebuilt.get(), pvs_defaults());
    EXPECT_EQ(500, pvs_view_global_default("WinWidth", -1));
}

} // namespace
