// The hot-key sets over a configuration folder and an installation of the test's own: which set the
// user's files match, the dialog's choice, a reset leaving backups that never overwrite the user's own
// files, installs with their announcements in order, and a set lacking a file leaving the user's alone.
#include "DialogScreenshot.h"
#include "FakeScriptLibrary.h"
#include "XvfbChild.h"

#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/HotkeyDialog.h"
#include "dialogs/misc/pvs_hotkey_sets.h"
#include "system/pvs_user_messages.h"

#include <QDir>
#include <QFile>
#include <QRadioButton>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

const char* const kSchematic = "PDE_userv3mnu1.zsl";
const char* const kLayout = "PDE_userv3mnu2.zsl";
const char* const kOwn = "PVS_userv3mnu1000.zsl";

// Creates the parent folders first, because the folders of the sets do not exist in a fresh
// installation. An existing file is replaced as a whole. The ASSERT leaves only this helper, so
// after a failed open the calling test is marked as failed but runs on.
void writeFile(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

QByteArray readFile(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

// Points the two environment variables at temporary folders and records script calls and messages.
// Every test gets a new fixture, so it starts with an empty user folder and a newly written
// installation.
class HotkeySets : public ::testing::Test {
protected:
    void SetUp() override {
        // Both values are read before they are overwritten, because TearDown puts them back for
        // the tests that follow in the same process.
        savedConfig = qgetenv("PVS_CONFIG_DIR");
        savedInstall = qgetenv("QYVAXIM_DIR");
        qputenv("PVS_CONFIG_DIR", user.path().toLocal8Bit());
        qputenv("QYVAXIM_DIR", install.path().toLocal8Bit());
        // These functions are given an empty answer by name. Their calls end up in library, where
        // Announced() and Last() read them.
        for (const char* name : {"pvs_send_cmd_to_pde", "pvs_redefine_menu_accel",
                                 "api_reset_hotkeys_to_default_by_window_type", "pvsHelpButtonHelp2C"})
            library.AnswerNothing(name);
        // Messages are kept as "title: text" instead of opening a box that would wait for the
        // user. The previous answerer goes into saved.
        saved = pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
            messages.push_back(title.toStdString() + ": " + text.toStdString());
            return 0;
        });
        // Set 1 defines all three files, set 2 only the design environment's.
        writeFile(Set(1, kSchematic), "s1 a\ns1 b\n");
        writeFile(Set(1, kLayout), "l1 a\n");
        writeFile(Set(1, kOwn), "p1 a\np1 b\n");
        writeFile(Set(2, kSchematic), "s2\n");
        writeFile(Set(2, kLayout), "l2\n");
    }
    void TearDown() override {
        // The answerer set in SetUp captures this fixture, so it has to be replaced before the
        // fixture is destroyed.
        pvs_set_message_answerer(std::move(saved));
        qputenv("PVS_CONFIG_DIR", savedConfig);
        qputenv("QYVAXIM_DIR", savedInstall);
    }
    // Choice 1 names the Old_XOL_Hotkeys folder and every other number the second one. Set(2,
    // kLayout), for example, is
    // config/HotkeyZSLFiles/Interoperable_Tool_HotKeys/PDE_userv3mnu2.zsl below the installation.
    QString Set(int choice, const char* name) const {
        return install.filePath(QString("config/HotkeyZSLFiles/%1/%2")
                                    .arg(choice == 1 ? "Old_XOL_Hotkeys" : "Interoperable_Tool_HotKeys", name));
    }
    QString User(const QString& name) const { return user.filePath(name); }
    // The announcements as "function(argument)".
    std::vector<std::string> Announced() const {
        // Calls stay in the order they were made, so comparing the whole vector checks the order
        // as well as that nothing else was called. Help calls are left out, as they announce no
        // change of keys.
        std::vector<std::string> out;
        for (const auto& call : library.Calls())
            if (call.name != "pvsHelpButtonHelp2C") out.push_back(call.name + "(" + call.ArgsText() + ")");
        return out;
    }

    QTemporaryDir user, install;
    QByteArray savedConfig, savedInstall;
    FakeScriptLibrary library;
    std::vector<std::string> messages;
    PvsMessageAnswererT saved;
};

