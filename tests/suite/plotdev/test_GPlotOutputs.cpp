// One page drawn on every kind of output: PNG, SVG, PDF, EMF and the clipboard.
#include "DevicePtrT.h"
#include "plotdev/GPlot.h"
#include "plotdev/GPlotWidget.h"

#include <QClipboard>
#include <QFile>
#include <QGuiApplication>
#include <QImage>
#include <QMimeData>
#include <QProcess>
#include <QResizeEvent>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <QtEndian>
#include <gtest/gtest.h>
#include <map>

namespace {

constexpr int kW = 400;
constexpr int kH = 300;

// The page: world 0..4000 x 0..3000 with y up, a red filled box, a blue wide polyline, a green circle,
// markers and two texts.
void drawPage(GPlot* d) {
    gplot_set_world(d, 0, 0, 4000, 3000);
    gplot_set_foreground_color(d, 1);
    gplot_set_fill_pattern(d, GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(d, {500, 2500}, {1500, 1500});
    gplot_set_fill_pattern(d, GPLOT_FILL_NONE);
    gplot_set_foreground_color(d, 3);
    gplot_set_line_width(d, 30);
    const GPointT zig[4] = {{2000, 500}, {2500, 2500}, {3000, 500}, {3500, 2500}};
    gplot_draw_lines_world(d, zig, 4);
    gplot_set_line_width(d, 10);
    gplot_set_foreground_color(d, 2);
    gplot_draw_arc_world(d, {1500, 800}, {1000, 800}, 360000);
    gplot_set_marker(d, 0);
    const GPointT marks[2] = {{200, 200}, {400, 200}};
    gplot_draw_markers_world(d, marks, 2, 100);
    gplot_set_foreground_color(d, 0);
    gplot_write_ascii_text_world(d, nullptr, {500, 2700}, 150, "Gain 3\xc2\xb0");
}

QRgb probe(const QImage& img, double fx, double fy) {
    return img.pixel(static_cast<int>(fx * img.width()), static_cast<int>(fy * img.height())) & 0xffffff;
}

// Pixel probes (as fractions of the page) that the recording says must hold on any raster rendering.
void expectPageProbes(const QImage& img) {
    ASSERT_FALSE(img.isNull());
    EXPECT_EQ(probe(img, 0.25, 0.33), 0xff0000u) << "inside the red box";
    EXPECT_EQ(probe(img, 0.75, 0.05), 0xffffffu) << "between the zigzag's peaks";
    EXPECT_EQ(probe(img, 0.5, 0.95), 0xffffffu);
}

} // namespace

TEST(GPlotOutputs, RecordingAndPngAgree) {
    QTemporaryDir dir;
    const QString png = dir.filePath("page.png");
    std::unique_ptr<GPlot, DevCloser> rec(gplot_open(GPLOT_RECORD, nullptr, 0, 0, nullptr, kW, kH));
    drawPage(rec.get());
    const auto& log = gplot_get_recording(rec.get());
    ASSERT_GE(log.size(), 10u);
    EXPECT_EQ(log[3], "draw_rectangle2_world 500 2500 1500 1500");

    GPlot* dev = gplot_open(GPLOT_IMAGE, png.toUtf8().constData(), 0, 0, nullptr, kW, kH);
    ASSERT_TRUE(dev);
    drawPage(dev);
    ASSERT_EQ(gplot_close(dev), 0);
    const QImage img(png);
    expectPageProbes(img);
    // The blue polyline passes through world (2250, 1500): device (225, 150), 3 pixels wide.
    EXPECT_EQ(img.pixel(225, 150) & 0xffffff, 0x0000ffu);
    EXPECT_EQ(img.pixel(100, 170) & 0xffffff, 0x00a000u) << "the top of the circle";
}

TEST(GPlotOutputs, SvgParsesWithTheDrawnElements) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page.svg");
    GPlot* dev = gplot_open(GPLOT_SVG, path.toUtf8().constData(), 0, 0, nullptr, kW, kH);
    ASSERT_TRUE(dev);
    drawPage(dev);
    ASSERT_EQ(gplot_close(dev), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader xml(&f);
    std::map<QString, int> elements;
    bool blueWide = false;
    QString width, height, viewBox;
    while (!xml.atEnd()) {
        if (xml.readNext() == QXmlStreamReader::StartElement) {
            ++elements[xml.name().toString()];
            // The wide polyline stays one element with its true width, not runs of thin lines: 30 world
            // units of 4000 across 2500 units of the picture.
            const auto a = xml.attributes();
            if (a.value("stroke") == "#0000ff" && a.value("stroke-width") == "19") blueWide = true;
            if (xml.name() == "svg") {
                width = a.value("width").toString();
                height = a.value("height").toString();
                viewBox = a.value("viewBox").toString();
            }
        }
    }
    // 400 x 300 pixels of 96 to the inch, drawn in units of 1/600 inch.
    EXPECT_EQ(width.toStdString(), "105.833mm");
    EXPECT_EQ(height.toStdString(), "79.375mm");
    EXPECT_EQ(viewBox.toStdString(), "0 0 2500 1875");
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_EQ(elements["svg"], 1);
    EXPECT_GE(elements["polyline"] + elements["path"], 4);
    EXPECT_TRUE(blueWide);
}

TEST(GPlotOutputs, PdfRendersWithPdftoppm) {
    if (QProcess::execute("pdftoppm", {"-v"}) < 0) GTEST_SKIP() << "pdftoppm is not installed";
    QTemporaryDir dir;
    const QString pdf = dir.filePath("page.pdf");
    GPlot* dev = gplot_open(GPLOT_PDF, pdf.toUtf8().constData(), 0, 0, nullptr, kW, kH);
    ASSERT_TRUE(dev);
    drawPage(dev);
    ASSERT_EQ(gplot_new_page(dev), 0);
    drawPage(dev);
    ASSERT_EQ(gplot_close(dev), 0);
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "96", "-f", "2", pdf, dir.filePath("out")}), 0);
    const QImage img(dir.filePath("out-2.png"));
    expectPageProbes(img);
    // The printer device without a printer of its own prints to the PDF file it is given.
    const QString printed = dir.filePath("printed.pdf");
    GPlot* printer = gplot_open(GPLOT_PRINTER, printed.toUtf8().constData(), 0, 0, nullptr);
    ASSERT_TRUE(printer);
    EXPECT_TRUE(gplot_is_vector(printer));
    drawPage(printer);
    ASSERT_EQ(gplot_close(printer), 0);
    ASSERT_EQ(QProcess::execute("pdftoppm", {"-png", "-r", "30", printed, dir.filePath("printed")}), 0);
    EXPECT_FALSE(QImage(dir.filePath("printed-1.png")).isNull());
}

