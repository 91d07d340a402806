// Backups and the safe save: file names, the read-back check, the backup rotation and every outcome of a
// save, on real files in a scratch folder.
#include "FileOpsTest.h"

#include "command/opdefs_file_support.h"
#include "command/opdefs_safe_save.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <csignal>
#include <cstdio>
#include <sys/wait.h>
#include <unistd.h>

#include <gtest/gtest.h>

namespace {

struct NameCase {
    const char* name;
    const char* extension;
    const char* expected;
};

TEST(FileNames, TheExtensionIsAddedUnlessTheNameEndsWithIt) {
    // Only the very end of the name counts: "a.pvs.old" and "a.pvsx" contain the extension but do
    // not end with it, so each gets another one. An empty name becomes the bare extension.
    const NameCase cases[] = {
        {"a", ".pvs", "a.pvs"},           {"a.pvs", ".pvs", "a.pvs"}, {"a.pvs.old", ".pvs", "a.pvs.old.pvs"},
        {"a.pvsx", ".pvs", "a.pvsx.pvs"}, {"t", ".pvt", "t.pvt"},     {"", ".pvs", ".pvs"},
    };
    for (const NameCase& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(opdefs_with_extension(StringC(c.name), c.extension).str(), c.expected);
    }
}

TEST(FileNames, JoinAddsOneSeparatorOnlyWhereNeeded) {
    // Here the extension field carries the file name to join. A trailing slash or backslash both
    // count as a separator, and an empty folder still gets one, so "" and "f" give "/f".
    const NameCase cases[] = {
        {"/d", "f", "/d/f"},
        {"/d/", "f", "/d/f"},
        {"c:\\d\\", "f", "c:\\d\\f"},
        {"", "f", "/f"},
    };
    for (const NameCase& c : cases)
        EXPECT_EQ(opdefs_join_path(StringC(c.name), StringC(c.extension)).str(), c.expected) << c.name;
}

TEST(FileNames, SaveCodesChooseTheirExtension) {
    for (int32_t code : {7, 8, 9, 10, 21, 210})
        EXPECT_STREQ(opdefs_save_extension(code), ".pvs") << code;
    EXPECT_STREQ(opdefs_save_extension(11), ".pvt");
    // Codes that are not saves give a null pointer rather than an empty string, so a caller has to
    // test the result before using it as text.
    for (int32_t code : {0, 6, 71, 211})
        EXPECT_EQ(opdefs_save_extension(code), nullptr) << code;
}

// A whole file text and whether the read-back check should accept it; what only labels a failure.
struct VerifyCase {
    const char* what;
    const char* text;
    bool good;
};

using SafeSave = FileOpsTest;

TEST_F(SafeSave, ReadBackAcceptsOneFunctionFollowedByItsCall) {
    // The accepted form is one closed function and then a call of that same function. Besides the
    // form, the calls are counted: one get_first passes, a second one or any get_next fails, and
    // words inside string literals do not count. In the ";}" case two braces open but only the
    // last line closes one, so the body is still open when f(); is reached.
    const VerifyCase cases[] = {
        {"good", "defun f()\n{\n  x = 1;\n}\nf();\n", true},
        {"blanks are simplified", "defun   f ()\n{\n}\n  f  (  );  \n", true},
        {"one get_first", "defun f()\n{\np = get_first(a, \"Page\");\n}\nf();\n", true},
        {"get_first in a string only",
         "defun f()\n{\nx = \"get_first get_first\";\ny = \"get_next\";\n}\nf();\n", true},
        {"two get_first", "defun f()\n{\np = get_first(a, \"Page\");\nq = get_first(p, \"Kid\");\n}\nf();\n",
         false},
        {"get_next", "defun f()\n{\np = get_next(a);\n}\nf();\n", false},
        {"a line ending with ;} closes nothing", "defun f()\n{\nif (a) {\nb = 1;}\n}\nf();\n", false},
        {"cut short", "defun f()\n{\n  x = 1;\n", false},
        {"written twice", "defun f()\n{\n}\nf();\ndefun f()\n{\n}\n", false},
        {"calls another function", "defun f()\n{\n}\ng();\n", false},
        {"no semicolon", "defun f()\n{\n}\nf()\n", false},
        {"empty", "", false},
    };
    for (const VerifyCase& c : cases) {
        SCOPED_TRACE(c.what);
        WriteFile("v.pvs", c.text);
        EXPECT_EQ(opdefs_verify_saved_file(StringC(Path("v.pvs")), false), c.good);
    }
    // A file that cannot be found fails the check; it is not treated as having nothing to complain
    // about.
    EXPECT_FALSE(opdefs_verify_saved_file(StringC(Path("missing.pvs")), false));
}

TEST_F(SafeSave, ReadBackIsSkippedWhenValidationIsOffForTheKind) {
    // This text cannot pass a real check, so a true result can only come from skipping it. The
    // second call shows that the setting covers documents alone: with the template flag set, the
    // same file is still checked and fails.
    WriteFile("v.pvs", "garbage");
    SetDefault("ValidatePvsFilesOnOff", PVvalT::InitInt(0));
    EXPECT_TRUE(opdefs_verify_saved_file(StringC(Path("v.pvs")), false));
    EXPECT_FALSE(opdefs_verify_saved_file(StringC(Path("v.pvs")), true));
}

struct RotationCase {
    const char* what;
    const char* extension; // "BackupFileExtension"
    // The suffix expected on disk. It differs from the setting in one case: an empty setting falls
    // back to "~", since a backup without a suffix would have the file's own name.
    const char* backup;
    int32_t code;
    const char* fileName;
    const char* saved; // the file the write goes to
};

// The backups rotate only once the new file is written and checked; until then the file keeps its name.
TEST_F(SafeSave, BackupsRotateWhenTheCheckedFileTakesItsName) {
    const RotationCase cases[] = {
        {"default extension", "~", "~", 8, "a", "a.pvs"},
        {"empty extension", "", "~", 8, "a.pvs", "a.pvs"},
        {"own extension", ".bak", ".bak", 210, "a", "a.pvs"},
        {"template", "~", "~", 11, "t", "t.pvt"},
        {"name with a further extension", "~", "~", 9, "a.pvs.old", "a.pvs.old.pvs"},
    };
    const std::string good = GoodText();
    for (const RotationCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Cases share names such as a.pvs~, so the folder is emptied to keep one case's backups
        // from satisfying the next.
        QDir(scratch.path()).removeRecursively();
        QDir().mkpath(scratch.path());
        SetDefault("BackupFileExtension", PVvalT::InitString(StringC(c.extension)));
        WriterTexts({good});
        const std::string saved = c.saved;
        // The temporary backup is the suffix applied twice: with ".bak", a.pvs has the backup
        // a.pvs.bak and the temporary a.pvs.bak.bak.
        const std::string b = saved + c.backup, t = b + c.backup;
        // Three generations are laid out: the current file, its backup, and a stale temporary that
        // must not block the rotation.
        WriteFile(saved, "n");
        WriteFile(b, "n-1");
        WriteFile(t, "left over");
        // BACKUPFILE gets the name as typed and completes it from the code. It reports success but
        // moves nothing, which the next two checks confirm; the renaming belongs to the save.
        EXPECT_EQ(RunOp("BACKUPFILE", Document(), c.code, c.fileName), PVopNullE);
        EXPECT_EQ(ReadFile(saved), "n");
        EXPECT_EQ(ReadFile(b), "n-1");
        EXPECT_TRUE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path(saved)), c.code == 11));
        // Each content has moved down one step: the new text is at the name, "n" is in the backup,
        // and "n-1" is gone together with the temporary.
        EXPECT_EQ(ReadFile(saved), good);
        EXPECT_EQ(ReadFile(b), "n");
        EXPECT_EQ(ReadFile(t), "<none>");
    }
    EXPECT_TRUE(messages.empty());
}

