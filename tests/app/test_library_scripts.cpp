// The script library's recent-file list and default-dataset pull-down in the running program: the
// program under pvsctl reads documents, keeps their paths across runs, opens one from the list, lists a
// data folder's datasets in its window and takes the one chosen as the document's default.
#include "PvsctlRunT.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <pwd.h>
#include <string>
#include <unistd.h>

namespace {

std::string readLibraryFile(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return "<none>";
    return file.readAll().toStdString();
}

class LibraryScripts : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        for (const char* name : {"a.pvs", "b.pvs"})
            ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/c3/amp.pvs", File(name)));
    }

    // Runs the program under pvsctl with these commands ("{dir}" the scratch folder); what it printed
    // and answered.
    std::string Send(const QStringList& commands) {
        QProcessEnvironment settings;
        settings.insert("PVS_SETTINGS_DIR", dir.path() + "/settings");
        const PvsctlRunT run = pvs_run_pvsctl(dir.path(), commands, settings);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, 0) << run.err;
        return run.out;
    }

    QString File(const char* name) const { return dir.filePath(name); }
    std::string Path(const char* name) const { return File(name).toStdString(); }

    QTemporaryDir dir;
};

TEST_F(LibraryScripts, ReadDocumentsAreRememberedAcrossRunsAndOpenFromTheList) {
    Send({"OPEN_FILE {dir}/a.pvs"});
    EXPECT_EQ(readLibraryFile(File("settings/recent-files")), Path("a.pvs") + "\n");

    const std::string replies =
        Send({"OPEN_FILE {dir}/b.pvs", "RUN_ZSL print(\"history \", pvs_file_history_entries());",
              "RUN_ZSL pvs_open_recent_file_cb(pvsMenuFileOpen, get(get_first(get_pvs(), \"Window\"), "
              "\"WinID\"), NULL, \"{dir}/a.pvs\");",
              "OPEN_FILE_LIST"});
    EXPECT_NE(replies.find("history list(\"" + Path("b.pvs") + "\", \"" + Path("a.pvs") + "\")"),
              std::string::npos)
        << replies;
    // The entry opened the document beside the one shown, and moved to the front of the list.
    EXPECT_NE(replies.find("8 2;" + Path("b.pvs") + ";" + Path("a.pvs") + "\n"), std::string::npos)
        << replies;
    EXPECT_EQ(readLibraryFile(File("settings/recent-files")), Path("a.pvs") + "\n" + Path("b.pvs") + "\n");
}

// A test that names no settings folder still never touches the user's own: the run has its own home and
// configuration folders, and the program it starts keeps its recent-file list there.
TEST_F(LibraryScripts, TestsKeepTheirSettingsInFoldersOfTheirOwn) {
    const QString own = QDir::tempPath() + "/pvs-test-home-";
    const QString userHome = QString::fromLocal8Bit(getpwuid(getuid())->pw_dir);
    for (const char* variable : {"HOME", "XDG_CONFIG_HOME", "XDG_DATA_HOME", "PVS_CONFIG_DIR", "PVS_SETTINGS_DIR"})
        EXPECT_TRUE(qEnvironmentVariable(variable).startsWith(own)) << variable << " " << qPrintable(qEnvironmentVariable(variable));
    const QString config = QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation);
    EXPECT_TRUE(config.startsWith(own)) << qPrintable(config);
    EXPECT_FALSE(config.startsWith(userHome + "/")) << qPrintable(config);

    const PvsctlRunT run = pvs_run_pvsctl(dir.path(), {"OPEN_FILE {dir}/a.pvs"});
    EXPECT_EQ(run.exitCode, 0) << run.err;
    // Other tests of the run share the folder: the document read is the most recent entry.
    const std::string recent = readLibraryFile(qEnvironmentVariable("PVS_SETTINGS_DIR") + "/recent-files");
    EXPECT_EQ(recent.rfind(Path("a.pvs") + "\n", 0), 0u) << recent;
}