TEST(GPlotOutputs, EmfHasAValidHeaderAndRecordCount) {
    QTemporaryDir dir;
    const QString path = dir.filePath("page.emf");
    GPlot* dev = gplot_open(GPLOT_EMF, path.toUtf8().constData(), 0, 0, nullptr, kW, kH);
    ASSERT_TRUE(dev);
    drawPage(dev);
    ASSERT_EQ(gplot_close(dev), 0);
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray data = f.readAll();
    ASSERT_GE(data.size(), 108);
    auto u32 = [&](int off) { return qFromLittleEndian<quint32>(data.constData() + off); };
    EXPECT_EQ(u32(0), 1u);                    // EMR_HEADER
    EXPECT_EQ(u32(40), 0x464D4520u);          // " EMF"
    EXPECT_EQ(u32(48), quint32(data.size())); // nBytes
    EXPECT_EQ(u32(72), quint32(kW));          // device width in pixels
    // Walk the records: their sizes tile the file, their number is the header's, the last is EMR_EOF.
    quint32 records = 0, last = 0;
    std::map<quint32, int> types;
    for (int off = 0; off < data.size();) {
        const quint32 size = u32(off + 4);
        ASSERT_TRUE(size >= 8 && size % 4 == 0 && off + int(size) <= data.size()) << "record at " << off;
        last = u32(off);
        ++types[last];
        ++records;
        off += size;
    }
    EXPECT_EQ(records, u32(52));
    EXPECT_EQ(last, 14u);
    EXPECT_GE(types[86] + types[91], 2) << "filled shapes";
    EXPECT_GE(types[87], 3) << "polylines";
}

