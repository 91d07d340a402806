/*
 * Edits index lines in one of two modes, chosen by which setter filled the form: one template,
 * which may be renamed, or several, whose names are locked. A setter has to run before
 * write_properties(), which needs the index path and the old names it stores. Writing goes through
 * the whole index in memory, asks if a rename would replace something, saves the index and only
 * then touches the template file. The outcome is spread over the return value, replaced, refused()
 * and renameProblem().
 */
#include "dialogs/templates/TemplateProperty.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace pvsTemplateBrowser {

TemplateProperty::TemplateProperty(QWidget* parent) : TemplateBaseC(parent) {
    setupUi(this);
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
}

void TemplateProperty::set_template(const QString& name, const QString& description, const QString& vendor,
                                    const QString& library, const QString& note, const QString& indexPath) {
    several_ = false;
    Name_Box->setEnabled(true);
    Name_Box->setText(name);
    Descrip_Box->setText(description);
    Vendor_Box->setText(vendor);
    Library_Box->setText(library);
    Note_Box->setText(note);
    indexPath_ = indexPath;
    oldName_ = name;
}

// The values passed in are also remembered as shown, because write_properties() compares against
// them to tell which fields the user edited.
void TemplateProperty::set_templates(const QStringList& names, const QString& description,
                                     const QString& vendor, const QString& library, const QString& note,
                                     const QString& indexPath) {
    several_ = true;
    templateNames_ = names;
    Name_Box->setEnabled(false);
    Name_Box->clear();
    Descrip_Box->setText(description);
    Vendor_Box->setText(vendor);
    Library_Box->setText(library);
    Note_Box->setText(note);
    indexPath_ = indexPath;
    oldName_.clear();
    shownDescription_ = description;
    shownVendor_ = vendor;
    shownNote_ = note;
}

bool TemplateProperty::write_properties(bool& replaced) {
    // Results of an earlier OK are reset first, since a refused one leaves the dialog open for
    // another try.
    replaced = false;
    refused_ = false;
    renameProblem_.clear();
    const QString name = typedName(Name_Box->text());
    const QString description = Descrip_Box->text();
    const QString vendor = Vendor_Box->text();
    const QString note = Note_Box->text();
    // A value the index cannot hold is refused before anything is written; the dialog stays open.
    const QString problem = fieldProblem(Name_Box->text(), description, vendor, note, !several_);
    if (!problem.isEmpty()) {
        refused_ = true;
        showFieldProblem(problem);
        return false;
    }
    descriptionChanged_ = description != shownDescription_;
    vendorChanged_ = vendor != shownVendor_;
    noteChanged_ = note != shownNote_;
    // With several templates the name box is empty and disabled, so its text must not be taken for
    // a new name.
    const bool renamed = !several_ && name != oldName_;
    QStringList lines;
    readRecLines(indexPath_, lines);
    QString content;
    bool found = false;
    bool newNameListed = false;
    QStringList unlisted = templateNames_;
    for (const QString& line : lines) {
        const QString lineName = withoutPvt(recField(line, 0));
        // Renaming A to B with lines A, B and C leaves B and C: the old B line is dropped here and
        // the A line is rewritten as B below. Without the drop the index would list B twice.
        if (renamed && lineName == name) {
            newNameListed = true;
            continue;
        }
        if (!several_ && lineName == oldName_) {
            content += buildRecLine(line, name, description, vendor, recField(line, 3), note) + "\n";
            found = true;
        } else if (several_ && templateNames_.contains(lineName)) {
            // Only edited fields are applied to all. If just the note was changed, each line keeps
            // its own vendor (field 1), description (field 2) and library (field 3).
            content += buildRecLine(line, lineName, descriptionChanged_ ? description : recField(line, 2),
                                    vendorChanged_ ? vendor : recField(line, 1), recField(line, 3),
                                    noteChanged_ ? note : lineNote(line)) +
                       "\n";
            // What remains after the loop are the chosen names that had no line.
            unlisted.removeAll(lineName);
            found = true;
        } else {
            content += line + "\n";
        }
    }
    // Template files lie beside the index, so its folder serves for both the old and the new file
    // name.
    const QString folder = QFileInfo(indexPath_).absolutePath();
    const QString target = folder + "/" + name + ".pvt";
    // A listed template of the new name is replaced too, so it is asked for as an existing file is.
    if (renamed && (QFileInfo::exists(target) || newNameListed) && !confirmOverwrite(name)) {
        close();
        return false;
    }
    if (!several_ && !found)
        content += buildRecLine(QString(), name, description, vendor, Library_Box->text(), note) + "\n";
    // Templates edited together that had no line get one each, with the values shown.
    if (several_)
        for (const QString& unlistedName : unlisted)
            content +=
                buildRecLine(QString(), unlistedName, description, vendor, Library_Box->text(), note) + "\n";
    // The index goes first: if it cannot be written, the template file has not been touched.
    if (!writeRecFile(indexPath_, content)) {
        close();
        return false;
    }
    if (renamed) {
        const QString source = folder + "/" + oldName_ + ".pvt";
        // QFile::rename() does not overwrite, so an existing target is removed within this
        // condition, and the rename is tried only if that worked. A missing source file counts as
        // no problem.
        if (QFileInfo::exists(target) && (!mayWrite(target) || !QFile::remove(target)))
            renameProblem_ = tr("The template file \"%1\" could not be replaced.").arg(target);
        else if (QFileInfo::exists(source) && (!mayWrite(source) || !QFile::rename(source, target)))
            renameProblem_ =
                tr("The template file \"%1\" could not be renamed to \"%2\".").arg(source, target);
        // Set for every rename that reached the index, even if the file step failed, so a caller
        // has to look at renameProblem() as well.
        replaced = true;
    }
    close();
    return true;
}

void TemplateProperty::property_cancel() {
    close();
}

} // namespace pvsTemplateBrowser
