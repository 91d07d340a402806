// The print and page set-up dialogs over one printer kept for the process.
#include "ui/GraphC.h"
#include "ui/UiApi.h"
#include "ui/UiHandles.h"
#include "ui/WinInstC.h"

#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QPrinterInfo>
#include <QPushButton>
#include <memory>

namespace {

struct PrintStateT {
    std::unique_ptr<QPrinter> printer;
    QString fileName;
};

PrintStateT& State() {
    static PrintStateT s;
    return s;
}

// The printer, set up for a PDF file when the system has no printer (or printing to a file was chosen).
QPrinter* Printer() {
    PrintStateT& s = State();
    if (!s.printer) {
        s.printer = std::make_unique<QPrinter>(QPrinter::HighResolution);
        if (s.fileName.isEmpty()) s.fileName = QDir::current().absoluteFilePath("plotview.pdf");
    }
    if (QPrinterInfo::availablePrinters().isEmpty() || !s.printer->outputFileName().isEmpty()) {
        s.printer->setOutputFormat(QPrinter::PdfFormat);
        s.printer->setOutputFileName(s.fileName);
    }
    return s.printer.get();
}

} // namespace

int api_printdlg_print_dialog(const AvalT* winInst, int) {
    QPrinter* printer = Printer();
    QPrintDialog dialog(printer, ui::ToWindow(winInst));
    const int accepted = dialog.exec() == QDialog::Accepted ? 1 : 0;
    if (accepted && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        State().fileName = printer->outputFileName();
    return accepted;
}

int api_printdlg_printsetup_dialog(int) {
    // The printer (or the PDF file) and its settings: the print dialog under its own title, with an OK
    // instead of a Print button, over the window the user works in.
    QPrinter* printer = Printer();
    QPrintDialog dialog(printer, QApplication::activeWindow());
    dialog.setWindowTitle(QObject::tr("Print Setup"));
    if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
        if (QPushButton* ok = buttons->button(QDialogButtonBox::Ok)) ok->setText(QObject::tr("OK"));
    const int accepted = dialog.exec() == QDialog::Accepted ? 1 : 0;
    if (accepted && printer->outputFormat() == QPrinter::PdfFormat && !printer->outputFileName().isEmpty())
        State().fileName = printer->outputFileName();
    return accepted;
}

int api_printdlg_pagesetup_dialog(const AvalT* winInst) {
    QWidget* parent = ui::ToWindow(winInst);
    QPageSetupDialog dialog(Printer(), parent ? parent : QApplication::activeWindow());
    dialog.setWindowTitle(QObject::tr("Page Setup"));
    return dialog.exec() == QDialog::Accepted ? 1 : 0;
}

void api_printdlg_printsetup_nodialog() {
    Printer();
}

bool api_printdlg_get_printtofile_status() {
    return !Printer()->outputFileName().isEmpty();
}

QString api_printdlg_get_printtofile_filename() {
    Printer();
    return State().fileName;
}

void api_printdlg_set_printtofile_filename(const QString& path) {
    State().fileName = path;
    if (State().printer && !State().printer->outputFileName().isEmpty())
        State().printer->setOutputFileName(path);
}

QPrinter* api_printdlg_printer() {
    return Printer();
}

bool api_get_graph_db_view_rect(const AvalT* graphOrWindow, int32_t rect[4]) {
    GraphC* g = ui::ToAnyGraph(graphOrWindow);
    if (!g) return false;
    const GraphRectT v = g->View();
    rect[0] = v.x1;
    rect[1] = v.y1;
    rect[2] = v.x2;
    rect[3] = v.y2;
    return true;
}
