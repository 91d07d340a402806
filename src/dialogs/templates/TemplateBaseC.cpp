/*
 * Turns the library setting into "name|folder" entries, splits and builds the "|"-separated lines
 * of an index file, and writes that file back. The environment value goes before the built-in
 * list, which is filled in from the suite and home folders. The field readers and buildRecLine
 * rely on one field order (name, vendor, description, library, kind, status with note), so they
 * must change together. buildRecLine escapes nothing, so typed values have to pass fieldProblem
 * first. The installed folder and the write gate are static state shared by all instances.
 */
#include "dialogs/templates/TemplateBaseC.h"

#include "sys/astr.h"
#include "sys/gui_env.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QTextStream>

namespace pvsTemplateBrowser {

namespace {

const char* const kContext = "pvsTemplateBrowser::TemplateBaseC";

// The class has no Q_OBJECT, so tr() would look in QDialog's context; this names the context
// itself.
QString trBase(const char* text) {
    return QCoreApplication::translate(kContext, text);
}

// The built-in libraries, in list order: D is the suite's folder, H the user's home.
struct BuiltInLibraryT {
    const char* name;
    bool inHome;
    const char* folder;
};
constexpr BuiltInLibraryT kBuiltInLibraries[] = {
    {"Product", false, "/circuit/templates"},
    {"Customized", false, "/custom/circuit/templates"},
    {"User", true, "/qyvaxim/circuit/templates"},
    {"Quellvar_Customized", false, "/custom/quellvar/templates"},
    {"Quellvar_User", true, "/qyvaxim/quellvar/templates"},
    {"Em_Product", false, "/em/templates"},
    {"Em_Customized", false, "/custom/em/templates"},
    {"Em_User", true, "/qyvaxim/em/templates"},
};

// Held in a function so that it is constructed on first use, whatever the start-up order of other
// static objects.
QString& installedFolder() {
    static QString folder;
    return folder;
}

TemplateBaseC::WriteGateT& writeGate() {
    static TemplateBaseC::WriteGateT gate;
    return gate;
}

QString expand(const char* text) {
    char buffer[4090];
    if (gui_env_expand_str(text, buffer, sizeof buffer) != 0) return QString();
    return QString::fromLocal8Bit(buffer);
}

// Field i by position, unstripped; empty beyond the last "|".
QString rawField(const QString& line, int i) {
    int start = 0;
    // Each round moves start just past the next bar: in "a|b|c" with i = 2 it goes 0, 2, 4. No bar
    // follows there, so mid() gets the length -1 and takes the rest, "c".
    for (int n = 0; n < i; ++n) {
        start = line.indexOf('|', start);
        if (start < 0) return QString();
        ++start;
    }
    const int end = line.indexOf('|', start);
    return line.mid(start, end < 0 ? -1 : end - start);
}

// The box has no parent and does not delete itself on close: runBox reads the answer and then
// deletes it, so each box goes to runBox exactly once.
QMessageBox* messageBox(QMessageBox::Icon icon, const QString& title, const QString& text,
                        QMessageBox::StandardButtons buttons, QMessageBox::StandardButton defaultButton) {
    auto* box = new QMessageBox(icon, title, text, buttons);
    box->setDefaultButton(defaultButton);
    box->setWindowIcon(QIcon(":/icons/pvsicon32"));
    box->setModal(true);
    box->setAttribute(Qt::WA_DeleteOnClose, false);
    return box;
}

int runBox(QMessageBox* box) {
    const int answer = box->exec();
    delete box;
    return answer;
}

// The gate is asked before open(), because opening with Truncate already empties the file.
bool openForWriting(QFile& file, const QString& path) {
    if (!TemplateBaseC::mayWrite(path)) return false;
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate);
}

} // namespace

TemplateBaseC::TemplateBaseC(QWidget* parent) : QDialog(parent) {}

QStringList TemplateBaseC::libraryPaths() {
    QString text = environmentValue("QY_TEMPLATE_BROWSER_PATH");
    if (text.isEmpty()) text = defaultLibraryPaths();
    // Empty parts stay in the list: "A|/a;;B|/b" gives three entries, so readers must cope with an
    // entry that has no name.
    return text.split(';', Qt::KeepEmptyParts);
}

QString TemplateBaseC::environmentValue(const char* name) {
    QString value;
    if (char* found = astr_get_environment_value("qyvaximbrowser", name, 4)) {
        value = QString::fromLocal8Bit(found);
        astr_free_string(found);
    }
    return value;
}

