// An axis (GO type 15) of a plot: the user's settings of one axis (range, autoscale, log scale, tick,
// grid and label switches, fonts, colours, number format), the transform it owns, its tick object and
// its tick label texts. PVrectAxisC is the axis of rectangular plots.
#pragma once

#include "model/GraphObjC.h"
#include "model/NumberFormatT.h"
#include "plot/PVaxisPlotI.h"
#include "plot/PVxformLogPhysC.h"

#include <memory>
#include <vector>

class PVtickC;
class TextC;
class PVviewC;

class PVaxisC : public GraphObjC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVaxisC>() ? this : GraphObjC::AsKind(key);
    }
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

    // The plot that owns the axis: the one set, else the application owner when it is a plot.
    PVaxisPlotI* Plot() const {
        return plot_ ? plot_ : dynamic_cast<PVaxisPlotI*>(FindApplicationOwner());
    }
    void SetPlot(PVaxisPlotI* plot) { plot_ = plot; }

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
    // The name traces bind by is the object's name.
    const StringC& AxisName() const { return Name(); }
    void SetAxisName(const StringC& name) { SetName(name); }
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
    // Distance of the axis line from the plot frame (several axes on one side).
    virtual int32_t AxisOffset() const { return 0; }
    // The tick step; 0 without a tick object.
    double Step() const;

    // The range as the plot's data sets it; see the setters in PVaxisCRange.cpp for the user's.
    // Runs the automatic rule over [a, b] once and keeps the range it finds as a manual range.
    virtual int SetTrialRange(double a, double b);
    // A number, or a text typed into an end tick label (read with the axis format and prefix).
    virtual int SetMinValue(const PVvalT& value);
    virtual int SetMaxValue(const PVvalT& value);
    // The rotation of the axis title text.
    virtual double GetTitleAngle() const;

    // Geometry and labels; the rectangular axis gives them substance.
    virtual int SetGeometry(const PVrectT& box, int32_t left, int32_t bottom, int32_t right, int32_t top);
    virtual int LayoutTicks();
    virtual void BuildLabels() {}
    virtual PVpointT GetMidPoint(PVviewC* view);
    virtual bool CanScrollDown() { return false; }
    virtual bool CanScrollUp() { return false; }
    virtual int ScrollStepDown() { return 0; }
    virtual int ScrollPageDown() { return 0; }
    virtual int ScrollToStart() { return 0; }
    virtual int ScrollStepUp() { return 0; }
    virtual int ScrollPageUp() { return 0; }
    virtual int ScrollToEnd() { return 0; }
    virtual void MergeKidTexts(PVaxisC& other);
    // Stores the box ordered and derives the end points from the rectangle as given.
    void SetBbox(const PVrectT& box) override;
    // Marks the axis fixed and parks its box far off the page.
    void ClearBbox();

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Draw(PVviewC* view, CallContextT* context) override;

    const std::vector<std::unique_ptr<TextC>>& TickLabels() const { return tickLabels_; }
    // Notifies the plot; 1 without one.
    int NotifyAxisChanged();
    void SetUserLabel(const StringC& s) { userLabel_ = s; }
    void SetLabelColor(int32_t c) { labelColor_ = c; }
    void SetFontSize(int32_t s) { fontSize_ = s; }
    void SetTickFontSize(int32_t s) { tickFontSize_ = s; }
    void SetLineThickness(int32_t t) { lineThickness_ = t; }
    void SetAxisLineType(int32_t t) { axisLineType_ = t; }
    void SetFontName(const StringC& f) { fontName_ = f; }

protected:
    // The copy protocol of the axis kinds: triggers, kids of every kind along while the copy is made.
    template <class T>
    int CopyKind(PVgocC*& out) {
        if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
        uint32_t low = 0;
        uint32_t high = 0;
        GetKidMask(low, high);
        SetKidMaskWord(-1);
        auto* copy = new T(static_cast<const T&>(*this));
        SetKidMask(low, high);
        copy->SetKidMask(low, high);
        out = copy;
        PostTrigger(GoCopyE);
        return 1;
    }
    std::vector<std::unique_ptr<TextC>>& MutableTickLabels() { return tickLabels_; }
    // The axis block of a document script.
    StringC AxisBlock(const StringC& var);
    int32_t leftMargin_ = 0, rightMargin_ = 0, bottomMargin_ = 0, topMargin_ = 0;

private:
    std::unique_ptr<PVxformLogPhysC> xform_;
    std::unique_ptr<PVtickC> tick_;
    std::vector<std::unique_ptr<TextC>> tickLabels_;
    NumberFormatT format_;
    PVaxisPlotI* plot_ = nullptr;
    int32_t stringLabels_ = 0;
    char prefixLetter_ = 0;
    double prefixScale_ = 1.0;
    PVpointT start_{0, 0};
    PVpointT end_{0, 1000};
    int32_t orientation_ = kXAxis;
    double minimum_ = -1.0;
    double maximum_ = 1.0;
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
