// An axis (GO type 15) of a plot: the user's settings of one axis (range, autoscale, log scale, tick,
// grid and label switches, fonts, colours, number format), the transform it owns, its tick object and
// its tick label texts. PVrectAxisC is the axis of rectangular plots.
#pragma once

#include "model/GraphObjC.h"
#include "model/NumberFormatT.h"
#include "plot/PVxformLogPhysC.h"

#include <memory>
#include <vector>

class LcsC;
class PVtickC;
class TextC;

class PVaxisC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 15;
    // Orientation codes.
    static constexpr int32_t kXAxis = 1;
    static constexpr int32_t kLeftYAxis = 2;
    static constexpr int32_t kRightYAxis = 4;

    PVaxisC();
    // Every field but the tick (left empty) and the tick labels (a new empty list).
    PVaxisC(const PVaxisC& o);
    ~PVaxisC() override;
    PVaxisC& operator=(const PVaxisC&) = delete;

    PVxformLogPhysC& Transform() { return *xform_; }
    const PVxformLogPhysC& Transform() const { return *xform_; }
    PVtickC* Tick() const { return tick_.get(); }
    void SetTick(std::unique_ptr<PVtickC> tick);
    // A default tick bound to this axis when it has none.
    virtual void EnsureTick();

    LcsC* Plot() const { return plot_; }
    void SetPlot(LcsC* plot) { plot_ = plot; }

    const NumberFormatT& NumberFormat() const { return format_; }
    NumberFormatT& NumberFormat() { return format_; }
    int32_t StringLabels() const { return stringLabels_; }
    void SetStringLabels(int32_t on) { stringLabels_ = on; }
    char PrefixLetter() const { return prefixLetter_; }
    double PrefixScale() const { return prefixScale_; }
    void SetPrefix(char letter, double scale) {
        prefixLetter_ = letter;
        prefixScale_ = scale;
    }
    const PVpointT& StartPoint() const { return start_; }
    const PVpointT& EndPoint() const { return end_; }
    void SetEndPoints(const PVpointT& start, const PVpointT& end) {
        start_ = start;
        end_ = end;
    }
    int32_t Orientation() const { return orientation_; }
    void SetOrientation(int32_t o) { orientation_ = o; }
    bool IsYAxis() const { return orientation_ == kLeftYAxis || orientation_ == kRightYAxis; }
    double Minimum() const { return minimum_; }
    double Maximum() const { return maximum_; }
    void SetRange(double minimum, double maximum) {
        minimum_ = minimum;
        maximum_ = maximum;
    }
    double DataMinimum() const { return dataMinimum_; }
    double DataMaximum() const { return dataMaximum_; }
    void SetDataRange(double minimum, double maximum) {
        dataMinimum_ = minimum;
        dataMaximum_ = maximum;
    }
    const StringC& AxisName() const { return axisName_; }
    void SetAxisName(const StringC& name) { axisName_ = name; }
    int32_t TicksOn() const { return ticksOn_; }
    void SetTicksOn(int32_t on) { ticksOn_ = on; }
    int32_t GridOn() const { return gridOn_; }
    void SetGridOn(int32_t on) { gridOn_ = on; }
    int32_t LabelsOn() const { return labelsOn_; }
    void SetLabelsOn(int32_t on) { labelsOn_ = on; }
    int32_t LineThickness() const { return lineThickness_; }
    int32_t AxisLineType() const { return axisLineType_; }
    int32_t Logarithmic() const { return logarithmic_; }
    // The log switch and the transform's mode together.
    void SetLog(int32_t on);
    const StringC& FontName() const { return fontName_; }
    int32_t Autoscale() const { return autoscale_; }
    void SetAutoscale(int32_t on) { autoscale_ = on; }
    int32_t FontSize() const { return fontSize_; }
    int32_t TickFontSize() const { return tickFontSize_; }
    const StringC& UserLabel() const { return userLabel_; }
    int32_t LabelColor() const { return labelColor_; }
    const StringC& UIName() const { return uiName_; }
    // The tick step; 0 without a tick object.
    double Step() const;

protected:
    std::vector<std::unique_ptr<TextC>>& TickLabels() { return tickLabels_; }

private:
    friend class PVaxisProps;
    std::unique_ptr<PVxformLogPhysC> xform_;
    std::unique_ptr<PVtickC> tick_;
    std::vector<std::unique_ptr<TextC>> tickLabels_;
    NumberFormatT format_;
    LcsC* plot_ = nullptr;
    int32_t leftMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0, topMargin_ = 0;
    int32_t stringLabels_ = 0;
    char prefixLetter_ = 0;
    double prefixScale_ = 1.0;
    PVpointT start_{0, 0};
    PVpointT end_{0, 1000};
    int32_t orientation_ = kXAxis;
    double minimum_ = -1.0;
    double maximum_ = 1.0;
    StringC axisName_;
    int32_t ticksOn_ = 1, gridOn_ = 1, labelsOn_ = 1;
    int32_t lineThickness_ = 1, axisLineType_ = 0;
    int32_t logarithmic_ = 0;
    StringC fontName_;
    double dataMinimum_ = -1.0;
    double dataMaximum_ = 1.0;
    int32_t autoscale_ = 1;
    int32_t fontSize_ = 0;
    int32_t tickFontSize_ = 0;
    StringC userLabel_;
    int32_t labelColor_ = 0;
    StringC uiName_;
};
