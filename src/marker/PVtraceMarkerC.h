// A marker on a data trace (GO type 19, a kid of its trace). It writes the expression that picks its point
// from the trace's result (marker(...), marker_peak(...) and their siblings), registers it with the
// document's dataset object as its primary expression, publishes it under its own name (m1, m2, ...) as
// the marker expression that texts and scripts read, and reads the evaluated result back for its readout.
// The trace places it (PVtraceMarkers.cpp, PVtraceMarkerLists.cpp).
#pragma once

#include "marker/PVmarkerC.h"
#include "model/NumberFormatT.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class PVmarkerIndicatorC;
class PVreadoutTextC;
class PVtraceC;
class PVviewC;

class PVtraceMarkerC : public PVmarkerC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVtraceMarkerC>() ? this : PVmarkerC::AsKind(key);
    }
    static constexpr int32_t kGoTypeLineMarker = 34;
    static constexpr int32_t kGoTypeTrace = 14;
    static constexpr int32_t kGoTypeRectPlot = 9;
    static constexpr int32_t kPlotTypeSmith = 11;
    static constexpr int32_t kLinearTraceType = 1;
    // The base status bit of a marker that its trace added.
    static constexpr int32_t kStatusPlacedE = 0x8000;

    // One published equation of the marker's position in an outer sweep variable of its trace.
    struct SweepExpressionT {
        PVexpressC* expression = nullptr;
        uint8_t touched = 0;
        PVdssObjC* datasets = nullptr;
        StringC indepName;
    };

    PVtraceMarkerC();
    // A copy has no expressions of its own: they are built for it when it is pasted.
    PVtraceMarkerC(const PVtraceMarkerC& o);
    ~PVtraceMarkerC() override;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    PVrectT GetBbox() override;

    // Handle-level calls (PVtraceMarkerUndo.cpp): the kid handles are what the user selects (indicator,
    // symbol, readout box); property changes through them are recorded for undo. Through a handle on the
    // indicator, its drag image and its recorded move are the indicator's own: the drag follows the trace
    // and the drop moves the marker.
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int SetWithUndo(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg, PVvalT* aux);

    // Script form (PVtraceMarkerScript.cpp): the marker's own text for the snapshot mode of the request,
    // and the block written for a handle on its readout box or indicator; false without text.
    bool GetSelfSnapshot(StringC& out, const PVvalT& arg);
    bool GetSubObjectSnapshot(StringC& out, const StringC& variable);

    // The readout (PVtraceMarkerReadout.cpp): the six texts kept as kids far off the page, the view box
    // on the plot that shows them, the data load that fills and lays them out, and the name label.
    static constexpr int32_t kReadoutOrigin = -1073741823;
    static constexpr int32_t kReadoutFontSize = 166;
    // Half the margin round a readout box's lines, in page units (about a pixel at the usual zoom).
    static constexpr int32_t kReadoutMargin = 20;
    void CreateReadoutTexts(int32_t layer);
    int CreateReadoutViewBox(PVvalT* undo) override;
    PVreadoutTextC* FindInternalTextKid(const StringC& role) const;
    void SetReadoutTextLayer(int32_t layer);
    int LoadData(PVviewC* view, CallContextT* context) override;
    void LoadMarkerData();
    // Lays the readout texts out in the box; 0 without an owner.
    virtual int LoadViewboxData(PVviewC* view);
    PVpointT GetIndicatorAnchor() override;
    PVrectT GetLabelRect() override { return GetLabelRect(nullptr); }
    PVrectT GetLabelRect(PVviewC* view);
    // The search and mode line, the Smith-chart line (appended) and the sweep-values line; false when the
    // line is not shown.
    bool GetModeText(StringC& out) const;
    bool GetSmithReadout(StringC& out);
    bool GetFormattedSweepValues(StringC& out);
    // The number of readout lines a new box is placed for.
    int32_t ReadoutLineCount();
    PVmarkerIndicatorC* Indicator() const;
    // The live readout of a drag ("ReadoutString", "DrawReadout"): the box shows the "Readout" text
    // until the marker lays its lines out again.
    void DrawReadout(PVviewC* view);
    bool ShowsLiveReadout() const { return liveReadout_; }
    // A drag's readout is on the box (set by the drag; the next layout of the readout clears it).
    void SetLiveReadout() { liveReadout_ = true; }
    // A drag that ended without a drop (Escape): the box shows the marker's own lines again, at once.
    virtual void EndLiveReadout();
    // The box's extent on the plot's page: placed beside the marker the first time, always inside the
    // plot's data area.
    PVrectT PlaceReadoutExtent(const PVrectT& extent);
    // While one lives, the markers stand still and only their readouts are laid out (a trace's load,
    // once every marker is on its point): each marker's symbol and label box on the page, which every
    // other marker's placement reads, is worked out once.
    class ReadoutPassC {
    public:
        ReadoutPassC();
        ~ReadoutPassC();
        ReadoutPassC(const ReadoutPassC&) = delete;
        ReadoutPassC& operator=(const ReadoutPassC&) = delete;

    private:
        uint64_t outer_;
    };
    // This marker's readout box as a pass shows it to the others (PVtraceMarkerReadout.cpp), noted again
    // once it is laid out.
    struct PassMarkerT;
    PassMarkerT PassEntry();
    void NoteLaidOutInPass();

    // Drawing, editing and events (PVtraceMarkerDraw.cpp, PVtraceMarkerEvents.cpp).
    int DrawAperture(PVviewC* view, CallContextT* context);
    // Whether the marker's value lies on the plot region (true for a region not laid out yet).
    bool OnPlotRegion(const PVrectT& region);
    // The aperture rectangle of a peak or valley marker at (x, y) over the trace's world ranges; false
    // for other search types.
    static bool ApertureRect(int32_t searchType, const PVpointT& at, const PVrectT& worldRange,
                             int32_t percentX, int32_t percentY, PVrectT& out);
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Select(CallContextT** out, int32_t hitCode) override;
    int32_t HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode) override;
    int PreHandleEvent(CallContextT* context) override;
    int HandleEvent(CallContextT* context) override;
    using PVmarkerC::GetNew;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    // The world x of the independent value of an expression on the plot's x axis.
    PVpointT IndepValueToWorldX(PVexpressC* expression);

    // The search bits, and setting them normalised against the plot kind and the current mode; a value
    // with several search bits changes nothing.
    int32_t GetSearchType() const { return flags_ & kSearchMaskE; }
    void SetSearchType(int32_t searchType);
    // Peak, valley and offset exist for linear traces on rectangular plots only; elsewhere peak becomes
    // max, valley min and offset delta.
    void NormaliseForPlotKind(int32_t& searchType, int32_t& mode);
    // "Peak", "Valley", "Max", "Min" or "Normal"; "Delta" and "Offset" in those modes.
    StringC GetMarkerTypeWord() const;
    // The text of the primary expression for the trace reference (expression name and sweep index text),
    // the independent and dependent value texts and the two indices (empty arguments when 0).
    StringC BuildMarkerExpression(const StringC& traceRef, const StringC& indepText, const StringC& depText,
                                  int32_t indexA, int32_t indexB) const;
    void SetPlaced(int32_t on) { dataValid_ = on; }
    void SetDepValueExpressionText(const StringC& t) { depExpressionText_ = t; }
    void UpdateIndicator();
    // The symbol in the indicator colour, or the trace's without one of its own.
    void ColourIndicator();
    void RequestExpressions();
    void CreateEditExpression();
    void SaveAndRemoveExpressions();

    // Sweep expressions: one equation per outer sweep variable of the trace, named after the marker.
    StringC SweepExpressionName(const StringC& indepName) const;
    void UpdateSweepExpressions();
    void ClearSweepExpressions();
    const std::vector<std::unique_ptr<SweepExpressionT>>& SweepExpressions() const {
        return sweepExpressions_;
    }

    // Expression upkeep (PVmarkerUpkeep.cpp): the notice of a changed expression, the re-validation that
    // binds the primary expression to the trace's block again, the reference named by a document that is
    // found once it exists, and the sweep expressions' store and refresh.
    int UpdateExpression(const PVvalT& arg) override;
    // 1 when anything changed.
    int ExpressionEvaluate();
    // The primary text with its first argument replaced by the trace reference (name and block).
    static StringC RebindPrimaryText(const StringC& text, const StringC& traceRef);
    // Takes the marker named `name` as the reference; 0 when no marker of the plot has that name.
    int ResolveReference(const StringC& name);
    void SetSweepExpression(const StringC& name, const StringC& text, const StringC& variable);
    void RefreshSweepExpressions();
    // Set by a mode change that built new expressions: the next "ExpressionEvaluate" answers a change.
    void MarkChanged(bool on) { changedMark_ = on; }

    // Registers an expression with the dataset object the way every marker expression is: usage kind,
    // activated and validated, added, refreshed. Null without a dataset object.
    static PVexpressC* RegisterExpression(PVdssObjC* datasets, const StringC& name, const StringC& text,
                                          int32_t usage);

    // The value texts of the marker expression at its point (0 dependent, 1 independent) in the marker's
    // number format; "<invalid>" when the expression delivers nothing.
    StringC FormattedValue(int side);
    // The expression the readout reads its values from: the marker expression, or the search itself
    // while the marker expression is only the search's name (the same result, already evaluated).
    PVexpressC* ReadoutExpression() const;

    // What the trace reads and writes.
    PVexpressC* PrimaryExpression() const { return primaryExpression_; }
    PVexpressC* MarkerExpression() const { return markerExpression_; }
    PVexpressC* DeltaExpression() const { return deltaExpression_; }
    PVexpressC* AuxiliaryExpression() const { return auxiliaryExpression_; }
    void SetPrimaryExpression(PVexpressC* e) { primaryExpression_ = e; }
    void SetMarkerExpression(PVexpressC* e) { markerExpression_ = e; }
    void SetDeltaExpression(PVexpressC* e) { deltaExpression_ = e; }
    void SetAuxiliaryExpression(PVexpressC* e) { auxiliaryExpression_ = e; }
    const StringC& MarkerName() const { return markerName_; }
    void SetMarkerName(const StringC& name) { markerName_ = name; }
    const StringC& ReferenceName() const { return referenceName_; }
    void SetReferenceName(const StringC& name) { referenceName_ = name; }
    const StringC& GivenName() const { return givenName_; }
    void SetGivenName(const StringC& name);
    const StringC& IndepValueText() const { return indepValueText_; }
    void SetIndepValueText(const StringC& t) { indepValueText_ = t; }
    const StringC& DepValueText() const { return depValueText_; }
    void SetDepValueText(const StringC& t) { depValueText_ = t; }
    const StringC& DepExpressionText() const { return depExpressionText_; }
    void SetDepExpressionText(const StringC& t) { depExpressionText_ = t, initialDepText_ = t; }
    const StringC& InitialDepText() const { return initialDepText_; }
    void SetScripts(const StringC& data, const StringC& edit) { dataScript_ = data, editScript_ = edit; }
    const StringC& DataScript() const { return dataScript_; }
    const StringC& EditScript() const { return editScript_; }
    void SetVariableNames(const StringC& indep, const StringC& dep) { indepName_ = indep, depName_ = dep; }
    const StringC& IndepName() const { return indepName_; }
    const StringC& DepName() const { return depName_; }
    int32_t SubIndex() const { return subIndex_; }
    // A new block or point: the sweep expressions publish it at the next refresh.
    void SetSubIndex(int32_t i) {
        if (i != subIndex_) SetMarkerFlag(kSweepRefreshE, true);
        subIndex_ = i;
    }
    int32_t DataIndex() const { return dataIndex_; }
    void SetDataIndex(int32_t i) {
        if (i != dataIndex_ || !(flags_ & kDataIndexKnownE)) SetMarkerFlag(kSweepRefreshE, true);
        dataIndex_ = i;
        SetMarkerFlag(kDataIndexKnownE, true);
    }
    const StringC& LastPrimaryName() const { return lastPrimaryName_; }
    void SetLastPrimaryName(const StringC& name) { lastPrimaryName_ = name; }
    double OffsetValue() const { return offsetValue_; }
    int32_t AperturePercentX() const { return apertureX_; }
    int32_t AperturePercentY() const { return apertureY_; }
    bool SweepExpressionsEnabled() const { return sweepExpressionsEnabled_ != 0; }
    const NumberFormatT& MainFormat() const { return mainFormat_; }
    const NumberFormatT& AuxFormat() const { return auxFormat_; }
    const StringC& AuxZ() const { return auxZ_; }
    int32_t AuxType() const { return auxType_; }
    // The readout switches in their order (see kSwitchNames in the .cpp).
    enum SwitchE { ReadoutE, NameE, IndeE, DepeE, TypeE, OutlineE, ChartE, SweepE, DontMoveE, SwitchCountE };
    bool Shows(SwitchE s) const { return switches_[s] != 0; }
    // The Smith-chart impedance or admittance expression text over the primary expression.
    StringC AuxiliaryExpressionText() const;
    // The trace that owns the marker (or, before it is a kid, the trace that makes it), or null.
    PVtraceC* OwnerTrace() const;
    void SetHostTrace(PVtraceC* trace) { hostTrace_ = trace; }
    // The plot the marker's trace stands in, or null.
    GraphObjC* OwnerPlot() const;
    // Read before its trace had points: the trace places it once they are made.
    bool PlacePending() const { return placePending_; }
    // A document is being opened: its markers are placed and laid out when their traces load.
    static bool DocumentOpening();
    // Tells the user on the windows' status lines (on stderr without the script library).
    static void TellUser(const std::string& text);
    // Read from a document's line while the document opened, and not laid out since: it waits for its
    // trace's load as DocumentOpening() would have it, without asking at each of its lines.
    bool OpeningPending() const { return openingPending_ || DocumentOpening(); }
    void SetReadWhileOpening(bool on) { openingPending_ = on; }
    void SetPlacePending(bool on) { placePending_ = on; }
    // The marker hears of its plot's moves and resizes (0 stops).
    void WatchPlot(int32_t plotUid);

    // The commands (PVtraceMarkerCommands.cpp): -1 for a name that is none of them.
    int SetCommand(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int DeltaModeCommand(int32_t mode);
    // A text names the reference among the trace's markers (what its equation shows, or its name); a
    // marker value is the reference itself.
    int DeltaModeOn(const PVvalT& value);
    int OffsetModeOn(const PVvalT& value);
    // True, with a warning naming the command, when value names this marker itself as its reference.
    bool RefusesItselfAsReference(const char* command, const PVvalT& value) const;
    int MkrTypeCommand(const PVvalT& value);
    // n data points along the trace (plain markers), or the n-th next hit of a search or an offset.
    int MkrMove(int32_t n);
    // 1 renamed, 3 the name is taken (the old one kept), 0 not a valid equation name.
    int Rename(const StringC& name);
    int MarkedObjPath(const PVvalT& value);
    // Undelete: the saved expressions come back under their old names, only when every name is still free.
    int RestoreExpressions();
    PVexpressC* AuxDeltaExpression() const { return auxDeltaExpression_; }
    // Set by a delta mode switched on, read by the next re-evaluation.
    bool ChangedMark() const { return changedMark_; }
    void SetChangedMark(bool on) { changedMark_ = on; }
    bool CheckLabelName(const StringC& name) const;

protected:
    int NewExpression(const StringC& kind, const PVvalT& args) override;

private:
    int32_t PlotType() const;
    int32_t TraceType() const;
    PVdssObjC* Datasets() const;
    void ReadDefaults();
    int SetFormatField(const StringC& name, const PVvalT& value);
    bool GetFormatField(const StringC& name, PVvalT& out) const;
    int SetOrigin(const PVvalT& value);
    // The lines that give a read marker its search settings and aperture switch again.
    StringC TypesSnapshot(const StringC& variable) const;
    // The property vocabulary beyond the trace's own names (PVtraceMarkerVocabulary.cpp); -1 for a name
    // it does not know.
    int GetVocabulary(const StringC& name, PVvalT& out, const PVvalT& arg);
    int SetVocabulary(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    // The upkeep commands ("ExpressionEvaluate", the sweep-expression commands, "ReferenceMarkerName"); -1
    // for another name.
    int SetUpkeep(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int SetLabelAndReadoutText(const StringC& name, const PVvalT& value, const PVvalT& arg);
    int SetReadoutEdge(const StringC& name, const PVvalT& value);
    void RelayoutReadout();
    PVrectT ReadoutExtent() const;
    int SetModeProperty(const StringC& name, const PVvalT& value);
    int SetDeltaMode(int32_t mode);
    int ExpressionCommand(const PVvalT& list);
    int ExprChangedCommand(const PVvalT& value, const PVvalT& arg);
    int EventInCommand(const PVvalT& value);
    int DeleteCommand(const PVvalT& arg, PVvalT* aux, bool container);
    int DrawReadoutCommand(PVviewC* view);
    PVtraceMarkerC* FindMarkerOnTrace(const StringC& text) const;
    void ReplaceOnTrace(int32_t step);
    // An offset marker read from a document searches from its reference again (its saved independent
    // value says which crossing), with the offset it has.
    void RebuildOffsetSearch();
    void RefreshMarker();
    int ValidateMarkers(PVvalT& out);
    int ReferenceQuery(const StringC& name, PVvalT& out, const PVvalT& arg);
    StringC FullSnapshot(const std::string& variable, const PVvalT& arg);
    StringC CommandSnapshot(const std::string& variable, int32_t mode, const PVvalT& arg);
    template <class LinesF> void AppendMarkerBlock(LinesF& lines) const;
    // What the indicator asks of its marker and sets on it; -1 and false for other names.
    bool GetIndicatorValue(const StringC& name, PVvalT& out);
    int SetIndicatorValue(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    void SetLabelString(const StringC& name);

    std::vector<std::unique_ptr<SweepExpressionT>> sweepExpressions_;
    StringC dataScript_;
    StringC editScript_;
    StringC markerName_;
    StringC referenceName_;
    StringC givenName_;
    int32_t subIndex_ = 0;
    StringC indepName_;
    StringC depName_;
    uint8_t symbolOn_ = 1;
    int32_t dataIndex_ = 0;
    PVexpressC* markerExpression_ = nullptr;
    PVexpressC* deltaExpression_ = nullptr;
    PVexpressC* auxDeltaExpression_ = nullptr;
    PVexpressC* primaryExpression_ = nullptr;
    StringC auxZ_ = "1";
    int32_t auxType_ = 0;
    StringC indepValueText_;
    StringC depValueText_;
    PVdssObjC* datasets_ = nullptr;
    NumberFormatT mainFormat_{pvsFormatAutomatic, 6, 1, 1, 1};
    NumberFormatT auxFormat_{pvsFormatAutomatic, 6, 1, 1, 1};
    PVexpressC* auxiliaryExpression_ = nullptr;
    int32_t apertureX_ = 10;
    int32_t apertureY_ = 10;
    double offsetValue_ = -3.0;
    StringC depExpressionText_;
    StringC initialDepText_;
    uint8_t switches_[SwitchCountE] = {1, 1, 1, 1, 1, 1, 1, 1, 1};
    StringC lastPrimaryName_;
    int32_t lineMarkerTraceCount_ = 0;
    uint8_t sweepExpressionsEnabled_ = 1;
    int32_t watchedPlot_ = 0;
    bool placePending_ = false;
    // Never copied: a copy is made by hand, not read while a document opens.
    bool openingPending_ = false;
    PVtraceC* hostTrace_ = nullptr;
    // The readout defaults handed over at creation, kept for the readout box.
    PVvalT readoutFont_;
    PVvalT readoutFontSize_;
    PVvalT readoutColor_;
    PVvalT indicatorColor_;
    // The label box the last layout gave, and the readout text a drag shows.
    PVrectT labelRect_{};
    bool liveReadout_ = false;
    bool readoutPlaced_ = false;
    PVrectT lastPlaced_{};
    bool hasReadoutOffset_ = false;
    int32_t liveLayer_ = 0;
    // A readout box whose edges a document gave: kept where it was unless that is where it would be placed.
    bool readoutRestored_ = false;
    PVrectT restoredExtent_{};
    // While its base lines are written: the box is the marker's point, which its data fix, not the
    // extent of its label as last measured.
    bool writingBaseLines_ = false;
    // The label colour was chosen, not taken from the trace.
    bool labelColorOwn_ = false;
    // 1 while a deletion started through a handle on one of the marker's kids runs.
    int32_t kidLevelDeletion_ = 0;
    // New expressions of a mode change, answered by the next "ExpressionEvaluate"; cleared by a data load.
    bool changedMark_ = false;
    // The symbol and label box on the page and the readout pass it was worked out in (0: none).
    PVrectT passBox_{};
    uint64_t passBoxPass_ = 0;
};
