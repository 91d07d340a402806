// Registers the line marker and its readout view box with the object factory.
#include "marker/pvs_line_marker_kinds.h"

#include "marker/PVlineShapeMarkerC.h"
#include "plot/PVviewBoxC.h"
#include "view/PVlineMarkerI.h"

void pvs_register_line_marker_kinds() {
    PVlineMarkerI::MakersT makers;
    makers.lineMarker = []() -> GraphObjC* { return new PVlineShapeMarkerC; };
    makers.viewBox = []() -> GraphObjC* { return new PVviewBoxC; };
    PVlineMarkerI::InstallMakers(makers);
}
