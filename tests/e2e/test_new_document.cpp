// A document of one's own in one command: `pvsctl new FILE.pvs` makes the document where it is named, shows
// its window over the datasets of the data/ folder beside it, and opens it again when it is there.
#include "E2eProcess.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QThread>

#include <string>
#include <vector>

namespace {

// Runs program with arguments in folder, as HOME, and waits for the replies to the four commands of
// `pvsctl new`; the program is ended with pvsctl. Answers the replies.
std::vector<std::string> newDocumentRun(const QString& folder, const QString& program, const QStringList& arguments,
                                        std::string* err) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder);
    env.insert("PVS_CONFIG_DIR", folder + "/config");
    env.insert("PVS_GEMX_DIR", folder + "/gemx");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(program, arguments);
    std::string out;
    QElapsedTimer clock;
    clock.start();
    while (replies(out).size() < 4 && p.state() != QProcess::NotRunning && clock.elapsed() < 120000) {
        p.waitForReadyRead(500);
        out += p.readAllStandardOutput().toStdString();
    }
    // The user closing the window ends the program; here pvsctl is told to end, and ends it.
    p.terminate();
    if (!p.waitForFinished(30000)) p.kill(), p.waitForFinished();
    out += p.readAllStandardOutput().toStdString();
    *err = p.readAllStandardError().toStdString();
    return replies(out);
}

std::vector<std::string> newDocument(const QString& folder, const QString& document, std::string* err) {
    return newDocumentRun(folder, PVS_PVSCTL, {"--program", PVS_PLOTVIEW, "new", document}, err);
}

// The one command line after the README's marker, without its fences.
std::string newDocumentReadmeLine(const std::string& marker) {
    QFile f(QString(PVS_SOURCE_DIR) + "/README.md");
    if (!f.open(QIODevice::ReadOnly)) return {};
    const QStringList lines = QString::fromUtf8(f.readAll()).split('\n');
    const int at = lines.indexOf(QString::fromStdString(marker));
    if (at < 0 || at + 3 >= lines.size() || !lines[at + 1].startsWith("```") || !lines[at + 3].startsWith("```"))
        return {};
    return lines[at + 2].toStdString();
}

} // namespace

TEST(NewDocument, PvsctlNewMakesTheDocumentBesideItsDataAndOpensItAgain) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    ASSERT_TRUE(QDir(dir.path()).mkpath("sim/data"));
    const QString document = "sim/mine.pvs";
    std::string err;

    const std::vector<std::string> made = newDocument(dir.path(), document, &err);
    ASSERT_EQ(made.size(), 4u) << err;
    for (const std::string& reply : made)
        EXPECT_EQ(reply.substr(0, 1), "8") << reply;
    QFile saved(dir.path() + "/" + document);
    ASSERT_TRUE(saved.exists()) << "the new document was not made where it was named";

    // Named again, the document is opened, not replaced.
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    const QByteArray text = saved.readAll();
    saved.close();
    const std::vector<std::string> again = newDocument(dir.path(), document, &err);
    ASSERT_EQ(again.size(), 4u) << err;
    EXPECT_EQ(again[2].substr(0, 1), "8") << again[2];
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    EXPECT_EQ(saved.readAll(), text);

    // A command line that names no document, or two, is refused before anything starts.
    const ProcessRun none = runProcess(PVS_PVSCTL, {"new"}, QProcessEnvironment::systemEnvironment());
    EXPECT_NE(none.code, 0);
    EXPECT_NE(none.err.find("new needs a file"), std::string::npos) << none.err;
    const ProcessRun two = runProcess(PVS_PVSCTL, {"new", "a.pvs", "b.pvs"}, QProcessEnvironment::systemEnvironment());
    EXPECT_NE(two.code, 0);
    EXPECT_NE(two.err.find("new takes one document"), std::string::npos) << two.err;
}

// The README's line for a document of one's own runs as written, from the repository's folder.
TEST(NewDocument, TheReadmesLineRunsAsWritten) {
    const std::string line = newDocumentReadmeLine("<!-- e2e: new-document -->");
    ASSERT_NE(line.find("pvsctl new "), std::string::npos) << "the README's line was not found";
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QString repo = home.path() + "/plotview";
    ASSERT_TRUE(QDir().mkpath(repo));
    ASSERT_TRUE(QDir().mkpath(home.path() + "/sim/data"));
    ASSERT_TRUE(QFile::link(PVS_BUILD_DIR, repo + "/build"));
    std::string err;
    const std::vector<std::string> made = newDocumentRun(
        home.path(), "bash", {"-c", "cd \"$HOME/plotview\" && exec " + QString::fromStdString(line)}, &err);
    ASSERT_EQ(made.size(), 4u) << err;
    for (const std::string& reply : made) EXPECT_EQ(reply.substr(0, 1), "8") << reply;
    const QString named = QString::fromStdString(line.substr(line.find(" new ") + 5)).replace("~", home.path());
    EXPECT_TRUE(QFile::exists(named)) << named.toStdString();
}
