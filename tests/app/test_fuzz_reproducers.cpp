// Parent commands and documents found by fuzzing that once crashed the program, overflowed its
// coordinates or left it without an answer: each file of tests/fixtures/fuzz is run end to end under
// pvsctl, every command gets its reply and the program still answers afterwards.
#include "PvsctlRunT.h"

#include <gtest/gtest.h>

#include "gemx/gemx.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace {

const std::filesystem::path fuzzDir = std::filesystem::path(PVS_FIXTURES) / "fuzz";

// The replies, one per line, without the program's own window notices (category 11).
std::vector<std::string> Replies(const std::string& out) {
    std::istringstream in(out);
    std::vector<std::string> replies;
    std::string line;
    while (std::getline(in, line))
        if (!line.empty() && line.rfind("11 ", 0) != 0) replies.push_back(line);
    return replies;
}

// The commands of a reproducer, a stored document standing in for "<any existing .pvs ...>".
QStringList Commands(const std::filesystem::path& file, const QTemporaryDir& dir) {
    QStringList commands;
    if (file.extension() == ".pvs") {
        QFile::copy(QString::fromStdString(file.string()), dir.filePath("doc.pvs"));
        return {"SET_STANDALONE_CONTEXT", "OPEN_FILE {dir}/doc.pvs", "MAP_WIN"};
    }
    QFile::copy(PVS_FIXTURES "/c3/amp.pvs", dir.filePath("amp.pvs"));
    std::ifstream in(file);
    std::string line;
    while (std::getline(in, line)) {
        if (line.find("<any existing .pvs") != std::string::npos)
            line = line.substr(0, line.find('<')) + "{dir}/amp.pvs";
        commands << QString::fromStdString(line);
    }
    return commands;
}

TEST(FuzzReproducers, EveryCommandIsAnsweredAndTheProgramGoesOn) {
    for (const auto& f : std::filesystem::directory_iterator(fuzzDir)) {
        const std::string ext = f.path().extension().string();
        if (ext != ".cmds" && ext != ".pvs") continue;
        SCOPED_TRACE(f.path().filename().string());
        QTemporaryDir dir;
        QStringList commands = Commands(f.path(), dir);
        commands << "GET_OPEN_MODAL_DIALOG_COUNT";
        const PvsctlRunT run = pvs_run_pvsctl(dir.path(), commands);
        ASSERT_TRUE(run.finished) << run.err;
        const std::vector<std::string> replies = Replies(run.out);
        EXPECT_EQ(replies.size(), size_t(commands.size())) << run.out << run.err;
        ASSERT_FALSE(replies.empty()) << run.err;
        EXPECT_EQ(replies.back(), "8 0") << run.out << run.err;
        EXPECT_EQ(run.err.find("runtime error"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("ended by signal"), std::string::npos) << run.err;
    }
}

// A parent's save of a read-only document is refused with 12 and leaves the file as it was.
TEST(FuzzReproducers, SavingAReadOnlyFileIsRefused) {
    QTemporaryDir dir;
    const QString file = dir.filePath("ro.pvs");
    ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/c3/amp.pvs", file));
    ASSERT_TRUE(QFile::setPermissions(file, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther));
    QFile before(file);
    ASSERT_TRUE(before.open(QIODevice::ReadOnly));
    const QByteArray text = before.readAll();
    const PvsctlRunT run = pvs_run_pvsctl(
        dir.path(), {"SET_STANDALONE_CONTEXT", "OPEN_FILE {dir}/ro.pvs",
                     "RUN_ZSL set(get(get_pvs(), \"CurrentObject\"), \"PVOstateSet\", 1);", "SAVE_FILE {dir}/ro.pvs"});
    ASSERT_TRUE(run.finished) << run.err;
    const std::vector<std::string> replies = Replies(run.out);
    ASSERT_EQ(replies.size(), 4u) << run.out;
    EXPECT_EQ(replies[3].rfind("12 ", 0), 0u) << replies[3];
    EXPECT_NE(run.err.find("The file cannot be saved: it is read-only."), std::string::npos) << run.err;
    QFile after(file);
    ASSERT_TRUE(after.open(QIODevice::ReadOnly));
    EXPECT_EQ(after.readAll(), text);
    EXPECT_FALSE(QFile::exists(file + "~"));
}

// A headless program whose parent was killed ends by itself, naming an unsaved document on its way out.
TEST(FuzzReproducers, AHeadlessProgramEndsWhenItsParentIsGone) {
    for (const bool modified : {false, true}) {
        SCOPED_TRACE(modified ? "unsaved document" : "saved document");
        QTemporaryDir dir;
        QFile::copy(PVS_FIXTURES "/c3/amp.pvs", dir.filePath("amp.pvs"));
        setenv(GEMX_ENV_DIR, (dir.path() + "/gemx").toUtf8().constData(), 1);
        int argc = 1;
        char name[] = "test_app";
        char* argv[] = {name, nullptr};
        int own = -1;
        ASSERT_TRUE(gemx_init(&argc, argv, &own)) << gemx_last_error();
        QProcess program;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        env.insert("ZSL_PATH", PVS_ZSL_LIBRARY);
        env.insert(GEMX_ENV_PARENT, gemx_own_address());
        program.setProcessEnvironment(env);
        program.start(PVS_PLOTVIEW, QStringList());
        ASSERT_TRUE(program.waitForStarted());
        int handle = -1;
        ASSERT_TRUE(gemx_wait_peer(program.processId(), &handle, 30000));
        gemx_set_wait_timeout(30000);
        QStringList commands = {"SET_STANDALONE_CONTEXT", "OPEN_FILE " + dir.filePath("amp.pvs")};
        if (modified)
            commands << "RUN_ZSL set(get(get_pvs(), \"CurrentObject\"), \"PVOstateSet\", 1);";
        for (const QString& c : commands) {
            ASSERT_TRUE(gemx_send_msg(handle, 7, c.toUtf8().constData(), 0));
            GemxMessage reply;
            do
                ASSERT_TRUE(gemx_read_and_process_data_message(handle, &reply)) << c.toStdString();
            while (reply.category() == 11);
        }
        gemx_deinit(); // the parent is gone
        unsetenv(GEMX_ENV_DIR);
        const bool ended = program.waitForFinished(20000);
        if (!ended) program.kill(), program.waitForFinished();
        EXPECT_TRUE(ended);
        EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
        const std::string err = program.readAllStandardError().toStdString();
        EXPECT_NE(err.find("the parent has gone"), std::string::npos) << err;
        EXPECT_EQ(err.find("are not saved") != std::string::npos, modified) << err;
    }
}

} // namespace
