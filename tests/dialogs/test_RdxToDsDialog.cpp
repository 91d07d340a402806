// The RDX-to-dataset dialog over a document: its form, the dataset file and alias it proposes, the
// entries it refuses (each named in a message, the dialog staying open with what the user typed), the
// replace question, and OK with a translation that succeeds or fails. The translation itself is a stand-in
// here; its own tests run the real one.
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dialogs/misc/PVrdxToDsDialogC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Gives each test a temporary folder with data and results below it, an empty document, and
// recorders in place of the message boxes and the translation. Tests set answer and
// translationError to steer the replies, then read shown and translations.
class RdxToDsDialog : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(dir.isValid());
        ASSERT_TRUE(QDir(dir.path()).mkpath("data"));
        ASSERT_TRUE(QDir(dir.path()).mkpath("results"));
        // Taken after the folders are made, since canonicalFilePath returns an empty string for a
        // path that does not exist. It also resolves links in the temporary path, so that the
        // expected strings can be compared with paths made canonical elsewhere.
        dataFolder = QFileInfo(dir.filePath("data")).canonicalFilePath();
        results = QFileInfo(dir.filePath("results")).canonicalFilePath();
        previous_ =
            pvs_set_message_answerer([this](PvsMessageKindE kind, const QString& title, const QString& text) {
                // The lambda reads answer when a message comes, not when it is installed, so a
                // test can change the reply between two dialogs.
                shown.push_back({int(kind), title.toStdString(), text.toStdString()});
                return answer;
            });
        // The translator is set on the class, not on one dialog, so it serves every dialog the
        // test creates.
        PVrdxToDsDialogC::SetTranslator(
            [this](const StringC& rdx, const StringC& dataset, StringC& error, bool& seen) {
                // Recorded before the result is decided, so a failed translation is listed as
                // well. An empty list therefore proves that the dialog never got as far as
                // translating.
                translations.push_back(rdx.str() + " -> " + dataset.str());
                error = StringC(translationError);
                // The error is reported as not yet seen by the user, and the dialog then shows the
                // text itself, as the failed translation test expects.
                seen = false;
                return translationError.empty() ? 1 : 0;
            });
    }
    // All three hooks outlive the test, while their lambdas refer to this fixture or to locals of
    // the test body. They have to be taken out here or the next caller would reach destroyed
    // objects.
    void TearDown() override {
        pvs_set_message_answerer(previous_);
        PVrdxToDsDialogC::SetTranslator({});
        PVrdxToDsDialogC::SetFileAsker({});
    }
    // The aliases belong to the document's dataset object. The dialogs get the same document, so
    // what a test adds here is what they find, and what they add is seen by AliasNames.
    PVdssObjC* Dss() { return doc.PageOwner()->GetDatasetObject(); }
    // An alias is made from a list of two strings, name first and file second. The list is built
    // from pointers to the fields, so the array has to stay alive through the call.
    void AddAlias(const QString& name, const QString& file) {
        PVvalT fields[] = {PVvalT::InitString(StringC(name.toStdString())),
                           PVvalT::InitString(StringC(file.toStdString()))};
        IterIdC it;
        ASSERT_TRUE(
            Dss()->GetNew("DatasetAlias", it, PVvalT::InitList({&fields[0], &fields[1]}), PVvalT::Null()));
    }
    // Returns the names in the order the dataset object iterates them, which the tests compare as
    // it is. Without aliases the result is empty.
    std::vector<std::string> AliasNames() {
        std::vector<std::string> names;
        IterIdC it;
        for (int ok = Dss()->GetFirst("DatasetAlias", it); ok && it.IsValid(); ok = Dss()->GetNext(it)) {
            PVvalT name;
            it.GetObject()->Get("expName", name);
            names.push_back(name.AsString().str());
        }
        return names;
    }
    // Replaces the field's text as the user would.
    static void Type(QLineEdit* edit, const QString& text) {
        // Key events are used instead of setText because a line edit emits textEdited only for
        // user input, and the dialog treats a typed dataset differently from a proposed one.
        // Selecting and deleting first means that typing an empty text really clears the field.
        edit->selectAll();
        QTest::keyClick(edit, Qt::Key_Delete);
        QTest::keyClicks(edit, text);
    }
    // Creates an empty file, because the canonical path exists only for a file that does. Calling
    // it again with the same name gives the same path, so it can also be used to write an
    // expectation.
    QString Rdx(const char* name) {
        QFile(dir.filePath(name)).open(QIODevice::WriteOnly);
        return QFileInfo(dir.filePath(name)).canonicalFilePath();
    }

    struct ShownT {
        int kind;
        std::string title;
        std::string text;
    };
    QTemporaryDir dir;
    QString dataFolder, results;
    PVobjC doc;
    std::vector<ShownT> shown;
    std::vector<std::string> translations;
    // Empty makes the translation succeed. Any other text makes it fail with that text as the
    // error.
    std::string translationError;
    // The reply to every message: in the replace question 0 stands for No and 1 for Yes.
    int answer = 0;

