/*
 * Saves documents to files in the test folder, reads them into a fresh document and saves again,
 * expecting the same text apart from the modified time. The global gMode sets the mode for what
 * follows and keeps its value, so the tests set it before each step: 8, 9 or 11 when saving, 6
 * when reading a document. Other tests look at single parts of the text: dataset folders, aliases,
 * declarations, times and template pages. The helpers that split a script's path into folder and
 * name are checked too, as the saved header depends on them.
 */
#include "CommaLocaleT.h"
#include "DocumentWorld.h"

#include "data/PVdssObjC.h"

#include <filesystem>
#include <string>
#include <vector>

using namespace documenttest;

TEST_F(DocumentWorld, SavedDocumentHasTheGoldenTextAndReadsBackToTheSameText) {
    Build();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "golden.pvs");
    EXPECT_EQ(withoutTimes(saved), readFile(std::string(PVS_FIXTURES) + "/document/two_pages_mode8.pvs"));
    EXPECT_TRUE(hasSaveFileShape(saved));

    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/golden.pvs").c_str()));
    // The name is not stored in the file. The header takes it from the file being run, so
    // golden.pvs gives "golden", and the path comes from its folder in the same way.
    EXPECT_EQ(doc->Name(), StringC("golden"));
    EXPECT_EQ(Eval("get(pvoId, \"Path\")").AsString().str(), dir);
    const std::vector<PVpageC*> pages = doc->PageOwner()->Pages();
    ASSERT_EQ(pages.size(), 2u);
    // Both a backslash and a line break have to survive being written into a script string and
    // read back.
    EXPECT_EQ(pages[1]->Name(), StringC("back\\slash\nnew line"));
    EXPECT_EQ(pages[1]->Uid(), 1002);

    gMode = 8;
    const std::string again = Save("PVOSnapShot", "again.pvs");
    // The two files have different names, yet their texts match, because the header works out name
    // and path when it runs.
    EXPECT_EQ(withoutModifiedTime(again), withoutModifiedTime(saved));
}

TEST_F(DocumentWorld, ShapesTextsAndEquationsKeepTheirTextOverARoundTrip) {
    Build();
    AddShapes();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "shapes.pvs");
    EXPECT_EQ(withoutTimes(saved), readFile(std::string(PVS_FIXTURES) + "/document/shapes_mode8.pvs"));
    EXPECT_TRUE(hasSaveFileShape(saved));
    // In the file the quotes, the backslash and the line break each appear as an escape, so the
    // string stays on one line.
    EXPECT_NE(saved.find("say \\\"hi\\\" \\\\ then\\nnext line"), std::string::npos) << saved;

    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/shapes.pvs").c_str()));
    gMode = 8;
    EXPECT_EQ(withoutModifiedTime(Save("PVOSnapShot", "shapes2.pvs")), withoutModifiedTime(saved));
}

TEST_F(DocumentWorld, DatasetAliasesAreMadeAgainWhenTheFileIsRead) {
    Build();
    Run("decl d; d = get(pvoId, \"DatasetServer\");"
        "get_new(d, \"DatasetAlias\", \"runs\", \"/data/runs/sweep \\\"a\\\".ds\");");
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "aliases.pvs");
    // The position is kept so that the next search starts at the alias block and cannot match text
    // before it.
    const size_t block =
        saved.find("\tdssId = get(pvoId, \"DatasetServer\");\n// DatasetAlias\n\tdecl aliasId;\n"
                   "\taliasId = get_new(dssId, \"DatasetAlias\", ");
    ASSERT_NE(block, std::string::npos) << saved;
    // The file's quote is escaped inside the string, so the text reads back.
    EXPECT_NE(saved.find("sweep \\\"a\\\".ds\");\n", block), std::string::npos) << saved;
    EXPECT_TRUE(hasSaveFileShape(saved));
    // Scripts that reach existing objects find the alias and give it its file.
    const std::string walk = Snapshot(0);
    EXPECT_NE(walk.find("\taliasId = get_first(dssId, \"DatasetAlias\");\n\tset(aliasId, \"Value\", "),
              std::string::npos)
        << walk;

    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/aliases.pvs").c_str()));
    gMode = 8;
    EXPECT_EQ(withoutModifiedTime(Save("PVOSnapShot", "aliases2.pvs")), withoutModifiedTime(saved));
}

