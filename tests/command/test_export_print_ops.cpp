// Picture export, printing and the debug dump on a real display window: the files they write, what they
// draw, and the document's grid setting kept.
#include "WinTestSupport.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_print_ops.h"
#include "command/pvs_file_chooser.h"
#include "plotdev/GPlot.h"
#include "system/ActionInC.h"
#include "system/PVdefaultsC.h"
#include "system/pvs_user_messages.h"
#include "ui/UiApi.h"
#include "view/BoxC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <QFile>
#include <QImage>
#include <QPolygonF>
#include <QProcess>
#include <QRectF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>
#include <vector>

namespace {

// The filled rectangles an SVG file draws, as device-pixel boxes, and its size in pixels (its view box).
struct SvgPictureT {
    // Stays false when the file cannot be opened or the XML has an error, so the tests check it
    // before they use the other fields.
    bool wellFormed = false;
    double width = 0;
    double height = 0;
    // The width and height attributes as written, with their unit, such as "50.8mm"; the numbers
    // above come from the view box instead.
    QString widthText;
    QString heightText;
    std::vector<QRectF> filled;
};

// Handles the three element kinds readSvg passes in. A rect is recognised by its width attribute;
// a missing x or y reads as 0. Transforms are not applied.
QRectF boundsOf(const QXmlStreamAttributes& a) {
    if (a.hasAttribute("width"))
        return QRectF(a.value("x").toDouble(), a.value("y").toDouble(), a.value("width").toDouble(),
                      a.value("height").toDouble());
    // A polygon or path: the box around its numbers taken as x,y pairs.
    const QString points = a.hasAttribute("points") ? a.value("points").toString() : a.value("d").toString();
    // Everything except digits, dots and minus signs becomes a space, so "M10,20 L30,40" gives 10,
    // 20, 30, 40 and the box from (10, 20) to (30, 40). This suits paths whose commands take plain
    // x,y points.
    QVector<double> v;
    for (const QString& n :
         QString(points).replace(QRegularExpression("[^0-9.\\-]+"), " ").split(' ', Qt::SkipEmptyParts))
        v << n.toDouble();
    QPolygonF polygon;
    // Stops before a last number without a partner.
    for (int i = 0; i + 1 < v.size(); i += 2)
        polygon << QPointF(v[i], v[i + 1]);
    return polygon.boundingRect();
}

// Reads the file once from start to end and keeps a stack with the fill of each open group,
// because a shape without a fill of its own takes that of the group around it.
SvgPictureT readSvg(const QString& path) {
    SvgPictureT svg;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return svg;
    QXmlStreamReader xml(&file);
    QStringList fills;
    // atEnd is also true after a parse error, so the loop ends on broken XML; hasError below tells
    // the two cases apart.
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        // Each g element pushed one entry when it opened, so one is removed when it closes.
        if (token == QXmlStreamReader::EndElement && xml.name() == "g" && !fills.isEmpty())
            fills.removeLast();
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == "svg") {
            const QStringList box = a.value("viewBox").toString().split(' ', Qt::SkipEmptyParts);
            // A view box lists x, y, width and height: "0 0 1200 1200" gives 1200 for both.
            // Missing entries read as 0.
            svg.width = box.value(2).toDouble();
            svg.height = box.value(3).toDouble();
            svg.widthText = a.value("width").toString();
            svg.heightText = a.value("height").toString();
        } else if (xml.name() == "g") {
            // A group without a fill pushes its parent's again, or an empty string at the top, so
            // that pushes and pops stay paired.
            fills << (a.hasAttribute("fill") ? a.value("fill").toString()
                                             : (fills.isEmpty() ? QString() : fills.last()));
        } else if (xml.name() == "rect" || xml.name() == "polygon" || xml.name() == "path") {
            // Outside any group the index is -1, for which value returns an empty string instead
            // of failing.
            const QString fill =
                a.hasAttribute("fill") ? a.value("fill").toString() : fills.value(fills.size() - 1);
            // Outlines, and shapes for which no fill was given, are left out.
            if (!fill.isEmpty() && fill != "none") svg.filled.push_back(boundsOf(a));
        }
    }
    svg.wellFormed = !xml.hasError();
    return svg;
}

