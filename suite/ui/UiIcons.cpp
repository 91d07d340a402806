#include "ui/UiIcons.h"

#include <QFile>
#include <map>

namespace {

std::map<QString, QPixmap>& Registered() {
    static std::map<QString, QPixmap> icons;
    return icons;
}

// Where the application's resources keep icons; tried in this order, with and without ".png".
const char* const kResourceFolders[] = {":/icons/", ":/"};

} // namespace

void api_register_icon(const QString& name, const QPixmap& pixmap) {
    Registered()[name] = pixmap;
}

bool api_get_icon(QPixmap& pixmap, const QString& name, int size) {
    pixmap = QPixmap();
    if (name.isEmpty()) return false;
    auto it = Registered().find(name);
    if (it != Registered().end()) {
        pixmap = it->second;
    } else {
        for (const char* folder : kResourceFolders)
            for (const char* suffix : {"", ".png"}) {
                const QString path = QString(folder) + name + suffix;
                if (pixmap.isNull() && QFile::exists(path)) pixmap.load(path);
            }
    }
    if (!pixmap.isNull() && size > 0)
        pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return !pixmap.isNull();
}
