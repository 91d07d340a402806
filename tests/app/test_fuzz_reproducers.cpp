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
#include <QThread>

#include <chrono>
#include <csignal>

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

// The reproducers' small dataset and the document that plots it ("{dir}/data/plot.pvs"), beside the
// reproducer as in the fixture folder: a document there reads its dataset from "data" next to it.
void CopyFuzzData(const QTemporaryDir& dir) {
    const std::filesystem::path data = fuzzDir / "data";
    if (std::filesystem::is_directory(data))
        std::filesystem::copy(data, dir.filePath("data").toStdString(), std::filesystem::copy_options::recursive);
}

// The commands of a reproducer, a stored document standing in for "<any existing .pvs ...>". A document
// whose first line is "// after MAP_WIN: COMMAND" gets that parent command after it is shown.
QStringList Commands(const std::filesystem::path& file, const QTemporaryDir& dir) {
    QStringList commands;
    CopyFuzzData(dir);
    if (file.extension() == ".pvs") {
        QFile::copy(QString::fromStdString(file.string()), dir.filePath("doc.pvs"));
        commands = QStringList{"SET_STANDALONE_CONTEXT", "OPEN_FILE {dir}/doc.pvs", "MAP_WIN"};
        std::ifstream in(file);
        std::string first;
        const std::string after = "// after MAP_WIN: ";
        if (std::getline(in, first) && first.rfind(after, 0) == 0)
            commands << QString::fromStdString(first.substr(after.size()));
        return commands;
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

// A reproducer's row of the folder's README table, or nothing.
std::string ReadmeRow(const std::string& name) {
    std::ifstream readme(fuzzDir / "README.md");
    const std::string row = "| `" + name + "` |";
    for (std::string line; std::getline(readme, line);)
        if (line.rfind(row, 0) == 0) return line;
    return std::string();
}

// What the row says a reproducer's run must say ("says `TEXT`"): the reason of what the program refused.
std::vector<std::string> ExpectedMessages(const std::string& name) {
    const std::string line = ReadmeRow(name);
    const std::string marker = "says `";
    std::vector<std::string> said;
    for (size_t at = line.find(marker); at != std::string::npos; at = line.find(marker, at)) {
        at += marker.size();
        const size_t end = line.find('`', at);
        if (end == std::string::npos) break;
        said.push_back(line.substr(at, end - at));
        at = end + 1;
    }
    return said;
}

// A saved document's text without the line of its time of saving.
std::string SavedText(const QString& path) {
    std::ifstream in(path.toStdString());
    std::string text;
    for (std::string line; std::getline(in, line);)
        if (line.find("FileModifiedDateAndTime") == std::string::npos) text += line + "\n";
    return text;
}

// What a sanitized program writes when it finds a fault (leaks included: the program carries its own list of
// the libraries' leaks that are not its faults).
void ExpectNoSanitizerReport(const std::string& err) {
    for (const char* report : {"runtime error", "ERROR: AddressSanitizer", "ERROR: LeakSanitizer"})
        EXPECT_EQ(err.find(report), std::string::npos) << err;
}

// The program's run with its leak check on.
const QProcessEnvironment& LeaksChecked() {
    static const QProcessEnvironment env = [] {
        QProcessEnvironment e;
        e.insert("LSAN_OPTIONS", "detect_leaks=1");
        return e;
    }();
    return env;
}

TEST(FuzzReproducers, EveryCommandIsAnsweredAndTheProgramGoesOn) {
    for (const auto& f : std::filesystem::directory_iterator(fuzzDir)) {
        const std::string ext = f.path().extension().string();
        if (ext != ".cmds" && ext != ".pvs") continue;
        SCOPED_TRACE(f.path().filename().string());
        QTemporaryDir dir;
        QStringList commands = Commands(f.path(), dir);
        commands << "GET_OPEN_MODAL_DIALOG_COUNT";
        const PvsctlRunT run = pvs_run_pvsctl(dir.path(), commands, LeaksChecked());
        ASSERT_TRUE(run.finished) << run.err;
        const std::vector<std::string> replies = Replies(run.out);
        EXPECT_EQ(replies.size(), size_t(commands.size())) << run.out << run.err;
        ASSERT_FALSE(replies.empty()) << run.err;
        EXPECT_EQ(replies.back(), "8 0") << run.out << run.err;
        ExpectNoSanitizerReport(run.err);
        EXPECT_EQ(run.err.find("ended by signal"), std::string::npos) << run.err;
        EXPECT_EQ(run.err.find("exited with code"), std::string::npos) << run.err;
        for (const std::string& said : ExpectedMessages(f.path().filename().string()))
            EXPECT_NE(run.err.find(said), std::string::npos) << "not said: " << said << "\n" << run.err;
    }
}

// What a reproducer leaves of its document (marked "reopens as saved" in its row) is saved, opened again and
// saved again: the second save is the first, so nothing refused or clamped comes back changed.
TEST(FuzzReproducers, WhatAReproducerLeavesReopensAsSaved) {
    for (const auto& f : std::filesystem::directory_iterator(fuzzDir)) {
        const std::string name = f.path().filename().string();
        if (ReadmeRow(name).find("reopens as saved") == std::string::npos) continue;
        SCOPED_TRACE(name);
        QTemporaryDir dir;
        QStringList commands = Commands(f.path(), dir);
        const QString document = f.path().extension() == ".pvs" ? dir.filePath("doc.pvs") : dir.filePath("data/plot.pvs");
        commands << "SAVE_FILE " + document;
        const PvsctlRunT first = pvs_run_pvsctl(dir.path(), commands);
        ASSERT_TRUE(first.finished) << first.err;
        ASSERT_FALSE(Replies(first.out).empty()) << first.err;
        EXPECT_EQ(Replies(first.out).back(), "8") << first.out << first.err;
        const std::string saved = SavedText(document);
        EXPECT_NE(saved.find("pvs_load_document"), std::string::npos) << saved;
        const PvsctlRunT again =
            pvs_run_pvsctl(dir.path(), {"SET_STANDALONE_CONTEXT", "OPEN_FILE " + document, "SAVE_FILE " + document});
        ASSERT_TRUE(again.finished) << again.err;
        const std::vector<std::string> replies = Replies(again.out);
        ASSERT_EQ(replies.size(), 3u) << again.out << again.err;
        EXPECT_EQ(replies[1], "8") << again.err;
        EXPECT_EQ(replies[2], "8") << again.err;
        EXPECT_EQ(SavedText(document), saved);
    }
}

// The band-pass example in a scratch folder, its dataset replaced by a damaged one.
void DocumentWithDataset(const QTemporaryDir& dir, const std::filesystem::path& dataset) {
    QDir(dir.path()).mkpath("data");
    QFile::copy(PVS_EXAMPLES "/bandpass.pvs", dir.filePath("bandpass.pvs"));
    QFile::copy(QString::fromStdString(dataset.string()), dir.filePath("data/rlc_bandpass.ds"));
}

// A document whose dataset is damaged opens without it, answering its parent within 15 s whatever the
// dataset holds: the dataset is checked once, in a child process with limits, and not again.
TEST(FuzzReproducers, ADocumentOverADamagedDatasetIsAnsweredWithin15s) {
    for (const auto& f : std::filesystem::directory_iterator(fuzzDir)) {
        if (f.path().extension() != ".ds") continue;
        SCOPED_TRACE(f.path().filename().string());
        QTemporaryDir dir;
        DocumentWithDataset(dir, f.path());
        const auto start = std::chrono::steady_clock::now();
        const PvsctlRunT run = pvs_run_pvsctl(
            dir.path(), {"SET_STANDALONE_CONTEXT", "OPEN_FILE {dir}/bandpass.pvs", "MAP_WIN", "GET_OPEN_MODAL_DIALOG_COUNT"});
        const auto seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        ASSERT_TRUE(run.finished) << run.err;
        EXPECT_LT(seconds, 15.0);
        const std::vector<std::string> replies = Replies(run.out);
        ASSERT_EQ(replies.size(), 4u) << run.out << run.err;
        EXPECT_EQ(replies.back(), "8 0") << run.out << run.err;
        ExpectNoSanitizerReport(run.err);
        EXPECT_EQ(run.err.find("ended by signal"), std::string::npos) << run.err;
    }
}

// The forks of pid: its children that run the same program.
std::vector<int> ForksOf(qint64 pid) {
    std::vector<int> children;
    for (const auto& e : std::filesystem::directory_iterator("/proc")) {
        const std::string name = e.path().filename().string();
        if (name.find_first_not_of("0123456789") != std::string::npos) continue;
        std::ifstream stat(e.path() / "stat");
        std::string line;
        if (!std::getline(stat, line)) continue;
        // pid (comm) state ppid: the command may hold blanks and brackets, so read after the last ')'.
        std::istringstream rest(line.substr(line.rfind(')') + 1));
        char state = 0;
        long parent = 0;
        const size_t open = line.find('('), close = line.rfind(')');
        if (open == std::string::npos || close == std::string::npos) continue;
        const std::string command = line.substr(open + 1, close - open - 1);
        if (rest >> state >> parent && parent == pid && command == "plotview") children.push_back(std::stoi(name));
    }
    return children;
}

// True while the process runs (a zombie waiting to be reaped has ended).
bool Running(int pid) {
    std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
    std::string line;
    if (!std::getline(stat, line)) return false;
    std::istringstream rest(line.substr(line.rfind(')') + 1));
    char state = 0;
    rest >> state;
    return state != 'Z' && state != 'X';
}

// The program killed while a child checks a damaged dataset: the child ends with it.
TEST(FuzzReproducers, TheDatasetCheckEndsWithTheProgram) {
    QTemporaryDir dir;
    DocumentWithDataset(dir, fuzzDir / "dataset-hdf5-global-heap-hang-2.ds");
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
    ASSERT_TRUE(gemx_send_msg(handle, 7, "SET_STANDALONE_CONTEXT", 0));
    GemxMessage reply;
    do
        ASSERT_TRUE(gemx_read_and_process_data_message(handle, &reply));
    while (reply.category() == 11);
    const std::string open = "OPEN_FILE " + dir.filePath("bandpass.pvs").toStdString();
    ASSERT_TRUE(gemx_send_msg(handle, 7, open.c_str(), 0));
    std::vector<int> children;
    for (int i = 0; i < 100 && children.empty(); ++i) {
        QThread::msleep(50);
        children = ForksOf(program.processId());
    }
    ASSERT_FALSE(children.empty()) << "no check was seen";
    program.kill();
    program.waitForFinished();
    gemx_deinit();
    unsetenv(GEMX_ENV_DIR);
    for (int i = 0; i < 60 && Running(children[0]); ++i)
        QThread::msleep(50);
    EXPECT_FALSE(Running(children[0])) << "the check outlived the program";
    if (Running(children[0])) kill(children[0], SIGKILL);
}

// Reproducers whose fault was a wrong or silent answer: the reply to each command, as it must begin now.
// After an export the document is still current (the template is written, the script finds it); a file
// that does not open is done with its reason on one line; a template with no document says why; a CSV export
// that fails answers the script its reason.
TEST(FuzzReproducers, RepliesSayWhatHappened) {
    const struct {
        const char* file;
        std::vector<std::string> replies; // the start of each
    } cases[] = {
        {"export-svg-drops-current-document-1.cmds", {"8", "8", "8", "8", "8", "8", "8 1;"}},
        {"open-file-missing-escaped-reply-1.cmds",
         {"8", "8 The PVS file does not exist and can not be opened. PVS File Name: ",
          "12 No document is open: there is nothing to save as a template.", "8", "8 1;"}},
        // Each script stops (12) when its list plot's failed CSV export answers no reason.
        {"listplot-csv-export-failure-reason-lost-1.cmds", {"8", "8", "8", "8", "8", "8 1;"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.file);
        QTemporaryDir dir;
        const PvsctlRunT run = pvs_run_pvsctl(dir.path(), Commands(fuzzDir / c.file, dir));
        ASSERT_TRUE(run.finished) << run.err;
        const std::vector<std::string> replies = Replies(run.out);
        ASSERT_EQ(replies.size(), c.replies.size()) << run.out << run.err;
        for (size_t i = 0; i < replies.size(); ++i)
            EXPECT_EQ(replies[i].rfind(c.replies[i], 0), 0u) << i << ": " << replies[i];
        EXPECT_EQ(run.out.find("\\n"), std::string::npos) << run.out;
    }
}

std::string FileText(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
}

// The text without its save time, which every save writes anew.
std::string WithoutSaveTime(const std::string& text) {
    std::istringstream in(text);
    std::string kept, line;
    while (std::getline(in, line))
        if (line.find("\"FileModifiedDateAndTime\"") == std::string::npos) kept += line + "\n";
    return kept;
}

// A NaN and an infinity set by a script are refused where they are set, naming the property; the save
// writes a document that reopens (the reopen's reply has no reason in it), and a save of the reopened
// document writes the same text.
TEST(FuzzReproducers, NumbersThatAreNotFiniteAreRefusedAndTheSaveReopensAsSaved) {
    QTemporaryDir dir;
    const PvsctlRunT run =
        pvs_run_pvsctl(dir.path(), Commands(fuzzDir / "pvs-rotation-nan-inf-saved-as-unreadable-text-1.cmds", dir));
    ASSERT_TRUE(run.finished) << run.err;
    const std::vector<std::string> replies = Replies(run.out);
    EXPECT_EQ(replies, (std::vector<std::string>{"8", "8", "8", "8", "8", "8",
                                                 "8 1;" + dir.filePath("amp.pvs").toStdString()}))
        << run.out << run.err;
    for (const char* refused : {"\"Zrot\" NaN is refused", "\"Xrot\" infinity is refused"})
        EXPECT_NE(run.err.find(refused), std::string::npos) << run.err;
    const std::string saved = FileText(dir.filePath("amp.pvs"));
    EXPECT_NE(saved.find("\"Yrot\", 0.250000"), std::string::npos) << "the finite value was set and saved";
    for (const char* unreadable : {"nan", "inf"})
        EXPECT_EQ(saved.find(std::string(", ") + unreadable), std::string::npos) << saved;
    const PvsctlRunT again = pvs_run_pvsctl(
        dir.path(), {"SET_STANDALONE_CONTEXT", "OPEN_FILE {dir}/amp.pvs",
                     "RUN_ZSL set(get(get_pvs(), \"CurrentObject\"), \"PVOstateSet\", 1);", "SAVE_FILE {dir}/amp.pvs"});
    ASSERT_TRUE(again.finished) << again.err;
    EXPECT_EQ(Replies(again.out), (std::vector<std::string>{"8", "8", "8", "8"})) << again.out << again.err;
    EXPECT_EQ(WithoutSaveTime(FileText(dir.filePath("amp.pvs"))), WithoutSaveTime(saved));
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
