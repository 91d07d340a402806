// Writing list-plot data to a CSV file from the File menu, on a real window through the controller: a
// rectangular and a list plot selected write the list plot alone, as the list plot's own export writes it;
// without a list plot the user is told to select one; a file that cannot be written is named.
#include "DragWorldTest.h"

#include "../data/TableLinkC.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/PVopResultE.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dialogs/misc/pvs_dataset_dialog_words.h"
#include "model/HitRecordT.h"
#include "model/PVgocFactoryC.h"
#include "plot/PVcsvExportC.h"
#include "plot/RcsC.h"
#include "plot/TcsC.h"
#include "system/ActionInC.h"
#include "system/pvs_user_messages.h"
#include "trace/pvs_plot_kinds.h"
#include "zsl/Autil.h"

#include <QFile>
#include <QTemporaryDir>

#include <string>
#include <vector>

namespace {

// Two plots of the same four-point data are placed on a page, selected by hit test, and exported
// through the menu code or by calling the operation's handler. The fixture replaces the message
// box and the file question with recorders: tests set chosen beforehand, then look at shown, asked
// and the file on disk. Both replacements capture the fixture, so TearDown has to remove them.
constexpr int32_t kMenuFileWriteDataToCsv = 211;

class CsvWriteOps : public DragWorldTest {
protected:
    // A member rather than a local of SetUp, because the expressions are given its address and are
    // still used while the tests run.
    TableLinkC link;
    RcsC* rect = nullptr;
    TcsC* listing = nullptr;
    QTemporaryDir dir;
    std::vector<std::string> shown;
    QString chosen;
    int asked = 0;

