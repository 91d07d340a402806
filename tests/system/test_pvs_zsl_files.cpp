/*
 * Checks how script and document files are found, loaded and recovered from a backup, and how the
 * working cursor and calls by name behave. A fixture gives each test a temporary folder, answers
 * the message boxes in the user's place and defines script functions that store what they are told
 * in script globals. A test writes files, calls the loader, then compares the return code, the
 * recorded messages, the files on disk and those globals. The vocabulary has to be registered
 * before SetUp runs its script, because the definitions go into it.
 */
#include "app/pvs_vocabulary.h"
#include "model/pvs_zsl_calls.h"
#include "system/pvs_user_messages.h"
#include "system/pvs_zsl_files.h"
#include "zsl/Autil.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// A folder of script files, the user's answers and what the scripts were told.
class ZslFiles : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(pvs_register_vocabulary(), 0);
        ASSERT_TRUE(dir.isValid());
        // The tests join folder and file name by plain concatenation, so the slash has to be part
        // of the folder.
        folder = dir.path().toStdString() + "/";
        // The cursor functions append a letter instead of counting, so the order of the calls can
        // be checked as well: "WN" is one working cursor followed by one normal cursor.
        ASSERT_TRUE(autil_perform(
            kPvsVocabularyName,
            "decl pvs_no_good; decl pvs_cursor_calls; decl pvs_loaded;"
            "pvs_no_good = \"\"; pvs_cursor_calls = \"\"; pvs_loaded = 0;"
            "defun pvs_zsl_file_is_no_good(f) { pvs_no_good = f; }"
            "defun api_set_working_cursor() { pvs_cursor_calls = strcat(pvs_cursor_calls, \"W\"); }"
            "defun api_set_normal_cursor() { pvs_cursor_calls = strcat(pvs_cursor_calls, \"N\"); }"));
        previous =
            pvs_set_message_answerer([this](PvsMessageKindE kind, const QString& title, const QString& text) {
                messages.push_back({kind, title.toStdString(), text.toStdString()});
                return answerYes ? 1 : 0;
            });
        // A marker value: TearDown expects it again, so a load that searches the test's folder
        // must leave the global path as it found it.
        AutilPath = "/unchanged";
    }
    void TearDown() override {
        pvs_set_message_answerer(previous);
        EXPECT_EQ(AutilPath, "/unchanged");
        // Cleared so that the marker does not reach later tests in the same process.
        AutilPath.clear();
    }

    // The file closes when f goes out of scope, so the bytes are written out before a loader opens
    // it.
    void Write(const std::string& name, const std::string& text) {
        QFile f(QString::fromStdString(folder + name));
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(text.data(), qint64(text.size()));
    }
    // The marker keeps a missing file apart from an empty one, which the backup tests need to see
    // that a file was moved away.
    std::string Read(const std::string& name) {
        QFile f(QString::fromStdString(folder + name));
        if (!f.open(QIODevice::ReadOnly)) return "<missing>";
        return f.readAll().toStdString();
    }
    // Reads a script global by defining a small function that returns it and calling that. A
    // string comes back as it is and other values as a decimal integer, so 7 reads as "7". The
    // text is copied before the value that holds it is freed.
    std::string Global(const char* name) {
        AvalT* v = nullptr;
        std::string fn = std::string("defun pvs_test_read() { return ") + name + "; }";
        EXPECT_TRUE(autil_perform(kPvsVocabularyName, fn.c_str()));
        EXPECT_TRUE(autil_callv(kPvsVocabularyName, "pvs_test_read", &v, 0, nullptr));
        std::string s =
            v && aval_string_data(v) ? aval_string_data(v) : std::to_string(aval_integer_value(v));
        aval_free_value(v);
        return s;
    }
    // The 1 marks a document, whose name is given in full, while plain scripts are loaded with 0
    // and may leave out ".zsl".
    int LoadDocument(const char* name) {
        return pvs_load_zsl_file(name, folder.c_str(), 1, kPvsVocabularyName);
    }

    struct Message {
        PvsMessageKindE kind;
        std::string title;
        std::string text;
    };
    QTemporaryDir dir;
    std::string folder;
    std::vector<Message> messages;
    bool answerYes = true;
    PvsMessageAnswererT previous;
};

