/*
 * Asks for a file and reads it, in two steps that meet in the operation context. The dialog
 * command stores a name and directory there, and the read commands take them out, choose a reader
 * by extension and run the file as a script against the document bound to pvoId. A .pvs document
 * gets a new document of its own, while a template is built into the current one as a single undo
 * step. A failed load is undone by closing the new document or taking back the step.
 */
#include "command/opdefs_open_ops.h"
#include "model/pvs_expression_manager_hook.h"

#include "command/OpContextT.h"
#include "command/opdefs_event_window.h"
#include "command/opdefs_file_support.h"
#include "command/opdefs_rdx_ops.h"
#include "command/opdefs_template_renames.h"
#include "data/PVdssObjC.h"
#include "command/pvs_file_chooser.h"
#include "command/pvs_unmade_kinds_notice.h"
#include "dialogs/templates/TemplateDialog.h"
#include "model/PVdefaultsI.h"
#include "model/PVgocFactoryC.h"
#include "model/TransactionC.h"
#include "model/pvsZslIdType.h"
#include "model/pvs_path_utils.h"
#include "model/pvs_text_utils.h"
#include "sys/gfile.h"
#include "system/ActionInC.h"
#include "system/PVsysC.h"
#include "system/PVwinC.h"
#include "system/pvs_script_call.h"
#include "system/pvs_zsl_files.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"
#include "zsl/Autil.h"

#include <QFileInfo>
#include <QImageReader>

#include <algorithm>
#include <memory>

#include <string>

