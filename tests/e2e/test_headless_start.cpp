// Started with no display and no platform named, the program runs headless by itself and answers its
// parent; a platform named by hand is still the one it starts on.
#include "E2eProcess.h"
#include "SourceFolders.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <string>
#include <vector>

TEST(HeadlessStart, WithoutADisplayTheProgramRunsHeadlessAndAnswers) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY", "QT_QPA_PLATFORM", "ZSL_PATH"})
        env.remove(name);
    env.insert("HOME", dir.path());
    env.insert("PVS_CONFIG_DIR", dir.path() + "/config");
    env.insert("PVS_GEMX_DIR", dir.path() + "/gemx");
    env.insert("LSAN_OPTIONS", "detect_leaks=0");
    const QString document = kExamples + "/rectifier.pvs";
    const QStringList commands = {"SET_STANDALONE_CONTEXT", "OPEN_FILE " + document, "OPEN_FILE_LIST",
                                  "GET_PAGES " + document};

    const ProcessRun r =
        runProcess(PVS_PVSCTL, QStringList{"--program", PVS_PLOTVIEW, "send"} + commands, env, kSource);
    ASSERT_EQ(r.code, 0) << r.out << r.err;
    EXPECT_EQ(replies(r.out),
              (std::vector<std::string>{"8", "8", "8 1;" + document.toStdString(), "8 Output;Ripple"}))
        << r.out;

    // The platform the user names is kept, even where it cannot start.
    env.insert("QT_QPA_PLATFORM", "xcb");
    const ProcessRun named =
        runProcess(PVS_PVSCTL, {"--program", PVS_PLOTVIEW, "send", "SET_STANDALONE_CONTEXT"}, env);
    EXPECT_NE(named.code, 0) << named.out;
    EXPECT_NE(named.err.find("could not connect to display"), std::string::npos) << named.err;
}
