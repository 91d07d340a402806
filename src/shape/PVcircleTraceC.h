// The circle shape trace: the circle inscribed in the box of its equation's data (the width decides the
// radius), written back as an expand(circle(...)) text with the centre, the radius and the point count.
#pragma once

#include "shape/PVgraphicalTraceC.h"
#include "view/CircleC.h"

#include <memory>

class PVcircleTraceC : public PVgraphicalTraceC {
public:
    PVcircleTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVcircleTraceC(const PVcircleTraceC& o);
    ~PVcircleTraceC() override;

    void WriteShapeExpression() override;
    PVrectT GetDataBbox(int32_t block) override;
    void BuildShape(int32_t block) override;
    int Draw(PVviewC* view, CallContextT* context) override { return DrawShapeKind(view, context, true); }
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Editing through the shape object.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // The point count a rewrite asks for: the data's segments, 22 below 3, rounded up to even.
    static int32_t SegmentCount(int64_t points);
    CircleC* Shape() const { return shape_.get(); }
    void SetShape(std::unique_ptr<CircleC> shape) { shape_ = std::move(shape); }
    bool RadiusStale() const { return radiusStale_; }
    void SetRadiusStale(bool on) { radiusStale_ = on; }
    double Radius() const { return radius_; }

protected:
    bool HasShapeKind() const override { return true; }
    GraphObjC* ShapeObject() const override { return shape_.get(); }

private:
    std::unique_ptr<CircleC> shape_;
    bool radiusStale_ = true;
    double radius_ = 0;
};
