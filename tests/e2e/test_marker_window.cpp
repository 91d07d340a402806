// Markers as a user meets them in the window, seen on the screen of a private X server (not the widget's
// own rendering): a marker placed from the Marker menu shows its values in the first picture, on a
// rectangular plot and on a Smith chart; markers reopen with their readouts where they were; two markers
// clicked and shift-clicked go into delta mode from the menu; a drag cancelled with Escape leaves the
// readout as it was; a marker asked for a value past the sweep, by a script or typed into its readout, says
// it was clamped. Skipped where Xvfb, xdotool, ImageMagick's import or ngspice (which makes the example
// data) is not installed.
#include "E2eProcess.h"
#include "SourceFolders.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRect>
#include <QTemporaryDir>
#include <QThread>

#include <algorithm>
#include <cstdlib>
#include <string>

namespace {

constexpr int kWidth = 1366, kHeight = 768;
// The page area of the window (below the tabs, right of the palettes, above the status line).
constexpr int kAreaLeft = 80, kAreaTop = 85, kAreaRight = 1340, kAreaBottom = 680;
// The gain trace and the Smith chart's trace are drawn in colour 5.
constexpr unsigned char kTraceColour[3] = {255, 0, 255};

// A screen grab of kWidth by kHeight pixels, three bytes each.
struct ShotT {
    QByteArray rgb;
    bool Empty() const { return rgb.size() != kWidth * kHeight * 3; }
    const unsigned char* At(int x, int y) const {
        return reinterpret_cast<const unsigned char*>(rgb.constData()) + (size_t(y) * kWidth + x) * 3;
    }
    // The first row of column x at or below `from` whose pixel has the trace's colour; -1 for none.
    int TraceRowIn(int x, int from = kAreaTop) const {
        for (int y = from; y < kAreaBottom; ++y) {
            const unsigned char* p = At(x, y);
            if (std::abs(p[0] - kTraceColour[0]) < 40 && std::abs(p[1] - kTraceColour[1]) < 40 &&
                std::abs(p[2] - kTraceColour[2]) < 40)
                return y;
        }
        return -1;
    }
    bool Dark(int x, int y) const {
        const unsigned char* p = At(x, y);
        return p[0] < 100 && p[1] < 100 && p[2] < 100;
    }
    // Whether column x is dark over at least 30 of the rows [top, bottom): a box's side.
    bool Side(int x, int top, int bottom) const {
        int n = 0;
        for (int y = std::max(top, 0); y < std::min(bottom, kHeight); ++y) n += Dark(x, y);
        return n >= 30;
    }
    // The outline of the readout box right of a marker clicked at `at`; empty when there is none.
    QRect ReadoutRightOf(QPoint at) const {
        const int top = at.y() - 60, bottom = at.y() + 100;
        int left = at.x() + 6;
        while (left < kAreaRight && !Side(left, top, bottom)) ++left;
        int right = left + 20;
        while (right < kAreaRight && !Side(right, top, bottom)) ++right;
        if (right >= kAreaRight) return QRect();
        int y0 = top, y1 = bottom;
        while (y0 < bottom && !Dark(right - 1, y0)) ++y0;
        while (y1 > y0 && !Dark(right - 1, y1)) --y1;
        return QRect(QPoint(left, y0), QPoint(right, y1));
    }
};

// Pixels of the page area that differ clearly between two grabs (a channel by more than 100): the same
// picture drawn twice over itself differs in a few anti-aliased pixels, a different picture in thousands.
int Differing(const ShotT& a, const ShotT& b) {
    if (a.Empty() || b.Empty()) return -1;
    int n = 0;
    for (int y = kAreaTop; y < kAreaBottom; ++y)
        for (int x = kAreaLeft; x < kAreaRight; ++x) {
            const unsigned char *p = a.At(x, y), *q = b.At(x, y);
            if (std::abs(p[0] - q[0]) > 100 || std::abs(p[1] - q[1]) > 100 || std::abs(p[2] - q[2]) > 100)
                ++n;
        }
    return n;
}

class MarkerWindowBase : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed, so the screen cannot be grabbed";
        ASSERT_TRUE(dir_.isValid());
        display_ = pvsStartXvfb(xvfb_, QString("%1x%2x24").arg(kWidth).arg(kHeight));
        ASSERT_FALSE(display_.isEmpty()) << "Xvfb named no display";
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display_);
        env_.remove("QT_QPA_PLATFORM");
        env_.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env_.insert("PVS_CONFIG_DIR", dir_.path() + "/config");
        env_.insert("HOME", dir_.path());
        // The window fills the screen, as a user at 1366x768 has it.
        env_.insert("PVS_WIN_WIDTH", QString::number(kWidth));
        env_.insert("PVS_WIN_HEIGHT", "740");
        env_.remove("ZSL_PATH");
        env_.insert("LSAN_OPTIONS", "detect_leaks=0");
        work_ = dir_.path() + "/work";
        QDir().mkpath(work_ + "/data");
        ASSERT_TRUE(QFile::copy(kExamples + "/data/rlc_bandpass.ds", work_ + "/data/rlc_bandpass.ds"));
        ASSERT_TRUE(QFile::copy(QString(PVS_FIXTURES) + "/e2e/gain_and_smith.pvs", work_ + "/markers.pvs"));
    }
    void TearDown() override {
        if (!address_.isEmpty()) Send({"EXIT_FOR_REAL"});
        if (xvfb_.state() != QProcess::NotRunning) {
            xvfb_.terminate();
            xvfb_.waitForFinished(3000);
        }
    }

    // Opens the document in a window and keeps the program running.
    void Open(const QString& document) {
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setWorkingDirectory(work_);
        p.setStandardOutputFile(dir_.path() + "/program.out", QIODevice::Append);
        p.setStandardErrorFile(dir_.path() + "/program.err");
        p.start(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "--keep", "send", "SET_STANDALONE_CONTEXT",
                                        "CHDIR " + work_, "OPEN_FILE " + document, "MAP_WIN"});
        ASSERT_TRUE(p.waitForFinished(300000));
        QFile err(dir_.path() + "/program.err");
        ASSERT_TRUE(err.open(QIODevice::ReadOnly));
        const std::string text = err.readAll().toStdString();
        const std::string marker = "keeps running at ";
        const size_t at = text.find(marker);
        ASSERT_NE(at, std::string::npos) << text;
        const size_t end = text.find_first_of("\n ", at + marker.size());
        address_ = QString::fromStdString(text.substr(at + marker.size(), end - at - marker.size()));
        QThread::msleep(1500);
    }
    void Quit() {
        Send({"EXIT_FOR_REAL"});
        address_.clear();
        QThread::msleep(1000);
    }
    ProcessRun Send(const QStringList& commands) {
        return runProcess(PVS_PVSCTL, QStringList{"--attach", address_, "send"} + commands, env_, work_);
    }
    ProcessRun Tool(const QString& tool, const QStringList& arguments) {
        return runProcess(tool, arguments, env_, work_);
    }
    void Xdo(const QStringList& arguments) { Tool("xdotool", arguments); }
    // The screen once the program has had time to draw; with PVS_MARKER_PICTURES set, also kept there as a
    // PNG under the name (the documentation's pictures are made so).
    ShotT Grab(const QString& name) {
        QThread::msleep(1500);
        const QString file = dir_.path() + "/" + name + ".rgb";
        Tool("import", {"-window", "root", "-depth", "8", "RGB:" + file});
        const QString pictures = qEnvironmentVariable("PVS_MARKER_PICTURES");
        if (!pictures.isEmpty())
            Tool("convert", {"-size", QString("%1x%2").arg(kWidth).arg(kHeight), "-depth", "8", "RGB:" + file,
                             "-strip", "PNG8:" + pictures + "/" + name + ".png"});
        QFile f(file);
        return ShotT{f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray()};
    }
    void ShowPage(int uid) {
        const ProcessRun r =
            Send({QString("RUN_ZSL set(get(get_pvs(), \"CurrentWindow\"), \"CurrentPage\", %1);").arg(uid)});
        EXPECT_EQ(r.out, "8\n") << r.err;
    }
    // Marker > New from the keyboard, then a click on the trace in column x; the click point.
    QPoint PlaceMarker(const ShotT& shot, int x) {
        const int y = shot.TraceRowIn(x);
        EXPECT_GE(y, 0) << "no trace in column " << x;
        Xdo({"mousemove", "1100", "650", "click", "1"});
        QThread::msleep(300);
        Xdo({"key", "alt+m"});
        QThread::msleep(500);
        Xdo({"key", "n"});
        QThread::msleep(500);
        Xdo({"mousemove", QString::number(x), QString::number(y), "click", "1"});
        return QPoint(x, y);
    }
    // The readout lines of the markers of the page's first plot's first trace, one marker a line: its
    // mode, then each line's text between brackets.
    std::string Readouts(int pageUid) {
        const QString file = dir_.path() + "/readouts.txt";
        QFile::remove(file);
        const QString script =
            QString(
                "RUN_ZSL decl f = fopen(\"%1\", \"w\"), d = get(get_pvs(), \"CurrentObject\"), p, g, t, m, k;"
                " for (p = get_first(d, \"Page\"); p && get(p, \"Uid\") != %2; p = get_next(p)) {}"
                " g = get_first(p, \"Kid\"); t = get_first(g, \"Trace\");"
                " for (m = get_first(t, \"Marker\"); m; m = get_next(m)) {"
                "  fputs(f, str(get(m, \"MkrMode\")));"
                "  for (k = get_first(m, \"Kid\"); k; k = get_next(k))"
                "   if (get(k, \"Type\") == \"Text\") fputs(f, \"[\" + str(get(k, \"String\")) + \"]\");"
                "  fputs(f, \"\\n\"); }"
                " fclose(f);")
                .arg(file)
                .arg(pageUid);
        const ProcessRun r = Send({script});
        EXPECT_EQ(r.out, "8\n") << r.err;
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? f.readAll().toStdString() : std::string();
    }

    QTemporaryDir dir_;
    QProcess xvfb_;
    QString display_, address_, work_;
    QProcessEnvironment env_;
};