TEST_F(SafeSave, BackupRotationIsRefusedOrSkipped) {
    // Cancel means the request itself is refused, as with codes that have no save extension.
    // Backups being switched off is no error, so that gives the same result as a normal run. A
    // null setting leaves the defaults as they are.
    struct {
        const char* what;
        int32_t code;
        const char* setting;
        int result;
    } cases[] = {
        {"no action input", 0, nullptr, PVopCancelE},
        {"not a save", 6, nullptr, PVopCancelE},
        {"document backups off", 8, "BackupPvsFilesOnOff", PVopNullE},
        {"template backups off", 11, "BackupPvtFilesOnOff", PVopNullE},
    };
    // Both kinds of file exist, so the template code has a real file it could have rotated.
    WriteFile("a.pvs", "n");
    WriteFile("a.pvt", "t");
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.setting) SetDefault(c.setting, PVvalT::InitInt(0));
        EXPECT_EQ(RunOp("BACKUPFILE", Document(), c.code, "a"), c.result);
        EXPECT_EQ(ReadFile("a.pvs"), "n");
        EXPECT_EQ(ReadFile("a.pvt"), "t");
        EXPECT_EQ(ReadFile("a.pvs~"), "<none>");
    }
}

TEST_F(SafeSave, BackupRotationStopsWhenTheTemporaryBackupCannotGo) {
    WriteFile("a.pvs", "n");
    WriteFile("a.pvs~", "n-1");
    WriterTexts({GoodText()});
    // A folder that is not empty cannot be removed as a file.
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("a.pvs~~/inside"))));
    // The blocked temporary does not show here; it is found only when the save tries to rotate.
    EXPECT_EQ(RunOp("BACKUPFILE", Document(), 8, "a"), PVopNullE);
    EXPECT_FALSE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path("a.pvs")), false));
    // The temporary is cleared before anything is renamed, so a failure at that step leaves both
    // the file and its backup as they were, and the saving copy is removed.
    EXPECT_EQ(ReadFile("a.pvs"), "n");
    EXPECT_EQ(ReadFile("a.pvs~"), "n-1");
    EXPECT_EQ(ReadFile("a.pvs_saving"), "<none>");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "File Remove Error");
    // Calling rfind with position 0 is a prefix test: it gives 0 only if the message starts with
    // this text. What follows the path is left open.
    EXPECT_EQ(messages[0].text.rfind("Failed to remove a file during the backup operation.\n"
                                     "The file save operation has been aborted!\n\nFile to be removed: " +
                                         Path("a.pvs~~"),
                                     0),
              0u);
}

