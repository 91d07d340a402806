/*
 * Support steps for opening, saving and closing documents, built on the root from PVsysC::Root()
 * and on document properties. Path and extension rules are plain string work, while questions
 * about a document go through Get and read a missing property as empty or false. Helpers that need
 * the root do nothing, or answer null or an empty handle, when there is none. State that outlives
 * a call sits in the last file error text, the root's state bits and path for new objects, and the
 * global default "SysOperation".
 */
#include "command/opdefs_file_support.h"

#include "command/OpContextT.h"
#include "data/PVdssObjC.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_path_utils.h"
#include "sys/gfile.h"
#include "system/PVsysC.h"
#include "system/pvs_user_messages.h"
#include "view/PVobjC.h"
#include "view/PVpageC.h"
#include "view/PVpageOwnerC.h"

#include <QCoreApplication>
#include <QFileInfo>

#include <cstring>

namespace {

// Pairs an action code with the extension its save writes. Several codes share one extension, so
// the table can be searched by code but not the other way round.
struct SaveExtensionT {
    int32_t actionCode;
    const char* extension;
};

// Document saves: window close, save, save as, save a copy, window destroy, file close; then templates.
constexpr SaveExtensionT kSaveExtensions[] = {
    {7, ".pvs"}, {8, ".pvs"}, {9, ".pvs"}, {10, ".pvs"}, {21, ".pvs"}, {210, ".pvs"}, {11, ".pvt"},
};

constexpr int32_t kSystemDialogOpen = 512;

int32_t defaultInt(const char* name) {
    return pvs_get_default(-1, name).AsInt();
}

} // namespace

void opdefs_set_context_file(OpContextT& context, const StringC& name, const StringC& directory,
                             bool keepName) {
    // keepName affects the name alone; the directory is converted in both cases.
    context.fileName = keepName ? name : pvs_base_name(name);
    context.directory = StringC(convertFileName(directory.str()));
}

bool opdefs_set_context_file_from_list(OpContextT& context, const AvalT* list) {
    if (!list || aval_list_length(list) != 2) return false;
    const char* name = aval_string_data(aval_nth_list(list, 0));
    const char* directory = aval_string_data(aval_nth_list(list, 1));
    // One of the two strings may be empty, but not both. Every false return comes before the
    // context is touched, so a cancelled dialog leaves the earlier choice in place.
    if (!name || !directory || (!*name && !*directory)) return false;
    opdefs_set_context_file(context, StringC(name), StringC(directory));
    return true;
}

bool opdefs_has_extension(const StringC& name, const char* extension) {
    const std::string& text = name.str();
    const size_t n = std::strlen(extension);
    // The size test must come first: the subtraction is unsigned and would wrap for a name shorter
    // than the extension. The comparison is case-sensitive, so "plot.PVS" does not end with
    // ".pvs".
    return text.size() >= n && text.compare(text.size() - n, n, extension) == 0;
}

StringC opdefs_with_extension(const StringC& name, const char* extension) {
    // "plot" becomes "plot.pvs" and "plot.pvs" stays as it is, so applying the rule twice adds
    // nothing. "plot.PVS" becomes "plot.PVS.pvs".
    return opdefs_has_extension(name, extension) ? name : name + extension;
}

const char* opdefs_save_extension(int32_t actionCode) {
    for (const SaveExtensionT& row : kSaveExtensions)
        if (row.actionCode == actionCode) return row.extension;
    // Callers must test for this null before handing the result to the extension helpers, which
    // call strlen on it.
    return nullptr;
}

StringC opdefs_join_path(const StringC& directory, const StringC& name) {
    const std::string& d = directory.str();
    // A backslash counts as a separator as well, so a directory that already ends in one gets no
    // extra slash.
    if (!d.empty() && (d.back() == '/' || d.back() == '\\')) return directory + name;
    return directory + "/" + name;
}

StringC opdefs_text_property(PVbaseC* object, const char* name) {
    PVvalT v;
    // A null object, a refused Get and a null value all end as the same empty string; callers
    // cannot tell them apart.
    if (!object || !object->Get(name, v) || v.IsNull()) return StringC();
    return v.AsString();
}

StringC opdefs_document_directory(PVobjC* document) {
    return opdefs_text_property(document, "Path");
}

StringC opdefs_document_name(PVobjC* document) {
    return opdefs_text_property(document, "Name");
}

bool opdefs_document_has_file_name(PVobjC* document) {
    PVvalT v;
    return document && document->Get("HasARealName", v) && v.AsInt() != 0;
}

bool opdefs_document_is_unwritten_session(PVobjC* document) {
    if (!document || opdefs_text_property(document, "NOLTSessionId").IsEmpty()) return false;
    const QString file =
        opdefs_q(opdefs_document_directory(document)) + "/" + opdefs_q(opdefs_document_name(document));
    // The document's name may lack the extension, so "plot" and "plot.pvs" are both looked for.
    // Either one on disk means the document is not unwritten.
    return !QFileInfo::exists(file) && !QFileInfo::exists(file + ".pvs");
}

