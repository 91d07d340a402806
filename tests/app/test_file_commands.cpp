// Opening and saving documents end to end: the program under pvsctl opens a stored document, saves it
// from its menu action and opens and saves the result again.
#include "PvsctlRunT.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <string>

namespace {

std::string readAll(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<none>";
    return file.readAll().toStdString();
}

// The saved text without the lines that record when it was written.
std::string withoutTimes(const std::string& text) {
    std::string out;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        end = end == std::string::npos ? text.size() : end + 1;
        const std::string line = text.substr(at, end - at);
        if (line.find("DateAndTime") == std::string::npos) out += line;
        at = end;
    }
    return out;
}

class FileCommands : public testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Runs the program under pvsctl with these commands ("{dir}" the scratch folder); its output. pvsctl
    // ends with 1 when a reply was an error.
    std::string Send(const QStringList& commands, int exitCode = 0) {
        const PvsctlRunT run = pvs_run_pvsctl(dir.path(), commands);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, exitCode) << run.err;
        return run.out;
    }

    QString File(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(FileCommands, OpenSaveReopenAndSaveAgainGiveTheSameFile) {
    const std::string stored = readAll(PVS_FIXTURES "/c3/amp.pvs");
    ASSERT_NE(stored, "<none>");
    ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/c3/amp.pvs", File("amp.pvs")));
    const QStringList commands = {"OPEN_FILE {dir}/amp.pvs", "GET_PAGES {dir}/amp.pvs",
                                  "RUN_ZSL set(get_pvs(), \"Action\", 8);", "OPEN_WINDOW_LIST"};

    const std::string replies = Send(commands);
    EXPECT_NE(replies.find("8 Gain;Phase\n"), std::string::npos) << replies;
    EXPECT_NE(replies.find("8 1,amp\n"), std::string::npos) << replies;
    const std::string first = readAll(File("amp.pvs"));
    EXPECT_EQ(first.rfind("defun pvs_load_document()\n{\n// Plotview Object:\n", 0), 0u) << first;
    EXPECT_NE(first.find("get_new(pageId, \"Box\")"), std::string::npos) << first;
    EXPECT_NE(first.find("\"Phase\""), std::string::npos) << first;
    EXPECT_EQ(readAll(File("amp.pvs~")), stored);

    Send(commands);
    EXPECT_EQ(withoutTimes(readAll(File("amp.pvs"))), withoutTimes(first));
    EXPECT_EQ(readAll(File("amp.pvs~")), first);
    EXPECT_EQ(readAll(File("amp.pvs~~")), "<none>");
}

TEST_F(FileCommands, TemplateSavedFromADocumentAddsItsFurtherPagesAndMarksTheTargetModified) {
    ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/c3/amp.pvs", File("amp.pvs")));
    const std::string replies =
        Send({"OPEN_FILE {dir}/amp.pvs", "SAVE_AS_TEMPLATE {dir}/amp_tpl",
              "INSERT_TEMPLATE {dir}/amp_tpl.pvt", "GET_PAGES {dir}/amp.pvs", "MODIFIED_OBJECT_LIST"});
    EXPECT_EQ(readAll(File("amp_tpl.pvt")).rfind("defun pvs_load_template()\n{\n", 0), 0u);
    EXPECT_EQ(readAll(File("amp.pvs")), readAll(PVS_FIXTURES "/c3/amp.pvs"));
    EXPECT_NE(replies.find("8\n8\n8\n8 Gain;Phase;Phase1\n8 1;amp\n"), std::string::npos) << replies;
}

// A file of a kind the program does not open is done with (no window comes), and the reply says why.
TEST_F(FileCommands, OpeningWhatCannotBeReadSaysWhy) {
    ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/c3/amp.pvs", File("amp.txt")));
    const std::string replies = Send({"OPEN_FILE {dir}/amp.txt", "OPEN_WINDOW_LIST"});
    EXPECT_EQ(replies, "8 The file is not one the program opens: a document (.pvs), a template (.pvt), a script "
                       "(.zsl) or a result file (.rdx). File: " +
                           File("amp.txt").toStdString() + "\n8 0,\n");
}

} // namespace
