// The framework's file dialogs: the words answer the chosen file's absolute path or NULL, through Qt's
// file dialog or an installed answerer.
#include "UiTestSupport.h"

#include "ui/UiFileDialogs.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QLineEdit>
#include <QTemporaryDir>
#include <QThread>
#include <QTimer>
#include <gtest/gtest.h>

using uitest::Value;

namespace {

class FileDialogsTest : public ::testing::Test {
protected:
    void SetUp() override {
        uitest::SetUp();
        ASSERT_TRUE(dir_.isValid());
    }
    void TearDown() override { api_set_file_dialog_answerer(nullptr); }
    QTemporaryDir dir_;
};

TEST_F(FileDialogsTest, WordsPassTheRequestAndAnswerThePathOrNull) {
    std::vector<UiFileRequestT> asked;
    QString answer = "/data/amp.pvs";
    api_set_file_dialog_answerer([&](const UiFileRequestT& r) {
        asked.push_back(r);
        return answer;
    });
    EXPECT_EQ(Value("api_file_open_dialog(\"Open\", \"/data\", \"Documents (*.pvs)\")"), "\"/data/amp.pvs\"");
    EXPECT_EQ(Value("api_file_save_dialog(\"Save As\", \"/w\", \"amp.pvs\")"), "\"/data/amp.pvs\"");
    answer.clear();
    EXPECT_EQ(Value("api_file_open_dialog(\"Open\", NULL)"), "NULL");
    ASSERT_EQ(asked.size(), 3u);
    EXPECT_EQ(asked[0].kind, UiFileRequestT::OpenE);
    EXPECT_EQ(asked[0].title, "Open");
    EXPECT_EQ(asked[0].directory, "/data");
    EXPECT_EQ(asked[0].filter, "Documents (*.pvs)");
    EXPECT_EQ(asked[1].kind, UiFileRequestT::SaveE);
    EXPECT_EQ(asked[1].directory, "/w");
    EXPECT_EQ(asked[1].proposed, "amp.pvs");
    EXPECT_EQ(asked[1].filter, "");
    EXPECT_EQ(asked[2].directory, "");
}

TEST_F(FileDialogsTest, WrongArgumentsShowNoDialog) {
    int asked = 0;
    api_set_file_dialog_answerer([&](const UiFileRequestT&) {
        ++asked;
        return QString("/x");
    });
    for (const char* call :
         {"api_file_open_dialog()", "api_file_open_dialog(3, \"/d\")", "api_file_open_dialog(\"Open\", 4)",
          "api_file_save_dialog(\"Save\", \"/d\", 5)"})
        EXPECT_EQ(Value(call), "NULL") << call;
    EXPECT_EQ(asked, 0);
}

enum class AnswerE { CancelE, TypeE, AsProposedE };

// Answers the file dialog that the next exec() shows as a user would, once it is up: cancels it, or types
// the name of a file in the dialog's folder, or leaves the name it proposes, and presses its Open or Save
// button.
void AnswerNextFileDialog(AnswerE answer, const QString& name = QString()) {
    QTimer::singleShot(20, [answer, name] {
        auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
        // Only once the dialog runs its own event loop: an answer given while it is still being shown
        // would be lost.
        if (!dialog || !dialog->isVisible() || QThread::currentThread()->loopLevel() < 1) {
            AnswerNextFileDialog(answer, name);
            return;
        }
        if (answer == AnswerE::CancelE) {
            dialog->reject();
            return;
        }
        if (answer == AnswerE::TypeE)
            if (auto* edit = dialog->findChild<QLineEdit*>("fileNameEdit")) edit->setText(name);
        auto* buttons = dialog->findChild<QDialogButtonBox*>();
        if (!buttons) return;
        for (QAbstractButton* b : buttons->buttons())
            if (buttons->buttonRole(b) == QDialogButtonBox::AcceptRole) b->click();
    });
}

TEST_F(FileDialogsTest, QtDialogAnswersTheAbsolutePathOrACancel) {
    QFile existing(dir_.filePath("amp.pvs"));
    ASSERT_TRUE(existing.open(QIODevice::WriteOnly));
    existing.close();
    const std::string folder = "\"" + dir_.path().toStdString() + "\"";

    AnswerNextFileDialog(AnswerE::TypeE, "amp.pvs");
    EXPECT_EQ(Value("api_file_open_dialog(\"Open\", " + folder + ", \"Documents (*.pvs)\")"),
              "\"" + dir_.filePath("amp.pvs").toStdString() + "\"");
    AnswerNextFileDialog(AnswerE::CancelE);
    EXPECT_EQ(Value("api_file_open_dialog(\"Open\", " + folder + ")"), "NULL");
    // A save proposes its file, which need not exist yet.
    AnswerNextFileDialog(AnswerE::AsProposedE);
    EXPECT_EQ(Value("api_file_save_dialog(\"Save As\", " + folder + ", \"new.pvs\")"),
              "\"" + dir_.filePath("new.pvs").toStdString() + "\"");
    AnswerNextFileDialog(AnswerE::CancelE);
    EXPECT_EQ(Value("api_file_save_dialog(\"Save As\", " + folder + ", \"amp.pvs\")"), "NULL");
}

} // namespace
