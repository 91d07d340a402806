// The script library's functions that the program calls by name: the file dialogs, the recent-file list
// with its menus, the default-dataset pull-down and the refused window close, over the framework with
// the program's words standing in as recorders.
#include "UiTestSupport.h"

#include "ui/UiFileDialogs.h"
#include "ui/WinInstC.h"
#include "ui/WinMenusC.h"
#include "ui/WinPulldownC.h"
#include "zsl/Autil.h"

#include <QAction>
#include <QComboBox>
#include <QFile>
#include <QMenu>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QToolButton>
#include <cstdlib>
#include <gtest/gtest.h>

using uitest::Script;
using uitest::Value;

namespace {

class LibraryScriptsTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        ASSERT_TRUE(settings_.isValid());
        // The last argument replaces a value already in the environment, so the recent-files list
        // is read from and written to this test's own temporary folder.
        setenv("PVS_SETTINGS_DIR", settings_.path().toLocal8Bit().constData(), 1);
        // The lambda runs in the first SetUp of the process and its result is kept, so a failed
        // load also fails each later test at the ASSERT below rather than being tried again.
        static const bool loaded = [] {
            const std::string saved = AutilPath;
            AutilPath = PVS_ZSL_LIBRARY;
            const bool ok = autil_read_file("PVS_ZSL", PVS_FIXTURES "/ui/pvs_program_words.zsl") &&
                            autil_load_file("PVS_ZSL", "pvswin") &&
                            autil_load_file("PVS_ZSL", "pvs_dataset_notices");
            // A failed read or load ends up in ok instead of returning early, so the path is put
            // back in either case.
            AutilPath = saved;
            // The program's root and documents: recorders, and a document whose default dataset the
            // test chooses.
            return ok &&
                   autil_perform(
                       "PVS_ZSL",
                       "decl test_dataset = \"\", test_datasets = list();"
                       "defun get_pvs() { return \"pvs\"; }"
                       "defun set(o, p, v) { test_record(\"set\", o, p, v);"
                       "  if (p == \"DefaultDataset\") test_dataset = v; return TRUE; }"
                       "defun get(o, p) {"
                       "  if (p == \"DatasetServer\") return o == \"doc\" ? \"dss\" : NULL;"
                       "  if (p == \"DefaultDataset\") return test_dataset;"
                       "  if (p == \"DefaultDatasetPath\") return \"/work/data\";"
                       "  return o; }"
                       "defun pvs_get_dataset_list(d) { test_record(\"list\", d); return test_datasets; }"
                       "defun PVSuserMessage(title, text) { test_record(title, text); }");
        }();
        ASSERT_TRUE(loaded);
        // Setting the history to NULL drops the list an earlier test left in memory, and the next
        // use reads it from the settings folder again.
        ASSERT_TRUE(Script("pvs_file_history = NULL; w = nth(0, pvs_create_window_zsl(600, 400, 10, 20));"));
        win_ = uitest::Window("w");
        ASSERT_NE(win_, nullptr);
        // Drops whatever making the window recorded, so a test compares its own calls alone.
        uitest::Records().clear();
    }
    void TearDown() override {
        // The answerers installed by tests capture local variables by reference. Those are gone
        // once the test body has returned, so none may stay installed.
        api_set_file_dialog_answerer(nullptr);
        uitest::DestroyAllWindows();
        unsetenv("PVS_SETTINGS_DIR");
    }

    // Gives the texts of the recent-file entries in menu order, with the raw ampersands that mark
    // the shortcut key.
    static QStringList Labels(WinInstC* w) {
        QStringList labels;
        for (QAction* a : w->menus()->Menu("RecentFiles")->actions())
            labels << a->text();
        return labels;
    }
    std::string Stored() {
        QFile f(settings_.filePath("recent-files"));
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : "<none>";
    }

    // Removes its folder when the fixture is destroyed, which is after TearDown has closed the
    // windows.
    QTemporaryDir settings_;
    // Not owned: TearDown destroys the windows, and a test that closes this one must not use the
    // pointer afterwards.
    WinInstC* win_ = nullptr;
};