// Returns fewer than n bytes for a shorter file and an empty string when it cannot be opened. Zero
// bytes are kept, which the EMF test needs.
std::string fileStart(const QString& path, int n) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(n).toStdString() : std::string();
}

// Asks the pdfinfo program and reads the number after "Pages:" in its output. The answer is -1
// when the program does not finish within 20 seconds or prints no such line, so it cannot pass for
// a page count.
int pdfPages(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    if (!info.waitForFinished(20000)) return -1;
    for (const QString& line : QString(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

// The first page of a PDF as pdftoppm renders it; a null image when it cannot.
QImage pdfPageImage(const QString& pdf, const QString& prefix) {
    QProcess render;
    // Renders page 1 alone at 100 dots per inch. With -singlefile no page number is added to the
    // output name, so the picture is exactly the prefix plus ".png".
    render.start("pdftoppm", {"-png", "-r", "100", "-f", "1", "-l", "1", "-singlefile", pdf, prefix});
    if (!render.waitForFinished(30000) || render.exitCode() != 0) return QImage();
    return QImage(prefix + ".png");
}

// The box around the pixels that are neither white nor near it.
QRect inkBox(const QImage& image) {
    // Starts as a null rectangle, which the union ignores, so the first dark pixel sets the box. A
    // blank picture returns it empty, and callers check for that.
    QRect box;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 0; x < image.width(); ++x)
            if (qGray(image.pixel(x, y)) < 200) box |= QRect(x, y, 1, 1);
    return box;
}

// Gives each test a page with one solid box, the grid switched on and a temporary folder for the
// output. Tests run operations by name through RunOp, which names the file, or RunFromMenu, which
// leaves it open.
class ExportPrintOps : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(out.isValid());
        // The exports work on the page the window shows, so the box has to go on that one.
        page = doc->PageOwner()->FindPage(win->CurrentPage());
        ASSERT_NE(page, nullptr);
        box = new BoxC();
        box->SetBbox(kBox);
        box->Set("FillColor", PVvalT::InitInt(2));
        // The fill has to be solid, since readSvg collects filled shapes only.
        box->Set("FillPattern", PVvalT::InitInt(GPLOT_FILL_SOLID));
        page->AddKid(box);
        // Switched on so that the tests can tell whether an export or print leaves the setting at
        // 1.
        doc->Set("GridOn", PVvalT::InitInt(1));
        sys->RefreshWindowContext(win, 1);
    }

    // Runs the operation with a command event of this window and an op context naming the file.
    PVopResultE RunOp(const char* name, const std::string& fileName, PVwinBaseC* owner) {
        ActionInC action(0, pvs_win_inst(win->WinInst()), ZslWinInstC());
        // May be null: the tests use that to run an operation without a window.
        action.owner = owner;
        context.directory = StringC(out.path().toStdString() + "/");
        context.fileName = StringC(fileName);
        // The context is a member, so flags and a value set by a test before the call reach the
        // operation, and they remain set for later calls in the same test.
        OpContextT* slot = &context;
        return LookupOp(name, nullptr)(doc, nullptr, &action, nullptr, &slot);
    }
    // As the menu entry runs it: no file named yet.
    PVopResultE RunFromMenu(const char* name) {
        ActionInC action(0, pvs_win_inst(win->WinInst()), ZslWinInstC());
        action.owner = win;
        // A new context rather than the member, so no file name from an earlier call is left in
        // it.
        OpContextT fresh;
        OpContextT* slot = &fresh;
        return LookupOp(name, nullptr)(doc, nullptr, &action, nullptr, &slot);
    }
    int32_t GridOn() {
        PVvalT v;
        doc->Get("GridOn", v);
        return v.AsInt();
    }
    static constexpr PVrectT kBox = {500, 500, 2500, 2500};
    // SVG pictures count 600 units to the inch, pages 1000.
    static constexpr double kSvgUnitsPerPageUnit = 0.6;
    // Removes the folder and the files in it when the fixture is destroyed.
    QTemporaryDir out;
    OpContextT context;
    PVpageC* page = nullptr;
    BoxC* box = nullptr;
};