TEST_F(SafeSave, BackupRotationStopsWhenTheBackupCannotBeMade) {
    // The backup's name is longer than a file name may be, while the file and its saving copy fit.
    const std::string name(240, 'a');
    WriteFile(name + ".pvs", "n");
    WriterTexts({GoodText()});
    // The name has 244 characters with ".pvs" and 251 with "_saving", which fit the usual limit of
    // 255. This suffix adds 12 and makes 256, so only the rename to the backup fails.
    SetDefault("BackupFileExtension", PVvalT::InitString(StringC(".backup-file")));
    EXPECT_FALSE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path(name + ".pvs")), false));
    EXPECT_EQ(ReadFile(name + ".pvs"), "n");
    EXPECT_EQ(ReadFile(name + ".pvs_saving"), "<none>");
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].title, "File Rename Error");
    EXPECT_EQ(messages[0].text.rfind("Failed to rename a file during the backup operation.\n"
                                     "The file save operation has been aborted!\n\nOriginal File: " +
                                         Path(name + ".pvs") + "\nBackup File: " +
                                         Path(name + ".pvs.backup-file"),
                                     0),
              0u);
}

// A read-only file and a folder at the file's name are refused before anything is written.
TEST_F(SafeSave, ReadOnlyFilesAndFoldersAreRefused) {
    WriterTexts({GoodText()});
    WriteFile("ro.pvs", "n");
    ASSERT_TRUE(QFile::setPermissions(QString::fromStdString(Path("ro.pvs")), QFile::ReadOwner | QFile::ReadGroup |
                                                                                QFile::ReadOther));
    ASSERT_TRUE(QDir().mkpath(QString::fromStdString(Path("dir.pvs"))));
    const std::pair<const char*, const char*> cases[] = {
        {"ro", "The file cannot be saved: it is read-only."},
        {"dir", "The file cannot be saved: a folder has its name."},
    };
    for (const auto& [name, says] : cases) {
        SCOPED_TRACE(name);
        // Cleared for each case, so that the count of two and the index below refer to this case
        // alone: BACKUPFILE shows the first message and the save the second.
        messages.clear();
        const std::string file = std::string(name) + ".pvs";
        EXPECT_EQ(RunOp("BACKUPFILE", Document(), 8, name), PVopCancelE);
        EXPECT_FALSE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path(file)), false));
        ASSERT_EQ(messages.size(), 2u);
        EXPECT_EQ(messages[1].title, "File Save Error");
        EXPECT_EQ(messages[1].text.rfind(says, 0), 0u) << messages[1].text;
        EXPECT_EQ(ReadFile(file + "~"), "<none>");
        EXPECT_EQ(ReadFile(file + "_saving"), "<none>");
    }
    EXPECT_EQ(ReadFile("ro.pvs"), "n");
    EXPECT_TRUE(QFileInfo(QString::fromStdString(Path("dir.pvs"))).isDir());
}