using MarkerWindow = WithExampleData<MarkerWindowBase>;

} // namespace

// Marker > New and a click on the trace: the first picture shows the marker's name and values in its box,
// the picture a full redraw of the page (a page switch) gives, on the rectangular plot and on the Smith
// chart, where the box stands clear of the marker it reads.
TEST_F(MarkerWindow, ANewMarkersFirstPictureShowsItsValues) {
    Open(work_ + "/markers.pvs");
    const struct {
        int page, other, column;
        const char* picture;
        const char* name;
        const char* values;
    } cases[] = {
        {1001, 1002, 300, "marker-new-rect", "[m1]", "[frequency=][dB(v(out))="},
        // The document's second marker.
        {1002, 1001, 560, "marker-new-smith", "[m2]", "[impedance = Z0 * ("},
    };
    for (const auto& c : cases) {
        ShowPage(c.page);
        const ShotT before = Grab(QString(c.picture) + "-before");
        ASSERT_FALSE(before.Empty());
        PlaceMarker(before, c.column);
        const ShotT placed = Grab(c.picture);
        ShowPage(c.other);
        ShowPage(c.page);
        const ShotT redrawn = Grab(QString(c.picture) + "-redrawn");
        EXPECT_GT(Differing(before, placed), 500) << c.picture << ": no marker appeared";
        EXPECT_LT(Differing(placed, redrawn), 200)
            << c.picture << ": the first picture is not the page's own";
        const std::string lines = Readouts(c.page);
        EXPECT_NE(lines.find(c.name), std::string::npos) << lines;
        EXPECT_NE(lines.find(c.values), std::string::npos) << lines;
        EXPECT_EQ(lines.find("MarkerName"), std::string::npos) << lines;
        EXPECT_EQ(lines.find("MarkerDependentVar"), std::string::npos) << lines;
    }
}

