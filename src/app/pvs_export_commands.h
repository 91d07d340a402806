// The parent's batch export of pages and named views of stored documents to SVG or EMF pictures.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "EXPORT_SVG documents;pictures;record;...": each record "document:page:named view:picture", with "\"
// escaping ";" and ":" inside them. The reply lists why records were skipped (12), or is empty (8).
std::unique_ptr<GemxReplyT> pvs_gemx_export_svg(PVsysC* root, const GemxInC& event, int handle);
std::unique_ptr<GemxReplyT> pvs_gemx_export_emf(PVsysC* root, const GemxInC& event, int handle);
