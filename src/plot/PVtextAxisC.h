// The independent column of a list plot (an "Axis" kid, GO type 15): it shows the independent values of
// its owning trace, which draws them. Traces with the same independent data share one. It has no scale:
// its geometry and tick layout do nothing, and the plot makes it again from its traces, so a document
// never writes it.
#pragma once

#include "plot/PVaxisC.h"

class GraphObjC;

class PVtextAxisC : public PVaxisC {
public:
    PVtextAxisC() = default;
    PVtextAxisC(const PVtextAxisC& o) = default;

    int Copy(PVgocC*& out, CallContextT* context) override;
    // Scale and style settings mean nothing to a column of text: answered 0, nothing changes.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // The owning trace draws its independent values.
    int Draw(PVviewC* view, CallContextT* context) override;
    int SetGeometry(const PVrectT&, int32_t, int32_t, int32_t, int32_t) override { return 1; }
    int LayoutTicks() override { return 1; }

    GraphObjC* OwningTrace() const { return owningTrace_; }
    void SetOwningTrace(GraphObjC* trace) { owningTrace_ = trace; }

private:
    GraphObjC* owningTrace_ = nullptr;
};
