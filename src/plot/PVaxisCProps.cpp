// The axis properties by name, and the axis block of a document script.
#include "plot/PVaxisC.h"

#include "model/PVnameTableT.h"
#include "model/pvs_finite_values.h"
#include "model/pvs_page_units.h"
#include "model/pvs_text_utils.h"
#include "plot/PVaxisKids.h"
#include "plot/PVtickC.h"
#include "view/TextC.h"

#include <cmath>
#include <cstdio>

namespace {

// None stands for a name the table doesn't hold. Get and Set treat it like an enumerator they have
// no case for: their default leads to GraphObjC. So Color and Invisible are read from the base
// class, and Name and Orientation, which Set has no case for, go to the base class when set.
enum class PropE {
    None,
    AllFonts,
    AutoFormatUnits,
    AutoFormatUnitsString,
    AutoscaleOnOff,
    Color,
    Font,
    FontSize,
    FontSizeLarger,
    FontSizeSmaller,
    Format,
    GridOnOff,
    Invisible,
    LabelColor,
    LabelsOnOff,
    LineThick,
    LineType,
    Logarithmic,
    MaxValue,
    MinValue,
    Name,
    NumDigits,
    Orientation,
    Selectable,
    SelfSnapshot,
    StepSize,
    TickFontSize,
    TicksOnOff,
    UIName,
    UserLabel,
};

// A new property needs an enumerator, a row here and a case in Get, Set or both. Without the row
// its name silently goes on to GraphObjC.
const PVnameTableT<PropE> kNames = {
    {"AllFonts", PropE::AllFonts},
    {"AutoFormatUnits", PropE::AutoFormatUnits},
    {"AutoFormatUnitsString", PropE::AutoFormatUnitsString},
    {"AutoscaleOnOff", PropE::AutoscaleOnOff},
    {"Color", PropE::Color},
    {"Font", PropE::Font},
    {"FontSize", PropE::FontSize},
    {"FontSizeLarger", PropE::FontSizeLarger},
    {"FontSizeSmaller", PropE::FontSizeSmaller},
    {"Format", PropE::Format},
    {"GridOnOff", PropE::GridOnOff},
    {"Invisible", PropE::Invisible},
    {"LabelColor", PropE::LabelColor},
    {"LabelsOnOff", PropE::LabelsOnOff},
    {"LineThick", PropE::LineThick},
    {"LineType", PropE::LineType},
    {"Logarithmic", PropE::Logarithmic},
    {"MaxValue", PropE::MaxValue},
    {"MinValue", PropE::MinValue},
    {"Name", PropE::Name},
    {"NumDigits", PropE::NumDigits},
    {"Orientation", PropE::Orientation},
    {"Selectable", PropE::Selectable},
    {"SelfSnapshot", PropE::SelfSnapshot},
    {"StepSize", PropE::StepSize},
    {"TickFontSize", PropE::TickFontSize},
    {"TicksOnOff", PropE::TicksOnOff},
    {"UIName", PropE::UIName},
    {"UserLabel", PropE::UserLabel},
};

// Compared with the plot object's GoTypeId when FontSize is set; on a plot of this type the tick
// labels keep their own size.
constexpr int32_t kSmithChartType = 11;

bool isText(const PVvalT& v) {
    return v.Type() == PVcharE || v.Type() == PVstrE;
}

bool isNumber(const PVvalT& v) {
    return v.Type() == PVintE || v.Type() == PVrealE;
}

// A size from an integer, or a real truncated toward zero; saturating.
int32_t sizeOf(const PVvalT& v) {
    // Only NaN differs from itself, so it becomes 0. The limits are tested before the cast because
    // converting a double outside the int32_t range is undefined: 12.9 gives 12, 3e9 gives
    // 2147483647.
    if (v.Type() == PVintE) return v.AsInt();
    const double t = std::trunc(v.AsReal());
    if (!(t == t)) return 0;
    return t > 2147483647.0 ? 2147483647 : t < -2147483648.0 ? int32_t(-2147483647 - 1) : int32_t(t);
}

// A font size, stepped or set: within the page units.
int32_t nonNegative(int64_t v) {
    // The argument is 64 bits wide so that the sum of a stored size and a step can't overflow
    // before it is clamped.
    return pvs_clamp_size(v);
}

// Set stores these flags as received, so any nonzero value, 5 as well as 1, is written as TRUE.
const char* truth(int32_t v) {
    return v ? "TRUE" : "FALSE";
}

// The value is put in as it stands, so text must already be quoted by the caller. With the
// variable ax, the name FontSize and the value 12, the statement reads set(ax, "FontSize", 12);
std::string line(const StringC& var, const char* name, const std::string& value) {
    return std::string("\t\t set(") + var.c_str() + ", \"" + name + "\", " + value + ");\n";
}

std::string fmt(const char* format, double v) {
    return pvs_script_real_text(v, format);
}

std::string fmtInt(int32_t v) {
    return std::to_string(v);
}

} // namespace

