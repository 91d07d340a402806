// The plot base: the coordinate system every plot kind extends. A paged graphic object whose active
// inner page holds the axes, traces, legends, line markers and title; its own kid list holds groups, the
// plot logo and the view boxes and markers that legends and markers attach. It keeps the margins between
// its box and the plot region, finds its axes and traces, fits its margins around kids that stick out,
// and carries the change marks that make it load its data before it draws.
#pragma once

#include "plot/PVaxisPlotI.h"
#include "plot/PVpagedGoC.h"
#include "system/PVmemoryTraceI.h"

#include <cstdint>
#include <memory>
#include <vector>

class DragC;
class GraphObjC;
class HitRecordT;
class PVaxisC;
class PVexpressC;
class PVgocFactoryC;
class PVpageC;
class PVslotC;
class PVplotTraceI;
class PVxformLogPhysC;

class LcsC : public PVpagedGoC, public PVaxisPlotI, public PVmemoryTraceI {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<LcsC>() ? this : PVpagedGoC::AsKind(key);
    }
    static constexpr int32_t kGoType = 9;
    static constexpr int32_t kGoTypeTrace = 14;
    static constexpr int32_t kGoTypeAxis = 15;
    static constexpr int32_t kGoTypeMarker = 19;
    static constexpr int32_t kGoTypeTraceMarker = 20;
    static constexpr int32_t kGoTypeGroup = 22;
    static constexpr int32_t kGoTypeViewBox = 23;
    static constexpr int32_t kGoTypePlotTitle = 29;
    static constexpr int32_t kGoTypeLegend = 30;
    static constexpr int32_t kGoTypeLineMarker = 34;
    static constexpr int32_t kGoTypeStackedPlot = 13;
    static constexpr int32_t kGoTypePlotLogo = 40;
    // Axis orientations.
    enum OrientationE : int32_t { XaxisE = 1, LeftYaxisE = 2, RightYaxisE = 4 };
    // State bits every plot carries: it selects its hits itself and draws its own kids.
    static constexpr uint32_t kPlotStateBits = 0x80000 | 0x800000;
    // Call-context object type of a plot context.
    static constexpr int32_t kPlotContextType = 9;

    // The fields of the plot base, copied as a whole by the copy constructor.
    struct FieldsT {
        int32_t leftMargin = 0;
        int32_t topMargin = 0;
        int32_t rightMargin = 0;
        int32_t bottomMargin = 0;
        int32_t legendOn = 1;
        int32_t leftMarginLock = 0;
        int32_t rightMarginLock = 0;
        int32_t topMarginLock = 0;
        int32_t bottomMarginLock = 0;
        double graphX = 0;
        double graphY = 0;
        int32_t expandBox = 1;
        int32_t tempLockBox = 0;
        int32_t layoutNeeded = 0;
        int32_t tuneMode = 0;
        int32_t axisLabelTruncation = 0;
        StringC lastDatasetUsed;
        StringC lastAxisNameUsed = "Y Axis";
        int32_t changeBits = 0;
        uint8_t morphedLogX = 0;
        uint8_t morphedLogY = 0;
        uint8_t plotLogoHidden = 0;
        int32_t highlightMargin = 0;
        // A trace's equation failed: the plot draws the bad-equation frame over its other traces. Found
        // again before every draw.
        int32_t badEquation = 0;
    };

    // Made by the new-plot operation.
    LcsC();
    // Made by the graphic-object factory of a container (a document script).
    explicit LcsC(PVgocFactoryC& factory);
    // Used by every plot kind's Copy: the inner pages and kids are cloned, the copy starts changed, is no
    // auto-plot object and has no logo until it next initialises.
    LcsC(const LcsC& o);
    ~LcsC() override;

    // Axes, traces and the rest go to the active inner page; groups and the logo to the plot itself; a
    // trace marker to the trace nearest to it.
    XactionIDC AddKid(PVbaseC* object) override;
    // Adds to the plot's own kids and admits the kid's type there for good.
    XactionIDC InsertKid(PVbaseC* object);
    // Adds to the active inner page (or the plot's own kids) with the kid's type admitted for the call.
    XactionIDC AddKidAdmitted(PVbaseC* object);
    XactionIDC AddOwnKidAdmitted(PVbaseC* object);

    // Look-ups on the active inner page; none when nothing matches.
    // The n-th axis (from 0) of that orientation, in kid order.
    PVaxisC* FindAxis(int32_t orientation, int32_t n);
    virtual PVaxisC* FindAxisByName(const StringC& name);
    virtual PVxformLogPhysC* GetAxisXform(const StringC& name);
    GraphObjC* FindPlotTitle();
    // The plot's title, made (centred, fixed, in the plot's title font and colour) when it has none.
    GraphObjC* GetOrCreatePlotTitle();
    GraphObjC* FindTraceById(int32_t uid);
    // The kids of one GO type (-1 any): axes, legends and line markers in kid order, traces in drawing order.
    std::vector<PVaxisC*> Axes() const;
    std::vector<GraphObjC*> Traces() const;
    std::vector<GraphObjC*> InnerKids(int32_t goType) const;

    // The palette colour of a trace: by its place among the traces, wrapping around the "TraceColors"
    // list. Without a palette the trace keeps its own colour.
    int32_t NextTraceColor(GraphObjC* trace);
    // The region the axes span; empty without an x axis.
    virtual PVrectT GetPlotRegion();
    // A view of the inner page composed with the given (window) view and clipped to its extent; null
    // without an active inner view.
    std::unique_ptr<PVviewC> MakeInnerView(PVviewC* view);
    // Widens the unlocked margins (and, while the box may grow, the box and the views) so the kid box
    // fits; 1 when a margin changed.
    int FitMargins(const PVrectT& kidBox, PVviewC* view, CallContextT* context);
    // Every axis of the reference's orientation takes over its manual scale.
    void CopyAxisScale(PVaxisC* reference);

    // Plot values first, then the plot commands (LcsCCommands.cpp), then the paged object.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // Re-evaluates and initialises a changed plot that is visible and larger than "MinDisplaySize" on
    // the device; 0 when nothing loaded, else the data-changed value that caused the load.
    int LoadData(PVviewC* view, CallContextT* context) override;
    // Asks every trace and line marker to re-evaluate; marks the plot changed when one changed.
    void BroadcastExpressionEvaluate();
    virtual int InitializePlot(PVviewC* view, CallContextT* context);
    virtual int BeforeInitializePlot(PVviewC* view, CallContextT* context);
    virtual void InitPlotData(PVviewC* view, CallContextT* context, int32_t useXRange, double xMin,
                              double xMax);
    virtual void InitTuneData();
    virtual void RefreshTraceNames();
    virtual int LoadKidData(PVviewC* view, CallContextT* context);
    int LoadLineMarkerData(PVviewC* view, CallContextT* context);
    // Legends rebuild their columns; a plot without legends has nothing to do.
    virtual void UpdateLegends(PVviewC* view, CallContextT* context);
    int UpdateExpression(const PVvalT& arg) override;
    // The data range of the named axis; NaN, infinite and empty ranges are widened to usable ones.
    virtual void SetAxisDataRange(const StringC& name, double a, double b);
    void SetAxisKindDataRange(int32_t orientation, double a, double b);
    void GetAxisKindDataRange(int32_t orientation, double& minimum, double& maximum);
    virtual void ReinitializePlot(PVviewC* view, CallContextT* context, int32_t bits, int32_t useXRange,
                                  double xMin, double xMax);
    // Unlocked traces take the least used palette colours, in drawing order.
    virtual void AssignTraceColors();
    void DropTraceData();
    // Pre- and post-operation notices.
    int PreHandleEvent(CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;
    static PVplotTraceI* TraceOf(PVbaseC* trace);
    // The registry's tune state: nonzero while the dataset library reports tuning.
    static int32_t TuneState();

    // Drawing and interaction. A plot too small on the device draws only its outline; otherwise it loads
    // when changed and lets its kind draw the contents.
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    // The selection outline and handles, in XOR: drawing them again removes them.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    // The plot's own kids first, then the box and its handles.
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    // A whole move takes the own kids along; a resize by a handle marks the plot changed.
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Unselect(HitRecordT* record) override;
    // Rubber-band boxes of the visible logo and view boxes, moved by the plot's pending offset; plot
    // kinds add them to their drags.
    void AddDragImage(DragC* drag);
    void AddViewBoxDragImages(DragC* drag);
    void ComputeHighlightMargin(PVviewC* view);
    // The box grown by the highlight margin.
    PVrectT GetOuterBbox() override;
    // The box together with the plot's view boxes and logo.
    PVrectT GetTotalBbox();
    void DrawBadEquationFrame(PVviewC* view);
    void DrawPlotTitle(PVviewC* view);
    // Makes (once), hides or places the logo of the plot kinds that have one.
    virtual void PlacePlotLogo(PVviewC* view, PVviewC* innerView);
    bool IsPlotLogoShown();
    void RedrawViewBoxesAndLogos();
    // The maker of plot logos, installed by the layer that has them; without one plots get no logo.
    using LogoMakerT = GraphObjC* (*)();
    static void InstallLogoMaker(LogoMakerT maker);
    static LogoMakerT InstalledLogoMaker();

    // Plot kinds' operations; the plot base's bodies answer what a plot without that part answers.
    virtual GraphObjC* CreateAxis(int32_t orientation, const StringC& name);
    // A trace of the expression on the two named axes, of the kind the type bits name; the undo value,
    // when given, receives the record of its addition.
    virtual GraphObjC* CreateTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                                   int32_t typeBits, PVvalT* undo);
    GraphObjC* CreateTrace(PVexpressC* expression, const StringC& xAxis, const StringC& yAxis,
                           int32_t typeBits) {
        return CreateTrace(expression, xAxis, yAxis, typeBits, nullptr);
    }
    // Every axis builds its tick labels again; every axis lays out its ticks again.
    void RebuildTickLabels();
    void LayoutAllTicks();
    virtual double AxisValueToWorld(const StringC& name, double value);
    virtual double AxisWorldToValue(const StringC& name, double world);
    virtual int32_t GetAxisKind(const StringC& name);
    virtual int32_t GetAxisBaseline(const StringC& name, int32_t flag);
    virtual void UpdateLayout(PVviewC* view, CallContextT* context, int32_t flag);
    virtual int32_t GetMaxAxisLineThick();
    virtual int32_t GetTuneMode() { return fields_.tuneMode; }
    virtual void SetTuneMode(int32_t on) { fields_.tuneMode = on; }
    virtual void LayoutAxes(const PVrectT& box);
    virtual void InitMargins();
    virtual int32_t EnforceMinimumSize();
    virtual int AfterInitializePlot(PVviewC* view, CallContextT* context);
    virtual void PreInitPlotData(PVviewC* view, CallContextT* context, int32_t flag);
    virtual bool GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y);
    virtual int DrawContents(PVviewC* view, CallContextT* context);
    virtual void DrawTraces(PVviewC* view, CallContextT* context);
    virtual void DrawLineMarkers(PVviewC* view, CallContextT* context);

    // What the axes ask of their plot.
    PVbaseC* PlotObject() override { return this; }
    // A changed axis: the plot (or its stack) initialises again and the traces bound to it drop their
    // points; answers 1.
    int AxisChanged(PVaxisC* axis) override;
    // The reasons for the next initialisation gather; the plot loads before it next draws.
    void SetDataChanged(int32_t bits) override;
    // Labels and prefixes come from the traces bound to the axis (LcsCAxes.cpp).
    bool AllowXaxisPrefix(const StringC& axisName) override;
    bool AllowYaxisPrefix(const StringC& axisName) override;
    void BuildXaxisLabel(const StringC& axisName) override;
    void BuildYaxisLabel(const StringC& axisName) override;
    // Hides duplicate, memory-trace and suppressed labels of one side (1 x, 0 y) of the named axis.
    void SetTraceLabelVisibility(int32_t side, const StringC& axisName);
    bool HasTraces() override { return !Traces().empty(); }
    bool OnlyBusTraces() override;
    std::vector<TextC*> AxisLabelTexts(const StringC& axisName, int32_t kind) override;
    // Fits the margins around a box in the plot's own inner view.
    void FitMargins(const PVrectT& box) override;
    bool TruncatesAxisLabels() override { return fields_.axisLabelTruncation != 0; }
    PVrectT LabelRoom(PVviewC* view) override;

    // Kids by kind (LcsCKids.cpp): "Axis", "Legend", "LineMarker", "LineMarkerNew", "PlotKids" and the
    // trace kinds on the active inner page; other relations go to the paged object.
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    // Axes, data, memory and tune traces and line markers from script argument lists; refusals of the trace
    // kinds before anything is made leave the handle as it was, other failures clear it.
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int GetIterOn(IterIdC& out, const StringC& relation, PVslotC* slot) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    void* NewIteratorPtr(const IterIdC& it) override;
    void DeleteIteratorPtr(IterIdC& it) override;
    static bool IsKidKind(const StringC& relation);
    // Refreshes the equation-hierarchy dialog and the expression manager (1 rebuilds); installed by the
    // dialogs layer, nothing happens without one.
    using DialogRefreshT = void (*)(int32_t rebuild);
    static void InstallDialogRefresh(DialogRefreshT refresh);
    // Folds tune traces back into their sources, unless the default "OptimizationTuneMode" says tuning is
    // still on.
    virtual void RemoveTuneTraces();

    // Memory and tune traces (LcsCTune.cpp). Memory traces are frozen copies of the data traces' results,
    // named by a state name; the parent's commands reach every plot through PVmemoryTraceI.
    int AddMemoryTraces(const StringC& stateName, const StringC& comment) override;
    // 0 without a dataset object or a source equation; nothing is made then.
    int AddMemoryTrace(const StringC& stateName, const StringC& comment, GraphObjC* source);
    // Undoable deletion of the state's memory traces; the sources count one fewer, never below 0.
    int DeleteMemoryTrace(const StringC& stateName) override;
    int HideMemoryTrace(const StringC& stateName) override;
    int ShowMemoryTrace(const StringC& stateName) override;
    // A source's memory or tune traces go with it; the undo value receives their records together.
    int DeleteMemoryTracesOf(int32_t sourceId, PVvalT* undo, const PVvalT& arg);
    int DeleteTuneTracesOf(int32_t sourceId, PVvalT* undo, const PVvalT& arg);
    int DeleteDerivedTraces(int32_t sourceId, uint32_t mask, PVvalT* undo, const PVvalT& arg);
    // The id of the last data trace of that equation text (0 when none); each of them counts one memory
    // trace more.
    int32_t FindSourceTraceByExpression(const StringC& text);
    // A dimmed copy of a data trace that tuning changes, a kid of the plot; none for memory, dimmed and
    // graphical traces or without a dataset object.
    GraphObjC* AddTuneTrace(GraphObjC* source, const StringC& name);
    // Folds one tune trace back; with remove set it also leaves the plot and is freed.
    void RemoveTuneTrace(GraphObjC* tuneTrace, int remove);
    // Tune traces follow the pasted copies of their sources.
    void RelinkTuneTraces();

    // Plot values (LcsCProps.cpp) and commands (LcsCCommands.cpp).
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;

    // The plot's script form (LcsCSnapshot.cpp): "SelfSnapshot", "KidSnapshot", "DeleteContentsSnapshot"
    // and "Snapshot"; handled is false for every other name. A kid block that cannot be written makes
    // the whole request fail, so no document is saved without it.
    int GetScript(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);

    FieldsT& Fields() { return fields_; }
    const FieldsT& Fields() const { return fields_; }
    GraphObjC* PlotLogo() const { return plotLogo_; }
    void SetPlotLogo(GraphObjC* logo) { plotLogo_ = logo; }

