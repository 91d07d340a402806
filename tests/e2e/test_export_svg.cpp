// The parent's SVG export of the example pages end to end: the traces drawn into the pictures lie where the
// plot's axes put the data, as the program itself reports its axis ranges, its data region and the values
// its equations compute.
#include "SourceFolders.h"
#include "E2eProcess.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QPolygonF>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>

#include <algorithm>
#include <cmath>
#include <iterator>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

// A polyline of the picture with the stroke colour of the group that draws it.
struct StrokeT {
    QString colour;
    QPolygonF points;
};

struct PictureT {
    bool wellFormed = false;
    QRectF viewBox;
    std::vector<StrokeT> strokes;
    // Filled outlines (a thick line's pieces cut at the plot's border) with the fill colour of their group.
    std::vector<StrokeT> fills;
};

PictureT readPicture(const QString& path) {
    PictureT picture;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return picture;
    QXmlStreamReader xml(&file);
    QStringList colours;
    QStringList fillColours;
    while (!xml.atEnd()) {
        const QXmlStreamReader::TokenType token = xml.readNext();
        if (token == QXmlStreamReader::EndElement && xml.name() == QLatin1String("g") && !colours.isEmpty()) {
            colours.removeLast();
            fillColours.removeLast();
        }
        if (token != QXmlStreamReader::StartElement) continue;
        const QXmlStreamAttributes a = xml.attributes();
        if (xml.name() == QLatin1String("svg")) {
            const QStringList box = a.value("viewBox").toString().split(' ', Qt::SkipEmptyParts);
            picture.viewBox = QRectF(box.value(0).toDouble(), box.value(1).toDouble(), box.value(2).toDouble(),
                                     box.value(3).toDouble());
        } else if (xml.name() == QLatin1String("g")) {
            colours << a.value("stroke").toString();
            fillColours << a.value("fill").toString();
        } else if (xml.name() == QLatin1String("polyline")) {
            StrokeT stroke{colours.isEmpty() ? QString() : colours.last(), {}};
            for (const QString& pair : a.value("points").toString().split(' ', Qt::SkipEmptyParts))
                stroke.points << QPointF(pair.section(',', 0, 0).toDouble(), pair.section(',', 1, 1).toDouble());
            picture.strokes.push_back(stroke);
        } else if (xml.name() == QLatin1String("path") && !fillColours.isEmpty() && fillColours.last() != "none") {
            // Only straight outlines are drawn here: "M x,y L x,y ...".
            StrokeT fill{fillColours.last(), {}};
            for (QString pair : a.value("d").toString().split(' ', Qt::SkipEmptyParts)) {
                pair.remove(QRegularExpression("^[MLZ]"));
                if (pair.contains(','))
                    fill.points << QPointF(pair.section(',', 0, 0).toDouble(), pair.section(',', 1, 1).toDouble());
            }
            picture.fills.push_back(fill);
        }
    }
    picture.wellFormed = !xml.hasError();
    return picture;
}

// The polyline of this colour with the most points: a trace, where the colour is a trace's.
QPolygonF longestOf(const PictureT& picture, const QString& colour) {
    QPolygonF longest;
    for (const StrokeT& s : picture.strokes)
        if (s.colour == colour && s.points.size() > longest.size()) longest = s.points;
    return longest;
}

// The plot's data region in the picture, from its grid: the vertical grid lines all span it from top to
// bottom, the horizontal ones from left to right.
QRectF gridRegion(const PictureT& picture) {
    std::map<std::pair<double, double>, int> vertical;
    std::map<std::pair<double, double>, int> horizontal;
    for (const StrokeT& s : picture.strokes) {
        if (s.points.size() != 2) continue;
        const QPointF a = s.points[0];
        const QPointF b = s.points[1];
        if (a.x() == b.x() && a.y() != b.y()) ++vertical[{std::min(a.y(), b.y()), std::max(a.y(), b.y())}];
        if (a.y() == b.y() && a.x() != b.x()) ++horizontal[{std::min(a.x(), b.x()), std::max(a.x(), b.x())}];
    }
    // The longest span that at least three lines share: the strokes of letters are shorter.
    auto gridSpan = [](const std::map<std::pair<double, double>, int>& spans) {
        std::pair<std::pair<double, double>, int> best{{0, 0}, 0};
        for (const auto& span : spans)
            if (span.second >= 3 && span.first.second - span.first.first > best.first.second - best.first.first)
                best = span;
        return best;
    };
    const auto tb = gridSpan(vertical);
    const auto lr = gridSpan(horizontal);
    if (tb.second == 0 || lr.second == 0) return {};
    return QRectF(QPointF(lr.first.first, tb.first.first), QPointF(lr.first.second, tb.first.second));
}

