// The trace of rectangular plots: a data trace bound to a named x axis and a named y axis of its plot,
// with the rectangular drawing styles and the state of the automatic sequencing of sub-trace styles.
#pragma once

#include "model/NumberFormatT.h"
#include "model/PVrectT.h"
#include "model/PVtriggerListT.h"
#include "render/PVsegmentPresenceT.h"
#include "trace/PVtraceC.h"

class LcsC;
class PVtraceRegionClipperC;

#include <cstdint>
#include <string>

class PVrectTraceC : public PVtraceC {
public:
    // Bits of the auto-sequence word ("AutoSequenceDisplayStatus").
    static constexpr uint32_t kColourOrderMask = 0x7;
    static constexpr uint32_t kColourSequenceE = 0x8;
    static constexpr uint32_t kLineTypeOrderMask = 0x70;
    static constexpr uint32_t kLineTypeSequenceE = 0x80;
    static constexpr uint32_t kSymbolOrderMask = 0x700;
    static constexpr uint32_t kSymbolSequenceE = 0x800;
    static constexpr uint32_t kBucketSweepPendingE = 0x10000;
    static constexpr uint32_t kBucketsStaleE = 0x20000;
    static constexpr int32_t kLastLineType = 6;
    static constexpr int32_t kFirstSymbol = 1;
    static constexpr int32_t kLastSymbol = 8;

    // The style of one sub-trace.
    struct SubTraceStyleT {
        int32_t colour = 0;
        int32_t symbolType = 0;
        int32_t lineType = 0;
    };

    // Styles from the trace defaults of the registry as they are now; colour from the plot's cycle.
    PVrectTraceC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVrectTraceC(const PVrectTraceC& o);
    ~PVrectTraceC() override;
    // Style assignment: the line, symbol, fill, label, format, density, clip and sequencing settings.
    PVrectTraceC& AssignFrom(const PVtraceC& o) override;

    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // A set through a handle on a deleted marker or axis label goes to its live replacement; "Erase"
    // of a kid erases the plot too; "MkrType" goes to the marker the handle names.
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    void ExpressionChanged(int32_t colour) override;
    void CreatePoints() override;
    // Tells the user once why the trace's data did not load (too large for the machine, or cancelled).
    void ReportLoadRefusal();
    void SetMemoryTraceStyle(int32_t colour, int32_t memoryIndex) override;
    int LoadData(PVviewC* view, PVviewC* innerView, CallContextT* context) override;
    using PVtraceC::LoadData;
    int CopyWithMarkers(PVtraceC*& copy) override;
    bool CreateTuneTrace(PVtraceC* source, PVdssObjC* datasets, const StringC& name) override;
    int IsAutoSequenced(int kind) const override;