// The close box of an unmodified document's window takes the window off the screen, and a stand-alone
// viewer whose last window closed ends, with its waiting parent.
TEST_F(LibraryScripts, TheCloseBoxClosesTheWindowAndTheLastOneEndsTheViewer) {
    const PvsctlRunT run = pvs_run_pvsctl(
        dir.path(),
        {"SET_STANDALONE_CONTEXT", "OPEN_FILE {dir}/a.pvs", "MAP_WIN",
         "RUN_ZSL decl shown = api_get_windows(PVS_WINDOW); print(\"shown \", listlen(shown));"
         " pvs_window_close_cb(NULL, nth(0, shown), API_WINDOW_CLOSE_EVENT);"
         " print(\"left \", listlen(api_get_windows(PVS_WINDOW)));"},
        QProcessEnvironment(), {"--wait"});
    EXPECT_TRUE(run.finished);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE(run.out.find("shown 1\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("left 0\n"), std::string::npos) << run.out;
    EXPECT_NE(run.out.find("11 LAST_WINDOW_CLOSED\n"), std::string::npos) << run.out;
}

// The parent's reply for a document that does not load names the file, the line and the error, as the
// message the user sees does, on one line.
TEST_F(LibraryScripts, ADocumentThatDoesNotLoadIsAnsweredWithWhereAndWhy) {
    QFile broken(File("broken.pvs"));
    ASSERT_TRUE(broken.open(QIODevice::WriteOnly));
    broken.write("x = 1;\ny = ;\n");
    broken.close();
    const PvsctlRunT run = pvs_run_pvsctl(dir.path(), {"SET_STANDALONE_CONTEXT", "OPEN_FILE {dir}/broken.pvs"});
    const std::string reply = "8 The PVS file failed to load correctly. PVS File Name: " + Path("broken.pvs") + " " +
                              Path("broken.pvs") + ":2:5: ";
    EXPECT_NE(run.out.find(reply), std::string::npos) << run.out;
    EXPECT_NE(run.err.find("PVS File Load Error: The PVS file failed to load correctly."), std::string::npos)
        << run.err;
}

TEST_F(LibraryScripts, WindowListsTheDataFolderAndTakesTheDatasetChosen) {
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    for (const char* name : {"data/rc_rectifier.ds", "data/rlc_bandpass.ds"}) {
        QFile dataset(File(name));
        ASSERT_TRUE(dataset.open(QIODevice::WriteOnly));
    }
    const char* show = "RUN_ZSL print(\"pulldown \", api_get_window_pulldown(get(get_first(get_pvs(), "
                       "\"Window\"), \"WinID\"), \"DefaultDataset\"), \" \", "
                       "get(get_first(get_pvs(), \"Object\"), \"DefaultDataset\"));";
    const std::string replies =
        Send({"CHDIR {dir}", "NEW_WIN", show,
              "RUN_ZSL pvs_default_dataset_chosen(get_first(get_pvs(), \"Object\"), "
              "get(get_first(get_pvs(), \"Window\"), \"WinID\"), \"rlc_bandpass\");",
              show});
    EXPECT_NE(replies.find(
                  "pulldown list(list(\"rc_rectifier\", \"rlc_bandpass\"), \"rc_rectifier\") rc_rectifier"),
              std::string::npos)
        << replies;
    EXPECT_NE(replies.find(
                  "pulldown list(list(\"rc_rectifier\", \"rlc_bandpass\"), \"rlc_bandpass\") rlc_bandpass"),
              std::string::npos)
        << replies;
}

} // namespace

// A marker's new name must be able to stand left of "=" in an equation.
TEST_F(LibraryScripts, EquationNamesAreCheckedBeforeAMarkerTakesThem) {
    const struct {
        const char* literal;
        int valid;
    } names[] = {
        {"\"m1\"", 1},       {"\"gain_3dB\"", 1}, {"\"_x\"", 1},     {"\"m 1\"", 0},   {"\"1m\"", 0},
        {"\"\"", 0},         {"\"if\"", 0},       {"\"return\"", 0}, {"\"NULL\"", 0},  {"\"j\"", 0},
        {"\"m-1\"", 0},      {"\"m\\\"1\"", 0},   {"5", 0},          {"\"then\"", 0},  {"\"Then\"", 1},
    };
    QStringList commands;
    for (const auto& n : names)
        commands << QString("RUN_ZSL print(\"check \", %1, \" \", pvs_check_equation_lhs(%1));").arg(n.literal);
    const std::string out = Send(commands);
    for (const auto& n : names) {
        // print writes texts without their quotes.
        std::string shown = n.literal;
        if (shown.size() >= 2 && shown.front() == '"') shown = shown.substr(1, shown.size() - 2);
        size_t escape;
        while ((escape = shown.find("\\\"")) != std::string::npos) shown.replace(escape, 2, "\"");
        EXPECT_NE(out.find("check " + shown + " " + std::to_string(n.valid) + "\n"), std::string::npos)
            << n.literal << "\n" << out;
    }
}