// The answerer takes the place of the dialog: it keeps the request and returns the path a user
// would have picked. The script splits that path after its last slash, so "/data/run 1/amp.pvs"
// becomes "amp.pvs" and "/data/run 1/".
TEST_F(LibraryScriptsTest, OpenDialogAnswersFileAndDirectoryOrACancel) {
    std::vector<UiFileRequestT> asked;
    QString answer = "/data/run 1/amp.pvs";
    api_set_file_dialog_answerer([&](const UiFileRequestT& r) {
        asked.push_back(r);
        return answer;
    });
    EXPECT_EQ(Value("pvFileOpenDialog(\"/data\")"), "list(\"amp.pvs\", \"/data/run 1/\")");
    // For a file in the root, the directory part is the slash itself, not an empty string.
    answer = "/top.pvs";
    EXPECT_EQ(Value("pvFileOpenDialog(\"\")"), "list(\"top.pvs\", \"/\")");
    // An empty path stands for Cancel, which the script answers with NULL instead of a list.
    answer.clear();
    EXPECT_EQ(Value("pvFileOpenDialog(\"/data\")"), "NULL");
    // The count shows that each of the three calls reached the answerer, also the one with an
    // empty directory.
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, UiFileRequestT::OpenE);
    EXPECT_EQ(asked[0].directory, "/data");
    EXPECT_TRUE(asked[0].filter.startsWith("Plotview Files (*.pvs *.pvt *.zsl *.rdx)"))
        << asked[0].filter.toStdString();
}

TEST_F(LibraryScriptsTest, SaveDialogTakesBothCallForms) {
    // The number of arguments selects the form: two give "Save", and a third gives "Save As" for
    // FALSE or "Save a Copy As" for TRUE. The proposed name gains ".pvs" when it lacks it ("amp"
    // becomes "amp.pvs"), stays as it is when it has it, and is empty for NULL.
    struct Case {
        const char* call;
        const char* title;
        const char* proposed;
    } cases[] = {
        // Save of a document without a file: the directory and the default dataset's name.
        {"pvFileSaveDialog(\"/w\", \"rlc_bandpass\")", "Save", "rlc_bandpass.pvs"},
        // Save As and Save a Copy As: the directory, the document's name or NULL, and the copy flag.
        {"pvFileSaveDialog(\"/w\", \"amp\", FALSE)", "Save As", "amp.pvs"},
        {"pvFileSaveDialog(\"/w\", NULL, FALSE)", "Save As", ""},
        {"pvFileSaveDialog(\"/w\", \"amp.pvs\", TRUE)", "Save a Copy As", "amp.pvs"},
    };
    for (const Case& c : cases) {
        // Made anew in each round, so a call that asked nothing cannot pass on the request of the
        // round before.
        UiFileRequestT asked{};
        api_set_file_dialog_answerer([&](const UiFileRequestT& r) {
            asked = r;
            return QString("/w/out/new.pvs");
        });
        EXPECT_EQ(Value(c.call), "list(\"new.pvs\", \"/w/out/\")") << c.call;
        EXPECT_EQ(asked.kind, UiFileRequestT::SaveE) << c.call;
        EXPECT_EQ(asked.title.toStdString(), c.title) << c.call;
        EXPECT_EQ(asked.directory, "/w") << c.call;
        EXPECT_EQ(asked.proposed.toStdString(), c.proposed) << c.call;
    }
    // Cancelling a save gives NULL, as it does for opening.
    api_set_file_dialog_answerer([](const UiFileRequestT&) { return QString(); });
    EXPECT_EQ(Value("pvFileSaveDialog(\"/w\", \"amp\", FALSE)"), "NULL");
}

TEST_F(LibraryScriptsTest, HistoryKeepsTheMostRecentFirstOnceAndAtMostTen) {
    // With no entries the whole sub-menu is disabled, so the user cannot open an empty list.
    EXPECT_FALSE(win_->menus()->Menu("RecentFiles")->menuAction()->isEnabled());
    // Twelve files go into a list of ten, so f1 and f2 drop off the end and f12 to f3 remain.
    for (int i = 1; i <= 12; ++i)
        ASSERT_TRUE(Script("pvs_add_file_to_file_open_history(\"/d/f" + std::to_string(i) + ".pvs\");"));
    // Adding f5 again moves it to the front without a second entry, so the length stays ten and f3
    // is still last. The empty name, the number and the name with a line break leave the list
    // unchanged; the stored file has one path per line, so a line break would split such a name
    // into two entries.
    ASSERT_TRUE(Script("pvs_add_file_to_file_open_history(\"/d/f5.pvs\");"
                       "pvs_add_file_to_file_open_history(\"\"); pvs_add_file_to_file_open_history(7);"
                       "pvs_add_file_to_file_open_history(\"/d/two\\nlines.pvs\");"));
    const char* expected =
        "list(\"/d/f5.pvs\", \"/d/f12.pvs\", \"/d/f11.pvs\", \"/d/f10.pvs\", \"/d/f9.pvs\", "
        "\"/d/f8.pvs\", \"/d/f7.pvs\", \"/d/f6.pvs\", \"/d/f4.pvs\", \"/d/f3.pvs\")";
    EXPECT_EQ(Value("pvs_file_history_entries()"), expected);
    // The file is in the same order as the list, newest first, with a line end after the last path
    // too.
    EXPECT_EQ(Stored(), "/d/f5.pvs\n/d/f12.pvs\n/d/f11.pvs\n/d/f10.pvs\n/d/f9.pvs\n/d/f8.pvs\n/d/f7.pvs\n"
                        "/d/f6.pvs\n/d/f4.pvs\n/d/f3.pvs\n");
    // The next run reads the list back.
    ASSERT_TRUE(Script("pvs_file_history = NULL;"));
    EXPECT_EQ(Value("pvs_file_history_entries()"), expected);
}

