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

// Starts `pvsctl new` on the document and waits for the replies to its four commands; the program is
// ended with pvsctl. Answers the replies.
std::vector<std::string> newDocument(const QString& folder, const QString& document, std::string* err) {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("HOME", folder);
    env.insert("PVS_CONFIG_DIR", folder + "/config");
    env.insert("PVS_GEMX_DIR", folder + "/gemx");
    env.insert("QT_QPA_PLATFORM", "offscreen");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    QProcess p;
    p.setProcessEnvironment(env);
    p.setWorkingDirectory(folder);
    p.start(PVS_PVSCTL, {"--program", PVS_PLOTVIEW, "new", document});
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
