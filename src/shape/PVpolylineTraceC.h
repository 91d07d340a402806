// The polyline shape trace: a Polyline through every vertex of its equation's data.
#pragma once

#include "shape/PVgraphicalTraceC.h"
#include "view/PolylineC.h"

#include <memory>

class PVpolylineTraceC : public PVgraphicalTraceC {
public:
    // From this many vertices on a rectangular plot the polyline draws through the data trace's path.
    static constexpr size_t kLinearPathVertices = 4096;

    PVpolylineTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVpolylineTraceC(const PVpolylineTraceC& o);
    ~PVpolylineTraceC() override;

    void WriteShapeExpression() override;
    PVrectT GetDataBbox(int32_t block) override { return VertexShapeDataBbox(block); }
    void BuildShape(int32_t block) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Editing through the shape object.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    bool UsesLinearPath() const;
    // Only a rectangular plot draws a polyline through the data path, and there runs of points in one
    // pixel column reduce to their extremes whichever way the line turns.
    bool DecimatesByCells() const override { return false; }
    PVrectT GetBbox() override { return shape_ ? shape_->GetBbox() : PVgraphicalTraceC::GetBbox(); }
    PolylineC* Shape() const { return EnsureShape(); }
    // The vertices are read but their shape object is not made yet.
    bool ShapePending() const { return shapePending_; }
    void SetShape(std::unique_ptr<PolylineC> shape) { shape_ = std::move(shape); }

protected:
    bool HasShapeKind() const override { return true; }
    GraphObjC* ShapeObject() const override { return EnsureShape(); }
    bool HasShape() const override { return shape_ || shapePending_; }
    void SetDataBbox(const PVrectT& box) override;
    bool VertexTextsFor(const StringC& text, VertexTextsT& out) const override {
        VertexTextsOrDefault(text, 1, out);
        return true;
    }

private:
    PolylineC* EnsureShape() const;

    mutable std::unique_ptr<PolylineC> shape_;
    mutable bool shapePending_ = false;
};