TEST(GPlotOutputs, ClipboardGetsImageAndSvgWithoutXorFigures) {
    GPlot* dev = gplot_open_clipboard_new(0, kW, kH);
    ASSERT_TRUE(dev);
    drawPage(dev);
    gplot_set_xor_drawing_mode(dev, 1, 0);
    gplot_set_fill_pattern(dev, GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(dev, {2000, 2900}, {4000, 2600}); // a highlight: not part of the picture
    ASSERT_EQ(gplot_close(dev), 0);
    const QMimeData* mime = QGuiApplication::clipboard()->mimeData();
    ASSERT_TRUE(mime);
    EXPECT_TRUE(mime->hasFormat("image/svg+xml"));
    EXPECT_TRUE(mime->data("image/svg+xml").contains("<svg"));
    const QImage img = qvariant_cast<QImage>(mime->imageData());
    expectPageProbes(img);
    EXPECT_EQ(probe(img, 0.75, 0.05), 0xffffffu);
    EXPECT_EQ(gplot_open_clipboard_new(0, 0, 10), nullptr);
}

TEST(GPlotOutputs, OpenFailuresAnswerNull) {
    EXPECT_EQ(gplot_open(GPLOT_SVG, "", 0, 0, nullptr, 10, 10), nullptr);
    EXPECT_EQ(gplot_open(GPLOT_IMAGE, nullptr, 0, 0, nullptr, 10, 10), nullptr);
    EXPECT_EQ(gplot_open(99, "x", 0, 0, nullptr, 10, 10), nullptr);
    EXPECT_EQ(gplot_close(nullptr), -1);
    GPlot* dev = gplot_open(GPLOT_IMAGE, "/nonexistent-dir/x.png", 0, 0, nullptr, 10, 10);
    ASSERT_TRUE(dev);
    EXPECT_EQ(gplot_close(dev), -1) << "a file that cannot be written is a failure";
}

TEST(GPlotOutputs, ScreenWidgetShowsTheBackingImageAndFollowsResizes) {
    GPlotWidget w(nullptr, 120, 80);
    GPlot* dev = w.device();
    ASSERT_TRUE(dev);
    EXPECT_EQ(gplot_get_kind(dev), GPLOT_SCREEN);
    gplot_set_world(dev, 0, 0, 1200, 800);
    gplot_set_fill_pattern(dev, GPLOT_FILL_SOLID);
    gplot_draw_rectangle2_world(dev, {0, 800}, {600, 0});
    const QImage shown = w.grab().toImage();
    EXPECT_EQ(shown.pixel(10, 40) & 0xffffff, 0u);
    EXPECT_EQ(shown.pixel(100, 40) & 0xffffff, 0xffffffu);
    w.resize(240, 160);
    QResizeEvent ev(QSize(240, 160), QSize(120, 80));
    QCoreApplication::sendEvent(&w, &ev);
    int pw = 0;
    gxwin_get_pixels_perinch(dev, &pw, nullptr, nullptr, nullptr);
    EXPECT_EQ(pw, 240);
    EXPECT_EQ(gplot_world_to_device(dev, {600, 0}).x, 120);
    gplot_force_display_repaint_now(dev);
}

// While a frame is drawn on the image (events may run meanwhile: a long load shows its progress), the
// window keeps showing the picture it had: the image then holds half a picture, the page cleared and
// partly drawn again. When the frame ends, the window shows the new picture.
TEST(GPlotOutputs, TheWindowShowsNoHalfDrawnFrame) {
    GPlotWidget w(nullptr, 120, 80);
    GPlot* dev = w.device();
    ASSERT_TRUE(dev);
    gplot_set_world(dev, 0, 0, 1200, 800);
    gplot_set_fill_pattern(dev, GPLOT_FILL_SOLID);
    // What the window shows: rendered over a colour the device never draws, so a repaint that draws
    // nothing leaves it.
    auto shown = [&w] {
        QImage image(120, 80, QImage::Format_RGB32);
        image.fill(0xff00ff);
        w.render(&image, QPoint(), QRegion(), QWidget::DrawChildren);
        return image.pixel(10, 40) & 0xffffff;
    };
    gplot_draw_rectangle2_world(dev, {0, 800}, {600, 0});
    EXPECT_EQ(shown(), 0u) << "the finished picture shows";
    EXPECT_TRUE(gplot_frame_finished(dev));
    const struct {
        const char* what;
        bool cleared;
    } cases[] = {{"a frame drawn over the picture", false}, {"a frame after the page was cleared", true}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        if (c.cleared) {
            gplot_set_frame_pending(dev, true);
            EXPECT_FALSE(gplot_frame_finished(dev));
        }
        gplot_begin_frame(dev);
        gplot_begin_frame(dev); // frames nest
        gplot_clear_rectangle2_world(dev, {0, 800}, {1200, 0});
        EXPECT_FALSE(gplot_frame_finished(dev));
        EXPECT_EQ(shown(), 0xff00ffu) << "the window drew half a picture";
        gplot_end_frame(dev);
        EXPECT_EQ(shown(), 0xff00ffu) << "an inner frame's end is not the picture's";
        gplot_end_frame(dev);
        EXPECT_TRUE(gplot_frame_finished(dev));
        EXPECT_EQ(shown(), 0xffffffu) << "the finished frame shows";
        gplot_draw_rectangle2_world(dev, {0, 800}, {600, 0});
    }
    gplot_end_frame(dev); // one end too many changes nothing
    EXPECT_TRUE(gplot_frame_finished(dev));
}