TEST_F(LibraryScriptsTest, AListThatCannotBeStoredIsStillShown) {
    // The settings folder would have to be made inside a file.
    QFile blocker(settings_.filePath("file"));
    ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // Replaces the folder chosen in SetUp with one below a regular file, where no directory can be
    // made, so the write has to fail.
    setenv("PVS_SETTINGS_DIR", settings_.filePath("file/settings").toLocal8Bit().constData(), 1);
    ASSERT_TRUE(Script("pvs_add_file_to_file_open_history(\"/d/a.pvs\");"));
    // FALSE reports a write that failed, while the refused arguments further down give NULL.
    EXPECT_EQ(Value("api_write_settings_list(\"recent-files\", list(\"/d/a.pvs\"))"), "FALSE");
    // The menu is filled from the list in memory, so the failed write does not keep the entry from
    // showing. The ampersand makes the digit the entry's shortcut key.
    EXPECT_EQ(Labels(win_), QStringList{"&1  /d/a.pvs"});
    // A list that cannot be read comes back empty rather than as an error.
    EXPECT_EQ(Value("api_read_settings_list(\"recent-files\")"), "list()");
    // Names that are not plain file names are refused.
    for (const char* call : {"api_read_settings_list(\"../x\")", "api_write_settings_list(\"a/b\", list())",
                             "api_write_settings_list(\"x\", list(1))"})
        EXPECT_EQ(Value(call), "NULL") << call;
}

TEST_F(LibraryScriptsTest, StoredListIsReadOnceEachAndCut) {
    QFile f(settings_.filePath("recent-files"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The file holds a blank line and /a.pvs twice. Without these there are 14 distinct paths, and
    // the cut to ten leaves /a, /b and /x0 to /x7.
    f.write("/a.pvs\n/b.pvs\n\n/a.pvs\n");
    for (int i = 0; i < 12; ++i)
        f.write(QByteArray("/x") + QByteArray::number(i) + ".pvs\n");
    // Closing writes out what is still buffered, so the script reads the complete file.
    f.close();
    // The window was made in SetUp, before this file existed, so its menu has to be filled now.
    ASSERT_TRUE(Script("pvs_init_file_history_on_window();"));
    EXPECT_EQ(Value("listlen(pvs_file_history_entries())"), "10");
    EXPECT_EQ(Value("nth(0, pvs_file_history_entries())"), "\"/a.pvs\"");
    EXPECT_EQ(Value("nth(1, pvs_file_history_entries())"), "\"/b.pvs\"");
    EXPECT_EQ(Value("nth(2, pvs_file_history_entries())"), "\"/x0.pvs\"");
    // The first window shows the list read.
    EXPECT_EQ(Labels(win_).size(), 10);
    EXPECT_TRUE(win_->menus()->Menu("RecentFiles")->menuAction()->isEnabled());
}

TEST_F(LibraryScriptsTest, EveryWindowsFileMenuOffersTheListAndOpensAnEntry) {
    QTemporaryDir docs;
    ASSERT_TRUE(docs.isValid());
    // The ampersand in the name is deliberate: a menu text would take a single one as a shortcut
    // mark, so the label must double it while the path sent to the program keeps one.
    const QString path = docs.filePath("R&D amp.pvs");
    QFile doc(path);
    ASSERT_TRUE(doc.open(QIODevice::WriteOnly));
    // The empty file has to exist on disk, because choosing an entry whose file is missing takes
    // the other route, tested below.
    doc.close();
    // The second window is made before the files are added, so both menus must be updated by the
    // add. The missing file goes in first and ends up as entry 2.
    ASSERT_TRUE(Script("w2 = nth(0, pvs_create_window_zsl(300, 200, 0, 0));"
                       "pvs_add_file_to_file_open_history(\"/gone/old.pvs\");"
                       "pvs_add_file_to_file_open_history(\"" +
                       path.toStdString() + "\");"));
    WinInstC* second = uitest::Window("w2");
    ASSERT_NE(second, nullptr);
    const QStringList expected = {"&1  " + QString(path).replace("&", "&&"), "&2  /gone/old.pvs"};
    EXPECT_EQ(Labels(win_), expected);
    EXPECT_EQ(Labels(second), expected);
    // The sub-menu sits in the File menu, right after Open.
    const QList<QAction*> file = win_->menus()->Menu("File")->actions();
    ASSERT_GE(file.size(), 3);
    EXPECT_EQ(file[2], win_->menus()->Menu("RecentFiles")->menuAction());

    uitest::Records().clear();
    // Triggered from the second window, yet the request goes to the program's root as the property
    // OpenRecentFile, with the plain path and not the label.
    second->menus()->Menu("RecentFiles")->actions()[0]->trigger();
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"set pvs OpenRecentFile " + path.toStdString()});

    // An entry whose file went away is dropped, with a word to the user.
    uitest::Records().clear();
    // Chosen in the second window, but the entry also leaves the first window's menu and the
    // stored file, since the list is shared.
    second->menus()->Menu("RecentFiles")->actions()[1]->trigger();
    ASSERT_EQ(uitest::Records().size(), 1u);
    EXPECT_EQ(uitest::Records()[0], "Recent Files The file \"/gone/old.pvs\" no longer exists.\n");
    EXPECT_EQ(Labels(win_), QStringList{expected[0]});
    EXPECT_EQ(Stored(), path.toStdString() + "\n");
}