IterIdC opdefs_document_handle(PVobjC* document) {
    IterIdC it;
    if (PVsysC* root = PVsysC::Root(); root && document) root->GetIterOn(it, "Object", document);
    return it;
}

PVobjC* opdefs_find_open_document(const StringC& fileName, const StringC& directory) {
    PVsysC* root = PVsysC::Root();
    if (!root) return nullptr;
    const long at = fileName.Find(StringC(".pvs"));
    // Document names are compared without the extension: in "plot.pvs" the search answers 4 and
    // Left(4) gives "plot". A name without ".pvs" is used whole.
    const StringC name = at < 0 ? fileName : fileName.Left(size_t(at));
    const StringC wanted = pvs_resolve_path(directory, root->NewObjPath());
    for (const auto& document : root->Documents()) {
        // An untitled document has no file on disk, whatever its name.
        if (!opdefs_document_has_file_name(document.get()) || opdefs_document_name(document.get()) != name)
            continue;
        // Both directories are resolved against the same base path, so a relative and an absolute
        // spelling can match. The path comparison runs only when the resolved texts differ.
        const StringC own = pvs_resolve_path(opdefs_document_directory(document.get()), root->NewObjPath());
        if (own == wanted || pvs_paths_equivalent(own, wanted)) return document.get();
    }
    return nullptr;
}

bool opdefs_document_is_blank(PVobjC* document) {
    if (!document || !document->PageOwner()) return true;
    for (PVpageC* page : document->PageOwner()->Pages()) {
        IterIdC it;
        // One kid on one page settles the answer, so the remaining pages are not visited.
        if (page->GetFirst("Kid", it)) return false;
    }
    return true;
}

void opdefs_new_window() {
    PVsysC* root = PVsysC::Root();
    if (!root) return;
    const int32_t x = defaultInt("WinXLoc"), y = defaultInt("WinYLoc");
    const int32_t width = defaultInt("WinWidth"), height = defaultInt("WinHeight");
    if (PVobjC* current = root->CurrentDocument()) {
        // The root holds a single path for new objects. It is switched to the current document's
        // directory just for the NewWindow call and then put back, so later users of the path see
        // no change.
        const StringC kept = root->NewObjPath();
        root->SetNewObjPath(opdefs_document_directory(current));
        // NewWindow takes height before width, and the size before the position.
        root->NewWindow(height, width, x, y);
        root->SetNewObjPath(kept);
    } else {
        root->NewWindow(height, width, x, y);
    }
    root->Set("ManagePreDefinedExpressions", PVvalT());
}

void opdefs_add_to_history(const StringC& directory, const StringC& name) {
    if (PVsysC* root = PVsysC::Root()) root->AddFileToHistory(opdefs_join_path(directory, name));
}

void opdefs_system_dialog_open(bool open) {
    if (PVsysC* root = PVsysC::Root())
        root->Set(open ? "StateSet" : "StateClear", PVvalT::InitInt(kSystemDialogOpen));
}

namespace {

QString& lastFileError() {
    static QString text;
    return text;
}

} // namespace

void opdefs_file_error(const char* title, const QString& text) {
    // The text is stored before the message is shown, so it can already be read while the dialog
    // is up.
    lastFileError() = text;
    showCriticalMessage(opdefs_tr(title), text);
}

const QString& opdefs_last_file_error() {
    return lastFileError();
}

void opdefs_clear_file_error() {
    lastFileError().clear();
}

QString opdefs_tr(const char* text) {
    return QCoreApplication::translate("opdefs_files", text);
}

QString opdefs_q(const StringC& text) {
    return QString::fromStdString(text.str());
}

int32_t opdefs_sys_operation() {
    return defaultInt("SysOperation");
}

void opdefs_set_sys_operation(int32_t mode) {
    if (PVdefaultsI* defaults = pvs_defaults())
        defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(mode));
}

void opdefs_auto_display_dataset(bool announce) {
    PVsysC* root = PVsysC::Root();
    PVobjC* document = root ? root->CurrentDocument() : nullptr;
    PVpageOwnerC* owner = document ? document->PageOwner() : nullptr;
    PVdssObjC* dataset = owner ? owner->GetDatasetObject() : nullptr;
    if (!dataset) return;
    // The value is kept as a PVvalT, not as an int, so it goes back just as it was read. The early
    // return for a missing dataset comes before this point, so "SysOperation" is not changed
    // without being restored.
    const PVvalT kept = pvs_get_default(-1, "SysOperation");
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault("SysOperation", PVvalT::InitInt(-1));
    dataset->AutoDisplayDataset(announce, false);
    if (PVdefaultsI* defaults = pvs_defaults()) defaults->SetGlobalDefault("SysOperation", kept);
}
