// The rectangle of a page (GO type 2) and the base of every rectangular graphic object: a fill colour
// and pattern, four corner resize handles (hit codes 100000002 to 100000005), their XOR drawing and
// rubber-band images, and the margin around the box that erasing covers.
#pragma once

#include "model/GraphObjC.h"

class BoxC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 2;
    static constexpr int32_t kFlagNoHandlesE = 0x4000;
    enum HitE : int32_t {
        HitTopLeftE = 100000002,
        HitBottomLeftE = 100000003,
        HitTopRightE = 100000004,
        HitBottomRightE = 100000005,
        // Edges, for the objects whose edges resize them too (plots): that edge moves alone.
        HitLeftE = 100000006,
        HitTopE = 100000007,
        HitRightE = 100000008,
        HitBottomE = 100000009,
    };
    // A corner or an edge: a hit that resizes rather than moves.
    static bool IsResizeHit(int32_t hit) { return hit >= HitTopLeftE && hit <= HitBottomE; }

    // The box after a move by d: a hit corner or edge moves that corner or edge alone, any other hit the
    // whole box.
    static PVrectT MovedBox(PVrectT box, const PVpointT& d, int32_t hitCode);

    BoxC();
    // A plain box (type 2, "Box") with the other's base fields, fill and margin.
    BoxC(const BoxC& o);

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Drag(DragC* drag, CallContextT* context) override;
    void SetBbox(const PVrectT& box) override;
    PVrectT GetOuterBbox() override;

    // Box, type, colour, rotations, fill, line type and width of the other.
    virtual BoxC& CopyBoxAttributes(BoxC& o);
    virtual void DrawResizeHandles(PVviewC* view);
    virtual void DrawHighliteOutline(PVviewC* view);
    virtual void HighliteKids(PVviewC* view, const PVvalT& arg);
    // XOR: drawing the same figure again removes it.
    virtual void EraseResizeHandles(PVviewC* view) { DrawResizeHandles(view); }
    virtual void EraseHighliteOutline(PVviewC* view) { DrawHighliteOutline(view); }
    virtual void UnhighliteKids(PVviewC* view, const PVvalT& arg) { HighliteKids(view, arg); }

    // How far line and handles reach outside the box in the view.
    void ComputeHandleMargin(const PVviewC* view);
    int32_t HandleMargin() const { return handleMargin_; }
    int32_t FillColor() const { return fillColor_; }
    int32_t FillPattern() const { return fillPattern_; }

protected:
    // Rotations as the base stores them, for copies.
    void CopyRotations(GraphObjC& from);

    int32_t fillColor_ = 0;
    int32_t fillPattern_ = 0;
    int32_t handleMargin_ = 0;
};
