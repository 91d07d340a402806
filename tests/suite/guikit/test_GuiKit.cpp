// The Qt GUI kit: help topics by name, the overlay with its notes, and the about-dialog base.
#include "guikit/HelpViewerC.h"
#include "guikit/OverlayWidget.h"
#include "guikit/QtHelp.h"
#include "guikit/VaximAboutDialog.h"

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QMouseEvent>
#include <QPushButton>
#include <QTextBrowser>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Topics are looked up by name and resolve to pages under the folder set here; a mark such as
// "#view" stays on the page's path.
TEST(QtHelpTest, KnownTopicsShowTheirPages) {
    qt_help_set_help_file(PVS_FIXTURES "/ui/help");
    struct Case {
        const char* topic;
        const char* page;
    } cases[] = {
        {"Hotkeys", "/ui/help/hotkeys.html"},
        {"Manuals", "/ui/help/index.html"},
        {"View Named Views", "/ui/help/namedviews.html#view"},
    };
    for (const Case& c : cases) {
        EXPECT_TRUE(qt_help_is_helpid_valid(c.topic)) << c.topic;
        EXPECT_TRUE(qt_help_show_topic(c.topic)) << c.topic;
        EXPECT_EQ(qt_help_current_page(), QString(PVS_FIXTURES) + c.page);
    }
    // Home is the page that "Manuals" names, index.html.
    EXPECT_TRUE(qt_help_show_home());
    EXPECT_EQ(qt_help_current_page(), QString(PVS_FIXTURES) + "/ui/help/index.html");
    // An installed page is shown; a missing one says so.
    qt_help_show_topic("Hotkeys");
    // The path alone would be the same for a page that could not be loaded, so the text shown is
    // checked too.
    EXPECT_TRUE(HelpViewerC::Instance()->browser()->toPlainText().contains("Choose a set of hot keys"));
    qt_help_show_topic("Manuals");
    EXPECT_TRUE(HelpViewerC::Instance()->browser()->toPlainText().contains("is not installed"));
    // A topic can be added while the program runs and is valid from then on.
    qt_help_add_topic("Custom", "hotkeys.html");
    EXPECT_TRUE(qt_help_is_helpid_valid("Custom"));
    HelpViewerC::Instance()->close();
}

TEST(QtHelpTest, UnknownTopicWarnsOnStderrAndInABox) {
    QString boxTitle;
    // The timer has to be set before the call: qt_help_show_topic() blocks in the box's own event
    // loop, and this function runs inside that loop. Without accept() the test would wait forever.
    QTimer::singleShot(50, [&] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        // With no box open the title stays empty, and the comparison after the call fails.
        if (!box) return;
        boxTitle = box->windowTitle();
        EXPECT_TRUE(box->windowFlags() & Qt::WindowStaysOnTopHint);
        box->accept();
    });
    testing::internal::CaptureStderr();
    EXPECT_FALSE(qt_help_show_topic("No Such Topic"));
    // The platform may add lines of its own after ours.
    EXPECT_EQ(testing::internal::GetCapturedStderr().rfind("QT Help Topic Not Valid: \"No Such Topic\"\n", 0),
              0u);
    EXPECT_EQ(boxTitle, "QT Help Topic Not Valid");
    EXPECT_FALSE(qt_help_is_helpid_valid("No Such Topic"));
}

// A note that points at a part of its target, as the program's palette notes do.
class PartInfo : public OverlayWidgetInfo {
public:
    PartInfo(QWidget* target) : OverlayWidgetInfo("Part", nullptr, Below, false, true), target_(target) {}
    QWidget* targetWidget() const override { return target_; }
    // Counts the calls, so the test can check that adding and showing the note set it up exactly
    // once.
    void setUp() override { ++setUps; }
    // In the target's own coordinates. With the button at (100, 120) the overlay must report this
    // part at (105, 125), still 10 by 10.
    QRect targetRect() const override { return QRect(5, 5, 10, 10); }
    int setUps = 0;

private:
    QWidget* target_;
};

