// Batch export end to end: the program under pvsctl renders pages and named views of a stored document
// to SVG and EMF files, reports every skipped record, and closes only the documents it opened.
#include "PvsctlRunT.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QPolygonF>
#include <QRectF>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <cmath>
#include <string>
#include <vector>

namespace {

// What an SVG file draws: its size in pixels (its view box), its filled rectangles and its polylines.
struct SvgT {
    bool wellFormed = false;
    double width = 0;
    double height = 0;
    std::vector<QRectF> filled;
    std::vector<QPolygonF> lines;
};

QPolygonF pointsOf(const QString& text) {
    QPolygonF polygon;
    for (const QString& pair : text.split(' ', Qt::SkipEmptyParts))
        polygon << QPointF(pair.section(',', 0, 0).toDouble(), pair.section(',', 1, 1).toDouble());
    return polygon;
}

SvgT readSvg(const QString& path) {
    SvgT svg;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return svg;
    QXmlStreamReader xml(&file);
    QStringList fills;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g") && !fills.isEmpty())
            fills.removeLast();
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            const QStringList box = a.value("viewBox").toString().split(' ', Qt::SkipEmptyParts);
            svg.width = box.value(2).toDouble();
            svg.height = box.value(3).toDouble();
        } else if (xml.name() == QLatin1String("g")) {
            fills << a.value("fill").toString();
        } else if (xml.name() == QLatin1String("rect") && !fills.isEmpty() && fills.last() != "none") {
            svg.filled.emplace_back(a.value("x").toDouble(), a.value("y").toDouble(),
                                    a.value("width").toDouble(), a.value("height").toDouble());
        } else if (xml.name() == QLatin1String("polyline")) {
            svg.lines.push_back(pointsOf(a.value("points").toString()));
        }
    }
    svg.wellFormed = !xml.hasError();
    return svg;
}

