// The parent's document file commands end to end: the program under pvsctl creates, opens, saves,
// closes, copies, renames and deletes documents, and answers each with its reply.
#include "PvsctlRunT.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <sstream>
#include <string>

namespace {

std::string readParentFile(const QString& path) {
    QFile file(path);
    // The marker keeps a file that cannot be opened apart from an empty one, so a missing file
    // does not compare equal to empty text.
    if (!file.open(QIODevice::ReadOnly)) return "<none>";
    return file.readAll().toStdString();
}

// Marks the current document modified, as an edit would.
const char kModify[] = "RUN_ZSL set(get(get_pvs(), \"CurrentObject\"), \"PVOstateSet\", 1);";

// Each test works in a temporary folder of its own, which is removed with the fixture. Files there
// carry over from one Send to the next within a test.
class FileParentCommands : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // The replies of the program to the commands ("{dir}" the scratch folder), one per line, without the
    // program's own window notices.
    std::string Send(const QStringList& commands) {
        const PvsctlRunT run = pvs_run_pvsctl(dir.path(), commands);
        // The exit code is not checked, because many tests here provoke error replies on purpose
        // and pvsctl then ends with 1.
        EXPECT_TRUE(run.finished);
        std::istringstream in(run.out);
        std::string line, out;
        // A line is dropped only when "11 " stands at its very start. Each kept line gets its
        // newline back, so the result ends in a newline whenever it is not empty.
        while (std::getline(in, line))
            if (line.rfind("11 ", 0) != 0) out += line + "\n";
        return out;
    }