// What the program answers about the open band-pass document, one item a line: its plot's data region in
// page units, each axis's range, and the gain at the three frequencies as its equations compute it.
const char* kAskScript = R"zsl(doc = get(get_pvs(), "CurrentObject");
page = get_first(doc, "Page");
e = get_new(page, "Equation"); set(e, "Expression", "svg_gain_10k = dB(marker(v(out), 1e+04))");
e = get_new(page, "Equation"); set(e, "Expression", "svg_gain_1M = dB(marker(v(out), 1e+06))");
e = get_new(page, "Equation"); set(e, "Expression", "svg_gain_100M = dB(marker(v(out), 1e+08))");
for (shape = get_first(page, "Kid"); shape; shape = get_next(shape)) {
    get(shape, "ErrorMessage");
    if (get(shape, "Title") != NULL) {
        print("region=", get(shape, "Left") + get(shape, "LeftMargin"), ";", get(shape, "Top") + get(shape, "TopMargin"),
              ";", get(shape, "Right") - get(shape, "RightMargin"), ";", get(shape, "Bottom") - get(shape, "BottomMargin"));
        for (a = get_first(shape, "Axis"); a; a = get_next(a))
            print(get(a, "Name"), "=", get(a, "MinValue"), ";", get(a, "MaxValue"));
    }
}
for (e = get_first(get(doc, "DatasetServer"), "Expression"); e; e = get_next(e))
    if (strstr(get(e, "expName"), "svg_gain_") == 0) print(get(e, "expName"), "=", get(e, "formattedValue", 0));
)zsl";

// The "name=a;b;..." lines of the script's output as numbers.
std::map<std::string, std::vector<double>> answers(const std::string& out) {
    std::map<std::string, std::vector<double>> found;
    std::istringstream in(out);
    for (std::string line; std::getline(in, line);) {
        const size_t eq = line.find('=');
        if (eq == std::string::npos || line.rfind("1", 0) == 0 || line.rfind("8", 0) == 0) continue;
        std::vector<double> values;
        for (const QString& v : QString::fromStdString(line.substr(eq + 1)).split(';')) {
            bool ok = false;
            values.push_back(v.toDouble(&ok));
            if (!ok) values.back() = NAN;
        }
        found[line.substr(0, eq)] = values;
    }
    return found;
}

class ExportSvg : public WithExampleData<testing::Test> {
protected:
    void SetUp() override {
        WithExampleData::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
    }

    ProcessRun Send(const QStringList& commands) {
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env.remove("ZSL_PATH");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        return runProcess(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "send"} + commands, env, kSource);
    }

    // Exports the page of the example to "picture" in the scratch folder; the pvsctl run.
    ProcessRun Export(const QString& document, const QString& page, const QString& picture,
                      const QStringList& more = {}) {
        return Send(QStringList{"SET_STANDALONE_CONTEXT", "EXPORT_SVG " + kExamples + ";" + dir_.path() + ";" +
                                                              document + ":" + page + "::" + picture} +
                    more);
    }

    QTemporaryDir dir_;
};

// Where a thick trace crosses the plot's border: the middle of each red piece's edge that lies on it.
QPolygonF borderCrossings(const PictureT& picture, const QString& colour, const QRectF& region, double tolerance) {
    QPolygonF crossings;
    for (const StrokeT& f : picture.fills) {
        if (f.colour != colour) continue;
        for (const double border : {region.left(), region.right()}) {
            double low = HUGE_VAL;
            double high = -HUGE_VAL;
            for (const QPointF& p : f.points)
                if (std::abs(p.x() - border) <= tolerance) {
                    low = std::min(low, p.y());
                    high = std::max(high, p.y());
                }
            if (low <= high) crossings << QPointF(border, (low + high) / 2);
        }
    }
    return crossings;
}