// A save killed at any moment leaves the complete previous file or the complete new one at the name.
TEST_F(SafeSave, AKillAtAnyPointLeavesACompleteFile) {
    // The text is made large so that writing and checking it take long enough for some of the
    // kills to land in the middle.
    std::string body;
    for (int i = 0; i < 20000; ++i)
        body += "set(pvoId, \"Left\", " + std::to_string(i) + ");\n";
    const std::string good = GoodText(body);
    const std::string old = GoodText("old = 1;");
    // Delays from nothing to 0.3 seconds spread the kill over the save. Which step it hits depends
    // on the machine, so the checks accept either outcome and not a particular one.
    for (int delayUs : {0, 200, 1000, 3000, 10000, 30000, 100000, 300000}) {
        SCOPED_TRACE(delayUs);
        // Both files are written again for each delay, because an earlier child may have finished
        // its save and rotated them.
        WriteFile("a.pvs", old);
        WriteFile("a.pvs~", "n-1");
        WriterTexts({good});
        // The child inherits a copy of the stdio buffers; output still pending here could
        // otherwise be printed by both processes.
        std::fflush(nullptr);
        const pid_t child = fork();
        ASSERT_GE(child, 0);
        // The child leaves through _exit, so it does not run the parent's exit handlers or carry
        // on with the remaining tests.
        if (child == 0) {
            opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path("a.pvs")), false);
            _exit(0);
        }
        usleep(useconds_t(delayUs));
        // A child that has already finished stays a zombie until waitpid, so its process id is
        // still its own and the signal does no harm.
        kill(child, SIGKILL);
        int status = 0;
        // Waiting makes sure the child is gone before the files are read; otherwise they could
        // still change between the checks.
        waitpid(child, &status, 0);
        const std::string now = ReadFile("a.pvs");
        EXPECT_TRUE(now == old || now == good) << now.substr(0, 200);
        const std::string backup = ReadFile("a.pvs~");
        // The backup is either untouched or already the previous file, depending on whether the
        // rotation was reached.
        EXPECT_TRUE(backup == "n-1" || backup == old) << backup.substr(0, 200);
    }
}

// One row of the outcome table: how the writer and the settings behave, and what the folder and
// the user should see afterwards.
struct SaveCase {
    const char* what;
    // The last text serves for further attempts, so {kBad} alone makes both the first write and
    // the retry fail.
    std::vector<std::string> writes; // what each attempt of the writer leaves
    bool backups;
    bool rotate; // BACKUPFILE ran first
    bool result;
    // P is a.pvs, B is a.pvs~ and T is a.pvs~~. Some rows point into kGood, which therefore has to
    // be defined before the table and stay unchanged.
    const char* file;   // P afterwards
    const char* backup; // B afterwards
    const char* temp;   // T afterwards
    // Whether a.pvs_corrupt_1 and a.pvs_corrupt_2 exist afterwards, one for each attempt that
    // failed the read-back.
    bool corrupt1, corrupt2;
    const char* message; // start of the one message shown, "" for none
};

