// The pointer shape trace: an arrow at the first vertex of its equation's data, a stem and a tag-shaped
// frame around a label, laid out in one of four directions.
#pragma once

#include "trace/PVgraphicalTraceC.h"
#include "view/LineC.h"
#include "view/PolygonC.h"

#include <memory>

class PVpointerTextC;

class PVpointerTraceC : public PVgraphicalTraceC {
public:
    PVpointerTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVpointerTraceC(const PVpointerTraceC& o);
    ~PVpointerTraceC() override;

    // The origin as "plot_vs([y],[x])", or "(x+j*y)" on polar plots and Smith charts.
    void WriteShapeExpression() override;
    // The origin from the first vertex; the layout is redone at the next draw.
    void BuildShape(int32_t block) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Arrow head, stem, frame and label around the origin, when a layout is pending.
    void LayoutPointer(PVviewC* view);
    void RequestLayout() { SetTraceFlag(kPointerLayoutPendingE, true); }
    // The direction class (0, 90, 180 or 270 degrees) an angle lays out in: the nearest one.
    static int32_t DirectionClass(double angle);

    const PVpointT& Origin() const { return origin_; }
    void SetOrigin(const PVpointT& p) { origin_ = p; }
    double Angle() const { return angle_; }
    void SetAngle(double a) { angle_ = a; }
    LineC* PointerLine() const { return pointerLine_.get(); }
    PolygonC* ArrowHead() const { return arrowHead_.get(); }
    PolygonC* LabelFrame() const { return labelFrame_.get(); }
    PVpointerTextC* PointerText() const { return pointerText_; }

private:
    void AdoptLabel(PVpointerTextC* label);
    static std::unique_ptr<PolygonC> MakeTagPolygon();

    std::unique_ptr<LineC> pointerLine_;
    std::unique_ptr<PolygonC> arrowHead_;
    std::unique_ptr<PolygonC> labelFrame_;
    PVpointerTextC* pointerText_ = nullptr;
    PVpointT origin_{0, 0};
    double angle_ = 0;
};