// A marker on each plot, saved, and the document opened again in a new run of the program: both pages
// look as they did, every readout where it was.
TEST_F(MarkerWindow, MarkersReopenWithTheirReadoutsWhereTheyWere) {
    Open(work_ + "/markers.pvs");
    ShowPage(1001);
    PlaceMarker(Grab("gain-empty"), 300);
    ShowPage(1002);
    PlaceMarker(Grab("smith-empty"), 560);
    const ShotT smith = Grab("smith-saved");
    ShowPage(1001);
    const ShotT gain = Grab("gain-saved");
    ASSERT_EQ(Send({"SAVE_FILE " + work_ + "/markers.pvs"}).out, "8\n");
    Quit();
    Open(work_ + "/markers.pvs");
    ShowPage(1001);
    EXPECT_LT(Differing(gain, Grab("gain-reopened")), 200) << "the rectangular plot's page changed";
    ShowPage(1002);
    EXPECT_LT(Differing(smith, Grab("smith-reopened")), 200) << "the Smith chart's page changed";
    EXPECT_NE(Readouts(1001).find("[m1]"), std::string::npos);
    EXPECT_NE(Readouts(1002).find("[m2]"), std::string::npos);
}

// Two markers, the first clicked and the second shift-clicked: Marker > Delta On asks which one the other
// measures from (the first offered, m1, taken with Return) and m2 shows its difference to m1.
TEST_F(MarkerWindow, TwoClickedMarkersGoIntoDeltaModeFromTheMenu) {
    Open(work_ + "/markers.pvs");
    ShowPage(1001);
    const ShotT empty = Grab("empty");
    const QPoint m1 = PlaceMarker(empty, 300);
    const QPoint m2 = PlaceMarker(Grab("one"), 600);
    Xdo({"mousemove", "1100", "650", "click", "1"});
    Xdo({"mousemove", QString::number(m1.x()), QString::number(m1.y()), "click", "1"});
    QThread::msleep(300);
    Xdo({"keydown", "shift", "mousemove", QString::number(m2.x()), QString::number(m2.y()), "click", "1",
         "keyup", "shift"});
    const ShotT selected = Grab("selected");
    Xdo({"key", "alt+m"});
    QThread::msleep(500);
    Xdo({"key", "d"});
    // The reference choice comes up; Return takes the marker it offers first.
    QString choice;
    for (int i = 0; i < 50 && choice.isEmpty(); ++i) {
        QThread::msleep(200);
        choice =
            QString::fromStdString(Tool("xdotool", {"search", "--onlyvisible", "--name", "Reference"}).out)
                .trimmed();
    }
    ASSERT_FALSE(choice.isEmpty()) << "no choice of the reference marker came up";
    Xdo({"key", "Return"});
    const ShotT delta = Grab("delta");
    EXPECT_GT(Differing(selected, delta), 200) << "m2's readout did not change";
    const std::string lines = Readouts(1001);
    EXPECT_NE(lines.find("0[m1]"), std::string::npos) << lines;
    EXPECT_NE(lines.find("1[m2][ind Delta=]"), std::string::npos) << lines;
    EXPECT_NE(lines.find("Delta Mode ON"), std::string::npos) << lines;
}

