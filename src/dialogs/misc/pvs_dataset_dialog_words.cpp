/*
 * Implements script words that put dataset dialogs and warnings before the user. A word takes its
 * arguments by position from the interpreter, finds the document's dataset object through its page
 * owner, and returns a new script value or NULL. Script text and Qt text are converted through the
 * local 8-bit encoding in both directions. The words become known to the interpreter through the
 * table at the end, which the registration function hands over.
 */
#include "dialogs/misc/pvs_dataset_dialog_words.h"

#include "data/DSScommC.h"
#include "data/DssDatasetOpsC.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "dialogs/common/pvs_dialog_runner.h"
#include "dialogs/misc/PVdatasetAliasManagerC.h"
#include "dialogs/misc/PVdeleteDatasetsDialogC.h"
#include "model/ZslValueC.h"
#include "model/pvs_path_utils.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Arun.h"
#include "zsl/Autil.h"
#include "zsl/Avoc.h"

#include <QApplication>
#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <iterator>
#include <utility>
#include <vector>

namespace {

// Null when the argument is absent or its object is no PVobjC, so callers need just one test.
PVobjC* documentArg(int i) {
    if (arun_num_parm() <= i) return nullptr;
    ZslValueC value = ZslValueC::Wrap(const_cast<AvalT*>(arun_peek_parm(i)), false);
    return dynamic_cast<PVobjC*>(value.GetIterId().GetObject());
}

PVdssObjC* datasetObjectOf(PVobjC* document) {
    return document && document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
}

// The document's dataset aliases, the dataset object's kids, in kid order.
std::vector<PVexpressC*> aliasesOf(PVdssObjC& dss) {
    // The result is a separate list of pointers, which lets applyAliases delete kids while it
    // walks them. Kids without the alias flag are left out.
    std::vector<PVexpressC*> aliases;
    IterIdC it;
    for (int ok = dss.GetFirst("DatasetAlias", it); ok && it.IsValid(); ok = dss.GetNext(it))
        if (auto* alias = dynamic_cast<PVexpressC*>(it.GetObject());
            alias && alias->HasFlag(PVexpressC::kDatasetAliasFlag))
            aliases.push_back(alias);
    return aliases;
}

QString local(const StringC& text) {
    return QString::fromLocal8Bit(text.c_str());
}

// An absent argument and one that is not a string both read as empty text.
QString textArg(int i) {
    if (arun_num_parm() <= i) return QString();
    const AvalT* value = arun_peek_parm(i);
    const char* text = ZslValueC::KindOf(value) == ZslValueC::StringE ? aval_string_data(value) : nullptr;
    return text ? QString::fromLocal8Bit(text) : QString();
}

// The data folder as the user knows it: absolute, with the platform's separators.
QString dataFolder(const PVdssObjC& dss) {
    return QDir::toNativeSeparators(QFileInfo(local(dss.DefaultDatasetPath())).absoluteFilePath());
}

// The datasets of the folder, without the aliases the link lists after them.
QStringList folderDatasets(PVdssObjC& dss) {
    QStringList names;
    DSScommC* link = dss.GetLink();
    const AvalPtrT list = link ? link->GetDatasetList(dss.DefaultDatasetPath()) : AvalPtrT();
    const int n = list ? aval_list_length(list.get()) : 0;
    for (int i = 0; i < n; ++i) {
        const char* name = aval_string_data(aval_nth_list(list.get(), i));
        // A leading '$' marks an alias; empty names are dropped as well.
        if (name && *name && *name != '$') names.push_back(QString::fromLocal8Bit(name));
    }
    return names;
}

// pvs_choose_datasets_to_delete(window, document): the names checked, or NULL when cancelled.
AvalT* ChooseDatasetsToDelete() {
    // The document is the second argument here, whereas pvs_manage_dataset_aliases takes it first.
    PVdssObjC* dss = datasetObjectOf(documentArg(1));
    if (!dss || !pvs_dialogs_can_show()) return nullptr;
    PVdeleteDatasetsDialogC dialog(QApplication::activeWindow(), dataFolder(*dss), folderDatasets(*dss));
    if (pvs_run_modal_dialog(dialog) != QDialog::Accepted) return nullptr;
    // Accepting with nothing checked returns this list without names, which a script can tell from
    // the NULL of a cancel.
    AvalT* chosen = aval_create_list(0);
    for (const QString& name : dialog.SelectedNames()) {
        AvalPtrT item(aval_copy_string(name.toLocal8Bit().constData()));
        // The append hands back the list to go on with, so its result has to replace the old
        // pointer.
        chosen = aval_append_list_item(chosen, item.get());
    }
    return chosen;
}

// pvs_dataset_delete_problem(name): why the current document's data folder still holds the dataset.
AvalT* DatasetDeleteProblem() {
    // Meant to be asked once a deletion has failed: it has no answer for "no problem", and the
    // last branch gives a general refusal when no other cause is found.
    const QString name = textArg(0);
    PVsysC* root = PVsysC::Root();
    PVdssObjC* dss = datasetObjectOf(root ? root->CurrentDocument() : nullptr);
    // Without a dataset object the current directory stands in for the data folder.
    QString folder = dss ? local(dss->DefaultDatasetPath()) : QString(".");
    // "run" becomes "run.ds", while "RUN.DS" stays as it is because the ending is compared without
    // regard to case.
    QString file = name.endsWith(".ds", Qt::CaseInsensitive) ? name : name + ".ds";
    // For "$a" the alias named "a" supplies the file, and clearing the folder makes that path
    // count as it stands. If no alias matches, "$a.ds" is looked up in the data folder.
    if (name.startsWith('$') && dss)
        for (PVexpressC* alias : aliasesOf(*dss))
            if (local(alias->Name()) == name.mid(1)) file = local(alias->AliasFile()), folder.clear();
    const QFileInfo info(folder.isEmpty() ? file : QDir(folder).filePath(file));
    const QFileInfo parent(info.absolutePath());
    // The first cause that fits wins, so the order matters: an empty name has already become the
    // file ".ds" and would otherwise be reported as a missing dataset. The folder's write
    // permission is tested because removing a file changes its folder.
    QString problem;
    if (name.isEmpty())
        problem = QObject::tr("no dataset was named");
    else if (name.contains('/') || name.contains('\\'))
        problem = QObject::tr("the name reaches outside the data folder");
    else if (!info.exists())
        problem =
            QObject::tr("there is no such dataset in %1").arg(QDir::toNativeSeparators(info.absolutePath()));
    else if (!parent.isWritable())
        problem =
            QObject::tr("the folder %1 is write-protected").arg(QDir::toNativeSeparators(parent.filePath()));
    else if (DssDatasetOpsC::InUse(info.absoluteFilePath().toStdString()))
        problem = QObject::tr("another program has it open");
    else
        problem = QObject::tr("the dataset server refused to delete it");
    return aval_copy_string(problem.toLocal8Bit().constData());
}

// An empty answer means the name is free; that is also the answer when there is no dataset object
// to ask.
QString nameClash(PVdssObjC* dss, const QString& name) {
    if (!dss || dss->IsUniqueExpressionName(StringC(name.toLocal8Bit().constData()))) return QString();
    return QObject::tr("The name \"%1\" is already used by an equation or a dataset alias of the document.")
        .arg(name);
}

// Makes the document's aliases those of the table: gone rows are deleted, new or changed ones made.
bool applyAliases(PVobjC* document, PVdssObjC& dss, const PVdatasetAliasManagerC::AliasListT& before,
                  const PVdatasetAliasManagerC::AliasListT& after) {
    // Rows match only when name and file are both equal, so an edited row counts as one gone and
    // one new. With ("a", "x.ds") before and ("a", "y.ds") after, the old alias is deleted in the
    // first loop and "a" is made again in the second.
    auto contains = [](const PVdatasetAliasManagerC::AliasListT& rows,
                       const std::pair<QString, QString>& row) {
        return std::find(rows.begin(), rows.end(), row) != rows.end();
    };
    bool changed = false;
    // Deleting comes first so that a name which stays but gets another file is free again when its
    // new alias is made.
    for (PVexpressC* alias : aliasesOf(dss)) {
        const std::pair<QString, QString> row(local(alias->Name()), local(alias->AliasFile()));
        if (contains(after, row)) continue;
        // The delete request needs an iterator on the kid; an alias for which none is found is
        // skipped.
        IterIdC it;
        if (!dss.GetIterOn(it, "Kid", alias)) continue;
        dss.SetIter("Delete", PVvalT::Null(), it, PVvalT::Null());
        changed = true;
    }
    for (const auto& row : after) {
        // Rows that were there when the dialog opened need no work; the others are created.
        if (contains(before, row)) continue;
        // The argument list is built from the addresses of these two values, name first and file
        // second, so they must live until GetNew returns.
        PVvalT fields[] = {PVvalT::InitString(StringC(row.first.toLocal8Bit().constData())),
                           PVvalT::InitString(StringC(row.second.toLocal8Bit().constData()))};
        IterIdC it;
        if (dss.GetNew("DatasetAlias", it, PVvalT::InitList({&fields[0], &fields[1]}), PVvalT::Null()))
            changed = true;
    }
    // One refresh of the pulldown covers all the changes, and an untouched table causes none.
    if (changed) document->Set("UpdateDefaultDatasetWindowPulldown", PVvalT::InitInt(0));
    return changed;
}

// pvs_manage_dataset_aliases(document, window): TRUE when closed with OK, NULL when cancelled.
AvalT* ManageDatasetAliases() {
    PVobjC* document = documentArg(0);
    PVdssObjC* dss = datasetObjectOf(document);
    if (!dss || !pvs_dialogs_can_show()) return nullptr;
    // These rows serve twice: the dialog starts from them, and applyAliases later compares the
    // edited table with them.
    PVdatasetAliasManagerC::AliasListT before;
    for (PVexpressC* alias : aliasesOf(*dss))
        before.emplace_back(local(alias->Name()), local(alias->AliasFile()));
    // The callback lets the dialog check a name against the document's equations and aliases while
    // it is open.
    PVdatasetAliasManagerC dialog(QApplication::activeWindow(), dataFolder(*dss), before,
                                  [dss](const QString& name) { return nameClash(dss, name); });
    if (pvs_run_modal_dialog(dialog) != QDialog::Accepted) return nullptr;
    applyAliases(document, *dss, before, dialog.Aliases());
    // TRUE reports the OK alone; it is returned even when no alias changed or one could not be
    // made.
    return aval_copy_boolean(1);
}

// pvs_show_warning(title, text): the program's warning box.
AvalT* ShowWarning() {
    showWarningMessage(textArg(0), textArg(1));
    return nullptr;
}

// Binds script names to the functions above; a new word needs a row here to be callable from
// scripts.
const AutilWordRowT kWords[] = {
    {"pvs_choose_datasets_to_delete", AutilFunctionE, {.function = ChooseDatasetsToDelete}, {}},
    {"pvs_dataset_delete_problem", AutilFunctionE, {.function = DatasetDeleteProblem}, {}},
    {"pvs_manage_dataset_aliases", AutilFunctionE, {.function = ManageDatasetAliases}, {}},
    {"pvs_show_warning", AutilFunctionE, {.function = ShowWarning}, {}},
};

} // namespace

// Passes back what autil_initialize returns. The word table is static and outlives the call,
// unlike the local vocabulary record that points to it.
int pvs_register_dataset_dialog_words() {
    const AutilVocabularyT vocabulary = {"PVS_ZSL", 0, kWords, int32_t(std::size(kWords))};
    return autil_initialize(0, 0, 0, 1, &vocabulary);
}
