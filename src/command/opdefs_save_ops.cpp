/*
 * Runs the steps of a save command, which share one OpContextT. A dialog step puts the chosen file
 * name and directory into it, further steps convert the directory and check the target, and a
 * write step joins both into the path given to opdefs_safe_save. The write steps then empty the
 * context's name and directory, whether the save worked or not. The history step therefore reads
 * the name from the document instead. A result other than PVopNullE reports that a step was
 * cancelled or failed.
 */
#include "command/opdefs_save_ops.h"

#include "command/OpContextT.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_safe_save.h"
#include "command/pvs_file_chooser.h"
#include "dialogs/templates/TemplateNew.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_text_utils.h"
#include "sys/gfile.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "system/pvs_script_call.h"
#include "view/PVobjC.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <memory>

namespace {

// Compared with action->command in opdefs_file_save_as_dialog, which opens no dialog for any other
// code.
constexpr int32_t kSaveAs = 9;
constexpr int32_t kSaveCopyAs = 10;
constexpr int32_t kSaveAsTemplate = 11;
const char* const kSaveErrorTitle = "File Save Error";
const char* const kAborted = "The file save operation has been aborted!\n\n";

// Calls the script save dialog with the root's system-dialog bit set around it; stores an accepted
// answer.
PVopResultE runSaveDialog(OpContextT& context, std::initializer_list<AvalT*> args) {
    opdefs_system_dialog_open(true);
    AvalPtrT answer = pvs_call_script("PVS_ZSL", "pvFileSaveDialog", args);
    opdefs_system_dialog_open(false);
    // The answer stays owned here while its list is read; one that the context does not accept
    // counts as a cancel.
    return opdefs_set_context_file_from_list(context, answer.get()) ? PVopNullE : PVopCancelE;
}

// Script dialogs get their suggested names through convertFileName, the same conversion
// opdefs_file_set_name applies to the directory that comes back.
AvalT* convertedText(const StringC& text) {
    return aval_copy_string(convertFileName(text.str()).c_str());
}

PVopResultE refuse(const QString& text) {
    opdefs_file_error(kSaveErrorTitle, text);
    return PVopCancelE;
}

QString directoryLine(const StringC& directory) {
    return opdefs_tr("Directory Name: ") + opdefs_q(directory);
}

// The name the document takes: the file name without its ".pvs".
StringC documentBaseName(const StringC& fileName) {
    // The 4 is the length of ".pvs": "report.pvs" has 10 characters, so Left(6) gives "report". A
    // name without the extension is returned unchanged.
    return opdefs_has_extension(fileName, ".pvs") ? fileName.Left(fileName.str().size() - 4) : fileName;
}

// Sets the document's directory and name for a write, as the file will record them.
void nameForWrite(PVobjC* document, const OpContextT& context) {
    // These properties must be set before the snapshot runs, because the writer is given only the
    // document's handle and a path. Nothing is restored here: a caller that needs the old values
    // reads them first, as opdefs_pvobject_copy_write does.
    const StringC base = documentBaseName(context.fileName);
    document->Set("Path", PVvalT::InitString(context.directory));
    document->Set("Name", PVvalT::InitString(base));
    document->Set("UnselectAll", PVvalT());
}

void clearFile(OpContextT& context) {
    context.fileName = StringC();
    context.directory = StringC();
}

// The extension is added here because the context may hold the name without it. The false argument
// selects the document writer, backup setting and validation setting instead of the template ones.
bool documentSave(PVobjC* document, const OpContextT& context) {
    const StringC path = opdefs_join_path(context.directory, opdefs_with_extension(context.fileName, ".pvs"));
    return opdefs_safe_save(opdefs_document_handle(document), path, false);
}

} // namespace

PVopResultE opdefs_file_save_dialog(PVobjC* document, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    if (!document || !context || !*context) return PVopErrorE;
    OpContextT& c = **context;
    // A document with a real file is saved there again without a question. An unnamed one, or a
    // session that was never written, goes to the dialog with its directory and default dataset as
    // suggestions.
    if (opdefs_document_has_file_name(document) && !opdefs_document_is_unwritten_session(document)) {
        opdefs_set_context_file(c, opdefs_document_name(document), opdefs_document_directory(document), true);
        return PVopNullE;
    }
    const StringC dataset = opdefs_text_property(document, "DefaultDataset");
    return runSaveDialog(c, {convertedText(opdefs_document_directory(document)), convertedText(dataset)});
}