TEST(OverlayTest, NotesPointAtTheirTargets) {
    QWidget window;
    window.resize(800, 600);
    auto* button = new QPushButton("OK", &window);
    button->setGeometry(100, 120, 80, 30);
    auto* hidden = new QPushButton("Hidden", &window);
    // Hidden explicitly, so showing the window does not bring it up and its note has no target to
    // point at.
    hidden->hide();
    window.show();
    auto* overlay = new OverlayWidget(&window);
    overlay->setTitle("Plotview");
    overlay->setTitleFontSize(36);
    overlay->addItem(
        new OverlayWidgetInfo("Click OK to Plot Results", button, OverlayWidgetInfo::AutoPlace, true));
    auto* part = new PartInfo(button);
    overlay->addItem(part);
    overlay->addItem(new OverlayWidgetInfo("Hidden", hidden));
    overlay->setButtonOffset(QPoint(480, 180));
    overlay->setMouseHover(false);
    overlay->show_overlay(0);

    EXPECT_TRUE(overlay->isVisible());
    EXPECT_EQ(overlay->geometry(), window.rect());
    EXPECT_EQ(part->setUps, 1);
    EXPECT_EQ(overlay->TargetRect(0), QRect(100, 120, 80, 30));
    // The button starts at 100 and is 80 wide, so its right edge is at 180.
    EXPECT_GT(overlay->NoteRect(0).left(), 180); // to the right of the button
    EXPECT_EQ(overlay->TargetRect(1), QRect(105, 125, 10, 10));
    // The part starts at row 125 and is 10 high, so a note placed below it begins past 135.
    EXPECT_GT(overlay->NoteRect(1).top(), 135); // below its part
    EXPECT_TRUE(overlay->TargetRect(2).isEmpty());
    EXPECT_EQ(overlay->findChild<QPushButton*>("OverlayClose")->pos(), QPoint(480, 180));
    EXPECT_FALSE(overlay->grab().isNull());
    // The overlay must follow its window; the events are processed first so that a resize still
    // queued has reached it.
    window.resize(900, 700);
    QApplication::processEvents();
    EXPECT_EQ(overlay->geometry(), window.rect());
    // The target goes away: the note is no longer drawn.
    delete button;
    // The note outlives its target and keeps its index, so it has to notice the deletion instead
    // of using the old pointer.
    EXPECT_TRUE(overlay->TargetRect(0).isEmpty());
    QMouseEvent click(QEvent::MouseButtonPress, QPointF(10, 10), Qt::LeftButton, Qt::LeftButton,
                      Qt::NoModifier);
    // sendEvent() delivers the press before it returns, so the overlay must be hidden right after.
    // The point lies away from the close button at (480, 180): a press on the overlay itself is
    // enough.
    QApplication::sendEvent(overlay, &click);
    EXPECT_FALSE(overlay->isVisible());
}

// Supplies the texts the base class asks for and counts the commands it passes on. The
// constructor's flag decides whether a details button is offered.
class TestAbout : public VaximAboutDialog {
public:
    explicit TestAbout(bool details) : details_(details) {}
    int detailsShown = 0;
    int agreementShown = 0;

protected:
    QString get_application_name() const override { return "Plotview"; }
    QString get_icon_path() const override { return ""; }
    QString get_product_title() const override { return "Plotview Server 5.10"; }
    QString get_product_description() const override { return "Shows simulation results."; }
    // Both results go out through the parameters: the text is filled in either way, and offered
    // alone decides whether the button exists.
    void get_details_button(QString& text, bool& offered) const override {
        text = "Versions...";
        offered = details_;
    }
    void show_details() override { ++detailsShown; }
    void show_agreement_text() override { ++agreementShown; }
    int get_copyright_start_year() const override { return 2019; }

private:
    bool details_;
};

TEST(AboutDialogTest, ShowsTheSubclassTextsCommandsAndLinks) {
    // One round with the details button and one without, each on a new dialog.
    for (bool details : {true, false}) {
        TestAbout about(details);
        int commands = 0;
        about.add_cmd("Support...", [&] { ++commands; });
        about.add_url("Web site", "https://example.invalid/");
        about.show();
        EXPECT_EQ(about.windowTitle(), "About Plotview");
        EXPECT_EQ(about.findChild<QLabel*>("AboutTitle")->text(), "<b>Plotview Server 5.10</b>");
        // Just the beginning is compared, so the test does not depend on what follows the dash.
        EXPECT_TRUE(about.findChild<QLabel*>("AboutCopyright")->text().startsWith("Copyright 2019-"));
        EXPECT_NE(about.findChild<QLabel*>("AboutLink:Web site"), nullptr);
        // Commands and links are found by a prefix and their own label, here "AboutCommand:" and
        // "Support...".
        about.findChild<QPushButton*>("AboutCommand:Support...")->click();
        EXPECT_EQ(commands, 1);
        about.findChild<QPushButton*>("AboutAgreement")->click();
        EXPECT_EQ(about.agreementShown, 1);
        auto* detailsButton = about.findChild<QPushButton*>("AboutDetails");
        // The button must exist exactly when it was offered; a hidden or disabled one would still
        // be found and fail here.
        ASSERT_EQ(detailsButton != nullptr, details);
        if (detailsButton) {
            EXPECT_EQ(detailsButton->text(), "Versions...");
            detailsButton->click();
            EXPECT_EQ(about.detailsShown, 1);
        }
        // The box is as large as its content: no empty bands between the texts, and every text whole.
        QApplication::processEvents();
        // Two pixels of slack are allowed over the height the layout asks for.
        EXPECT_LE(about.height(), about.sizeHint().height() + 2);
        for (QLabel* label : about.findChildren<QLabel*>()) {
            // The height of a wrapped text depends on its width, so it is asked for the width the
            // label really got; other labels have one fixed size.
            const int needed =
                label->wordWrap() ? label->heightForWidth(label->width()) : label->sizeHint().height();
            EXPECT_GE(label->height(), needed) << label->objectName().toStdString();
            // A wrapped label may be narrower than its size hint, since its text then takes more
            // lines; an unwrapped one would be cut off.
            if (!label->wordWrap()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->objectName().toStdString();
            }
        }
        // A second show builds nothing twice.
        about.hide();
        about.show();
        // Had the second show built the content again, two labels would carry this name.
        EXPECT_EQ(about.findChildren<QLabel*>("AboutTitle").size(), 1);
    }
}

} // namespace
