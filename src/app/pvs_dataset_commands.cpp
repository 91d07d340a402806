/*
 * Carries out the parent's requests about which dataset documents read, and about letting go of
 * datasets during an archive. Choosing a dataset goes to the dataset object of a session's or the
 * current document, or to the root's default name when there is none. Archiving is a pair of
 * commands: the first disconnects every document behind a wait box, the second reconnects them,
 * removes the box and redisplays. The preview command stores a global default and, when switched
 * off, clears previews still marked on expressions.
 */
#include "app/pvs_dataset_commands.h"

#include "app/pvs_dataset_notices.h"
#include "app/pvs_gemx_script.h"
#include "app/pvs_gemx_words.h"
#include "app/pvs_session_documents.h"
#include "command/opdefs_view_ops.h"
#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "model/pvs_path_utils.h"
#include "system/PVsysC.h"
#include "system/pvs_archive_wait_box.h"
#include "system/pvs_arg_text.h"
#include "view/PVobjC.h"
#include "view/PVpageOwnerC.h"

#include <cstdlib>
#include <string>
#include <vector>

namespace {

// A dataset name without a final ".ds" or ".DS" (other spellings are part of the name).
std::string withoutDsExtension(std::string name) {
    // At most one extension is removed, as the first match returns: "amp.ds.DS" gives "amp.ds".
    for (const char* extension : {".ds", ".DS"}) {
        const size_t n = std::char_traits<char>::length(extension);
        if (name.size() >= n && name.compare(name.size() - n, n, extension) == 0)
            return name.substr(0, name.size() - n);
    }
    return name;
}

PVdssObjC* datasetOf(PVobjC* document) {
    return document && document->PageOwner() ? document->PageOwner()->GetDatasetObject() : nullptr;
}

void setOnEveryDocument(PVsysC* root, const char* property) {
    for (const auto& document : root->Documents())
        document->Set(property, PVvalT::InitInt(1));
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_most_likely_dataset(PVsysC* root, const GemxInC& event, int) {
    // Without text the name is empty, and the root's default dataset name is set to that.
    const std::string name = withoutDsExtension(event.text ? pvs_strip_quotes(event.text) : std::string());
    if (root) root->SetDefaultDatasetName(StringC(name));
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_set_default_dataset(PVsysC* root, const GemxInC& event, int) {
    const std::vector<std::string> words = pvs_split_gemx_words(event.text);
    if (!root || words.empty()) return GemxReplyT::Error();
    PVobjC* current = root->CurrentDocument();
    // Words "amp.ds", "data", "/w/cell" and "s1" monitor "amp" in "/w/cell/data" for session "s1".
    // With the first word alone, the base is the current document's path, or the new-object path
    // when no document is current.
    const std::string subdirectory = words.size() > 1 ? words[1] : "data";
    std::string base;
    if (words.size() > 2)
        base = words[2];
    else
        base = current ? pvs_document_text(current, "Path") : root->NewObjPath().str();
    const std::string directory = base + "/" + subdirectory;
    PVobjC* session = words.size() > 3 ? pvs_session_document(root, words[3]) : nullptr;
    const std::string name = withoutDsExtension(words[0]);
    // A session word that matches no document falls back to the current document.
    PVobjC* owner = session ? session : current;
    PVdssObjC* dataset = datasetOf(owner);
    // With no dataset object to monitor, only the name is kept, as the root's default; the
    // directory is not used.
    if (!dataset) {
        root->SetDefaultDatasetName(StringC(name));
        return GemxReplyT::Init();
    }
    // Taken before monitoring starts, so that choosing the same dataset again does not mark the
    // document as modified.
    const StringC before = dataset->DefaultDataset();
    dataset->MonitorDatasetDirectory(StringC(directory), StringC(name));
    if (!(dataset->DefaultDataset() == before)) {
        owner->Set("PVOstateSet", PVvalT::InitInt(PVobjC::ModifiedE));
        // A session's expression plots name the dataset they read and take the axis kind of its sweep,
        // which the analyses of the new dataset tell.
        if (session) {
            dataset->RefreshDatasetContents(1);
            pvs_gemx_call("pvs_session_dataset_changed", {root->MakeHandle(session, "Object")});
        }
    }
    // The document's windows show the data of the dataset now chosen, without waiting for a refresh.
    opdefs_view_redraw_view(owner, nullptr, nullptr, nullptr, nullptr);
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_preview_mode(PVsysC* root, const GemxInC& event, int) {
    if (!event.text) return GemxReplyT::Error();
    // Text that is not a number reads as 0, which switches preview off.
    const int32_t mode = int32_t(std::atol(event.text));
    if (PVdefaultsI* defaults = pvs_defaults())
        defaults->SetGlobalDefault("PreviewMode", PVvalT::InitInt(mode));
    // Only mode 0 goes on to clear the expressions; other modes just store the default.
    if (mode != 0 || !root) return GemxReplyT::Init();
    for (const auto& document : root->Documents()) {
        const PVdssObjC* dataset = datasetOf(document.get());
        if (!dataset || !dataset->GetExpressions()) continue;
        for (PVexpressC* expression : *dataset->GetExpressions())
            if (expression->IsPreviewing()) expression->ClearPreviewing();
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_file_archive_begin(PVsysC* root, const GemxInC&, int) {
    // With no document open there is nothing to disconnect, so no box is shown.
    if (root && !root->Documents().empty()) {
        pvs_show_archive_wait_box(true);
        setOnEveryDocument(root, "DatasetDisconnect");
    }
    return GemxReplyT::Init();
}

std::unique_ptr<GemxReplyT> pvs_gemx_file_archive_done(PVsysC* root, const GemxInC&, int) {
    if (root) setOnEveryDocument(root, "DatasetReconnect");
    // The box may not be up, since the begin command skips it when no document is open.
    if (pvs_archive_wait_box()) pvs_show_archive_wait_box(false);
    // Comes after the reconnect, because it makes the documents monitor their dataset directories
    // again and redraws their windows.
    pvs_handle_pvs_redisplay();
    return GemxReplyT::Init();
}
