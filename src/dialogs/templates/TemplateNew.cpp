/*
 * Fills the save form from the settings and the library list, and on OK turns the typed values
 * into one line of the chosen library's index. OK runs as a chain of checks in which each failure
 * goes through refuse(), so templateFolder and templateName stay filled only when the index was
 * written. The library list read at construction serves both the combo box and the later lookup of
 * the folder. The index text is built in memory first and written last, after the user has agreed
 * to a replacement.
 */
#include "dialogs/templates/TemplateNew.h"

#include "dialogs/templates/TemplateDialog.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QIcon>
#include <QMessageBox>
#include <QSettings>

#include <memory>

namespace pvsTemplateBrowser {

namespace {

// The installed libraries are never offered as a target.
const char* const kInstalledLibraries[] = {"Product", "Quellvar_Product", "Em_Product"};

bool isInstalled(const QString& name) {
    for (const char* installed : kInstalledLibraries)
        if (name == QLatin1String(installed)) return true;
    return false;
}

} // namespace

TemplateNew::TemplateNew(QWidget* parent) : TemplateBaseC(parent) {
    if (objectName().isEmpty()) setObjectName("Template_New");
    // setupUi() creates the widgets, so it has to run before initForm() fills and connects them.
    setupUi(this);
    setWindowIcon(QIcon(":/icons/pvsicon32"));
    setWindowFlags(windowFlags() & ~Qt::WindowContextHelpButtonHint);
    initForm();
}

void TemplateNew::initForm() {
    Name_Box->setText("NewTemplate");
    QSettings settings;
    settings.beginGroup("Template Browser");
    settings.beginGroup("SaveAs");
    const QString vendor = settings.value("Vendor Name").toString();
    const QString saved = settings.value("Library Name", "User").toString();
    settings.endGroup();
    settings.endGroup();
    if (!vendor.isEmpty()) Vendor_Box->setText(vendor);
    // Kept whole, because the combo box holds bare names and new_ok() needs the entries again to
    // find the folder.
    libraries_ = libraryPaths();
    for (const QString& entry : libraries_) {
        const QString name = entryName(entry);
        if (name.isEmpty() || isInstalled(name)) continue;
        Library_Combox->addItem(QIcon(), name);
    }
    // The remembered library wins, then "User"; with neither in the list the combo box keeps its
    // current entry. The comparison is exact, so "user" does not select "User".
    int chosen = -1;
    if (!saved.isEmpty())
        for (int i = 0; i < Library_Combox->count(); ++i)
            if (Library_Combox->itemText(i) == saved) chosen = i;
    if (chosen < 0) chosen = Library_Combox->findText("User");
    if (chosen >= 0) Library_Combox->setCurrentIndex(chosen);
    connect(Ok_Button, &QPushButton::clicked, this, &TemplateNew::new_ok);
    connect(Cancel_Button, &QPushButton::clicked, this, &TemplateNew::new_cancel);
    connect(Browser_Button, &QPushButton::clicked, this, &TemplateNew::open_template);
}

// Clears the result pair, so an empty templateName tells that nothing was entered. An empty
// problem means the user has already seen a message or declined, and no second one is shown.
void TemplateNew::refuse(const QString& problem) {
    templateFolder.clear();
    templateName.clear();
    if (!problem.isEmpty()) showFieldProblem(problem);
}

void TemplateNew::new_ok() {
    QString name = Name_Box->text();
    const QString description = Description_Box->text();
    const QString vendor = Vendor_Box->text();
    const QString library = Library_Combox->currentText();
    const QString note = Note_Box->text();
    {
        // Stored before the checks, so vendor and library are remembered even when this OK is
        // refused. The block ends the settings object, and its open groups with it, before the
        // checks start.
        QSettings settings;
        settings.beginGroup("Template Browser");
        settings.beginGroup("SaveAs");
        settings.setValue("Vendor Name", vendor);
        settings.setValue("Library Name", library);
    }
    // Values the index cannot hold are refused before anything is written; the dialog stays open.
    const QString problem = fieldProblem(name, description, vendor, note);
    if (!problem.isEmpty()) return refuse(problem);
    QString folder;
    bool known = false;
    for (const QString& entry : libraries_)
        if (!library.isEmpty() && entryName(entry) == library) {
            // An entry is a name and a folder joined by a bar: in "User|C:/lib" the bar is at 4,
            // so the folder is taken from 5 on, "C:/lib". Only the first bar counts.
            folder = entry.mid(entry.indexOf('|') + 1);
            known = true;
            break;
        }
    // Without a library there is no folder to write into, and an empty folder would be the current one.
    if (!known || folder.isEmpty())
        return refuse(tr("Library: choose a template library to save into (none is set up)."));
    name = typedName(name);
    // Set ahead of the steps that can still fail; each of those leaves through refuse(), which
    // clears both again.
    templateFolder = folder;
    templateName = name;
    if (!QFileInfo::exists(folder) && !QDir().mkpath(folder)) {
        showDirectoryError(folder);
        return refuse(QString());
    }
    // Folder "C:\lib" and library "User" give "C:/lib/User.rec": the index carries the library's
    // name and lies in its folder.
    const QString indexPath = QString(folder + "/" + library + ".rec").replace('\\', '/');
    QStringList lines;
    readRecLines(indexPath, lines);
    QString content;
    bool matched = false;
    // Every line is carried over in its old order, and only one of the same name is rebuilt in
    // place, so the other templates keep their entries.
    for (const QString& line : lines) {
        if (withoutPvt(recField(line, 0)) == name) {
            content += buildRecLine(line, name, description, vendor, library, note) + "\n";
            matched = true;
        } else {
            content += line + "\n";
        }
    }
    // A new template starts as available with the reserved fields unset, whatever the last line holds.
    if (!matched) content += buildRecLine(QString(), name, description, vendor, library, note) + "\n";
    const QString file = QString(folder + "/" + name + ".pvt").replace('\\', '/');
    // Either trace of an earlier template, its file or its index line, is enough to ask. Nothing
    // has been written to the index yet, so declining leaves it as it was.
    if ((QFileInfo::exists(file) || matched) && !confirmOverwrite(name)) return refuse(QString());
    if (!writeRecFile(indexPath, content)) return refuse(QString());
}

void TemplateNew::new_cancel() {
    close();
}

void TemplateNew::open_template() {
    // Modal, and destroyed on return although it has a parent. The selected name decides, not the
    // result of exec(): if it is empty the typed values stay. The library choice is not taken
    // over.
    auto browser = std::make_unique<TemplateDialog>(this);
    browser->exec();
    if (!browser->selectedTemplateName().isEmpty()) {
        Name_Box->setText(browser->selectedTemplateName());
        Description_Box->setText(browser->selectedTemplateDescription());
        Vendor_Box->setText(browser->selectedTemplateVendor());
        Note_Box->setText(browser->selectedTemplateNote());
    }
}

void TemplateNew::showDirectoryError(const QString& folder) {
    const char* context = "pvsTemplateBrowser::TemplateNew";
    QMessageBox box(
        QMessageBox::Warning, QCoreApplication::translate(context, "Template Directory Does Not Exist"),
        QCoreApplication::translate(context, "The template directory") + ":\n\n\"" + folder + "\"\n\n" +
            QCoreApplication::translate(context, "does not exist and could not be created.\n") +
            QCoreApplication::translate(context, "Please manually create this directory and try again."),
        QMessageBox::Ok);
    box.setDefaultButton(QMessageBox::Ok);
    box.exec();
}

} // namespace pvsTemplateBrowser
