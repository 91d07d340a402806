// Template libraries on disk: where they are (the library list), the index file's lines (reading fields,
// building lines), the control file, and writing an index file with its read-only retry. Every dialog of
// the template browser derives from this class and reads and writes the libraries only through it.
#pragma once

#include <QDialog>
#include <QString>
#include <QStringList>

#include <functional>

namespace pvsTemplateBrowser {

class TemplateBaseC : public QDialog {
public:
    explicit TemplateBaseC(QWidget* parent);

    // The library entries "name|folder", from QY_TEMPLATE_BROWSER_PATH or the built-in list.
    static QStringList libraryPaths();
    static QString environmentValue(const char* name);
    static QString defaultLibraryPaths();

    static int recFieldCount(const QString& line);
    // Field i of an index line, stripped; 4 to 7 give their defaults when empty, 8 is the note.
    static QString recField(const QString& line, int i);
    static QString trimSpaces(const QString& text);
    static QString buildRecLine(const QString& old, const QString& name, const QString& description,
                                const QString& vendor, const QString& library, const QString& note);

    static bool confirmOverwrite(const QString& name);
    // Writes the whole index file (making a read-only one writable first); closes this dialog and makes
    // the control file on success; shows why and keeps the dialog open on failure.
    bool writeRecFile(const QString& path, const QString& content);
    static bool writeCtlFile(const QString& path);
    static void showRecReadOnlyError(const QString& path);
    static void showRecUnknownError(const QString& path);

    // Helpers shared by the browser's dialogs.
    // The library name of an entry (before the first "|") and its folder (after it, "\" made "/").
    static QString entryName(const QString& entry);
    static QString entryFolder(const QString& entry);
    // A template name without a final ".pvt".
    static QString withoutPvt(const QString& name);
    // The name a typed text saves under: without a final ".pvt" and without the blanks around it.
    static QString typedName(const QString& text);
    // The note a line holds, as the table shows it: field 4 of an older-layout line unless it is the
    // kind, else field 8.
    static QString lineNote(const QString& line);
    // The lines of an index file without their line ends; false when it cannot be read.
    static bool readRecLines(const QString& path, QStringList& lines);
    // Typed values go into "|"-separated lines unescaped: a "|" or a line break would break the line,
    // an empty name would make a line no template can own. The message naming the first bad field, or
    // empty when all may be written.
    static QString fieldProblem(const QString& name, const QString& description, const QString& vendor,
                                const QString& note, bool checkName = true);
    static void showFieldProblem(const QString& problem);

    // The folder an unset $QYVAXIM_DIR stands for in the built-in list: where the program is installed.
    static void setInstalledFolder(const QString& folder);
    // Tests stand in for a medium that refuses writes: the gate answers false for a path that may not be
    // written. Answers the gate installed before.
    using WriteGateT = std::function<bool(const QString& path)>;
    static WriteGateT setWriteGate(WriteGateT gate);
    static bool mayWrite(const QString& path);
};

} // namespace pvsTemplateBrowser
