// What a plot and a stack do alike with a new line marker once they have (or have not) taken it as a kid.
#include "marker/PVlineMarkerC.h"

#include "data/PVdssObjC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "model/TransactionC.h"
#include "model/XactionIDC.h"
#include "system/pvs_current_history.h"

namespace {

constexpr int32_t kMarkerPlacedStatus = 0x8000;
constexpr int32_t kGoTypeMarker = 19;
// The marker defaults a new line marker takes, in this order.
const char* const kMarkerDefaults[] = {
    "Format", "NumDigits", "MkrReadoutFont", "MkrReadoutFontSize", "MkrReadoutColor", "MkrIndicatorColor"};

} // namespace

void PVlineMarkerC::RemoveExpressions(PVdssObjC* datasets) {
    if (!datasets) return;
    for (PVexpressC* e : {MarkerExpression(), PrimaryExpression()})
        if (e) datasets->RemoveExpression(e);
}

bool PVlineMarkerC::FinishPlacement(XactionIDC& record, bool fromDocument) {
    SetFlagBits(kMarkerPlacedStatus, true);
    UpdateIndicator();
    PVvalT boxRecord;
    const int boxMade = CreateReadoutViewBox(&boxRecord);
    // One undoable step: the marker and its readout box.
    const bool recorded = !fromDocument && boxMade && boxRecord.XactionPtr() &&
                          pvs_record_step("Insert Marker", record, boxRecord.XactionPtr());
    Set("MkrOrigin", PVvalT::InitPoint(Position()), PVvalT::Null(), nullptr);
    for (const char* property : kMarkerDefaults)
        Set(property, pvs_get_default(kGoTypeMarker, property), PVvalT::Null(), nullptr);
    return recorded;
}
