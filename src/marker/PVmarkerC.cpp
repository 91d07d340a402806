// The marker base: construction, its label and readout box kids, and its kid walk.
#include "marker/PVmarkerC.h"

#include "model/IterIdC.h"
#include "model/PVcontainerC.h"
#include "model/PVslotC.h"
#include "view/TextC.h"

namespace {

// Base flags of every marker: bit 11 and bit 24.
constexpr int32_t kMarkerBaseFlags = 0x800 | (1 << 24);
constexpr int32_t kFlagCopyMarkE = 1 << 26;

} // namespace

PVmarkerC::PVmarkerC() {
    SetUpKidMask();
    SetGoTypeId(kGoType);
    SetTypeName(GoTypeName(kGoType));
    label_ = std::make_unique<TextC>();
    SetUpLabel();
    SetFlagBits(kMarkerBaseFlags, true);
}

PVmarkerC::PVmarkerC(const PVmarkerC& o)
    : GraphObjC(o), position_(o.position_), mode_(o.mode_), readoutOffset_(o.readoutOffset_),
      flags_(o.flags_) {
    label_ = o.label_ ? std::make_unique<TextC>(*o.label_) : std::make_unique<TextC>();
    label_->Set("String", PVvalT::InitString(StringC()));
    SetUpLabel();
    SetUpKidMask();
    SetFlagBits(kMarkerBaseFlags, true);
    SetFlagBits(kFlagCopyMarkE, false);
}

PVmarkerC::~PVmarkerC() = default;

void PVmarkerC::SetUpLabel() {
    // What setting "FillPattern" and "OutlineOnOff" does (a value without a view fits no box), without
    // the look-up of each name: every marker made or copied sets up its label so.
    label_->SetFillPattern(-1);
    label_->SetOutlineOnOff(0);
}

void PVmarkerC::SetUpKidMask() {
    // Indicators (plain and delta) and texts only.
    uint32_t low = 0, high = 0;
    for (int32_t type : {kGoTypeDeltaIndicator, kGoTypeIndicator, int32_t(TextC::kGoType)}) {
        uint32_t l = 0, h = 0;
        PVcontainerC::KidMaskForType(type, l, h);
        low |= l, high |= h;
    }
    SetKidMask(low, high);
}

int PVmarkerC::GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) {
    (void)it;
    (void)aux;
    if (kind == "Expression" || kind == "AuxiliaryExpression" || kind == "PrimaryExpression" ||
        kind == "DeltaExpression")
        return NewExpression(kind, args);
    // The readout and indicator kinds belong to the readout and the indicator.
    return 0;
}

std::vector<PVbaseC*> PVmarkerC::LiveKids() const {
    return LiveKidTargets();
}
