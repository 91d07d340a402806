// The parent's swap of datasets: dataset files or whole directories of them are renamed through the
// dataset link, simulator result files translated on the way.
#pragma once

#include "system/GemxInC.h"
#include "system/GemxReplyT.h"

#include <memory>
#include <string>

class PVsysC;

// "DATASET_SWAP source destination": empty reply, or why the swap failed (12).
std::unique_ptr<GemxReplyT> pvs_gemx_dataset_swap(PVsysC* root, const GemxInC& event, int handle);

// Translates an RDX or HDF5 result file into the dataset file; false with the reason.
bool pvs_translate_rdx_dataset(const std::string& input, const std::string& output, std::string& error);
// Renames a dataset through the dataset link of the current document; false with the reason.
bool pvs_rename_dataset_file(const std::string& source, const std::string& destination, std::string& error);
