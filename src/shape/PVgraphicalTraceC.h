// The base of the shape traces (masks, limit lines, lines, polygons, polylines, circles, pointers): a trace
// whose equation yields the vertices of a shape in the plot's axis values. The vertices are kept as text in
// an internal equation the trace owns (the trace's own equation becomes the bare name of it); editing the
// shape on screen writes that text again. Drawing reads the shape back from the equation's data.
#pragma once

#include "model/PVtriggerListT.h"
#include "shape/pvs_vertex_expression.h"
#include "trace/PVcomplexTraceC.h"

#include <cstdint>
#include <initializer_list>
#include <vector>

class DragC;
class PVxformLogPhysC;
class TextC;

class PVgraphicalTraceC : public PVcomplexTraceC {
public:
    // Kind bits of the trace-flag word; the plots' trace makers use the same numbers.
    static constexpr uint32_t kBoxE = 0x02;
    static constexpr uint32_t kLineE = 0x04;
    static constexpr uint32_t kPolygonE = 0x08;
    static constexpr uint32_t kPointerE = 0x10;
    static constexpr uint32_t kPolylineE = 0x20;
    static constexpr uint32_t kCircleE = 0x40;
    static constexpr uint32_t kSimGoalE = 0x80;
    static constexpr uint32_t kKindMaskE = 0xFE;
    // The other trace-flag bits of the family.
    static constexpr uint32_t kGeometryDirtyE = 0x200;
    static constexpr uint32_t kPointerLayoutPendingE = 0x400;
    static constexpr uint32_t kGateIndicatorLowE = 0x800;
    static constexpr uint32_t kGateIndicatorHighE = 0x1000;
    static constexpr uint32_t kIndicatorFilledE = 0x2000;
    static constexpr uint32_t kMaskFilledE = 0x80000;
    static constexpr uint32_t kFreshShapeE = 0x100000;
    static constexpr uint32_t kUpdateInternalE = 0x200000;
    static constexpr uint32_t kUpdateFromGraphicsE = 0x400000;
    static constexpr uint32_t kComplexPlotE = 0x800000;
    static constexpr uint32_t kHideOnAxisE = 0x2000000;
    static constexpr uint32_t kGraphicalOnAxisE = 0x4000000;
    static constexpr uint32_t kHideOnLegendE = 0x8000000;
    static constexpr uint32_t kHideEquationE = 0x10000000;
    // The part a drag moves, kept from the drag's start to its end (at most one is set).
    static constexpr uint32_t kDragTopLeftE = 0x4000;
    static constexpr uint32_t kDragTopRightE = 0x8000;
    static constexpr uint32_t kDragBottomLeftE = 0x10000;
    static constexpr uint32_t kDragBottomRightE = 0x20000;
    static constexpr uint32_t kDragWholeE = 0x40000;
    static constexpr uint32_t kDragPartsE = 0x7C000;
    // Hit codes of the corner handles (the page shapes' codes).
    static constexpr int32_t kHitTopLeftE = 100000002;
    static constexpr int32_t kHitBottomLeftE = 100000003;
    static constexpr int32_t kHitTopRightE = 100000004;
    static constexpr int32_t kHitBottomRightE = 100000005;
    // The event code of a drag's pointer motions, of the end of a move and of an addition to a container.
    static constexpr int32_t kDragMotionE = 10000;
    static constexpr int32_t kEventMovedE = 3;
    static constexpr int32_t kEventAddedE = 27;
    // Object status bit of an object that may not be resized (no handles).
    static constexpr int32_t kStatusNoResizeE = 0x4000;
    // Object status bits the family carries.
    static constexpr int32_t kStatusShapeE = 0x1000000;
    static constexpr int32_t kStatusGraphicalE = 0x8000;
    // Fill patterns with a meaning of their own.
    static constexpr int32_t kOutlineOnlyE = -1;
    static constexpr int32_t kSolidFillE = -2;

    PVgraphicalTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    // The copy has no internal equation until one is set; it keeps the source's text meanwhile.
    PVgraphicalTraceC(const PVgraphicalTraceC& o);
    ~PVgraphicalTraceC() override;

    // Writes the on-screen geometry into the internal equation when writing back is allowed.
    virtual void WriteShapeExpression() {}
    // The shape's box in page units read from the data of the block; the current box when there is none.
    virtual PVrectT GetDataBbox(int32_t block);
    // Remakes the drawing shape from the data of the block; keeps the old one when the data fail.
    virtual void BuildShape(int32_t block) { (void)block; }

    // Makes the internal equation (named after the trace's equation text, which then becomes that name) or,
    // while updating is allowed, changes its text. Nothing without a dataset object.
    void SetInternalExpression(const StringC& text);
    StringC GetInternalExpressionText() const;
    void ForceInternalExpression(const StringC& text);
    // The transforms of the trace's two axes, when writing back is allowed (the shape was drawn, changed on
    // screen and updates from graphics) and the plot is a rectangular one or derived from it.
    bool GetAxisTransforms(PVxformLogPhysC*& x, PVxformLogPhysC*& y);
    // The vertices of one block of the equation's data in page units; false (the list left as it was when
    // there are too few points) without usable data.
    bool GetDataFromEquation(int32_t block, int32_t minimum);
    // The vertices the shape is drawn from: the data's, else (for a shape not drawn on screen) the kind's
    // fallback shape of its vertex text, so that a text that gives no data still shows where it is.
    bool ReadShapeVertices(int32_t block, int32_t minimum);
    // True when the last read of the shape's vertices still holds: same data, same block, same axes.
    bool VerticesUnchanged(int32_t block, int32_t minimum) const;
    // The data changed: the next read takes the vertices again.
    void DeleteOldData() override;
    // The page distance within which the shape is hit.
    int32_t GetPickTolerance(PVviewC* view) const;
    // The readout text while the shape is dragged; a drag that did not make its readout makes it first.
    void UpdateDragReadout(int32_t x, int32_t y, PVviewC* view);
    // The readout box of a drag (made when there is none); null without a view.
    TextC* EnsureReadout(PVviewC* view);
    // The distance of the readout from the point it reads: ten pixels of the view.
    static int32_t ReadoutGap(PVviewC* view);
    TextC* ReadoutText() const { return readoutText_; }

    // Editing shared by the kinds: the selection's pop-up menu, the events after a move (the readout
    // goes) and after an addition to a container (a pasted copy gets its own internal equation), and the
    // area query and unhighlighting of the kinds with a shape object.
    int Select(CallContextT** out, int32_t hitCode) override;
    int HandleEvent(CallContextT* context) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    double GetHitArea(int32_t sequenceNumber) override;
    // Handles are shown and hit only on a resizable trace that may rewrite its internal equation.
    bool EditableHandles() const;
    uint32_t DragPart() const { return traceFlags_ & kDragPartsE; }
    void SetDragPart(uint32_t part) { traceFlags_ = (traceFlags_ & ~kDragPartsE) | part; }
    // The trace base's answer; a change of the internal equation marks the geometry changed.
    int UpdateExpression(const PVvalT& arg) override;
    // Graphical traces keep their vertices' own box: the points of the data trace are not theirs.
    void CreatePoints() override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // A box given from outside (the insert operations, edge properties) is on-screen geometry the next draw
    // may write back; the draws set the box from the data without that mark.
    void SetBbox(const PVrectT& box) override;
    // Marks the geometry as changed on screen: the next draw writes it back unless the data replace it.
    void MarkScreenGeometry() { screenEdited_ = true; }
    bool ScreenEdited() const { return screenEdited_; }

