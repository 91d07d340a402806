// Parent commands on the datasets of documents, run in-process on a root: dataset aliases, swaps and
// their failures, and the change notices with the dataset busy state.
#include "app/pvs_dataset_notices.h"
#include "app/pvs_gemx_commands.h"
#include "app/pvs_startup.h"
#include "command/CmdVenturiC.h"
#include "data/PVdssObjC.h"
#include "system/PVdefaultsC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "RdxStandIn.h"
#include "VoutDataset.h"

#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <memory>
#include <string>
#include <utility>
#include <vector>

namespace {

// A reply may carry no text at all, and building a std::string from a null pointer is undefined,
// so null becomes an empty string here. A test that must tell "no text" from "empty text" has to
// look at Text() itself.
std::string replyText(const GemxReplyT& reply) {
    return reply.Text() ? reply.Text() : "";
}

// A window without user interface that counts the refreshes of its default-dataset list.
class DatasetListWinC : public PVwinBaseC {
public:
    // The counter is borrowed, not owned: it belongs to the fixture and must outlive each window
    // made with it.
    explicit DatasetListWinC(int* refreshes) : refreshes_(refreshes) {}
    const void* WinInst() const override { return this; }
    void DisplayDefaultDatasetList() override { ++*refreshes_; }
    // Only "Frame" is answered here, with 1; other names go on to the base class with their
    // arguments unchanged.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override {
        if (name == StringC("Frame")) return 1;
        return PVwinBaseC::Set(name, value, arg, aux);
    }

private:
    int* refreshes_;
};

// Each test gets its own defaults registry, root, temporary folder and counters. Registry, root,
// window factory and message answerer are process-wide, so whatever SetUp replaces there TearDown
// must put back or clear, or the next test would meet pointers into a dead fixture.
class DatasetParentCommands : public testing::Test {
protected:
    void SetUp() override {
        // The old registry is kept and a fresh one installed in one step, so defaults that a test
        // sets vanish with its registry.
        savedDefaults_ = std::exchange(pvs_defaults_registry(), new PVdefaultsC());
        savedRoot_ = PVsysC::Root();
        // The factory captures this and hands out the address of refreshes_, so all windows of a
        // test add to the same count. It must not stay installed after the fixture is gone.
        PVsysC::SetWindowFactory([this](int32_t, int32_t, int32_t, int32_t) {
            return std::make_unique<DatasetListWinC>(&refreshes_);
        });
        root_ = std::make_unique<PVsysC>();
        root_->SetCmdVenturi(std::make_unique<CmdVenturiC>());
        PVsysC::InstallRoot(root_.get());
        // A fatal failure here skips the test body, but TearDown still runs; by now the saved
        // pointers it restores are already set.
        ASSERT_TRUE(dir_.isValid());
        // The translator's boxes are recorded, never shown.
        pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
            messages_.push_back(title.toStdString() + ": " + text.toStdString());
            return 0;
        });
    }
    // The order matters: the old root is installed again before this one is destroyed, so the
    // global pointer never refers to a deleted root, and the test's defaults are deleted last,
    // while no test root is left that could read them.
    void TearDown() override {
        pvs_set_message_answerer(nullptr);
        PVsysC::InstallRoot(savedRoot_);
        root_.reset();
        PVsysC::SetWindowFactory(nullptr);
        delete std::exchange(pvs_defaults_registry(), savedDefaults_);
    }
    // The caller owns the reply. The tests dereference it without a null check, so they count on
    // every command giving one, even when it fails.
    std::unique_ptr<GemxReplyT> Run(const std::string& command) {
        return pvs_parse_gemx_command(command.c_str(), 3);
    }
    // The new document is fetched back as the current one, which is also what the alias commands
    // require. EXPECT is used because ASSERT cannot be used in a function that returns a value.
    PVobjC* AddDocument() {
        IterIdC it;
        EXPECT_TRUE(root_->GetNew("Object", it, PVvalT::Null()));
        return root_->CurrentDocument();
    }
    static PVdssObjC* DatasetOf(PVobjC* document) { return document->PageOwner()->GetDatasetObject(); }
    // Creates an empty file, or empties an existing one, and returns its full path. A name such as
    // "source/old.rdx" needs its folder to exist already. The file is closed when the local QFile
    // goes out of scope.
    QString Make(const QString& name) {
        QFile file(dir_.filePath(name));
        EXPECT_TRUE(file.open(QIODevice::WriteOnly));
        return file.fileName();
    }

    std::unique_ptr<PVsysC> root_;
    QTemporaryDir dir_;
    int refreshes_ = 0;
    std::vector<std::string> messages_;

