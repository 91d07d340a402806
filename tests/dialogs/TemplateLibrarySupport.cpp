#include "TemplateLibrarySupport.h"

#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTextStream>

#include <cstdlib>

void TemplateLibraryTest::SetUp() {
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, settingsDir.path());
    QSettings::setPath(QSettings::IniFormat, QSettings::UserScope, settingsDir.path());
    library.AnswerNothing("pvs_set_template_path_name");
    library.AnswerNothing("pvs_set_template_path_name_cancel");
}

void TemplateLibraryTest::TearDown() {
    unsetenv("QY_TEMPLATE_BROWSER_PATH");
}

QString TemplateLibraryTest::Folder(const QString& library) const {
    const QString folder = scratch.path() + "/" + library;
    QDir().mkpath(folder);
    return folder;
}

void TemplateLibraryTest::WriteIndex(const QString& library, const QStringList& lines,
                                     const QString& folder) const {
    QFile file((folder.isEmpty() ? Folder(library) : folder) + "/" + library + ".rec");
    ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QTextStream stream(&file);
    for (const QString& line : lines)
        stream << line << "\n";
}

void TemplateLibraryTest::WriteTemplates(const QString& library, const QStringList& names,
                                         const QString& folder) const {
    for (const QString& name : names) {
        QFile file((folder.isEmpty() ? Folder(library) : folder) + "/" + name + ".pvt");
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write("// template " + name.toUtf8() + "\n");
    }
}

QStringList TemplateLibraryTest::IndexLines(const QString& library, const QString& folder) const {
    QFile file((folder.isEmpty() ? scratch.path() + "/" + library : folder) + "/" + library + ".rec");
    if (!file.open(QIODevice::ReadOnly)) return {"<none>"};
    QStringList lines = QString::fromLocal8Bit(file.readAll()).split('\n');
    if (!lines.isEmpty() && lines.last().isEmpty()) lines.removeLast();
    return lines;
}

bool TemplateLibraryTest::TemplateExists(const QString& library, const QString& name) const {
    return QFile::exists(scratch.path() + "/" + library + "/" + name + ".pvt");
}

void TemplateLibraryTest::UseLibraries(const QStringList& entries) const {
    QStringList full;
    for (const QString& entry : entries)
        full << (entry.contains('|') ? entry : entry + "|" + Folder(entry));
    setenv("QY_TEMPLATE_BROWSER_PATH", full.join(';').toLocal8Bit().constData(), 1);
}
