// Picture export, printing and the debug dump on a real display window: the files they write, what they
// draw, and the document's grid setting kept.
#include "WinTestSupport.h"

#include "command/OpContextT.h"
#include "command/OpDefTable.h"
#include "command/opdefs_print_ops.h"
#include "plotdev/GPlot.h"
#include "system/ActionInC.h"
#include "system/pvs_user_messages.h"
#include "ui/UiApi.h"
#include "view/BoxC.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"
#include "view/PVviewC.h"
#include "view/PVvoC.h"

#include <QFile>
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
    bool wellFormed = false;
    double width = 0;
    double height = 0;
    std::vector<QRectF> filled;
};

QRectF boundsOf(const QXmlStreamAttributes& a) {
    if (a.hasAttribute("width"))
        return QRectF(a.value("x").toDouble(), a.value("y").toDouble(), a.value("width").toDouble(),
                      a.value("height").toDouble());
    // A polygon or path: the box around its numbers taken as x,y pairs.
    const QString points = a.hasAttribute("points") ? a.value("points").toString() : a.value("d").toString();
    QVector<double> v;
    for (const QString& n :
         QString(points).replace(QRegularExpression("[^0-9.\\-]+"), " ").split(' ', Qt::SkipEmptyParts))
        v << n.toDouble();
    QPolygonF polygon;
    for (int i = 0; i + 1 < v.size(); i += 2)
        polygon << QPointF(v[i], v[i + 1]);
    return polygon.boundingRect();
}

SvgPictureT readSvg(const QString& path) {
    SvgPictureT svg;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return svg;
    QXmlStreamReader xml(&file);
    QStringList fills;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == "g" && !fills.isEmpty())
            fills.removeLast();
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == "svg") {
            const QStringList box = a.value("viewBox").toString().split(' ', Qt::SkipEmptyParts);
            svg.width = box.value(2).toDouble();
            svg.height = box.value(3).toDouble();
        } else if (xml.name() == "g") {
            fills << (a.hasAttribute("fill") ? a.value("fill").toString()
                                             : (fills.isEmpty() ? QString() : fills.last()));
        } else if (xml.name() == "rect" || xml.name() == "polygon" || xml.name() == "path") {
            const QString fill =
                a.hasAttribute("fill") ? a.value("fill").toString() : fills.value(fills.size() - 1);
            if (!fill.isEmpty() && fill != "none") svg.filled.push_back(boundsOf(a));
        }
    }
    svg.wellFormed = !xml.hasError();
    return svg;
}

std::string fileStart(const QString& path, int n) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.read(n).toStdString() : std::string();
}

int pdfPages(const QString& path) {
    QProcess info;
    info.start("pdfinfo", {path});
    if (!info.waitForFinished(20000)) return -1;
    for (const QString& line : QString(info.readAllStandardOutput()).split('\n'))
        if (line.startsWith("Pages:")) return line.mid(6).trimmed().toInt();
    return -1;
}

class ExportPrintOps : public WindowTest {
protected:
    void SetUp() override {
        WindowTest::SetUp();
        ASSERT_TRUE(out.isValid());
        page = doc->PageOwner()->FindPage(win->CurrentPage());
        ASSERT_NE(page, nullptr);
        box = new BoxC();
        box->SetBbox(kBox);
        box->Set("FillColor", PVvalT::InitInt(2));
        box->Set("FillPattern", PVvalT::InitInt(GPLOT_FILL_SOLID));
        page->AddKid(box);
        doc->Set("GridOn", PVvalT::InitInt(1));
        sys->RefreshWindowContext(win, 1);
    }

    // Runs the operation with a command event of this window and an op context naming the file.
    PVopResultE RunOp(const char* name, const std::string& fileName, PVwinBaseC* owner) {
        ActionInC action(0, pvs_win_inst(win->WinInst()), ZslWinInstC());
        action.owner = owner;
        context.directory = StringC(out.path().toStdString() + "/");
        context.fileName = StringC(fileName);
        OpContextT* slot = &context;
        return LookupOp(name, nullptr)(doc, nullptr, &action, nullptr, &slot);
    }
    int32_t GridOn() {
        PVvalT v;
        doc->Get("GridOn", v);
        return v.AsInt();
    }
    // The box's corners in the window's device pixels.
    QRectF BoxOnDevice() {
        const PVviewC* view = win->ViewOwner()->ActiveView();
        const PVpointT a = view->PortToDevice(PVpointT::Init(kBox.left, kBox.top));
        const PVpointT b = view->PortToDevice(PVpointT::Init(kBox.right, kBox.bottom));
        return QRectF(QPointF(a.x, a.y), QPointF(b.x, b.y)).normalized();
    }

    static constexpr PVrectT kBox = {500, 500, 2500, 2500};
    QTemporaryDir out;
    OpContextT context;
    PVpageC* page = nullptr;
    BoxC* box = nullptr;
};

