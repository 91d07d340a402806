// Template libraries on disk: the library list from its variable or built in, reading index lines field
// by field, building lines, the control file, and writing an index file that is read-only, on a medium
// that refuses writes or in a missing folder.
#include "MessageBoxTestSupport.h"
#include "TemplateLibrarySupport.h"

#include "dialogs/templates/TemplateBaseC.h"

#include <QFile>
#include <QFileInfo>

#include <cstdlib>

namespace {

using pvsTemplateBrowser::TemplateBaseC;

using TemplateLibraryFiles = TemplateLibraryTest;

// The variable is read afresh on each call, so a new value counts at once. An entry ends at a
// semicolon and nowhere else, and empty pieces are kept: "A|a;;B|b" gives three entries with an
// empty one in the middle, and a trailing semicolon adds an empty one at the end.
TEST_F(TemplateLibraryFiles, LibraryListComesFromTheVariableOrTheBuiltInList) {
    const struct {
        const char* variable;
        QStringList entries;
    } cases[] = {
        {"Mine|D:\\lib", {"Mine|D:\\lib"}},
        {"A|x|y", {"A|x|y"}},
        {"A|a;;B|b", {"A|a", "", "B|b"}},
        {"A|a;", {"A|a", ""}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.variable);
        setenv("QY_TEMPLATE_BROWSER_PATH", c.variable, 1);
        EXPECT_EQ(TemplateBaseC::libraryPaths(), c.entries);
    }
    // The first bar alone parts name from folder, so "A|x|y" is name "A" and folder "x|y".
    // Backslashes turn into slashes in entryFolder, while libraryPaths hands the entry back as it
    // was written.
    EXPECT_EQ(TemplateBaseC::entryName("A|x|y"), "A");
    EXPECT_EQ(TemplateBaseC::entryFolder("A|x|y"), "x|y");
    EXPECT_EQ(TemplateBaseC::entryFolder("Mine|D:\\lib\\sub"), "D:/lib/sub");
    // Set but empty: the built-in list.
    setenv("QY_TEMPLATE_BROWSER_PATH", "", 1);
    // Eight is the length with a home folder set; the next test shows that an empty HOME leaves
    // five, so the count depends on the environment the test runs in.
    EXPECT_EQ(TemplateBaseC::libraryPaths().size(), 8);
}

TEST_F(TemplateLibraryFiles, BuiltInListDropsTheHomeLibrariesWithoutAHome) {
    // The environment belongs to the whole process, so the old values are kept and put back at the
    // end. The checks between are EXPECT and not ASSERT, which lets a failing test still reach
    // those last lines.
    const QByteArray home = qgetenv("HOME");
    const QByteArray suite = qgetenv("QYVAXIM_DIR");
    setenv("QYVAXIM_DIR", "/opt/suite", 1);
    setenv("HOME", "/home/u", 1);
    QStringList names;
    for (const QString& entry : TemplateBaseC::libraryPaths())
        names << TemplateBaseC::entryName(entry);
    EXPECT_EQ(names, QStringList({"Product", "Customized", "User", "Quellvar_Customized", "Quellvar_User",
                                  "Em_Product", "Em_Customized", "Em_User"}));
    EXPECT_EQ(TemplateBaseC::libraryPaths()[0], "Product|/opt/suite/circuit/templates");
    EXPECT_EQ(TemplateBaseC::libraryPaths()[2], "User|/home/u/qyvaxim/circuit/templates");
    // An empty HOME drops the three entries under it, User, Quellvar_User and Em_User, and the
    // other five keep their order. defaultLibraryPaths returns the list unsplit, joined by
    // semicolons, in the form the variable uses.
    setenv("HOME", "", 1);
    EXPECT_EQ(TemplateBaseC::defaultLibraryPaths(),
              "Product|/opt/suite/circuit/templates;Customized|/opt/suite/custom/circuit/templates;"
              "Quellvar_Customized|/opt/suite/custom/quellvar/templates;Em_Product|/opt/suite/em/templates;"
              "Em_Customized|/opt/suite/custom/em/templates");
    // Without the suite's variable the installed folder stands in for it.
    unsetenv("QYVAXIM_DIR");
    TemplateBaseC::setInstalledFolder("/usr/share/plotview");
    EXPECT_TRUE(
        TemplateBaseC::defaultLibraryPaths().startsWith("Product|/usr/share/plotview/circuit/templates;"));
    // The installed folder is set on the class, not on an object, so it would carry over into
    // later tests if it were not cleared.
    TemplateBaseC::setInstalledFolder(QString());
    setenv("HOME", home.constData(), 1);
    if (!suite.isNull()) setenv("QYVAXIM_DIR", suite.constData(), 1);
}

TEST_F(TemplateLibraryFiles, FieldsReadWithTheirDefaults) {
    // Field numbers follow the meaning, not the bars: the sixth part is split at its first comma
    // into the status, field 5, and the note, field 8. "Available,two, three" gives "Available"
    // and "two, three", so a note may hold commas. An empty status, as in ",note", reads as the
    // default.
    const struct {
        const char* line;
        int field;
        const char* text;
    } cases[] = {
        {"a | b | c | d", 4, "PVS_Templates"},
        {"a | b | c | d", 5, "Available"},
        {"a | b | c | d", 6, "N/A"},
        {"a | b | c | d", 7, "N/A"},
        {"a | b | c | d", 8, ""},
        {"a | b | c | d", 9, ""},
        {"  x  | v", 0, "x"},
        {"\tx | v", 0, "\tx"},
        {"T|V|D|L|K|Available,two, three|a|b", 5, "Available"},
        {"T|V|D|L|K|Available,two, three|a|b", 8, "two, three"},
        {"T|V|D|L|K| Hidden |a|b", 5, "Hidden"},
        {"T|V|D|L|K| Hidden |a|b", 8, ""},
        {"T|V|D|L|K|,note|a|b", 5, "Available"},
        {"T | V | D1 | User | PVS_Templates | Available,N | N/A | N/A", 2, "D1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.line) + " field " + std::to_string(c.field));
        EXPECT_EQ(TemplateBaseC::recField(c.line, c.field), c.text);
    }
    // The result is not simply the number of parts: two parts give 1 and six give 5, but seven
    // give 7. Code that tells line layouts apart by this count has to use these numbers.
    const struct {
        const char* line;
        int count;
    } counts[] = {{"a|b|c|d|e|f", 5}, {"a|b|c|d|e|f|g", 7}, {"a|b", 1}};
    for (const auto& c : counts)
        EXPECT_EQ(TemplateBaseC::recFieldCount(c.line), c.count) << c.line;
    EXPECT_EQ(TemplateBaseC::trimSpaces("  a b \t "), "a b \t");
}

TEST_F(TemplateLibraryFiles, BuiltLinesKeepStatusKindAndReservedFieldsButNeverTheOldNote) {
    // Kind, status and the last two fields are carried over from an old line in the full layout.
    // The six-part "older layout" line has "oldnote" where the kind now stands, so nothing is
    // taken from it and the defaults are written instead.
    const struct {
        const char* what;
        const char* old;
        const char* note;
        const char* line;
    } cases[] = {
        {"new line", "", "", "T1 | V | D1 | User | PVS_Templates | Available | N/A | N/A"},
        {"new line with note", "", "N", "T1 | V | D1 | User | PVS_Templates | Available,N | N/A | N/A"},
        {"kept fields", "T | V | D | L | K | Hidden,old | a | b", "new",
         "T1 | V | D1 | User | K | Hidden,new | a | b"},
        {"note removed", "T | V | D | L | K | Hidden,old | a | b", "",
         "T1 | V | D1 | User | K | Hidden | a | b"},
        {"older layout", "T | V | D | L | oldnote | x", "n",
         "T1 | V | D1 | User | PVS_Templates | Available,n | N/A | N/A"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(TemplateBaseC::buildRecLine(c.old, "T1", "D1", "V", "User", c.note), c.line);
    }
}

TEST_F(TemplateLibraryFiles, ControlFileIsMadeOnceBesideTheIndex) {
    const QString folder = Folder("lib\\sub");
    const QString index = folder + "/User.rec";
    EXPECT_TRUE(TemplateBaseC::writeCtlFile(index));
    QFile control(folder + "/User.ctl");
    ASSERT_TRUE(control.open(QIODevice::ReadOnly));
    EXPECT_EQ(control.readAll(), QByteArray("#@ \tUser \tUser.rec\n"));
    control.close();
    // An existing control file is left as it is.
    ASSERT_TRUE(control.open(QIODevice::WriteOnly | QIODevice::Truncate));
    control.write("mine");
    control.close();
    // writeCtlFile returned true for a file it made and does so again for one it left alone, so
    // the result does not tell whether anything was written; the content "mine" does.
    EXPECT_TRUE(TemplateBaseC::writeCtlFile(index));
    ASSERT_TRUE(control.open(QIODevice::ReadOnly));
    EXPECT_EQ(control.readAll(), QByteArray("mine"));
    // A folder that does not exist: nothing made, still true.
    EXPECT_TRUE(TemplateBaseC::writeCtlFile(scratch.path() + "/none/User.rec"));
}

TEST_F(TemplateLibraryFiles, WritingAnIndexFileRetriesReadOnlyFilesAndSaysWhyItFailed) {
    WriteIndex("User", {"old"});
    const QString index = Folder("User") + "/User.rec";
    // A read-only file is made writable and rewritten; the dialog closes and the control file appears.
    QFile::setPermissions(index, QFileDevice::ReadOwner | QFileDevice::ReadGroup);
    {
        TemplateBaseC dialog(nullptr);
        dialog.show();
        EXPECT_TRUE(dialog.writeRecFile(index, "T1 | V\n"));
        EXPECT_FALSE(dialog.isVisible());
    }
    EXPECT_EQ(IndexLines("User"), QStringList({"T1 | V"}));
    EXPECT_TRUE(QFileInfo(index).isWritable());
    EXPECT_TRUE(QFile::exists(Folder("User") + "/User.ctl"));

    const struct {
        const char* what;
        QString path;
        bool refuseWrites;
        const char* title;
        const char* textPart;
    } failures[] = {
        {"read-only medium", index, true, "Template Browser File Readonly",
         "is readonly and can't be written to. Please manually add\nwrite permission"},
        {"missing folder", scratch.path() + "/none/User.rec", false, "Template Browser File Unknown Error",
         "can not be updated for some unknown reason. Please verify that\nfile exists"},
    };
    for (const auto& f : failures) {
        SCOPED_TRACE(f.what);
        // The gate is shared by the class, so the previous one is put back at the end of each
        // round, before f, which the lambda holds by reference, goes out of scope. In the
        // missing-folder round the gate lets the write through and the failure comes from the
        // disk.
        const auto previous = TemplateBaseC::setWriteGate([&f](const QString&) { return !f.refuseWrites; });
        QString title, text;
        // The handler has to be in place before writeRecFile, because the box opens inside that
        // call. Title and text are copied out, since they are checked after the box has gone.
        pvsWhenBoxOpens([&](QMessageBox& box) {
            title = box.windowTitle();
            text = box.text();
            pvsPressOnBox(box, BoxPressE::OkE);
        });
        TemplateBaseC dialog(nullptr);
        dialog.show();
        EXPECT_FALSE(dialog.writeRecFile(f.path, "changed\n"));
        EXPECT_TRUE(dialog.isVisible()) << "the dialog stays open";
        EXPECT_EQ(title, f.title);
        EXPECT_TRUE(text.contains(f.textPart)) << text.toStdString();
        EXPECT_TRUE(text.contains("    " + f.path)) << "the message names the file";
        TemplateBaseC::setWriteGate(previous);
    }
    EXPECT_EQ(IndexLines("User"), QStringList({"T1 | V"})) << "nothing written on failure";
}

TEST_F(TemplateLibraryFiles, TypedValuesThatWouldBreakALineAreNamed) {
    // The name is judged as it would be saved, without outer blanks and a final ".pvt", so "  "
    // and ".pvt" both count as empty. Bars and line breaks would split a line in the index; a
    // comma in the note is accepted because only the first comma after the status divides.
    const struct {
        const char* what;
        QString name, description, vendor, note;
        const char* field; // empty: accepted
    } cases[] = {
        {"plain", "T1", "d", "v", "n", ""},
        {"name with .pvt only", ".pvt", "", "", "", "Name"},
        {"empty name", "  ", "", "", "", "Name"},
        {"bar in name", "a|b", "", "", "", "Name"},
        {"slash in name", "a/b", "", "", "", "Name"},
        {"line break in name", "a\nb", "", "", "", "Name"},
        {"bar in vendor", "T", "", "v|w", "", "Vendor"},
        {"line break in description", "T", "one\rtwo", "", "", "Description"},
        {"bar in note", "T", "", "", "a|b", "Note"},
        {"comma in note", "T", "", "", "a, b", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const QString problem = TemplateBaseC::fieldProblem(c.name, c.description, c.vendor, c.note);
        if (*c.field == 0) {
            EXPECT_TRUE(problem.isEmpty()) << problem.toStdString();
        } else {
            EXPECT_TRUE(problem.startsWith(QString(c.field) + ":")) << problem.toStdString();
        }
    }
}

} // namespace