protected:
    // A copy of the caller's context with a copy of the view and the given object type.
    static CallContextT PlotContext(CallContextT* context, PVviewC* view, int32_t objectType);
    // Neither the device width nor the device height of the box exceeds "MinDisplaySize".
    bool TooSmallOnDevice(PVviewC* view);

private:
    void InitPlotBase();
    int FindKidInActivePage(const StringC& kindName, IterIdC& it);
    PVpageC* IterationPage() const;
    PVexpressC* NewTraceExpression(const StringC& text);
    void TraceAxisNames(const PVvalT& args, StringC& xAxis, StringC& yAxis);
    int PlaceOnNew(IterIdC& it, const StringC& kindName, GraphObjC* made);
    int NewDataTrace(IterIdC& it, const PVvalT& args);
    int NewGraphicalTrace(IterIdC& it, const PVvalT& args, int32_t typeCode, const PVvalT& aux);
    int NewAxis(IterIdC& it, const PVvalT& args);
    int NewMemoryTrace(IterIdC& it, const PVvalT& args);
    int NewLineMarker(const StringC& kind, IterIdC& it, const PVvalT& args);
    int NewTuneTrace(IterIdC& it, const PVvalT& args);
    // A legend at the given offset (list(x, y)) or right of the plot, with its view box; one undo record.
    int NewLegend(IterIdC& it, const PVvalT& args, const PVvalT& aux);
    std::vector<PVbaseC*> OwnKids() const;
    int ErasePlot(const PVvalT& value);
    // "AddTrace": a handle of an expression and two axis names; "AddAxis": a kind and a name. Malformed
    // lists and refusals of the factory answer 0.
    int AddTraceFromList(const PVvalT& value);
    int AddAxisFromList(const PVvalT& value);
    int GetValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);
    int SetValue(const StringC& name, const PVvalT& value, bool& handled);
    int SetCommand(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux, bool& handled);
    // The plot's axes (on every inner page) answer to it.
    void BindAxes();
    // Sets through handles (LcsCKids.cpp): the kid of the given id in the plot that stands for this one
    // now; a set aimed at a deleted line marker or readout box goes to the object standing for it (1 when
    // it went, its answer in the last argument).
    int FindMe(const PVvalT& value, IterIdC& it);
    int SetOnStandIn(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux,
                     int& answer);
    static bool ViewBoxHandleOf(PVbaseC* object, int32_t overrideType, IterIdC& out);
    // Line markers (LcsCLineMarkers.cpp): "LineMarker" (insertion, one undo step) and "LineMarkerNew"
    // (a document's line); the call-context value receives a handle on the new marker.
    int LineMarkerCommand(const StringC& name, const PVvalT& args, PVvalT* aux);
    // What the line markers of the plot (or of its stack) make of a new data trace: the sweeps of the
    // traces they span, the trace the new one is compared with, and the last trace walked.
    struct MarkerSurveyT {
        bool markers = false;
        bool last = false;
        int32_t sweeps = 0;
        GraphObjC* remembered = nullptr;
        GraphObjC* visited = nullptr;
    };
    MarkerSurveyT SurveyLineMarkers();
    // Warns the script library of a new equation over another independent variable or of too many
    // sweeps under the markers.
    void TellLineMarkersOfNewTrace(const MarkerSurveyT& survey, PVexpressC* expression);
    // Memory-trace labels neither show nor take part in selection.
    static void MarkMemoryTraceLabels(GraphObjC* trace);
    int ShowMemoryTraces(const StringC& stateName, bool show);
    // Markers back to the source, tune constant removed, tune trace deleted; false when it stays.
    bool FoldBackTuneTrace(GraphObjC* tuneTrace);

    FieldsT fields_;
    // Nonzero while the plot loads or draws: what is read meanwhile gathers reasons for the next
    // initialisation but does not make every draw load again.
    int32_t busy_ = 0;
    // One of the plot's own kids, or none.
    GraphObjC* plotLogo_ = nullptr;
    // The inner page the last kid search ran on; handles of the plot's kinds step on it.
    PVpageC* iterPage_ = nullptr;
    int32_t iterPageId_ = 0;
};