// pvs_loaded tells whether a file ran: the good text sets it to 7, the broken one has no
// right-hand side and fails to parse.
const char* const kGood = "pvs_loaded = 7;";
const char* const kBroken = "pvs_loaded = ;";

TEST_F(ZslFiles, MissingDocumentIsReportedAsMissing) {
    EXPECT_EQ(LoadDocument("none.pvs"), 0);
    ASSERT_EQ(messages.size(), 1u);
    EXPECT_EQ(messages[0].kind, PvsMessageKindE::CriticalE);
    EXPECT_EQ(messages[0].title, "PVS File Load Error");
    EXPECT_EQ(messages[0].text,
              "The PVS file does not exist and can not be opened.\n\nPVS File Name: " + folder + "none.pvs");
}

TEST_F(ZslFiles, GoodDocumentLoadsWithTheBusyCursor) {
    Write("doc.pvs", kGood);
    EXPECT_EQ(LoadDocument("doc.pvs"), 1);
    EXPECT_EQ(Global("pvs_loaded"), "7");
    EXPECT_EQ(Global("pvs_cursor_calls"), "WN");
    EXPECT_TRUE(messages.empty());
}

TEST_F(ZslFiles, FailedDocumentWithBackupKeepsTheCorruptFile) {
    // The user accepts the backup, accepts it while an older corrupt copy is in the way, or
    // declines it.
    struct Case {
        bool yes;
        bool staleCorrupt;
    } const cases[] = {{true, false}, {true, true}, {false, false}};
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.yes) + std::to_string(c.staleCorrupt));
        messages.clear();
        answerYes = c.yes;
        // All cases share one folder. The case before the last leaves a corrupt copy behind, which
        // would break the last one's check that none was made.
        QFile::remove(QString::fromStdString(folder + "doc.pvs_corrupt"));
        Write("doc.pvs", kBroken);
        Write("doc.pvs~", kGood);
        if (c.staleCorrupt) Write("doc.pvs_corrupt", "old");
        // Reset so that a 7 afterwards can only come from the backup loaded in this case.
        ASSERT_TRUE(autil_perform(kPvsVocabularyName, "pvs_loaded = 0;"));
        EXPECT_EQ(LoadDocument("doc.pvs"), c.yes ? 1 : 0);
        ASSERT_EQ(messages.size(), 1u);
        EXPECT_EQ(messages[0].kind, PvsMessageKindE::YesNoE);
        EXPECT_EQ(messages[0].text, "The PVS file failed to load correctly.\n\nPVS File Name: " + folder +
                                        "doc.pvs\n\nA backup PVS file exists. Would you like to\n"
                                        "load the backup PVS file instead?");
        // Accepting moves the broken file to the _corrupt name, replacing an older one, and the
        // backup takes the document's name, so no "~" file remains.
        if (c.yes) {
            EXPECT_EQ(Read("doc.pvs"), kGood);
            EXPECT_EQ(Read("doc.pvs_corrupt"), kBroken);
            EXPECT_EQ(Read("doc.pvs~"), "<missing>");
            EXPECT_EQ(Global("pvs_loaded"), "7");
        } else {
            // Declining leaves both files where they were and makes no corrupt copy.
            EXPECT_EQ(Read("doc.pvs"), kBroken);
            EXPECT_EQ(Read("doc.pvs~"), kGood);
            EXPECT_EQ(Read("doc.pvs_corrupt"), "<missing>");
        }
    }
}