private:
    PVdefaultsC* savedDefaults_ = nullptr;
    PVsysC* savedRoot_ = nullptr;
};

TEST_F(DatasetParentCommands, AliasCommandsNeedTheirArgumentsAndADocument) {
    // No document is added in this test, so the cases also fix the order of the checks: incomplete
    // arguments are reported first, and only a complete command gets as far as the missing
    // document. A name without a dataset counts as incomplete.
    const std::pair<const char*, const char*> cases[] = {
        {"ADD_DATASET_ALIAS", "This command requires the alias name and dataset."},
        {"ADD_DATASET_ALIAS run", "This command requires the alias name and dataset."},
        {"ADD_DATASET_ALIAS run;/data/run.ds",
         "No current object. This command requires an current PVS object."},
        {"SET_DEFAULT_DATASET_AS_ALIAS", "This command requires the dataset name."},
        {"SET_DEFAULT_DATASET_AS_ALIAS /data/run.ds",
         "No current object. This command requires an current PVS object."},
    };
    for (const auto& [command, text] : cases) {
        const auto reply = Run(command);
        EXPECT_EQ(reply->category, GemxReplyT::kError) << command;
        EXPECT_EQ(replyText(*reply), text) << command;
    }
}

TEST_F(DatasetParentCommands, AnAliasNameInUseIsMadeUniqueAndReplied) {
    PVobjC* document = AddDocument();
    // The semicolon parts name from dataset, and the quotes let the path contain a blank.
    const auto first = Run("ADD_DATASET_ALIAS run;\"/data/run 1.ds\"");
    EXPECT_EQ(first->category, GemxReplyT::kDone);
    EXPECT_EQ(replyText(*first), "run");
    const auto second = Run("ADD_DATASET_ALIAS run;/data/run2.ds");
    EXPECT_EQ(second->category, GemxReplyT::kDone);
    const std::string unique = replyText(*second);
    EXPECT_NE(unique, "run");
    // Searching backwards from position 0 can only match at the start, so this is a prefix test.
    // The name must begin with "run", but how it is made unique is left open.
    EXPECT_EQ(unique.rfind("run", 0), 0u) << unique;
    // Not unique means taken: the replied name is really registered in the document's dataset.
    EXPECT_FALSE(DatasetOf(document)->IsUniqueExpressionName(StringC(unique)));
}

TEST_F(DatasetParentCommands, DefaultDatasetAliasIsNamedAfterTheFileWithoutDs) {
    PVobjC* document = AddDocument();
    const auto reply = Run("SET_DEFAULT_DATASET_AS_ALIAS \"/data/Sweep.DS\"");
    EXPECT_EQ(reply->category, GemxReplyT::kDone);
    // Unlike ADD_DATASET_ALIAS, success is replied without text. replyText would hide the
    // difference between null and empty.
    EXPECT_EQ(reply->Text(), nullptr);
    // "/data/Sweep.DS" gives the alias "Sweep": folder and ending are dropped, the ending in
    // capitals too, while the full file name stays free.
    EXPECT_FALSE(DatasetOf(document)->IsUniqueExpressionName(StringC("Sweep")));
    EXPECT_TRUE(DatasetOf(document)->IsUniqueExpressionName(StringC("Sweep.DS")));
}

