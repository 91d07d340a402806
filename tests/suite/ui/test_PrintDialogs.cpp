// The print dialogs and the printer they set up: without a printer, pages go to a PDF file.
#include "UiTestSupport.h"

#include "plotdev/GPlot.h"
#include "ui/UiApi.h"
#include "ui/UiHandles.h"
#include "ui/WinInstC.h"

#include <QApplication>
#include <QDialog>
#include <QFile>
#include <QPrinterInfo>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Answers the modal dialog that the next exec() shows.
void AnswerNextDialog(bool accept) {
    // The timer has to be started before the call that opens the dialog, because that call blocks.
    // It then fires inside the dialog's own event loop. The flag is captured by value, since this
    // function has returned by then.
    QTimer::singleShot(50, [accept] {
        auto* dialog = qobject_cast<QDialog*>(QApplication::activeModalWidget());
        // With no modal dialog open after the 50 ms nothing is answered, so a dialog that opens
        // later would wait for a user.
        if (!dialog) return;
        if (accept)
            dialog->accept();
        else
            dialog->reject();
    });
}

// Gives each test a window w and sends printer output to a PDF in a temporary folder, which is
// removed with the fixture.
class PrintDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        ASSERT_TRUE(dir_.isValid());
        ASSERT_TRUE(uitest::Script("w = api_create_window(PVS_WINDOW, \"Print\", 0, 0, 300, 200);"));
        api_printdlg_set_printtofile_filename(dir_.filePath("out.pdf"));
    }
    void TearDown() override { uitest::DestroyAllWindows(); }
    QTemporaryDir dir_;
};

TEST_F(PrintDialogsTest, WithoutAPrinterTheOutputIsAPdfFile) {
    if (!QPrinterInfo::availablePrinters().isEmpty()) GTEST_SKIP() << "this machine has a printer";
    api_printdlg_printsetup_nodialog();
    EXPECT_TRUE(api_printdlg_get_printtofile_status());
    EXPECT_EQ(api_printdlg_get_printtofile_filename(), dir_.filePath("out.pdf"));
    // The test owns this value and frees it below, once both dialogs have used it.
    AvalT* win = ui::MakeWinInstValue(uitest::Window("w"));
    AnswerNextDialog(true);
    // Accepting answers 1 and rejecting 0, so a caller can tell whether to print.
    EXPECT_EQ(api_printdlg_print_dialog(win, 0), 1);
    AnswerNextDialog(false);
    EXPECT_EQ(api_printdlg_print_dialog(win, 0), 0);
    aval_free_value(win);

    GPlot* dev = gplot_open(GPLOT_PRINTER, "", 0, 0, api_printdlg_printer());
    ASSERT_NE(dev, nullptr);
    gplot_draw_line_world(dev, {0, 0}, {100, 100});
    // The device must be closed before the file is read, since closing finishes the document.
    EXPECT_EQ(gplot_close(dev), 0);
    QFile pdf(dir_.filePath("out.pdf"));
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    // A PDF file begins with these five characters.
    EXPECT_TRUE(pdf.read(5) == "%PDF-");
}

TEST_F(PrintDialogsTest, PageSetupDialogAnswersTheChoice) {
    AnswerNextDialog(true);
    EXPECT_EQ(api_printdlg_printsetup_dialog(0), 1);
    AnswerNextDialog(false);
    EXPECT_EQ(api_printdlg_printsetup_dialog(0), 0);
}

TEST_F(PrintDialogsTest, ViewRectangleOfAWindowOrGraph) {
    // The rectangle is set on the graph but read back through the window's value, so both must
    // lead to the same view.
    ASSERT_TRUE(uitest::Script("api_set_graph_db_view_rect(api_get_window_graph(w), 10, 20, 300, 400);"));
    AvalT* win = ui::MakeWinInstValue(uitest::Window("w"));
    int32_t r[4] = {};
    ASSERT_TRUE(api_get_graph_db_view_rect(win, r));
    EXPECT_EQ((std::vector<int32_t>{r[0], r[1], r[2], r[3]}), (std::vector<int32_t>{10, 20, 300, 400}));
    AvalT* number = aval_copy_integer(3);
    // A number is neither a window nor a graph, so the call answers false.
    EXPECT_FALSE(api_get_graph_db_view_rect(number, r));
    aval_free_value(number);
    aval_free_value(win);
}

} // namespace
