#include "ui/UiIcons.h"

#include <QFile>
#include <QIcon>
#include <QStandardPaths>
#include <map>

namespace {

std::map<QString, QPixmap>& Registered() {
    static std::map<QString, QPixmap> icons;
    return icons;
}

// Where the application's resources keep icons; tried in this order, with and without ".png".
const char* const kResourceFolders[] = {":/icons/", ":/"};

// Icon themes looked in after the resources, in this order: the desktop's own, then the themes that
// tools/install-deps installs. Without a desktop Qt names no theme at all.
const char* const kThemes[] = {"breeze", "Adwaita"};
constexpr int kThemeIconSize = 32;

// Whether an icon theme is in use: set up on first use.
bool themed() {
    static const bool on = [] {
        // Platforms without a desktop theme (offscreen, minimal) search only the resources.
        QStringList paths = QIcon::themeSearchPaths();
        for (const QString& dir : QStandardPaths::locateAll(QStandardPaths::GenericDataLocation, "icons",
                                                            QStandardPaths::LocateDirectory))
            if (!paths.contains(dir)) paths << dir;
        QIcon::setThemeSearchPaths(paths);
        if (!QIcon::themeName().isEmpty() && QIcon::themeName() != QLatin1String("hicolor")) return true;
        for (const char* theme : kThemes) {
            QIcon::setThemeName(QString::fromLatin1(theme));
            if (QIcon::hasThemeIcon(QStringLiteral("zoom-in"))) return true;
        }
        return false;
    }();
    return on;
}

QPixmap themeIcon(const QString& name) {
    if (!themed() || !QIcon::hasThemeIcon(name)) return QPixmap();
    return QIcon::fromTheme(name).pixmap(kThemeIconSize, kThemeIconSize);
}

// The resource file of an icon, or "".
QString resourceIcon(const QString& name) {
    for (const char* folder : kResourceFolders)
        for (const char* suffix : {"", ".png"}) {
            const QString path = QString(folder) + name + suffix;
            if (QFile::exists(path)) return path;
        }
    return QString();
}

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
        if (const QString path = resourceIcon(name); !path.isEmpty()) pixmap.load(path);
        if (pixmap.isNull()) pixmap = themeIcon(name);
    }
    if (!pixmap.isNull() && size > 0)
        pixmap = pixmap.scaled(size, size, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    return !pixmap.isNull();
}

QIcon api_icon(const QString& name) {
    if (name.isEmpty()) return QIcon();
    if (auto it = Registered().find(name); it != Registered().end()) return QIcon(it->second);
    if (const QString path = resourceIcon(name); !path.isEmpty()) return QIcon(path);
    if (!themed() || !QIcon::hasThemeIcon(name)) return QIcon();
    return QIcon::fromTheme(name);
}