// The band-pass gain dB(v(out)) is drawn in red over a log frequency axis: at 10 kHz, 1 MHz and 100 MHz it
// lies, within a pixel (and a page unit), where the axis ranges put the gain the equations compute. The
// sweep's end, 100 MHz, is the axis's end too, where the line's last stretch is a filled piece cut at the
// border rather than part of the polyline.
TEST_F(ExportSvg, TheGainTraceLiesWhereTheAxesPutTheComputedGain) {
    const QString script = dir_.filePath("ask.zsl");
    {
        QFile file(script);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(kAskScript);
    }
    const ProcessRun r = Export("bandpass.pvs", "Response", "bandpass.svg",
                                {"OPEN_FILE examples/bandpass.pvs", "LOAD_ZSL " + script});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const auto told = answers(r.out);
    for (const char* name : {"region", "X Axis", "Y Axis", "svg_gain_10k", "svg_gain_1M", "svg_gain_100M"})
        ASSERT_EQ(told.count(name), 1u) << name << " missing in\n" << r.out;
    const std::vector<double> x = told.at("X Axis");
    const std::vector<double> y = told.at("Y Axis");
    const std::vector<double> pageRegion = told.at("region");
    ASSERT_EQ(x.size(), 2u);
    ASSERT_EQ(y.size(), 2u);
    ASSERT_EQ(pageRegion.size(), 4u);
    ASSERT_GT(x[0], 0) << "a log axis starts above zero";
    ASSERT_LT(x[0], x[1]);
    ASSERT_LT(y[0], y[1]);

    const PictureT picture = readPicture(dir_.filePath("bandpass.svg"));
    ASSERT_TRUE(picture.wellFormed);
    const QRectF region = gridRegion(picture);
    ASSERT_FALSE(region.isEmpty()) << "no grid in the picture";
    // The grid's region is the plot's data region at the picture's scale: the same proportions.
    EXPECT_NEAR(region.width() / region.height(),
                (pageRegion[2] - pageRegion[0]) / (pageRegion[3] - pageRegion[1]), 0.01);

    // The trace's points are placed on the page's whole units before they reach the picture: one pixel,
    // and that unit's share of a pixel besides.
    const double pageUnit = region.width() / (pageRegion[2] - pageRegion[0]);
    const double tolerance = 1 + pageUnit;
    const QPolygonF trace = longestOf(picture, "#ff0000");
    ASSERT_GT(trace.size(), 500) << "the gain trace is one long red polyline";
    const struct {
        double frequency;
        const char* gain;
    } samples[] = {{1e4, "svg_gain_10k"}, {1e6, "svg_gain_1M"}, {1e8, "svg_gain_100M"}};
    for (const auto& s : samples) {
        const double gain = told.at(s.gain).at(0);
        ASSERT_FALSE(std::isnan(gain)) << s.gain;
        const double px = region.left() + (std::log10(s.frequency) - std::log10(x[0])) /
                                              (std::log10(x[1]) - std::log10(x[0])) * region.width();
        const double py = region.bottom() - (gain - y[0]) / (y[1] - y[0]) * region.height();
        if (px > trace.back().x() + tolerance) {
            // Past the polyline's end, on the border: the line, continued from its last stretch, reaches the
            // point, and the filled piece cut at the border covers it.
            const QPointF last = trace.back();
            const QPointF before = trace[trace.size() - 6];
            const double y = last.y() + (px - last.x()) * (last.y() - before.y()) / (last.x() - before.x());
            EXPECT_NEAR(y, py, tolerance) << s.frequency << " Hz at " << gain << " dB";
            const QPolygonF crossings = borderCrossings(picture, "#ff0000", region, tolerance);
            EXPECT_TRUE(std::any_of(crossings.begin(), crossings.end(), [&](const QPointF& c) {
                return std::abs(c.x() - px) <= tolerance && std::abs(c.y() - py) <= 4 * tolerance;
            })) << "no piece of the trace on the border at " << s.frequency << " Hz";
            continue;
        }
        QPointF nearest = trace.front();
        for (const QPointF& p : trace)
            if (std::abs(p.x() - px) < std::abs(nearest.x() - px)) nearest = p;
        EXPECT_NEAR(nearest.x(), px, tolerance) << s.frequency << " Hz";
        EXPECT_NEAR(nearest.y(), py, tolerance) << s.frequency << " Hz at " << gain << " dB";
    }
}


