// The line shape trace: a straight line between the first two vertices of its equation's data.
#pragma once

#include "trace/PVgraphicalTraceC.h"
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
    PVrectT GetBbox() override { return shape_ ? shape_->GetBbox() : PVgraphicalTraceC::GetBbox(); }
    LineC* Shape() const { return shape_.get(); }
    void SetShape(std::unique_ptr<LineC> shape) { shape_ = std::move(shape); }

protected:
    GraphObjC* ShapeObject() const override { return shape_.get(); }
    void SetDataBbox(const PVrectT& box) override;
    bool VertexTextsFor(const StringC& text, VertexTextsT& out) const override;

private:
    std::unique_ptr<LineC> shape_;
};
