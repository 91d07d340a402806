// Which dataset link a document's dataset object gets: the global default "DssTransferMode" picks the
// in-process server (1), the synthetic debug datasets (2) or a separate dataset server (any other).
#pragma once

#include "data/DSScommC.h"

#include <memory>

class PVbaseC;

// The transfer mode as an integer; 0 without a defaults registry.
int32_t DssTransferMode();

// Makes the link to a separate dataset server for (directory, dataset).
using ServerLinkMakerT = std::unique_ptr<DSScommC> (*)(const StringC& directory, const StringC& dataset);
// Installs the maker of separate-server links; null removes it.
void SetServerLinkMaker(ServerLinkMakerT maker);

// A new link for the directory and default dataset of the mode; owner is the document's dataset object.
// For a separate server the installed maker makes it, else a link to the dataset-server process when the
// program runs its dataset server apart; otherwise there is none.
std::unique_ptr<DSScommC> NewDatasetLink(const StringC& directory, const StringC& dataset, PVbaseC* owner);
