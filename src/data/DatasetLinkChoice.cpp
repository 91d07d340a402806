// The choice of a document's dataset link.
#include "data/DatasetLinkChoice.h"

#include "data/DataHooksT.h"
#include "data/DatasetDebugC.h"
#include "data/DatasetLibraryC.h"
#include "data/DatasetServerC.h"
#include "gemx/gemx.h"
#include "model/PVbaseC.h"

#include <cstdlib>

namespace {

constexpr int32_t kLibraryMode = 1;
constexpr int32_t kDebugMode = 2;

ServerLinkMakerT gServerLinkMaker = nullptr;

} // namespace

// The default may be held as text or as a number. Text goes through atol, so "2" gives 2 and text
// without leading digits gives 0, which NewDatasetLink treats as a separate server.
int32_t DssTransferMode() {
    const PVvalT mode = PVbaseC::GlobalDefault("DssTransferMode");
    return mode.IsText() ? int32_t(std::atol(mode.AsChars())) : mode.AsInt();
}

void SetServerLinkMaker(ServerLinkMakerT maker) {
    gServerLinkMaker = maker;
}

std::unique_ptr<DSScommC> NewDatasetLink(const StringC& directory, const StringC& dataset, PVbaseC* owner) {
    const int32_t mode = DssTransferMode();
    if (mode == kLibraryMode) {
        auto link = std::make_unique<DatasetLibraryC>(directory, dataset, owner);
        // Hooks are indexed by the notification kind itself, 1 to 4, and a kind without an
        // installed hook is left unset on the link.
        for (int kind = 1; kind <= 4; ++kind)
            if (DSSnotifyFnT callback = DataHooksT::Get().notifyCallbacks[kind])
                link->SetNotifyCallback(kind, callback);
        return link;
    }
    if (mode == kDebugMode) return std::make_unique<DatasetDebugC>(directory, dataset);
    // An installed maker comes first, even in a program whose dataset server is merged in.
    if (gServerLinkMaker) return gServerLinkMaker(directory, dataset);
    // Only a program whose dataset server runs apart has one to connect to.
    return gemx_dataset_is_merged() ? nullptr : DatasetServerC::Make(directory, dataset);
}
