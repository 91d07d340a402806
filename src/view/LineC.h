// A straight segment between a start and an end point in page units (GO type 1), drawn with the line
// attributes of every graphic object. It hits as body (1), start handle (2) or end handle (3). Polylines
// and polygons derive from it and reuse its end points and its hit test for each of their segments.
#pragma once

#include "model/GraphObjC.h"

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

    // Only line markers are made on a line, and those belong to the marker layer: nothing else is.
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

    // Start, end, colour, width and line type of the other line; the box stays.
    virtual LineC& CopyLineAttributes(const LineC& o);
    virtual int GetStartPoint(PVpointT& out) const {
        out = start_;
        return 0;
    }

    const PVpointT& Start() const { return start_; }
    const PVpointT& End() const { return end_; }

protected:
    // The box spanned by the end points, grown by the line width.
    void UpdateBbox();
    // The figure Highlite and Unhighlite both draw (in XOR).
    void DrawHighliteFigure(PVviewC* view);

    PVpointT start_;
    PVpointT end_;
};