int PVaxisC::Get(const StringC& name, PVvalT& out, const PVvalT& arg) {
    switch (kNames.Find(name, PropE::None)) {
    case PropE::AutoFormatUnits:
        // Reading the prefix has a side effect: an owning plot gets SetDataChanged(2) before the
        // answer is given. An axis without a plot just answers its stored value.
        if (plot_) plot_->SetDataChanged(2);
        return out.SetReal(prefixScale_), 1;
    case PropE::AutoFormatUnitsString:
        if (plot_) plot_->SetDataChanged(2);
        // The prefix is a single character without a terminator, hence the explicit length 1; a
        // zero character means no prefix and answers an empty string.
        return out.SetString(prefixLetter_ ? StringC(&prefixLetter_, 1) : StringC()), 1;
    case PropE::AutoscaleOnOff:
        return out.SetInt(autoscale_), 1;
    case PropE::Font:
        return out.SetString(fontName_), 1;
    case PropE::FontSize:
        return out.SetInt(fontSize_), 1;
    case PropE::Format:
        return out.SetInt(format_.type), 1;
    case PropE::GridOnOff:
        return out.SetInt(gridOn_), 1;
    case PropE::LabelColor:
        return out.SetInt(labelColor_), 1;
    case PropE::LabelsOnOff:
        return out.SetInt(labelsOn_), 1;
    case PropE::LineThick:
        return out.SetInt(lineThickness_), 1;
    case PropE::LineType:
        return out.SetInt(axisLineType_), 1;
    case PropE::Logarithmic:
        return out.SetInt(logarithmic_), 1;
    case PropE::MaxValue:
        return out.SetReal(maximum_), 1;
    case PropE::MinValue:
        return out.SetReal(minimum_), 1;
    case PropE::Name:
        return out.SetString(Name()), 1;
    case PropE::NumDigits:
        return out.SetInt(format_.digits), 1;
    case PropE::Orientation:
        return out.SetInt(orientation_), 1;
    case PropE::SelfSnapshot:
        out.SetString(AxisBlock(VariableName(arg, "pvsId")));
        return 1;
    case PropE::StepSize:
        return out.SetReal(Step()), 1;
    case PropE::TickFontSize:
        return out.SetInt(tickFontSize_), 1;
    case PropE::TicksOnOff:
        return out.SetInt(ticksOn_), 1;
    case PropE::UIName:
        return out.SetString(uiName_), 1;
    case PropE::UserLabel:
        return out.SetString(userLabel_), 1;
    default:
        break;
    }
    // Reached by unknown names and by those with an enumerator but no case above, such as Color,
    // FontSizeLarger or Selectable.
    return GraphObjC::Get(name, out, arg);
}

