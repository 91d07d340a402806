// The axis of a rectangular plot: placed along a side of the plot box, it lays out its ticks, builds,
// places and draws its tick labels and places the axis-label texts of its traces.
#pragma once

#include "plot/PVaxisC.h"

#include <vector>

class PVrectAxisC : public PVaxisC {
public:
    PVrectAxisC();
    // The axis copy, its own fields and a copy of the source's tick bound to the new axis.
    PVrectAxisC(const PVrectAxisC& o);
    ~PVrectAxisC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    void EnsureTick() override;

    // Places the axis line along a side of the plot box, inside the given margins. Answers 1.
    int SetGeometry(const PVrectT& box, int32_t left, int32_t bottom, int32_t right, int32_t top) override;
    int LayoutTicks() override;
    PVpointT GetMidPoint(PVviewC* view) override;

    // Scrolling a manual range within the data range; every move notifies the plot and answers 1.
    bool CanScrollDown() override;
    bool CanScrollUp() override;
    int ScrollStepDown() override;
    int ScrollPageDown() override;
    int ScrollToStart() override;
    int ScrollStepUp() override;
    int ScrollPageUp() override;
    int ScrollToEnd() override;
    void MergeKidTexts(PVaxisC& other) override;

    int Draw(PVviewC* view, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // Tick labels (PVrectAxisLabels.cpp).
    void BuildLabels() override;
    void BuildTickLabels();
    virtual void BuildXLabels();
    virtual void BuildYLabels();
    // One label per string of `strings` (string-valued data); an empty list clears the string labels.
    void BuildStringTickLabels(const std::vector<StringC>* strings);
    // The label of tick i: number i, or for string labels the one at the tick's index; null when none.
    TextC* LabelForTick(int32_t i);
    virtual bool TickLabelsFit(PVviewC* view);
    virtual int GetLabelStart(PVviewC* view, PVrectT& box, int32_t* position);
    virtual PVrectT LayoutTickLabels(const PVrectT& box, PVviewC* view);
    virtual PVrectT LayoutAxisLabels(const PVrectT& box, PVviewC* view);
    void PlaceTickLabel(TextC& label, int32_t kind);
    virtual void DrawTickLabels(PVviewC* view);
    // Whether the laid-out tick label i is drawn: the end labels always are; a label between them that would
    // come closer to the last one drawn before it, or to the last label, than labels that fit keep apart is
    // left out (the top of a log decade crowds).
    bool TickLabelShown(int32_t i) const;
    virtual void DrawTitle(PVviewC* view);
    // A value as the axis prints it, with `extraDigits` more digits.
    StringC FormatAxisValue(double value, int32_t extraDigits);

    int32_t AxisOffset() const override { return axisOffset_; }
    void SetAxisOffset(int32_t o) { axisOffset_ = o; }
    int32_t LabelWidth() const { return labelWidth_; }
    int32_t PlotDepth() const { return plotDepth_; }
    int32_t LabelExtent() const { return labelExtent_; }

private:
    // Moves the range by d (negative: down) and tells the plot.
    int Scroll(double d);
    // The view pen and font the tick labels are measured and drawn with.
    void SetLabelPen(PVviewC* view);

    int32_t labelWidth_ = 0;
    int32_t plotDepth_ = 0;
    int32_t axisOffset_ = 0;
    int32_t labelExtent_ = 0;
    // Per tick label as last laid out: drawn or left out.
    std::vector<char> labelShown_;
};