namespace {

constexpr int32_t kMenuFileOpen = 6;
constexpr int32_t kMenuInsertTemplate = 71;
constexpr int32_t kMenuInsertPicture = 233;
constexpr int32_t kDebugPrint = 242;

enum class FileKindE { RdxE, ScriptE, DocumentE };

struct FileKindRowT {
    const char* extension;
    FileKindE kind;
};

// Files are told apart by the extension that ends their name.
constexpr FileKindRowT kFileKinds[] = {
    {".rdx", FileKindE::RdxE},
    {".zsl", FileKindE::ScriptE},
    {".pvt", FileKindE::ScriptE},
    {".pvs", FileKindE::DocumentE},
};

// The kind of the named file, and the name to read (".pvs" added to a name without any dot); false for
// a name of any other kind.
bool classify(const StringC& fileName, FileKindE& kind, StringC& readName) {
    // "plot" is read as "plot.pvs", while "plot.v2" is refused because it has a dot but no known
    // extension. On refusal the kind is left as the caller set it.
    readName = fileName;
    for (const FileKindRowT& row : kFileKinds) {
        if (opdefs_has_extension(fileName, row.extension)) {
            kind = row.kind;
            return true;
        }
    }
    if (fileName.Find(StringC(".")) >= 0) return false;
    kind = FileKindE::DocumentE;
    readName = fileName + ".pvs";
    return true;
}

// Kept for the life of the process, so the next picture dialog opens where the last picture was
// chosen; it is empty until then.
std::string& lastPictureDirectory() {
    static std::string directory;
    return directory;
}

// Points the scripts' document variable at the document, so that a file read now builds into it.
void bindDocumentVariable(PVobjC* document) {
    // The helper is defined before it is called, and defining it again on a later read does no
    // harm because the text is the same. A document without a valid handle binds null.
    autil_perform("PVS_ZSL", "decl pvoId; defun pvs_bind_document_variable(h) { pvoId = h; }");
    const IterIdC handle = opdefs_document_handle(document);
    pvs_call_script("PVS_ZSL", "pvs_bind_document_variable",
                    {handle.IsValid() ? pvs_make_zsl_id_value(handle) : aval_create_null()});
}

// Only addresses are compared and the pointer is not followed, so this can be asked about a
// document that a script may already have closed.
bool documentIsOpen(PVobjC* document) {
    PVsysC* root = PVsysC::Root();
    if (!root || !document) return false;
    for (const auto& d : root->Documents())
        if (d.get() == document) return true;
    return false;
}

PVopResultE openDocumentDialog(PVobjC* document, OpContextT& context) {
    // The flag is raised just for the time the dialog is up; each raise needs its matching reset,
    // which is why the answer is examined only afterwards.
    opdefs_system_dialog_open(true);
    AvalPtrT answer = pvs_call_script(
        "PVS_ZSL", "pvFileOpenDialog",
        {aval_copy_string(convertFileName(opdefs_document_directory(document).str()).c_str())});
    opdefs_system_dialog_open(false);
    return opdefs_set_context_file_from_list(context, answer.get()) ? PVopNullE : PVopCancelE;
}

PVopResultE templateDialog(OpContextT& context) {
    auto dialog = std::make_unique<pvsTemplateBrowser::TemplateDialog>(nullptr);
    dialog->exec();
    const QString name = dialog->selectedTemplateName();
    const QString folder = dialog->selectedTemplateFolder();
    dialog.reset();
    if (name.isEmpty() || folder.isEmpty()) return PVopCancelE;
    opdefs_set_context_file(context, pvs_qstring_to_stringc(name), pvs_qstring_to_stringc(folder + "/"), true);
    return PVopNullE;
}

PVopResultE debugDumpDialog(PVobjC* document, OpContextT& context) {
    std::string proposed = opdefs_document_directory(document).str();
    // The empty case comes first because back() on an empty string is undefined. With directory
    // "C:/work" and document name "plot" the proposal is "C:/work/plot_pvs_debug_dump.txt".
    if (proposed.empty()) proposed = "./";
    if (proposed.back() != '/' && proposed.back() != '\\') proposed += "/";
    if (opdefs_document_has_file_name(document)) proposed += opdefs_document_name(document).str() + "_";
    proposed += "pvs_debug_dump.txt";
    const QString chosen = pvs_choose_file(PvsFileChoiceE::SaveE, opdefs_tr("Write Debug Dump"),
                                           QString::fromStdString(proposed),
                                           opdefs_tr("Text Files (*.txt *.log);;All Files (*)"));
    if (chosen.isEmpty()) return PVopCancelE;
    // Both separators are looked for and the later one wins. "C:/work/a.txt" gives the directory
    // "C:/work", while the context's file name keeps the whole path, unlike a picture, which is
    // stored by its bare name.
    const int cut = std::max(chosen.lastIndexOf('/'), chosen.lastIndexOf('\\'));
    const StringC directory(cut < 0 ? std::string() : chosen.left(cut).toStdString());
    opdefs_set_context_file(context, StringC(chosen.toStdString()), directory);
    return PVopNullE;
}

PVopResultE pictureDialog(OpContextT& context, MouseInC* mouse, ActionInC* action, KeyInC* key) {
    QStringList patterns;
    for (const QByteArray& format : QImageReader::supportedImageFormats())
        patterns << "*." + QString::fromLatin1(format);
    const QString chosen = pvs_choose_file(PvsFileChoiceE::OpenE, opdefs_tr("Open Picture File"),
                                           QString::fromStdString(lastPictureDirectory()),
                                           opdefs_tr("Picture Files (") + patterns.join(' ') + ")");
    if (!chosen.isEmpty()) {
        const QFileInfo info(chosen);
        lastPictureDirectory() = info.canonicalPath().toStdString();
        opdefs_set_context_file(context, StringC(info.fileName().toStdString()),
                                StringC(lastPictureDirectory()));
        return PVopNullE;
    }
    // Reached only when no picture was chosen: the cursor is reset and the snap for the insert
    // removed, since no placing will follow. After a choice both are left as they are.
    if (auto* window = dynamic_cast<PVwinC*>(opdefs_event_window(mouse, action, key))) {
        pvs_call_script("PVS_ZSL", "api_set_graph_cursor",
                        {aval_dup_value(window->Graph()), aval_copy_integer(-1)});
        pvs_call_script("PVS_ZSL", "pvs_deinstall_snap_for_insert", {aval_dup_value(window->Graph())});
    }
    return PVopCancelE;
}

// Runs a document, script or template file; the new document of a display document is made first.
PVopResultE readFile(PVobjC* document, FileKindE kind, const StringC& readName, OpContextT& context) {
    PVsysC* root = PVsysC::Root();
    // The directory is copied because the context is emptied below. Emptying it uses the request
    // up, so running the read command again with the same context finds no name and does nothing.
    const StringC directory = context.directory;
    PVobjC* blank =
        document && kind == FileKindE::DocumentE && opdefs_document_is_blank(document) ? document : nullptr;
    context.fileName = StringC();
    context.directory = StringC();
    PVobjC* target = document;
    bool showAfterLoad = false;
    if (kind == FileKindE::DocumentE) {
        // Windows are held only around opdefs_new_window, so the hold must be lifted before the
        // file runs. The script's answer decides whether the document is shown explicitly once it
        // has loaded.
        const AvalPtrT shown = pvs_call_script("PVS_ZSL", "pvs_hold_new_windows", {aval_copy_boolean(1)});
        showAfterLoad = shown && aval_integer_value(shown.get()) != 0;
        opdefs_new_window();
        pvs_call_script("PVS_ZSL", "pvs_hold_new_windows", {aval_copy_boolean(0)});
        target = root ? root->CurrentDocument() : nullptr;
        // If no new document became current, the file would be built into the one the user already
        // has, so the read stops here.
        if (!target || target == document) return PVopErrorE;
    }
    bindDocumentVariable(target);
    PVgocFactoryC::TakeUnmadeKinds();
    const int loaded =
        pvs_load_zsl_file(readName.c_str(), directory.IsEmpty() ? nullptr : directory.c_str(), 1, "PVS_ZSL");
    PVopResultE answer = PVopErrorE;
    if (loaded) {
        pvs_tell_unmade_kinds(pvs_path_file_name(readName));
        // The blank document is closed only after a successful load, so a failed one leaves the
        // user with it. The script may have closed it itself, hence the check that it is still
        // open.
        if (blank && documentIsOpen(blank)) root->CloseObject(blank);
        // A document whose script made a window of its own is shown there alone: the window made for
        // the file stayed blank.
        if (kind == FileKindE::DocumentE && target != document && documentIsOpen(target) &&
            root->CurrentDocument() != target && opdefs_document_is_blank(target))
            root->CloseObject(target);
        root->Set("UpdateWindowPageSizes", PVvalT());
        root->Set("ManagePreDefinedExpressions", PVvalT());
        if (PVwinBaseC* window = root->CurrentWindow()) {
            window->BuildPageMenu();
            // A document saved without a window block names no tab order: its pages get tabs in page order.
            window->RebuildTabBar();
        }
        opdefs_add_to_history(directory, readName);
        opdefs_auto_display_dataset(true);
        // The target may have been closed a few lines above, when the script made a window of its
        // own.
        if (showAfterLoad && documentIsOpen(target)) root->ShowWindow(target);
        answer = PVopNullE;
    } else if (kind == FileKindE::DocumentE && documentIsOpen(target)) {
        // The window made for the file goes with it; nothing the user had is touched.
        root->CloseObject(target);
    }
    // The current document is asked for again because the load may have changed it; this runs
    // after a failure as well.
    if (PVobjC* current = root->CurrentDocument()) current->Set("PostOp", PVvalT::InitInt(kMenuFileOpen));
    opdefs_set_sys_operation(-1);
    return answer;
}

} // namespace

