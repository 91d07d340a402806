// The RDX translation through the external translator (a stand-in script on the PATH): the checks of the
// file names, a translator that fails, crashes, is missing or is cancelled, and a good run; every error
// is shown once and kept as text, and no temporary dataset file stays behind after a failure.
#include "MessageBoxTestSupport.h"
#include "RdxStandIn.h"
#include "VoutDataset.h"

#include "dialogs/misc/PVrdxToDsExecuteDialogC.h"
#include "dialogs/misc/PVrdxToDsTranslatorC.h"
#include "system/pvs_user_messages.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

using testsupport::RdxStandIn;

namespace {

struct ShownT {
    std::string title;
    std::string text;
};

// A Qt message handler is a plain function pointer and cannot capture the fixture, so the lines
// live in a static shared by all tests. SetUp therefore has to clear them.
std::vector<std::string>& debugLines() {
    static std::vector<std::string> lines;
    return lines;
}

// Warnings and other message types are dropped while this handler is installed, because the
// previous handler is not called from here.
void keepDebugLine(QtMsgType type, const QMessageLogContext&, const QString& message) {
    if (type == QtDebugMsg) debugLines().push_back(message.toStdString());
}

class RdxTranslation : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        debugLines().clear();
        previousHandler_ = qInstallMessageHandler(keepDebugLine);
        // The answerer captures this, so it must be taken out again before the fixture dies;
        // TearDown does that. Every message is answered with 0.
        previous_ =
            pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
                shown.push_back({title.toStdString(), text.toStdString()});
                return 0;
            });
    }
    void TearDown() override {
        pvs_set_message_answerer(previous_);
        qInstallMessageHandler(previousHandler_);
    }
    // Only joins the folder and the name, so it serves equally for files that are meant not to
    // exist.
    std::string Path(const char* name) const { return dir.filePath(name).toStdString(); }
    // The temporary dataset files in the folder.
    QStringList Leftovers(const QString& folder = QString()) const {
        return QDir(folder.isEmpty() ? dir.path() : folder)
            .entryList({"__dstmp.RdxToDsTrans.*"}, QDir::Files);
    }
    // Compares whole lines, so an expected text must match the logged one exactly, prefix
    // included.
    bool Logged(const std::string& line) const {
        for (const std::string& l : debugLines())
            if (l == line) return true;
        return false;
    }

    // Deletes the folder with its contents when the fixture is destroyed, which works only if no
    // file in it is still protected.
    QTemporaryDir dir;
    std::vector<ShownT> shown;

private:
    PvsMessageAnswererT previous_;
    // Null makes qInstallMessageHandler restore Qt's default handler, so TearDown can pass it on
    // even if SetUp stopped early.
    QtMessageHandler previousHandler_ = nullptr;
};

