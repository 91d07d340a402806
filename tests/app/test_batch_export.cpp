// Batch export end to end: the program under pvsctl renders pages and named views of a stored document
// to SVG and EMF files, reports every skipped record, and closes only the documents it opened.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <string>
#include <vector>

namespace {

// The shapes of an SVG file: element names with their numeric attributes, and the texts.
struct SvgShapeT {
    std::string element;
    QXmlStreamAttributes attributes;
};
struct SvgT {
    bool wellFormed = false;
    double width = 0;
    double height = 0;
    std::vector<SvgShapeT> shapes;
    QStringList texts;
};

SvgT readSvg(const QString& path) {
    SvgT svg;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return svg;
    QXmlStreamReader xml(&file);
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement) continue;
        const std::string name = xml.name().toString().toStdString();
        if (name == "svg") {
            const QStringList box =
                xml.attributes().value("viewBox").toString().split(' ', Qt::SkipEmptyParts);
            svg.width = box.value(2).toDouble();
            svg.height = box.value(3).toDouble();
        } else if (name == "text") {
            svg.texts << xml.readElementText(QXmlStreamReader::IncludeChildElements).trimmed();
        } else {
            svg.shapes.push_back({name, xml.attributes()});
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
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        env.insert("ZSL_PATH", PVS_ZSL_LIBRARY);
        p.setProcessEnvironment(env);
        QStringList arguments = {"--program", PVS_PLOTVIEW, "--timeout", "60", "send"};
        for (QString command : commands)
            arguments << command.replace("{dir}", dir.path());
        p.start(PVS_PVSCTL, arguments);
        EXPECT_TRUE(p.waitForFinished(90000));
        EXPECT_EQ(p.exitCode(), exitCode) << p.readAllStandardError().toStdString();
        return p.readAllStandardOutput().toStdString();
    }

    QString Path(const char* name) const { return dir.filePath(name); }

    QTemporaryDir dir;
};

TEST_F(BatchExport, PagesAndNamedViewsBecomeSvgPicturesOfTheirShapes) {
    const std::string replies = Send({"EXPORT_SVG {dir}/docs;{dir}/out;stage:Overview::overview.svg;"
                                      "stage.pvs:Notes\\: second::notes.svg;stage:Overview:box only:view.svg",
                                      "OPEN_FILE_LIST"});
    EXPECT_EQ(replies, "8\n8 0;\n");

    const SvgT overview = readSvg(Path("out/overview.svg"));
    ASSERT_TRUE(overview.wellFormed);
    EXPECT_GT(overview.width, 0);
    EXPECT_FALSE(overview.shapes.empty());
    const SvgT view = readSvg(Path("out/view.svg"));
    ASSERT_TRUE(view.wellFormed);
    const SvgT notes = readSvg(Path("out/notes.svg"));
    ASSERT_TRUE(notes.wellFormed);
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