TEST_F(DatasetParentCommands, SwapsThatCannotBeDoneSayWhy) {
    testsupport::RdxStandIn noTranslator(false);
    ASSERT_TRUE(QDir(dir_.path()).mkpath("source"));
    const QString folder = dir_.filePath("source");
    const QString file = Make("plain.ds");
    const struct {
        QString arguments;
        std::string reply;
    } cases[] = {
        {folder + " " + file,
         "The dataset swap failed. The source is a directory but the destination is not."},
        {file + " " + folder,
         "The dataset swap failed. The destination is a directory but the source is not."},
        {dir_.filePath("run.Hdf5") + " " + file,
         "The RDX file \"" + dir_.filePath("run.Hdf5").toStdString() + "\" does not exist. Translation failed"},
        {dir_.filePath("run.rdx") + " " + file,
         "The RDX file \"" + dir_.filePath("run.rdx").toStdString() + "\" does not exist. Translation failed"},
        {file + " " + dir_.filePath("renamed.ds"),
         "Rename of dataset failed. Source = " + file.toStdString() +
             ", Destination = " + dir_.filePath("renamed.ds").toStdString()},
    };
    // The two missing result files are reported as missing although no translator is available, so
    // that check comes first. The last pair is neither a folder nor a result file and therefore
    // ends in the rename, which fails here.
    for (const auto& c : cases) {
        const auto reply = Run("DATASET_SWAP " + c.arguments.toStdString());
        EXPECT_EQ(reply->category, GemxReplyT::kError) << c.arguments.toStdString();
        EXPECT_EQ(replyText(*reply), c.reply) << c.arguments.toStdString();
    }
    // A failed swap must leave the source file where it was.
    EXPECT_TRUE(QFileInfo::exists(file));
}

TEST_F(DatasetParentCommands, DirectorySwapTranslatesOnlyResultFilesWithoutANewerDataset) {
    ASSERT_TRUE(QDir(dir_.path()).mkpath("source"));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("target"));
    Make("source/old.rdx");
    Make("source/old.ds");
    // The dataset of old.rdx is newer than it, so no translation is due; the swap goes on to the
    // renames, which a program without dataset link cannot do.
    QFile dataset(Make("target/old.ds"));
    ASSERT_TRUE(dataset.open(QIODevice::Append));
    // Files made in quick succession may get the same time stamp; a minute ahead makes the dataset
    // clearly newer. Qt can set the time only on an open file, hence the open before.
    ASSERT_TRUE(
        dataset.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
    dataset.close();
    const std::string source = dir_.filePath("source").toStdString();
    const std::string target = dir_.filePath("target").toStdString();
    auto reply = Run("DATASET_SWAP " + source + " " + target);
    EXPECT_EQ(replyText(*reply), "Rename of dataset failed. Source = " + source +
                                     "/old.ds, Destination = " + target + "/old.ds");
    // A result file whose dataset is missing must be translated first: here there is no translator.
    testsupport::RdxStandIn noTranslator(false);
    // old.rdx is still up to date, so only new.rdx, which has no target/new.ds, can change the
    // outcome. The reply now names the translator instead of the rename, so translation is tried
    // before any rename.
    Make("source/new.rdx");
    reply = Run("DATASET_SWAP " + source + " " + target);
    EXPECT_EQ(replyText(*reply), "No RDX translator is installed: the program \"rdx_to_ds\" was not found or "
                                 "could not be started.\nInstall rdx_to_ds on the PATH to open RDX files.");
}