TEST_F(ZslFiles, FailuresWithoutBackupTellTheScripts) {
    Write("doc.pvs", kBroken);
    EXPECT_EQ(LoadDocument("doc.pvs"), 0);
    // A file that was found is reported with its full path, while a name that was not found is
    // reported as it was given.
    EXPECT_EQ(Global("pvs_no_good"), folder + "doc.pvs");
    EXPECT_TRUE(messages.empty());
    EXPECT_EQ(pvs_load_zsl_file("nosuch", folder.c_str(), 0, kPvsVocabularyName), 0);
    EXPECT_EQ(Global("pvs_no_good"), "nosuch");
    EXPECT_EQ(pvs_load_zsl_file("", folder.c_str(), 0, kPvsVocabularyName), 0);
}

TEST_F(ZslFiles, PlainScriptsAreFoundAlongThePath) {
    Write("start.zsl", kGood);
    // "start" finds start.zsl, so the extension is added during the search. An empty name is not
    // found.
    EXPECT_EQ(pvs_find_zsl_file("start", folder.c_str()), 1);
    EXPECT_EQ(pvs_find_zsl_file("other", folder.c_str()), 0);
    EXPECT_EQ(pvs_find_zsl_file("", folder.c_str()), 0);
    EXPECT_EQ(pvs_load_zsl_file("start", folder.c_str(), 0, kPvsVocabularyName), 1);
    EXPECT_EQ(Global("pvs_loaded"), "7");
}

TEST_F(ZslFiles, WorkingCursorNests) {
    // With flag 1 a begin counts only at depth 0 and an end only at depth 1: at depth 2 both
    // change nothing. With flag 0 each call counts, but an end at depth 0 stays at 0 and still
    // sets the normal cursor, which gives the second N in "WNN". The working cursor is set only on
    // the step from 0 to 1.
    struct Step {
        bool begin;
        int flag;
        int depth;
        const char* calls;
    } const steps[] = {
        {true, 0, 1, "W"},    {true, 0, 2, "W"},    {true, 1, 2, "W"},
        {false, 1, 2, "W"},   {false, 0, 1, "W"},   {false, 1, 0, "WN"},
        {false, 0, 0, "WNN"}, {true, 1, 1, "WNNW"}, {false, 0, 0, "WNNWN"},
    };
    for (const Step& s : steps) {
        if (s.begin)
            pvs_begin_working_cursor(s.flag);
        else
            pvs_end_working_cursor(s.flag);
        EXPECT_EQ(pvs_working_cursor_depth(), s.depth);
        EXPECT_EQ(Global("pvs_cursor_calls"), s.calls);
    }
}

TEST_F(ZslFiles, StatementsAndCallsByName) {
    // Nothing to run counts as success, for an empty text and for null alike.
    EXPECT_EQ(pvs_run_zsl_statement(""), 1);
    EXPECT_EQ(pvs_run_zsl_statement(nullptr), 1);
    EXPECT_EQ(pvs_run_zsl_statement("pvs_loaded = 3;"), 1);
    EXPECT_EQ(pvs_run_zsl_statement("pvs_loaded = ;"), 0);
    // One argument serves two calls and is freed once at the end, so the calls must leave it to
    // the caller.
    AvalT* arg = aval_copy_string("x");
    EXPECT_EQ(pvs_call_zsl_function(kPvsVocabularyName, "pvs_zsl_file_is_no_good", 0, 1, &arg), nullptr);
    EXPECT_EQ(Global("pvs_no_good"), "x");
    // With 1 as the third argument the result is handed back and the caller frees it.
    AvalT* v = pvs_call_zsl_function(kPvsVocabularyName, "pvsGetVersion2C", 1, 0, nullptr);
    EXPECT_NE(v, nullptr);
    aval_free_value(v);
    // An unknown function gives null even when a result is asked for.
    EXPECT_EQ(pvs_call_zsl_function(kPvsVocabularyName, "no_such_function", 1, 1, &arg), nullptr);
    aval_free_value(arg);
}

} // namespace