// The answer is 0 when the user has no hot-key files, 1 or 2 when they match that set, and 3 when
// there are files that match neither. Order of lines and empty lines do not count, but a trailing
// blank does: "s1 a " is not "s1 a". A set that lacks the program's own file matches only while
// the user has none either.
TEST_F(HotkeySets, TheUsersFilesTellWhichSetIsInUse) {
    const struct {
        const char* what;
        std::vector<std::pair<QString, QByteArray>> files;
        int choice;
    } cases[] = {
        {"no files", {}, 0},
        {"only a companion", {{"PDE_userv3mnu2.atf", "x"}}, 3},
        {"set 1 in another order with empty lines",
         {{kSchematic, "\ns1 b\n\ns1 a\n"}, {kLayout, "l1 a"}, {kOwn, "p1 b\np1 a\n\n"}}, 1},
        {"set 1 with a trailing blank", {{kSchematic, "s1 a \ns1 b\n"}, {kLayout, "l1 a\n"}, {kOwn, "p1 a\np1 b\n"}}, 3},
        {"set 2, no file of our own", {{kSchematic, "s2\n"}, {kLayout, "l2\n"}}, 2},
        {"set 2 beside a file of our own", {{kSchematic, "s2\n"}, {kLayout, "l2\n"}, {kOwn, "mine\n"}}, 3},
    };
    for (const auto& c : cases) {
        // The cases share one user folder, so the files of the previous case are removed first; a
        // leftover kOwn would turn the expected 2 into 3.
        for (const QString& f : QDir(user.path()).entryList(QDir::Files)) QFile::remove(User(f));
        for (const auto& [name, text] : c.files) writeFile(User(name), text);
        EXPECT_EQ(detectHotkeySet(), c.choice) << c.what;
    }
}

// The dialog works on the caller's int through a pointer: its value picks the button checked at
// opening, and accept() writes the checked button's number back.
TEST_F(HotkeySets, TheDialogOpensOnTheDetectedChoiceAndStoresTheOneTaken) {
    const struct {
        int choice;
        const char* checked;
        bool noChangeShown;
    } cases[] = {{0, "defaultHotkeyButton", false},
                 {1, "oldXolHotkeyButton", false},
                 {2, "oaHotkeyButton", false},
                 {3, "noChangeButton", true}};
    for (const auto& c : cases) {
        int choice = c.choice;
        pvs::HotkeyDialog d(&choice);
        EXPECT_EQ(d.windowTitle(), "Choose Preconfigured Hot Keys");
        EXPECT_TRUE(d.findChild<QRadioButton*>(c.checked)->isChecked()) << c.choice;
        // The dialog is not shown, so isVisible() would be false for every button. isVisibleTo(&d)
        // tells whether the button would appear together with the dialog.
        EXPECT_EQ(d.noChangeButton->isVisibleTo(&d), c.noChangeShown) << c.choice;
        d.accept();
        EXPECT_EQ(choice, c.choice) << "accepted as it opened";
    }
    int choice = 3;
    pvs::HotkeyDialog d(&choice);
    // The same dialog is used for both endings. After reject() the caller still has 3 although the
    // button for 2 is checked; accept() with that button checked then stores 2.
    d.oaHotkeyButton->setChecked(true);
    d.reject();
    EXPECT_EQ(choice, 3) << "Cancel stores nothing";
    d.oaHotkeyButton->setChecked(true);
    d.accept();
    EXPECT_EQ(choice, 2);
    // Called directly with an arbitrary link text. The help function is still asked for "Hotkeys",
    // so the topic does not come from the link.
    d.listHotkeysLinkClicked("x");
    ASSERT_NE(library.Last("pvsHelpButtonHelp2C"), nullptr);
    EXPECT_EQ(library.Last("pvsHelpButtonHelp2C")->Text(0), "Hotkeys");
}

// With files for all three programs present, a reset must remove each of them and also the
// companion .atf file, and announce the three resets in a fixed order.
TEST_F(HotkeySets, ResetLeavesBackupsAndAnnouncesLayoutSchematicThenThisProgram) {
    writeFile(User(kSchematic), "mine s\n");
    writeFile(User(kLayout), "mine l\n");
    writeFile(User("PDE_userv3mnu2.atf"), "companion\n");
    writeFile(User(kOwn), "mine p\n");
    applyHotkeySet(0);
    // The first two resets travel as command text through pvs_send_cmd_to_pde, whereas the last is
    // a direct call with the number 1000, which is also the number in kOwn's file name.
    EXPECT_EQ(Announced(), (std::vector<std::string>{
                               "pvs_send_cmd_to_pde(\"ZSL api_reset_hotkeys_to_default_by_window_type(LAYOUT_WINDOW);\")",
                               "pvs_send_cmd_to_pde(\"ZSL api_reset_hotkeys_to_default_by_window_type(SCHEMATIC_WINDOW);\")",
                               "api_reset_hotkeys_to_default_by_window_type(1000)"}));
    for (const char* name : {kSchematic, kLayout, kOwn, "PDE_userv3mnu2.atf"}) EXPECT_FALSE(QFile::exists(User(name))) << name;
    EXPECT_EQ(readFile(User(QString(kOwn) + ".bak")), "mine p\n");
    // The .bak files are still in the folder at this point, so the detection must not take a
    // backup for a hot-key file.
    EXPECT_EQ(detectHotkeySet(), 0);
    EXPECT_TRUE(messages.empty());
}

