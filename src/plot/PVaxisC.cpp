/*
 * Builds and copies the state shared by the axis kinds and ties an axis to its tick object. A new
 * axis reads its settings from the defaults registry; a copy takes them from its source but starts
 * without tick and tick labels. Until SetTick supplies a tick, Step answers 0.
 */
#include "plot/PVaxisC.h"

#include "model/PVdefaultsI.h"
#include "model/GoTables.h"
#include "plot/PVtickC.h"
#include "view/TextC.h"

#include <cmath>

namespace {

// An integer default of the axis type, or `fallback` when the registry has none.
int32_t axisDefault(const char* name, int32_t fallback) {
    const PVvalT v = pvs_get_default(PVaxisC::kGoType, name);
    return v.IsNull() ? fallback : v.AsInt();
}

} // namespace

PVaxisC::PVaxisC() : xform_(std::make_unique<PVxformLogPhysC>()) {
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    tickLabels_.reserve(20);
    format_.type = axisDefault("Format", pvsFormatAutomatic);
    // The fallback is the member's own value, so a missing registry entry leaves the digits
    // unchanged.
    format_.digits = axisDefault("NumDigits", format_.digits);
    ticksOn_ = axisDefault("TicksOnOff", 1) != 0;
    gridOn_ = axisDefault("GridOnOff", 1) != 0;
    labelsOn_ = axisDefault("LabelsOnOff", 1) != 0;
    lineThickness_ = axisDefault("LineThick", 1);
    axisLineType_ = axisDefault("LineType", 0);
    logarithmic_ = axisDefault("Logarithmic", 0);
    const PVvalT font = pvs_get_default(kGoType, "Font");
    fontName_ = font.AsString();
    SetColor(axisDefault("Color", Color()));
    fontSize_ = axisDefault("FontSize", 0);
    tickFontSize_ = axisDefault("TickFontSize", 0);
    labelColor_ = axisDefault("LabelColor", 0);
    if (logarithmic_) xform_->SetLog(logarithmic_);
    SetKidMaskWord(0);
}

// The transform is cloned, so a later SetLog on either axis leaves the other alone, while the plot
// pointer is shared.
PVaxisC::PVaxisC(const PVaxisC& o)
    : GraphObjC(o), xform_(std::make_unique<PVxformLogPhysC>(*o.xform_)), format_(o.format_), plot_(o.plot_),
      stringLabels_(o.stringLabels_), prefixLetter_(o.prefixLetter_),
      prefixScale_(o.prefixScale_), start_(o.start_), end_(o.end_), orientation_(o.orientation_),
      minimum_(o.minimum_), maximum_(o.maximum_), ticksOn_(o.ticksOn_),
      gridOn_(o.gridOn_), labelsOn_(o.labelsOn_), lineThickness_(o.lineThickness_),
      axisLineType_(o.axisLineType_), logarithmic_(o.logarithmic_), fontName_(o.fontName_),
      dataMinimum_(o.dataMinimum_), dataMaximum_(o.dataMaximum_), autoscale_(o.autoscale_),
      fontSize_(o.fontSize_), tickFontSize_(o.tickFontSize_), userLabel_(o.userLabel_),
      labelColor_(o.labelColor_), uiName_(o.uiName_) {
    leftMargin_ = o.leftMargin_;
    rightMargin_ = o.rightMargin_;
    bottomMargin_ = o.bottomMargin_;
    topMargin_ = o.topMargin_;
    tickLabels_.reserve(20);
    // CopyKind replaces this mask with the source's after construction; a direct copy keeps 0.
    SetKidMaskWord(0);
}

// Defined here because unique_ptr needs the complete PVtickC and TextC, which the header only
// declares.
PVaxisC::~PVaxisC() = default;

// Destroys the previous tick, so pointers obtained from Tick() become invalid. A null argument
// leaves the axis without one.
void PVaxisC::SetTick(std::unique_ptr<PVtickC> tick) {
    tick_ = std::move(tick);
    if (tick_) tick_->SetAxis(this);
}

// Does nothing at this level; an axis kind that needs a tick overrides it.
void PVaxisC::EnsureTick() {}

void PVaxisC::SetLog(int32_t on) {
    logarithmic_ = on;
    xform_->SetLog(on);
}

double PVaxisC::Step() const {
    return tick_ ? tick_->Step() : 0.0;
}