// One group of the picture: its fill and stroke and the elements it holds.
struct GroupT {
    QString fill;
    QString stroke;
    QString body;
};

std::vector<GroupT> groupsOf(const QString& path) {
    QFile file(path);
    std::vector<GroupT> groups;
    if (!file.open(QIODevice::ReadOnly)) return groups;
    const QString text = QString::fromUtf8(file.readAll());
    static const QRegularExpression group("<g ([^>]*)>(.*?)</g>", QRegularExpression::DotMatchesEverythingOption);
    static const QRegularExpression fill("\\bfill=\"([^\"]*)\"");
    static const QRegularExpression stroke("\\bstroke=\"([^\"]*)\"");
    for (auto it = group.globalMatch(text); it.hasNext();) {
        const QRegularExpressionMatch m = it.next();
        groups.push_back({fill.match(m.captured(1)).captured(1), stroke.match(m.captured(1)).captured(1),
                          m.captured(2)});
    }
    return groups;
}

std::vector<double> numbersOf(const QString& text, const char* pattern) {
    std::vector<double> out;
    const QRegularExpressionMatch m = QRegularExpression(pattern).match(text);
    for (int i = 1; i <= m.lastCapturedIndex(); ++i) out.push_back(m.captured(i).toDouble());
    return out;
}

// The band-pass example with limits exports its pass-band mask (hatched, with two gate triangles pointing
// into it) and its "LessThan" limit line over the upper stop band, hatched above the line only.
TEST_F(ExportSvg, MaskAndLimitLineAreInThePicture) {
    const ProcessRun r = Export("bandpass_limits.pvs", "Response", "limits.svg");
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const std::vector<GroupT> groups = groupsOf(dir_.filePath("limits.svg"));
    ASSERT_FALSE(groups.empty());
    // The palette's colours 55 (masks) and 40 (limit lines).
    const QString mask = "#870700", limit = "#00ffcc";
    std::vector<double> maskBox, band, line;
    std::vector<std::vector<double>> triangles;
    for (const GroupT& g : groups) {
        const auto rect = numbersOf(g.body, "<rect x=\"([-\\d.]+)\" y=\"([-\\d.]+)\" width=\"([\\d.]+)\" height=\"([\\d.]+)\"");
        if (g.fill.startsWith("url(#fillpattern") && g.fill.endsWith(mask.mid(1) + ")") && rect.size() == 4) maskBox = rect;
        if (g.fill.startsWith("url(#fillpattern") && g.fill.endsWith(limit.mid(1) + ")") && rect.size() == 4) band = rect;
        if (g.stroke == limit && g.fill == "none") {
            const auto l = numbersOf(g.body, "points=\"([-\\d.]+),([-\\d.]+) ([-\\d.]+),([-\\d.]+) \"");
            if (l.size() == 4) line = l;
        }
        if (g.fill == mask) {
            const auto t = numbersOf(g.body, "d=\"M([-\\d.]+),([-\\d.]+) L([-\\d.]+),([-\\d.]+) L([-\\d.]+),([-\\d.]+) ");
            if (t.size() == 6) triangles.push_back(t);
        }
    }
    ASSERT_EQ(maskBox.size(), 4u) << "the hatched mask";
    ASSERT_EQ(triangles.size(), 2u) << "two gate triangles";
    for (const auto& t : triangles) {
        const double edge = t[0], apex = t[4];
        EXPECT_TRUE(edge == maskBox[0] || edge == maskBox[0] + maskBox[2]) << "on a side of the mask";
        EXPECT_GT(apex, maskBox[0]) << "pointing in";
        EXPECT_LT(apex, maskBox[0] + maskBox[2]) << "pointing in";
    }
    ASSERT_EQ(line.size(), 4u) << "the limit line";
    EXPECT_EQ(line[1], line[3]) << "horizontal";
    ASSERT_EQ(band.size(), 4u) << "one hatched band";
    EXPECT_EQ(band[1] + band[3], line[1]) << "above the line: the forbidden side";
    EXPECT_EQ(band[0], line[0]);
    EXPECT_EQ(band[2], line[2] - line[0]);
    EXPECT_GT(line[0], maskBox[0] + maskBox[2]) << "the stop band lies right of the pass band";
}

