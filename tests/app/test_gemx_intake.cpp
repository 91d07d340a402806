// Parent commands: the word lookup in-process, and the intake end to end through pvsctl and the program.
#include "app/pvs_gemx_commands.h"
#include "model/pvs_version.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <string>

namespace {

struct WordCase {
    const char* payload;
    bool known;
};

TEST(GemxCommands, WordIsUpperCasedAndEndsAtTheFirstBlank) {
    const WordCase cases[] = {
        {"foo", false},
        {"", false},
        {" OPEN_FILE x", false},   // a leading blank leaves an empty word
        {"OPEN_FILE\ta b", false}, // a blank after the tab ends the word there
        {"open_FILE /a/b", true},
        {"OPEN_FILE\t/a/b", true},   // without blanks a tab ends the word
        {"EXIT_IMMEDIATELY ", true}, // one blank and nothing else: no arguments
    };
    for (const WordCase& c : cases) {
        SCOPED_TRACE(c.payload);
        const auto reply = pvs_parse_gemx_command(c.payload, -1);
        ASSERT_NE(reply, nullptr);
        if (c.known) {
            EXPECT_EQ(reply->Text() ? std::string(reply->Text()) : "", "");
        } else {
            EXPECT_EQ(reply->category, GemxReplyT::kError);
            ASSERT_NE(reply->Text(), nullptr);
            EXPECT_STREQ(reply->Text(), "NO_AUTH invalid command");
        }
    }
}

TEST(GemxCommands, RepeatedWordSelectsItsFirstPlace) {
    EXPECT_EQ(pvs_gemx_command_index("SET_JORIX_CONTEXT"), 17);
    EXPECT_EQ(pvs_gemx_command_index("LOAD_ZSL"), 0);
    EXPECT_EQ(pvs_gemx_command_index("DEBUG_PRINT"), kGemxCommandCount - 1);
    EXPECT_EQ(pvs_gemx_command_index("load_zsl"), -1);
}

struct ParentRun {
    const char* name;
    // "{dir}" stands for a folder holding ok.zsl (runs), bad.zsl (does not parse), pvmarlin.zsl (the
    // NOLT start-up script, which defines marlin_loaded), take.zsl (a message handler that takes every
    // message and asks for it to be handled all the same) and doc.pvs (a stored document with two pages).
    std::vector<const char*> commands;
    // "{version}" stands for the program's version text, "{dir}" for the folder.
    std::string output;
    int exitCode;
    // The script folder: the program's script library, or the test's folder.
    bool library = false;
    // The dataset server runs as its own process rather than in the program.
    bool separate = false;
};

class ParentCommands : public testing::TestWithParam<ParentRun> {};

TEST_P(ParentCommands, AnswerThroughPvsctl) {
    const ParentRun& run = GetParam();
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcess p;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    env.insert("ZSL_PATH", run.library ? PVS_ZSL_LIBRARY : dir.path() + "/");
    if (run.separate) env.insert("PVS_DSS_MODE", "separate");
    p.setProcessEnvironment(env);
    const auto writeScript = [&dir](const char* name, const char* text) {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text);
    };
    writeScript("ok.zsl", "x = 1;\n");
    writeScript("bad.zsl", "x = = ;\n");
    writeScript("pvmarlin.zsl", "decl marlin_loaded = 1;\n");
    QFile::copy(PVS_FIXTURES "/document/two_pages_mode8.pvs", dir.filePath("amp.pvs"));
    writeScript("take.zsl", "defun take(h, c, t) { pvs_handle_messages(); return TRUE; }\n");
    writeScript("doc.pvs", "pageId = get_new(pvoId, \"Page\");\nset(pageId, \"Name\", \"Gain\");\n"
                           "pageId = get_new(pvoId, \"Page\");\nset(pageId, \"Name\", \"a;b\");\n");
    QStringList arguments = {"--program", PVS_PLOTVIEW, "--timeout", "60", "send"};
    for (const char* command : run.commands)
        arguments << QString(command).replace("{dir}", dir.path());
    p.start(PVS_PVSCTL, arguments);
    ASSERT_TRUE(p.waitForFinished(90000));
    EXPECT_EQ(p.exitStatus(), QProcess::NormalExit);
    // "{zsl}": the program's own script library, which the script path ends with.
    QString library = PVS_ZSL_LIBRARY;
    if (library.endsWith('/')) library.chop(1);
    std::string expected =
        QString::fromStdString(run.output).replace("{dir}", dir.path()).replace("{zsl}", library).toStdString();
    const size_t at = expected.find("{version}");
    if (at != std::string::npos) expected.replace(at, 9, pvs_version_text());
    EXPECT_EQ(p.readAllStandardOutput().toStdString(), expected) << p.readAllStandardError().toStdString();
    EXPECT_EQ(p.exitCode(), run.exitCode);
}