TEST_F(ExportPrintOps, SvgOfARegionIsExactlyThatRegionWithTheBoxFillingIt) {
    context.flags = 1;
    context.value = PVvalT::InitRect(kBox);
    EXPECT_EQ(RunOp("EXPORTSVGFILE", "region.svg", win), PVopCancelE);
    const SvgPictureT svg = readSvg(out.filePath("region.svg"));
    ASSERT_TRUE(svg.wellFormed);
    const QRectF device = BoxOnDevice();
    EXPECT_NEAR(svg.width, device.width(), 1.0);
    EXPECT_NEAR(svg.height, device.height(), 1.0);
    bool boxFound = false;
    for (const QRectF& r : svg.filled)
        boxFound |= std::abs(r.width() - device.width()) <= 2 &&
                    std::abs(r.height() - device.height()) <= 2 && std::abs(r.left()) <= 2 &&
                    std::abs(r.top()) <= 2;
    EXPECT_TRUE(boxFound);
    EXPECT_EQ(GridOn(), 1);
}

TEST_F(ExportPrintOps, SvgOfThePageHasAMarginAroundTheBox) {
    EXPECT_EQ(RunOp("EXPORTSVGFILE", "page.svg", win), PVopCancelE);
    const SvgPictureT svg = readSvg(out.filePath("page.svg"));
    ASSERT_TRUE(svg.wellFormed);
    const QRectF device = BoxOnDevice();
    const int32_t margin = 15;
    bool boxFound = false;
    for (const QRectF& r : svg.filled)
        boxFound |= std::abs(r.width() - device.width()) <= 2 && std::abs(r.left() - margin) <= 2 &&
                    std::abs(r.top() - margin) <= 2;
    EXPECT_TRUE(boxFound);
    EXPECT_GE(svg.width, device.width() + 2 * margin - 2);
}

TEST_F(ExportPrintOps, EmfStartsWithItsHeaderRecord) {
    EXPECT_EQ(RunOp("EXPORTEMFFILE", "page.emf", win), PVopCancelE);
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
    for (const auto& c : cases) {
        EXPECT_EQ(RunOp(c.op, c.file, c.withWindow ? win : nullptr), PVopErrorE) << c.op << " " << c.file;
        EXPECT_EQ(GridOn(), 1) << c.op << " " << c.file;
    }
}

TEST_F(ExportPrintOps, DebugDumpWritesTheRootOrTellsTheUser) {
    EXPECT_EQ(RunOp("DEBUGPRINT", "dump.txt", win), PVopCancelE);
    const std::string dump = fileStart(out.filePath("dump.txt"), 100000);
    EXPECT_EQ(dump.rfind("PVsys:", 0), 0u);
    EXPECT_NE(dump.find("PVsys Windows:"), std::string::npos);

    std::vector<std::string> told;
    const PvsMessageAnswererT saved =
        pvs_set_message_answerer([&](PvsMessageKindE, const QString& title, const QString& text) {
            told.push_back((title + "|" + text).toStdString());
            return 0;
        });
    EXPECT_EQ(RunOp("DEBUGPRINT", "no/such/folder/dump.txt", win), PVopCancelE);
    pvs_set_message_answerer(saved);
    EXPECT_EQ(told, (std::vector<std::string>{"Write Dump File Error|Failed to open PVS dump file."}));
}

TEST_F(ExportPrintOps, BatchPrintNamesThePdfAfterDocumentAndPage) {
    api_printdlg_set_printtofile_filename(out.filePath("first.pdf"));
    ASSERT_TRUE(api_printdlg_get_printtofile_status());
    // A document without a file name of its own prints nothing.
    EXPECT_EQ(RunOp("FILEPRINTBATCH", "", win), PVopCancelE);
    EXPECT_FALSE(opdefs_print_setup_pending());
    EXPECT_FALSE(QFile::exists(out.filePath("first.pdf")));

    doc->Set("Path", PVvalT::InitString(StringC(out.path().toStdString())));
    doc->Set("Name", PVvalT::InitString(StringC("amp")));
    page->SetName(StringC("Gain / dB"));
    EXPECT_EQ(RunOp("FILEPRINTBATCH", "", win), PVopNullE);
    const QString pdf = out.filePath("amp_Gain___dB.pdf");
    EXPECT_EQ(fileStart(pdf, 5), "%PDF-");
    EXPECT_EQ(pdfPages(pdf), 1);
    EXPECT_EQ(GridOn(), 1);
}

TEST_F(ExportPrintOps, PrintingAllPagesSkipsEmptyPagesAndShowsThePageAgain) {
    doc->Set("Path", PVvalT::InitString(StringC(out.path().toStdString())));
    doc->Set("Name", PVvalT::InitString(StringC("pages")));
    api_printdlg_set_printtofile_filename(out.filePath("any.pdf"));
    IterIdC it;
    ASSERT_TRUE(doc->GetNew("Page", it, PVvalT::Null(), PVvalT::Null()));
    ASSERT_TRUE(doc->GetNew("Page", it, PVvalT::Null(), PVvalT::Null()));
    auto* filled = dynamic_cast<PVpageC*>(it.GetObject());
    ASSERT_NE(filled, nullptr);
    auto* other = new BoxC();
    other->SetBbox(PVrectT::Init(100, 100, 900, 900));
    filled->AddKid(other);
    win->RebuildTabBar();
    const int32_t shown = win->CurrentPage();
    EXPECT_EQ(RunOp("FILEPRINTALLPAGESBATCH", "", win), PVopNullE);
    EXPECT_EQ(pdfPages(out.filePath("pages.pdf")), 2);
    EXPECT_EQ(win->CurrentPage(), shown);
    EXPECT_EQ(RunOp("FILEPRINTALLPAGESBATCH", "", nullptr), PVopNullE);
}

} // namespace
