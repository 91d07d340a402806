// Template libraries in a temporary folder for the template browser's tests: library folders with index
// lines and template files, the library list pointed at them, the settings in a folder of the test's own,
// and the script library's two template functions answered.
#pragma once

#include "FakeScriptLibrary.h"

#include <QString>
#include <QStringList>
#include <QTemporaryDir>

#include <gtest/gtest.h>

class TemplateLibraryTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // The folder of a library (made on demand), inside the temporary folder.
    QString Folder(const QString& library) const;
    // Writes the index file of the library with these lines (each ended by a line feed).
    void WriteIndex(const QString& library, const QStringList& lines,
                    const QString& folder = QString()) const;
    // Writes template files (empty scripts) into the library's folder.
    void WriteTemplates(const QString& library, const QStringList& names,
                        const QString& folder = QString()) const;
    QStringList IndexLines(const QString& library, const QString& folder = QString()) const;
    bool TemplateExists(const QString& library, const QString& name) const;
    // Points the library list at "name|folder" entries; a name alone gets its folder in the scratch
    // folder.
    void UseLibraries(const QStringList& entries) const;

    QTemporaryDir scratch;
    QTemporaryDir settingsDir;
    FakeScriptLibrary library;
};
