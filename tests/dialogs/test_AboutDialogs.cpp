// The about box and its text viewers.
#include "dialogs/AboutTextViewers.h"
#include "dialogs/XolAboutDialog.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTextEdit>

#include <memory>

namespace {

struct FileCaseT {
    const char* content; // null: no file
    const char* shown;
};

TEST(AboutTexts, FilesAreShownLineByLine) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const FileCaseT cases[] = {
        {"one\ntwo\nthree", "one\ntwo\nthree\n"},
        {"one\ntwo\n", "one\ntwo\n"},
        {"", ""},
    };
    for (const FileCaseT& c : cases) {
        const QString path = dir.filePath("notices.txt");
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write(c.content);
        file.close();
        EXPECT_EQ(pvs_about_file_text(path).toStdString(), c.shown) << c.content;
    }
    EXPECT_EQ(pvs_about_file_text(dir.filePath("none.txt")).toStdString(),
              ("Failed to open file " + dir.filePath("none.txt")).toStdString());
    EXPECT_EQ(pvs_about_file_text("").toStdString(), "Failed to open file ");
}

TEST(AboutBox, ShowsTheSuiteTheProgramAndItsCommands) {
    XolAboutDialog about("Xolvane", "Plotview");
    about.show();
    EXPECT_EQ(about.findChild<QLabel*>("AboutTitle")->text(), "<b>Xolvane 2020</b>");
    EXPECT_EQ(about.findChild<QLabel*>("AboutDescription")->text(),
              "Electronic Design Automation (EDA) Software");
    EXPECT_EQ(about.windowTitle(), "About Plotview");
    EXPECT_NE(about.findChild<QPushButton*>("AboutCommand:Copyright Notices"), nullptr);
    EXPECT_NE(about.findChild<QLabel*>("AboutLink:Technical Support"), nullptr);
    ASSERT_NE(about.findChild<QPushButton*>("AboutDetails"), nullptr);
    EXPECT_EQ(about.findChild<QPushButton*>("AboutDetails")->text(), "Version Details");
    EXPECT_FALSE(about.findChild<QLabel*>("AboutIcon")->pixmap(Qt::ReturnByValue).isNull())
        << "the program's icon is built in";
}

TEST(AboutBox, VersionDetailsShowOneViewerWhileItLives) {
    auto about = std::make_unique<XolAboutDialog>("Xolvane", "Plotview");
    about->show();
    QPushButton* details = about->findChild<QPushButton*>("AboutDetails");
    details->click();
    details->click();
    const auto viewers = about->findChildren<VersionDialog*>();
    ASSERT_EQ(viewers.size(), 1);
    EXPECT_EQ(viewers[0]->windowTitle(), "Version Information");
    EXPECT_FALSE(viewers[0]->textEdit()->toPlainText().isEmpty());
    // With the about box gone, its version viewer is gone and the next box makes a fresh one.
    about = std::make_unique<XolAboutDialog>("Xolvane", "Plotview");
    about->show();
    about->findChild<QPushButton*>("AboutDetails")->click();
    EXPECT_EQ(about->findChildren<VersionDialog*>().size(), 1);
}

TEST(AboutBox, CopyrightNoticesOpenOnceAndCloseByTheirButton) {
    qputenv("ABOUT_FILE", "/nonexistent/notices.txt");
    XolAboutDialog::showCopyrightNotices();
    XolAboutDialog::showCopyrightNotices();
    int open = 0;
    CopyrightAboutDialog* viewer = nullptr;
    for (QWidget* w : QApplication::topLevelWidgets())
        if (auto* v = qobject_cast<CopyrightAboutDialog*>(w); v && v->isVisible()) ++open, viewer = v;
    ASSERT_EQ(open, 1);
    EXPECT_EQ(viewer->windowTitle(), "Copyright Information");
    EXPECT_TRUE(viewer->textEdit()->toPlainText().startsWith("Failed to open file "));
    viewer->findChild<QDialogButtonBox*>("buttonBox")->button(QDialogButtonBox::Close)->click();
    EXPECT_FALSE(viewer->isVisible());
    delete viewer;
}

} // namespace
