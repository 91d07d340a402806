// Which screen a dialog is kept on, and how far it is moved onto it.
#include "system/pvs_screen_fit.h"

#include <climits>
#include <gtest/gtest.h>

namespace {

struct FitCaseT {
    const char* what;
    QRect frame;
    int screen;
    QPoint fitted;
};

// Two screens of 1366x768 side by side, with a panel at the bottom of each.
const QVector<PvsScreenAreaT> kSideBySide = {{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 740)},
                                             {QRect(1366, 0, 1366, 768), QRect(1366, 0, 1366, 740)}};
// The same screens stacked, the second below the first.
const QVector<PvsScreenAreaT> kStacked = {{QRect(0, 0, 1366, 768), QRect(0, 0, 1366, 740)},
                                          {QRect(0, 768, 1366, 768), QRect(0, 768, 1366, 740)}};

void check(const QVector<PvsScreenAreaT>& screens, const FitCaseT& c) {
    EXPECT_EQ(pvs_choose_screen(screens, c.frame), c.screen) << c.what;
    QRect frame = c.frame;
    pvs_fit_rect_on_screens(screens, frame);
    EXPECT_EQ(frame.topLeft(), c.fitted) << c.what;
    EXPECT_EQ(frame.size(), c.frame.size()) << c.what << ": the size is kept";
}

TEST(ScreenFit, SideBySideScreensAreChosenByTheNarrowestUnion) {
    const FitCaseT cases[] = {
        {"inside the first", QRect(100, 100, 300, 150), 0, QPoint(100, 100)},
        {"inside the second", QRect(1500, 100, 300, 150), 1, QPoint(1500, 100)},
        {"off the left edge", QRect(-80, 100, 300, 150), 0, QPoint(0, 100)},
        {"over the seam, mostly right", QRect(1300, 100, 300, 150), 1, QPoint(1366, 100)},
        {"below the panel", QRect(100, 700, 300, 150), 0, QPoint(100, 590)},
        {"off the top and right", QRect(2600, -40, 300, 150), 1, QPoint(2432, 0)},
    };
    for (const FitCaseT& c : cases)
        check(kSideBySide, c);
}

TEST(ScreenFit, AWindowOnTheLowerOfStackedScreensStaysThere) {
    const FitCaseT cases[] = {
        {"inside the lower", QRect(500, 1000, 300, 150), 1, QPoint(500, 1000)},
        {"inside the upper", QRect(500, 100, 300, 150), 0, QPoint(500, 100)},
        {"off the lower's bottom", QRect(500, 1450, 300, 150), 1, QPoint(500, 1358)},
        {"off the lower's left edge", QRect(-100, 900, 300, 150), 1, QPoint(0, 900)},
        {"over the seam, mostly lower", QRect(500, 740, 300, 150), 1, QPoint(500, 768)},
        {"over the seam, mostly upper", QRect(500, 650, 300, 150), 0, QPoint(500, 590)},
    };
    for (const FitCaseT& c : cases)
        check(kStacked, c);
}

// A new window larger than its screen is cut to the available area, room left for a title bar of 40.
TEST(ScreenFit, ANewWindowIsNoLargerThanItsScreen) {
    const struct {
        const char* what;
        QPoint at;
        QSize asked, given;
    } cases[] = {
        {"fits", QPoint(0, 0), QSize(1100, 600), QSize(1100, 600)},
        {"too tall", QPoint(0, 0), QSize(1100, 960), QSize(1100, 700)},
        {"too wide and tall", QPoint(0, 0), QSize(1920, 1080), QSize(1366, 700)},
        {"on the second screen", QPoint(1400, 0), QSize(1500, 500), QSize(1366, 500)},
        {"as large as an int (a parent's NEW_WIN)", QPoint(500, 0), QSize(INT_MAX, INT_MAX), QSize(1366, 700)},
    };
    for (const auto& c : cases) {
        int w = c.asked.width(), h = c.asked.height();
        pvs_limit_size_to_screens(kSideBySide, c.at, 40, w, h);
        EXPECT_EQ(QSize(w, h), c.given) << c.what;
    }
    int w = 5000, h = 5000;
    pvs_limit_size_to_screens({}, QPoint(0, 0), 40, w, h);
    EXPECT_EQ(QSize(w, h), QSize(5000, 5000)) << "without screens";
}

// A window nobody gave a size takes most of its screen's available area, less a title bar of 40: centred
// when it has no place, at its place (moved onto the screen) when it has one.
TEST(ScreenFit, AWindowWithoutASizeTakesMostOfItsScreen) {
    const QVector<PvsScreenAreaT> large = {{QRect(0, 0, 1920, 1080), QRect(0, 0, 1920, 1080)}};
    const struct {
        const char* what;
        const QVector<PvsScreenAreaT>& screens;
        QPoint at;
        bool placed;
        QRect frame;
    } cases[] = {
        {"no place, first screen", kSideBySide, QPoint(-1, -1), false, QRect(68, 35, 1229, 630)},
        {"no place, 1920x1080", large, QPoint(-1, -1), false, QRect(96, 52, 1728, 936)},
        {"placed on the second", kSideBySide, QPoint(1400, 20), true, QRect(1400, 20, 1229, 630)},
        {"placed too far right", kSideBySide, QPoint(2500, 20), true, QRect(1503, 20, 1229, 630)},
    };
    for (const auto& c : cases)
        EXPECT_EQ(pvs_useful_window_frame(c.screens, c.at, c.placed, 40), c.frame) << c.what;
    EXPECT_TRUE(pvs_useful_window_frame({}, QPoint(0, 0), false, 40).isEmpty());
}

TEST(ScreenFit, WithoutScreensNothingMoves) {
    QRect frame(-50, -50, 300, 150);
    EXPECT_EQ(pvs_choose_screen({}, frame), -1);
    pvs_fit_rect_on_screens({}, frame);
    EXPECT_EQ(frame, QRect(-50, -50, 300, 150));
}

} // namespace