    void SetUp() override {
        DragWorldTest::SetUp();
        ASSERT_TRUE(dir.isValid());
        pvs_register_plot_kinds();
        ASSERT_NE(pvs_register_dataset_dialog_words(), 0);
        ASSERT_NE(autil_read_file("PVS_ZSL", PVS_ZSL_LIBRARY "/pvs_dataset_files.zsl"), 0);
        link.results["v"] = TableLinkC::Sweep({1, 2, 3, 4});
        PVgocFactoryC factory(&Page());
        rect = dynamic_cast<RcsC*>(factory.create("Plot", PVvalT::Null(), PVvalT::Null()));
        listing = dynamic_cast<TcsC*>(factory.create("Listing", PVvalT::Null(), PVvalT::Null()));
        // The casts give null if the factory makes another kind of object, so this stops the setup
        // before either plot is used.
        ASSERT_TRUE(rect && listing);
        ASSERT_FALSE(Page().AddKid(rect).IsEmpty());
        ASSERT_FALSE(Page().AddKid(listing).IsEmpty());
        rect->Set("Bbox", PVvalT::InitRect(PVrectT::Init(1000, 1000, 4000, 5000)));
        // The two boxes do not overlap: one spans 1000 to 5000 and the other 6000 to 10000 in the
        // second direction, so a click in the middle of one cannot land on the other.
        listing->Set("Bbox", PVvalT::InitRect(PVrectT::Init(1000, 6000, 4000, 10000)));
        PVdssObjC* dss = Page().GetDatasetObject();
        for (LcsC* plot : std::vector<LcsC*>{rect, listing}) {
            // The name is made unique because both plots ask for "t" in the same dataset object,
            // and the first expression is already added when the second asks.
            auto* e = new PVexpressC(&link, dss->MakeUniqueExpressionName("t"), "v", 0);
            dss->AddExpression(e);
            ASSERT_EQ(e->Activate(), 1);
            ASSERT_TRUE(plot->CreateTrace(e, "X Axis", "Y Axis", 0));
            // Laid out as on the screen, so that a click finds it.
            plot->Draw(Entry().MainView(), nullptr);
        }
        previous_ =
            pvs_set_message_answerer([this](PvsMessageKindE, const QString& title, const QString& text) {
                shown.push_back(title.toStdString() + ": " + text.toStdString());
                return 0;
            });
        // An empty chosen stands for a cancelled file dialog. The counter lets tests tell a
        // cancelled question from one that was never asked.
        PVcsvExportC::SetFileAsker([this](const QString&) {
            ++asked;
            return chosen;
        });
    }
    void TearDown() override {
        PVcsvExportC::SetFileAsker({});
        pvs_set_message_answerer(previous_);
        DragWorldTest::TearDown();
    }
    // Selected as a click in its middle selects it.
    void Select(PVgocC* object) {
        // For rect the click lands at 2500, 3000 and for listing at 2500, 8000. A failed assertion
        // in here leaves only this helper, not the calling test.
        const PVrectT box = object->GetBbox();
        HitRecordT hit;
        hit.mode = 1;
        Page().HitTestPtRecord(PVpointT::Init((box.left + box.right) / 2, (box.top + box.bottom) / 2),
                               Entry().MainView(), hit, 0);
        ASSERT_FALSE(hit.IsEmpty());
        hit.SetContextList(PVvalT::InitCtxList(PVctxListT(*sys->CurrentContext())));
        dynamic_cast<PVgocC*>(Entry().selectOwner)->AddToSelection(hit, 2);
    }
    static std::string Text(const QString& path) {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll().toStdString() : std::string("<none>");
    }
    // Calls the handler without the controller, so that a test can check the result code itself.
    int RunDirect() {
        ActionInC action(kMenuFileWriteDataToCsv, pvs_win_inst(win->WinInst()), ZslWinInstC());
        action.owner = win;
        OpContextT context;
        OpContextT* slot = &context;
        return LookupOp("FILEWRITEDATATOCSV", nullptr)(sys->CurrentDocument(), nullptr, &action, nullptr,
                                                       &slot);
    }

private:
    PvsMessageAnswererT previous_;
};

TEST_F(CsvWriteOps, OnlyTheSelectedListPlotIsWrittenAsItsOwnExportWritesIt) {
    // The rectangular plot is selected first, so the operation has to pass over it to reach the
    // listing.
    Select(rect);
    Select(listing);
    chosen = dir.filePath("menu.csv");
    Action(kMenuFileWriteDataToCsv);
    EXPECT_EQ(asked, 1);
    EXPECT_TRUE(shown.empty()) << shown.front();
    PVvalT message;
    // The listing's own export writes the reference file, so the comparison does not depend on a
    // fixed CSV text.
    ASSERT_EQ(listing->Get("ExportToCSV", message,
                           PVvalT::InitChars(dir.filePath("own.csv").toLocal8Bit().constData())),
              1);
    const std::string written = Text(chosen);
    EXPECT_EQ(written, Text(dir.filePath("own.csv")));
    // Four rows under the header record, one per point of the listing.
    EXPECT_NE(written.find("\n4"), std::string::npos) << written;
}

TEST_F(CsvWriteOps, WithoutAListPlotTheUserIsToldToSelectOne) {
    Select(rect);
    chosen = dir.filePath("x.csv");
    EXPECT_EQ(RunDirect(), PVopErrorE);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0],
              "CSV Export Error: The export of data to a CSV file is only supported from list plots.\n"
              "Please select the listing that contains the data to be exported and\n"
              "execute the command again.");
    // The refusal must come before the file question, so a chosen path is never used.
    EXPECT_EQ(asked, 0);
    EXPECT_FALSE(QFile::exists(chosen));
}

TEST_F(CsvWriteOps, AFileThatIsNotWrittenIsNamedOrTheCancelSaid) {
    Select(rect);
    Select(listing);
    const struct {
        const char* what;
        QString file;
        std::string message;
    } cases[] = {
        {"a folder that does not exist", dir.filePath("no/such/folder/x.csv"),
         "File = " + dir.filePath("no/such/folder/x.csv").toStdString()},
        {"no file chosen", "", "CSV Export Canceled"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The selection stays for both rows, but the messages are cleared, so each run must show
        // exactly one of its own.
        shown.clear();
        chosen = c.file;
        EXPECT_EQ(RunDirect(), PVopErrorE);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_NE(shown[0].find(c.message), std::string::npos) << shown[0];
    }
}

TEST_F(CsvWriteOps, WithoutACurrentContextNothingIsWalked) {
    // Without a context the operation fails silently; unlike the case without a list plot, no
    // message is shown.
    sys->Contexts().Clear();
    EXPECT_EQ(RunDirect(), PVopErrorE);
    EXPECT_EQ(asked, 0);
    EXPECT_TRUE(shown.empty());
}

} // namespace
