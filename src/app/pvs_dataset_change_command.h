// The parent's (or the dataset monitor's) notice that a dataset changed on disk, was deleted or was added.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>

class PVsysC;

// "DATASET_CHANGED name", "DATASET_DELETED name", "DATASET_ADDED name" (one pair of double quotes around
// the name is dropped): the current document's dataset link, or a temporary one when no document is
// open, resets the dataset, so that what was read of it is read again. 12 without a name or when the link
// fails.
std::unique_ptr<GemxReplyT> pvs_gemx_dataset_changed(PVsysC* root, const GemxInC& event, int handle);
