// Making and shaping a plot in the window as a user does, grabbed from a private X server at the screen
// sizes of common laptops and desktops (not the widget's own rendering): a new window takes most of the
// screen; a plot inserted from the palette takes the dragged rectangle and a corner or edge drag resizes
// it, one undo step each; a limit line stays within its plot, leaves the axes alone and undoes whole, its
// tool shows pressed with its prompt until Escape; a new legend shows whole at once; a saved page opens
// again in sight and actual size shows its contents. Skipped where Xvfb, xdotool or ImageMagick's import
// is not installed.
#include "E2eProcess.h"
#include "XvfbChild.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QThread>

#include <cstdio>
#include <functional>
#include <string>

namespace {

// Pixels that differ between two grabs of one screen (all of them when the sizes differ).
int toolPixelsApart(const QImage& a, const QImage& b) {
    if (a.size() != b.size()) return a.width() * a.height() + 1;
    int apart = 0;
    for (int y = 0; y < a.height(); ++y)
        for (int x = 0; x < a.width(); ++x) apart += a.pixel(x, y) != b.pixel(x, y);
    return apart;
}

// One program with one new, empty document window on its own X server of the given size.
class ToolSession {
public:
    ToolSession(const QString& dir, int width, int height) : dir_(dir), width_(width), height_(height) {
        const QString display = pvsStartXvfb(xvfb_, QString("%1x%2x24").arg(width).arg(height));
        env_ = QProcessEnvironment::systemEnvironment();
        env_.insert("DISPLAY", display);
        env_.remove("QT_QPA_PLATFORM");
        env_.insert("PVS_GEMX_DIR", dir + "/gemx");
        env_.insert("PVS_CONFIG_DIR", dir + "/config");
        env_.insert("HOME", dir);
        env_.remove("ZSL_PATH");
        // The size of a new window is the program's own choice here.
        env_.remove("PVS_WIN_WIDTH");
        env_.remove("PVS_WIN_HEIGHT");
        env_.insert("LSAN_OPTIONS", "detect_leaks=0");
        QDir().mkpath(dir + "/work/data");
        QProcess p;
        p.setProcessEnvironment(env_);
        p.setWorkingDirectory(dir);
        p.setStandardOutputFile(dir + "/program.out");
        p.setStandardErrorFile(dir + "/program.err");
        p.start(PVS_PVSCTL, {"--program", PVS_PLOTVIEW, "--keep", "send", "SET_STANDALONE_CONTEXT",
                             "CHDIR " + dir + "/work", "NEW_WIN", "MAP_WIN"});
        p.waitForFinished(120000);
        QFile err(dir + "/program.err");
        if (err.open(QIODevice::ReadOnly)) {
            const QString text = QString::fromLocal8Bit(err.readAll());
            const QRegularExpressionMatch m = QRegularExpression("keeps running at (\\S+)").match(text);
            if (m.hasMatch()) address_ = m.captured(1);
        }
        QThread::msleep(1000);
        const std::string ids = Tool("xdotool", {"search", "--onlyvisible", "--name", "Plotview"}).out;
        window_ = QString::fromStdString(ids).section('\n', 0, 0).trimmed();
        const std::string shell = Tool("xdotool", {"getwindowgeometry", "--shell", window_}).out;
        for (const QString& line : QString::fromStdString(shell).split('\n')) {
            const QString value = line.section('=', 1);
            if (line.startsWith("X=")) frame_.setX(value.toInt());
            if (line.startsWith("Y=")) frame_.setY(value.toInt());
            if (line.startsWith("WIDTH=")) frame_.setWidth(value.toInt());
            if (line.startsWith("HEIGHT=")) frame_.setHeight(value.toInt());
        }
    }
    ~ToolSession() {
        if (!address_.isEmpty()) Send({"EXIT_FOR_REAL"});
        xvfb_.terminate();
        xvfb_.waitForFinished(3000);
    }
    bool Up() const { return !address_.isEmpty() && !window_.isEmpty() && frame_.width() > 0; }
    QRect Frame() const { return frame_; }
    QSize Screen() const { return QSize(width_, height_); }

