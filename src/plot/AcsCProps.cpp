// The antenna plot's own properties, its zoom commands and the antenna block of its script.
#include "plot/AcsC.h"

#include "model/CallContextT.h"
#include "plot/pvs_antenna_grid.h"

#include <cstdio>
#include <string>

namespace {

// Snapshot modes that write no antenna lines: the scroll, autoscale and zoom tools, the activation
// toggle and the snapshot of a plot inside a stack.
constexpr int32_t kModeToolsFirst = 141;
constexpr int32_t kModeToolsLast = 150;
constexpr int32_t kModeToggleActivation = 168;
constexpr int32_t kModeStackMember = 181;

bool writesAntennaBlock(int32_t mode) {
    return !(mode >= kModeToolsFirst && mode <= kModeToolsLast) && mode != kModeToggleActivation &&
           mode != kModeStackMember;
}

} // namespace

int AcsC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    if (name == "ZeroDegreeOrientation") return out.SetInt(orientation_), 1;
    if (name == "ZeroDegreeOrientationString")
        return out.SetString(StringC(pvs_antenna_orientation_name(orientation_))), 1;
    if (name == "RadialGridLineAngle") return out.SetInt(gridAngle_), 1;
    if (name == "SelfSnapshot") {
        const int answer = PcsC::Get(name, out, arg);
        if (!answer || arg.IsInt(0)) return answer;
        const CallContextT* given = arg.GetContext() ? arg.GetContext() : out.GetContext();
        if (given && !writesAntennaBlock(given->operation)) return answer;
        const StringC base = out.IsText() ? out.AsString() : StringC();
        out.SetString(base + AntennaBlock(VariableName(arg)));
        return answer;
    }
    return PcsC::Get(name, out, arg);
}

StringC AcsC::AntennaBlock(const StringC& var) const {
    const std::string v = var.str();
    std::string s = "// Antenna Plot ...\n";
    s += "\tset(" + v + ", \"ZeroDegreeOrientation\", \"" + pvs_antenna_orientation_name(orientation_) +
         "\");\n";
    s += "\tset(" + v + ", \"RadialGridLineAngle\", " + std::to_string(gridAngle_) + ");\n";
    return StringC(std::move(s));
}

int AcsC::SetOrientation(int32_t code) {
    if (code == orientation_) return 1;
    orientation_ = code;
    // Every trace draws by the new convention: the axes tell the plot to lay out and load again.
    for (PVaxisC* axis : Axes())
        AxisChanged(axis);
    return 1;
}

int AcsC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    if (name == "ZeroDegreeOrientation") return SetOrientation(ParseZeroDegreeOrientation(value));
    if (name == "RadialGridLineAngle") {
        const int32_t angle = SnapRadialGridLineAngle(value);
        if (angle != gridAngle_) {
            gridAngle_ = angle;
            SetDataChanged(1);
        }
        return 1;
    }
    if (name == "ZoomInPoint") return ZoomInPoint();
    if (name == "ZoomOutPoint") return ZoomOutPoint();
    return PcsC::Set(name, value, arg, aux);
}