TEST_F(ExportPrintOps, SvgOfARegionIsExactlyThatRegionWithTheBoxFillingIt) {
    // With this flag the rectangle in value limits the picture to that region; without it, as in
    // the next test, the page is exported with a margin.
    context.flags = 1;
    context.value = PVvalT::InitRect(kBox);
    // For the exports PVopCancelE is the answer when the file was written; failures answer
    // PVopErrorE.
    EXPECT_EQ(RunOp("EXPORTSVGFILE", "region.svg", win), PVopCancelE);
    const SvgPictureT svg = readSvg(out.filePath("region.svg"));
    ASSERT_TRUE(svg.wellFormed);
    // 2000 page units at 1000 to the inch: 2 inches, 50.8 mm, whatever the window's zoom.
    EXPECT_EQ(svg.widthText, "50.8mm");
    EXPECT_EQ(svg.heightText, "50.8mm");
    // 2000 page units times 0.6 are 1200 SVG units. The box must cover the picture from its top
    // left corner, give or take 2 units.
    const double side = 2000 * kSvgUnitsPerPageUnit;
    EXPECT_NEAR(svg.width, side, 1.0);
    EXPECT_NEAR(svg.height, side, 1.0);
    bool boxFound = false;
    for (const QRectF& r : svg.filled)
        boxFound |= std::abs(r.width() - side) <= 2 && std::abs(r.height() - side) <= 2 &&
                    std::abs(r.left()) <= 2 && std::abs(r.top()) <= 2;
    EXPECT_TRUE(boxFound);
    EXPECT_EQ(GridOn(), 1);
}

TEST_F(ExportPrintOps, SvgOfThePageHasAMarginAroundTheBoxAndKeepsItsSizeWhenZoomed) {
    EXPECT_EQ(RunOp("EXPORTSVGFILE", "page.svg", win), PVopCancelE);
    // The window zoom is doubled between the two exports; the second picture must still state the
    // same width in millimetres.
    win->ViewOwner()->Set("ActiveZoom", PVvalT::InitReal(2.0));
    sys->RefreshWindowContext(win, 1);
    EXPECT_EQ(RunOp("EXPORTSVGFILE", "zoomed.svg", win), PVopCancelE);
    const SvgPictureT svg = readSvg(out.filePath("page.svg"));
    ASSERT_TRUE(svg.wellFormed);
    const double side = 2000 * kSvgUnitsPerPageUnit;
    // 15 pixels of a page at its true size: 15 times 1000 / 96 (10) page units.
    const double margin = 150 * kSvgUnitsPerPageUnit;
    bool boxFound = false;
    for (const QRectF& r : svg.filled)
        boxFound |= std::abs(r.width() - side) <= 2 && std::abs(r.left() - margin) <= 2 &&
                    std::abs(r.top() - margin) <= 2;
    EXPECT_TRUE(boxFound);
    // The margin is 150 * 0.6 = 90 units, so the width must be at least 1200 + 180 - 2 = 1378.
    EXPECT_GE(svg.width, side + 2 * margin - 2);
    EXPECT_TRUE(svg.widthText.endsWith("mm"));
    const SvgPictureT zoomed = readSvg(out.filePath("zoomed.svg"));
    EXPECT_EQ(zoomed.widthText, svg.widthText);
}

