// A line marker (GO type 34) of a rectangular or stacked plot: a trace marker whose primary expression
// calls line_marker over the plot's traces at one independent value. It is drawn as a bar through the
// axes box (through every plot of a stack) and its readout has one line per trace entry.
#pragma once

#include "marker/PVtraceMarkerC.h"

#include <vector>

class LcsC;
class PVtraceC;
class XactionIDC;

class PVlineMarkerC : public PVtraceMarkerC {
public:
    static constexpr int32_t kGoType = 34;
    static constexpr int32_t kGoTypeStackedPlot = 13;

    PVlineMarkerC();
    // A copy has no expressions until its data are loaded.
    explicit PVlineMarkerC(const PVtraceMarkerC& o);

    // "MarkerData" refreshes the readout; "Name", "PositionText", "StoredValueText" are what the plot's
    // creation line is written from.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // "ExpressionEvaluate", "MkrSweepExpressionsEnabled" (ignored), "MkrMove", "MkrIndicatorMoved",
    // "MkrOrigin" (also lays the bar out), "LoadViewboxData"; sets aimed at a deleted marker reach the
    // live one with its id.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // "String" on the readout's independent value moves the marker to the value typed.
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int LoadData(PVviewC* view, CallContextT* context) override;
    // The bar, then the name label centred above the axes box.
    int Draw(PVviewC* view, CallContextT* context) override;
    // The name label's box above the anchor, sized from its font alone so that every device places it
    // alike.
    PVrectT PlaceLabel();
    int CreateReadoutViewBox(PVvalT* undo) override;
    PVpointT GetIndicatorAnchor() override;
    // A drag cancelled: the readout reads the marker's own value again, beside its bar.
    void EndLiveReadout() override;

    // Creation from the lists the plot hands over: [x world, pointer, 32, x value, point, trace list]
    // (the insert operation) or [name, value, sub index, x, dependent text, search type, data index, trace
    // list] (a document). 0 when the list cannot make a marker (the document form says why in `error`).
    int InitLineMarkerFromList(const PVvalT& list, PVdssObjC* datasets);
    int InitNewLineMarkerFromList(const PVvalT& list, PVdssObjC* datasets, StringC* error = nullptr);
    // A marker its host refused takes its expressions out of the datasets: nobody else refers to them.
    void RemoveExpressions(PVdssObjC* datasets);
    // A marker its host admitted with `record`: placed, its indicator and readout box made; placed by hand
    // (not from a document), the marker and its box go into the history as one "Insert Marker" step; then
    // its origin and the marker defaults. True when the step was recorded.
    bool FinishPlacement(XactionIDC& record, bool fromDocument);
    // The trace list of one plot: `, "expression" ,name` per admitted trace or sweep block; the filter, when
    // given, is the independent-variable name every listed trace must have. Counts into TraceCount().
    StringC BuildTraceList(GraphObjC* plot, const StringC& filter);
    int32_t TraceCount() const { return traceCount_; }
    void ResetTraceCount() { traceCount_ = 0; }
    // The full trace list for the marker's host (a plot or a stack).
    StringC HostTraceList();

    // The rectangular plot or stack that holds the marker, or null.
    GraphObjC* Host() const;
    bool OnStack() const;
    // The plot the readout reads: the host plot, or the first plot of the stack with a valid trace.
    LcsC* FindPlot() const;
    static PVtraceC* FindFirstValidTrace(GraphObjC* plot);
    // The traces the marker lists (visible, valid, one independent variable), over the whole stack.
    std::vector<PVtraceC*> ListedTraces() const;

    // Moves the marker to independent value X (a number text); answers data valid, 0 without a marker
    // expression.
    int MoveToIndepValue(const StringC& x);
    // "MkrMove": steps to the nearest next data point over the listed traces (n >= 1 right, else left);
    // without traces by the first axis's tick spacing. 0 without a primary expression.
    int StepMarker(int32_t n);
    // The next data value from `from` over the listed traces in the step's direction; false at the end.
    bool NextDataValue(double from, int32_t n, double& out) const;
    // The readout: name, independent value and one line "name=value" per trace entry.
    int MarkerData();
    StringC GetReadoutEntryName(int i, const NumberFormatT& format);
    StringC GetReadoutValueText(int i, const NumberFormatT& format);
    void ResolveIndepValueToken();
    void UpdatePositionFromExpression();

    // Position conversions on the host's x axis: the value of a host x coordinate and back.
    bool WorldToValue(int32_t x, double& out) const;
    bool ValueToWorld(double v, int32_t& out) const;
    // The bar through the axes box (every plot of a stack), in host coordinates.
    PVrectT BarRect() const;
    void LayOutBar();
    // The independent value the listed traces hold nearest to host x coordinate x, and its x; false
    // without data.
    bool SnapToData(int32_t x, double& value, int32_t& snapped) const;
    // A drag step of the bar to host x coordinate x: the x it snaps to and, at once, the readout of that
    // value beside it; 0 (nothing moves) without data.
    int DragStep(int32_t x, PVviewC* view, int32_t& snapped);

private:
    void SetUp();
    // The primary expression's text from its first comma on (empty without one).
    StringC PrimaryTail() const;
    void RebuildExpression();
    void PlaceReadoutBox(GraphObjC* box);

    int32_t traceCount_ = 0;
    bool boxPlaced_ = false;
    PVrectT lastBox_{};
};
