// Reading documents as the parent's commands see them: text properties and the session a document serves.
#pragma once

#include <string>

class PVobjC;
class PVsysC;

// The text of a document property (empty when it has none).
std::string pvs_document_text(PVobjC* document, const char* name);
// The first document of root whose "NOLTSessionId" reads as id; null when none.
PVobjC* pvs_session_document(PVsysC* root, const std::string& id);
