// The symbol that shows where a marker sits (GO type 16, a kid of its marker): a triangle or hexagon on
// the marker's data point, drawn by the one polygon kid it owns. It is what the user grabs to move the
// marker: while dragged it snaps the drag to the marker's trace and has the marker show its readout live;
// dropped, it moves the marker. A hit on it answers for its marker (object type 19).
#pragma once

#include "model/GraphObjC.h"

class PolygonC;
class PVtraceMarkerC;

class PVmarkerIndicatorC : public GraphObjC {
public:
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<PVmarkerIndicatorC>() ? this : GraphObjC::AsKind(key);
    }
    static constexpr int32_t kGoType = 16;
    static constexpr int32_t kMarkerType = 19;
    static constexpr int32_t kLineMarkerType = 34;
    // The call-context codes of the symbol's own moves and of a drag step.
    static constexpr int32_t kSymbolMoveCode = 100000001;
    static constexpr int32_t kDragStepCode = 10000;

    PVmarkerIndicatorC();
    PVmarkerIndicatorC(const PVmarkerIndicatorC& o);
    ~PVmarkerIndicatorC() override;
    PVmarkerIndicatorC& operator=(const PVmarkerIndicatorC&) = delete;

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int GetIter(const StringC& name, PVvalT& out, IterIdC& it, const PVvalT& arg) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int32_t HitTestPtRecord(const PVpointT& point, PVviewC* view, HitRecordT& record, int32_t mode) override;
    // The drop of a drag (or any move): the marker goes to the trace's data point nearest to where the
    // symbol was dropped.
    int Move(const PVpointT& offset, CallContextT* context) override;
    // A drag step (code 10000): the offset is replaced by the one that puts the symbol on the nearest data
    // point, and the marker shows the readout of that point; 1 when there is one.
    int Drag(DragC* drag, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;

    // The anchor point of the symbol; setting it moves the symbol so that its anchor lands there.
    virtual void SetOrigin(const PVpointT& p);
    virtual PVpointT GetOrigin() const { return origin_; }

    // Makes the symbol again for the current type, size, style and origin.
    void BuildSymbol();
    PolygonC* GetSymbol() const;
    // The box its symbol covers, or its own without one ("MkrIndicatorBbox").
    PVrectT SymbolBbox();
    int ReplaceSymbol(PVgocC* symbol);

    int32_t Size() const { return size_; }
    int32_t Type() const { return type_; }
    bool DeltaStyle() const { return delta_ != 0; }
    void SetDeltaStyle(bool on) { delta_ = on ? 1 : 0; }

    // The text that puts the origin back: the indicator-move block (with its "PlotId" from a counter of
    // the process) or the plain indicator block.
    StringC MoveSnapshot(const StringC& variable) const;
    StringC OriginSnapshot(const StringC& variable) const;

private:
    PVtraceMarkerC* Marker() const;
    bool OnLineMarker() const;
    // The undo-recorded move: the origin before and after as the undo and redo texts.
    int RecordedMove(const PVvalT& value, const PVvalT& arg, PVvalT* aux);
    int SetOriginCoordinate(bool x, const PVvalT& value);

    PVpointT origin_{};
    PVpointT spare_{};
    uint8_t delta_ = 0;
    int32_t size_ = 6;
    int32_t type_ = 0;
    StringC dragText_;
};
