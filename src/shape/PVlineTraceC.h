// The line shape trace: a straight line between the first two vertices of its equation's data.
#pragma once

#include "shape/PVgraphicalTraceC.h"
#include "view/LineC.h"

#include <memory>

class PVlineTraceC : public PVgraphicalTraceC {
public:
    PVlineTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVlineTraceC(const PVlineTraceC& o);
    ~PVlineTraceC() override;

    void WriteShapeExpression() override;
    PVrectT GetDataBbox(int32_t block) override { return VertexShapeDataBbox(block); }
    // A line from the first to the second vertex; with one vertex the old line stays.
    void BuildShape(int32_t block) override;
    int Draw(PVviewC* view, CallContextT* context) override { return DrawShapeKind(view, context, false); }
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Editing through the shape object.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    PVrectT GetBbox() override { return shape_ ? shape_->GetBbox() : PVgraphicalTraceC::GetBbox(); }
    LineC* Shape() const { return shape_.get(); }
    void SetShape(std::unique_ptr<LineC> shape) { shape_ = std::move(shape); }

protected:
    bool HasShapeKind() const override { return true; }
    GraphObjC* ShapeObject() const override { return shape_.get(); }
    void SetDataBbox(const PVrectT& box) override;
    bool VertexTextsFor(const StringC& text, VertexTextsT& out) const override;

private:
    std::unique_ptr<LineC> shape_;
};
