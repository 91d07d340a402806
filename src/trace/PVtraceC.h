// The data trace (GO type 14): a graphic object that shows the result of one registered expression. It
// owns the world points made from the result (one segment per sweep), the per-window caches of drawing
// lists, and the trace style; its kids are trace markers and axis labels.
#pragma once

#include "model/GraphObjC.h"
#include "model/NumberFormatT.h"
#include "model/PVexprTraceI.h"
#include "plot/PVaxisTraceI.h"
#include "plot/PVplotTraceI.h"
#include "plot/PVtuneTraceI.h"
#include "render/PVtraceSegmentC.h"
#include "render/PVtraceViewCacheT.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVaxisC;
class PVdssObjC;
class PVexpressC;
class PVtraceMarkerC;

// The x axis of a trace as point creation and the step computation read it.
struct PVtraceAxisRangeT {
    double minimum = 0;
    double maximum = 0;
    int32_t all = 0;
    int32_t orientation = 1;
};

class PVtraceC : public GraphObjC, public PVexprTraceI, public PVplotTraceI, public PVaxisTraceI,
                 public PVtuneTraceI {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVtraceC>() ? this : GraphObjC::AsKind(key);
    }
    static constexpr int32_t kGoType = 14;
    // The view's draw mode of XOR drawing (highlighting), which the linear path draws without its layer
    // and from lists of its own.
    static constexpr int32_t kXorDrawMode = 1;
    static constexpr int32_t kGoTypeMarker = 19;
    static constexpr int32_t kGoTypeTraceMarker = 20;
    static constexpr int32_t kGoTypeViewBox = 23;
    static constexpr int32_t kGoTypeAxisLabel = 26;
    static constexpr int32_t kGoTypeLineMarkerKid = 34;
    static constexpr int32_t kGoTypeStackedPlot = 13;
    // Status bits of traces.
    static constexpr int32_t kStatusTraceE = 0x800;
    static constexpr int32_t kStatusCopyE = 0xA000;
    static constexpr int32_t kStatusMemoryTraceDeletedE = 0x10000;
    // Trace flag bits.
    static constexpr uint32_t kMemoryTraceE = 0x1;
    static constexpr uint32_t kDimmedE = 0x1000000;
    static constexpr uint32_t kNoDependentLabelE = 0x2000000;
    static constexpr uint32_t kNoIndependentLabelE = 0x4000000;
    static constexpr uint32_t kNoLegendE = 0x8000000;
    static constexpr uint32_t kNotUserTraceE = 0x10000000;
    // Nearest distance meaning "no search yet".
    static constexpr double kNoDistance = 1e37;

    // The expression may be null; the trace owns it through the document's dataset object.
    explicit PVtraceC(PVexpressC* expression);
    // A copy has no expression and no points until its expression is set again.
    PVtraceC(const PVtraceC& o);
    ~PVtraceC() override;
    // Takes the other trace's trace type and drops the points; each trace keeps its own expression.
    virtual PVtraceC& AssignFrom(const PVtraceC& o);

    // Values by name (PVtraceGet.cpp): a trace without expression that is not deactivated answers every
    // name as a graphic object.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // Property protocol (setter in PVtraceSet.cpp).
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    // The trace's kid words (PVtraceKids.cpp): "MarkerNew", "Marker" and "TraceMarker" walk the trace
    // markers, "LineMarker" the line markers, "AxisLabel" the axis labels, "AnyMarker" both kinds of
    // marker; a handle then keeps the kid's GO type as its kind. Other words are the graphic object's.
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;
    int UpdateExpression(const PVvalT& arg) override;
    int LoadData(PVviewC* view, CallContextT* context) override { return LoadData(view, view, context); }

    // What the plot asks of its traces.
    void ExpressionChanged(int32_t colour) override;
    int LoadTraceData(PVviewC* view, PVviewC* innerView, CallContextT* context) override {
        return LoadData(view, innerView, context);
    }
    bool HasValidExpression() override;
    void SetPlot(GraphObjC* plot) override { plot_ = plot; }
    int32_t ColourLocked() const override { return colourLocked_; }

    // What the plot asks to label and scale the axes the trace is bound to (PVtraceAxis.cpp).
    int32_t AxisTraceColor() override { return Color(); }
    int32_t SweepCount() override;
    StringC IndepVarLabelName() override;
    StringC IndepUnits() override;
    StringC DepLabelName() override;
    StringC DepUnits() override;
    int32_t AxisHistoryDepth() override;
    StringC HistoryIndicatorText() override;
    TextC* AxisLabelText(int32_t kind) override;
    double AxisXMin() override { return GetXMin(); }
    double AxisXMinPositive() override;
    double AxisYMinPositive() override;
    double AxisXMax() override { return GetXMax(); }
    double AxisYMin() override { return GetYMin(); }
    double AxisYMax() override { return GetYMax(); }
    int64_t AxisPointCount() override;
    PVexpressC* AxisExpression() override { return expression_; }
    int32_t SourceTraceUid() const override { return sourceTraceId_; }

    // Searches over the made points (PVtraceNearest.cpp): -3 when a point was found, 0 when not. The
    // direction of FindNearestPoint has no effect.
    virtual int FindNearestPoint(PVpointT& out, const PVpointT& reference, double dx, double dy, int direction,
                                 bool includeHidden);
    // The data point next to x along x (direction < 1 left, else right); nonzero when found.
    int FindNeighbourPointX(PVpointT& out, int32_t x, int direction);
    // The next point of the sweep whose independent value matches the number in the text, else the
    // closest one; the text becomes that value's text. Always 1.
    int FindNextIndepValue(StringC& text, int sweep);
    void GetIndepValueText(StringC& out, int sweep, const NumberFormatT& format, int flag);
    void GetIndepNameAt(StringC& out, int variable, int sweep);
    int32_t NearestSweep() const { return nearestSweep_; }
    int32_t NearestIndex() const { return nearestIndex_; }
    double NearestDistance() const { return nearestDistance_; }
    void SetNearest(int32_t sweep, int32_t index) { nearestSweep_ = sweep, nearestIndex_ = index; }

    // Queries (PVtraceQueries.cpp). Selecting a trace picks its pop-up menu by the kind of its plot.
    int Select(CallContextT** out, int32_t hitCode) override;
    // The pop-up menu of that name among the Trace defaults' menus; null when there is none.
    static const PVvalT* TracePopupMenu(const StringC& name);
    // The points of all sweeps; with a manual x axis and `all` 0 only those inside its range.
    int32_t CountPoints(int all);
    // 1 when both traces have an expression and share it or its sweep structure.
    static int HasSameIndepData(PVtraceC* a, PVtraceC* b);

    // Trace operations.
    virtual double GetXMax();
    virtual double GetYMax();
    virtual double GetXMin();
    virtual double GetYMin();
    void CreatePoints() override;
    void DeleteOldData() override;
    int32_t GetTraceType() override;
    virtual int GetNumIndeps();
    // Largest point count of one sweep: all points with an auto-scaled x axis or `all`, else those in
    // the x axis range.
    virtual int64_t GetMaxPointsPerSweep(int all);
    // The plot's conversions on a named axis; the value (or world coordinate) itself without a plot.
    virtual double AxisValueToWorld(const StringC& axis, double value);
    virtual double AxisWorldToValue(const StringC& axis, double world);
    virtual void SetMemoryTraceStyle(int32_t colour, int32_t memoryIndex);
    virtual int LoadData(PVviewC* view, PVviewC* innerView, CallContextT* context);
    // The wrapping function the trace's expression asks for ("permute"), or empty.
    virtual StringC GetImplicitFunctionName();
    virtual int CopyWithMarkers(PVtraceC*& copy);

    // Markers (PVtraceMarkers.cpp, PVtraceMarkerLists.cpp). get_new: "TraceMarker" (a point, or a list
    // of a point and a search type), "MarkerNew" (a document's marker line), "NonInteractiveMarker" and
    // "LineMarker" (passed to the plot); other words make nothing and answer 1.
    using GraphObjC::GetNew;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    PVgocC* EditMarker(const PVvalT& value) override;
    int CreateNonInteractiveMarker(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux);
    // A marker from a document's list (readout name, independent text, sweep, reference, dependent text,
    // search type, given name), not yet a kid; null when the trace cannot carry it.
    virtual PVtraceMarkerC* CreateMarkerFromList(const PVvalT& value);
    int RestoreMarkerExpressions(const PVvalT& value);
    virtual void ReplaceMarker(PVtraceMarkerC& marker);
    // A marker of a document being opened that waits for its trace's load to be placed (the plot loads).
    bool WaitsForLoad(PVtraceMarkerC& marker);
    // Fills the marker's readout lines from its expressions; 0 when it has no marker expression.
    int MarkerData(PVtraceMarkerC& marker);
    // The type of the trace's plot, as its "PlotType" answers it; 0 when it answers none.
    int32_t PlotTypeOfTrace();
    // Markers moved on the trace (PVtraceMarkerMove.cpp). The marker expression for the trace's nearest
    // point (empty when the marker cannot be placed); a marker moved to a page point, from a list of the
    // point, the marker and an optional mode (the marker's placed flag, 2 without an expression); a marker
    // moved to the point of an independent value (0 without an expression).
    StringC MakeMarkerExpression(PVtraceMarkerC& marker, int32_t x, int32_t y, int32_t extra);
    // One value as a marker expression reads it back: the shortest text of the number, complex values as
    // complex(re,im); empty when there is no such value.
    static StringC ExactValueText(PVexpressC& e, int block, int64_t i, int side);
    virtual int UpdateMarkerExpression(const PVvalT& list);
    int MoveMarkerToValue(PVtraceMarkerC& marker, const StringC& value);
    // "MkrIndicatorMoved" and "MoveMarkerToIndVal" (a list of the marker and the value text).
    int MarkerMoveValue(const StringC& name, const PVvalT& value);
    // The world point of one value of an expression on the trace's axes; the base answers (0, 0) and 0.
    virtual int GetPointAt(PVpointT& out, PVexpressC& expression, int sweep, int64_t index);
    int GetMarkerPoint(PVpointT& out, PVtraceMarkerC& marker, int sweep, int64_t index);
    int GetMarkerDisplayPoint(PVpointT& out, PVtraceMarkerC& marker, int sweep, int64_t index) {
        return GetMarkerPoint(out, marker, sweep, index);
    }
    // The made point of the marker's result when its independent value is one of the sweep's (ascending
    // real data); false when the data are not such, then a nearest-point search places it.
    bool FindMarkerDataPoint(PVtraceMarkerC& marker, PVpointT& out);
    // The trace expression's name with the sweep index text of the sweep (the bare name when the sweep
    // has none).
    StringC MarkerTraceRef(int sweep);
    // The document's dataset object.
    PVdssObjC* Datasets() const;
    // The value tool tip at the point: independent and dependent values, the sweep and, on a Smith chart,
    // the impedance or admittance.
    virtual StringC BuildDynamicReadout(const PVpointT& point);
    virtual bool CreateTuneTrace(PVtraceC* source, PVdssObjC* datasets, const StringC& name);

    // The last trace among the plot's traces that is no memory trace and whose expression has the text;
    // null when none has. Finding a source raises no count: only attaching a memory trace does.
    static PVtraceC* FindSourceTraceByExpression(const std::vector<GraphObjC*>& traces, const StringC& text);
    // Makes the trace a memory trace of the source: flags, names, the memory style by the source's count,
    // and the source's count (only the source's) one higher.
    void BecomeMemoryTraceOf(PVtraceC& source, const StringC& stateName, const StringC& comment);
    // What the plot asks to make and fold back memory and tune traces (PVtraceTune.cpp).
    void BecomeMemoryTraceOf(GraphObjC& source, const StringC& stateName, const StringC& comment) override;
    GraphObjC* MakeTuneTrace(const StringC& name) override;
    void MoveTraceMarkersTo(GraphObjC& target) override;
    // The point of the trace's nearest sweep whose independent value is nearest the position text's:
    // the sweep and the index within it (which becomes the nearest index); false without such data.
    bool IndexAtPosition(const StringC& positionText, int32_t& sweep, int32_t& index);
    // A memory trace of this trace went: the count falls, never below 0.
    void MemoryTraceGone() {
        if (memoryTraceCount_ > 0) --memoryTraceCount_;
    }

    // kind 1 colour, 2 line type, 3 symbol type; other kinds answer 1.
    int IsAutoSequenced(int kind) const override;
    // 1 when the sweep's dependent or independent data carries missing-point flags, or its points gap
    // points.
    int HasSweepData(int sweep);
    // 1 when the trace was undeleted with its expression made again.
    int Undelete(const PVvalT& arg);
    // A new view cache entry for the window, with one list set per segment (the segments use them). In
    // XOR (a highlight, drawn with a wider pen) the entry is the highlight's alone and the window's own
    // stays: see EndHighliteLists.
    PVtraceViewCacheT* NewViewCache(PVviewC* view, int32_t sweepCount, int32_t windowId);
    // Drops the lists a highlight made and gives the segments the window's own lists again.
    void EndHighliteLists(int32_t windowId);
    // With `keepLists`, the entry's list sets go, emptied, to the next new entry.
    void DropViewCache(int32_t windowId, bool keepLists = false);
    // The window's entry when it still fits the view (same scale, or zoomed out up to five times); its
    // lists are then the segments' lists. Null on a miss.
    PVtraceViewCacheT* FindCachedTraceData(PVviewC* view, int32_t windowId);
    // Clears the trace's own area (its box within the view's port), not the whole port.
    int Erase(PVviewC* view, const PVvalT& arg) override;
    void DropAllViewCaches();
    const std::vector<std::unique_ptr<PVtraceViewCacheT>>& ViewCaches() const { return viewCaches_; }

    PVexpressC* Expression() const { return expression_; }
    GraphObjC* Plot() const { return plot_; }
    const std::vector<std::unique_ptr<PVtraceSegmentC>>& Segments() const { return segments_; }
    const std::vector<int32_t>& SweepOffsets() const { return sweepOffsets_; }
    int32_t PointsMade() const { return pointsMade_; }
    double FirstStep() const { return firstStep_; }
    double LastStep() const { return lastStep_; }
    const StringC& DisplayName() const override { return displayName_; }
    void SetTraceName(const StringC& name) { displayName_ = name; }
    const StringC& ExpressionText() const { return expressionText_; }
    StringC EquationText() const override;
    const StringC& XaxisName() const override { return xAxisName_; }
    const StringC& YaxisName() const override { return yAxisName_; }
    uint32_t TraceFlags() const override { return traceFlags_; }
    void SetTraceFlags(uint32_t flags) override { traceFlags_ = flags; }
    void SetColourLocked(int32_t on) { colourLocked_ = on; }
    int32_t MemoryTraceCount() const override { return memoryTraceCount_; }
    void SetMemoryTraceCount(int32_t n) override { memoryTraceCount_ = n; }
    uint8_t HasTuneTraces() const { return hasTuneTraces_; }
    void SetHasTuneTraces(uint8_t on) override { hasTuneTraces_ = on; }
    int32_t SourceTraceId() const override { return sourceTraceId_; }
    void SetSourceTraceId(int32_t uid) override { sourceTraceId_ = uid; }
    void SetMemoryTraceSource(const StringC& stateName, const StringC& legendName, const StringC& tuneComment,
                              const StringC& sourceExpression, int32_t sourceTraceId) override {
        tuneStateName_ = stateName;
        legendName_ = legendName;
        tuneComment_ = tuneComment;
        sourceExpressionText_ = sourceExpression;
        sourceTraceId_ = sourceTraceId;
    }
    const StringC& SourceExpressionText() const { return sourceExpressionText_; }
    const StringC& LegendName() const { return legendName_; }
    int32_t CopiedFrom() const override { return copiedFrom_; }
    int32_t UIIndex() const { return uiIndex_; }
    const StringC& DisplayData() const { return displayData_; }
    const StringC& TuneStateName() const override { return tuneStateName_; }
    const StringC& TuneComment() const { return tuneComment_; }
    const StringC& SavedExpressionName() const { return savedExpressionName_; }
    int32_t SymbolsOn() const { return symbolsOn_; }
    int32_t SymbolSpacing() const { return symbolSpacing_; }
    int32_t SymbolType() const { return symbolType_; }
    int32_t TraceLineType() const { return traceLineType_; }
    int32_t LineThickness() const { return lineThickness_; }
    int32_t FillPattern() const { return fillPattern_; }
    int32_t SpectralArrowheads() const { return spectralArrowheads_; }
    int32_t AlwaysDisplayTransitions() const { return alwaysDisplayTransitions_; }
    int32_t StoredTraceType() const { return traceType_; }

    // Script form (PVtraceSnapshot.cpp). The expression as a ZSL literal: empty for a trace without
    // expression that is not deactivated, the quoted display name for a deactivated one. An empty display
    // name first takes the expression text.
    StringC GetQuotedExpression();
    ScriptFieldsT ScriptFields() override;
    // The "// Trace:" block for a script variable: short in the save and window-close modes, full else.
    StringC TraceBlock(const StringC& variable, int32_t mode);

    // Accessors of the plots, legends, list plots and dialogs (PVtraceGet.cpp).
    IterIdC FindAxisLabel(int32_t kind);
    GraphObjC* GetAxisLabel(int32_t kind) const;
    GraphObjC* GetDepAxisLabel() const { return GetAxisLabel(1); }
    GraphObjC* GetIndepAxisLabel() const { return GetAxisLabel(2); }
    StringC GetDepUnits();
    StringC GetIndepUnits();
    StringC GetDepName(int expand);
    StringC GetIndepVarName(int expand);
    StringC GetIndepNameAt(int variable, int sweep);
    int32_t GetSweepOffset(int sweep) const;
    int GetNumSweeps();
    int IsScalar();

