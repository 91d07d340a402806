// The circle shape trace: the circle inscribed in the box of its equation's data (the width decides the
// radius), written back as an expand(circle(...)) text with the centre, the radius and the point count.
#pragma once

#include "trace/PVgraphicalTraceC.h"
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
    // The point count a rewrite asks for: the data's segments, 22 below 3, rounded up to even.
    static int32_t SegmentCount(int64_t points);
    CircleC* Shape() const { return shape_.get(); }
    void SetShape(std::unique_ptr<CircleC> shape) { shape_ = std::move(shape); }
    bool RadiusStale() const { return radiusStale_; }
    void SetRadiusStale(bool on) { radiusStale_ = on; }
    double Radius() const { return radius_; }

protected:
    GraphObjC* ShapeObject() const override { return shape_.get(); }

private:
    std::unique_ptr<CircleC> shape_;
    bool radiusStale_ = true;
    double radius_ = 0;
};