private:
    PvsMessageAnswererT previous_;
};

TEST_F(RdxToDsDialog, FormMatchesItsLayout) {
    PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
    EXPECT_EQ(dialog.windowTitle().toStdString(), "RDX to DS Translation");
    EXPECT_EQ(dialog.size(), QSize(450, 210));
    EXPECT_EQ(dialog.minimumWidth(), 450);
    EXPECT_EQ(dialog.maximumHeight(), 400);
    EXPECT_FALSE(dialog.windowFlags() & Qt::WindowContextHelpButtonHint);
    EXPECT_TRUE(dialog.ui_DsAliasCheckBox->isChecked());
    EXPECT_FALSE(dialog.ui_DsAliasCheckBox->isTristate());
    EXPECT_TRUE(dialog.ui_OkButton->isDefault());
    const std::vector<std::pair<QWidget*, const char*>> texts = {
        {dialog.ui_RdxLabel, "RDX File"},
        {dialog.ui_DsLabel, "Dataset File"},
        {dialog.ui_DsAliasLabel, "Alias Name"},
        {dialog.ui_RdxBrowserButton, "Browse..."},
        {dialog.ui_OkButton, "OK"},
        {dialog.ui_CancelButton, "Cancel"},
    };
    // The text is read as a property, which works for labels and buttons alike through a plain
    // QWidget pointer.
    for (const auto& [widget, text] : texts)
        EXPECT_EQ(widget->property("text").toString().toStdString(), text)
            << widget->objectName().toStdString();
    EXPECT_EQ(dialog.ui_DsAliasGroupBox->title().toStdString(), "Dataset Alias");
    EXPECT_FALSE(dialog.IsAccepted());
}

