// A straight segment between a start and an end point in page units (GO type 1), drawn with the line
// attributes of every graphic object. It hits as body (1), start handle (2) or end handle (3). Polylines
// and polygons derive from it and reuse its end points and its hit test for each of their segments.
#pragma once

#include "model/GraphObjC.h"

class PVlineMarkerI;

class LineC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 1;
    static constexpr int32_t kFlagNoHandlesE = 0x4000;
    enum HitE : int32_t { HitBodyE = 1, HitStartE = 2, HitEndE = 3 };

    LineC();
    LineC(const PVpointT& start, const PVpointT& end);
    // A fresh object (new uid, no name, flags, triggers or kids) with the other's geometry and attributes.
    LineC(const LineC& o);
    ~LineC() override;

    // "Marker" (and "LineMarker" with a point) makes a line marker with its equations, indicator,
    // readout text and readout view box; "LineMarker" without a point a bare marker and "ViewBox" a
    // readout view box, as a saved document makes them. Nothing else is made on a line.
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using GraphObjC::GetNew;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int32_t HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) override;
    bool IsInside(const PVpointT& point, IterIdC& out, int32_t tolerance) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    PVgocC* EditMarker(const PVvalT& value) override;

    // Start, end, colour, width and line type of the other line; the box stays.
    virtual LineC& CopyLineAttributes(const LineC& o);
    virtual int GetStartPoint(PVpointT& out) const {
        out = start_;
        return 0;
    }

    // Gives a bare marker of this line (one read from a document) its equations, indicator and readout
    // at the point; 0 for an object that is no line marker.
    int PlaceMarker(PVgocC& marker, const PVpointT& at);
    // The marker's value as "%g" of the squared distance from the start over the squared length.
    StringC MarkerRatioText(const PVpointT& p) const;

    const PVpointT& Start() const { return start_; }
    const PVpointT& End() const { return end_; }

protected:
    // The box spanned by the end points, grown by the line width.
    void UpdateBbox();
    // Line markers (LineCMarkers.cpp).
    int NewMarker(IterIdC& it, const PVvalT& args, bool handleOnMarker);
    void MakeMarkerEquations(PVlineMarkerI& marker, const PVpointT& p);
    // Adds the marker as a kid and initialises it; false (and the marker deleted) when refused.
    bool AdoptMarker(PVgocC* marker);
    // Indicator triangle, readout text, origin and readout defaults; answers the readout rectangle.
    PVrectT DressMarker(PVgocC& marker, const PVpointT& at);
    PVgocC* NewReadoutViewBox(const PVrectT& r);
    int MarkerData(PVvalT& out, const PVvalT& arg);

    // The figure Highlite and Unhighlite both draw (in XOR).
    void DrawHighliteFigure(PVviewC* view);

    PVpointT start_;
    PVpointT end_;
};