PVopResultE opdefs_file_open_dialog(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                    OpContextT** context) {
    if (!action || !document || !context || !*context) return PVopErrorE;
    switch (action->command) {
    case kMenuFileOpen:
        return openDocumentDialog(document, **context);
    case kMenuInsertTemplate:
        return templateDialog(**context);
    case kDebugPrint:
        return debugDumpDialog(document, **context);
    case kMenuInsertPicture:
        return pictureDialog(**context, mouse, action, key);
    default:
        return PVopNullE;
    }
}

PVopResultE opdefs_pvobject_read(PVobjC* document, MouseInC* mouse, ActionInC* action, KeyInC* key,
                                 OpContextT** context) {
    if (!context || !*context) return PVopErrorE;
    OpContextT& c = **context;
    if (c.fileName.IsEmpty()) return PVopNullE;
    FileKindE kind = FileKindE::DocumentE;
    StringC readName;
    if (!classify(c.fileName, kind, readName)) {
        opdefs_file_error("File Open Error",
                          opdefs_tr("The file is not one the program opens: a document (.pvs), a template "
                                    "(.pvt), a script (.zsl) or a result file (.rdx).\n\nFile: ") +
                              opdefs_q(opdefs_join_path(c.directory, c.fileName)));
        return PVopErrorE;
    }
    if (kind == FileKindE::RdxE) return opdefs_read_rdx_file(document, mouse, action, key, c.directory + c.fileName);
    if (kind == FileKindE::DocumentE) {
        // A document that is already open is brought to the front instead of being read twice. The
        // answer is PVopErrorE although nothing failed, so callers cannot take that value as proof
        // of a broken file.
        if (PVobjC* open = opdefs_find_open_document(readName, c.directory)) {
            if (PVsysC* root = PVsysC::Root()) root->ShowWindow(open);
            opdefs_add_to_history(c.directory, readName);
            return PVopErrorE;
        }
    }
    const PVopResultE read = readFile(document, kind, readName, c);
    // Refreshed whatever the outcome, since even a failed load may have opened and closed
    // documents.
    pvs_refresh_expression_manager(true);
    return read;
}

