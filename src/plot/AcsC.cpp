// The antenna plot: construction and defaults, copying, its axes and traces, the angle mode.
#include "plot/AcsC.h"

#include "model/GoTables.h"
#include "model/PVdefaultsI.h"
#include "model/PVtriggerListT.h"
#include "plot/PVantennaAxisC.h"
#include "plot/PVantennaTraceI.h"
#include "plot/pvs_antenna_grid.h"

#include <cmath>
#include <memory>

namespace {

// A static inside a function, so the maker can be installed from any initialiser, whatever order
// the source files are initialised in.
RcsC::TraceMakerT& antennaTraceMaker() {
    static RcsC::TraceMakerT maker = nullptr;
    return maker;
}

// The integer a real converts to: floor(x + 0.5), held within 64 bits.
int64_t roundedValue(double x) {
    if (!(x == x)) return 0;
    const double r = std::floor(x + 0.5);
    // Converting a real beyond the 64-bit range is undefined, so the value is held at 9.2e18, just
    // inside the limit of about 9.22e18. Infinities end here too.
    if (r >= 9.2e18) return int64_t(9.2e18);
    if (r <= -9.2e18) return -int64_t(9.2e18);
    return int64_t(r);
}

} // namespace

void AcsC::InstallTraceMaker(TraceMakerT maker) {
    antennaTraceMaker() = maker;
}

// The type is set before the defaults are applied, since ReadDefaults goes through Set and
// SetColor on this object. During construction those calls reach the versions of this class, not
// overrides of a class derived from it.
AcsC::AcsC(PVgocFactoryC& factory) : PcsC(factory) {
    MarkAsAntenna();
    ReadDefaults();
}

AcsC::AcsC(const PVrectT& box) : PcsC(box) {
    MarkAsAntenna();
    ReadDefaults();
}

// The defaults are not read again: a copy keeps the source's orientation and angle even if the
// defaults have changed since.
AcsC::AcsC(const AcsC& o) : PcsC(o), orientation_(o.orientation_), gridAngle_(o.gridAngle_) {
    MarkAsAntenna();
}

AcsC::~AcsC() = default;

void AcsC::MarkAsAntenna() {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
}

void AcsC::ReadDefaults() {
    // Each default is applied only when it exists, so 45 stands when "RadialGridLineAngle" has
    // none. The orientation default counts only as text; a number there leaves 0, Automatic.
    gridAngle_ = 45;
    const PVvalT font = pvs_get_default(kGoType, "TitleFont");
    if (!font.IsNull()) Set("TitleFont", font);
    const PVvalT size = pvs_get_default(kGoType, "TitleFontSize");
    if (!size.IsNull()) Set("TitleFontSize", size);
    if (const PVvalT colour = pvs_get_default(kGoType, "Color"); !colour.IsNull()) SetColor(colour.AsInt());
    if (const PVvalT legend = pvs_get_default(kGoType, "LegendOnOff"); !legend.IsNull())
        Fields().legendOn = legend.AsInt();
    if (const PVvalT o = pvs_get_default(kGoType, "ZeroDegreeOrientation"); o.IsText())
        orientation_ = pvs_antenna_parse_orientation(o.AsString());
    if (const PVvalT angle = pvs_get_default(kGoType, "RadialGridLineAngle"); !angle.IsNull())
        gridAngle_ = SnapRadialGridLineAngle(angle);
}

int AcsC::Copy(PVgocC*& out, CallContextT*) {
    // Any non-zero answer of the trigger stops the copy and leaves out unwritten here. The result
    // is then 1 when the trigger handled the event itself and 0 otherwise.
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    out = new AcsC(*this);
    PostTrigger(GoCopyE);
    return 1;
}

GraphObjC* AcsC::CreateAxis(int32_t orientation, const StringC& name) {
    if (FindAxisByName(name)) return nullptr;
    auto axis = std::make_unique<PVantennaAxisC>();
    axis->SetDataRange(0, 1);
    axis->SetRange(0, 1);
    axis->SetIndepWindow(0, 1);
    // Ownership passes to AdmitAxis, so axis must not be used after this line. The cast relies on
    // getting back the same axis or null, and labels are made only for an axis that was admitted.
    auto* made = static_cast<PVantennaAxisC*>(AdmitAxis(std::move(axis), orientation, name));
    if (made) CreateTickLabels(made);
    return made;
}

GraphObjC* AcsC::MakeTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                           int32_t typeBits) {
    TraceMakerT maker = antennaTraceMaker();
    // Until the trace layer has installed its maker, no trace is made and the answer is null.
    return maker ? maker(*this, expression, xAxis, yAxis, typeBits) : nullptr;
}

PVantennaAxisC* AcsC::AntennaAxis(int32_t orientation) {
    // Null both when there is no such axis and when the one found is not an antenna axis.
    return dynamic_cast<PVantennaAxisC*>(FindAxis(orientation, 0));
}

// Nothing is cached: under Automatic the mode can change when traces are added, removed or
// reordered. With trace kinds 0, 1, 2 the answer is 1, the first that is not 0.
int32_t AcsC::GetAngleMode() {
    if (orientation_ != 0) return orientation_;
    for (GraphObjC* trace : Traces())
        if (auto* t = dynamic_cast<PVantennaTraceI*>(trace))
            if (const int32_t kind = t->GetAngleKind(); kind != 0) return kind;
    return kAntennaPhiMode;
}

int32_t AcsC::ParseZeroDegreeOrientation(const PVvalT& value) {
    switch (value.Type()) {
    case PVcharE:
    case PVstrE:
        return pvs_antenna_parse_orientation(value.AsString());
    case PVintE:
    case PVrealE: {
        // Only the three codes: any other number would make an angle mode no trace can draw by.
        const int64_t code = value.Type() == PVintE ? value.AsInt() : roundedValue(value.AsReal());
        // Reals are rounded first, so 1.6 counts as 2, while 2.5 rounds to 3 and falls back to 0.
        return code == 1 || code == 2 ? int32_t(code) : 0;
    }
    default:
        return 0;
    }
}

int32_t AcsC::SnapRadialGridLineAngle(const PVvalT& value) {
    switch (value.Type()) {
    case PVintE:
        return pvs_antenna_snap_grid_angle(value.AsInt());
    case PVrealE:
        // Rounding takes halves upward before the snap: 22.5 goes in as 23 and -22.5 as -22.
        return pvs_antenna_snap_grid_angle(roundedValue(value.AsReal()));
    default:
        return pvs_antenna_snap_grid_angle(0);
    }
}
