// Save, reopen, save: every example, the documents of tests/fixtures/resave (cases that once saved
// differently the second time) and documents mutated from the examples by fixed seeds are opened, shown
// and saved by the program under pvsctl, then the saved files are opened, shown and saved again; the two
// saves must be the same text apart from the time of the save. tools/resave-campaign runs the same check
// over thousands of mutated documents.
#include "E2eProcess.h"
#include "SavedText.h"
#include "PvsMutator.h"
#include "SourceFolders.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sstream>
#include <string>
#include <vector>

namespace {

// Mutated documents per example; the seeds are fixed, so every run checks the same documents.
constexpr int kMutationsPerExample = 3;

class ResaveRoundTrip : public WithExampleData<testing::Test> {
protected:
    struct DocumentT {
        QString file;     // its name in both rounds' folders
        std::string what; // where it comes from, for the failure message
    };

    void SetUp() override {
        WithExampleData::SetUp();
        if (IsSkipped() || HasFatalFailure()) return;
        ASSERT_TRUE(dir_.isValid());
        for (const char* round : {"one", "two"}) {
            ASSERT_TRUE(QDir(dir_.path()).mkpath(round));
            ASSERT_TRUE(QFile::link(kExamples + "/data", dir_.filePath(QString(round) + "/data")));
        }
    }

    // One program under pvsctl opens, shows, marks modified, saves and closes each document of the folder.
    ProcessRun Round(const QString& folder, const std::vector<DocumentT>& documents) {
        QStringList commands{"SET_STANDALONE_CONTEXT", "CHDIR " + folder};
        for (const DocumentT& d : documents) {
            const QString path = folder + "/" + d.file;
            commands << "OPEN_FILE " + path << "MAP_WIN"
                     << "RUN_ZSL set(get(get_pvs(), \"CurrentObject\"), \"PVOstateSet\", 1);"
                     << "SAVE_FILE " + path << "CLOSE_FILE " + path;
        }
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("QT_QPA_PLATFORM", "offscreen");
        env.insert("PVS_GEMX_DIR", dir_.path() + "/gemx");
        env.insert("HOME", dir_.path());
        env.remove("ZSL_PATH");
        env.insert("LSAN_OPTIONS", "detect_leaks=0");
        return runProcess(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "--timeout", "600", "send"} + commands,
                          env, folder);
    }

    void Write(const QString& path, const std::string& text) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(text.data(), qint64(text.size()));
    }

    QTemporaryDir dir_;
};

TEST_F(ResaveRoundTrip, ExamplesFixturesAndMutatedDocumentsSaveTheSameTextTwice) {
    const QString one = dir_.filePath("one"), two = dir_.filePath("two");
    std::vector<DocumentT> documents;
    std::vector<std::string> originals;
    auto add = [&](const std::string& text, const std::string& what) {
        const QString file = QString("d%1.pvs").arg(documents.size());
        Write(one + "/" + file, text);
        documents.push_back({file, what});
        originals.push_back(text);
    };
    const QStringList examples = QDir(kExamples).entryList({"*.pvs"}, QDir::Files);
    ASSERT_FALSE(examples.isEmpty());
    for (const QString& name : examples)
        add(e2e::SavedText(kExamples + "/" + name), name.toStdString());
    const QString fixtures = QString(PVS_FIXTURES) + "/resave";
    for (const QString& name : QDir(fixtures).entryList({"*.pvs"}, QDir::Files))
        add(e2e::SavedText(fixtures + "/" + name), "fixture " + name.toStdString());
    // Numbers at the ends of what a value holds find overflows, which the fuzz reproducers cover, and flag
    // words delete objects as undo does; here the documents keep to ordinary values.
    pvsmutate::OptionsT ordinary;
    ordinary.ordinary = true;
    for (int k = 0; k < kMutationsPerExample; ++k)
        for (int e = 0; e < examples.size(); ++e) {
            const uint64_t seed = uint64_t(k * examples.size() + e + 1);
            add(pvsmutate::Mutate(e2e::SavedText(kExamples + "/" + examples[e]), seed, ordinary),
                examples[e].toStdString() + " mutated by seed " + std::to_string(seed));
        }

    // A mutated document the program refuses makes pvsctl end with 1; every command is still answered.
    const ProcessRun first = Round(one, documents);
    ASSERT_NE(first.code, -1) << first.out << first.err;
    std::vector<DocumentT> saved;
    for (size_t i = 0; i < documents.size(); ++i) {
        const std::string text = e2e::SavedText(one + "/" + documents[i].file);
        // A mutated document may be refused whole; the examples and fixtures must save.
        if (text == originals[i]) {
            EXPECT_NE(documents[i].what.find("mutated"), std::string::npos) << documents[i].what << " was not saved";
            continue;
        }
        ASSERT_TRUE(QFile::copy(one + "/" + documents[i].file, two + "/" + documents[i].file));
        saved.push_back(documents[i]);
    }
    EXPECT_GE(saved.size(), documents.size() - size_t(examples.size())) << "most mutated documents save";

    const ProcessRun second = Round(two, saved);
    ASSERT_EQ(second.code, 0) << second.out << second.err;
    EXPECT_EQ(second.out.find("\n12 "), std::string::npos) << "every saved document opens again\n" << second.out;
    for (const DocumentT& d : saved)
        EXPECT_EQ(e2e::FirstDifference(e2e::WithoutSaveTime(e2e::SavedText(one + "/" + d.file), "DateAndTime\""),
                                   e2e::WithoutSaveTime(e2e::SavedText(two + "/" + d.file), "DateAndTime\"")),
                  std::string())
            << d.what;
}

} // namespace
