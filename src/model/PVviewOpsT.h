// What the object model asks of the view layer, which is built on top of it and installs these at
// start-up: reading call contexts and views, and copying call contexts.
#pragma once

#include <cstdint>

class CallContextT;
class PVviewC;

struct PVviewOpsT {
    // The operation of a call context: the snapshot mode of a snapshot read.
    int32_t (*contextOperation)(const CallContextT*) = nullptr;
    int32_t (*viewLayer)(const PVviewC*) = nullptr;
    void (*setExtentClip)(PVviewC*, bool) = nullptr;
    // A new copy of a call context with another hit code, and its release.
    CallContextT* (*copyContextWithHitCode)(const CallContextT*, int32_t) = nullptr;
    void (*deleteContext)(CallContextT*) = nullptr;

    static void Install(const PVviewOpsT& ops);
    static const PVviewOpsT& Get();
};
