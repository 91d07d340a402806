// Which dataset link a document's dataset object gets: the global default "DssTransferMode" picks the
// in-process server (1), the synthetic debug datasets (2) or a separate dataset server (any other).
#pragma once

#include "data/DSScommC.h"

#include <memory>

inline namespace pvsdata {

// The transfer mode as an integer; 0 without a defaults registry.
int32_t DssTransferMode();

// A new link for the directory and default dataset of the mode; null for a mode whose link this
// build does not have.
std::unique_ptr<DSScommC> NewDatasetLink(const StringC& directory, const StringC& dataset);

} // namespace pvsdata