TEST_F(RdxTranslation, EveryFailureIsShownOnceKeptAsTextAndLeavesNoTemporaryFile) {
    RdxStandIn standIn;
    RdxStandIn::WriteRdx(dir.filePath("fails.rdx"), "exit 2");
    RdxStandIn::WriteRdx(dir.filePath("crashes.rdx"), "crash");
    // logged is an extra debug line expected from the translator process; null means that none is
    // checked for that row. The numbers in it are Qt's enum values: exit status 0 is a normal
    // exit, and process error 1 is a crash.
    const struct {
        const char* what;
        std::string rdx;
        std::string dataset;
        std::string message;
        const char* logged;
    } cases[] = {
        {"missing RDX file", Path("none.rdx"), Path("out.ds"),
         "The RDX file \"" + Path("none.rdx") + "\" does not exist. Translation failed", nullptr},
        {"empty RDX name", "", Path("out.ds"), "The RDX file name is empty. Translation failed", nullptr},
        {"empty dataset name", Path("fails.rdx"), "", "The dataset file name is empty. Translation failed",
         nullptr},
        // The temporary file cannot be made in a folder that does not exist.
        {"dataset folder missing", Path("fails.rdx"), Path("nowhere/out.ds"),
         "The temporary dataset file name is empty. Translation failed", nullptr},
        {"translator exits with 2", Path("fails.rdx"), Path("out.ds"),
         "The translation of the RDX file \"" + Path("fails.rdx") + "\" has failed.",
         "Translation Failed, ExitCode = 2, ExitStatus = 0"},
        {"translator crashes", Path("crashes.rdx"), Path("out.ds"),
         "The translation of the RDX file \"" + Path("crashes.rdx") + "\" has failed.",
         "Translation Error, Process Error = 1"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // Both lists grow with every message, so without clearing them the count of one would fail
        // from the second row on.
        shown.clear();
        debugLines().clear();
        {
            PVrdxToDsExecuteDialogC execute{StringC(c.rdx), StringC(c.dataset)};
            EXPECT_FALSE(execute.Execute());
            // Fatal on purpose, since shown[0] below needs an entry.
            ASSERT_EQ(shown.size(), 1u);
            EXPECT_EQ(shown[0].title, "RDX to DS Translation Error");
            EXPECT_EQ(shown[0].text, "ERROR: " + c.message);
            EXPECT_EQ(execute.TakeErrorText().toStdString(), c.message);
            // Taking the text empties it, so a second call returns nothing.
            EXPECT_EQ(execute.TakeErrorText().toStdString(), "");
            if (c.logged) {
                EXPECT_TRUE(Logged(c.logged)) << c.logged;
            }
            EXPECT_TRUE(Logged("ERROR: " + c.message));
        }
        // Checked after the block, because the temporary file may last as long as the dialog does.
        EXPECT_TRUE(Leftovers().isEmpty()) << Leftovers().join(' ').toStdString();
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("out.ds")));
    }
}

// A crash yields a process error and also a finish report with exit status 1. The exit code in
// between is left open, so a line such as "Translation Failed, ExitCode = 11, ExitStatus = 1"
// passes.
TEST_F(RdxTranslation, ACrashIsReportedWithExitStatusOne) {
    RdxStandIn standIn;
    RdxStandIn::WriteRdx(dir.filePath("crashes.rdx"), "crash");
    {
        PVrdxToDsExecuteDialogC execute{StringC(Path("crashes.rdx")), StringC(Path("out.ds"))};
        EXPECT_FALSE(execute.Execute());
    }
    bool statusOne = false;
    for (const std::string& line : debugLines())
        statusOne = statusOne || (line.rfind("Translation Failed, ExitCode = ", 0) == 0 &&
                                  QString::fromStdString(line).endsWith(", ExitStatus = 1"));
    EXPECT_TRUE(statusOne);
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(RdxTranslation, AReadOnlyDatasetIsRefusedNamingItsPath) {
    RdxStandIn standIn;
    RdxStandIn::WriteRdx(dir.filePath("run.rdx"), "exit 0");
    const QString dataset = dir.filePath("kept.ds");
    // Creates an empty file for the permissions to apply to; the temporary QFile closes it at the
    // end of the statement.
    QFile(dataset).open(QIODevice::WriteOnly);
    QFile::setPermissions(dataset, QFile::ReadOwner | QFile::ReadGroup | QFile::ReadOther);
    // The superuser writes anyway; an immutable file is read-only for everyone.
    bool immutable = false;
    // A fresh QFileInfo is built for each question because the class caches what it has read.
    // Still writable here means that the permission bits do not bind this user.
    if (QFileInfo(dataset).isWritable())
        immutable = std::system(("chattr +i '" + dataset.toStdString() + "' 2>/dev/null").c_str()) == 0;
    if (QFileInfo(dataset).isWritable()) GTEST_SKIP() << "no way to make a file read-only here";
    {
        PVrdxToDsExecuteDialogC execute{StringC(Path("run.rdx")), StringC(dataset.toStdString())};
        EXPECT_FALSE(execute.Execute());
    }
    // Undone before the assertions, since a fatal one would return early and leave a file that the
    // temporary folder cannot delete.
    if (immutable) std::system(("chattr -i '" + dataset.toStdString() + "'").c_str());
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].text,
              "ERROR: The dataset file is readonly. \n    " + dataset.toStdString() + "\nTranslation failed");
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(RdxTranslation, WithoutATranslatorTheUserIsToldNoneIsInstalled) {
    // The RDX file itself is fine here, so the only cause of failure is the absent program.
    RdxStandIn noTranslator(false);
    RdxStandIn::WriteRdx(dir.filePath("run.rdx"), "exit 0");
    {
        PVrdxToDsExecuteDialogC execute{StringC(Path("run.rdx")), StringC(Path("out.ds"))};
        EXPECT_FALSE(execute.Execute());
        EXPECT_NE(execute.TakeErrorText().toStdString().find("No RDX translator is installed"),
                  std::string::npos);
    }
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_NE(shown[0].text.find("\"rdx_to_ds\""), std::string::npos) << shown[0].text;
    // Process error 0 is Qt's FailedToStart, which sets this case apart from a crash.
    EXPECT_TRUE(Logged("Translation Error, Process Error = 0"));
    EXPECT_TRUE(Leftovers().isEmpty());
}

