// The choice of a document's dataset link.
#include "data/DatasetLinkChoice.h"

#include "data/DatasetDebugC.h"
#include "model/PVbaseC.h"

#include <cstdlib>

namespace pvsdata {

namespace {

constexpr int32_t kDebugMode = 2;

} // namespace

int32_t DssTransferMode() {
    const PVvalT mode = PVbaseC::GlobalDefault("DssTransferMode");
    return mode.IsText() ? int32_t(std::atol(mode.AsChars())) : mode.AsInt();
}

std::unique_ptr<DSScommC> NewDatasetLink(const StringC& directory, const StringC& dataset) {
    if (DssTransferMode() == kDebugMode) return std::make_unique<DatasetDebugC>(directory, dataset);
    return nullptr;
}

} // namespace pvsdata