class SafeSaveOutcomes : public SafeSave, public testing::WithParamInterface<SaveCase> {};

const std::string kGood = FileOpsTest::GoodText();
// The function is opened but neither closed nor called, like a file cut short. This is the kind of
// failure that earns a retry.
const std::string kBad = "defun pvs_load_document()\n{\n";

TEST_P(SafeSaveOutcomes, TheLastGoodFileIsNeverLost) {
    const SaveCase& c = GetParam();
    SetDefault("BackupPvsFilesOnOff", PVvalT::InitInt(c.backups ? 1 : 0));
    WriteFile("a.pvs", "n");
    WriteFile("a.pvs~", "n-1");
    WriterTexts(c.writes);
    if (c.rotate) {
        ASSERT_EQ(RunOp("BACKUPFILE", Document(), 8, "a"), PVopNullE);
    }
    const IterIdC handle = opdefs_document_handle(Document());
    EXPECT_EQ(opdefs_safe_save(handle, StringC(Path("a.pvs")), false), c.result);
    EXPECT_EQ(ReadFile("a.pvs"), c.file);
    EXPECT_EQ(ReadFile("a.pvs~"), c.backup);
    EXPECT_EQ(ReadFile("a.pvs~~"), c.temp);
    // Only the existence of the corrupt copies is compared here; their contents have a test of
    // their own.
    EXPECT_EQ(ReadFile("a.pvs_corrupt_1") != "<none>", c.corrupt1);
    EXPECT_EQ(ReadFile("a.pvs_corrupt_2") != "<none>", c.corrupt2);
    // Success, failure and refusal alike must clear away the saving copy.
    EXPECT_EQ(ReadFile("a.pvs_saving"), "<none>");
    if (*c.message) {
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].title, "File Save Error");
        EXPECT_EQ(messages[0].text.rfind(c.message, 0), 0u) << messages[0].text;
    } else {
        EXPECT_TRUE(messages.empty());
    }
}

// A text that names what no script defines ("nan" written for a number) would stop at that line when it is
// read: it is refused at once, without a retry or corrupt copies, and the file keeps what it held.
const std::string kUnreadable = FileOpsTest::GoodText("set(pvoId, \"Left\", 1);\nset(pvoId, \"Zrot\", -nan);");
const char* const kRefused = "The document was not saved: the text written for it would not read back.";

// Shown only when the retry rescued the save; a first write that is good stays silent.
const char* const kRetried = "The save operation has completed successfully.";
const char* const kFailed = "The save operation has failed and your changes have not been saved.";

// clang-format off
const SaveCase kSaveCases[] = {
    {"first write good", {kGood}, true, true, true, kGood.c_str(), "n", "<none>", false, false, ""},
    {"retry good", {kBad, kGood}, true, true, true, kGood.c_str(), "n", "<none>", true, false, kRetried},
    {"both bad: backups put back", {kBad}, true, true, false, "n", "n-1", "<none>", true, true, kFailed},
    // With backups off the file is overwritten in place; a save that fails twice still leaves it.
    {"both bad, backups off", {kBad}, false, false, false, "n", "n-1", "<none>", true, true, kFailed},
    {"backups off, good", {kGood}, false, false, true, kGood.c_str(), "n-1", "<none>", false, false, ""},
    // A save without a rotation before it (a template or copy save from a parent) keeps the file.
    {"both bad without rotation", {kBad}, true, false, false, "n", "n-1", "<none>", true, true, kFailed},
    {"unreadable", {kUnreadable}, true, true, false, "n", "n-1", "<none>", false, false, kRefused},
    {"unreadable on the retry", {kBad, kUnreadable}, true, true, false, "n", "n-1", "<none>", true, false, kRefused},
};
// clang-format on