struct PageCase {
    const char* document;
    const char* page;
    std::vector<const char*> traceColours;
};

class ExportedPage : public ExportSvg, public testing::WithParamInterface<PageCase> {};

// Every example page exports to a well-formed picture that draws each trace as a long polyline of its
// colour (the documents' trace colours 1 and 17). The document is open and shown, as a user looks at it:
// the picture holds all it draws, the axis labels beside the plots too.
TEST_P(ExportedPage, DrawsItsTracesAsLongPolylinesOfTheirColours) {
    const PageCase& c = GetParam();
    const ProcessRun r =
        Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/" + QString(c.document),
              "EXPORT_SVG " + kExamples + ";" + dir_.path() + ";" + c.document + ":" + c.page + "::page.svg"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(replies(r.out), (std::vector<std::string>{"8", "8", "8"}));
    const PictureT picture = readPicture(dir_.filePath("page.svg"));
    ASSERT_TRUE(picture.wellFormed);
    EXPECT_FALSE(gridRegion(picture).isEmpty());
    // One piece of well over a hundred vertices: a curve that turns any way keeps a vertex per bend (its
    // straight stretches are one line each), a rectangular trace one or more per column.
    for (const char* colour : c.traceColours)
        EXPECT_GT(longestOf(picture, colour).size(), 120) << colour;
    ASSERT_FALSE(picture.viewBox.isEmpty());
    const QRectF inside = picture.viewBox.adjusted(-1, -1, 1, 1);
    int outside = 0;
    QPointF first;
    for (const StrokeT& s : picture.strokes)
        for (const QPointF& p : s.points)
            if (!inside.contains(p) && outside++ == 0) first = p;
    EXPECT_EQ(outside, 0) << "first at " << first.x() << "," << first.y();
}

INSTANTIATE_TEST_SUITE_P(Examples, ExportedPage,
                         testing::Values(PageCase{"bandpass.pvs", "Response", {"#ff0000", "#d78500"}},
                                         PageCase{"rectifier.pvs", "Output", {"#ff0000"}},
                                         PageCase{"noisy_lowpass.pvs", "Transient", {"#ff0000", "#d78500"}},
                                         PageCase{"antenna.pvs", "Patterns", {"#ff0000", "#d78500"}}),
                         [](const auto& info) {
                             return QString(info.param.document).chopped(4).toStdString() + "_" +
                                    info.param.page;
                         });

// A stroke as text, its colour and points, to compare pictures by.
std::string strokeText(const StrokeT& s) {
    std::string text = s.colour.toStdString() + ":";
    for (const QPointF& p : s.points)
        text += " " + std::to_string(p.x()) + "," + std::to_string(p.y());
    return text;
}

// The strokes that lie wholly outside the plot's data region: the tick labels, axis titles and plot title
// beside it, with the page's other texts.
std::multiset<std::string> strokesOutside(const PictureT& picture, const QRectF& region) {
    std::multiset<std::string> out;
    for (const StrokeT& s : picture.strokes)
        if (!region.intersects(s.points.boundingRect().adjusted(-0.5, -0.5, 0.5, 0.5))) out.insert(strokeText(s));
    return out;
}

