/*
 * Builds the counted lists of open documents and windows. Four of the five commands share
 * documentList, which walks the root's documents and filters them by a DocumentListT row; the
 * fifth walks the windows and asks each for its document. Without a root the replies have the same
 * form as for no entries.
 */
#include "app/pvs_document_lists.h"

#include "app/pvs_session_documents.h"

#include "system/PVsysC.h"
#include "system/PVwinBaseC.h"
#include "view/PVobjC.h"

#include <string>
#include <vector>

namespace {

enum class EntryE { FilePath, Name };

// Which documents a list takes: a named one only (1), an unnamed one only (0), either (-1); modified only.
struct DocumentListT {
    int named;
    bool modifiedOnly;
    EntryE entry;
};

const DocumentListT kOpenFiles = {1, false, EntryE::FilePath};
const DocumentListT kModifiedFiles = {1, true, EntryE::FilePath};
const DocumentListT kModifiedNewObjects = {0, true, EntryE::Name};
const DocumentListT kModifiedObjects = {-1, true, EntryE::Name};

// The property must be readable and hold the integer 1. A document where the read fails counts as
// unnamed, so when modified it appears among the new objects and not among the files.
bool hasRealName(PVobjC* document) {
    PVvalT v;
    return document->Get("HasARealName", v) && v.IsInt(1);
}

// The document's file as directory followed by file name.
std::string filePath(PVsysC* root, PVobjC* document) {
    // The full path is put together first and then split by the root, so the reply has the
    // directory and file name in the form SplitPathAndName gives them. Path "C:\work" and Name
    // "plot" go in as "C:\work\plot.pvs".
    const StringC path(pvs_document_text(document, "Path") + "\\" + pvs_document_text(document, "Name") +
                       ".pvs");
    StringC fileName, directory;
    root->SplitPathAndName(path, fileName, directory);
    return (directory + fileName).str();
}

std::unique_ptr<GemxReplyT> documentList(PVsysC* root, const DocumentListT& list) {
    std::vector<std::string> entries;
    if (root) {
        for (const auto& document : root->Documents()) {
            // With named 1, an unnamed document is skipped because false differs from true; with
            // named 0, a named one is. With -1 the property is not even read.
            if (list.named >= 0 && hasRealName(document.get()) != (list.named == 1)) continue;
            if (list.modifiedOnly && !(document->State() & PVobjC::ModifiedE)) continue;
            entries.push_back(list.entry == EntryE::FilePath ? filePath(root, document.get())
                                                             : pvs_document_text(document.get(), "Name"));
        }
    }
    std::string text = std::to_string(entries.size());
    for (const std::string& entry : entries)
        text += ";" + entry;
    // The loop puts a separator before each entry, giving "2;a;b" for two. With no entries it adds
    // nothing, so the separator after the count is added here to give "0;".
    if (entries.empty()) text += ";";
    return GemxReplyT::WithText(text.c_str());
}

} // namespace

std::unique_ptr<GemxReplyT> pvs_gemx_open_file_list(PVsysC* root, const GemxInC&, int) {
    return documentList(root, kOpenFiles);
}

std::unique_ptr<GemxReplyT> pvs_gemx_modified_file_list(PVsysC* root, const GemxInC&, int) {
    return documentList(root, kModifiedFiles);
}

std::unique_ptr<GemxReplyT> pvs_gemx_modified_new_object_list(PVsysC* root, const GemxInC&, int) {
    return documentList(root, kModifiedNewObjects);
}

std::unique_ptr<GemxReplyT> pvs_gemx_modified_object_list(PVsysC* root, const GemxInC&, int) {
    return documentList(root, kModifiedObjects);
}

// Windows without a document are left out of the count too. A document shown in two windows is
// listed twice, as in "2,plot,plot".
std::unique_ptr<GemxReplyT> pvs_gemx_open_window_list(PVsysC* root, const GemxInC&, int) {
    std::vector<std::string> names;
    if (root) {
        for (const auto& window : root->Windows())
            if (PVobjC* document = window->Document()) names.push_back(pvs_document_text(document, "Name"));
    }
    std::string text = std::to_string(names.size()) + ",";
    // The count already ends in a comma, so only the second and later names bring their own.
    for (size_t i = 0; i < names.size(); ++i)
        text += (i ? "," : "") + names[i];
    return GemxReplyT::WithText(text.c_str());
}