PVopResultE opdefs_file_save_as_dialog(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*,
                                       OpContextT** context) {
    // Unlike the plain save dialog, this one needs the action, since its command code decides
    // which dialog opens.
    if (!action || !document || !context || !*context) return PVopErrorE;
    OpContextT& c = **context;
    const StringC directory = opdefs_document_directory(document);
    if (action->command == kSaveAs || action->command == kSaveCopyAs) {
        AvalT* name = opdefs_document_has_file_name(document) ? convertedText(opdefs_document_name(document))
                                                              : aval_create_null();
        // The script dialog serves both commands; its third argument is true for code 10 and false
        // for code 9. An unnamed document passes a null value as the name.
        return runSaveDialog(
            c, {convertedText(directory), name, aval_copy_boolean(action->command == kSaveCopyAs)});
    }
    if (action->command != kSaveAsTemplate) return PVopNullE;
    // The dialog enters the template's line into its library's index; the save that follows writes the file.
    auto dialog = std::make_unique<pvsTemplateBrowser::TemplateNew>(nullptr);
    dialog->exec();
    // Both strings are copied out before reset() destroys the dialog that holds them.
    const QString name = dialog->templateName;
    const QString folder = dialog->templateFolder;
    dialog.reset();
    // Closing the dialog without a complete choice leaves at least one of these empty, and the
    // context then keeps what it held.
    if (name.isEmpty() || folder.isEmpty()) return PVopCancelE;
    opdefs_set_context_file(c, pvs_qstring_to_stringc(name), pvs_qstring_to_stringc(folder + "/"), true);
    return PVopNullE;
}

PVopResultE opdefs_file_set_name(PVobjC*, MouseInC*, ActionInC*, KeyInC*, OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    (*context)->directory = StringC(convertFileName((*context)->directory.str()));
    return PVopNullE;
}

// The checks go from the directory to the file name to the target itself, so the user is told of
// the first obstacle and later checks can rely on the earlier ones.
PVopResultE opdefs_check_save_name_and_path(PVobjC*, MouseInC*, ActionInC* action, KeyInC*,
                                            OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    const OpContextT& c = **context;
    // This has to come before the QDir test: QDir takes an empty path as the working directory,
    // which would pass as existing.
    if (c.directory.IsEmpty())
        return refuse(opdefs_tr("A directory name is required during the save operation.\n") +
                      opdefs_tr(kAborted) + opdefs_tr("Directory Name:  <NULL>"));
    if (!QDir(opdefs_q(c.directory)).exists())
        return refuse(opdefs_tr("The save directory does not exist.\n") + opdefs_tr(kAborted) +
                      directoryLine(c.directory));
    if (c.fileName.IsEmpty())
        return refuse(opdefs_tr("A file name is required during the save operation.\n") +
                      opdefs_tr(kAborted) + directoryLine(c.directory) + "\n" +
                      opdefs_tr("File Name: <NULL>"));
    const char* extension = action ? opdefs_save_extension(action->command) : nullptr;
    // The check must look at the name the write step will use, so "plot" under a command whose
    // extension is ".pvs" is tested as "plot.pvs". Without an action the name is tested as it
    // stands.
    const StringC name = extension ? opdefs_with_extension(c.fileName, extension) : c.fileName;
    const QString path = QDir(opdefs_q(c.directory)).absoluteFilePath(opdefs_q(name));
    const QString fileLine = "\n" + opdefs_tr("File Name:  ") + opdefs_q(name);
    QFile file(path);
    if (file.exists()) {
        // An existing file is judged by its permissions alone, because opening it with WriteOnly
        // would truncate the saved document.
        if (QFileInfo(path).isWritable()) return PVopNullE;
        return refuse(opdefs_tr("You do not have write permission for the file to be saved.\n") +
                      opdefs_tr(kAborted) + directoryLine(c.directory) + fileLine);
    }
    const QString errorLines = "\n\n" + opdefs_tr("Error message: ");
    // For a new name, creating the file is the test that the folder accepts it.
    if (!file.open(QIODevice::WriteOnly))
        return refuse(opdefs_tr("Unable to create the file for the save operation.\n") + opdefs_tr(kAborted) +
                      directoryLine(c.directory) + fileLine + errorLines + file.errorString());
    file.close();
    // The empty test file must go again, or it would pass for a saved document and send the next
    // check into the branch for existing files.
    if (!file.remove())
        return refuse(
            opdefs_tr(
                "Unable to remove the temporary file used to test the ability to create the save file.\n") +
            opdefs_tr(kAborted) + directoryLine(c.directory) + fileLine + errorLines + file.errorString());
    return PVopNullE;
}

