// Test entry point: a headless QApplication lives for the whole run, so timers, images and widgets work.
// Every test program runs with its own home, configuration, data and settings folders, so no test reads
// or writes the user's own settings (recent files, dialog layouts, defaults files), nor do the programs
// the tests start, which inherit them.
#include <QApplication>
#include <QDir>
#include <QTemporaryDir>
#include <gmock/gmock.h>

#include <cstdlib>

int main(int argc, char** argv) {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir home(QDir::tempPath() + "/pvs-test-home-XXXXXX");
    if (!home.isValid()) {
        std::fprintf(stderr, "tests: cannot make a home folder for the run under %s\n",
                     qPrintable(QDir::tempPath()));
        return 1;
    }
    const struct {
        const char* variable;
        const char* folder;
    } folders[] = {{"HOME", ""},
                   {"XDG_CONFIG_HOME", "/.config"},
                   {"XDG_DATA_HOME", "/.local/share"},
                   {"XDG_CACHE_HOME", "/.cache"},
                   {"XDG_STATE_HOME", "/.local/state"},
                   {"PVS_CONFIG_DIR", "/.config/plotview"},
                   {"PVS_SETTINGS_DIR", "/.config/settings"}};
    for (const auto& f : folders) {
        const QString path = home.path() + f.folder;
        QDir().mkpath(path);
        setenv(f.variable, QFile::encodeName(path).constData(), 1);
    }
    QApplication app(argc, argv);
    ::testing::InitGoogleMock(&argc, argv);
    return RUN_ALL_TESTS();
}
