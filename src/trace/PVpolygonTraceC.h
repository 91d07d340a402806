// The polygon shape trace: a Polygon through every vertex of its equation's data.
#pragma once

#include "trace/PVgraphicalTraceC.h"
#include "view/PolygonC.h"

#include <memory>

// Holds a trace's polygon as a single owned PolygonC and answers the trace's box and shape queries
// from it. The pointer is null until BuildShape or SetShape supplies a polygon, so users of
// Shape() must allow for that. Shape() only lends the pointer.
class PVpolygonTraceC : public PVgraphicalTraceC {
public:
    PVpolygonTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVpolygonTraceC(const PVpolygonTraceC& o);
    ~PVpolygonTraceC() override;

    void WriteShapeExpression() override;
    PVrectT GetDataBbox(int32_t block) override { return VertexShapeDataBbox(block); }
    void BuildShape(int32_t block) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Without a polygon the base class answers, so the call is valid before the first build.
    PVrectT GetBbox() override { return shape_ ? shape_->GetBbox() : PVgraphicalTraceC::GetBbox(); }
    PolygonC* Shape() const { return shape_.get(); }
    void SetShape(std::unique_ptr<PolygonC> shape) { shape_ = std::move(shape); }

protected:
    GraphObjC* ShapeObject() const override { return shape_.get(); }
    void SetDataBbox(const PVrectT& box) override;
    // Answers true whatever the text is; the texts themselves come from VertexTextsOrDefault.
    bool VertexTextsFor(const StringC& text, VertexTextsT& out) const override {
        VertexTextsOrDefault(text, 2, out);
        return true;
    }

private:
    std::unique_ptr<PolygonC> shape_;
};