    // Drawing (PVrectTraceDraw.cpp): the type dispatch, the linear path's filtering (decimation, view
    // cache, clipping) and the replay of its lists.
    int Draw(PVviewC* view, CallContextT* context) override;
    virtual void DrawByType(PVviewC* view, CallContextT* context);
    void FilterLinearData(PVviewC* view, CallContextT* context);
    // Whether the linear path decimates by cells instead of columns (a curve that need not move across).
    virtual bool DecimatesByCells() const { return false; }
    void FilterLinearDataClipToRegion(PVviewC* view, PVtraceViewCacheT* entry);
    // Whether the trace's lines are clipped to the plot region ("ClipTracesOnOff", and for
    // "ClipZoomedTracesOnlyOnOff" a y axis that is not autoscaled).
    bool ClipsToRegion();
    // The widest axis line of the plot (0 without a plot that has axes).
    int32_t AxisLineThickness();
    // The clipper of the trace's lines to the plot region.
    PVtraceRegionClipperC RegionClipper();
    void DrawLinearTraceClipped(PVviewC* view, CallContextT* context, int32_t traceType);
    void DrawLinearNonClipped(PVviewC* view, CallContextT* context, int32_t traceType);
    // The lines and symbols of the linear path, put back from the window's kept layer when the key of
    // this draw equals the layer's, else drawn from the lists, and kept on a screen when the drawing
    // repeats the last one (PVrectTraceLayer.cpp).
    void DrawLinearLayered(PVviewC* view, CallContextT* context, int32_t traceType);
    // The strokes the linear path draws now: line lists (symbols false) or symbol lists, with the pen's
    // width `savedWidth`.
    std::vector<PVtraceLayerKeyT::StrokeT> PlanLinearStrokes(int32_t traceType, bool symbols, bool alternate,
                                                            int32_t savedWidth);
    PVtraceLayerKeyT LinearLayerKey(PVviewC& view, int32_t traceType);
    void DrawLinearTraceLabels(PVviewC* view, CallContextT* context, int32_t traceType);
    // The paths of the other trace types, one file each (PVrectTraceSpectral.cpp, PVrectTraceHistogram.cpp,
    // PVrectTraceSampled.cpp, PVrectTraceDigital.cpp, PVrectTraceBus.cpp, PVrectTraceScatter.cpp).
    void DrawSpectralTrace(PVviewC* view, CallContextT* context, int32_t traceType);
    void DrawSpectralTraceHashed(PVviewC* view, CallContextT* context, int32_t traceType);
    void DrawHistogramTrace(PVviewC* view, CallContextT* context, int32_t traceType);
    void DrawSampledTrace(PVviewC* view, CallContextT* context, int32_t traceType);
    void DrawDigitalTrace(PVviewC* view, CallContextT* context, int32_t traceType);
    void FilterBusTraceData(PVviewC* view, CallContextT* context, int32_t traceType);
    void BuildBusDisplayList(PVviewC* view, PVtraceSegmentC& segment, int32_t segmentIndex);
    void DrawStringDisplayList(PVviewC* view, CallContextT* context, int32_t traceType);
    void FilterScatterData(PVviewC* view);
    // Which points of a segment are present; an empty test when its block has no missing points.
    PVsegmentPresentF SegmentPresence(int32_t segmentIndex);
    // The symbols of a segment's present points inside the region, unclipped, after its steps or bars.
    void DrawSegmentSymbols(PVviewC* view, const PVrectT& region, PVtraceSegmentC& segment,
                            const PVsegmentPresentF& present, int32_t symbolType);
    // The line width of the type paths: 1 with fast trace display, else the trace's.
    int32_t TypePenWidth() const;
    // The pen and font of the linear, scatter and density paths.
    void SetTypePen(PVviewC* view, int32_t traceType);
    // The y of the trace's y axis baseline (flag 0: the axis start; 1: the value 0 or the nearer end).
    int32_t AxisBaseline(int32_t flag);
    // More than 100 points in all segments together.
    bool HasLotsOfData() const;
    // 1 as soon as the points made, counted over the segments in order, exceed the limit.
    int HasLotsOfData(int64_t limit) const;

    // Values by name (PVrectTraceGet.cpp); names it does not know go to the data trace.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // Script form (PVtraceSnapshot.cpp): the "// Rect trace:" block, and the lines that make or find the
    // trace markers again for the owner's script variable.
    StringC RectBlock(const StringC& variable) const;
    StringC MarkerKidLines(const StringC& owner, int32_t mode, CallContextT* context);
    // The view's clip for one segment of a trace of the type; sent only when it changes within a draw.
    void ClipToPlotArea(PVviewC* view, int32_t xMin, int32_t xMax);
    void SetTraceClip(PVviewC* view, PVrectT rect, int32_t traceType, int32_t xMin, int32_t xMax);
    int32_t ClipRectValid() const { return clipRectValid_; }

    // Searches and the hit test (PVtraceHitTest.cpp). The point moves onto the data point found.
    int DataIndexFromGraph(PVpointT& point, int32_t& index);
    // -3 with the neighbour (direction 1 next, else previous) of a dataset index of a sweep; 0 when the
    // sweep or index does not exist.
    int StepDataPoint(int32_t sweep, int32_t datasetIndex, PVpointT& point, int direction, int32_t& outSweep,
                      int32_t& outIndex);
    // -3 on a hit with the point moved onto the data point. Command -1 asks for the distance instead:
    // -5 for a trace that cannot be hit, INT_MIN when nothing is near.
    int32_t HitTestPoints(PVpointT& point, PVviewC* view, int32_t command, int32_t tolerance);
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    double GetHitDistance(double objectDistance) const;
    // Among hit kids the nearer trace wins: the area is the nearest distance when that is smaller.
    double GetHitArea(int32_t sequenceNumber) override {
        return GetHitDistance(PVtraceC::GetHitArea(sequenceNumber));
    }
    // The query hit test and the readout at the nearest data point, for the plot's value tool tip.
    int32_t HitTestQuery(PVpointT& point, PVviewC* view, int32_t tolerance) override {
        return HitTestPoints(point, view, -1, tolerance);
    }
    // The value tool tip (BuildDynamicReadout, PVrectTraceMarkerPoint.cpp).
    StringC ReadoutTextAt(const PVpointT& point) override;
    StringC BuildDynamicReadout(const PVpointT& point) override;
    int GetPointAt(PVpointT& out, PVexpressC& expression, int sweep, int64_t index) override;
    // The trace drawn again thicker in XOR; drawing it again removes it.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;

