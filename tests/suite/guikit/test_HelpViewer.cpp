// The help viewer steps back and forward through the pages seen, and its title names the page shown.
#include "guikit/HelpViewerC.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <QTextBrowser>
#include <QToolButton>
#include <gtest/gtest.h>

#include <fstream>
#include <string>

namespace {

class HelpViewerSteps : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        // The document title "Page one" differs from the body text "one", so a test can tell
        // whether the window was titled by topic or by document.
        for (const char* name : {"one", "two"}) {
            std::ofstream(Page(name).toStdString())
                << "<html><head><title>Page " << name << "</title></head><body><p>" << name
                << "</p></body></html>";
        }
        // A fresh viewer, without the pages earlier tests showed.
        HelpViewerC::Instance()->close();
        // The closed viewer is deleted by a posted event, which would otherwise wait for the event
        // loop. Sending it now makes the next Instance() create a new viewer with an empty
        // history.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        viewer = HelpViewerC::Instance();
        // The buttons belong to the new viewer, so they are looked up after it is made; a missing
        // one gives null.
        back = viewer->findChild<QToolButton*>("HelpBack");
        forward = viewer->findChild<QToolButton*>("HelpForward");
    }
    void TearDown() override { viewer->close(); }
    QString Page(const char* name) const { return dir.filePath(QString(name) + ".html"); }
    QString Shown() const { return viewer->browser()->toPlainText().trimmed(); }

    QTemporaryDir dir;
    HelpViewerC* viewer = nullptr;
    QToolButton* back = nullptr;
    QToolButton* forward = nullptr;
};

TEST_F(HelpViewerSteps, BackAndForwardRetraceThePagesWithTheirTopics) {
    ASSERT_NE(back, nullptr);
    ASSERT_NE(forward, nullptr);
    // The first page has nothing before or after it, so both buttons are disabled.
    viewer->ShowPage(Page("one"), "First Topic");
    EXPECT_FALSE(back->isEnabled());
    EXPECT_FALSE(forward->isEnabled());
    viewer->ShowPage(Page("two"), "Second Topic");
    EXPECT_EQ(viewer->windowTitle(), "Help - Second Topic");
    ASSERT_TRUE(back->isEnabled());

    // The topic is kept with the page: stepping back restores "First Topic", not the document's
    // own title "Page one".
    back->click();
    EXPECT_EQ(Shown(), "one");
    EXPECT_EQ(viewer->windowTitle(), "Help - First Topic");
    EXPECT_FALSE(back->isEnabled());
    ASSERT_TRUE(forward->isEnabled());

    forward->click();
    EXPECT_EQ(Shown(), "two");
    EXPECT_EQ(viewer->windowTitle(), "Help - Second Topic");
    EXPECT_FALSE(forward->isEnabled());
}

TEST_F(HelpViewerSteps, LinkedPageIsTitledByItsDocument) {
    viewer->ShowPage(Page("one"), "First Topic");
    // Setting the source on the browser bypasses ShowPage(), as following a link does. No topic
    // comes with it, so the title is taken from the document.
    viewer->browser()->setSource(QUrl::fromLocalFile(Page("two")));
    EXPECT_EQ(viewer->windowTitle(), "Help - Page two");
}

TEST_F(HelpViewerSteps, MissingPageSaysSoUnderItsTopic) {
    // This file was never written; the viewer shows a notice in its place and still uses the topic
    // as title.
    viewer->ShowPage(dir.filePath("gone.html"), "Gone Topic");
    EXPECT_TRUE(Shown().contains("is not installed"));
    EXPECT_EQ(viewer->windowTitle(), "Help - Gone Topic");
}

} // namespace