// The rectifier's ripple page: the output from 3 to 5 ms in a plot, its red trace swinging over most of the
// plot's height, and below the plot a slider plot over the same time window, whose y axis is given the
// ripple's range so that its red trace shows the ripple across the whole width of its box.
TEST_F(ExportSvg, TheRipplePageShowsTheRippleAndASliderOverItsWindow) {
    const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/rectifier.pvs", "MAP_WIN",
                               "EXPORT_SVG " + kExamples + ";" + dir_.path() + ";rectifier.pvs:Ripple::ripple.svg"});
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    const PictureT picture = readPicture(dir_.filePath("ripple.svg"));
    ASSERT_TRUE(picture.wellFormed);
    const QRectF region = gridRegion(picture);
    ASSERT_FALSE(region.isEmpty());
    const QRectF ripple = longestOf(picture, "#ff0000").boundingRect();
    EXPECT_GT(longestOf(picture, "#ff0000").size(), 200);
    EXPECT_TRUE(region.adjusted(-1, -1, 1, 1).contains(ripple));
    EXPECT_GT(ripple.height(), region.height() / 2) << "the ripple fills the plot's height";
    bool slider = false;
    for (const StrokeT& s : picture.strokes) {
        const QRectF b = s.points.boundingRect();
        slider |= s.colour == "#ff0000" && b.top() > region.bottom() && b.height() > 0.1 * region.height() &&
                  b.width() > 0.95 * region.width();
    }
    EXPECT_TRUE(slider) << "the slider plot below shows the ripple across its time window, not a level line";
}

// An export goes through windows and documents of its own: afterwards the document that was current is
// current again, so the parent's next commands act on it (its dataset changes, it saves as a template).
TEST_F(ExportSvg, TheCurrentDocumentStaysCurrent) {
    const QString current = "RUN_ZSL decl d = get(get_pvs(), \"CurrentObject\"); print(is_null(d) ? \"none\" : "
                            "get(d, \"Name\") + \" \" + get(d, \"DefaultDataset\"));";
    for (const char* exported : {"bandpass.pvs:Response", "rf.pvs:S-parameters"}) {
        SCOPED_TRACE(exported);
        QFile::remove(dir_.filePath("t.pvt"));
        const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/rf.pvs", "MAP_WIN",
                                   "EXPORT_SVG " + kExamples + ";" + dir_.path() + ";" + exported + "::b.svg",
                                   current, "SET_DEFAULT_DATASET rlc_bandpass", current,
                                   "SAVE_AS_TEMPLATE " + dir_.filePath("t.pvt"), "OPEN_FILE_LIST"});
        EXPECT_EQ(r.code, 0) << r.out << r.err;
        const std::vector<std::string> out = replies(r.out);
        ASSERT_EQ(out.size(), 11u) << r.out << r.err;
        EXPECT_EQ(out[3], "8") << "the export";
        EXPECT_EQ(out[4], "rf rf_resonator");
        EXPECT_EQ(out[6], "8") << "the dataset changes";
        EXPECT_EQ(out[7], "rf rlc_bandpass");
        EXPECT_EQ(out[9], "8") << "the template is written";
        EXPECT_EQ(out[10], "8 1;" + (kExamples + "/rf.pvs").toStdString()) << "the export closed what it opened";
        EXPECT_TRUE(QFile::exists(dir_.filePath("t.pvt")));
    }
}

// A list plot's "ExportToCSV" answers the script an empty text when it wrote the file, else the reason,
// which the user also sees; the script goes on.
TEST_F(ExportSvg, AListPlotsCsvExportAnswersWhyItFailed) {
    const QString listing = "decl g, p, k; for (p = get_first(get(get_pvs(), \"CurrentObject\"), \"Page\"); p; "
                            "p = get_next(p)) for (k = get_first(p, \"Kid\"); k; k = get_next(k)) "
                            "if (get(k, \"Type\") == \"Listing\") g = k; ";
    const auto exportTo = [](const QString& label, const QString& path) {
        return "print(\"" + label + "[\", get(g, \"ExportToCSV\", \"" + path + "\"), \"]\"); ";
    };
    const ProcessRun r = Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/bandpass.pvs",
                               "RUN_ZSL " + listing + exportTo("ok", dir_.filePath("ok.csv")) +
                                   exportTo("missing", "/nonexistent/dir/x.csv") + exportTo("folder", dir_.path()) +
                                   exportTo("empty", ""),
                               "RUN_ZSL print(\"goes on\");"});
    EXPECT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_NE(r.out.find("ok[]"), std::string::npos) << r.out;
    EXPECT_TRUE(QFile::exists(dir_.filePath("ok.csv")));
    for (const char* failed : {"missing[The file open for the CSV file has failed.",
                               "folder[The file open for the CSV file has failed.",
                               "empty[The export file name is empty, CSV export aborted."})
        EXPECT_NE(r.out.find(failed), std::string::npos) << failed << "\n" << r.out;
    EXPECT_EQ(r.out.find("NULL"), std::string::npos) << r.out;
    EXPECT_NE(r.out.find("goes on"), std::string::npos) << r.out;
    // The user sees each failure as a notice (printed without a screen).
    size_t notices = 0;
    for (size_t at = r.err.find("CSV Export Failed"); at != std::string::npos;
         at = r.err.find("CSV Export Failed", at + 1))
        ++notices;
    EXPECT_EQ(notices, 3u) << r.err;
}