// The document keeps the new name and directory even when the save fails; the modified state then
// records that its contents are still unsaved.
PVopResultE opdefs_pvobject_write(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    if (!document || !context || !*context) return PVopErrorE;
    OpContextT& c = **context;
    nameForWrite(document, c);
    const StringC base = documentBaseName(c.fileName);
    if (PVsysC* root = PVsysC::Root()) {
        for (const auto& window : root->Windows())
            if (opdefs_text_property(window.get(), "Name") == base)
                window->Set("Name", PVvalT::InitString(base));
    }
    // The result is kept instead of returned at once, since the context, windows and scroll arrows
    // are updated after a failure too.
    const bool saved = documentSave(document, c);
    if (saved) {
        document->Set("NOLTSessionId", PVvalT());
        document->Set("PVOstateClear", PVvalT::InitInt(PVobjC::ModifiedE));
    } else {
        // The document now names a file that does not hold it: it must not be closed without the question.
        document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    }
    clearFile(c);
    for (PVbaseC* window : document->Windows())
        if (auto* w = dynamic_cast<PVwinBaseC*>(window)) w->DrawActivePage();
    opdefs_set_data_scroll_arrows(opdefs_document_handle(document), mouse, action, key);
    return saved ? PVopNullE : PVopCancelE;
}

// Lends the document the copy's name only for the write. For document "a" in /x/ copied as "b.pvs"
// to /y/, Name is "b" and Path /y/ while the file is written, then both return to "a" and /x/. The
// modified state is left alone, because the document's own file was not written.
PVopResultE opdefs_pvobject_copy_write(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                       OpContextT** context) {
    if (!document || !context || !*context) return PVopErrorE;
    OpContextT& c = **context;
    // Both values must be read before nameForWrite overwrites them.
    const StringC path = opdefs_document_directory(document);
    const StringC name = opdefs_document_name(document);
    nameForWrite(document, c);
    const bool saved = documentSave(document, c);
    clearFile(c);
    document->Set("Path", PVvalT::InitString(path));
    document->Set("Name", PVvalT::InitString(name));
    opdefs_set_data_scroll_arrows(opdefs_document_handle(document), mouse, action, key);
    // The safe save has told the user; the error answer lets a parent command see the failure too.
    return saved ? PVopNullE : PVopErrorE;
}

// A template write leaves the document's Name, Path and modified state as they are, so there is
// nothing to restore afterwards.
PVopResultE opdefs_template_write(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                  OpContextT** context) {
    if (!document || !context || !*context) return PVopErrorE;
    OpContextT& c = **context;
    document->Set("UnselectAll", PVvalT());
    const StringC path = opdefs_join_path(c.directory, opdefs_with_extension(c.fileName, ".pvt"));
    const bool saved = opdefs_safe_save(opdefs_document_handle(document), path, true);
    clearFile(c);
    opdefs_set_data_scroll_arrows(opdefs_document_handle(document), mouse, action, key);
    return saved ? PVopNullE : PVopErrorE;
}

PVopResultE opdefs_update_window_recent_file_list(PVobjC* document, MouseInC*, ActionInC*, KeyInC*,
                                                  OpContextT**) {
    if (!document) return PVopNullE;
    // The ".pvs" is added back because nameForWrite stores the name without it.
    opdefs_add_to_history(opdefs_document_directory(document), opdefs_document_name(document) + ".pvs");
    return PVopNullE;
}
