// A piece of a circle given by its centre, the point where it starts and the angle it sweeps, drawn
// filled and outlined; box-based, with the box's handles, highlight and hit test. A bare arc's geometry
// is independent of its box.
#pragma once

#include "view/BoxC.h"

class ArcC : public BoxC {
public:
    // The arc's kind name, under which the factory makes it again from a saved document.
    static constexpr const char* kTypeName = "Arc";

    struct GeometryT {
        int32_t centerX = 0;
        int32_t centerY = 0;
        int32_t startX = 0;
        int32_t startY = 0;
        double angle = 0.0;
        int32_t radius = 0;
    };

    ArcC();

    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;
    int Move(const PVpointT& offset, CallContextT* context) override;
    int Draw(PVviewC* view, CallContextT* context) override;
    int Erase(PVviewC* view, const PVvalT& arg) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    int Drag(DragC* drag, CallContextT* context) override;
    void SetBbox(const PVrectT& box) override;

    const GeometryT& Geometry() const { return geometry_; }

protected:
    // Line type and width, fill, colour and geometry of the other arc.
    void CopyArcAttributes(const ArcC& o);

    GeometryT geometry_;
};