TEST_F(LibraryScriptsTest, DatasetPulldownListsTheDatasetsAndChoosingSetsTheDefault) {
    ASSERT_TRUE(Script("test_datasets = list(\"rc_rectifier\", \"rlc_bandpass\", \"$alias\");"
                       "test_dataset = \"rlc_bandpass\"; pvs_display_default_dataset_list(w, \"doc\");"));
    EXPECT_EQ(uitest::Records(), std::vector<std::string>{"list /work/data"});
    // The answer is a pair: the entries in the order given, then the current one.
    EXPECT_EQ(Value("api_get_window_pulldown(w, \"DefaultDataset\")"),
              "list(list(\"rc_rectifier\", \"rlc_bandpass\", \"$alias\"), \"rlc_bandpass\")");
    WinPulldownC* pulldown = WinPulldownC::Find(win_, "DefaultDataset");
    ASSERT_NE(pulldown, nullptr);
    EXPECT_TRUE(pulldown->Combo()->isEnabled());

    // The choice goes to the window's change-default-dataset command, named by the chosen entry.
    uitest::Records().clear();
    // Qt emits activated when the user picks an entry, not when code changes the index, so the
    // test sends the signal itself. Entry 0 is rc_rectifier.
    emit pulldown->Combo()->activated(0);
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"pvsAction2C 135 WinInst Graph rc_rectifier"}));
    // The current one again changes nothing.
    ASSERT_TRUE(Script("test_dataset = \"rc_rectifier\";"));
    uitest::Records().clear();
    emit pulldown->Combo()->activated(0);
    EXPECT_TRUE(uitest::Records().empty());

    // A default the folder does not hold is still shown; an empty folder lists only it.
    ASSERT_TRUE(Script("test_datasets = list(); test_dataset = \"dataset\";"
                       "pvs_display_default_dataset_list(w, \"doc\");"));
    EXPECT_EQ(Value("api_get_window_pulldown(w, \"DefaultDataset\")"),
              "list(list(\"dataset\"), \"dataset\")");
    // With neither datasets nor a default there is nothing to choose, so the box is disabled as
    // well as empty.
    ASSERT_TRUE(Script("test_dataset = \"\"; pvs_display_default_dataset_list(w, \"doc\");"));
    EXPECT_EQ(Value("api_get_window_pulldown(w, \"DefaultDataset\")"), "list(list(), \"\")");
    EXPECT_FALSE(pulldown->Combo()->isEnabled());
    // The width setting makes room for that many characters.
    ASSERT_TRUE(
        Script("api_set_window_pulldown(w, \"DefaultDataset\", \"Dataset:\", list(\"a\"), \"a\", \"cb\", "
               "NULL, 30);"));
    EXPECT_EQ(pulldown->Combo()->minimumContentsLength(), 30);
    // A document without a dataset object shows nothing new.
    uitest::Records().clear();
    ASSERT_TRUE(Script("pvs_display_default_dataset_list(w, \"other\");"));
    EXPECT_TRUE(uitest::Records().empty());
}