INSTANTIATE_TEST_SUITE_P(Saves, SafeSaveOutcomes, testing::ValuesIn(kSaveCases),
                         [](const testing::TestParamInfo<SaveCase>& info) {
                             std::string name = info.param.what;
                             // Test names may hold only letters, digits and underscores, so "both
                             // bad, backups off" becomes "both_bad__backups_off". Labels that
                             // differ only in punctuation would collide, and names must be unique.
                             for (char& ch : name)
                                 if (!isalnum(static_cast<unsigned char>(ch))) ch = '_';
                             return name;
                         });

// The refusal names where the text would stop, in the document's own file name.
TEST_F(SafeSave, AnUnreadableTextIsRefusedWithWhereItWouldStop) {
    WriteFile("a.pvs", "n");
    WriterTexts({kUnreadable});
    EXPECT_FALSE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path("a.pvs")), false));
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_NE(messages[0].text.find(Path("a.pvs") + ":4:21: undefined name 'nan'"), std::string::npos)
        << messages[0].text;
    EXPECT_NE(messages[0].text.find("The file keeps what it held before."), std::string::npos);
    // The message shown is also kept for callers that ask for the last error.
    EXPECT_EQ(opdefs_last_file_error().toStdString(), messages[0].text);
    EXPECT_EQ(ReadFile("a.pvs"), "n");
}

TEST_F(SafeSave, CorruptCopyCarriesTheOperationValues) {
    // This mode is not a document save, so the save switches to 8 while writing. The writer then
    // sets 99, and the trailer lists 6, 8 and 99 in that order.
    SetDefault("SysOperation", PVvalT::InitInt(6));
    WriterTexts({kBad, kGood});
    // The writer changes the mode, as a script may; the retry runs in the chosen mode again.
    ASSERT_TRUE(Run("defun PVOSnapShot(f, h) { set(get_first(get_pvs(), \"Defaults\"), \"SysOperation\", 99);"
                    "  return pvs_test_writer(f, h); }"));
    EXPECT_TRUE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path("a.pvs")), false));
    EXPECT_EQ(ReadFile("a.pvs_corrupt_1"), kBad + "\n// Save File Op Values:\n"
                                                  "//      Before Saving = 6\n"
                                                  "//      During Saving = 8\n"
                                                  "//       After Saving = 99\n");
}

TEST_F(SafeSave, AFileThatWasNeverWrittenStillLeavesATrailer) {
    // The writer reports failure and creates no file, so there is no text to copy for either
    // attempt.
    ASSERT_TRUE(Run("defun PVOSnapShot(f, h) { return FALSE; }"));
    SetDefault("SysOperation", PVvalT::InitInt(9));
    // The copy of an earlier failure must be replaced, not added to: only the trailer is expected
    // below.
    WriteFile("a.pvs_corrupt_1", "older failure");
    EXPECT_FALSE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path("a.pvs")), false));
    // Mode 9 already is a document save and is kept during the write, so all three values agree.
    EXPECT_EQ(ReadFile("a.pvs_corrupt_1"), "\n// Save File Op Values:\n"
                                           "//      Before Saving = 9\n"
                                           "//      During Saving = 9\n"
                                           "//       After Saving = 9\n");
    EXPECT_EQ(ReadFile("a.pvs"), "<none>");
}

TEST_F(SafeSave, TemplatesAreWrittenInTemplateMode) {
    // The mode starts as a document save, so the 11 seen by the writer can only come from the save
    // itself. The script keeps it in a global because the mode has to be caught during the write,
    // and it writes a small text that passes the read-back.
    SetDefault("SysOperation", PVvalT::InitInt(8));
    ASSERT_TRUE(Run("decl seen = 0; defun TplSnapShot(f, h) { decl fp;"
                    "  seen = get(get_first(get_pvs(), \"Defaults\"), \"SysOperation\");"
                    "  fp = fopen(f, \"w\"); fputs(fp, \"defun t()\\n{\\n}\\nt();\\n\"); fclose(fp); }"));
    EXPECT_TRUE(opdefs_safe_save(opdefs_document_handle(Document()), StringC(Path("t.pvt")), true));
    EXPECT_EQ(Eval("seen"), "11");
}

} // namespace
