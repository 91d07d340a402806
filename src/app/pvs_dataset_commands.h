// The parent's commands about the datasets the documents use, their archiving, and preview mode.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "MOST_LIKELY_DATASET [name]": the dataset new documents take (".ds" or ".DS" dropped).
std::unique_ptr<GemxReplyT> pvs_gemx_most_likely_dataset(PVsysC* root, const GemxInC& event, int handle);
// "SET_DEFAULT_DATASET name [subdirectory [base [session]]]": the dataset of the session's or the current
// document, monitored in base/subdirectory; 12 without a name.
std::unique_ptr<GemxReplyT> pvs_gemx_set_default_dataset(PVsysC* root, const GemxInC& event, int handle);
// "PREVIEW_MODE value": the global default "PreviewMode"; 12 without a value.
std::unique_ptr<GemxReplyT> pvs_gemx_preview_mode(PVsysC* root, const GemxInC& event, int handle);
// The parent archives the files: the documents let go of their datasets, with a wait box shown.
std::unique_ptr<GemxReplyT> pvs_gemx_file_archive_begin(PVsysC* root, const GemxInC& event, int handle);
// The archive is done: the documents take their datasets again and the box goes.
std::unique_ptr<GemxReplyT> pvs_gemx_file_archive_done(PVsysC* root, const GemxInC& event, int handle);