QString TemplateBaseC::defaultLibraryPaths() {
    QString suite = expand("$QYVAXIM_DIR");
    // The installed folder steps in only when the variable gives nothing, so setInstalledFolder
    // has to run before the list is built.
    if (suite.isEmpty()) suite = installedFolder();
    const QString home = expand("$HOME");
    QStringList entries;
    for (const BuiltInLibraryT& library : kBuiltInLibraries) {
        // Without a home folder these entries are left out, as their paths would start at the file
        // system root. With "/home/u" the first one reads
        // "User|/home/u/qyvaxim/circuit/templates".
        if (library.inHome && home.isEmpty()) continue;
        entries << QString::fromLatin1(library.name) + "|" + (library.inHome ? home : suite) +
                       QString::fromLatin1(library.folder);
    }
    return entries.join(';');
}

int TemplateBaseC::recFieldCount(const QString& line) {
    const int bars = line.count('|');
    // Up to five bars, each bar is taken to close a field; beyond that the bars separate fields.
    // So 5 bars give 5 fields and 7 bars give 8.
    return bars > 5 ? bars + 1 : bars;
}

QString TemplateBaseC::recField(const QString& line, int i) {
    // The note shares field 5 with the status, behind the first comma: "Available,low noise, new"
    // gives "low noise, new". Without a comma the result is a null string, not just an empty one.
    if (i == 8) {
        const QString status = trimSpaces(rawField(line, 5));
        const int comma = status.indexOf(',');
        return comma < 0 ? QString() : status.mid(comma + 1);
    }
    QString field = trimSpaces(rawField(line, i));
    switch (i) {
    case 4:
        return field.isEmpty() ? QStringLiteral("PVS_Templates") : field;
    case 5: {
        const int comma = field.indexOf(',');
        if (comma >= 0) field = field.left(comma);
        return field.isEmpty() ? QStringLiteral("Available") : field;
    }
    case 6:
    case 7:
        return field.isEmpty() ? QStringLiteral("N/A") : field;
    default:
        return field;
    }
}

// Strips blanks only; tabs and other white space stay.
QString TemplateBaseC::trimSpaces(const QString& text) {
    int end = text.size();
    while (end > 0 && text[end - 1] == ' ')
        --end;
    int start = 0;
    while (start < end && text[start] == ' ')
        ++start;
    return text.mid(start, end - start);
}

// Writes vendor before description, although the parameters come the other way round. Fields 4 to
// 7 are carried over from old except for the note, and an empty old yields the defaults through
// recField. Name "amp", description "Gain", vendor "V", library "User" and note "x" with an empty
// old give "amp | V | Gain | User | PVS_Templates | Available,x | N/A | N/A".
QString TemplateBaseC::buildRecLine(const QString& old, const QString& name, const QString& description,
                                    const QString& vendor, const QString& library, const QString& note) {
    const QString bar = QStringLiteral(" | ");
    QString line = name + bar + vendor + bar + description + bar + library + bar;
    // Five bars mark the older layout, where field 4 may hold a note instead of the kind; copying
    // it would put the old note in the kind's place.
    const bool older = old.count('|') == 5;
    line += older ? QStringLiteral("PVS_Templates") : recField(old, 4);
    line += bar + (older ? QStringLiteral("Available") : recField(old, 5));
    if (!note.isEmpty()) line += "," + note;
    line += bar + (older ? QStringLiteral("N/A") : recField(old, 6));
    line += bar + (older ? QStringLiteral("N/A") : recField(old, 7));
    return line;
}

// Anything but Yes gives false, Escape included. Yes is the default button, so Enter agrees to
// overwrite.
bool TemplateBaseC::confirmOverwrite(const QString& name) {
    QMessageBox* box = messageBox(QMessageBox::Question, trBase("Template Exists"),
                                  trBase("Overwrite existing template \"") + name + "\"?",
                                  QMessageBox::Yes | QMessageBox::No, QMessageBox::Yes);
    return runBox(box) == QMessageBox::Yes;
}

bool TemplateBaseC::writeRecFile(const QString& path, const QString& content) {
    QFile file(path);
    if (!openForWriting(file, path)) {
        // A file that is not there or cannot even be read is not treated as read-only, so its
        // permissions are left alone.
        if (!file.open(QIODevice::ReadOnly)) {
            showRecUnknownError(path);
            return false;
        }
        file.close();
        // The order matters: a path the gate refuses must not have its permissions changed, and
        // the second open needs the owner's write permission in place.
        const bool writable = mayWrite(path) &&
                              file.setPermissions(file.permissions() | QFileDevice::WriteOwner) &&
                              openForWriting(file, path);
        if (!writable) {
            showRecReadOnlyError(path);
            return false;
        }
    }
    QTextStream stream(&file);
    stream << content;
    close();
    writeCtlFile(path);
    // The stream may still hold text in its buffer, which must reach the file before the file is
    // closed.
    stream.flush();
    file.close();
    return file.error() == QFileDevice::NoError;
}

