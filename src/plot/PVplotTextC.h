// The title text of a plot (GO type 29). It knows whether it is empty, asks its plot to lay out again
// when its text or font changes, keeps the plot's margins wide enough for it, and hides the "AutoPlot - "
// prefix that marks a title made by automatic plotting.
#pragma once

#include "view/TextC.h"

class PVplotTextC : public TextC {
public:
    static constexpr int32_t kGoType = 29;
    // Empty-title markers: a new title, a copy of an empty title, a title whose text was cleared.
    static constexpr int32_t kNewEmpty = 100101010;
    static constexpr int32_t kCopiedEmpty = 100101011;
    static constexpr int32_t kClearedEmpty = 10010101;
    static constexpr const char* kAutoPlotPrefix = "AutoPlot - ";

    PVplotTextC();
    // A copy is an ordinary title: an auto-plot source's prefix is dropped.
    PVplotTextC(const PVplotTextC& o);

    int Copy(PVgocC*& out, CallContextT* context) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    void UpdateTextBox(PVviewC* view) override;
    // The shown part of the stored text (without the auto-plot prefix).
    StringC GetString() override;

    bool IsAutoPlot() const { return HasFlag(kFlagAutoPlotE); }
    int32_t EmptyMarker() const { return emptyMarker_; }
    int32_t Recentre() const { return recentre_; }
    void SetRecentre(int32_t on) { recentre_ = on; }

private:
    // The stored text, prefix included.
    StringC StoredString() const;
    // "InitPlot" to the stack holding the plot, else to the plot.
    void AskInitPlot();

    int32_t recentre_ = 0;
    int32_t emptyMarker_ = kNewEmpty;
    // Where the shown part of the stored text starts.
    size_t visibleStart_ = 0;
};
