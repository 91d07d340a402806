/*
 * Looks documents up by the text of a property, in the root's order.
 */
#include "app/pvs_session_documents.h"

#include "system/PVsysC.h"
#include "view/PVobjC.h"

std::string pvs_document_text(PVobjC* document, const char* name) {
    PVvalT v;
    document->Get(name, v);
    return v.AsString().str();
}

PVobjC* pvs_session_document(PVsysC* root, const std::string& id) {
    // An empty id matches a document whose property reads empty.
    for (const auto& document : root->Documents())
        if (pvs_document_text(document.get(), "NOLTSessionId") == id) return document.get();
    return nullptr;
}