// A "DrawResolution" of 0 or less counts as the built-in 1000 units to the inch for every page output
// alike: the picture of the page has the margin and the size it has with the default.
TEST_F(ExportPrintOps, ANonPositiveDrawResolutionCountsAsTheDefault) {
    EXPECT_EQ(RunOp("EXPORTSVGFILE", "default.svg", win), PVopCancelE);
    const SvgPictureT reference = readSvg(out.filePath("default.svg"));
    ASSERT_TRUE(reference.wellFormed);
    for (int32_t r : {0, -96}) {
        pvsDefaultsRegistry->SetGlobalDefault("DrawResolution", PVvalT::InitInt(r));
        // The registry has to hand back the odd value unchanged; otherwise the export would be
        // tested with some other resolution.
        ASSERT_EQ(PVbaseC::GlobalDefault("DrawResolution").AsInt(), r);
        const std::string name = "resolution" + std::to_string(r) + ".svg";
        EXPECT_EQ(RunOp("EXPORTSVGFILE", name, win), PVopCancelE);
        const SvgPictureT svg = readSvg(out.filePath(QString::fromStdString(name)));
        ASSERT_TRUE(svg.wellFormed) << r;
        EXPECT_EQ(svg.widthText, reference.widthText) << r;
        EXPECT_NEAR(svg.width, reference.width, 1) << r;
        EXPECT_NEAR(svg.height, reference.height, 1) << r;
    }
    // The default is global, so it is set back for whatever runs afterwards.
    pvsDefaultsRegistry->SetGlobalDefault("DrawResolution", PVvalT::InitInt(1000));
}

TEST_F(ExportPrintOps, ExportFromTheMenuAsksForTheFileAndWritesNothingWhenCancelled) {
    doc->Set("Path", PVvalT::InitString(StringC(out.path().toStdString())));
    doc->Set("Name", PVvalT::InitString(StringC("amp")));
    // The spaces and the slash each become an underscore in the proposed file name, and one more
    // joins it to the document name: "amp_Gain___dB".
    page->SetName(StringC("Gain / dB"));
    QString answer;
    std::vector<std::string> asked;
    // Stands in for the file dialog: it records what was asked and returns answer, which is
    // captured by reference so that the loop can change it between calls.
    const PvsFileChooserT saved = pvs_set_file_chooser(
        [&](PvsFileChoiceE kind, const QString& title, const QString& start, const QString&) {
            asked.push_back((kind == PvsFileChoiceE::SaveE ? "save|" : "open|") + title.toStdString() + "|" +
                            start.toStdString());
            return answer;
        });
    const struct {
        const char* op;
        const char* title;
        const char* file;
    } cases[] = {{"EXPORTSVGFILE", "Export SVG", "amp_Gain___dB.svg"},
                 {"EXPORTEMFFILE", "Export EMF", "amp_Gain___dB.emf"}};
    for (const auto& c : cases) {
        const std::string proposed = out.filePath(c.file).toStdString();
        asked.clear();
        // An empty answer means the user cancelled. The operation then answers an error, and no
        // file may appear under the proposed name.
        answer.clear();
        EXPECT_EQ(RunFromMenu(c.op), PVopErrorE) << c.op;
        EXPECT_EQ(asked, (std::vector<std::string>{std::string("save|") + c.title + "|" + proposed}));
        EXPECT_FALSE(QFile::exists(out.filePath(c.file)));
        // Differs from the proposed name, so the file found afterwards shows that the user's
        // choice was used.
        answer = out.filePath(QString("chosen_") + c.file);
        EXPECT_EQ(RunFromMenu(c.op), PVopCancelE) << c.op;
        EXPECT_TRUE(QFile::exists(answer)) << c.op;
    }
    // The replacement refers to locals of this test and must not stay installed after it ends.
    pvs_set_file_chooser(saved);
}

TEST_F(ExportPrintOps, EmfStartsWithItsHeaderRecord) {
    EXPECT_EQ(RunOp("EXPORTEMFFILE", "page.emf", win), PVopCancelE);
    // 44 bytes reach just past the signature: an EMF file begins with a header record of type 1
    // and has " EMF" at byte 40.
    const std::string head = fileStart(out.filePath("page.emf"), 44);
    ASSERT_EQ(head.size(), 44u);
    uint32_t type = 0;
    std::memcpy(&type, head.data(), 4);
    EXPECT_EQ(type, 1u);
    EXPECT_EQ(head.substr(40, 4), " EMF");
}