TEST_F(RdxTranslation, AGoodRunLeavesTheDatasetInTheTemporaryFileBesideTheWantedOne) {
    RdxStandIn standIn;
    testsupport::WriteVoutDataset(Path("source.ds"), 0, 1);
    // The RDX file holds the path of source.ds, whose bytes are expected in the result.
    RdxStandIn::WriteRdx(dir.filePath("run.rdx"), QByteArray::fromStdString(Path("source.ds")));
    // The folder must exist beforehand, because the temporary file is made beside the wanted
    // dataset.
    ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
    // Declared outside the block because a successful result must outlive the dialog and is
    // examined after it is gone.
    QString temporary;
    {
        PVrdxToDsExecuteDialogC execute{StringC(Path("run.rdx")), StringC(Path("data/run.ds"))};
        // The box is already up once the dialog is constructed, before Execute is called.
        QMessageBox* box = execute.ProgressBox();
        EXPECT_TRUE(box->isVisible());
        EXPECT_EQ(box->windowTitle().toStdString(), "RDX to Dataset Translation");
        EXPECT_EQ(box->text().toStdString(), "Processing simulation output for Plotview. Please Wait...");
        EXPECT_EQ(box->standardButtons(), QMessageBox::Cancel);
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        ASSERT_TRUE(execute.Execute());
        temporary = execute.OutputFileName();
    }
    EXPECT_EQ(QFileInfo(temporary).absolutePath(), dir.filePath("data"));
    EXPECT_TRUE(QFileInfo(temporary).fileName().startsWith("__dstmp.RdxToDsTrans."));
    EXPECT_TRUE(temporary.endsWith(".ds"));
    QFile made(temporary), source(dir.filePath("source.ds"));
    ASSERT_TRUE(made.open(QIODevice::ReadOnly) && source.open(QIODevice::ReadOnly));
    EXPECT_EQ(made.readAll(), source.readAll());
    EXPECT_TRUE(shown.empty());
    EXPECT_TRUE(Logged("Translation Started"));
    EXPECT_TRUE(Logged("Translation Finished, ExitCode = 0, ExitStatus = 0"));
}

TEST_F(RdxTranslation, CancellingTheProgressBoxEndsTheTranslator) {
    RdxStandIn standIn;
    RdxStandIn::WriteRdx(dir.filePath("slow.rdx"), "sleep");
    QElapsedTimer clock;
    clock.start();
    {
        PVrdxToDsExecuteDialogC execute{StringC(Path("slow.rdx")), StringC(Path("out.ds"))};
        // The timer can fire only if Execute keeps the event loop running while it waits. The
        // lambda refers to execute, which is still alive then.
        QTimer::singleShot(300, [&execute] { pvsPressOnBox(*execute.ProgressBox(), BoxPressE::CancelE); });
        EXPECT_FALSE(execute.Execute());
        // After a cancel the temporary file is still there; destroying the dialog removes it, as
        // the check below the block shows.
        EXPECT_EQ(Leftovers().size(), 1);
    }
    EXPECT_LT(clock.elapsed(), 10000);
    EXPECT_TRUE(Logged("Killing translation process. Translation Failed."));
    EXPECT_TRUE(Leftovers().isEmpty());
    // Cancelling is the user's own choice, so no error message appears.
    EXPECT_TRUE(shown.empty());
}

} // namespace
