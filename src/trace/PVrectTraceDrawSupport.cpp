// Drawing support of rectangular traces: the set-up every draw starts with, the density symbol's
// outline form, and the selection highlight.
#include "trace/PVrectTraceC.h"

#include "data/DSStraceC.h"
#include "data/PVexpressC.h"
#include "model/PVdefaultsI.h"
#include "system/PVdefaultsC.h"
#include "system/pvs_trace_colors.h"
#include "view/PVviewC.h"

#include <algorithm>

void PVrectTraceC::PrepareDraw(int32_t traceType) {
    drawStateA_ = 0;
    drawStateB_ = 0;
    drawStateC_ = 1;
    const int blocks = expression_ ? expression_->GetNumBlocks() : 0;
    hasAnyData_ = 0;
    for (int b = 0; b < blocks && !hasAnyData_; ++b)
        hasAnyData_ = expression_->GetNumPoints(b) > 0 ? 1 : 0;
    if (traceType == 8) {
        const int32_t colours = densityColours_;
        if (blocks <= colours) {
            densityGroupSize_ = 0;
        } else if (colours <= 0) {
            densityGroupSize_ = blocks; // no colours to spread over: all sweeps share the first
        } else {
            const int32_t q = blocks / colours;
            densityGroupSize_ = q % blocks == 0 ? q : q + 1;
        }
    }
    densityFirstColour_ = pvs_get_density_colors(pvsDefaultsRegistry, densityStartColour_, densityColourOffset_);
    densityTotalColours_ = pvs_get_default(kGoType, "TotalNumberOfDensityColors").AsInt();
    densityCounter_ = -1;
}

int32_t PVrectTraceC::NormalizeDensitySymbol() {
    if (GetTraceType() != 8) return symbolType_;
    const int32_t was = densitySymbolType_;
    // The filled symbols 9 to 13 highlight as their outlines 1 to 5.
    if (was >= 9 && was <= 13) densitySymbolType_ = was - 8;
    return was;
}

int PVrectTraceC::Highlite(PVviewC* view, const PVvalT& arg) {
    // The highlight and its removal draw the same XOR figure.
    return Unhighlite(view, arg);
}

int PVrectTraceC::Unhighlite(PVviewC* view, const PVvalT&) {
    if (!view || HasFlag(FlagDeletedE | FlagInvisibleE) || !expression_) return 1;
    DSStraceC trace("PVrectTraceC::Unhighlite");
    const int32_t pixel = std::clamp(view->GetPixelSize(), 4, 100);
    const int32_t extra = GlobalDefault("HighliteLineWidth").AsInt() * pixel;
    const int32_t symbol = NormalizeDensitySymbol();
    const int32_t mode = view->DrawMode();
    view->SetDrawMode(kXorDrawMode);
    lineThickness_ += extra;
    DrawByType(view, nullptr);
    lineThickness_ -= extra;
    EndHighliteLists(view->WindowId());
    view->SetDrawMode(mode);
    if (GetTraceType() == 8) densitySymbolType_ = symbol;
    return 1;
}
