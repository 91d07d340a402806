// The stacked plot (GO type 13, "StackedPlot"): rectangular plots one above the other in one frame,
// sharing one x range, with aligned data areas and x-axis labels on the bottom plot only. Above the
// plots sit its title and an invisible spacer box; legends, markers, view boxes, line markers and the
// logo are its own kids. Most plot properties pass through to the member plots.
#pragma once

#include "plot/PVstackedC.h"

#include <cstdint>
#include <vector>

class LcsC;
class PVlineMarkerC;
class PVstackedGoAdapterC;
class PVstackedPlotTextC;

class PVplotCtrC : public PVstackedC {
public:
    static constexpr int32_t kGoType = 13;

    // Made by the graphic-object factory: the default box, gap and margin.
    PVplotCtrC();
    // Made by the new-plot operation over the rubber-band box.
    explicit PVplotCtrC(const PVrectT& box);
    PVplotCtrC(const PVplotCtrC& o);
    ~PVplotCtrC() override;

    // The title (made, with the spacer box, when missing).
    PVstackedPlotTextC* FindOrCreateTitle();
    PVstackedPlotTextC* FindTitle() const;
    // The plots of the stack in order, visible ones only, and their adapters.
    std::vector<LcsC*> Plots() const;
    std::vector<PVstackedGoAdapterC*> PlotAdapters() const;
    std::vector<GraphObjC*> KidsOfType(int32_t goType) const;

    int Copy(PVgocC*& out, CallContextT* context) override;
    virtual int GetPlotLogoPosition(PVviewC* view, int32_t& x, int32_t& y);
    bool PlotLogoFitsBesideAxis(PVviewC* view, int32_t x, int32_t y);
    void PlacePlotLogo(PVviewC* view);

    // Layout, loading and drawing (PVplotCtrCLayout.cpp).
    void LayoutStack(PVviewC* view, CallContextT* context) override;
    int LoadData(PVviewC* view, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Drag(DragC* drag, CallContextT* context) override;
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    void HighliteKids(PVviewC* view, const PVvalT& arg) override;
    int MarkForRedraw(const PVrectT& rect, int32_t pageId, int32_t flags) override;
    PVrectT GetExtendedBbox() override;
    int UpdateExpression(const PVvalT& arg) override;

    // Relations, kinds, properties and commands (PVplotCtrCProps.cpp).
    int GetFirst(const StringC& relation, IterIdC& it) override;
    int GetNext(IterIdC& it) override;
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override;
    using PVstackedC::GetNew;
    using PVstackedC::GetIterOn;
    int GetIterOn(IterIdC& out, const StringC& relation, PVbaseC* object) override;
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;

    // Script texts (PVplotCtrCSnapshot.cpp).
    StringC StackedPlotBlock(const PVvalT& arg);
    StringC OwnSnapshot(const PVvalT& arg, bool& handled);
    StringC PlotLogoLine(const StringC& variable) const;

    // Line markers across the stack (PVplotCtrCLineMarkers.cpp): "LineMarker" (by a point, one undo step)
    // and "LineMarkerNew" (a document's line) through Set with a list or get_new; the trace list over every
    // plot; the lines that make them again in the stack's block.
    int LineMarkerCommand(const StringC& name, const PVvalT& args, PVvalT* aux);
    int NewLineMarker(IterIdC& it, const PVvalT& args);
    StringC CheckLineMarkerTraces(PVlineMarkerC& marker);
    StringC LineMarkerBlock(const StringC& variable, CallContextT* context);

    const PVrectT& FrameRect() const { return frame_; }
    bool PlotLogoHidden() const { return logoHidden_; }
    GraphObjC* PlotLogo() const { return logo_; }
    int32_t LegendRowLimit() const { return legendRowLimit_; }

private:
    void InitStack();
    // Adds a kid whose type the kid mask does not admit, admitting it for this call only.
    XactionIDC AddAdmitted(PVbaseC* object, bool adapted);
    int FirstTraceFrom(size_t plotIndex, IterIdC& it);
    int SetEveryPlot(const StringC& name, const PVvalT& value, bool stopAtRefusal);
    int SetTitleProperty(const StringC& titleName, const PVvalT& value);
    int GetFromFirstPlot(const StringC& name, PVvalT& out, const PVvalT& arg);
    int Zoom(const StringC& name, const PVvalT& value);
    int DeleteAllPlots();
    void SetActivation(bool active);

    PVrectT frame_;
    StringC lastDatasetUsed_;
    StringC lastAxisNameUsed_;
    bool readoutsAbove_ = true;
    GraphObjC* logo_ = nullptr;
    bool logoHidden_ = false;
    int32_t legendRowLimit_ = 101;
};