// A saved document finds its datasets again wherever it is opened from: a dataset folder at or below the
// document's folder is written relative to the file being run, any other folder as an absolute one.
TEST_F(DocumentWorld, SavedDocumentFindsItsDatasetFolderFromAnywhere) {
    // The path is tidied before it is compared with the document's folder. So dir/runs/../sim/ac
    // counts as dir/sim/ac and is written as "/sim/ac" after the file's own folder, while
    // dir/../sibling lies outside and is written in full.
    struct Case {
        std::string datasetPath;
        std::string value;        // the written value of "DefaultDatasetPath"
        std::string openedFrom;   // the folder the file is copied to and read from
        std::string reopenedPath; // the dataset folder after reading it there
    } const cases[] = {
        {dir + "/data", "pvs_get_exec_path(what_file(0)) + \"/data\"", dir + "/moved", dir + "/moved/data"},
        {dir + "/runs/../sim/ac", "pvs_get_exec_path(what_file(0)) + \"/sim/ac\"", dir + "/m2",
         dir + "/m2/sim/ac"},
        {dir, "pvs_get_exec_path(what_file(0))", dir + "/m3", dir + "/m3"},
        {"/elsewhere/runs", "\"/elsewhere/runs\"", dir + "/m4", "/elsewhere/runs"},
        {dir + "/../sibling", "\"" + std::filesystem::path(dir).parent_path().string() + "/sibling\"",
         dir + "/m5", std::filesystem::path(dir).parent_path().string() + "/sibling"},
    };
    for (const Case& c : cases) {
        // A fresh document for each case keeps the last case's dataset folder from passing the
        // check by itself.
        Fresh();
        Run("set(pvoId, \"Path\", \"" + dir + "\"); set(pvoId, \"Name\", \"moving\");"
            "set(pvoId, \"DefaultDatasetPath\", \"" + c.datasetPath + "\");");
        gMode = 9;
        const std::string saved = Save("PVOSnapShot", "moving.pvs");
        const std::string line = "// Default Dataset Path\n\tset(pvoId, \"DefaultDatasetPath\", " + c.value + ");\n";
        // Also requires the folder line to stand directly before the default dataset's line.
        EXPECT_NE(saved.find(line + "// Default Dataset\n"), std::string::npos) << saved;
        EXPECT_TRUE(hasSaveFileShape(saved));

        // Only the folder to open from is made. The test does not create the dataset folders, so
        // the result rests on the path text alone.
        std::filesystem::create_directories(c.openedFrom);
        std::filesystem::copy_file(dir + "/moving.pvs", c.openedFrom + "/moving.pvs",
                                   std::filesystem::copy_options::overwrite_existing);
        Fresh();
        gMode = 6;
        ASSERT_TRUE(autil_read_file("PVS_ZSL", (c.openedFrom + "/moving.pvs").c_str()));
        EXPECT_EQ(doc->PageOwner()->GetDatasetObject()->DefaultDatasetPath().str(), c.reopenedPath)
            << c.datasetPath;
    }
    // Snapshots that are not written into a document file leave the dataset folder as it is.
    for (int mode : {0, 11}) {
        // The document read in the last case still has a dataset folder set, so the missing line
        // comes from the mode and not from an empty path.
        const std::string text = Snapshot(mode);
        EXPECT_EQ(text.find("DefaultDatasetPath"), std::string::npos) << mode;
    }
}

// Under a decimal-comma locale the file still holds "0.100000", and reading it gives the same numbers.
TEST_F(DocumentWorld, RealNumbersKeepTheirPointUnderACommaLocale) {
    // Declared first, so that saving and reading both happen while it is alive.
    CommaLocaleT comma;
    PVS_NEED_COMMA_LOCALE(comma);
    Build();
    gMode = 8;
    const std::string saved = Save("PVOSnapShot", "comma.pvs");
    // This is the same golden file as in the test without this locale, so one decimal comma would
    // break the match.
    EXPECT_EQ(withoutTimes(saved), readFile(std::string(PVS_FIXTURES) + "/document/two_pages_mode8.pvs"));

    Fresh();
    gMode = 6;
    ASSERT_TRUE(autil_read_file("PVS_ZSL", (dir + "/comma.pvs").c_str()));
    // Number parsing that followed the locale would stop at the point and give 0.
    EXPECT_DOUBLE_EQ(Eval("get(pvoId, \"SnapDistanceX\")").AsReal(), 0.1);
    EXPECT_DOUBLE_EQ(Eval("get(pvoId, \"SnapDistanceY\")").AsReal(), 0.25);
}

TEST_F(DocumentWorld, ModesChooseDeclarationsTimesAndTheFirstPageBlock) {
    Build();
    // The cases below hold references to these strings, so they must be named locals that outlive
    // the table.
    const std::string m7 = Snapshot(7), m8 = Snapshot(8), m11 = Snapshot(11);
    const std::string header =
        "// Plotview Object:\n\tset(pvoId, \"Path\", pvs_get_exec_path(what_file(0)));\n"
        "\tset(pvoId, \"Name\", pvs_get_exec_file(what_file(0)));\n";
    // Searching backwards from position 0 can only match at the very start, so this asks whether
    // the text begins with the header and the modified time.
    EXPECT_EQ(m8.rfind(header + "\tset(pvoId, \"FileModifiedDateAndTime\", \"", 0), 0u);
    struct Case {
        const std::string& text;
        bool decls, times, defaultDataset, firstPageBlock;
    } const cases[] = {
        {m7, true, false, true, true},
        {m8, false, true, true, true},
        {m11, false, true, false, false},
    };
    for (const Case& c : cases) {
        auto has = [&](const char* s) { return c.text.find(s) != std::string::npos; };
        EXPECT_EQ(has("\tdecl dssId;\n"), c.decls);
        EXPECT_EQ(has("\ndecl pageId;\n"), c.decls);
        EXPECT_EQ(has("FileModifiedDateAndTime"), c.times);
        EXPECT_EQ(has("FileCreatedDateAndTime"), c.times);
        EXPECT_EQ(has("// Default Dataset\n\tset(pvoId, \"DefaultDataset\", \"run \\\"1\\\"\");\n"),
                  c.defaultDataset);
        // Mode 11 leaves out the block of the first page, 1001, but still writes the second page,
        // 1002.
        EXPECT_EQ(has("set(pageId, \"Uid\", 1001);"), c.firstPageBlock);
        EXPECT_TRUE(has("set(pageId, \"Uid\", 1002);"));
    }
}

