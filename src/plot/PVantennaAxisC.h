// The axis of an antenna plot. The x axis (kind 1) is the horizontal radius from the centre of the circle
// to its right edge and carries the angle grid; the y axis (kind 2) is the vertical radius up to the top
// and carries the magnitude rings and their labels, which stand left of the vertical diameter. Each axis
// holds an offset, the magnitude at the centre, always a value its labels print exactly; its range Min ..
// Max counts from the offset (Min is 0, so Max is the span from the centre to the circle).
#pragma once

#include "plot/PVpolarAxisC.h"

class AcsC;
class PVantennaTickC;

class PVantennaAxisC : public PVpolarAxisC {
public:
    PVantennaAxisC();
    PVantennaAxisC(const PVantennaAxisC& o);
    ~PVantennaAxisC() override;

    int Copy(PVgocC*& out, CallContextT* context) override;
    void EnsureTick() override;
    // The radius of the circle in the box (the plot square) for the axis's kind. Answers 1.
    int SetGeometry(const PVrectT& box, int32_t left, int32_t bottom, int32_t right, int32_t top) override;
    int LayoutTicks() override;
    int Draw(PVviewC* view, CallContextT* context) override;
    // Only the y axis draws its tick labels; the angle labels come with the x axis's grid.
    void DrawTickLabels(PVviewC* view) override;
    // The labels of either axis are laid out left of the vertical diameter, at the heights of the rings
    // they name; the box answered takes the circle and its angle labels too.
    PVrectT LayoutTickLabels(const PVrectT& box, PVviewC* view) override;
    // Where the labels start (the edge, a y axis's left or an x axis's bottom), stored in the box when no
    // labels are laid out; true when both tick marks and labels are on.
    bool GetTickLabelEdge(PVviewC* view, PVrectT& box, int32_t& edge);
    PVpointT GetMidPoint(PVviewC* view) override;
    // A number sets the value at the centre (Min, as it is) or the top (Max); a text typed into an end
    // label does the same at the label precision, swapping centre and top when it passes the other one.
    int SetMinValue(const PVvalT& value) override;
    int SetMaxValue(const PVvalT& value) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // The centre value, rounded down to the precision of the axis labels. Kept while the tick object is
    // not bound to this axis, and for a value that is no finite number.
    void SetOffset(double x);
    double Offset() const { return offset_; }
    // Another axis's centre, as it is: the axes of one plot share one centre.
    void ShareOffset(double x) {
        if (x == x) offset_ = x;
    }
    int32_t CrossSize() const { return crossSize_; }
    PVantennaTickC* AntennaTick() const;
    // Lays the ticks out over [0, span] once as if autoscaled, then keeps the range found fixed.
    void LayoutFixedSpan(double span);

private:
    AcsC* AntennaPlot() const;
    // The number format the centre value is printed with.
    NumberFormatT OffsetFormat(double x) const;

    double offset_ = 0;
    int32_t crossSize_ = 0;
};