    // The path of a file of the scratch folder, "{dir}" written as the commands name it.
    QString File(const char* name) const { return dir.filePath(name); }
    // QFile::copy does not overwrite, so a name can be stored only once per test. A failed ASSERT
    // here leaves this helper but not the calling test.
    void Store(const char* name) { ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/c3/amp.pvs", File(name))); }

    QTemporaryDir dir;
};

TEST_F(FileParentCommands, BadArgumentsAreRefusedWithTheirReason) {
    Store("amp.pvs");
    const std::string stored = readParentFile(File("amp.pvs"));
    const std::string d = dir.path().toStdString();
    // A bad template of a new document is refused after the new document was saved.
    const std::string replies = Send({
        "SAVE_FILE",
        "CLOSE_FILE ;",
        "COPY_FILE {dir}/amp.pvs",
        "RENAME_FILE",
        "DELETE_FILE {dir}/amp.txt",
        "SAVE_FILE {dir}/.pvs",
        "CREATE_OR_OPEN_FILE {dir}/missing/new.pvs",
        "COOF {dir}/n1.pvs;{dir}/none.pvt",
        "COOF {dir}/n2.pvs;{dir}/gone/none.pvt",
        "CREATE_OR_OVERWRITE_FILE {dir}/amp.pvs;{dir}/amp.pvs",
        "COPY_FILE {dir}/none.pvs;{dir}/other.pvs",
        "RENAME_FILE {dir}/amp.pvs;{dir}/amp.pvs",
        "DELETE_FILE {dir}/none.pvs",
        "CLOSE_FILE {dir}/amp.pvs",
        "SAVE_FILE {dir}/amp.pvs",
        "OPEN_FILE_LIST",
    });
    // One reply per command, in the same order. Closing and saving amp.pvs fail although the file
    // exists, because it was never opened. The final list shows n1.pvs and n2.pvs: both stay open
    // although their templates were refused.
    EXPECT_EQ(replies, "12 This command requires the PVS file name.\n"
                       "12 This command requires the PVS file name.\n"
                       "12 This command requires source and destination PVS file names.\n"
                       "12 This command requires source and destination PVS file names.\n"
                       "12 The file name requires the \".pvs\" extension\n"
                       "12 The file name with the \".pvs\" extension removed must be longer then 0\n"
                       "12 Path to the PVS file does not exist\n"
                       "12 PVS Template doesn't exist and can't be loaded\n"
                       "12 Path to the PVS Template file does not exists\n"
                       "12 The PVS Template name requires the \".pvt\" extension\n"
                       "12 The source PVS file doesn't exist.\n"
                       "12 File rename command failed.\n"
                       "12 The PVS file doesn't exist.\n"
                       "12 Failed to find PVS Object that matches filename.\n"
                       "12 Failed to find PVS Object that matches filename.\n"
                       "8 2;" +
                           d + "/n1.pvs;" + d + "/n2.pvs\n");
    // Overwriting, renaming, closing and saving all named this file above, and a refused command
    // must not have touched it.
    EXPECT_EQ(readParentFile(File("amp.pvs")), stored);
}

TEST_F(FileParentCommands, CreateOrOpenMakesAndSavesANewDocumentAndOpensAnExistingOne) {
    Store("amp.pvs");
    // The first name is in quotes, which must not become part of the path: the open list shows it
    // without them.
    const std::string replies = Send({"CREATE_OR_OPEN_FILE \"{dir}/fresh.pvs\"", "COOF {dir}/amp.pvs",
                                      "OPEN_FILE_LIST", "MODIFIED_FILE_LIST"});
    const std::string d = dir.path().toStdString();
    // The count of 0 in the modified list shows that the new document was already saved when it
    // was created.
    EXPECT_EQ(replies, "8\n8\n8 2;" + d + "/fresh.pvs;" + d + "/amp.pvs\n8 0;\n");
    EXPECT_EQ(readParentFile(File("fresh.pvs")).rfind("defun pvs_load_document()\n", 0), 0u);
}

TEST_F(FileParentCommands, TemplateFillsOnlyAnEmptyDocumentUnlessOverwriting) {
    Store("amp.pvs");
    // Read before the run, since the overwrite command replaces this file.
    const std::string stored = readParentFile(File("amp.pvs"));
    // The fourth command names a template for amp.pvs, which is already open and has pages. It is
    // answered with a plain 8, not an error.
    const std::string replies =
        Send({"OPEN_FILE {dir}/amp.pvs", "SAVE_AS_TEMPLATE {dir}/tpl", "COOF {dir}/empty.pvs;{dir}/tpl.pvt",
              "COOF {dir}/amp.pvs;{dir}/tpl.pvt", "GET_PAGES {dir}/empty.pvs",
              "CREATE_OR_OVERWRITE_FILE {dir}/amp.pvs;{dir}/tpl.pvt", "GET_PAGES {dir}/amp.pvs",
              "MODIFIED_FILE_LIST"});
    // The template's first page goes into the current page, its further pages follow.
    EXPECT_EQ(replies, "8\n8\n8\n8\n8 page 1;Phase\n8\n8 Phase;page 1\n8 0;\n");
    // Finding the template's further page in the file, not just in the page list, shows that the
    // filled document was saved.
    EXPECT_NE(readParentFile(File("empty.pvs")).find("\"Phase\""), std::string::npos);
    // The overwrite rebuilt the document from the template and saved it.
    EXPECT_NE(readParentFile(File("amp.pvs")), stored);
}

TEST_F(FileParentCommands, CloseAsksAboutUnsavedChangesUnlessThePromptIsOff) {
    Store("a.pvs");
    Store("b.pvs");
    Store("c.pvs");
    // Without a screen the question is answered Cancel.
    const std::string replies =
        Send({"OPEN_FILE {dir}/a.pvs", kModify, "CLOSE_FILE {dir}/a.pvs", "CLOSE_FILE {dir}/a.pvs;1",
              "CLOSE_FILE {dir}/a.pvs;x1", "OPEN_FILE {dir}/b.pvs", "CLOSE_FILE {dir}/b.pvs;1",
              "CLOSE_FILE {dir}/a.pvs;x0", "OPEN_FILE {dir}/c.pvs", kModify, "CLOSE_FILE {dir}/c.pvs;21",
              "CLOSE_FILE {dir}/c.pvs;0", "OPEN_FILE_LIST"});
    EXPECT_EQ(replies,
              "8\n8\n12 User canceled file close operation.\n12 User canceled file close operation.\n"
              "12 User canceled file close operation.\n8\n8\n8\n8\n8\n"
              "12 User canceled file close operation.\n8\n8 0;\n");
    // Closing a.pvs with the question off dropped its change and wrote nothing.
    EXPECT_EQ(readParentFile(File("a.pvs")), readParentFile(PVS_FIXTURES "/c3/amp.pvs"));
}

TEST_F(FileParentCommands, SaveWritesOnlyAModifiedDocument) {
    Store("amp.pvs");
    // With the file read-only and the document unchanged, the save still has to answer 8, since
    // there is nothing to write.
    ASSERT_TRUE(QFile(File("amp.pvs")).setPermissions(QFileDevice::ReadOwner));
    const std::string unchanged = Send({"OPEN_FILE {dir}/amp.pvs", "SAVE_FILE {dir}/amp.pvs"});
    EXPECT_EQ(unchanged, "8\n8\n");
    // A save that writes leaves the earlier file under the name with "~", so its absence shows
    // that nothing was written.
    EXPECT_FALSE(QFileInfo::exists(File("amp.pvs~")));
    // The second half saves for real, so the file must be writable again.
    ASSERT_TRUE(QFile(File("amp.pvs")).setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner));

    const std::string saved =
        Send({"OPEN_FILE {dir}/amp.pvs", kModify, "SAVE_FILE \"{dir}/amp.pvs\"", "MODIFIED_FILE_LIST"});
    EXPECT_EQ(saved, "8\n8\n8\n8 0;\n");
    // The backup holds the file as it was before the save.
    EXPECT_EQ(readParentFile(File("amp.pvs~")), readParentFile(PVS_FIXTURES "/c3/amp.pvs"));
    EXPECT_EQ(readParentFile(File("amp.pvs")).rfind("defun pvs_load_document()\n", 0), 0u);
}