class BatchExport : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("docs"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("out"));
        ASSERT_TRUE(QFile::copy(PVS_FIXTURES "/export/stage.pvs", Path("docs/stage.pvs")));
    }

    // Runs the program under pvsctl with these commands ("{dir}" the scratch folder); its replies.
    std::string Send(const QStringList& commands, int exitCode = 0) {
        const PvsctlRunT run = pvs_run_pvsctl(dir.path(), commands);
        EXPECT_TRUE(run.finished);
        EXPECT_EQ(run.exitCode, exitCode) << run.err;
        return run.out;
    }

    QString Path(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(BatchExport, PagesAndNamedViewsBecomeSvgPicturesOfTheirShapes) {
    const std::string replies = Send({"EXPORT_SVG {dir}/docs;{dir}/out;stage:Overview::overview.svg;"
                                      "stage.pvs:Notes\\: second::notes.svg;stage:Overview:box only:view.svg",
                                      "OPEN_FILE_LIST"});
    EXPECT_EQ(replies, "8\n8 0;\n");

    // The page: its shapes' box with a margin of 15 screen pixels at the page's true size (150 page units,
    // 90 units of the picture's 600 to the inch). The filled box (2000 x 1500 page units, 600 and 700 units
    // from the text's left and top edges) keeps its proportions and place; the title's strokes lie above it.
    // The title's box is laid out for the picture, fitted to its text, which ends before the filled box's
    // right edge (the box stored in the document, 3600 units wide, is not what the page shows): the
    // picture spans the 2600 units from the title's left edge to the filled box's right one.
    const double margin = 90;
    const SvgT overview = readSvg(Path("out/overview.svg"));
    ASSERT_TRUE(overview.wellFormed);
    ASSERT_EQ(overview.filled.size(), 1u);
    const QRectF box = overview.filled.front();
    EXPECT_NEAR(box.width() / box.height(), 2000.0 / 1500.0, 0.02);
    EXPECT_NEAR((box.left() - margin) / box.width(), 600.0 / 2000.0, 0.02);
    EXPECT_NEAR((box.top() - margin) / box.height(), 700.0 / 1500.0, 0.02);
    EXPECT_NEAR(overview.width, margin + box.width() * 2600.0 / 2000.0 + margin, 3);
    EXPECT_GT(overview.lines.size(), 10u);
    for (const QPolygonF& stroke : overview.lines) {
        EXPECT_LT(stroke.boundingRect().bottom(), box.top());
        EXPECT_LT(stroke.boundingRect().right(), box.right());
    }

    // The named view: exactly the box, which fills the picture.
    const SvgT view = readSvg(Path("out/view.svg"));
    ASSERT_TRUE(view.wellFormed);
    ASSERT_FALSE(view.filled.empty());
    EXPECT_NEAR(view.filled.front().left(), 0, 2);
    EXPECT_NEAR(view.filled.front().top(), 0, 2);
    EXPECT_NEAR(view.filled.front().width(), view.width, 2);
    EXPECT_NEAR(view.filled.front().height(), view.height, 2);

    // The page whose name holds a ":": one horizontal line across it.
    const SvgT notes = readSvg(Path("out/notes.svg"));
    ASSERT_TRUE(notes.wellFormed);
    ASSERT_EQ(notes.lines.size(), 1u);
    const QPolygonF line = notes.lines.front();
    ASSERT_EQ(line.size(), 2);
    EXPECT_EQ(line[0].y(), line[1].y());
    // Within the line's own width and caps.
    EXPECT_NEAR(std::abs(line[1].x() - line[0].x()), notes.width - 2 * margin, 0.025 * notes.width);
}

TEST_F(BatchExport, SkippedRecordsAreListedOnePerLineAndTheOthersStillRun) {
    const std::string replies =
        Send({"EXPORT_EMF {dir}/docs/;{dir}/out;stage:Nope::a.emf;missing:Overview::b.emf;stage:::c.emf;"
              "stage::no view:d.emf;x:y;stage:Overview::no/dir/e.emf;stage:Overview::ok.emf"},
             1);
    EXPECT_EQ(replies,
              "12 Page not found. Page Name = \"Nope\". Record skipped.\\n"
              "      PVS file doesn't exist. PVS File = \"missing.pvs\". Record skipped.\\n"
              "      Empty page name. Record skipped.\\n"
              "      Named View not found. Named View Name = \"no view\". Record skipped.\\n"
              "      Incorrect number of EMF data arguments in records. Record = \"x:y\". Record skipped.\\n"
              "      Export to EMF file failed. File Name = \"no/dir/e.emf\". Record skipped.\\n\n");
    EXPECT_TRUE(QFile::exists(Path("out/ok.emf")));
    EXPECT_FALSE(QFile::exists(Path("out/a.emf")));
}

TEST_F(BatchExport, CommandsWithoutTheirDirectoriesAreRefused) {
    const std::string replies =
        Send({"EXPORT_SVG", "EXPORT_SVG {dir}/docs;{dir}/out", "EXPORT_SVG {dir}/none;{dir}/out;x",
              "EXPORT_EMF {dir}/docs;{dir}/none;x", "EXPORT_SVG {dir}/docs;{dir}/out;"},
             1);
    const std::string d = dir.path().toStdString();
    EXPECT_EQ(replies,
              "12 The EXPORT_SVG command failed. No arguments passed.\n"
              "12 The EXPORT_SVG command failed. The command requires more than two arguments.\n"
              "12 The EXPORT_SVG command failed. The PVS directory doesn't exist. PVS Directory = \"" +
                  d +
                  "/none\".\n"
                  "12 The EXPORT_EMF command failed. The EMF export directory doesn't exist. EMF "
                  "Directory = \"" +
                  d +
                  "/none\".\n"
                  "12 Incorrect number of SVG data arguments in records. Record = \"\". Record "
                  "skipped.\\n\n");
}

TEST_F(BatchExport, ADocumentTheUserHadOpenStaysOpen) {
    const std::string replies = Send(
        {"OPEN_FILE {dir}/docs/stage.pvs",
         "EXPORT_SVG {dir}/docs;{dir}/out;stage:Overview::a.svg;stage:Overview::b.svg", "OPEN_FILE_LIST"});
    EXPECT_NE(replies.find("8\n8\n8 1;"), std::string::npos) << replies;
    EXPECT_TRUE(readSvg(Path("out/a.svg")).wellFormed);
    EXPECT_TRUE(readSvg(Path("out/b.svg")).wellFormed);
}

} // namespace
