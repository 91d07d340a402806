/*
 * Fills the template table's model from the library entries. For each entry buildTemplateModel
 * lists the folder, reads the index file, makes rows of the lines whose file exists, and then adds
 * plain rows for the files no line named. The rows gather in two lists across all libraries and
 * reach the model through addRows at the end. Trouble with one library is noted in its state and
 * does not stop the others.
 */
#include "dialogs/templates/TemplateModelBuilder.h"

#include "dialogs/templates/TemplateBaseC.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <QStandardItemModel>

namespace pvsTemplateBrowser {

namespace {

QString tr(const char* text) {
    return QCoreApplication::translate("pvsTemplateBrowser::TemplateDialog", text);
}

struct RowT {
    std::vector<QString> cells = std::vector<QString>(TemplateColumnCountE); // a null text: no item
    QString home;                                                            // the library that holds it
};

void addRows(QStandardItemModel& model, const std::vector<RowT>& rows) {
    const int first = model.rowCount();
    // The rows are made in one go and filled afterwards; first keeps the second call's rows below
    // those of the first call.
    model.setRowCount(first + int(rows.size()));
    for (size_t r = 0; r < rows.size(); ++r) {
        for (int c = 0; c < TemplateColumnCountE; ++c)
            if (!rows[r].cells[c].isNull()) model.setItem(first + int(r), c, new QStandardItem(rows[r].cells[c]));
        if (QStandardItem* library = model.item(first + int(r), LibraryColumnE))
            library->setData(rows[r].home, HomeLibraryRole);
    }
}

} // namespace

// The labels are assigned by position, so a column added to TemplateColumnE needs its text at the
// same place here.
QStringList templateColumnHeaders() {
    return {"Name", "Description", "Vendor", "Library", "Path", "Note", "InternalPath"};
}

std::vector<LibraryStateT> buildTemplateModel(QStandardItemModel& model, const QStringList& libraries) {
    model.setColumnCount(TemplateColumnCountE);
    model.setHorizontalHeaderLabels(templateColumnHeaders());
    std::vector<RowT> listedRows, unlistedRows;
    std::vector<LibraryStateT> states(libraries.size());
    for (int e = 0; e < libraries.size(); ++e) {
        const QString name = TemplateBaseC::entryName(libraries[e]);
        const QString folder = TemplateBaseC::entryFolder(libraries[e]);
        LibraryStateT& state = states[e];
        const QFileInfo folderInfo(folder);
        // A QDir with an empty path means the current folder, so an empty folder is tested for
        // before anything is listed.
        QDir dir(folder);
        // The folder is listed once: each index line is then looked up among its files.
        const QStringList files =
            folder.isEmpty() ? QStringList() : dir.entryList({"*.pvt"}, QDir::Files, QDir::Unsorted);
        const QSet<QString> fileSet(files.begin(), files.end());
        if (folder.isEmpty() || !folderInfo.exists()) {
            state.missing = true;
            state.problem = tr("The folder \"%1\" does not exist.").arg(folder);
        } else if (!folderInfo.isDir() || !folderInfo.isReadable() || !folderInfo.isExecutable()) {
            state.problem = tr("The folder \"%1\" cannot be read.").arg(folder);
        }
        const QString index = folder + "/" + name + ".rec";
        QStringList lines;
        // A library without an index file is no problem; one whose index exists but cannot be read
        // is, unless a folder problem is already noted.
        if (!TemplateBaseC::readRecLines(index, lines) && QFileInfo::exists(index) && state.problem.isEmpty())
            state.problem = tr("The index file \"%1\" cannot be read.").arg(index);
        QSet<QString> listed;
        for (const QString& line : lines) {
            QString shown = TemplateBaseC::recField(line, 0);
            // A line may name its template with or without the extension: "amp" and "amp.pvt" both
            // give shown "amp" and file "amp.pvt".
            QString file = shown;
            if (shown.endsWith(QLatin1String(".pvt")))
                shown = TemplateBaseC::withoutPvt(shown);
            else
                file += ".pvt";
            // The listing covers only the folder's top level, so a name such as "sub/amp" has to
            // be looked up on disk.
            const bool exists =
                file.contains('/') ? QFileInfo::exists(folder + "/" + file) : fileSet.contains(file);
            if (!exists) continue;
            RowT row;
            row.home = name;
            row.cells[NameColumnE] = shown;
            row.cells[DescriptionColumnE] = TemplateBaseC::recField(line, 2);
            row.cells[VendorColumnE] = TemplateBaseC::recField(line, 1);
            // A line that names no library shows the one it is in.
            const QString library = TemplateBaseC::recField(line, 3);
            row.cells[LibraryColumnE] = library.isEmpty() ? name : library;
            row.cells[PathColumnE] = folder;
            const QString note = TemplateBaseC::lineNote(line);
            // An older-layout line without a note leaves the cell null and so without an item.
            // Other lines get an item even for an empty note, which is why null becomes "":
            // addRows skips null texts.
            if (!note.isEmpty() || line.count('|') != 5)
                row.cells[NoteColumnE] = note.isNull() ? QStringLiteral("") : note;
            row.cells[InternalPathColumnE] = folder;
            listedRows.push_back(std::move(row));
            // Stored without ".pvt", the form in which the loop over the files compares names.
            listed.insert(shown);
        }
        for (const QString& file : files) {
            const QString shown = TemplateBaseC::withoutPvt(file);
            if (listed.contains(shown)) continue;
            // Only name, library and folder are known for such a file; description, vendor and
            // note stay null and get no items.
            RowT row;
            row.home = name;
            row.cells[NameColumnE] = shown;
            row.cells[LibraryColumnE] = name;
            row.cells[PathColumnE] = folder;
            row.cells[InternalPathColumnE] = folder;
            unlistedRows.push_back(std::move(row));
        }
    }
    // The old rows go only now, after all reading, so a second call on a filled model replaces its
    // rows.
    model.setRowCount(0);
    addRows(model, listedRows);
    addRows(model, unlistedRows);
    return states;
}

} // namespace pvsTemplateBrowser