// In the cases that test the value's type, 0 means it was refused and the axis is unchanged, while
// setting a flag or step to what it already is answers 1. The range ends differ: setEnd also
// answers 0 for a number equal to the current end.
int PVaxisC::Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) {
    const PropE code = kNames.Find(name, PropE::None);
    const bool isInt = value.Type() == PVintE;
    // Tick labels take font changes last label first.
    auto toLabels = [&](const char* n, const PVvalT& v) {
        for (auto it = tickLabels_.rbegin(); it != tickLabels_.rend(); ++it)
            (*it)->Set(n, v);
    };
    switch (code) {
    case PropE::AllFonts:
    case PropE::Font:
        if (!isText(value)) return 0;
        fontName_ = value.AsString();
        toLabels("Font", value);
        return 1;
    case PropE::AutoscaleOnOff: {
        if (!isInt) return 0;
        const int32_t mode = value.AsInt() ? PVtickC::kAutomatic : PVtickC::kManual;
        // The tick's mode is compared as well as the flag, since the two are stored apart. If the
        // flag is already 1 but the tick is still manual, the mode is corrected and the plot
        // notified; if both agree, the costly notification, which drops the traces' points, is
        // spared.
        const bool same = autoscale_ == value.AsInt() && (!tick_ || tick_->Mode() == mode);
        autoscale_ = value.AsInt();
        if (tick_) tick_->SetMode(mode);
        if (same) return 1;
        return NotifyAxisChanged(), 1;
    }
    case PropE::Color:
        if (!isInt) return 0;
        SetColor(value.AsInt());
        if (tick_) tick_->SetColor(value.AsInt());
        return 1;
    case PropE::FontSize: {
        if (!isNumber(value)) return 0;
        const int32_t size = nonNegative(sizeOf(value));
        fontSize_ = size;
        PVbaseC* plotObject = plot_ ? plot_->PlotObject() : nullptr;
        // On this plot type only the axis's own font size changes; elsewhere FontSize also
        // overwrites the tick font size and is passed to the labels.
        if (plotObject && plotObject->GoTypeId() == kSmithChartType) return 1;
        tickFontSize_ = size;
        toLabels("FontSize", value);
        return 1;
    }
    case PropE::FontSizeLarger:
    case PropE::FontSizeSmaller: {
        if (!isNumber(value)) return 0;
        // Both directions become one signed step, negated in 64 bits because the smallest int32_t
        // has no positive counterpart. FontSizeSmaller with 3 gives -3, so 12 becomes 9 before
        // clamping.
        const int64_t d = code == PropE::FontSizeLarger ? int64_t(sizeOf(value)) : -int64_t(sizeOf(value));
        fontSize_ = nonNegative(int64_t(fontSize_) + d);
        tickFontSize_ = nonNegative(int64_t(tickFontSize_) + d);
        // The labels get the property's own name along with the step, so they receive a relative
        // change and not the axis's new size.
        toLabels(name.c_str(), value);
        return 1;
    }
    case PropE::Format:
        // Text selects the format by name and answers 0 when the name isn't recognised; an integer
        // sets only the type and leaves the digits alone.
        if (value.Type() == PVcharE) return numberFormatFromName(format_, value.AsString()) ? 1 : 0;
        if (!isInt) return 0;
        format_.type = value.AsInt();
        return 1;
    case PropE::GridOnOff:
        return isInt ? (gridOn_ = value.AsInt(), 1) : 0;
    case PropE::LabelsOnOff:
        return isInt ? (labelsOn_ = value.AsInt(), 1) : 0;
    case PropE::TicksOnOff:
        return isInt ? (ticksOn_ = value.AsInt(), 1) : 0;
    case PropE::NumDigits:
        return isInt ? (format_.digits = value.AsInt(), 1) : 0;
    case PropE::LabelColor:
        labelColor_ = value.AsInt();
        return 1;
    case PropE::LineThick:
        if (!isInt) return 0;
        lineThickness_ = value.AsInt();
        if (tick_) tick_->SetLineThickness(lineThickness_);
        return 1;
    case PropE::LineType:
        if (!isInt) return 0;
        axisLineType_ = value.AsInt();
        if (tick_) tick_->SetGridLineType(axisLineType_);
        return 1;
    case PropE::Logarithmic: {
        if (!isInt) return 0;
        // Normalised to 0 or 1 so that it can be compared with the stored flag and with the
        // transform; a value of 5 is kept as 1.
        const int32_t on = value.AsInt() != 0;
        // The scale lives both in logarithmic_ and in the transform. A difference in either counts
        // as a change, so a linear transform under a flag of 1 is brought into line and the plot
        // is told.
        const bool changed = on != logarithmic_ || on != (xform_->IsLog() != 0);
        logarithmic_ = on;
        if (on != (xform_->IsLog() != 0)) xform_->SetLog(on);
        if (!changed) return 1;
        return NotifyAxisChanged(), 1;
    }
    case PropE::MaxValue:
    case PropE::MinValue:
        // A range typed while autoscale is on is ignored: the next layout would replace it anyway.
        if (autoscale_) return 1;
        // A number moves just the one end. Text is read in the axis's format and prefix and keeps
        // the interval count: on 0 to 10 with step 2, typing 20 as the maximum keeps 5 intervals
        // and makes the step 4.
        return code == PropE::MinValue ? SetMinValue(value) : SetMaxValue(value);
    case PropE::StepSize: {
        // Unlike the range ends, which answer 1 when ignored, a step given under autoscale is
        // answered with 0.
        if (autoscale_) return 0;
        const double step = value.AsReal();
        if (step == Step()) return 1;
        if (tick_) tick_->SetStep(step);
        return NotifyAxisChanged(), 1;
    }
    case PropE::TickFontSize:
        if (!isInt) return 0;
        tickFontSize_ = value.AsInt();
        toLabels("TickFontSize", value);
        return 1;
    case PropE::UIName:
        return isText(value) ? (uiName_ = value.AsString(), 1) : 0;
    case PropE::UserLabel:
        return isText(value) ? (userLabel_ = value.AsString(), 1) : 0;
    case PropE::Invisible:
    case PropE::Selectable: {
        // The axis's own state is set first, then its kids', and last the plot is told, with this
        // axis as the argument. The answer is the base class's alone; what the kids and the plot
        // return is not looked at.
        const int answer = GraphObjC::Set(name, value, arg, aux);
        // The kids are gathered into a vector beforehand, so a change to the kid list during the
        // loop doesn't disturb the iteration.
        for (PVbaseC* kid : pvs_live_kids(*this))
            kid->Set(name, value);
        if (plot_ && plot_->PlotObject())
            plot_->PlotObject()->Set(code == PropE::Invisible ? "InvisibleKids" : "SelectableKids", value,
                                     PVvalT::InitGo(this));
        return answer;
    }
    default:
        break;
    }
    return GraphObjC::Set(name, value, arg, aux);
}