// A result file swapped into a dataset goes through the translator the File menu runs: the dataset
// is made under the destination's name and nothing temporary stays; a failing translator is replied.
TEST_F(DatasetParentCommands, ASwappedResultFileIsTranslatedIntoTheDataset) {
    testsupport::RdxStandIn translator;
    pvs_defaults()->SetGlobalDefault("DssTransferMode", PVvalT::InitInt(1));
    ASSERT_TRUE(QDir(dir_.path()).mkpath("data"));
    // The canonical path resolves symbolic links, and it is empty for a folder that does not
    // exist, so the folder is made first.
    const QString data = QFileInfo(dir_.filePath("data")).canonicalFilePath();
    PVdssObjC* dss = DatasetOf(AddDocument());
    // The swap needs a document whose dataset is linked to the destination folder; the tests
    // without a link end in a failed rename.
    dss->CreateDatasetLink(StringC(data.toStdString()), StringC());
    testsupport::WriteVoutDataset(dir_.filePath("source.ds").toStdString(), 0, 1);
    testsupport::RdxStandIn::WriteRdx(dir_.filePath("run.rdx"), dir_.filePath("source.ds").toLocal8Bit());
    // The second argument decides how the translation ends: the path of a real dataset for
    // run.rdx, "exit 2" for the file that must fail.
    testsupport::RdxStandIn::WriteRdx(dir_.filePath("bad.rdx"), "exit 2");
    const std::string run = (data + "/run.ds").toStdString();
    auto reply = Run("DATASET_SWAP " + dir_.filePath("run.rdx").toStdString() + " " + run);
    EXPECT_EQ(reply->category, GemxReplyT::kDone) << replyText(*reply);
    EXPECT_TRUE(QFileInfo::exists(QString::fromStdString(run)));
    reply = Run("DATASET_SWAP " + dir_.filePath("bad.rdx").toStdString() + " " + (data + "/bad.ds").toStdString());
    EXPECT_EQ(reply->category, GemxReplyT::kError);
    EXPECT_NE(replyText(*reply).find("has failed"), std::string::npos) << replyText(*reply);
    EXPECT_FALSE(QFileInfo::exists(data + "/bad.ds"));
    // Leftovers are looked for in both the destination's and the source's folder, after one
    // successful and one failed translation.
    EXPECT_TRUE(QDir(data).entryList({"__dstmp*"}).isEmpty());
    EXPECT_TRUE(QDir(dir_.path()).entryList({"__dstmp*"}).isEmpty());
}

TEST_F(DatasetParentCommands, NotifyNeedsAText) {
    EXPECT_EQ(Run("NOTIFY")->category, GemxReplyT::kError);
    // Any text after NOTIFY is enough for a done reply; only the bare command is an error.
    EXPECT_EQ(Run("NOTIFY EXPRCH 1")->category, GemxReplyT::kDone);
    EXPECT_EQ(Run("NOTIFY EXPRCH 1 5 h1 h2")->category, GemxReplyT::kDone);
}

TEST_F(DatasetParentCommands, DatasetChangeRefreshesTheListsOnlyWhileTheDatasetIsIdle) {
    ASSERT_TRUE(root_->NewWindow(300, 400, 0, 0));
    const struct {
        const char* busy;
        const char* notice;
        int refreshes;
    } steps[] = {
        {nullptr, "NOTIFY datasetchange", 1}, {"1", "NOTIFY DATASETCHANGE", 1},
        {"7", "NOTIFY DATASETCHANGE", 1},     {"0", "NOTIFY DATASETCHANGE", 2},
        {nullptr, "NOTIFY other", 2},
    };
    // The expected counts are cumulative. The first notice refreshes once, those under busy "1"
    // and "7" leave the count at 1, and after "0" it rises to 2, so any non-zero value tried
    // counts as busy. A null busy entry leaves the state as it was, and "other" refreshes nothing.
    for (const auto& step : steps) {
        if (step.busy) pvs_dataset_busy_cb(step.busy);
        EXPECT_EQ(Run(step.notice)->category, GemxReplyT::kDone) << step.notice;
        EXPECT_EQ(refreshes_, step.refreshes) << step.notice;
    }
    // The dataset is idle again here, yet the two calls together raise the count only from 2 to 3:
    // the callback accepts just one of the two forms.
    pvs_dataset_notify_cb("NOTIFY DATASETCHANGE");
    pvs_dataset_notify_cb("DATASETCHANGE");
    EXPECT_EQ(refreshes_, 3);
}

} // namespace