    bool HasFlag(uint32_t bit) const { return (traceFlags_ & bit) != 0; }
    void SetTraceFlag(uint32_t bit, bool on) { traceFlags_ = on ? traceFlags_ | bit : traceFlags_ & ~bit; }
    const std::vector<PVpointT>& VertexList() const { return vertexList_; }
    int32_t IndicatorSize() const { return indicatorSize_; }
    void SetIndicatorSize(int32_t size) { indicatorSize_ = size < 0 ? 0 : size; }
    PVexpressC* InternalExpression() const { return internalExpression_; }
    const StringC& SavedInternalText() const { return savedInternalText_; }
    void SetFillPattern(int32_t pattern) { fillPattern_ = pattern; }
    void SetLineThickness(int32_t thickness) { lineThickness_ = thickness; }
    void SetTraceLineType(int32_t type) { traceLineType_ = type; }

protected:
    // Colour, line width and type of the trace on a shape; the fill too when asked (the mask fill pattern
    // while the mask is filled, else outline only).
    void ApplyShapeStyle(GraphObjC& shape, bool withFill) const;
    // A copy of the view clipped to the plot's axes box.
    PVviewC ClippedView(PVviewC& view);
    // Page units to logical values on the trace's axes (x measured forward, y back from the far end).
    static double LogicalX(const PVxformLogPhysC& x, int32_t coordinate);
    static double LogicalY(const PVxformLogPhysC& y, int32_t coordinate);
    // The logical value to write for a page coordinate: the value of the current text's number when that
    // number lies at the same coordinate (the point did not move: page units would round it), else the
    // coordinate converted. kind is the axis kind of the conversion (0 for x, 2 for y).
    static double UnmovedValue(const PVxformLogPhysC& t, int32_t kind, int32_t coordinate,
                               std::initializer_list<const StringC*> current);
    // The smallest box holding every vertex (kept with the list); false for an empty list.
    bool VertexBox(PVrectT& out) const;
    void UpdateVertexBox();
    // The step shared by the kinds' draws after the box was read: the write-back. Only geometry changed on
    // screen and not replaced by the data is written; the data's own geometry would come back rounded to
    // page units, and a text that gives no data must stay as the user wrote it.
    void RefreshFromData();
    // The box of the draws (from the data), on the trace and its shape.
    virtual void SetDataBbox(const PVrectT& box);
    // The kind's vertex texts with the fallbacks of the vertex-text rules (box corners, line, triangle);
    // false for kinds without such texts.
    virtual bool VertexTextsFor(const StringC& text, VertexTextsT& out) const;
    // The write-back of line, polygon and polyline: the points as a vertex text, hand-written items kept.
    void WriteVertexShape(const std::vector<PVpointT>& points, int32_t minimum);
    // GetDataBbox of line, polygon and polyline: the shape remade, then the box of the vertices.
    PVrectT VertexShapeDataBbox(int32_t block);
    // The vertex texts of the text, or of the fallback when they are not all numbers.
    static void VertexTextsOrDefault(const StringC& text, int32_t minimum, VertexTextsT& out);
    static bool AllPlainNumbers(const VertexTextsT& texts);
    // The text the shape's vertices are kept in: the internal equation's, else the trace's own.
    StringC VertexText() const;
    // The drawing shape of the line, polygon, polyline and circle; null for the others and before the first
    // build.
    virtual GraphObjC* ShapeObject() const { return nullptr; }
    // A shape is made or can be made from the vertices read.
    virtual bool HasShape() const { return ShapeObject() != nullptr; }
    // Circle, line, polygon and polyline: the area query and hit tests are their shape object's.
    virtual bool HasShapeKind() const { return false; }
    // The end of every move: the geometry was changed on screen and is written into the equation.
    void WriteMovedShape();
    // The drag readout at a point plus the motion's offset.
    void ReadoutAt(const PVpointT& p, CallContextT* context);
    // Geometry given by a property: written at once, as the edges are, so that the next draw (which
    // reads the shape from the data) does not lose it.
    void WriteSetGeometry();
    // Editing of polygon and polyline through their shape: handles hidden while the trace is locked, the
    // vertex readout, the write-back after the shape's move.
    int VertexShapeHighlite(PVviewC* view, const PVvalT& arg);
    int32_t VertexShapeHitTest(const PVpointT& point, PVviewC* view, int32_t mode);
    int VertexShapeDrag(DragC* drag, CallContextT* context);
    int VertexShapeMove(const PVpointT& offset, CallContextT* context);
    // The graphical part of the "SelfSnapshot" of every kind: the base's text, then the block.
    int GraphicalSnapshot(PVvalT& out, const PVvalT& arg);
    // Shared "DataPointsList" Set of line, polygon and polyline; a value of the wrong shape answers 0
    // and keeps the equation.
    int SetVertexList(const PVvalT& value, int32_t minimum);
    // "DataPointsList" Get: a list of the x texts and the y texts.
    static PVvalT TextLists(const VertexItemsT& x, const VertexItemsT& y);
    // The draw of the kinds with a shape object: the box and write-back, then the shape clipped to the axes
    // box and the kids. The circle answers 0 for an invisible trace before anything else; the others after
    // refreshing their box.
    int DrawShapeKind(PVviewC* view, CallContextT* context, bool invisibleFirst);
    // The first step of those draws: fresh no more, the box from the data, the write-back.
    void RefreshShapeBox();
    // The shape clipped to the axes box, then the kids; 0 without a shape.
    int DrawShapeObject(PVviewC* view, CallContextT* context);
    // "GateIndicator" read as 0, 1 or 2.
    int32_t GateIndicator() const;
    // The flag bits of the copy protocol: the source's fill, indicator and update bits, fresh and dirty.
    void TakeCopyFlags(const PVgraphicalTraceC& o, uint32_t kindBits);
    bool IsInvisible() const { return (Flags() & FlagInvisibleE) != 0; }