TEST_F(ExportPrintOps, ExportsThatCannotBeWrittenAnswerErrorAndKeepTheGrid) {
    const struct {
        const char* op;
        std::string file;
        bool withWindow;
    } cases[] = {
        {"EXPORTSVGFILE", "page.svg", false},
        {"EXPORTSVGFILE", "", true},
        {"EXPORTSVGFILE", "no/such/folder/page.svg", true},
        {"EXPORTEMFFILE", "no/such/folder/page.emf", true},
    };
    // The cases are an export without a window, one without a file name, and two into a folder
    // that does not exist. The grid must be on after each, so a failing export has to leave the
    // setting alone too.
    for (const auto& c : cases) {
        EXPECT_EQ(RunOp(c.op, c.file, c.withWindow ? win : nullptr), PVopErrorE) << c.op << " " << c.file;
        EXPECT_EQ(GridOn(), 1) << c.op << " " << c.file;
    }
}

TEST_F(ExportPrintOps, DebugDumpWritesTheRootOrTellsTheUser) {
    EXPECT_EQ(RunOp("DEBUGPRINT", "dump.txt", win), PVopCancelE);
    const std::string dump = fileStart(out.filePath("dump.txt"), 100000);
    // A hit at position 0 means that the dump begins with this text.
    EXPECT_EQ(dump.rfind("PVsys:", 0), 0u);
    EXPECT_NE(dump.find("PVsys Windows:"), std::string::npos);

    std::vector<std::string> told;
    // Catches the message instead of showing it; the handler refers to a local, so the saved one
    // is put back right after the call.
    const PvsMessageAnswererT saved =
        pvs_set_message_answerer([&](PvsMessageKindE, const QString& title, const QString& text) {
            told.push_back((title + "|" + text).toStdString());
            return 0;
        });
    // The answer is the same as for a dump that was written, so the failure shows only in the
    // message.
    EXPECT_EQ(RunOp("DEBUGPRINT", "no/such/folder/dump.txt", win), PVopCancelE);
    pvs_set_message_answerer(saved);
    EXPECT_EQ(told, (std::vector<std::string>{"Write Dump File Error|Failed to open PVS dump file."}));
}

TEST_F(ExportPrintOps, BatchPrintNamesThePdfAfterDocumentAndPage) {
    // Naming the file also switches printing to a file on, as the next line checks.
    api_printdlg_set_printtofile_filename(out.filePath("first.pdf"));
    ASSERT_TRUE(api_printdlg_get_printtofile_status());
    // A document without a file name of its own prints nothing.
    EXPECT_EQ(RunOp("FILEPRINTBATCH", "", win), PVopCancelE);
    EXPECT_FALSE(opdefs_print_setup_pending());
    EXPECT_FALSE(QFile::exists(out.filePath("first.pdf")));

    doc->Set("Path", PVvalT::InitString(StringC(out.path().toStdString())));
    doc->Set("Name", PVvalT::InitString(StringC("amp")));
    page->SetName(StringC("Gain / dB"));
    // Path, document name and page name now make up the file name, so the PDF is not called
    // first.pdf. A finished print answers PVopNullE, not the PVopCancelE of the exports.
    EXPECT_EQ(RunOp("FILEPRINTBATCH", "", win), PVopNullE);
    const QString pdf = out.filePath("amp_Gain___dB.pdf");
    // PDF files begin with these five characters.
    EXPECT_EQ(fileStart(pdf, 5), "%PDF-");
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(GridOn(), 1);
}

