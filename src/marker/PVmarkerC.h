// The marker base (GO type 19): the point a marker stands on, its mode and flags, the label that shows its
// name and the readout view box that frames its readout. It never searches data itself: the expressions it
// registers with the document's dataset object do (see PVtraceMarkerC).
#pragma once

#include "model/GraphObjC.h"
#include "model/PVslotC.h"

#include <memory>
#include <vector>

class IterIdC;
class PVdssObjC;
class PVexpressC;
class TextC;

class PVmarkerC : public GraphObjC {
public:
    static constexpr int32_t kGoType = 19;
    static constexpr int32_t kGoTypeIndicator = 16;
    static constexpr int32_t kGoTypeDeltaIndicator = 18;
    // Flags word.
    static constexpr int32_t kSearchMaskE = 0x1f;
    static constexpr int32_t kDrawApertureE = 0x10000;
    static constexpr int32_t kGivenNamePendingE = 0x20000;
    static constexpr int32_t kSweepUpdateE = 0x40000;
    static constexpr int32_t kSweepRefreshE = 0x80000;
    static constexpr int32_t kDataIndexKnownE = 0x100000;
    static constexpr int32_t kLabelMovedE = 0x200000;
    // Search types.
    static constexpr int32_t kSearchNormal = 1;
    static constexpr int32_t kSearchPeak = 2;
    static constexpr int32_t kSearchValley = 4;
    static constexpr int32_t kSearchMax = 8;
    static constexpr int32_t kSearchMin = 16;
    // Modes.
    static constexpr int32_t kModeNormal = 0;
    static constexpr int32_t kModeDelta = 1;
    static constexpr int32_t kModeOffset = 2;

    PVmarkerC();
    PVmarkerC(const PVmarkerC& o);
    ~PVmarkerC() override;
    PVmarkerC& operator=(const PVmarkerC&) = delete;

    // get_new on a marker: the expression kinds "Expression", "AuxiliaryExpression", "PrimaryExpression"
    // and "DeltaExpression" (the value a list of a name and a text); other kinds answer 0.
    using GraphObjC::GetNew;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;

    // Operations the derived markers refine: the readout view box (nonzero with an undo record in the
    // value when one was made), the point the indicator hangs from and the label's box.
    virtual int CreateReadoutViewBox(PVvalT* undo) {
        (void)undo;
        return 0;
    }
    virtual PVpointT GetIndicatorAnchor() { return PVpointT(); }
    virtual PVrectT GetLabelRect() { return PVrectT(); }

    const PVpointT& Position() const { return position_; }
    void SetPosition(const PVpointT& p) { position_ = p; }
    int32_t Mode() const { return mode_; }
    void SetMode(int32_t mode) { mode_ = mode; }
    int32_t MarkerFlags() const { return flags_; }
    void SetMarkerFlag(int32_t bits, bool on) { flags_ = on ? (flags_ | bits) : (flags_ & ~bits); }
    int32_t DataValid() const { return dataValid_; }
    void SetDataValid(int32_t on) { dataValid_ = on; }
    int32_t NameLabelVisible() const { return nameLabelVisible_; }
    TextC* LabelText() const { return label_.get(); }
    GraphObjC* ReadoutViewBox() const { return readoutViewBox_; }
    void SetReadoutViewBox(GraphObjC* box) { readoutViewBox_ = box; }
    const std::vector<StringC>& SavedExpressions() const { return savedExpressions_; }
    // The kids that are not deleted, in kid order.
    std::vector<PVbaseC*> LiveKids() const;
    // The same walk without gathering the kids first: the readout's small walks run for every marker of a
    // document being opened.
    template <class F> void ForLiveKids(F&& f) const {
        if (const KidListT* kids = Kids())
            for (const auto& slot : *kids)
                if (slot->IsLive()) f(slot->GetTarget());
    }

protected:
    // The expression hooks of get_new; the trace marker holds the expressions.
    virtual int NewExpression(const StringC& kind, const PVvalT& args) {
        (void)kind;
        (void)args;
        return 0;
    }

    PVpointT position_{};
    std::vector<StringC> savedExpressions_;
    int32_t deletionGuard_ = 0;
    std::unique_ptr<TextC> label_;
    int32_t mode_ = kModeNormal;
    int32_t nameLabelVisible_ = 1;
    GraphObjC* readoutViewBox_ = nullptr;
    PVpointT readoutOffset_{};
    std::unique_ptr<IterIdC> readoutHandle_;
    int32_t dataValid_ = 0;
    int32_t flags_ = kSearchNormal;

private:
    void SetUpLabel();
    void SetUpKidMask();
};