// A marker dragged along its trace shows the values under the pointer; Escape ends the drag where it
// started, and the readout shows the marker's own values again at once.
TEST_F(MarkerWindow, ADragCancelledWithEscapeLeavesTheReadoutAsItWas) {
    Open(work_ + "/markers.pvs");
    ShowPage(1001);
    const QPoint m1 = PlaceMarker(Grab("empty"), 300);
    Xdo({"mousemove", "1100", "650", "click", "1"});
    Xdo({"mousemove", QString::number(m1.x()), QString::number(m1.y()), "click", "1"});
    const ShotT before = Grab("before-drag");
    Xdo({"mousedown", "1"});
    for (int dx = 5; dx <= 60; dx += 11) {
        Xdo({"mousemove", QString::number(m1.x() + dx), QString::number(m1.y() - dx / 2)});
        QThread::msleep(150);
    }
    const ShotT dragging = Grab("dragging");
    EXPECT_GT(Differing(before, dragging), 100) << "the drag showed nothing";
    Xdo({"key", "Escape"});
    QThread::msleep(200);
    Xdo({"mouseup", "1"});
    Xdo({"mousemove", "1100", "600"});
    EXPECT_LT(Differing(before, Grab("after-escape")), 200) << "the readout kept the drag's values";
    EXPECT_NE(Readouts(1001).find("[m1][frequency=]"), std::string::npos);
}

