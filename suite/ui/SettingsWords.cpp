// ZSL words of the application's settings: small named lists of texts kept across runs, one file per
// name in the settings folder (the environment's PVS_SETTINGS_DIR, else the user's configuration folder
// followed by the application's name).
#include "ui/ApplicationC.h"
#include "ui/UiWords.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>
#include <QStandardPaths>

namespace ui {

namespace {

QString SettingsFolder() {
    const QString given = qEnvironmentVariable("PVS_SETTINGS_DIR");
    if (!given.isEmpty()) return given;
    const ApplicationC* app = ApplicationC::Instance();
    const QString name = app ? QString::fromStdString(app->name()) : QStringLiteral("zsl");
    return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + "/" + name;
}

// The file of a setting; false for names that are not a plain file name.
bool SettingFile(int i, QString& path) {
    QString name;
    if (!QTextArg(i, name) || name.isEmpty() || name.startsWith('.') || name.contains('/') ||
        name.contains('\\'))
        return false;
    path = SettingsFolder() + "/" + name;
    return true;
}

// api_read_settings_list(name): the texts stored under the name, one per line; an empty list when
// nothing is stored or the file cannot be read.
AvalT* ReadSettingsList() {
    QString path;
    if (!SettingFile(0, path)) return nullptr;
    QFile file(path);
    QStringList items;
    if (file.open(QIODevice::ReadOnly | QIODevice::Text))
        while (!file.atEnd()) {
            const QString line = QString::fromLocal8Bit(file.readLine()).remove('\n');
            if (!line.isEmpty()) items << line;
        }
    return TextList(items);
}

// api_write_settings_list(name, list of texts): replaces what is stored under the name as a whole, or
// leaves it as it was; TRUE when written. Texts with line breaks cannot be stored.
AvalT* WriteSettingsList() {
    QString path;
    QStringList items;
    if (!SettingFile(0, path) || !TextListArg(1, items)) return nullptr;
    for (const QString& item : items)
        if (item.contains('\n') || item.contains('\r')) return Truth(false);
    if (!QDir().mkpath(SettingsFolder())) return Truth(false);
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Text)) return Truth(false);
    for (const QString& item : items)
        file.write(item.toLocal8Bit() + '\n');
    return Truth(file.commit());
}

const AutilWordRowT kWords[] = {
    {"api_read_settings_list", AutilFunctionE, {.function = ReadSettingsList}, {}},
    {"api_write_settings_list", AutilFunctionE, {.function = WriteSettingsList}, {}},
};

} // namespace

std::span<const AutilWordRowT> SettingsWords() {
    return kWords;
}

} // namespace ui