// Leaves an existing control file as it is. The cuts rely on a path with a three-letter extension:
// "/lib/User.rec" gives "/lib/User.ctl", whose line names "User" and "User.rec".
bool TemplateBaseC::writeCtlFile(const QString& path) {
    const QString control = path.left(path.size() - 3) + "ctl";
    if (QFileInfo::exists(control)) return true;
    const int cut = std::max(path.lastIndexOf('/'), path.lastIndexOf('\\'));
    const QString base = path.mid(cut + 1);
    const QString library = base.left(base.size() - 4);
    QFile file(control);
    if (!openForWriting(file, control)) return true;
    QTextStream stream(&file);
    stream << "#@ \t" << library << " \t" << library << ".rec\n";
    return true;
}

void TemplateBaseC::showRecReadOnlyError(const QString& path) {
    runBox(messageBox(QMessageBox::Warning, trBase("Template Browser File Readonly"),
                      trBase("The Template Browser rec file") + ":\n\n    " + path + "\n\n" +
                          trBase("is readonly and can't be written to. Please manually add\n") +
                          trBase("write permission to the file and try again."),
                      QMessageBox::Ok, QMessageBox::Ok));
}

void TemplateBaseC::showRecUnknownError(const QString& path) {
    runBox(messageBox(QMessageBox::Critical, trBase("Template Browser File Unknown Error"),
                      trBase("The Template Browser rec file") + ":\n\n    " + path + "\n\n" +
                          trBase("can not be updated for some unknown reason. Please verify that\n") +
                          trBase("file exists and can be written to."),
                      QMessageBox::Ok, QMessageBox::Ok));
}

QString TemplateBaseC::entryName(const QString& entry) {
    const int bar = entry.indexOf('|');
    return bar < 0 ? entry : entry.left(bar);
}

QString TemplateBaseC::entryFolder(const QString& entry) {
    const int bar = entry.indexOf('|');
    return bar < 0 ? QString() : entry.mid(bar + 1).replace('\\', '/');
}

QString TemplateBaseC::withoutPvt(const QString& name) {
    // Only the extension goes: ".pvt" inside a name ("n.pvtx") is part of it.
    return name.endsWith(QLatin1String(".pvt")) ? name.chopped(4) : name;
}

QString TemplateBaseC::typedName(const QString& text) {
    // The index's readers strip the blanks around a name, so a name kept with them would no longer find
    // its file.
    return trimSpaces(withoutPvt(trimSpaces(text)));
}

QString TemplateBaseC::lineNote(const QString& line) {
    // recField fills an empty field 4 with the kind, so an empty field and a real kind both come
    // out as no note.
    if (line.count('|') == 5) {
        const QString note = recField(line, 4);
        return note == QLatin1String("PVS_Templates") ? QString() : note;
    }
    return recField(line, 8);
}

// The list is emptied first, so a failed read leaves no lines of an earlier file in it.
bool TemplateBaseC::readRecLines(const QString& path, QStringList& lines) {
    lines.clear();
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) return false;
    QTextStream stream(&file);
    QString line;
    while (stream.readLineInto(&line))
        lines << line;
    return true;
}

QString TemplateBaseC::fieldProblem(const QString& name, const QString& description, const QString& vendor,
                                    const QString& note, bool checkName) {
    const struct {
        const char* label;
        const QString& text;
        bool isName;
    } fields[] = {{"Name", name, true},
                  {"Description", description, false},
                  {"Vendor", vendor, false},
                  {"Note", note, false}};
    for (const auto& field : fields) {
        if (field.isName && !checkName) continue;
        const QString label = QCoreApplication::translate(kContext, field.label);
        // The name is tested as it would be saved: blanks alone or just ".pvt" come out empty
        // here.
        if (field.isName && typedName(field.text).isEmpty())
            return label + trBase(": a template needs a name.");
        if (field.text.contains('|'))
            return label +
                   trBase(": the character \"|\" separates the fields of the library's index file and "
                          "cannot be part of a value.");
        if (field.text.contains('\n') || field.text.contains('\r'))
            return label + trBase(": a line break cannot be part of a value.");
        if (field.isName && (field.text.contains('/') || field.text.contains('\\')))
            return label + trBase(": a template name cannot hold \"/\" or \"\\\", it names a file in the "
                                  "library's folder.");
    }
    return QString();
}

void TemplateBaseC::showFieldProblem(const QString& problem) {
    runBox(messageBox(QMessageBox::Warning, trBase("Template Not Saved"), problem, QMessageBox::Ok,
                      QMessageBox::Ok));
}

void TemplateBaseC::setInstalledFolder(const QString& folder) {
    installedFolder() = folder;
}

TemplateBaseC::WriteGateT TemplateBaseC::setWriteGate(WriteGateT gate) {
    WriteGateT previous = writeGate();
    writeGate() = std::move(gate);
    return previous;
}

bool TemplateBaseC::mayWrite(const QString& path) {
    return !writeGate() || writeGate()(path);
}

} // namespace pvsTemplateBrowser