TEST_F(LibraryScriptsTest, PulldownWordsCheckTheirArguments) {
    // In order: a number instead of a window, an empty pull-down name, entries that are not
    // strings, a width that is not a number, a negative width, and a name that was not declared.
    // NULL marks each refusal.
    for (const char* call : {"api_set_window_pulldown(3, \"P\", \"L\", list(), \"\", \"cb\")",
                             "api_set_window_pulldown(w, \"\", \"L\", list(), \"\", \"cb\")",
                             "api_set_window_pulldown(w, \"P\", \"L\", list(1, 2), \"\", \"cb\")",
                             "api_set_window_pulldown(w, \"P\", \"L\", list(), \"\", \"cb\", 0, \"wide\")",
                             "api_set_window_pulldown(w, \"P\", \"L\", list(), \"\", \"cb\", 0, -3)",
                             "api_get_window_pulldown(w, \"Missing\")"})
        EXPECT_EQ(Value(call), "NULL") << call;
}

// The handler is redefined so that it refuses from inside the close request. It must do so while
// that request is being handled, because the window's fate is decided from the flag then.
TEST_F(LibraryScriptsTest, RefusedCloseKeepsTheWindow) {
    // The program's answer to the close box (the stand-in's) is a refusal: the window stays.
    ASSERT_TRUE(Script("defun pvsAction2C(code, win, view, name) {"
                       "  test_record(\"pvsAction2C\", code, win, view, name); pvs_set_destroy_cancel_hack(); }"
                       "api_show_window(w, API_WINDOW_VISIBLE);"));
    uitest::Settle();
    uitest::Records().clear();
    win_->close();
    uitest::Settle();
    // Puts a handler that only records back in place, since the definition would otherwise refuse
    // closes in later tests too.
    ASSERT_TRUE(Script("defun pvsAction2C(code, win, view, name) {"
                       "  test_record(\"pvsAction2C\", code, win, view, name); }"));
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"pvsAction2C 21 WinInst Graph NULL"}));
    EXPECT_EQ(uitest::Window("w"), win_);
    EXPECT_TRUE(win_->isVisible());
}

// Same request and same code 21 as in the refused case, but the handler sets no refusal, so the
// window goes and the script variable w no longer leads to one.
TEST_F(LibraryScriptsTest, CloseTheProgramLetsGoTakesTheWindowAway) {
    ASSERT_TRUE(Script("api_show_window(w, API_WINDOW_VISIBLE);"));
    uitest::Settle();
    uitest::Records().clear();
    win_->close();
    uitest::Settle();
    EXPECT_EQ(uitest::Records(), (std::vector<std::string>{"pvsAction2C 21 WinInst Graph NULL"}));
    EXPECT_EQ(uitest::Window("w"), nullptr);
    // The window has been destroyed, so the pointer would dangle.
    win_ = nullptr;
}

TEST_F(LibraryScriptsTest, LongVariableListsAreAnnouncedOnEveryStatusLine) {
    ASSERT_TRUE(Script("w2 = nth(0, pvs_create_window_zsl(300, 200, 0, 0));"
                       "pvs_var_list_too_long_warning(12000, \"rlc_bandpass\");"));
    WinInstC* second = uitest::Window("w2");
    ASSERT_NE(second, nullptr);
    // The warning names no window, so it has to reach each open one, and the matching done call
    // has to clear them all.
    for (WinInstC* w : {win_, second})
        EXPECT_EQ(w->statusBar()->currentMessage(), "Listing 12000 variables of the dataset rlc_bandpass...");
    ASSERT_TRUE(Script("pvs_var_list_too_long_warning_done();"));
    for (WinInstC* w : {win_, second})
        EXPECT_EQ(w->statusBar()->currentMessage(), "");
}

TEST_F(LibraryScriptsTest, EveryPaletteButtonShowsAnIconWithItsLabelAsTooltip) {
    const QList<QToolButton*> buttons = win_->findChildren<QToolButton*>();
    int palette = 0;
    for (QToolButton* b : buttons) {
        // Palette buttons are named "palette:label". Tool buttons without a colon are something
        // else and are passed over.
        if (!b->objectName().contains(':')) continue;
        ++palette;
        // Takes all the text after the first colon, so a label containing a colon of its own stays
        // whole.
        const QString label = b->objectName().section(':', 1);
        EXPECT_FALSE(b->icon().isNull()) << label.toStdString();
        EXPECT_EQ(b->toolButtonStyle(), Qt::ToolButtonIconOnly) << label.toStdString();
        EXPECT_EQ(b->toolTip(), label);
    }
    // Without this minimum the test would pass when no button matched and the loop had checked
    // nothing.
    EXPECT_GE(palette, 20);
}

} // namespace
