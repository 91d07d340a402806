// An open chain of straight segments through a list of vertices (GO type 5). Scripts build and read the
// vertices over the relation "Point" (or "Pt"), 0-based, with "X" and "Y" on a vertex handle. Hit codes
// count from 1: k is vertex k, -k the segment from vertex k to k + 1, 100000001 the whole chain. The
// line's start and end points are kept on the first and last vertex.
#pragma once

#include "view/LineC.h"

#include <vector>

class PolylineC : public LineC {
public:
    static constexpr int32_t kGoType = 5;
    static constexpr int32_t kVertexKind = 1;
    // Polyline flags.
    enum PolyFlagE : int32_t { HighliteAreaE = 1, NoVertexSelectE = 2, NoSelectRectangleE = 4 };
    using VertexListT = std::vector<PVpointT>;

    PolylineC();
    explicit PolylineC(VertexListT vertices);
    PolylineC(const PolylineC& o);
    ~PolylineC() override;

    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using LineC::GetNew;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;

    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int32_t HitTestRect(const PVrectT& rect, PVviewC* view, int32_t mode) override;
    bool IsInside(const PVpointT& point, IterIdC& out, int32_t tolerance) override {
        return GraphObjC::IsInside(point, out, tolerance);
    }
    int Select(CallContextT** out, int32_t hitCode) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;

    // Type, flags, vertices and line attributes of the other polyline.
    virtual PolylineC& AssignPolyline(const PolylineC& o);
    // 1 when P lies within the tolerance of the endless line through A and B (A equal to B: 0).
    virtual int PointNearLine(const PVpointT& a, const PVpointT& b, const PVpointT& p,
                              int32_t tolerance) const;
    // The box holding every vertex; start and end on the first and last vertex.
    virtual int UpdateBbox();

    const VertexListT& Vertices() const { return vertices_; }
    int32_t PolyFlags() const { return polyFlags_; }
    bool VertexSelectOn() const { return !(polyFlags_ & NoVertexSelectE); }

protected:
    // The vertex index a vertex handle of this polyline stands on, or -1.
    int32_t VertexIndex(const IterIdC& it) const;
    // The figure Highlite (square after line) and Unhighlite (square first) draw in XOR.
    void DrawVertexHighlite(PVviewC* view, bool squareFirst);
    // Hit test of vertices and segments without triggers: the hit code, or 0.
    int32_t HitTestParts(const PVpointT& point, PVviewC* view, int32_t mode);

    VertexListT vertices_;
    int32_t polyFlags_ = 0;
};
