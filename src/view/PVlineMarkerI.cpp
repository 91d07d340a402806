/*
 * Keeps one process-wide set of maker functions, both null until installed; a later install
 * replaces the whole set.
 */
#include "view/PVlineMarkerI.h"

namespace {

PVlineMarkerI::MakersT& installed() {
    static PVlineMarkerI::MakersT makers;
    return makers;
}

} // namespace

void PVlineMarkerI::InstallMakers(const MakersT& makers) {
    installed() = makers;
}

const PVlineMarkerI::MakersT& PVlineMarkerI::Makers() {
    return installed();
}
