// The plot logo (GO type 40): a small picture a plot shows at a corner of its plot area. The plot makes,
// places and hides it; deleting it only sets the plot's "PlotLogoHideOnOff", with undo, so the next
// layout hides it, and undeleting clears the switch again.
#pragma once

#include "view/PVpictureC.h"

#include <cstdint>

class PVplotLogoC : public PVpictureC {
public:
    static constexpr int32_t kGoType = 40;

    // The image named by the logo defaults, without a frame.
    PVplotLogoC();
    PVplotLogoC(const PVplotLogoC& o);
    ~PVplotLogoC() override = default;

    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // A hidden logo is never highlighted.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    // A copy stays a logo.
    int Copy(PVgocC*& out, CallContextT* context) override;

    // Neither the plot's nor the document's switch hides logos.
    bool IsShown() const;
    // The maker that plots use; draws the stand-in image once when the framework has none of that name.
    static GraphObjC* Make();

private:
    // "Delete" (hide) and "Undelete" (show) as undoable switches of the plot.
    int SwitchPlot(int32_t hide, const PVvalT& arg, PVvalT* aux);
};