TEST_F(RdxToDsDialog, TheRdxFileProposesTheDatasetAndAUniqueAlias) {
    // "run" is taken by another alias, so the proposal is made unique from it.
    AddAlias("run", dir.filePath("elsewhere.ds"));
    const struct {
        const char* what;
        bool withDataFolder;
        QString rdx;
        QString dataset;
        bool aliasGroup;
    } cases[] = {
        // The base name ends at the first dot; the data folder takes the dataset, so no alias is needed.
        {"data folder", true, Rdx("run.1.rdx"), dataFolder + "/run.ds", false},
        // Without a data folder the dataset lies beside the RDX file and any folder asks for an alias.
        {"no data folder", false, Rdx("run.1.rdx"), QFileInfo(dir.path()).canonicalFilePath() + "/run.ds",
         true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        // The folder "missing" is never created, so the dialog has to do without a data folder in
        // the second case.
        PVrdxToDsDialogC dialog(nullptr, &doc, c.withDataFolder ? dataFolder : dir.filePath("missing"));
        dialog.SetRdxFileName(StringC(c.rdx.toStdString()));
        EXPECT_EQ(dialog.ui_DsLineEdit->text(), QDir::toNativeSeparators(c.dataset));
        // "run.1.rdx" gives the base name "run", which is taken, so a 1 is appended. The alias is
        // filled in even where its group is disabled.
        EXPECT_EQ(dialog.AliasName().toStdString(), "run1");
        EXPECT_EQ(dialog.ui_DsAliasGroupBox->isEnabled(), c.aliasGroup);
        // With the group disabled UseAlias is false, whatever name stands in the field.
        EXPECT_EQ(dialog.UseAlias(), c.aliasGroup);
    }
}

TEST_F(RdxToDsDialog, ADatasetThatHasAnAliasProposesThatAlias) {
    AddAlias("sweep", results + "/run.ds");
    PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
    // The first argument tells the two browsers apart: true when the dataset to save is asked for,
    // false for the RDX file. An empty string stands for a cancelled browser.
    PVrdxToDsDialogC::SetFileAsker(
        [this](bool save, const QString&, const QString&) { return save ? results + "/run.ds" : QString(); });
    QTest::mouseClick(dialog.ui_DsBrowserButton, Qt::LeftButton);
    EXPECT_EQ(dialog.AliasName().toStdString(), "sweep");
    EXPECT_TRUE(dialog.UseAlias());
}

TEST_F(RdxToDsDialog, CancellingTheRdxBrowserKeepsBothFields) {
    PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
    dialog.SetRdxFileName(StringC(Rdx("amp.rdx").toStdString()));
    // Read after the RDX file was set, so the dataset field already holds the proposal that the
    // cancelled browser must leave alone.
    const QString rdx = dialog.ui_RdxLineEdit->text(), dataset = dialog.ui_DsLineEdit->text();
    PVrdxToDsDialogC::SetFileAsker([](bool, const QString&, const QString&) { return QString(); });
    QTest::mouseClick(dialog.ui_RdxBrowserButton, Qt::LeftButton);
    EXPECT_EQ(dialog.ui_RdxLineEdit->text(), rdx);
    EXPECT_EQ(dialog.ui_DsLineEdit->text(), dataset);
}

// The typed name survives the browsing of next.rdx. Choosing browsed.ds in the dataset browser
// ends that protection, so last.rdx then replaces the field with a new proposal.
TEST_F(RdxToDsDialog, ATypedDatasetStopsProposalsUntilOneIsBrowsed) {
    PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
    Type(dialog.ui_DsLineEdit, results + "/mine.ds");
    QString next = Rdx("next.rdx");
    // The asker captures next by reference, so assigning to it later changes what the RDX browser
    // returns without installing another asker.
    PVrdxToDsDialogC::SetFileAsker(
        [&next](bool save, const QString&, const QString&) { return save ? QString() : next; });
    QTest::mouseClick(dialog.ui_RdxBrowserButton, Qt::LeftButton);
    EXPECT_EQ(dialog.ui_DsLineEdit->text().toStdString(),
              QDir::toNativeSeparators(results + "/mine.ds").toStdString());
    PVrdxToDsDialogC::SetFileAsker([this, &next](bool save, const QString&, const QString&) {
        return save ? results + "/browsed.ds" : next;
    });
    QTest::mouseClick(dialog.ui_DsBrowserButton, Qt::LeftButton);
    next = Rdx("last.rdx");
    QTest::mouseClick(dialog.ui_RdxBrowserButton, Qt::LeftButton);
    // The new proposal is back in the data folder. The folder of the browsed dataset is not
    // carried over.
    EXPECT_EQ(dialog.ui_DsLineEdit->text(), QDir::toNativeSeparators(dataFolder + "/last.ds"));
}

TEST_F(RdxToDsDialog, RefusedAliasesAreNamedAndTheDialogKeepsTheEntries) {
    AddAlias("taken", results + "/other.ds");
    // The limit is 64 characters, so 65 is the shortest alias that is too long. The last case
    // needs "taken" to belong to other.ds while the dialog's dataset is run.ds, since an alias of
    // the same dataset would be accepted.
    const struct {
        const char* what;
        QString alias;
        std::string named; // a text the message must hold
    } cases[] = {
        {"empty", "", "The alias name is empty."},
        {"over-long", QString(65, 'a'),
         "The alias \"" + std::string(65, 'a') + "\" is too long: an alias has at most 64"},
        {"not a name", "9lives", "\"9lives\" is not a valid name"},
        {"used for another dataset", "taken",
         "The alias \"taken\" is already used for the dataset \"" +
             QDir::toNativeSeparators(results + "/other.ds").toStdString() + "\"."},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
        dialog.SetRdxFileName(StringC(Rdx("run.rdx").toStdString()));
        // In the results folder an alias is required, so its name gets checked. No run.ds exists
        // there, so no replace question can add a second message.
        Type(dialog.ui_DsLineEdit, results + "/run.ds");
        Type(dialog.ui_DsAliasLineEdit, c.alias);
        const QString rdx = dialog.ui_RdxLineEdit->text(), dataset = dialog.ui_DsLineEdit->text();
        dialog.show();
        QTest::mouseClick(dialog.ui_OkButton, Qt::LeftButton);
        ASSERT_EQ(shown.size(), 1u);
        EXPECT_EQ(shown[0].title, "RDX Translation");
        EXPECT_NE(shown[0].text.find(c.named), std::string::npos) << shown[0].text;
        EXPECT_TRUE(dialog.isVisible());
        EXPECT_FALSE(dialog.IsAccepted());
        // The alias is checked before anything is translated, so a refusal leaves no dataset
        // behind.
        EXPECT_TRUE(translations.empty());
        EXPECT_EQ(dialog.ui_RdxLineEdit->text(), rdx);
        EXPECT_EQ(dialog.ui_DsLineEdit->text(), dataset);
        EXPECT_EQ(dialog.AliasName(), c.alias);
    }
    EXPECT_EQ(AliasNames(), std::vector<std::string>{"taken"});
}

TEST_F(RdxToDsDialog, OkTranslatesThenMakesTheAliasOnce) {
    AddAlias("same", results + "/run.ds");
    const struct {
        const char* what;
        QString alias;
        std::vector<std::string> aliases;
    } cases[] = {
        {"a new alias", "fresh", {"same", "fresh"}},
        // The alias already names this very dataset: it passes and nothing new is made.
        {"the dataset's own alias", "same", {"same"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        translations.clear();
        PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
        dialog.SetRdxFileName(StringC(Rdx("run.rdx").toStdString()));
        Type(dialog.ui_DsLineEdit, results + "/run.ds");
        Type(dialog.ui_DsAliasLineEdit, c.alias);
        dialog.show();
        QTest::mouseClick(dialog.ui_OkButton, Qt::LeftButton);
        // The translator here writes no file, so the second case meets no existing dataset and is
        // not asked about replacing one.
        EXPECT_TRUE(shown.empty());
        EXPECT_TRUE(dialog.IsAccepted());
        EXPECT_FALSE(dialog.isVisible());
        ASSERT_EQ(translations.size(), 1u);
        // The translator is given the path with forward slashes, in whatever form the field
        // displays it.
        EXPECT_EQ(translations[0], Rdx("run.rdx").toStdString() + " -> " + results.toStdString() + "/run.ds");
        EXPECT_EQ(AliasNames(), c.aliases);
        // The opener uses the dataset by its alias.
        EXPECT_TRUE(dialog.UseAlias());
        // Removes "fresh", the second alias in the iteration, so that the next case starts with
        // "same" alone and its expected list holds.
        if (c.aliases.size() > 1) {
            IterIdC it;
            Dss()->GetFirst("DatasetAlias", it);
            Dss()->GetNext(it);
            Dss()->SetIter("Delete", PVvalT::Null(), it, PVvalT::Null());
        }
    }
}

TEST_F(RdxToDsDialog, AFailedTranslationKeepsTheDialogOpenWithItsEntries) {
    translationError = "Rename of dataset failed. Source = a, Destination = b";
    PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
    dialog.SetRdxFileName(StringC(Rdx("run.rdx").toStdString()));
    // Outside the data folder, where the dataset takes an alias.
    Type(dialog.ui_DsLineEdit, results + "/run.ds");
    Type(dialog.ui_DsAliasLineEdit, "mine");
    const QString dataset = dialog.ui_DsLineEdit->text();
    dialog.show();
    QTest::mouseClick(dialog.ui_OkButton, Qt::LeftButton);
    ASSERT_EQ(shown.size(), 1u);
    EXPECT_EQ(shown[0].kind, int(PvsMessageKindE::CriticalE));
    EXPECT_EQ(shown[0].text, translationError);
    EXPECT_TRUE(dialog.isVisible());
    // The dialog must accept input again after the failure, so that the user can correct the
    // entries and retry.
    EXPECT_TRUE(dialog.isEnabled());
    EXPECT_FALSE(dialog.IsAccepted());
    EXPECT_EQ(dialog.ui_DsLineEdit->text(), dataset);
    EXPECT_EQ(dialog.AliasName().toStdString(), "mine");
    // The alias is made only after a successful translation, so a failure leaves none that points
    // to a dataset that was not written.
    EXPECT_TRUE(AliasNames().empty());
}

TEST_F(RdxToDsDialog, AnExistingDatasetIsReplacedOnlyWhenTheUserSaysSo) {
    // This is exactly the path the dialog proposes for run.rdx, so the dataset exists before OK is
    // clicked.
    QFile(dataFolder + "/run.ds").open(QIODevice::WriteOnly);
    const struct {
        const char* what;
        bool browsed;
        // In the browser case the reply is 0, which would refuse the replacement if the question
        // came. Acceptance there shows, together with the count of 0, that it was not asked.
        int answer;
        size_t questions;
        bool accepted;
    } cases[] = {
        {"No keeps it", false, 0, 1, false},
        {"Yes replaces it", false, 1, 1, true},
        // The save-file browser has asked already.
        {"chosen in the browser", true, 0, 0, true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        shown.clear();
        answer = c.answer;
        PVrdxToDsDialogC dialog(nullptr, &doc, dataFolder);
        dialog.SetRdxFileName(StringC(Rdx("run.rdx").toStdString()));
        if (c.browsed) {
            PVrdxToDsDialogC::SetFileAsker(
                [this](bool, const QString&, const QString&) { return dataFolder + "/run.ds"; });
            QTest::mouseClick(dialog.ui_DsBrowserButton, Qt::LeftButton);
        }
        dialog.show();
        QTest::mouseClick(dialog.ui_OkButton, Qt::LeftButton);
        // The count is asserted first because the text of the first message is read next, which
        // needs at least one.
        ASSERT_EQ(shown.size(), c.questions);
        if (c.questions) {
            EXPECT_EQ(shown[0].text, "The dataset exists. Do you want to replace it?");
        }
        EXPECT_EQ(dialog.IsAccepted(), c.accepted);
        EXPECT_EQ(dialog.isVisible(), !c.accepted);
        // In the data folder no alias is made.
        EXPECT_FALSE(dialog.UseAlias());
    }
}

} // namespace
