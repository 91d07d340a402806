// A polyline closed by a segment from the last vertex back to the first, its inside filled (GO type 6).
// With n vertices the closing segment is segment n (hit code -n); the inside is where the winding number
// is not zero, and only there is the polygon hit as a whole.
#pragma once

#include "view/PolylineC.h"

class PolygonC : public PolylineC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PolygonC>() ? this : PolylineC::AsKind(key);
    }
    static constexpr int32_t kGoType = 6;

    PolygonC();
    explicit PolygonC(VertexListT vertices);
    PolygonC(const PolygonC& o);

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    bool IsInside(const PVpointT& point, IterIdC& out, int32_t tolerance) override;
    int Select(CallContextT** out, int32_t hitCode) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;

    // 100000001 when the winding number of the point is not zero, else 0.
    int32_t PointInPolygon(const PVpointT& p) const;
    // The edge's share (+1, -1 or 0) of the winding number of P for a ray from P towards +x.
    static int32_t EdgeCrossing(const PVpointT& a, const PVpointT& b, const PVpointT& p);

    int32_t FillColor() const { return fillColor_; }
    int32_t FillPattern() const { return fillPattern_; }

private:
    // The outline with the closing segment, or the area when "HighliteArea" is on.
    void DrawHighliteFigure(PVviewC* view, bool unhighlite);

    int32_t fillColor_ = 0;
    int32_t fillPattern_ = -2;
};
