// The rectangle mask: a graphical trace whose equation holds the five corners of a rectangle (the first
// and third opposite), drawn as that rectangle, filled while the mask is filled, with the gate indicator's
// two triangles on its left and right edges.
#pragma once

#include "shape/PVgraphicalTraceC.h"

class PVboxTraceC : public PVgraphicalTraceC {
public:
    PVboxTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVboxTraceC(const PVboxTraceC& o) = default;

    // The rectangle from the first and third vertex of five; the current box without such data.
    PVrectT GetDataBbox(int32_t block) override;
    // The box's corners as the rectangle text, hand-written corners kept.
    void WriteShapeExpression() override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Editing: frame and corner handles, corner and body hits, the box image of a drag, the edges moved.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

protected:
    // Step 1 of the draws of box and limit line: the box from the data and the write-back; the box.
    PVrectT RefreshBox();
    // The two gate triangles of the box R.
    void DrawGateIndicator(PVviewC& view, const PVrectT& r);
    // The flags a copy takes: fill, indicator and gate bits of the source, with the kind given.
    void TakeBoxCopyFlags(const PVboxTraceC& o, uint32_t kindBits);
    // The five corners of the text, or of the unit box when the text has no numeric corners.
    bool VertexTextsFor(const StringC& text, VertexTextsT& out) const override;
};