struct UnshownCase {
    const char* document;
    const char* page;
};

class ExportedUnshownPage : public ExportSvg, public testing::WithParamInterface<UnshownCase> {};

// A page exported from a document no window has shown yet is laid out for the picture as a shown one is:
// the picture has the same size, every label and title beside its plots is there, stroke for stroke as in
// the picture of the same page after the document was opened and shown, and everything lies inside it.
TEST_P(ExportedUnshownPage, EqualsThePictureOfTheShownPage) {
    const UnshownCase& c = GetParam();
    const QString record = QString(c.document) + ":" + c.page + "::";
    const QString target = "EXPORT_SVG " + kExamples + ";" + dir_.path() + ";" + record;
    const ProcessRun unshown = Send({"SET_STANDALONE_CONTEXT", target + "unshown.svg"});
    ASSERT_EQ(unshown.code, 0) << unshown.out << unshown.err;
    const ProcessRun shown = Send({"SET_STANDALONE_CONTEXT", "OPEN_FILE examples/" + QString(c.document), "MAP_WIN",
                                   target + "shown.svg"});
    ASSERT_EQ(shown.code, 0) << shown.out << shown.err;

    const PictureT before = readPicture(dir_.filePath("unshown.svg"));
    const PictureT after = readPicture(dir_.filePath("shown.svg"));
    ASSERT_TRUE(before.wellFormed);
    ASSERT_TRUE(after.wellFormed);
    EXPECT_EQ(before.viewBox, after.viewBox);
    const QRectF region = gridRegion(after);
    ASSERT_FALSE(region.isEmpty());
    EXPECT_EQ(gridRegion(before), region);

    const std::multiset<std::string> labels = strokesOutside(after, region);
    const std::multiset<std::string> unshownLabels = strokesOutside(before, region);
    ASSERT_GT(labels.size(), 50u) << "the tick labels and axis titles are drawn as strokes";
    std::vector<std::string> missing;
    std::set_difference(labels.begin(), labels.end(), unshownLabels.begin(), unshownLabels.end(),
                        std::back_inserter(missing));
    EXPECT_TRUE(missing.empty()) << missing.size() << " label strokes missing, first " << missing.front();
    EXPECT_EQ(unshownLabels.size(), labels.size());
    EXPECT_EQ(before.strokes.size(), after.strokes.size());

    // Labels of axes that show none (the slider plot's held y axis) are not drawn off the page either.
    const QRectF inside = before.viewBox.adjusted(-1, -1, 1, 1);
    for (const StrokeT& s : before.strokes)
        for (const QPointF& p : s.points)
            ASSERT_TRUE(inside.contains(p)) << strokeText(s);
}

INSTANTIATE_TEST_SUITE_P(Examples, ExportedUnshownPage,
                         testing::Values(UnshownCase{"bandpass.pvs", "Response"},
                                         UnshownCase{"rectifier.pvs", "Output"},
                                         UnshownCase{"rectifier.pvs", "Ripple"}),
                         [](const auto& info) {
                             return QString(info.param.document).chopped(4).toStdString() + "_" +
                                    info.param.page;
                         });

} // namespace
