// The fading hint: its window, its time, and where it sits over the main window.
#include "XvfbChild.h"

#include "dialogs/common/PVfadingMessageBoxC.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QMainWindow>
#include <QMenuBar>
#include <QTimer>
#include <QTimerEvent>
#include <gtest/gtest.h>

namespace {

// Fires a running timer now, as if its time had passed.
void expire(QTimer* timer) {
    // The assertion leaves this helper but not the calling test, because gtest's ASSERT macros
    // return from the function that holds them. A stopped timer has no valid id to put into the
    // event.
    ASSERT_TRUE(timer->isActive());
    QTimerEvent event(timer->timerId());
    // sendEvent is synchronous: QTimer sees its own id, stops itself if it is single-shot and
    // emits timeout before the call returns. Callers can therefore check the box on the next line
    // without waiting.
    QCoreApplication::sendEvent(timer, &event);
}

// Activation goes through the window system and may arrive late, so the helper waits up to two
// seconds for it. The tests below depend on which window is active when the hint is shown.
void activate(QWidget& window) {
    window.show();
    window.activateWindow();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(pvsWaitFor([&] { return QApplication::activeWindow() == &window; }, 2000));
}

TEST(FadingMessageBox, IsAFramelessHintOnTopThatHidesWhenItsTimeIsUp) {
    PVfadingMessageBoxC hint;
    hint.SetTitle("Insert Mask");
    hint.SetText("Click in a rectangular plot.");
    QDialog* box = hint.Window();
    const Qt::WindowFlags flags = box->windowFlags();
    EXPECT_TRUE(flags & Qt::FramelessWindowHint);
    EXPECT_TRUE(flags & Qt::WindowStaysOnTopHint);
    EXPECT_FALSE(flags & (Qt::WindowMinMaxButtonsHint | Qt::WindowContextHelpButtonHint));
    EXPECT_FALSE(box->isModal());
    EXPECT_EQ(box->windowTitle().toStdString(), "Insert Mask");
    ASSERT_EQ(box->findChildren<QLabel*>().size(), 1);
    EXPECT_EQ(box->findChild<QLabel*>()->text().toStdString(), "Click in a rectangular plot.");

    EXPECT_FALSE(hint.IsVisible());
    hint.Show();
    EXPECT_TRUE(hint.IsVisible());
    // Five seconds by default, once.
    EXPECT_TRUE(hint.Timer()->isSingleShot());
    EXPECT_EQ(hint.Timer()->interval(), 5000);
    expire(hint.Timer());
    EXPECT_FALSE(hint.IsVisible());

    hint.SetDisplaySeconds(2);
    hint.Show();
    // Seconds become milliseconds, 2 to 2000, and the new time applies from the next Show.
    EXPECT_EQ(hint.Timer()->interval(), 2000);
    hint.Hide();
    EXPECT_FALSE(hint.IsVisible());
    EXPECT_FALSE(hint.Timer()->isActive());
    // On a hidden box Hide leaves the timer alone.
    hint.StartTimer();
    // StartTimer runs the timer without showing the box, which gives the one state where Hide has
    // nothing to hide.
    hint.Hide();
    EXPECT_TRUE(hint.Timer()->isActive());
}

TEST(FadingMessageBox, SitsAtTheTopOfTheMainWindowsWorkingAreaAndGivesTheKeyboardBack) {
    QMainWindow main;
    main.menuBar()->addMenu("File");
    main.setCentralWidget(new QWidget);
    main.setGeometry(130, 70, 641, 420);
    activate(main);
    PVfadingMessageBoxC hint;
    hint.SetText("Click in a rectangular plot.");
    hint.Show();
    const QRect central = main.centralWidget()->geometry();
    const QPoint left = main.mapToGlobal(central.topLeft()), right = main.mapToGlobal(central.topRight());
    EXPECT_GT(left.y(), main.y()) << "the menu bar lies above the working area";
    // QRect's right edge is left + width - 1. An area filling all 641 pixels from x = 130 ends at
    // 770, so its middle is 450 and a box 200 wide would start at 350.
    EXPECT_EQ(hint.Window()->pos(),
              QPoint((left.x() + right.x()) / 2 - hint.Window()->width() / 2, left.y()));
    EXPECT_TRUE(pvsWaitFor([&] { return QApplication::activeWindow() == &main; }, 2000));
    hint.Hide();
}

TEST(FadingMessageBox, OverADialogItIsShownButNotMoved) {
    QDialog dialog;
    dialog.setGeometry(300, 200, 300, 200);
    activate(dialog);
    PVfadingMessageBoxC hint;
    hint.SetText("Click in a rectangular plot.");
    // A position set before Show makes any move by the hint visible, since the active window here
    // is a dialog and not a main window.
    hint.Window()->move(37, 41);
    hint.Show();
    EXPECT_TRUE(hint.IsVisible());
    EXPECT_EQ(hint.Window()->pos(), QPoint(37, 41));
    hint.Hide();
}

TEST(FadingMessageBox, TheProgramsHintKeepsItsFirstTextAndCountsFromTheLastRequest) {
    // A hide before the first show creates nothing.
    if (!pvs_fading_message_box()) {
        // The program's hint outlives a test, so this check applies just while no earlier call in
        // the process has created it.
        pvs_hide_fading_message();
        EXPECT_EQ(pvs_fading_message_box(), nullptr);
    }
    pvs_show_fading_message("Insert Mask", "Click in a rectangular plot.");
    PVfadingMessageBoxC* hint = pvs_fading_message_box();
    ASSERT_NE(hint, nullptr);
    EXPECT_TRUE(hint->IsVisible());
    EXPECT_EQ(hint->Timer()->interval(), 5000);
    // The condition is never true, so this is a plain delay of 250 ms that brings the remaining
    // time down to about 4750 ms.
    pvsWaitFor([] { return false; }, 250);
    const int before = hint->Timer()->remainingTime();
    pvs_show_fading_message("Insert Limit Line", "Click in a plot.");
    EXPECT_EQ(pvs_fading_message_box(), hint);
    EXPECT_EQ(hint->Window()->windowTitle().toStdString(), "Insert Mask");
    EXPECT_EQ(hint->Window()->findChild<QLabel*>()->text().toStdString(), "Click in a rectangular plot.");
    // Five full seconds again from the second request.
    EXPECT_GT(hint->Timer()->remainingTime(), before + 150);
    EXPECT_GT(hint->Timer()->remainingTime(), 4800);
    expire(hint->Timer());
    EXPECT_FALSE(hint->IsVisible());
    // Hidden, a request shows the new texts.
    pvs_show_fading_message("Insert Limit Line", "Click in a plot.");
    EXPECT_EQ(hint->Window()->findChild<QLabel*>()->text().toStdString(), "Click in a plot.");
    pvs_hide_fading_message();
    EXPECT_FALSE(hint->IsVisible());
    EXPECT_FALSE(hint->Timer()->isActive());
}

} // namespace