    ProcessRun Send(const QStringList& commands) {
        return runProcess(PVS_PVSCTL, QStringList{"--attach", address_, "send"} + commands, env_, dir_);
    }
    ProcessRun Tool(const QString& tool, const QStringList& arguments) {
        return runProcess(tool, arguments, env_, dir_);
    }

    // Screen points, given from the window's top left corner.
    QPoint At(int x, int y) const { return frame_.topLeft() + QPoint(x, y); }
    void MoveTo(QPoint p) { Tool("xdotool", {"mousemove", QString::number(p.x()), QString::number(p.y())}); }
    void Click(QPoint p) {
        MoveTo(p);
        QThread::msleep(150);
        Tool("xdotool", {"click", "1"});
        QThread::msleep(400);
    }
    // A drag as a hand makes it: onto the start, press, a few motions, release.
    void Drag(QPoint from, QPoint to) {
        MoveTo(from);
        QThread::msleep(150);
        Tool("xdotool", {"mousedown", "1"});
        for (int k = 1; k <= 4; ++k) {
            MoveTo(from + (to - from) * k / 4);
            QThread::msleep(60);
        }
        Tool("xdotool", {"mouseup", "1"});
        QThread::msleep(800);
    }
    void Keys(const QStringList& keys) {
        for (const QString& k : keys) {
            Tool("xdotool", {"key", k});
            QThread::msleep(300);
        }
        QThread::msleep(500);
    }
    // The screen once it has stopped changing (two grabs in a row alike but for a blinking text cursor), or
    // after about ten seconds: on a busy machine the program may still be drawing what the last event
    // asked for.
    QImage Grab(const QString& name) {
        QThread::msleep(700);
        const QString file = dir_ + "/" + name + ".png";
        QImage last;
        for (int k = 0; k < 20; ++k) {
            Tool("import", {"-window", "root", file});
            QImage now(file);
            if (!last.isNull() && toolPixelsApart(now, last) < 64) break;
            last = now;
            QThread::msleep(300);
        }
        return last;
    }
    // Waits (up to twenty seconds) for a window of the program whose title holds title to be shown.
    bool AwaitWindow(const QString& title) {
        return Tool("timeout", {"20", "xdotool", "search", "--sync", "--onlyvisible", "--name", title}).code == 0;
    }
    // Gives the keyboard to the program's window whose title holds title (waiting up to ten seconds): on a
    // busy machine a window just shown may not have it yet, and keys would go to the window behind.
    void FocusWindow(const QString& title) {
        Tool("timeout", {"10", "xdotool", "search", "--sync", "--onlyvisible", "--name", title, "windowfocus",
                         "--sync", "%1"});
    }
    // The current document as the program writes it.
    QString Document() {
        const QString file = dir_ + "/document.txt";
        QFile::remove(file);
        Send({"RUN_ZSL decl fp = fopen(\"" + file +
              "\", \"w\"); fputs(fp, get(get(get_pvs(), \"CurrentObject\"), "
              "\"Snapshot\", \"pvoId\")); fclose(fp);"});
        QFile f(file);
        return f.open(QIODevice::ReadOnly) ? QString::fromUtf8(f.readAll()) : QString();
    }

private:
    QString dir_;
    int width_, height_;
    QProcess xvfb_;
    QProcessEnvironment env_;
    QString address_, window_;
    QRect frame_;
};

bool toolDark(const QImage& image, int x, int y) {
    const QColor c = image.pixelColor(x, y);
    return c.red() < 90 && c.green() < 90 && c.blue() < 90;
}

// Points dragged snap to the document's grid, an eighth of an inch: at true size up to 7 pixels away.
constexpr int kSnapSlack = 7;

// A dark line of the plot's frame runs down column x (within the snap) over most of the rows top..bottom.
bool toolVerticalLine(const QImage& image, int x, int top, int bottom, int slack = kSnapSlack) {
    for (int dx = -slack; dx <= slack; ++dx) {
        int n = 0;
        for (int y = top; y <= bottom; ++y)
            n += toolDark(image, x + dx, y);
        if (n >= (bottom - top) * 8 / 10) return true;
    }
    return false;
}

bool toolHorizontalLine(const QImage& image, int y, int left, int right, int slack = kSnapSlack) {
    for (int dy = -slack; dy <= slack; ++dy) {
        int n = 0;
        for (int x = left; x <= right; ++x)
            n += toolDark(image, x, y + dy);
        if (n >= (right - left) * 8 / 10) return true;
    }
    return false;
}

// The column (row) within the snap of x (y) where the frame's line runs; -1 when there is none.
int toolFindVertical(const QImage& image, int x, int top, int bottom) {
    for (int d = 0; d <= kSnapSlack; ++d)
        for (int dx : {d, -d})
            if (toolVerticalLine(image, x + dx, top, bottom, 0)) return x + dx;
    return -1;
}
int toolFindHorizontal(const QImage& image, int y, int left, int right) {
    for (int d = 0; d <= kSnapSlack; ++d)
        for (int dy : {d, -d})
            if (toolHorizontalLine(image, y + dy, left, right, 0)) return y + dy;
    return -1;
}

// The frame of the plot's data area as the screen shows it near the rectangle; empty when not found.
QRect toolShownFrame(const QImage& image, const QRect& r) {
    const int m = kSnapSlack + 3;
    const int left = toolFindVertical(image, r.left(), r.top() + m, r.bottom() - m);
    const int right = toolFindVertical(image, r.right(), r.top() + m, r.bottom() - m);
    const int top = toolFindHorizontal(image, r.top(), r.left() + m, r.right() - m);
    const int bottom = toolFindHorizontal(image, r.bottom(), r.left() + m, r.right() - m);
    if (left < 0 || right < 0 || top < 0 || bottom < 0) return QRect();
    return QRect(QPoint(left, top), QPoint(right, bottom));
}

// The plot's data area on the screen is exactly the rectangle.
void toolExpectFrame(const QImage& image, const QRect& r, const char* what) {
    const int m = kSnapSlack + 3;
    EXPECT_TRUE(toolVerticalLine(image, r.left(), r.top() + m, r.bottom() - m)) << what << ": left edge";
    EXPECT_TRUE(toolVerticalLine(image, r.right(), r.top() + m, r.bottom() - m)) << what << ": right edge";
    EXPECT_TRUE(toolHorizontalLine(image, r.top(), r.left() + m, r.right() - m)) << what << ": top edge";
    EXPECT_TRUE(toolHorizontalLine(image, r.bottom(), r.left() + m, r.right() - m))
        << what << ": bottom edge";
}

// The button of the palette tool at the point, as the screen shows it.
QImage toolButton(const QImage& image, QPoint at) {
    return image.copy(QRect(at - QPoint(12, 12), QSize(25, 25)));
}

// The axes' ranges the document keeps, in order.
QStringList toolRanges(const QString& document) {
    QStringList out;
    QRegularExpressionMatchIterator it =
        QRegularExpression("\"(MinValue|MaxValue)\", ([^)]*)\\)").globalMatch(document);
    while (it.hasNext())
        out << it.next().captured(2);
    return out;
}

// The left half of the status line at the window's foot, where a tool's prompt shows.
QImage toolPrompt(const QImage& image, const QRect& frame) {
    return image.copy(QRect(frame.left() + 2, frame.bottom() - 18, frame.width() / 2, 14));
}

class WindowTools : public testing::Test {
protected:
    void SetUp() override {
        for (const char* tool : {"Xvfb", "xdotool", "import"})
            if (QStandardPaths::findExecutable(tool).isEmpty())
                GTEST_SKIP() << tool << " is not installed, so the screen cannot be grabbed";
        ASSERT_TRUE(dir_.isValid());
        // PVS_KEEP_SHOTS keeps the screen grabs to look at.
        if (qEnvironmentVariableIsSet("PVS_KEEP_SHOTS")) {
            dir_.setAutoRemove(false);
            std::printf("screen grabs in %s\n", qPrintable(dir_.path()));
        }
    }
    // The rectangle dragged to insert a rectangular plot from the palette (the dialog's OK taken with
    // Return): from the window's top left corner.
    QRect InsertPlot(ToolSession& s, const QRect& r) {
        s.Click(s.At(20, 88));
        s.Drag(s.At(r.left(), r.top()), s.At(r.right(), r.bottom()));
        EXPECT_TRUE(s.AwaitWindow("Plot Traces")) << "no plot dialog after the drag";
        QThread::msleep(500);
        s.FocusWindow("Plot Traces");
        s.Keys({"Return"});
        return QRect(s.At(r.left(), r.top()), s.At(r.right(), r.bottom()));
    }
    QTemporaryDir dir_;
};

TEST_F(WindowTools, ANewWindowTakesMostOfTheScreenAndAPlotTheDraggedRectangleThenResizesByCornerAndEdge) {
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QString("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        ToolSession s(dir_.path() + QString("/s%1").arg(screen.width()), screen.width(), screen.height());
        ASSERT_TRUE(s.Up());
        const QRect frame = s.Frame();
        EXPECT_GE(frame.width(), screen.width() * 8 / 10);
        EXPECT_GE(frame.height(), screen.height() * 7 / 10);
        EXPECT_TRUE(QRect(QPoint(0, 0), screen).contains(frame)) << frame.x() << "," << frame.y();

        const QRect dragged = InsertPlot(s, QRect(QPoint(700, 120), QPoint(950, 320)));
        const QImage inserted = s.Grab("inserted");
        toolExpectFrame(inserted, dragged, "the dragged rectangle");
        // Where the grid snapped it to: the corner to take.
        const QRect plot = toolShownFrame(inserted, dragged);
        ASSERT_FALSE(plot.isEmpty());

        // Selected, the plot resizes by its bottom right corner; undone, it is back.
        s.Click(plot.center());
        const QPoint corner = plot.bottomRight() + QPoint(120, 80);
        s.Drag(plot.bottomRight() + QPoint(1, 1), corner);
        toolExpectFrame(s.Grab("corner"), QRect(plot.topLeft(), corner), "the corner dragged");
        s.Keys({"ctrl+z"});
        const QImage undone = s.Grab("corner-undone");
        toolExpectFrame(undone, plot, "the corner drag undone");
        EXPECT_FALSE(toolVerticalLine(undone, corner.x(), plot.top() + 10, plot.bottom() - 10));

        // By its right edge, the width alone.
        s.Click(plot.center());
        const QPoint edge(plot.right() + 1, plot.center().y());
        s.Drag(edge, edge - QPoint(80, 0));
        toolExpectFrame(s.Grab("edge"), QRect(plot.topLeft(), plot.bottomRight() - QPoint(80, 0)),
                        "the edge dragged");
        s.Keys({"ctrl+z"});
        toolExpectFrame(s.Grab("edge-undone"), plot, "the edge drag undone");
    }
}

TEST_F(WindowTools, ALimitLineStaysInItsPlotLeavesTheAxesAloneAndItsToolShowsPressedUntilEscape) {
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QString("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        ToolSession s(dir_.path() + QString("/s%1").arg(screen.width()), screen.width(), screen.height());
        ASSERT_TRUE(s.Up());
        const QRect plot = InsertPlot(s, QRect(QPoint(600, 120), QPoint(850, 300)));
        const QString before = s.Document();
        const QStringList axes = toolRanges(before);
        ASSERT_FALSE(axes.isEmpty());
        ASSERT_FALSE(before.contains("\"LimitLine\""));
        // The Masks palette right of the drawing area: its last button is the less-than limit line.
        const QPoint tool(s.Frame().width() - 21, 183);
        const QImage idle = toolButton(s.Grab("idle"), s.At(tool.x(), tool.y()));

        // Insert, Masks, Limit Line Less Than from the keyboard.
        s.Click(s.At(400, 450));
        s.Keys({"alt+i", "Up", "Right", "t"});
        const QImage chosenScreen = s.Grab("chosen");
        const QImage chosen = toolButton(chosenScreen, s.At(tool.x(), tool.y()));
        EXPECT_NE(chosen, idle) << "the tool does not show pressed";

        // Dragged from inside the plot to far beyond it: the line ends at the plot's edge, the axes stay.
        s.Drag(plot.center(), plot.bottomRight() + QPoint(300, 250));
        const QString drawn = s.Document();
        EXPECT_TRUE(drawn.contains("\"LimitLine\"")) << "no limit line was made";
        EXPECT_EQ(toolRanges(drawn), axes);
        const QImage drawnScreen = s.Grab("drawn");
        EXPECT_EQ(toolButton(drawnScreen, s.At(tool.x(), tool.y())), chosen) << "the tool is still on";
        EXPECT_EQ(toolPrompt(drawnScreen, s.Frame()), toolPrompt(chosenScreen, s.Frame()))
            << "the prompt to leave the tool is gone";

        // A click that drags nothing makes nothing: no line, the same axes, no undo step of its own.
        s.Click(plot.center() + QPoint(0, 20));
        EXPECT_EQ(s.Document(), drawn);

        s.Keys({"Escape"});
        const QImage endedScreen = s.Grab("ended");
        EXPECT_EQ(toolButton(endedScreen, s.At(tool.x(), tool.y())), idle) << "Escape ends the tool";
        EXPECT_NE(toolPrompt(endedScreen, s.Frame()), toolPrompt(chosenScreen, s.Frame()))
            << "the prompt stays";
        s.Keys({"ctrl+z"});
        const QString undone = s.Document();
        EXPECT_FALSE(undone.contains("\"LimitLine\""));
        EXPECT_EQ(toolRanges(undone), axes);
    }
}

TEST_F(WindowTools, ALegendInsertedFromTheMenuShowsItsEntriesAtOnce) {
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QString("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        ToolSession s(dir_.path() + QString("/s%1").arg(screen.width()), screen.width(), screen.height());
        ASSERT_TRUE(s.Up());
        // Far right, beside the page.
        const QRect plot = InsertPlot(s, QRect(QPoint(800, 150), QPoint(960, 330)));
        s.Click(plot.center());
        s.Keys({"alt+i", "g"});
        const QImage shown = s.Grab("legend");
        // The legend stands right of the plot at its top; its entry ("No Legend" for a plot without traces)
        // is text inside it, not an empty box.
        int ink = 0;
        for (int y = plot.top() - 6; y <= plot.top() + 24; ++y)
            for (int x = plot.right() + 16; x <= plot.right() + 90; ++x)
                ink += toolDark(shown, x, y);
        EXPECT_GT(ink, 40) << "the legend shows no entry";
    }
}

// A file saved and opened again: its page shows its plot where it was drawn, at true size when the page
// fits the window; a page larger than the window is fitted to it, and actual size shows its contents.
TEST_F(WindowTools, ASavedPageOpensInSightAndActualSizeShowsItsContents) {
    for (const QSize screen : {QSize(1366, 768), QSize(1920, 1080)}) {
        SCOPED_TRACE(QString("%1x%2").arg(screen.width()).arg(screen.height()).toStdString());
        ToolSession s(dir_.path() + QString("/s%1").arg(screen.width()), screen.width(), screen.height());
        ASSERT_TRUE(s.Up());
        // An empty document file, as a new document saved.
        const QString path = dir_.path() + QString("/s%1/work/page.pvs").arg(screen.width());
        QFile empty(path);
        ASSERT_TRUE(empty.open(QIODevice::WriteOnly));
        empty.write("defun pvs_load_document()\n{\n\tset(pvoId, \"Path\", pvs_get_exec_path(what_file(0)));\n"
                    "\tset(pvoId, \"Name\", pvs_get_exec_file(what_file(0)));\n}\npvs_load_document();\n");
        empty.close();
        ASSERT_EQ(s.Send({"OPEN_FILE " + path, "MAP_WIN"}).code, 0);
        QThread::msleep(1000);
        const QRect dragged = InsertPlot(s, QRect(QPoint(300, 150), QPoint(700, 420)));
        const QRect plot = toolShownFrame(s.Grab("inserted"), dragged);
        ASSERT_FALSE(plot.isEmpty());
        ASSERT_EQ(s.Send({"SAVE_FILE " + path}).code, 0);

        ASSERT_EQ(s.Send({"CLOSE_FILE " + path, "OPEN_FILE " + path, "MAP_WIN"}).code, 0);
        QThread::msleep(1000);
        toolExpectFrame(s.Grab("reopened"), plot, "the page opened again");

        // The plot stretched three times as far right and down: the page opens fitted, the plot's far corner
        // in sight; actual size then shows the plot's top left part.
        QFile saved(path);
        ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
        QString text = QString::fromUtf8(saved.readAll());
        saved.close();
        for (const char* edge : {"Right", "Bottom"}) {
            const QRegularExpression set(QString("(set\\(goId0, \"%1\", )(\\d+)\\)").arg(edge));
            const QRegularExpressionMatch m = set.match(text);
            ASSERT_TRUE(m.hasMatch()) << edge;
            text.replace(m.capturedStart(2), m.capturedLength(2), QString::number(m.captured(2).toInt() * 3));
        }
        ASSERT_TRUE(saved.open(QIODevice::WriteOnly | QIODevice::Truncate));
        saved.write(text.toUtf8());
        saved.close();
        ASSERT_EQ(s.Send({"CLOSE_FILE " + path, "OPEN_FILE " + path, "MAP_WIN"}).code, 0);
        QThread::msleep(1000);
        const QImage fitted = s.Grab("fitted");
        // Zoomed out, the plot starts nearer the page's corner than at true size and ends within the window.
        const QRect area(s.At(80, 90), s.At(s.Frame().width() - 90, s.Frame().height() - 40));
        int right = -1, bottom = -1;
        for (int x = area.right(); x > plot.left() && right < 0; --x)
            if (toolVerticalLine(fitted, x, plot.top(), plot.top() + 100, 0)) right = x;
        for (int y = area.bottom(); y > plot.top() && bottom < 0; --y)
            if (toolHorizontalLine(fitted, y, plot.left() + 20, plot.left() + 200, 0)) bottom = y;
        EXPECT_GT(right, plot.right()) << "the plot's right edge is not in sight";
        EXPECT_GT(bottom, plot.bottom()) << "the plot's bottom edge is not in sight";

        // View, Actual Size in the palette: the plot, now larger than the window, shows its left edge down
        // the whole drawing area and its top edge across it.
        s.Click(s.At(20, 407));
        const QImage actual = s.Grab("actual");
        bool left = false, top = false;
        for (int x = area.left(); x < area.center().x() && !left; ++x)
            left = toolVerticalLine(actual, x, area.top() + 60, area.bottom() - 20, 0);
        for (int y = area.top(); y < area.center().y() && !top; ++y)
            top = toolHorizontalLine(actual, y, area.center().x() - 200, area.center().x() + 200, 0);
        EXPECT_TRUE(left && top) << "actual size does not show the plot";
    }
}

} // namespace
