// The limit line: a rectangle mask (its vertices and write-back are the box's) drawn as its upper and lower
// lines with a hatched band on the forbidden side, chosen by the limit type.
#pragma once

#include "shape/PVboxTraceC.h"

class PVsimGoalC : public PVboxTraceC {
public:
    enum LimitLineTypeE : int32_t { InsideE = 0, OutsideE = 1, GreaterThanE = 2, LessThanE = 3, EqualE = 4 };

    PVsimGoalC(GraphObjC* plot, const StringC& xAxisName, const StringC& yAxisName, PVexpressC* expression);
    PVsimGoalC(const PVsimGoalC& o) = default;

    int Draw(PVviewC* view, CallContextT* context) override;
    int Copy(PVgocC*& out, CallContextT* context) override;
    // Editing by type: the band (or box) as frame, the line ends as handles, the line images of a drag.
    int Highlite(PVviewC* view, const PVvalT& arg) override;
    int Unhighlite(PVviewC* view, const PVvalT& arg) override;
    int32_t HitTestPt(const PVpointT& point, PVviewC* view, int32_t mode) override;
    int Drag(DragC* drag, CallContextT* context) override;
    // Two handle squares of half width t around the points.
    static void DrawEndHandles(PVviewC& view, const PVpointT& a, const PVpointT& b, int32_t t);
    int Get(const StringC& name, PVvalT& out, const PVvalT& arg = PVvalT::Null()) override;
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg = PVvalT::Null(),
            PVvalT* aux = nullptr) override;

    // The type's name; any number outside the table is "Inside".
    static const char* LimitLineTypeName(int32_t type);
    // The band's height beyond the line: ten device pixels, at least 60 page units.
    static int32_t BandHeight(const PVviewC& view);
    int32_t LimitLineType() const { return limitLineType_; }
    void SetLimitLineType(int32_t type) { limitLineType_ = type; }
    int32_t GreaterThanFillPattern() const { return greaterThanFillPattern_; }
    int32_t LessThanFillPattern() const { return lessThanFillPattern_; }

private:
    int32_t limitLineType_ = InsideE;
    int32_t greaterThanFillPattern_ = 0;
    int32_t lessThanFillPattern_ = 0;
};