// The user starts with a file for this program and one for the layout window, but none for the
// schematic window.
TEST_F(HotkeySets, InstallingTwiceKeepsTheBackupOfTheUsersOwnFiles) {
    writeFile(User(kOwn), "mine p\n");
    writeFile(User(kLayout), "mine l\n");
    applyHotkeySet(1);
    EXPECT_EQ(detectHotkeySet(), 1);
    EXPECT_EQ(readFile(User(kOwn)), "p1 a\np1 b\n");
    // Only the layout reset is expected before the two redefinitions, while the reset test above,
    // where a schematic file existed too, expects both. The redefinitions cover both windows,
    // since the set brings a file for each.
    EXPECT_EQ(Announced(), (std::vector<std::string>{
                               "pvs_send_cmd_to_pde(\"ZSL api_reset_hotkeys_to_default_by_window_type(LAYOUT_WINDOW);\")",
                               "pvs_send_cmd_to_pde(\"ZSL debootcb_redefine_menu_accel(LAYOUT_WINDOW);\")",
                               "pvs_send_cmd_to_pde(\"ZSL debootcb_redefine_menu_accel(SCHEMATIC_WINDOW);\")",
                               "api_reset_hotkeys_to_default_by_window_type(1000)",
                               "pvs_redefine_menu_accel()"}));
    // The same set again, then reset: the user's own files stay in their first backups.
    applyHotkeySet(1);
    // Traced for kOwn: the first install moves "mine p" to .bak and puts the set's file in place,
    // and the next two calls find that file there. It must end up in .bak.1 a single time, so
    // .bak.2 would mean that it was backed up twice.
    applyHotkeySet(0);
    EXPECT_EQ(readFile(User(QString(kOwn) + ".bak")), "mine p\n");
    EXPECT_EQ(readFile(User(QString(kLayout) + ".bak")), "mine l\n");
    EXPECT_EQ(readFile(User(QString(kOwn) + ".bak.1")), "p1 a\np1 b\n") << "the set's file once, beside them";
    EXPECT_FALSE(QFile::exists(User(QString(kOwn) + ".bak.2")));
    EXPECT_TRUE(messages.empty());
}

// Covers two kinds of missing file. Set 2 has no kOwn by design, which must pass without touching
// the user's file; a missing design-environment file must be told.
TEST_F(HotkeySets, ASetWithoutAFileLeavesTheUsersFileInPlace) {
    writeFile(User(kOwn), "mine p\n");
    applyHotkeySet(2);
    EXPECT_EQ(readFile(User(kOwn)), "mine p\n") << "set 2 has no file for this program";
    EXPECT_EQ(readFile(User(kLayout)), "l2\n");

    // A set missing a design-environment file: the user's file stays and the failure is told.
    writeFile(User(kSchematic), "mine s\n");
    // Taken out of the installation, so the copy has no source. The user's file was written again
    // just before, because the first install had put "s2" there.
    QFile::remove(Set(2, kSchematic));
    // Drops whatever the first install may have told, so that the size check below counts the
    // second one alone.
    messages.clear();
    applyHotkeySet(2);
    EXPECT_EQ(readFile(User(kSchematic)), "mine s\n");
    ASSERT_EQ(messages.size(), 1u);
    // rfind with start position 0 can only match at the very beginning, so the result is 0 for a
    // text that starts this way and npos otherwise. Only the beginning is compared because the
    // path after it lies in a temporary folder and differs from run to run.
    EXPECT_EQ(messages[0].rfind("Resetting Hotkeys Failed: Resetting hotkeys failed because cannot write new config "
                                "file into ",
                                0),
              0u)
        << messages[0];
}

// Names the child test by a gtest filter and the picture it has to produce. Both strings must
// agree with the test below.
TEST(HotkeyDialogScreenshots, TheChoiceWithNoChangeShownAt1366) {
    pvsCheckDialogScreenshots("HotkeyDialogScreenshotsChild.*", {"hotkey-dialog-1366x768"});
}

TEST(HotkeyDialogScreenshotsChild, Picture) {
    // gtest collects this test in an ordinary run too, where it has to skip itself because the
    // screen it needs is set up only for the child.
    if (!pvsInDialogScreenshotChild()) GTEST_SKIP() << "runs only inside the Xvfb test";
    // Choice 3 is the one that shows noChangeButton, so the picture and the width check include
    // all four buttons.
    int choice = 3;
    pvs::HotkeyDialog d(&choice);
    d.move(300, 200);
    d.show();
    // Every choice's text is whole, and the keyboard goes from the choices to the link to the buttons.
    for (QRadioButton* b : {d.defaultHotkeyButton, d.oldXolHotkeyButton, d.oaHotkeyButton, d.noChangeButton})
        EXPECT_GE(b->width(), b->sizeHint().width()) << b->objectName().toStdString();
    EXPECT_EQ(d.defaultHotkeyButton->nextInFocusChain(), d.oldXolHotkeyButton);
    EXPECT_FALSE(pvsDialogScreenshot(&d, "hotkey-dialog-1366x768").isNull());
}

} // namespace