TEST_F(ExportPrintOps, PrintedPageKeepsItsProportionsAndFitsThePaper) {
    doc->Set("Path", PVvalT::InitString(StringC(out.path().toStdString())));
    page->SetName(StringC("p"));
    api_printdlg_set_printtofile_filename(out.filePath("any.pdf"));
    const struct {
        const char* name;
        PVrectT box;
        bool filled;
        double heightPerWidth;
    } cases[] = {
        // A box twice as tall as wide, on paper of another shape.
        {"tall", PVrectT::Init(500, 500, 2500, 1500), true, 2.0},
        // A frame around the whole page (8000 by 10000 units): the page goes out whole, as tall as it is.
        {"frame", PVrectT::Init(0, 0, 10000, 8000), false, 1.25},
    };
    // Both cases reuse the fixture's box. The first is 2000 high and 1000 wide, ratio 2; the
    // second is 10000 by 8000, ratio 1.25, and drawn as an outline only.
    for (const auto& c : cases) {
        box->SetBbox(c.box);
        box->Set("FillPattern", PVvalT::InitInt(c.filled ? GPLOT_FILL_SOLID : GPLOT_FILL_NONE));
        doc->Set("Name", PVvalT::InitString(StringC(c.name)));
        EXPECT_EQ(RunOp("FILEPRINTBATCH", "", win), PVopNullE) << c.name;
        // The name is the document's, an underscore and the page name set above, for example
        // "tall_p.pdf".
        const QString pdf = out.filePath(QString(c.name) + "_p.pdf");
        const QImage image = pdfPageImage(pdf, out.filePath(c.name));
        ASSERT_FALSE(image.isNull()) << c.name;
        const QRect ink = inkBox(image);
        ASSERT_FALSE(ink.isEmpty()) << c.name;
        // Allows 1 percent for rounding to pixels, so the tall box may come out between 1.98 and
        // 2.02.
        EXPECT_NEAR(double(ink.height()) / ink.width(), c.heightPerWidth, c.heightPerWidth * 0.01) << c.name;
        // Nothing runs off the paper.
        EXPECT_GE(ink.left(), 0) << c.name;
        EXPECT_GE(ink.top(), 0) << c.name;
        EXPECT_LE(ink.right(), image.width() - 1) << c.name;
        EXPECT_LE(ink.bottom(), image.height() - 1) << c.name;
    }
}

TEST_F(ExportPrintOps, PrintingAllPagesSkipsEmptyPagesAndShowsThePageAgain) {
    doc->Set("Path", PVvalT::InitString(StringC(out.path().toStdString())));
    doc->Set("Name", PVvalT::InitString(StringC("pages")));
    api_printdlg_set_printtofile_filename(out.filePath("any.pdf"));
    IterIdC it;
    // Two pages are added, and the iterator ends on the second. The first stays empty, so of three
    // pages two have something on them, which is the page count expected in the PDF.
    ASSERT_TRUE(doc->GetNew("Page", it, PVvalT::Null(), PVvalT::Null()));
    ASSERT_TRUE(doc->GetNew("Page", it, PVvalT::Null(), PVvalT::Null()));
    auto* filled = dynamic_cast<PVpageC*>(it.GetObject());
    ASSERT_NE(filled, nullptr);
    auto* other = new BoxC();
    other->SetBbox(PVrectT::Init(100, 100, 900, 900));
    filled->AddKid(other);
    // Makes the tab bar take in the pages just added to the document.
    win->RebuildTabBar();
    // Printing goes through several pages, so the page shown beforehand is remembered and must be
    // current again afterwards.
    const int32_t shown = win->CurrentPage();
    EXPECT_EQ(RunOp("FILEPRINTALLPAGESBATCH", "", win), PVopNullE);
    // A print of all pages is named after the document alone, without a page name.
    EXPECT_EQ(pdfPages(out.filePath("pages.pdf")), 2);
    EXPECT_EQ(win->CurrentPage(), shown);
    // Without a window this operation still answers PVopNullE, while an SVG export without one
    // answers an error.
    EXPECT_EQ(RunOp("FILEPRINTALLPAGESBATCH", "", nullptr), PVopNullE);
}

} // namespace
