// The standard message boxes: texts, buttons and answers, and where they sit over the active window.
#include "MessageBoxTestSupport.h"
#include "XvfbChild.h"

#include "dialogs/common/pvsMessageBoxes.h"
#include "system/pvs_message_box.h"

#include <QAbstractButton>
#include <QApplication>
#include <QGuiApplication>
#include <QPushButton>
#include <QScreen>
#include <QWidget>
#include <gtest/gtest.h>

#include <functional>
#include <string>

namespace {

// What a box looked like while it was open, copied out because the box may be gone once the call
// returns. opened stays false if no box came, which tells real values from these defaults.
struct SeenBoxT {
    bool opened = false;
    QMessageBox::Icon icon = QMessageBox::NoIcon;
    QString title;
    QString text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton = QMessageBox::NoButton;
    QPoint pos; // of the frame
    QRect geometry;
    QRect frame;
    Qt::WindowFlags flags;
};

// Runs call while a box opens, looks at the box, ends it with press and answers call's result.
int runBox(const std::function<int()>& call, BoxPressE press, SeenBoxT& seen) {
    // The hook has to be set before call(), because call() does not return until the box has been
    // ended. It keeps a reference to seen, so seen must outlive the call.
    pvsWhenBoxOpens([&seen, press](QMessageBox& box) {
        seen.opened = true;
        seen.icon = box.icon();
        seen.title = box.windowTitle();
        seen.text = box.text();
        seen.buttons = box.standardButtons();
        // defaultButton() hands back a button pointer that may be null. standardButton() turns it
        // into the enum value the table compares with.
        seen.defaultButton =
            box.defaultButton() ? box.standardButton(box.defaultButton()) : QMessageBox::NoButton;
        seen.pos = box.pos();
        seen.geometry = box.geometry();
        seen.frame = box.frameGeometry();
        seen.flags = box.windowFlags();
        // Comes last, since the press ends the box and its state has to be read before that.
        pvsPressOnBox(box, press);
    });
    return call();
}

// One row of the table: the call that opens a box, how the box is ended, what the call must answer
// and what the box must show.
struct BoxCaseT {
    const char* what;
    std::function<int()> call;
    BoxPressE press;
    int result;
    QMessageBox::Icon icon;
    const char* title;
    const char* text;
    QMessageBox::StandardButtons buttons;
    QMessageBox::StandardButton defaultButton; // NoButton: Qt's choice, not checked
};

const auto kYesNo = QMessageBox::Yes | QMessageBox::No;
const auto kYesNoCancel = QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel;

// A named function because five rows use the same question and differ only in how the box is
// ended.
int saveAmp() {
    return askSaveChanges("amp.pvs");
}
int askBackup() {
    return askYesNo(QPair<QString, QString>("Load Error", "Use the backup?"));
}

// The save question answers 1 for Yes, 0 for No and -1 for Cancel, Escape and the close button.
// The yes/no question has no Cancel, so Escape and the close button count as No and answer 0.
// Functions without a result are wrapped in lambdas that give 0. Rows 0, 6, 10 and 13 are picked
// by index in the centring test, so new rows belong at the end.
const BoxCaseT kBoxCases[] = {
    {"save, Yes", saveAmp, BoxPressE::YesE, 1, QMessageBox::Question, "Save changes",
     "Save changes to \"amp.pvs\"?", kYesNoCancel, QMessageBox::Yes},
    {"save, No", saveAmp, BoxPressE::NoE, 0, QMessageBox::Question, "Save changes",
     "Save changes to \"amp.pvs\"?", kYesNoCancel, QMessageBox::Yes},
    {"save, Cancel", saveAmp, BoxPressE::CancelE, -1, QMessageBox::Question, "Save changes",
     "Save changes to \"amp.pvs\"?", kYesNoCancel, QMessageBox::Yes},
    {"save, Escape", saveAmp, BoxPressE::EscapeE, -1, QMessageBox::Question, "Save changes",
     "Save changes to \"amp.pvs\"?", kYesNoCancel, QMessageBox::Yes},
    {"save, close button", saveAmp, BoxPressE::CloseE, -1, QMessageBox::Question, "Save changes",
     "Save changes to \"amp.pvs\"?", kYesNoCancel, QMessageBox::Yes},
    {"save without a name", [] { return askSaveChanges(""); }, BoxPressE::NoE, 0, QMessageBox::Question,
     "Save changes", "Save changes to \"\"?", kYesNoCancel, QMessageBox::Yes},
    {"yes/no, Yes", askBackup, BoxPressE::YesE, 1, QMessageBox::Question, "Load Error", "Use the backup?",
     kYesNo, QMessageBox::Yes},
    {"yes/no, No", askBackup, BoxPressE::NoE, 0, QMessageBox::Question, "Load Error", "Use the backup?",
     kYesNo, QMessageBox::Yes},
    {"yes/no, Escape", askBackup, BoxPressE::EscapeE, 0, QMessageBox::Question, "Load Error",
     "Use the backup?", kYesNo, QMessageBox::Yes},
    {"yes/no, close button", askBackup, BoxPressE::CloseE, 0, QMessageBox::Question, "Load Error",
     "Use the backup?", kYesNo, QMessageBox::Yes},
    {"critical", [] { return showCriticalMessage("Save Error", "The file is write-protected."), 0; },
     BoxPressE::OkE, 0, QMessageBox::Critical, "Save Error", "The file is write-protected.", QMessageBox::Ok,
     QMessageBox::NoButton},
    {"critical text, UTF-8", [] { return showCriticalMessageText("Größe", "Maß \xe2\x80\x94 zu groß"), 0; },
     BoxPressE::EscapeE, 0, QMessageBox::Critical, "Größe", "Maß — zu groß", QMessageBox::Ok,
     QMessageBox::NoButton},
    {"critical text, null pointers", [] { return showCriticalMessageText(nullptr, nullptr), 0; },
     BoxPressE::OkE, 0, QMessageBox::Critical, "", "", QMessageBox::Ok, QMessageBox::NoButton},
    {"information", [] { return showInformationMessage("Find Expression", "Not found."), 0; },
     BoxPressE::CloseE, 0, QMessageBox::Information, "Find Expression", "Not found.", QMessageBox::Ok,
     QMessageBox::NoButton},
    {"information, null title", [] { return showInformationMessage(nullptr, "Not found."), 0; },
     BoxPressE::OkE, 0, QMessageBox::Information, "", "Not found.", QMessageBox::Ok, QMessageBox::NoButton},
};

TEST(MessageBoxes, ShowTheirTextsAndButtonsAndMapTheAnswer) {
    for (const BoxCaseT& c : kBoxCases) {
        SeenBoxT seen;
        EXPECT_EQ(runBox(c.call, c.press, seen), c.result) << c.what;
        // Without a box, seen still holds its defaults and the comparisons below would only add
        // misleading failures.
        ASSERT_TRUE(seen.opened) << c.what;
        EXPECT_EQ(seen.icon, c.icon) << c.what;
        EXPECT_EQ(seen.title.toStdString(), c.title) << c.what;
        EXPECT_EQ(seen.text.toStdString(), c.text) << c.what;
        EXPECT_EQ(seen.buttons, c.buttons) << c.what;
        // NoButton in the table means that the default is left to Qt, so there is nothing to
        // compare.
        if (c.defaultButton != QMessageBox::NoButton) {
            EXPECT_EQ(seen.defaultButton, c.defaultButton) << c.what;
        }
        // Every box stays on top and cannot be minimised or maximised.
        EXPECT_TRUE(seen.flags & Qt::WindowStaysOnTopHint) << c.what;
        EXPECT_FALSE(seen.flags & Qt::WindowMinimizeButtonHint) << c.what;
        EXPECT_FALSE(seen.flags & Qt::WindowMaximizeButtonHint) << c.what;
    }
}

// With an answerer installed, the question must go to it in place of a box, and its -1 must come
// back to the caller unchanged.
TEST(MessageBoxes, AnInstalledAnswererTakesTheSaveQuestion) {
    // Starts as a kind the save question does not use, so finding YesNoCancelE below proves that
    // the answerer ran.
    PvsMessageKindE kind = PvsMessageKindE::CriticalE;
    QString title, text;
    const PvsMessageAnswererT before =
        pvs_set_message_answerer([&](PvsMessageKindE k, const QString& t, const QString& m) {
            kind = k;
            title = t;
            text = m;
            return -1;
        });
    EXPECT_EQ(askSaveChanges("amp.pvs"), -1);
    // Put back before the checks, because the installed lambda refers to local variables of this
    // test.
    pvs_set_message_answerer(before);
    EXPECT_EQ(kind, PvsMessageKindE::YesNoCancelE);
    EXPECT_EQ(title.toStdString(), "Save changes");
    EXPECT_EQ(text.toStdString(), "Save changes to \"amp.pvs\"?");
}

// A plain top-level window where the user is looking.
class ActiveWindowTest : public testing::Test {
protected:
    // Activation can arrive late or, without a window manager, not at all. So the window is also
    // set as active in Qt directly, and the test waits up to two seconds until Qt reports it.
    void Activate(const QRect& geometry) {
        window.setGeometry(geometry);
        window.show();
        window.activateWindow();
        QApplication::setActiveWindow(&window);
        ASSERT_TRUE(pvsWaitFor([this] { return QApplication::activeWindow() == &window; }, 2000));
    }
    // The active window is global to the application. It is cleared so that a later test does not
    // find its box centred over this fixture's window.
    void TearDown() override {
        window.hide();
        QApplication::setActiveWindow(nullptr);
    }
    QWidget window;
};

// The Part's integer formula: centre on centre, halves of (size - 1).
QPoint centredOver(const QWidget& window, const QSize& box) {
    // Each half is rounded down by itself before subtracting, which is not the same as halving the
    // difference. For a window 501 wide at x 120 and a box 200 wide, 500 / 2 = 250 and 199 / 2 =
    // 99 give 120 + 250 - 99 = 271, whereas (500 - 199) / 2 = 150 would give 270.
    return {window.x() + (window.width() - 1) / 2 - (box.width() - 1) / 2,
            window.y() + (window.height() - 1) / 2 - (box.height() - 1) / 2};
}

TEST_F(ActiveWindowTest, EveryBoxIsCentredOnTheActiveWindow) {
    // Odd and even sizes, so that the halves round as the formula says.
    for (const QRect& place : {QRect(120, 90, 501, 301), QRect(200, 150, 440, 360)}) {
        // One row for each kind of box: the save question, the yes/no question, the critical
        // message and the information.
        for (const BoxCaseT& c : {kBoxCases[0], kBoxCases[6], kBoxCases[10], kBoxCases[13]}) {
            // A closed box leaves no active window behind here; on a desktop the window system would
            // give activation back.
            Activate(place);
            SeenBoxT seen;
            runBox(c.call, c.press, seen);
            ASSERT_TRUE(seen.opened) << c.what;
            // pos() is the corner of the box's frame, while geometry.size() leaves the frame out;
            // the formula is checked with exactly this pair.
            EXPECT_EQ(seen.pos, centredOver(window, seen.geometry.size()))
                << c.what << " over " << place.x() << "," << place.y();
        }
    }
}

// The expected place is not a fixed number, because it depends on the screen. It is taken from a
// second box that Qt places by itself.
TEST(MessageBoxes, WithoutAnActiveWindowTheBoxStaysWhereQtPutsIt) {
    QApplication::setActiveWindow(nullptr);
    ASSERT_EQ(QApplication::activeWindow(), nullptr);
    // Qt's own place for the same box, shown the same way.
    QMessageBox twin(QMessageBox::Question, "Load Error", "Use the backup?", kYesNo);
    // show() does not block as exec() would, so the position can be read at once. Texts, icon and
    // buttons equal those of askBackup(), which gives both boxes the same size and thus the same
    // place.
    twin.show();
    const QPoint qtPlace = twin.pos();
    twin.hide();
    SeenBoxT seen;
    runBox(askBackup, BoxPressE::NoE, seen);
    EXPECT_EQ(seen.pos, qtPlace);
}

TEST_F(ActiveWindowTest, OnlyTheSaveQuestionIsPulledBackOntoTheScreen) {
    // A window smaller than any box, in the screen's corner: centred boxes stick out to the left and top.
    Activate(QRect(0, 0, 40, 30));
    const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
    SeenBoxT question;
    runBox(askBackup, BoxPressE::NoE, question);
    // For a box 300 wide the formula gives 0 + 39 / 2 - 299 / 2 = 19 - 149 = -130, so the yes/no
    // question has to stay partly off the screen.
    EXPECT_EQ(question.pos, centredOver(window, question.geometry.size()));
    EXPECT_LT(question.frame.left(), screen.left());
    // Needed a second time because the box that was just closed leaves no active window, and
    // without one the save question would not be centred at all.
    Activate(QRect(0, 0, 40, 30));
    SeenBoxT save;
    runBox(saveAmp, BoxPressE::CancelE, save);
    EXPECT_TRUE(screen.contains(save.frame)) << save.frame.x() << "," << save.frame.y();
    // The centred place is off the screen to the left and at the top, so pulling the box back just
    // far enough puts its frame exactly into the corner.
    EXPECT_EQ(save.frame.topLeft(), screen.topLeft());
}

} // namespace
