#include "app/pvs_settings_home.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// Where earlier versions kept the program's files, relative to the configuration folder, and the name
// each file takes in the program's folder (empty: the same name).
struct FormerPlaceT {
    const char* path;
    bool folder;
    const char* newName;
};

const FormerPlaceT kFormerPlaces[] = {
    {"qyvaximpvs", true, ""},
    {"Xolvane/qyvaximpvs.conf", false, "plotview.conf"},
};

int copyFile(const QString& from, const QString& to) {
    return !QFile::exists(to) && QFile::copy(from, to) ? 1 : 0;
}

} // namespace

int pvs_adopt_former_settings(const QString& configHome) {
    if (configHome.isEmpty()) return 0;
    const QDir home(configHome);
    const QString own = home.filePath(kPvsFilesName);
    if (QFileInfo::exists(own)) return 0;
    int copied = 0;
    for (const FormerPlaceT& place : kFormerPlaces) {
        const QString from = home.filePath(place.path);
        if (!QFileInfo::exists(from)) continue;
        if (!QDir().mkpath(own)) return copied;
        if (!place.folder) {
            copied += copyFile(from, QDir(own).filePath(place.newName));
            continue;
        }
        for (const QFileInfo& file : QDir(from).entryInfoList(QDir::Files | QDir::Hidden))
            copied += copyFile(file.filePath(), QDir(own).filePath(file.fileName()));
    }
    return copied;
}