protected:
    // The name a document keeps for the marker a delta or offset marker (`self`) measures from: another
    // trace or line marker of the document whose primary expression, or else whose own name, is
    // `reference`; empty when no other marker is.
    StringC SavedReferenceName(const StringC& reference, const PVbaseC* self);
    // The dataset index of a sweep's first point (0 beyond the offset table).
    int32_t SweepOffset(size_t sweep) const { return sweep < sweepOffsets_.size() ? sweepOffsets_[sweep] : 0; }
    // Both values of the point (dataset index within its sweep) are present and finite.
    bool PointPresent(int sweep, int64_t datasetIndex);
    int GetTraceScript(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);
    // The kids of the GO types given, live ones only, in kid order.
    std::vector<PVbaseC*> LiveKidsOfType(int32_t typeA, int32_t typeB = -2) const;
    std::vector<PVbaseC*> LiveKids() const;
    // Registers or replaces the expression text ("Expression"): 1 when a text was set.
    int SetExpression(const StringC& text);
    // Takes the expression out of the dataset object and keeps its text and name for an undelete.
    void ReleaseExpression();
    // The expression's display text, or empty.
    StringC ExpressionDisplayText();
    // The document's dataset object, through the trace's owners or its expression.
    PVdssObjC* DatasetObject() const;
    // Sends "InitPlot" on to the draw owner and lets it redraw its box.
    int InitPlot(const PVvalT& arg, PVvalT* aux);
    void RedrawOwnBox();
    // The plot's data-changed request, when the trace has a plot.
    void PlotDataChanged(int32_t how);
    // The next colour of the plot's trace cycle.
    int32_t PlotNextTraceColour();
    // The x axis the trace names in its plot; false without one.
    bool XAxisRange(PVtraceAxisRangeT& out) const;
    // The plot's axis of that name, or null.
    PVaxisC* PlotAxis(const StringC& name) const;
    // The plot region, where the plot knows it; else the trace's own box.
    PVrectT PlotRegion();
    // "Inside" (a point; the value holds the tolerance): a handle on the kid at the point, else on the
    // trace when the point lies in the plot region grown by the tolerance.
    int GetInside(PVvalT& out, const PVvalT& arg);
    // Sets on every live kid of the types with a scratch output.
    void SetOnKids(int32_t typeA, int32_t typeB, const StringC& name, const PVvalT& value, const PVvalT& arg);

    // Fields, in the order the trace keeps them.
    StringC displayName_;
    std::vector<std::unique_ptr<PVtraceSegmentC>> segments_;
    GraphObjC* plot_ = nullptr;
    int32_t pointsMade_ = 0;
    // The trace's load is placing its markers: none of them waits for a later one.
    bool loadingMarkers_ = false;
    double firstStep_ = 0;
    double lastStep_ = 0;
    int32_t colourLocked_ = 0;
    int32_t nearestSweep_ = 0;
    int32_t nearestIndex_ = 0;
    double nearestDistance_ = kNoDistance;
    std::vector<int32_t> sweepOffsets_;
    StringC expressionText_;
    PVexpressC* expression_ = nullptr;
    int32_t traceType_ = 0;
    std::vector<std::unique_ptr<PVtraceViewCacheT>> viewCaches_;
    // Storage of the last dropped points, for the next point creation only.
    PVpointStoragePoolT spareStorage_;
    // The memory the last clipping of a drawing list gave up (emptied), which the next one writes into.
    PVopcodeListT clipSpare_;
    // List sets of view cache entries made again (a zoom makes every entry anew), emptied, for the next
    // new entries: a dense zoom's lists are tens of megabytes, which fresh would be faulted in and cleared
    // on every frame.
    std::vector<std::unique_ptr<PVtraceSegmentListsT>> spareLists_;
    // The lists of the highlight being drawn. Made there, they would take the window's entry's place: the
    // next plain drawing, whose lists a noisy trace filters by their ink, would find the highlight's
    // unfiltered ones (every line of millions, wide) or make its own again.
    std::unique_ptr<PVtraceViewCacheT> highliteCache_;
    StringC xAxisName_;
    StringC yAxisName_;
    int32_t uiIndex_ = 0;
    StringC displayData_;
    int32_t sweepTextFlag_ = 1;
    StringC expressionName_;
    int32_t sourceTraceId_ = 0;
    StringC sourceExpressionText_;
    StringC tuneStateName_;
    int32_t memoryTraceCount_ = 0;
    uint8_t hasTuneTraces_ = 0;
    StringC legendName_;
    StringC tuneComment_;
    uint32_t traceFlags_ = 0;
    uint8_t graphical_ = 0;
    int32_t copiedFrom_ = 0;
    // Style fields: set by every concrete trace, but never left unset (a bare trace reads solid,
    // thickness 0, no fill, no symbols, every point a symbol candidate).
    int32_t spectralArrowheads_ = 0;
    int32_t alwaysDisplayTransitions_ = 0;
    int32_t traceLineType_ = 0;
    int32_t lineThickness_ = 0;
    int32_t fillPattern_ = 0;
    int32_t symbolType_ = 0;
    int32_t symbolsOn_ = 0;
    int32_t symbolSpacing_ = 1;
    // Kept for an undelete while the expression is released.
    StringC savedExpressionText_;
    StringC savedExpressionName_;