    std::vector<PVpointT> vertexList_;
    PVrectT vertexBox_;
    StringC savedInternalText_;
    PVexpressC* internalExpression_ = nullptr;
    TextC* readoutText_ = nullptr;
    // The readout text is on the screen: the next motion draws the page under it again first.
    bool readoutDrawn_ = false;
    int32_t indicatorSize_ = 100;
    // The last read of the equation's data succeeded.
    bool dataRead_ = false;
    // What the vertices were last read for, so that a redraw with nothing changed reads nothing.
    struct ReadKeyT {
        uint64_t generation = 0;
        int32_t block = -1;
        int32_t minimum = 0;
        double axes[10] = {};
        bool operator==(const ReadKeyT&) const = default;
    };
    ReadKeyT ReadKey(int32_t block, int32_t minimum) const;
    ReadKeyT lastRead_;
    bool lastReadHeld_ = false;
    uint64_t dataGeneration_ = 1;
    bool screenEdited_ = false;
    // The shape's hit code at the start of the current drag (polygon and polyline).
    int32_t dragHitCode_ = 0;

private:
    // The image flags the readout's image gets: the object follows the drag, the context is frozen.
    static constexpr int32_t kReadoutImageFlags = 0x880000;
    // "DragImage": the readout made, the kind's drag started, its image tied to this trace.
    int StartDragReadout(const PVvalT& value, const PVvalT& arg);
    // "CheckPointAndGetZslErrors": whether the text names a scalar, as a list of a flag and a message.
    int CheckPoint(const PVvalT& arg, PVvalT& out);
    bool ReadVertices(int32_t block, int32_t minimum);
    // The kind's fallback shape (numbers of its vertex texts) in page units; false when there is none.
    bool DefaultVertices(int32_t minimum);
    int SetBoolean(uint32_t bit, const PVvalT& value, bool inverted = false);
    int SetEdge(const StringC& name, const PVvalT& value);
    // Removes the internal equation from the document, keeping its text.
    StringC DropInternalExpression();
};