// Builds the script text that sets this axis's properties again, wrapped in a test that the
// variable is not NULL. The order of the statements matters, because Set lets some properties
// overwrite or block others.
StringC PVaxisC::AxisBlock(const StringC& var) {
    PVvalT minimum;
    PVvalT maximum;
    Get("MinValue", minimum);
    Get("MaxValue", maximum);
    std::string s = "// Axis...\n\tif (" + std::string(var.c_str()) + " != NULL) {\n";
    // Written as unsigned, so a uid with the top bit set doesn't come out as a negative number.
    s += line(var, "Uid", std::to_string(uint32_t(Uid())));
    s += line(var, "Color", fmtInt(Color()));
    s += line(var, "UserLabel", quoteZslString(userLabel_).str());
    s += line(var, "LabelColor", fmtInt(labelColor_));
    s += line(var, "TicksOnOff", truth(ticksOn_));
    s += line(var, "GridOnOff", truth(gridOn_));
    s += line(var, "LabelsOnOff", truth(labelsOn_));
    s += line(var, "FontSize", fmtInt(fontSize_));
    s += line(var, "LineThick", fmtInt(lineThickness_));
    s += line(var, "LineType", fmtInt(axisLineType_));
    // Must follow FontSize: setting that also overwrites the tick font size on plots other than
    // the Smith chart type, and this line then restores the axis's own value.
    s += line(var, "TickFontSize", fmtInt(tickFontSize_));
    // Must come before the range and the step: Set ignores both while autoscale is on, so an axis
    // with a fixed range has to have autoscale turned off first.
    s += line(var, "AutoscaleOnOff", truth(autoscale_));
    // Fifteen significant digits keep short decimals short: 0.1 stays 0.1, where seventeen would
    // print 0.10000000000000001.
    s += line(var, "MinValue", fmt("%.15g", minimum.AsReal()));
    s += line(var, "MaxValue", fmt("%.15g", maximum.AsReal()));
    s += line(var, "StepSize", fmt("%.15g", Step()));
    s += line(var, "Logarithmic", truth(logarithmic_));
    s += line(var, "Font", quoteZslString(fontName_).str());
    s += line(var, "Format", numberFormatName(format_));
    s += line(var, "NumDigits", fmtInt(format_.digits));
    s += "\t}\n";
    return StringC(std::move(s));
}
