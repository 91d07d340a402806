// The marker a line shape carries (GO type 34, "LineMarker" like a plot's line marker): the point it
// marks, the two equations that give its value, its indicator triangle and its readout text, which it
// owns and draws, and the readout view box beside it on the line.
#pragma once

#include "model/GraphObjC.h"
#include "view/PVlineMarkerI.h"

#include <memory>

class PVlineShapeMarkerC : public GraphObjC, public PVlineMarkerI {
public:
    static constexpr int32_t kGoType = 34;

    PVlineShapeMarkerC();
    ~PVlineShapeMarkerC() override;
    PVlineShapeMarkerC(const PVlineShapeMarkerC&) = delete;
    PVlineShapeMarkerC& operator=(const PVlineShapeMarkerC&) = delete;

    // "MkrOrigin", "IndDpyObj", "ReadDpyObj", the readout defaults; "SelfSnapshot" adds the origin line
    // that places the marker again when a document is read.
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

    FieldsT& MarkerFields() override { return fields_; }
    PVgocC* GetReadoutText() override { return readout_.get(); }
    PVgocC* Indicator() const { return indicator_.get(); }
    const PVpointT& Origin() const { return origin_; }

private:
    // Takes a graphic object out of the value for a part the marker owns; false for other values.
    static bool TakePart(const PVvalT& value, std::unique_ptr<PVgocC>& part);
    int SetOrigin(const PVvalT& value);

    FieldsT fields_;
    std::unique_ptr<PVgocC> indicator_;
    std::unique_ptr<PVgocC> readout_;
    PVpointT origin_{};
    PVvalT readoutFont_;
    PVvalT readoutFontSize_;
    PVvalT readoutColor_;
    PVvalT indicatorColor_;
};