// A marker asked (by a script) for 1 GHz on a sweep that ends at 100 MHz stands on the last point, and its
// readout says the value asked was clamped to the sweep's end.
TEST_F(MarkerWindow, AMarkerAskedPastTheSweepSaysItWasClamped) {
    Open(work_ + "/markers.pvs");
    ShowPage(1001);
    const ShotT before = Grab("before");
    const ProcessRun made =
        Send({"RUN_ZSL decl p = get_first(get(get_pvs(), \"CurrentObject\"), \"Page\");"
              " get_new(get_first(get_first(p, \"Kid\"), \"Trace\"), \"MarkerNew\", \"m9\","
              " \"1e9\", 0, \"\", \"\", 1, \"\");"});
    ASSERT_EQ(made.out, "8\n") << made.err;
    EXPECT_GT(Differing(before, Grab("clamped")), 500);
    const std::string lines = Readouts(1001);
    EXPECT_NE(lines.find("[frequency=][dB(v(out))="), std::string::npos) << lines;
    EXPECT_NE(lines.find("[clamped to sweep end (asked 1e9)]"), std::string::npos) << lines;
}

// A value typed into the readout, as the user does it (a double-click on the number after "frequency=", the
// text dialog, Ctrl+Return), moves the marker: past the sweep's end to the last point with the note, and the
// first picture is the one a full redraw of the page gives.
TEST_F(MarkerWindow, AValueTypedIntoTheReadoutMovesTheMarker) {
    Open(work_ + "/markers.pvs");
    ShowPage(1001);
    const QPoint m1 = PlaceMarker(Grab("empty"), 300);
    Xdo({"mousemove", "1100", "650", "click", "1"});
    const ShotT placed = Grab("placed");
    const QRect box = placed.ReadoutRightOf(m1);
    ASSERT_FALSE(box.isEmpty()) << "no readout box right of the marker";
    // The second of the box's three lines, right of its middle: the independent value.
    const QPoint value(box.left() + box.width() * 4 / 5, box.top() + box.height() / 2);
    Xdo({"mousemove", QString::number(value.x()), QString::number(value.y()), "click", "--repeat", "2", "1"});
    QThread::msleep(1500);
    Xdo({"key", "ctrl+a"});
    Xdo({"type", "1e9"});
    Xdo({"key", "ctrl+Return"});
    QThread::msleep(300);
    Xdo({"mousemove", "1100", "650", "click", "1"});
    const ShotT typed = Grab("typed");
    ShowPage(1002);
    ShowPage(1001);
    EXPECT_GT(Differing(placed, typed), 500) << "the marker did not move";
    EXPECT_LT(Differing(typed, Grab("typed-redrawn")), 200) << "the first picture is not the page's own";
    const std::string lines = Readouts(1001);
    EXPECT_NE(lines.find("[clamped to sweep end (asked 1e9)]"), std::string::npos) << lines;
    EXPECT_NE(lines.find("[100000000.000]"), std::string::npos) << lines;
}