private:
    int SetByName(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux, bool& handled);
    int NewMarkerKid(bool interactive, IterIdC& it, const PVvalT& args);
    int LineMarkerRequest(IterIdC& it, const PVvalT& args, const PVvalT& aux);
    void AttachAuxiliaryExpression(PVtraceMarkerC& marker);
    void EnsureReadoutTexts(PVtraceMarkerC& marker);
    StringC CurrentPrimaryName(const StringC& savedName, int32_t mode);
    int GetMarkerValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);
    int SetColorProperty(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int SetExpressionEvaluate(const PVvalT& value);
    int SetEventIn(const PVvalT& value);
    int SetHistoryDepth(const PVvalT& value, PVvalT* aux);
    int SetContainerDelete(PVvalT* aux);
    int SetDelete(const PVvalT& arg, PVvalT* aux);
    int SetDeleteContents(const PVvalT& arg);
    int SetActivation(bool activate, const PVvalT& value);
    int SetCheckForImplicitFunction();
    int SetAxisName(StringC& field, const PVvalT& value);
    int SetKidLabel(int32_t kind, const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    // Refreshes, re-validates and renames; true when the expression then validates.
    bool Reevaluate();
    PVbaseC* AxisLabelKid(int32_t kind) const;
    void SubscribeWindowClose(int32_t windowId, bool on);
    void DetachSegmentsFrom(const PVtraceViewCacheT& entry);
};
