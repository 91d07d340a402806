// The rows of the template table, built from the libraries' index files and folders: listed templates
// (an index line whose file exists) first, library by library, then the unlisted template files.
#pragma once

#include <QString>
#include <QStringList>

#include <vector>

class QStandardItemModel;

namespace pvsTemplateBrowser {

enum TemplateColumnE {
    NameColumnE = 0,
    DescriptionColumnE,
    VendorColumnE,
    LibraryColumnE,
    PathColumnE,
    NoteColumnE,
    InternalPathColumnE,
    TemplateColumnCountE
};
// The Library column's items also hold the name of the library whose folder and index file hold the
// template: the cell shows what the index line says, which may name another library or none.
constexpr int HomeLibraryRole = Qt::UserRole + 1;

// The header texts, in column order.
QStringList templateColumnHeaders();

// What went wrong reading one library, for its entry in the library tree; empty when nothing did. A
// folder that does not exist is only a note: most built-in libraries are never made.
struct LibraryStateT {
    QString problem;
    bool missing = false;
};

// Fills the model (headers and rows) from the library entries; answers one state per entry.
std::vector<LibraryStateT> buildTemplateModel(QStandardItemModel& model, const QStringList& libraries);

} // namespace pvsTemplateBrowser
