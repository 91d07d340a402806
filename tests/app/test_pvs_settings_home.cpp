// The program's own files in one folder: what earlier versions kept under other names is taken over once.
#include "app/pvs_settings_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <gtest/gtest.h>

namespace {

void write(const QString& path, const QByteArray& text) {
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(text);
}

QByteArray read(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray("<none>");
}

TEST(SettingsHome, FormerFilesAreTakenOverOnceAndNeverOverwritten) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    const QDir config(home.path());
    write(config.filePath("qyvaximpvs/recent-files"), "/a.pvs\n");
    write(config.filePath("qyvaximpvs/qyvaximpvs.env"), "PVS_WIN_WIDTH=900\n");
    write(config.filePath("Xolvane/qyvaximpvs.conf"), "[Quick Start]\nPVS=true\n");

    EXPECT_EQ(pvs_adopt_former_settings(home.path()), 3);
    EXPECT_EQ(read(config.filePath("plotview/recent-files")), "/a.pvs\n");
    EXPECT_EQ(read(config.filePath("plotview/qyvaximpvs.env")), "PVS_WIN_WIDTH=900\n");
    EXPECT_EQ(read(config.filePath("plotview/plotview.conf")), "[Quick Start]\nPVS=true\n");
    // The former places stay as they were.
    EXPECT_EQ(read(config.filePath("qyvaximpvs/recent-files")), "/a.pvs\n");

    // Once the program's folder exists, later changes in the former places are not copied again.
    write(config.filePath("qyvaximpvs/recent-files"), "/b.pvs\n");
    EXPECT_EQ(pvs_adopt_former_settings(home.path()), 0);
    EXPECT_EQ(read(config.filePath("plotview/recent-files")), "/a.pvs\n");
}

TEST(SettingsHome, NothingFormerMakesNothing) {
    QTemporaryDir home;
    ASSERT_TRUE(home.isValid());
    EXPECT_EQ(pvs_adopt_former_settings(home.path()), 0);
    EXPECT_FALSE(QDir(home.filePath("plotview")).exists());
    EXPECT_EQ(pvs_adopt_former_settings(""), 0);
}

} // namespace
