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

    static void InstallMakers(const MakersT& makers);
    static const MakersT& Makers();
};