INSTANTIATE_TEST_SUITE_P(
    Intake, ParentCommands,
    testing::Values(
        ParentRun{"Title", {"TITLE"}, "11 {version}\n8\n", 0},
        ParentRun{"UnknownWord", {"FOO"}, "12 NO_AUTH invalid command\n", 1},
        ParentRun{"TitleAfterUnknown", {"FOO", "TITLE"}, "12 NO_AUTH invalid command\n11 {version}\n8\n", 1},
        ParentRun{"Scripts",
                  {"RUN_ZSL x = 1;", "zsl x = 2;", "RUN_ZSL x = = ;", "RUN_ZSL", "LOAD_ZSL {dir}/ok.zsl",
                   "LOAD_ZSL \"{dir}/ok.zsl\"", "LOAD_ZSL {dir}/bad.zsl", "LOAD_ZSL {dir}/none.zsl",
                   "LOAD_ZSL"},
                  // A failure's reply says where and why.
                  "8\n8\n12 statement:1:5: expected an expression near '='\n12 RUN_ZSL: no statement given.\n"
                  "8\n8\n12 {dir}/bad.zsl:1:5: expected an expression near '='\n"
                  "12 {dir}/none.zsl: file not found along the ZSL path \"{dir}/;{zsl}\"\n12 LOAD_ZSL: no file named.\n",
                  1},
        ParentRun{"ScriptsThatRun", {"RUN_ZSL x = 1;", "LOAD_ZSL {dir}/ok.zsl"}, "8\n8\n", 0},
        ParentRun{"Environment",
                  {"CHDIR {dir}", "CHDIR \"{dir}\"", "CHDIR {dir}/none", "CHDIR", "GETENV",
                   "GETENV PVS_NO_SUCH_SETTING", "GETENV PVS_NO_SUCH_SETTING other"},
                  "8\n8\n12\n12\n12 No parameters passed\n8\n8\n",
                  1},
        ParentRun{"ChdirTellsTheTools",
                  {"CHDIR {dir}", "RUN_ZSL x = 1 / (pvs_tools_directory == \"{dir}\");"},
                  "8\n8\n",
                  0,
                  true},
        // The context is set before the start-up, which then loads the NOLT script.
        ParentRun{
            "ContextBeforeStartUp", {"SET_NOLT_CONTEXT", "RUN_ZSL x = 1 / marlin_loaded;"}, "8\n8\n", 0},
        ParentRun{"ContextBeforeStartUpSeparate",
                  {"SET_NOLT_CONTEXT", "RUN_ZSL x = 1 / marlin_loaded;"},
                  "8\n8\n",
                  0,
                  false,
                  true},
        // With an argument it is an ordinary command: the start-up has run without the NOLT script.
        ParentRun{"ContextWithArgumentAfterStartUp",
                  {"SET_NOLT_CONTEXT x", "RUN_ZSL x = 1 / marlin_loaded;"},
                  "8\n12 statement:1:9: undefined name 'marlin_loaded'\n",
                  1},
        ParentRun{"Documents",
                  {"SET_STANDALONE_CONTEXT", "OPEN_WINDOW_LIST", "NEW_WIN", "NEW_WIN 0 0 -10 -10",
                   "OPEN_WINDOW_LIST", "OPEN_FILE_LIST", "MODIFIED_OBJECT_LIST", "GET_PAGES {dir}/doc.pvs",
                   "GET_PAGES {dir}/doc", "GET_NAMED_VIEWS {dir}/doc.pvs", "CLOSE_WIN", "OPEN_WINDOW_LIST",
                   "GET_OPEN_MODAL_DIALOG_COUNT"},
                  "8\n8 0,\n11 FIRST_WINDOW_OPENED\n8\n8\n8 2,Plotview/Untitled,Plotview/Untitled 1\n8 0;\n8 "
                  "0;\n8 Gain;a\\\\;b\n"
                  "8 Gain;a\\\\;b\n8\n11 LAST_WINDOW_CLOSED\n8\n8 0,\n8 0\n",
                  0,
                  true},
        ParentRun{"OpenDocument",
                  {"SET_STANDALONE_CONTEXT", "OPEN_FILE \"{dir}/amp.pvs\"", "OPEN_FILE_LIST",
                   "OPEN_WINDOW_LIST", "GET_PAGES {dir}/amp.pvs", "MODIFIED_FILE_LIST"},
                  "8\n11 FIRST_WINDOW_OPENED\n8\n8 1;{dir}/amp.pvs\n8 1,amp\n8 first "
                  "\"page\";back\\\\\\\\slash\\nnew line\n8 0;\n11 LAST_WINDOW_CLOSED\n",
                  0,
                  true},
        // Without a dataset server of its own the program makes no documents here.
        ParentRun{"QueriesSeparate",
                  {"OPEN_WINDOW_LIST", "MAP_WIN", "CLOSE_UNMODIFIED_OBJECTS", "GET_PAGES {dir}/doc.pvs"},
                  "8 0,\n8\n8\n8 Gain;a\\\\;b\n",
                  0,
                  true,
                  true},
        ParentRun{"ScriptPassesMessagesOn",
                  {"LOAD_ZSL {dir}/take.zsl", "RUN_ZSL emx_set_handler(\"take\", \"PVS_ZSL\");",
                   "OPEN_WINDOW_LIST"},
                  "8\n8\n8 0,\n",
                  0},
        ParentRun{"Tools",
                  {"DISPLAY_VERSION", "START_COMMAND_MODE", "STOP_COMMAND_MODE", "DEBUG_PRINT",
                   "START_DEBUG_LOG", "MESSAGE_DEBUG_LOG hello", "STOP_DEBUG_LOG", "PREVIEW_MODE 0",
                   "MOST_LIKELY_DATASET amp.ds", "FILE_ARCHIVE_BEGIN", "FILE_ARCHIVE_DONE",
                   "EXIT_IMMEDIATELY"},
                  "8\n8\n8\n8\n8\n8\n8\n8\n8\n8\n8\n8\n",
                  0}),
    [](const testing::TestParamInfo<ParentRun>& info) { return std::string(info.param.name); });

} // namespace