    // First and last independent steps of the sweeps inside the x axis range.
    virtual void ComputeIndepSteps();

    // Sub-trace styles (PVrectTraceSequence.cpp).
    void ResetStyleSequence(int32_t traceType);
    void StepSequence(int sequencing);
    void StepSequenceBack(int sequencing);
    int StepSequenceCounter(int kind);
    SubTraceStyleT GetSubTraceStyle(PVtraceSegmentC& segment, int32_t traceType, int32_t segmentIndex,
                                    int singleSweep);
    void UpdateAutoSequenceBuckets();
    void ApplyAutoSequencingAttribute();
    // Orders read from the word: 1 fastest, 3 slowest.
    int ColourOrder() const;
    int LineTypeOrder() const;
    int SymbolOrder() const;

    uint32_t AutoSequenceFlags() const { return autoSequenceFlags_; }
    void SetAutoSequenceFlags(uint32_t flags) { autoSequenceFlags_ = flags; }
    int32_t ColourIndex() const { return colourIndex_; }
    int32_t LineTypeIndex() const { return lineTypeIndex_; }
    int32_t SymbolIndex() const { return symbolIndex_; }
    int32_t BucketDepth() const { return bucketDepth_; }
    int32_t BucketCountMinusOne() const { return bucketCountMinusOne_; }
    int32_t SequencePosition() const { return sequencePosition_; }
    int32_t HistoryColour() const { return historyColour_; }
    const StringC& SequenceSweepName() const { return sequenceSweepName_; }
    const NumberFormatT& NumberFormat() const { return numberFormat_; }
    int32_t NumDigitsOf() const { return numberFormat_.digits; }
    const StringC& Font() const { return font_; }
    int32_t FontSize() const { return fontSize_; }
    int32_t LabelColour() const { return labelColour_; }
    int32_t LabelSubtraces() const { return labelSubtraces_; }
    int32_t FillHistograms() const { return fillHistograms_; }
    int32_t FastDisplay() const { return fastDisplay_; }
    int32_t DisplayHashTable() const { return displayHashTable_; }
    int32_t DensityColours() const { return densityColours_; }
    int32_t DensityPixels() const { return densityPixels_; }
    int32_t DensityColourOffset() const { return densityColourOffset_; }
    int32_t DensitySymbolType() const { return densitySymbolType_; }
    int32_t DensityStartColour() const { return densityStartColour_; }
    int32_t DensityColourCount() const { return densityColourCount_; }
    int32_t CachedDensityIndex() const { return cachedDensityIndex_; }
    int32_t CachedDensityColour() const { return cachedDensityColour_; }
    uint8_t SinglePointSymbols() const { return singlePointSymbols_; }
    uint8_t ClipTraces() const { return clipTraces_; }
    uint8_t ClipZoomedTracesOnly() const { return clipZoomedTracesOnly_; }
    int32_t SymbolSize() const { return symbolSize_; }