PVopResultE opdefs_template_read(PVobjC* document, MouseInC*, ActionInC* action, KeyInC*,
                                 OpContextT** context) {
    if (!context || !*context || (*context)->fileName.IsEmpty()) return PVopNullE;
    PVsysC* root = PVsysC::Root();
    OpContextT& c = **context;
    const StringC file = opdefs_with_extension(c.fileName, ".pvt");
    const StringC directory = c.directory;
    // The request is used up even if there turns out to be no document to insert into.
    c.fileName = StringC();
    c.directory = StringC();
    if (!document || !root) return PVopNullE;
    PVvalT pageValue;
    document->Get("CurrentPage", pageValue);
    PVbaseC* page = pageValue.IterPtr() ? pageValue.GetIter().GetObject() : nullptr;
    document->Set("UnselectAll", PVvalT());
    PVdefaultsI* defaults = pvs_defaults();
    // This value holds only while the template loads; both the failure path and the success path
    // put it back to 0, and a new exit in between would have to do the same.
    if (defaults) defaults->SetGlobalDefault("UidModifier", PVvalT::InitInt(PVbaseC::NewRandomUid()));
    const PVvalT undoName = PVvalT::InitString(StringC("Insert Template"));
    // Everything up to XactionEnd falls into one undo step, and the page's GetNewXaction switch is
    // nested inside it. An early return between the two would leave the step open.
    document->Set("XactionBegin", undoName);
    if (page) page->Set("GetNewXaction", PVvalT::InitInt(1));
    bindDocumentVariable(document);
    PVgocFactoryC::TakeUnmadeKinds();
    TransactionC* history = document->History();
    // The count tells later whether the template added a step. With 5 steps here and 6 after a
    // failed load, one is taken back; if there are still 5, TakeBack would undo the user's own
    // last change.
    const size_t steps = history ? history->UndoHistory().size() : 0;
    // Names the template's objects find taken are noted, so that its objects go on reading each other.
    PVdssObjC* datasets = document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
    // The objects present before the load are recorded so that the rename pass can tell the
    // template's objects from those already on the page.
    const std::set<PVbaseC*> before = opdefs_page_objects(document);
    if (datasets) datasets->BeginNameNotes();
    const bool loaded =
        pvs_load_zsl_file(file.c_str(), directory.IsEmpty() ? nullptr : directory.c_str(), 1, "PVS_ZSL");
    // The notes are ended on failure too, so that names noted for this template do not run on into
    // later work.
    const PvsRenamesT renames = datasets ? datasets->EndNameNotes() : PvsRenamesT();
    if (loaded) pvs_tell_unmade_kinds(pvs_path_file_name(file));
    // References are adjusted before the step is closed, so undoing the insertion covers them as
    // well.
    if (loaded) opdefs_follow_template_renames(document, before, renames);
    if (page) page->Set("GetNewXaction", PVvalT::InitInt(0));
    document->Set("XactionEnd", undoName);
    if (!loaded) {
        // What a broken template made before it failed goes again, and the user hears which file it was.
        if (history && history->UndoHistory().size() > steps) history->TakeBack();
        if (defaults) defaults->SetGlobalDefault("UidModifier", PVvalT::InitInt(0));
        opdefs_file_error("Insert Template", opdefs_tr("The template could not be loaded; the page is unchanged.\n\n") +
                                                 opdefs_tr("File Name:  ") + opdefs_q(opdefs_join_path(directory, file)));
        document->Set("EraseAll", PVvalT());
        document->Set("DrawAll", PVvalT());
        return PVopCancelE;
    }
    if (defaults) defaults->SetGlobalDefault("UidModifier", PVvalT::InitInt(0));
    root->Set("UpdateWindowPageSizes", PVvalT(), PVvalT::InitIter(opdefs_document_handle(document)));
    if (action && action->owner) {
        action->owner->BuildPageMenu();
        action->owner->Set("BringToFront", PVvalT::InitInt(1));
    }
    document->Set("EraseAll", PVvalT());
    document->Set("DrawAll", PVvalT());
    // Only a successful insertion marks the document as modified; the failure path returns before
    // this.
    document->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
    return PVopNullE;
}
