/*
 * Dumps a window for debugging: its address, then its document's dump if it has one.
 */
#include "system/PVwinBaseC.h"

#include "view/PVobjC.h"

#include <string>

void PVwinBaseC::DebugDump(FILE* stream, const char* indent) const {
    std::fprintf(stream, "%sPVwin:%p\n", indent, static_cast<const void*>(this));
    if (document_) document_->DebugDump(stream, (std::string(indent) + "  ").c_str());
}