    // Drawing support (PVrectTraceDrawSupport.cpp): the per-draw set-up, the density symbol's outline
    // form, and the selection highlight, drawn in XOR with a wider line so that drawing it again
    // removes it.
    void PrepareDraw(int32_t traceType);
    int32_t NormalizeDensitySymbol();
    // Sweeps sharing one density colour; 0 when every sweep has a colour of its own.
    int32_t DensityGroupSize() const { return densityGroupSize_; }
    int32_t DensityFirstColour() const { return densityFirstColour_; }
    int32_t DensityTotalColours() const { return densityTotalColours_; }
    int32_t DensityCounter() const { return densityCounter_; }
    int32_t HasAnyData() const { return hasAnyData_; }

protected:
    // The copy protocol of the trace kinds: triggers, kid mask opened while the copy is made, copy status;
    // finish adds what a kind copies of its own.
    template <class T, class FinishF>
    int CopyKind(PVgocC*& out, FinishF finish);
    template <class T>
    int CopyKind(PVgocC*& out) {
        return CopyKind<T>(out, [](T&) {});
    }
    // Reads the sequencing defaults of the trace defaults into the word and the bucket count.
    void ReadAutoSequenceDefaults();
    // Bucket count minus one from a value: integers and reals clamped, any other value 99.
    static int32_t BucketCountFrom(const PVvalT& value);
    // The registry's font of that name (outline list, then stroke list); the name itself without one.
    static StringC ResolveFontName(const StringC& name);

private:
    // One value of the expression as a number on its axis: magnitudes of complex values, the place of a
    // text among the trace's own texts.
    double ValueForPoint(PVexpressC& e, int block, int64_t i, int side);
    // The setting lines of the rectangular block that only settings unlike the trace defaults write.
    std::string SettingLines(const std::string& variable) const;
    // Steps to a deleted kid's live replacement: nonzero when the set went there, its answer in answer.
    int SetOnStandIn(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux,
                     int& answer);
    int GetRectTraceScript(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);
    int GetRectValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);
    // "DataIndexFromGraph", "NextPoint" and "NextDataPoint": the searches along the trace's points
    // (PVrectTraceSearchGet.cpp).
    int GetSearchValue(const StringC& name, PVvalT& out, const PVvalT& arg, bool& handled);
    int SetStyle(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux, bool& handled);
    // Stores a changed value and re-initialises the drawing; 1 either way.
    int Store(int32_t& field, int32_t value, const PVvalT& arg, PVvalT* aux);
    int Store(uint8_t& field, int32_t value, const PVvalT& arg, PVvalT* aux);
    int SetOrder(uint32_t mask, uint32_t one, uint32_t two, int32_t order, const PVvalT& arg, PVvalT* aux);
    int SetSequenceBit(uint32_t bit, int32_t on, const PVvalT& arg, PVvalT* aux);
    int SetFontName(const StringC& name, const PVvalT& arg, PVvalT* aux);
    int SetFontSize(int64_t size, bool always, const PVvalT& arg, PVvalT* aux);
    int UpdateMarkerSweepExpressions(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    // One counter one step; true on a wrap (or borrow). Kinds: 1 colour, 2 line type, 3 symbol.
    bool Advance(int kind, bool forward);
    bool SequenceBit(int kind) const;
    void BucketByInnerSweep();
    void BucketBySweepText();
    int32_t NumTraceColours() const;

    int32_t labelSubtraces_ = 0;
    int32_t fillHistograms_ = 0;
    NumberFormatT numberFormat_;
    StringC font_;
    int32_t fontSize_ = 0;
    int32_t labelColour_ = 0;
    int32_t fastDisplay_ = 0;
    int32_t displayHashTable_ = 0;
    int32_t colourIndex_ = 0;
    int32_t lineTypeIndex_ = 0;
    int32_t symbolIndex_ = kFirstSymbol;
    uint32_t autoSequenceFlags_ = 0;
    int32_t historyColour_ = 0;
    StringC sequenceSweepName_;
    int32_t bucketDepth_ = -1;
    int32_t bucketCountMinusOne_ = 99;
    int32_t sequencePosition_ = -1;
    double bucketMinimum_ = 0;
    double bucketMaximum_ = 0;
    int32_t pageWidth_ = 0;
    PVrectT clipRect_;
    int32_t clipRectValid_ = 0;
    int32_t densityColours_ = 0;
    int32_t densityPixels_ = 0;
    int32_t densityColourOffset_ = 0;
    int32_t densitySymbolType_ = 0;
    int32_t densityStartColour_ = 0;
    int32_t densityColourCursor_ = 0;
    int32_t densityStep_ = 0;
    int32_t densityColourCount_ = 105;
    // No density pass has run yet.
    int32_t cachedDensityIndex_ = -1;
    int32_t cachedDensityColour_ = 0;
    uint8_t singlePointSymbols_ = 1;
    uint8_t clipTraces_ = 0;
    uint8_t clipZoomedTracesOnly_ = 0;
    int32_t symbolSize_ = 0;
    // Reset by PrepareDraw before every draw.
    int32_t densityGroupSize_ = 0;
    int32_t densityFirstColour_ = 0;
    int32_t densityTotalColours_ = 0;
    int32_t densityCounter_ = -1;
    int32_t drawStateA_ = 0;
    int64_t drawStateB_ = 0;
    int32_t drawStateC_ = 1;
    int32_t hasAnyData_ = 0;
    // The last load refusal the user was told of, so that redraws do not tell it again.
    StringC reportedRefusal_;
};

template <class T, class FinishF>
int PVrectTraceC::CopyKind(PVgocC*& out, FinishF finish) {
    out = nullptr;
    if (int32_t t = PreTrigger(GoCopyE)) return t == PVtriggerListT::HandledE;
    uint32_t low = 0, high = 0;
    GetKidMask(low, high);
    SetKidMask(0xffffffffu, 0xffffffffu);
    auto* copy = new T(static_cast<const T&>(*this));
    SetKidMask(low, high);
    copy->SetKidMask(low, high);
    copy->SetFlagBits(kStatusCopyE, true);
    finish(*copy);
    out = copy;
    PostTrigger(GoCopyE);
    return 1;
}
