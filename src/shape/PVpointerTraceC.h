// The pointer shape trace: an arrow at the first vertex of its equation's data, a stem and a tag-shaped
// frame around a label, laid out in one of four directions.
#pragma once

#include "shape/PVgraphicalTraceC.h"
#include "view/LineC.h"
#include "view/PolygonC.h"

#include <memory>
#include <string>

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
    // Editing: the parts highlight themselves; the pointer is hit within its parts' box and moved whole.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    // The trace's colour goes to the arrow, stem, frame and label as well.
    void ExpressionChanged(int32_t colour) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // A number as "%g" where six digits hold it, with more digits where they do not.
    static std::string ExactText(double v);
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