TEST_F(DocumentWorld, HeaderVariableAndFileTimes) {
    // No created time before the document is named: no created-time line even when saving.
    EXPECT_EQ(Snapshot(8).find("FileCreatedDateAndTime"), std::string::npos);
    EXPECT_NE(doc->ModifiedTime(), -1);
    gMode = 7;
    // With 0 where a variable name belongs, the answer is null instead of a text.
    EXPECT_TRUE(Eval("is_null(get(pvoId, \"SelfSnapshot\", 0))").IsInt(1));
    const std::string body = Eval("get(pvoId, \"KidSnapshot\", \"doc\")").AsString().str();
    EXPECT_NE(body.find("\tdssId = get(doc, \"DatasetServer\");\n"), std::string::npos);
    // The name passed in has to replace pvoId throughout the text.
    EXPECT_EQ(body.find("pvoId"), std::string::npos);
}

TEST_F(DocumentWorld, TemplateFileHoldsThePagesWithoutTheHeader) {
    Build();
    gMode = 11;
    const std::string tpl = Save("TplSnapShot", "t.pvt");
    EXPECT_TRUE(hasSaveFileShape(tpl));
    EXPECT_EQ(tpl.find("// Plotview Object:"), std::string::npos);
    EXPECT_EQ(tpl.rfind("defun pvs_load_template()\n{\n", 0), 0u);
}

// The template has no block for its first page, so that page's kids go onto the page already
// there, which keeps the name "mine". The second page is added as a new one, giving two pages with
// two kids each.
TEST_F(DocumentWorld, InsertedTemplateMergesItsFirstPageIntoTheCurrentPage) {
    Build();
    AddShapes();
    gMode = 11;
    Save("TplSnapShot", "t.pvt");
    Fresh();
    Run("set(get_first(pvoId, \"Page\"), \"Name\", \"mine\");");
    gMode = 71;
    EXPECT_TRUE(Eval("set(pvoId, \"InsertTemplate\", \"" + dir + "/t.pvt\")").IsInt(1));
    // A value that is not a path is refused, and the page count below shows that it added nothing.
    EXPECT_FALSE(doc->Set("InsertTemplate", PVvalT::InitInt(3)));
    const std::vector<PVpageC*> pages = doc->PageOwner()->Pages();
    ASSERT_EQ(pages.size(), 2u);
    EXPECT_EQ(pages[0]->Name(), StringC("mine"));
    EXPECT_EQ(pages[0]->CountKids(), 2);
    EXPECT_EQ(pages[1]->CountKids(), 2);
    // A template carries no header, so inserting one does not rename the document.
    EXPECT_EQ(doc->Name().str().rfind("Plotview/Untitled", 0), 0u);
}

// Only a ".pvs" ending is dropped: "b.pvt" stays whole, and so does ".pvs", which would otherwise
// leave an empty name. A path without a folder gives ".", and a file in the root gives "/".
TEST_F(DocumentWorld, ExecPathAndFileOfAScriptPath) {
    struct Case {
        const char* path;
        const char* dir;
        const char* file;
    } const cases[] = {
        {"/a/b/doc.pvs", "/a/b", "doc"}, {"doc.pvs", ".", "doc"},        {"/top.pvs", "/", "top"},
        {"a/b.pvt", "a", "b.pvt"},       {"C:\\d\\x.pvs", "C:\\d", "x"}, {"dir/.pvs", "dir", ".pvs"},
    };
    for (const Case& c : cases) {
        AvalT* path = aval_copy_string(c.path);
        for (auto [fn, expected] :
             {std::pair{"pvs_get_exec_path", c.dir}, std::pair{"pvs_get_exec_file", c.file}}) {
            AvalT* answer = Call(fn, {path});
            // The answer is read before it is freed; the path serves both calls and is freed after
            // them.
            EXPECT_EQ(PVvalT::InitFromZsl(answer).AsString(), StringC(expected)) << fn << " " << c.path;
            aval_free_value(answer);
        }
        aval_free_value(path);
    }
}

TEST(SaveFileShape, RecognisesCutAndDoubledFiles) {
    const std::string good = "defun f()\n{\nx = get_first(a, \"Kid\");\nif (x) {\n}\n}\nf();\n";
    EXPECT_TRUE(hasSaveFileShape(good));
    // Cutting six characters removes the closing call f(); and the line break before it, leaving a
    // function that is defined but not run.
    EXPECT_FALSE(hasSaveFileShape(good.substr(0, good.size() - 6)));
    EXPECT_FALSE(hasSaveFileShape(good + good));
}
