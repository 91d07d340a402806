// What a line fills in and reads of the line markers it carries. The marker class and the readout view
// box belong to the layers above; the marker layer implements this interface and installs the makers.
#pragma once

#include "model/PVrectT.h"
#include "sys/StringC.h"

class GraphObjC;
class PVdssObjC;
class PVexpressC;
class PVgocC;
class PVvalT;

class PVlineMarkerI {
public:
    struct FieldsT {
        PVpointT position{};
        PVexpressC* internalEquation = nullptr;
        PVexpressC* equation = nullptr;
        StringC sweepTexts[2];
        StringC editText;
        StringC dataKind;
        PVgocC* viewBox = nullptr;
    };
    // A new line marker and a new readout view box, owned by the caller.
    struct MakersT {
        GraphObjC* (*lineMarker)() = nullptr;
        GraphObjC* (*viewBox)() = nullptr;
    };

    virtual ~PVlineMarkerI() = default;
    virtual FieldsT& MarkerFields() = 0;
    // The text the readout shows, or null before the marker was given one.
    virtual PVgocC* GetReadoutText() = 0;

    // A line marker of a plot. Set up from the insert operation's list (clicked point, pointer, 32, logical
    // x, point, trace list) or from a document's list (name, position text, sub index, x, stored value
    // text, search type, data index, [expression tail,] trace list); 0 when the list is not one.
    virtual int InitLineMarkerFromList(const PVvalT&, PVdssObjC*) { return 0; }
    virtual int InitNewLineMarkerFromList(const PVvalT&, PVdssObjC*) { return 0; }
    // The text of the plot's trace expressions for the marker's independent variable.
    virtual StringC BuildTraceList(GraphObjC*, const StringC&) { return StringC(); }
    // Puts the marker on the trace's sweep at its position; with the data index too when asked.
    virtual void PlaceOnTrace(GraphObjC*, bool) {}
    virtual void UpdateIndicator() {}
    // Applies the marker's expression text (for a plot's marker, its position on the x axis) again, so
    // that the marker follows new axis ranges; 0 when the marker has none to apply.
    virtual int ReapplyExpression(const StringC&, int32_t) { return 0; }
    // Makes the readout view box on the marker's plot: nonzero when made, the value then holding the
    // record of its addition.
    virtual int CreateReadoutViewBox(PVvalT*) { return 0; }
    // The marker hears of the plot's moves and resizes until it goes.
    virtual void WatchPlot(int32_t) {}

    static void InstallMakers(const MakersT& makers);
    static const MakersT& Makers();
};
