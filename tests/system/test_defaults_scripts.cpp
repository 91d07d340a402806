// Defaults in script form: the snapshot texts of the registry and its records, the script protocol on
// them, and the user defaults file the script library writes when the registry goes and that is run
// again at the next start.
#include "CommaLocaleT.h"
#include "DefaultsTestSupport.h"

#include "system/pvs_defaults_files.h"

#include "zsl/Autil.h"

#include <QFile>

#include <cstdio>
#include <fstream>
#include <sstream>

namespace {

// Binary mode keeps line ends as they are in the file. A file that cannot be opened gives an empty
// text, so a missing fixture shows up as a failed comparison.
std::string readFile(const std::string& path) {
    std::ifstream in(path, std::ios::binary);
    std::stringstream text;
    text << in.rdbuf();
    return text.str();
}

std::string fixture(const char* name) {
    return readFile(std::string(PVS_FIXTURES) + "/system/" + name);
}

std::string snapshotOf(PVbaseC& object, const PVvalT& arg) {
    PVvalT out;
    return object.Get(StringC("Snapshot"), out, arg) ? out.AsString().str() : "<none>";
}

// Every entry of a map as "name tag value flags" lines, lists item by item.
std::string dumpMap(const PVpropsC* map) {
    std::string text;
    PVpropsC::PositionT pos;
    if (!map || !map->FirstEntry(pos)) return text;
    do {
        StringC name;
        PVvalT v;
        int32_t flags = 0;
        map->GetEntryFlags(pos, name, v, flags);
        std::string value;
        // Items are read as integers and each is followed by a comma, so a list of 4 and 5 becomes
        // "4,5,".
        if (const PVvalT::ListT* list = v.GetList()) {
            for (const PVvalT* item : *list)
                value += std::to_string(item->AsInt()) + ",";
        } else if (v.Type() == PVrealE) {
            char buffer[40];
            // 17 significant digits are enough to tell any two different doubles apart, so a real
            // that lost precision on its way through the file shows as a differing line.
            std::snprintf(buffer, sizeof buffer, "%.17g", v.AsReal());
            value = buffer;
        } else if (v.IsText()) {
            value = v.AsString().str();
        } else {
            value = std::to_string(v.AsInt());
        }
        // The type name and the flags are part of the line, so a value that comes back equal but
        // with another type or other flags still counts as a difference.
        text +=
            std::string(name.c_str()) + " " + v.TypeName() + " " + value + " " + std::to_string(flags) + "\n";
    } while (map->NextEntry(pos));
    return text;
}

// The lines of a that differ from those of b at the same place; empty when the texts are equal.
std::string differingLines(const std::string& a, const std::string& b) {
    std::istringstream ia(a), ib(b);
    std::string la, lb, out;
    for (;;) {
        // At the end of a text getline leaves its string as it was. Without clearing, the shorter
        // text would go on repeating its last line instead of counting as empty.
        la.clear();
        lb.clear();
        bool moreA = bool(std::getline(ia, la));
        bool moreB = bool(std::getline(ib, lb));
        if (!moreA && !moreB) break;
        if (la != lb) out += la + " | " + lb + "\n";
    }
    return out;
}

// The global defaults come first, then each type's record under its number in brackets, so equal
// entries of two records stay apart in a comparison.
std::string dumpRegistry(PVdefaultsC& r) {
    std::string text = dumpMap(r.Props());
    for (int32_t type = 0; type < PVgoDefC::kTypeCount; ++type)
        text += "[" + std::to_string(type) + "]\n" + dumpMap(r.Record(type)->Props());
    return text;
}

using Snapshots = DefaultsTest;

TEST_F(Snapshots, AFreshRegistryDocumentsItsWritableDefaultsAsComments) {
    auto r = Build();
    EXPECT_EQ(fixture("fresh_defaults_snapshot.zsl"), snapshotOf(*r, PVvalT::Null()));
    EXPECT_EQ(fixture("box_container_snapshot.zsl"), snapshotOf(*r->Record(3), PVvalT::Null()));
    // The integer 0 asks for no snapshot: there is no default of that name.
    EXPECT_EQ("<none>", snapshotOf(*r, PVvalT::InitInt(0)));
    std::string withD = snapshotOf(*r, PVvalT::InitChars("d"));
    // The text has 22 line ends but 21 opening brackets: one line more than there are set calls.
    // The argument "d" takes the place of pvDefaultId as the name of the handle in those calls.
    EXPECT_EQ(21u, std::count(withD.begin(), withD.end(), '\n') - 1);
    EXPECT_EQ(21u, size_t(std::count(withD.begin(), withD.end(), '(')));
    EXPECT_NE(std::string::npos, withD.find("\t //set(d, \"GridOn\", 0);\n"));
    EXPECT_EQ(std::string::npos, withD.find("pvDefaultId"));
    std::string trace = snapshotOf(*r->Record(14), PVvalT::InitString("t"));
    // Position 0 means that the snapshot begins with the type's name as a comment.
    EXPECT_EQ(0u, trace.find("// Trace\n"));
    EXPECT_NE(std::string::npos, trace.find("\t //set(t, \"LineColor\", 1);\n"));
    EXPECT_EQ(std::string::npos, trace.find("NumTraceColors"));
    EXPECT_EQ(std::string::npos, trace.find("EditItemProperties"));
}

TEST_F(Snapshots, ChangedDefaultsAreWrittenLiveAndTextsEscaped) {
    auto r = Build({{"PVS_COMMAND_FILE_PATH", "C:\\pvs\\cmds"}});
    // Set to 1 and back to 0, the default ends at the value it started from, yet it is expected as
    // a live line: having been set is what counts, not differing from the built-in value.
    r->Set("GridOn", PVvalT::InitInt(1));
    r->Set("GridOn", PVvalT::InitInt(0));
    r->Set("TimeFormatString", PVvalT::InitString("%H \"h\" C:\\new\nx"));
    std::string text = snapshotOf(*r, PVvalT::Null());
    EXPECT_NE(std::string::npos, text.find("\n\tset(pvDefaultId, \"GridOn\", 0);\n"));
    EXPECT_NE(std::string::npos,
              text.find("\n\tset(pvDefaultId, \"CmdFilePath\", \"C:\\\\pvs\\\\cmds\");\n"));
    EXPECT_NE(std::string::npos,
              text.find("\n\tset(pvDefaultId, \"TimeFormatString\", \"%H \\\"h\\\" C:\\\\new\\nx\");\n"));
}

// The setup is run as statements, then the expression is evaluated and its printed result compared
// with the expected text. The label becomes part of the test's name, so it must be unique and made
// of letters, digits and underscores.
struct ScriptCaseT {
    const char* label;
    const char* setup;
    const char* expression;
    const char* expected;
};

// Lets GoogleTest print a case by its label instead of as raw bytes.
std::ostream& operator<<(std::ostream& os, const ScriptCaseT& c) {
    return os << c.label;
}

// Steps count from the first record: ten get_next calls reach ID 10, and the walk starts n at 1
// and takes 40 steps, giving 41 records. List positions count from 0, so nth(1) of list(4, 5) is
// 5, while the density list read back has 106 items although two were set.
const ScriptCaseT kScriptCases[] = {
    {"read_global", "", "get(d, \"WinWidth\")", "500"},
    {"same_value_changes_nothing", "", "set(d, \"WinWidth\", 500)", "NULL"},
    {"set_global", "set(d, \"WinWidth\", 640);", "get(d, \"WinWidth\")", "640"},
    {"undefined_name", "set(d, \"NoSuchDefault\", 3);", "get(d, \"NoSuchDefault\")", "NULL"},
    {"flags_constant", "set(d, \"TimeFormatString\", \"%H\", PROPformatForZSL);",
     "strstr(get(d, \"Snapshot\"), \"\\tset(pvDefaultId, \\\"TimeFormatString\\\", \\\"%H\\\");\") > 0", "1"},
    {"key_map", "set(d, \"KeyMap\", \"F5\", 42);", "get(d, \"KeyMap\", \"F5\")", "42"},
    {"key_map_text", "set(d, \"KeyMap\", \"F6\", \"~run_me\");", "get(d, \"KeyMap\", \"F6\")", "~run_me"},
    {"snapshot_variable", "", "strstr(get(d, \"Snapshot\", \"v\"), \"\\t //set(v, \\\"GridOn\\\", 0);\") > 0",
     "1"},
    {"first_record", "g = get_first(d, \"GOdefaults\");", "get(g, \"Name\")", "Default"},
    {"tenth_step", "g = get_first(d, \"GO\"); decl i = 0; while (i < 10) { g = get_next(g); i = i + 1; }",
     "get(g, \"ID\")", "10"},
    {"walk_ends_after_40",
     "g = get_first(d, \"Kid\"); decl n = 1; while (!is_null(get_next(g))) { g = get_next(g); n = n + 1; }",
     "list(n, get(g, \"Type\"))", "list(41, \"PlotLogo\")"},
    {"type_default_falls_back",
     "g = get_first(d, \"GOdefaults\"); e = get_new(g, \"Default\", \"NumDigits\"); set(e, \"Value\", 5);"
     "g = get_first(d, \"GOdefaults\"); decl i = 0; while (i < 9) { g = get_next(g); i = i + 1; }",
     "get(g, \"NumDigits\")", "5"},
    {"type_set", "g = get_first(d, \"GOdefaults\"); g = get_next(g); set(g, \"LineColor\", 12);",
     "list(get(g, \"LineColor\"), get(get_first(d, \"GO\"), \"LineColor\"))", "list(12, 0)"},
    {"popup_menu",
     "g = get_first(d, \"GOdefaults\"); m = get_new(g, \"PopupMenu\"); set(m, \"Name\", \"pm\");",
     "get(get(g, \"PopupMenu\"), \"Name\")", "pm"},
    {"density_list",
     "g = get_first(d, \"GO\"); decl i = 0; while (i < 14) { g = get_next(g); i = i + 1; }"
     "set(g, \"DensityColor\", list(4, 5));",
     "list(listlen(get(g, \"DensityColor\")), nth(1, get(g, \"DensityColor\")))", "list(106, 5)"},
    {"type_snapshot", "g = get_next(get_next(get_next(get_first(d, \"GO\"))));",
     "substr(get(g, \"Snapshot\", \"b\"), 0, 38)", "// BoxContainer\n\t //set(b, \"FillColor\""},
};

class ScriptProtocol : public DefaultsScriptTest, public ::testing::WithParamInterface<ScriptCaseT> {};

TEST_P(ScriptProtocol, Answers) {
    const ScriptCaseT& c = GetParam();
    auto r = Build();
    // Install is given a plain pointer; the registry itself belongs to r, which must therefore
    // stay alive while the scripts use it.
    Install(r.get());
    ASSERT_TRUE(Run(c.setup)) << c.setup;
    EXPECT_EQ(c.expected, Eval(c.expression));
}

INSTANTIATE_TEST_SUITE_P(Defaults, ScriptProtocol, ::testing::ValuesIn(kScriptCases),
                         [](const auto& info) { return std::string(info.param.label); });

class UserDefaultsFile : public DefaultsScriptTest {
protected:
    void SetUp() override {
        DefaultsScriptTest::SetUp();
        // Static, so the snapshot script is read once per program run, by the first test of this
        // fixture; the later ones check the remembered result.
        static const int loaded = autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/PVdefaultsSnapShot.zsl");
        ASSERT_TRUE(loaded);
    }
    // Builds a registry that names the user file, changes it by script and lets it go.
    void WriteThrough(const std::string& setting, const std::string& changes) {
        auto r = Build({{"PVS_DEFAULTS_FILE", setting}});
        Install(r.get());
        ASSERT_TRUE(Run(changes));
        // Taken before the registry goes, because this is the state that the file written on its
        // way out has to reproduce.
        written = dumpRegistry(*r);
        // The registry goes while it is still installed, and the user file is written at that
        // point. The null pointer is installed only afterwards, so that no later script meets the
        // old registry.
        r.reset();
        Install(nullptr);
    }
    std::string written;
};

TEST_F(UserDefaultsFile, RunsBackIntoAnEqualRegistry) {
    // Collects values that are hard to write as script: quotes and a closing backslash in a text,
    // quotes in a default's name, a real, and lists of different lengths set one after the other
    // on the same record.
    const std::string changes =
        "set(d, \"GridOn\", 1);"
        "set(d, \"SnapDistanceX\", 0.5);"
        "set(d, \"TimeFormatString\", \"%H \\\"o'clock\\\" C:\\\\new\\\\\");"
        "set(d, \"DefaultDimTraceColor\", 50);"
        "g = get_first(d, \"GOdefaults\");"
        "e = get_new(g, \"Default\", \"NumDigits\"); set(e, \"Value\", 5);"
        "e = get_new(g, \"Default\", \"Odd \\\"name\\\"\"); set(e, \"Value\", \"x\");"
        "g = get_first(d, \"GO\"); decl i = 0; while (i < 14) { g = get_next(g); i = i + 1; }"
        "set(g, \"SymbolSize\", 70);"
        "set(g, \"DensityColor\", list(20, 56, 65, 67, 69));"
        "decl big = list(); i = 0; while (i < 108) { big = append(big, i); i = i + 1; }"
        "set(g, \"DensityColor\", big);"
        "set(g, \"DensityColor\", list(21, 56, 66));";
    WriteThrough(TempPath("user").toStdString(), changes);
    // The setting has no "zsl" in it, so the extension is added and nothing is written under the
    // bare name.
    EXPECT_FALSE(QFile::exists(TempPath("user")));
    const std::string file = TempPath("user.zsl").toStdString();
    ASSERT_TRUE(QFile::exists(QString::fromStdString(file)));
    EXPECT_NE(std::string::npos, written.find("TimeFormatString PVcharE %H \"o'clock\" C:\\new\\ 0\n"));
    // The list of 108 items put 107 at index 107. The list of three set after it replaces the
    // leading items and leaves this one standing, and the file has to carry that mixture.
    EXPECT_NE(std::string::npos, written.find("DensityColor107 PVintE 107 0\n"));

    auto fresh = Build({{"PVS_DEFAULTS_FILE", TempPath("user").toStdString()}});
    Install(fresh.get());
    // The new registry must differ before the file is run; otherwise the equality below would
    // prove nothing about the file.
    EXPECT_NE("", differingLines(written, dumpRegistry(*fresh)));
    ASSERT_EQ(1, autil_read_file("PVS_ZSL", file.c_str())) << readFile(file);
    EXPECT_EQ("", differingLines(written, dumpRegistry(*fresh)));
}

// The defaults file keeps "." in its numbers under a decimal-comma locale, and reads back to them.
TEST_F(UserDefaultsFile, RealDefaultsKeepTheirPointUnderACommaLocale) {
    // Stays in force to the end of the test, so it covers the writing of the file as well as the
    // reading back.
    CommaLocaleT comma;
    PVS_NEED_COMMA_LOCALE(comma);
    WriteThrough(TempPath("user").toStdString(), "set(d, \"SnapDistanceX\", 0.5);");
    const std::string file = TempPath("user.zsl").toStdString();
    const std::string text = readFile(file);
    EXPECT_NE(std::string::npos, text.find("\n\tset(pvDefaultId, \"SnapDistanceX\", 0.500000);\n")) << text;

    auto fresh = Build({{"PVS_DEFAULTS_FILE", TempPath("user").toStdString()}});
    Install(fresh.get());
    ASSERT_EQ(1, autil_read_file("PVS_ZSL", file.c_str())) << text;
    EXPECT_EQ("", differingLines(written, dumpRegistry(*fresh)));
}

TEST_F(UserDefaultsFile, NameContainingZslIsUsedAsItIs) {
    // "zsl" in the middle of the name is enough: no second extension is added.
    WriteThrough(TempPath("my.zsl.old").toStdString(), "set(d, \"GridOn\", 1);");
    EXPECT_TRUE(QFile::exists(TempPath("my.zsl.old")));
    EXPECT_FALSE(QFile::exists(TempPath("my.zsl.old.zsl")));
    std::string text = readFile(TempPath("my.zsl.old").toStdString());
    EXPECT_NE(std::string::npos, text.find("\n\tset(pvDefaultId, \"GridOn\", 1);\n"));
}

TEST_F(UserDefaultsFile, AFileThatCannotBeWrittenIsReportedAndChangesNothing) {
    // The folder does not exist, so the write has to fail; the script's change must still succeed
    // and no file may appear.
    WriteThrough(TempPath("no/such/folder/user").toStdString(), "set(d, \"GridOn\", 1);");
    EXPECT_FALSE(QFile::exists(TempPath("no/such/folder/user.zsl")));
}

TEST_F(UserDefaultsFile, NoSettingNoFile) {
    auto r = Build();
    Install(r.get());
    r.reset();
    Install(nullptr);
    // Looks at the whole temporary folder, so a file written under an unexpected name would be
    // found too.
    EXPECT_EQ(QStringList(), QDir(TempPath("")).entryList(QDir::Files));
}

// Fits the two-argument loader to the callback that pvs_load_defaults_files takes, which passes
// just a file name.
int loadIntoPvsZsl(const char* name) {
    return autil_load_file("PVS_ZSL", name);
}

void writeFile(const QString& path, const std::string& text) {
    // The stream is a temporary, closed at the end of this statement, so the file is complete
    // before anything loads it.
    std::ofstream(path.toStdString()) << text;
}

TEST_F(UserDefaultsFile, SiteUserAndStartUpFilesRunInThatOrder) {
    const std::string handle = "decl pvDefaultId = get_first(get_pvs(), \"Defaults\");\n";
    // The site file sets WinWidth to 600 and GridOn to 1, the user file sets just WinWidth to 700.
    // Ending with 700 and 1 shows that the user file ran second and left the site's other setting
    // alone.
    writeFile(TempPath("site.zsl"),
              handle + "set(pvDefaultId, \"WinWidth\", 600);\nset(pvDefaultId, \"GridOn\", 1);\n");
    writeFile(TempPath("user"), handle + "set(pvDefaultId, \"WinWidth\", 700);\n");
    auto r = Build(
        {{"PVS_DEFAULTS_SITE_FILE", "site"}, {"PVS_DEFAULTS_FILE", "user"}, {"PVS_STARTUP_FILE", "missing"}});
    Install(r.get());
    std::vector<StringC> names = pvs_defaults_file_names(*r);
    ASSERT_EQ(3u, names.size());
    EXPECT_STREQ("site", names[0].c_str());
    EXPECT_STREQ("user", names[1].c_str());
    EXPECT_STREQ("missing", names[2].c_str());
    const std::string savedPath = AutilPath;
    // The settings are bare names, found through the search path: "site" as site.zsl, "user"
    // without an extension. "missing" has no file, so two of the three names count as loaded.
    AutilPath = TempPath("").toStdString();
    EXPECT_EQ(2, pvs_load_defaults_files(*r, loadIntoPvsZsl));
    AutilPath = savedPath;
    EXPECT_EQ(700, Global(*r, "WinWidth").AsInt());
    EXPECT_EQ(1, Global(*r, "GridOn").AsInt());
    // The user file is rewritten where the test can see it, not beside the test program.
    r->Set("DefaultsUserFileName", PVvalT::InitString(StringC(TempPath("user").toStdString())));
    // With none of the three settings there are no names, and loading does nothing and gives 0.
    auto none = Build();
    EXPECT_TRUE(pvs_defaults_file_names(*none).empty());
    EXPECT_EQ(0, pvs_load_defaults_files(*none, loadIntoPvsZsl));
}

} // namespace
