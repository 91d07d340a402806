// Where the program finds the files it ships with: an installation's copies, in whichever layout, before
// the sources it was built from; and, run from its build, the help viewer, the help server and the
// hot-key sets take the sources' copies unless a setting names another folder.
#include "app/pvs_data_folders.h"
#include "dialogs/misc/pvs_hotkey_sets.h"
#include "gemx/gemx.h"
#include "guikit/QtHelp.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <initializer_list>
#include <vector>

namespace {

const QString kSourceTree = QDir::cleanPath(PVS_SOURCE_DIR);

struct ShippedT {
    const char* installed;
    const char* inSources;
    const char* probe;
};
const ShippedT kShipped[] = {{"zsl", "zsl", "pvswin.zsl"},
                             {"doc/help", "docs/help", "index.html"},
                             {"config/HotkeyZSLFiles", "config/HotkeyZSLFiles", "Old_XOL_Hotkeys"}};

void placeProbe(const QString& folder, const QString& probe) {
    ASSERT_TRUE(QDir().mkpath(folder));
    QFile file(QDir(folder).filePath(probe));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
}

// Environment variables changed for one test and put back after it.
class SavedEnvironment {
public:
    explicit SavedEnvironment(std::initializer_list<const char*> names) {
        for (const char* name : names)
            saved_.push_back({name, qgetenv(name), qEnvironmentVariableIsSet(name)});
    }
    ~SavedEnvironment() {
        for (const auto& [name, value, set] : saved_)
            set ? qputenv(name, value) : qunsetenv(name);
    }

private:
    struct ValueT {
        const char* name;
        QByteArray value;
        bool set;
    };
    std::vector<ValueT> saved_;
};

TEST(DataFolders, InstalledCopiesComeBeforeTheSources) {
    // From the last place looked at to the first: each one placed wins over those placed before it.
    const struct {
        const char* layout;
        const char* below;
    } layouts[] = {{"an installation's share folder", "share/plotview/"},
                   {"a suite's tree", ""},
                   {"beside the program", "bin/"}};
    for (const ShippedT& s : kShipped) {
        QTemporaryDir tree;
        ASSERT_TRUE(tree.isValid());
        const QString bin = tree.filePath("bin");
        ASSERT_TRUE(QDir().mkpath(bin));
        const QStringList places = pvs_data_folder_candidates(bin, s.installed, s.inSources);
        ASSERT_EQ(places.size(), 5);
        if (QFileInfo::exists(QDir(places[3]).filePath(s.probe)))
            GTEST_SKIP() << "the program is installed on this machine, in " << places[3].toStdString();
        EXPECT_EQ(QDir::cleanPath(places[4]), kSourceTree + "/" + s.inSources);

        const QString sources = kSourceTree + "/" + s.inSources;
        EXPECT_EQ(pvs_find_data_folder(bin, s.installed, s.inSources, s.probe), sources) << s.installed;
        // A folder of that name without the file is not the one.
        ASSERT_TRUE(QDir().mkpath(tree.filePath(QString("share/plotview/") + s.installed)));
        EXPECT_EQ(pvs_find_data_folder(bin, s.installed, s.inSources, s.probe), sources) << s.installed;
        for (const auto& l : layouts) {
            const QString folder = tree.filePath(QString(l.below) + s.installed);
            placeProbe(folder, s.probe);
            EXPECT_EQ(pvs_find_data_folder(bin, s.installed, s.inSources, s.probe), QDir::cleanPath(folder))
                << s.installed << " " << l.layout;
        }
    }
    EXPECT_EQ(pvs_find_data_folder("/nonexistent/bin", "zsl", "no-such-folder", "pvswin.zsl"), QString());
}

TEST(DataFolders, RunFromTheBuildTheHelpAndHotKeySetsComeFromTheSources) {
    SavedEnvironment saved{"PVS_HELP_DIR", "QYVAXIM_DIR", "PVS_HELP_VIEWER"};
    qunsetenv("PVS_HELP_DIR");
    qunsetenv("QYVAXIM_DIR");
    qputenv("PVS_HELP_VIEWER", "true");
    pvs_use_data_folders();

    EXPECT_EQ(qt_help_get_help_file(), kSourceTree + "/docs/help");
    EXPECT_EQ(pvs_hotkey_set_folder(1), kSourceTree + "/config/HotkeyZSLFiles/Old_XOL_Hotkeys");
    EXPECT_EQ(pvs_hotkey_set_folder(2), kSourceTree + "/config/HotkeyZSLFiles/Interoperable_Tool_HotKeys");
    EXPECT_TRUE(QFileInfo::exists(pvs_hotkey_set_folder(1) + "/PDE_userv3mnu1.zsl"));
    // The help server starts: its folder holds the program's pages as one of its books.
    EXPECT_EQ(gemx_help_invoke(), 1) << gemx_help_get_error_message();

    // Settings that name the folders still come first.
    QTemporaryDir suite;
    ASSERT_TRUE(suite.isValid());
    qputenv("PVS_HELP_DIR", suite.path().toLocal8Bit());
    qputenv("QYVAXIM_DIR", suite.path().toLocal8Bit());
    EXPECT_EQ(qt_help_get_help_file(), suite.path());
    EXPECT_EQ(pvs_hotkey_set_folder(1), suite.path() + "/config/HotkeyZSLFiles/Old_XOL_Hotkeys");

    qt_help_set_default_folder(QString());
    gemx_help_set_default_folder(std::string());
    pvs_set_hotkey_sets_home(QString());
    gemx_help_kill();
}

} // namespace