TEST_F(FileParentCommands, CopyOfAModifiedDocumentAsksAndANoCopiesTheStoredFile) {
    Store("a.pvs");
    Store("b.pvs");
    Store("old.pvs");
    // All three files start as copies of one fixture, so this text stands for the stored state of
    // each.
    const std::string stored = readParentFile(File("a.pvs"));
    const std::string d = dir.path().toStdString();
    // The script function replaces the program's question, counts its calls and answers "No". The
    // later 1 / (asked == 1) checks the count inside the program: any count but one divides by
    // zero instead of giving a plain result.
    const std::string replies =
        Send({"RUN_ZSL defun pvsFileSaveBeforeCopyDialog(w, s, d) { asked = asked + 1; return FALSE; }",
              "RUN_ZSL asked = 0;", "OPEN_FILE {dir}/a.pvs", "OPEN_FILE {dir}/b.pvs", kModify,
              "OPEN_FILE {dir}/old.pvs", "COPY_FILE {dir}/b.pvs;{dir}/old.pvs",
              "COPY_FILE {dir}/a.pvs;{dir}/copy.pvs;0", "RUN_ZSL x = 1 / (asked == 1);", "MODIFIED_FILE_LIST",
              "OPEN_FILE_LIST"});
    // kModify ran while b.pvs was the current document, so only b.pvs is listed as modified, and
    // it stays so after the "No". old.pvs is gone from the open list.
    EXPECT_EQ(replies,
              "8\n8\n8\n8\n8\n8\n8\n8\n8\n8 1;" + d + "/b.pvs\n8 2;" + d + "/a.pvs;" + d + "/b.pvs\n");
    // "No": the stored file is copied and the open copy keeps its changes; the destination's document
    // was closed first.
    EXPECT_EQ(readParentFile(File("old.pvs")), stored);
    // Without the question the open document is saved first and then copied.
    EXPECT_NE(readParentFile(File("a.pvs")), stored);
    // The copy matches a.pvs as it stands after that save, not the fixture it started from.
    EXPECT_EQ(readParentFile(File("copy.pvs")), readParentFile(File("a.pvs")));
}

TEST_F(FileParentCommands, RenameMovesTheOpenDocumentToItsNewName) {
    Store("a.pvs");
    Store("b.pvs");
    const std::string d = dir.path().toStdString();
    // The replaced question answers "No" for b.pvs. The ending "0" on the rename of a.pvs skips
    // the question and saves the change.
    const std::string replies =
        Send({"RUN_ZSL defun pvsFileSaveBeforeRenameDialog(w, s, d) { return FALSE; }",
              "OPEN_FILE {dir}/a.pvs", kModify, "RENAME_FILE {dir}/a.pvs;{dir}/a2.pvs;0",
              "OPEN_FILE {dir}/b.pvs", kModify, "RENAME_FILE {dir}/b.pvs;{dir}/b2.pvs",
              "RENAME_FILE {dir}/none.pvs;{dir}/x.pvs", "OPEN_FILE_LIST", "MODIFIED_FILE_LIST"});
    // Both documents stay open under their new names. Neither counts as modified, not even b2.pvs,
    // whose change was not written.
    EXPECT_EQ(replies, "8\n8\n8\n8\n8\n8\n8\n12 The source PVS file doesn't exist.\n8 2;" + d + "/a2.pvs;" +
                           d + "/b2.pvs\n8 0;\n");
    // The old names must be gone, which tells a move from a copy.
    EXPECT_FALSE(QFileInfo::exists(File("a.pvs")));
    EXPECT_FALSE(QFileInfo::exists(File("b.pvs")));
    // Saved under the new name with the change; the "no" moved the stored file.
    EXPECT_EQ(readParentFile(File("a2.pvs")).rfind("defun pvs_load_document()\n", 0), 0u);
    EXPECT_EQ(readParentFile(File("b2.pvs")), readParentFile(PVS_FIXTURES "/c3/amp.pvs"));
}

TEST_F(FileParentCommands, DeleteClosesTheDocumentAndRemovesTheFile) {
    Store("a.pvs");
    // The document has unsaved changes, yet the delete goes through with 8. Without a screen a
    // question would have been answered Cancel, so none can have stopped it. The second delete
    // finds no file and is refused.
    const std::string replies = Send({"OPEN_FILE {dir}/a.pvs", kModify, "DELETE_FILE {dir}/a.pvs",
                                      "OPEN_FILE_LIST", "DELETE_FILE {dir}/a.pvs"});
    EXPECT_EQ(replies, "8\n8\n8\n8 0;\n12 The PVS file doesn't exist.\n");
    EXPECT_FALSE(QFileInfo::exists(File("a.pvs")));
}

} // namespace
