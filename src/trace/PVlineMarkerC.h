// A line marker (GO type 34): a marker that a line carries, with the point it marks, the two equations
// that give its value, its indicator triangle and its readout text, which it owns and draws, and the
// readout view box beside it on the line.
#pragma once

#include "model/GraphObjC.h"
#include "view/PVlineMarkerI.h"

#include <memory>

class PVlineMarkerC : public GraphObjC, public PVlineMarkerI {
public:
    static constexpr int32_t kGoType = 34;

    PVlineMarkerC();
    ~PVlineMarkerC() override;
    PVlineMarkerC(const PVlineMarkerC&) = delete;
    PVlineMarkerC& operator=(const PVlineMarkerC&) = delete;

    // "MkrOrigin", "IndDpyObj", "ReadDpyObj", the readout defaults and what a plot's marker was made
    // from ("Name", "PositionText", "SubIndex", "StoredValueText", "SearchType", "DataIndex");
    // "SelfSnapshot" adds the origin line that places the marker again when a document is read.
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    // "InitMarker"; "IndDpyObj" and "ReadDpyObj" hand over a graphic object the marker then owns;
    // "MkrOrigin" (a point, or a list of two numbers); "MkrReadoutFont", "MkrReadoutFontSize",
    // "MkrReadoutColor", "MkrIndicatorColor".
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    // "FindMyObject": a handle on the marker that stands for this one now (after undo), found by its id in
    // the plot or line that holds it.
    int SetIter(const StringC& name, const PVvalT& value, IterIdC& it, const PVvalT& arg,
                PVvalT* aux = nullptr) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Move(const PVpointT& offset, CallContextT* context) override;

    // A marker of a plot (PVlineMarkerPlot.cpp): what its list gave it, where it sits on the plot's last
    // data trace, its vertical indicator line, its readout box among the plot's own kids.
    struct PlotMarkerT {
        StringC name;
        StringC positionText;
        int32_t subIndex = 0;
        double x = 0;
        StringC storedValueText;
        int32_t searchType = 0;
        int32_t dataIndex = 0;
        StringC expressionTail;
        StringC traceList;
    };
    int InitLineMarkerFromList(const PVvalT& list, PVdssObjC* datasets) override;
    int InitNewLineMarkerFromList(const PVvalT& list, PVdssObjC* datasets) override;
    StringC BuildTraceList(GraphObjC* plot, const StringC& prefix) override;
    void PlaceOnTrace(GraphObjC* trace, bool dataIndex) override;
    void UpdateIndicator() override;
    int ReapplyExpression(const StringC& text, int32_t flags) override;
    int CreateReadoutViewBox(PVvalT* undo) override;
    void WatchPlot(int32_t plotUid) override;
    const PlotMarkerT& PlotMarker() const { return plotMarker_; }

    FieldsT& MarkerFields() override { return fields_; }
    PVgocC* GetReadoutText() override { return readout_.get(); }
    PVgocC* Indicator() const { return indicator_.get(); }
    const PVpointT& Origin() const { return origin_; }

private:
    // Takes a graphic object out of the value for a part the marker owns; false for other values.
    static bool TakePart(const PVvalT& value, std::unique_ptr<PVgocC>& part);
    int SetOrigin(const PVvalT& value);

    FieldsT fields_;
    PlotMarkerT plotMarker_;
    // The plot whose moves and resizes the marker hears of (its id), 0 for none.
    int32_t watchedPlot_ = 0;
    std::unique_ptr<PVgocC> indicator_;
    std::unique_ptr<PVgocC> readout_;
    PVpointT origin_{};
    PVvalT readoutFont_;
    PVvalT readoutFontSize_;
    PVvalT readoutColor_;
    PVvalT indicatorColor_;
};
