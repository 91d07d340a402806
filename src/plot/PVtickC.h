// The tick object of an axis: decides where the ticks lie. With autoscale it picks a nice range covering
// the data and a step of 1, 2 or 5 x 10^n about 500 world units apart (whole decades on a log axis);
// without, it honours the user's range and step within limits. It sets the axis range and the transform's
// logical range, and walks the ticks for labels and drawing.
#pragma once

#include "model/GraphObjC.h"

class PVaxisC;
class PVviewC;

class PVtickC : public GraphObjC {
public:
    // Modes.
    static constexpr int32_t kFixedMinor = 0;
    static constexpr int32_t kProportionalMinor = 1;
    static constexpr int32_t kAutomatic = 2;
    static constexpr int32_t kManual = 3;

    PVtickC();
    PVtickC(const PVtickC& o) = default;
    PVtickC& operator=(const PVtickC& o);

    // Binds to the axis, stores the line and grid length, takes the axis colour and line style, then
    // computes the ticks. Answers 1.
    int Layout(PVaxisC* axis, const PVpointT& start, const PVpointT& end, int32_t orientation,
               int32_t gridLength);
    virtual void ComputeTicks();
    // Value of tick i (0 is the first); never above the axis maximum.
    virtual double GetTickValue(int32_t i) const;
    // Advances `value` to the next tick; answers 1 once it has passed `limit` (or cannot advance).
    virtual int NextTickValue(double* value, double* step, double limit, double decadesPerLabel,
                              int32_t* isMajor) const;
    // Decimals and integer width that the labels need for values multiplied by `scale`.
    void GetLabelDigits(int32_t* width, int32_t* digits, double scale) const;

    // Grid lines and tick marks (PVtickCDraw.cpp): one drawing batch per routine.
    int Draw(PVviewC* view, CallContextT* context) override;
    virtual void DrawXTicks(PVviewC* view);
    virtual void DrawXGrid(PVviewC* view);
    virtual void DrawXTickMarks(PVviewC* view);
    virtual void DrawYTicks(PVviewC* view);
    virtual void DrawYGrid(PVviewC* view);
    virtual void DrawLeftTickMarks(PVviewC* view);
    virtual void DrawRightTickMarks(PVviewC* view);

    PVaxisC* Axis() const { return axis_; }
    void SetAxis(PVaxisC* axis) { axis_ = axis; }
    int32_t TickLength() const { return tickLength_; }
    void SetTickLength(int32_t n) { tickLength_ = n; }
    double MinorFraction() const { return minorFraction_; }
    void SetMinorFraction(double f) { minorFraction_ = f; }
    int32_t Mode() const { return mode_; }
    void SetMode(int32_t m) { mode_ = m; }
    int32_t Enabled() const { return enabled_; }
    void SetEnabled(int32_t on) { enabled_ = on; }
    const PVpointT& StartPoint() const { return start_; }
    const PVpointT& EndPoint() const { return end_; }
    int32_t Orientation() const { return orientation_; }
    double MajorSpacing() const { return majorSpacing_; }
    double MinorSpacing() const { return minorSpacing_; }
    void SetMinorSpacing(double s) { minorSpacing_ = s; }
    double MinorCount() const { return minorCount_; }
    void SetMinorCount(double n) { minorCount_ = n; }
    double RangeStart() const { return rangeStart_; }
    double RangeEnd() const { return rangeEnd_; }
    int32_t MinorTickLength() const { return minorTickLength_; }
    int32_t GridLength() const { return gridLength_; }
    double Step() const { return step_; }
    void SetStep(double s) { step_ = s; }
    double Count() const { return count_; }
    int32_t GridLineType() const { return lineType_; }
    void SetGridLineType(int32_t t) { lineType_ = t; }
    int32_t LineThickness() const { return lineThickness_; }
    void SetLineThickness(int32_t t) { lineThickness_ = t; }

private:
    void ComputeLogTicks();
    void ComputeLinearTicks();
    // The automatic rule: a nice range and step; answers the step and the interval count.
    void ComputeAutomatic(double& m, int32_t& n);
    // The manual rule: the user's step within limits.
    void ComputeManual(double& m);
    // Minor ticks between two majors for a step of m; also sets the major spacing.
    double MinorTicksFor(double m);
    bool IsLogAxis() const;
    void DrawMarks(PVviewC* view, int32_t side);
    void DrawGrid(PVviewC* view, bool vertical);

    PVaxisC* axis_ = nullptr;
    int32_t tickLength_;
    double minorFraction_ = 0.1;
    int32_t mode_ = kAutomatic;
    int32_t enabled_ = 1;
    PVpointT start_{0, 0};
    PVpointT end_{0, 0};
    int32_t orientation_ = 0;
    double majorSpacing_ = 0;
    double minorSpacing_ = 0;
    double minorCount_ = 4.0;
    double rangeStart_ = 0;
    double rangeEnd_ = 0;
    int32_t minorTickLength_;
    int32_t gridLength_ = 0;
    double step_ = 1.0;
    double count_ = 1.0;
    int32_t lineType_ = 0;
    int32_t lineThickness_ = 1;
};
