// What a rectangular plot does for the parent's memory-trace commands, which the root runs over every
// plot of every page of every document. The plot layer implements it.
#pragma once
#include "sys/StringC.h"

class PVmemoryTraceI {
public:
    virtual ~PVmemoryTraceI() = default;
    // The texts come from the parent's commands unchanged.
    virtual int AddMemoryTraces(const StringC& first, const StringC& second) = 0;
    virtual int DeleteMemoryTrace(const StringC& name) = 0;
    virtual int ShowMemoryTrace(const StringC& name) = 0;
    // A plot that keeps no memory trace of that name has nothing to hide.
    virtual int HideMemoryTrace(const StringC&) { return 0; }
};
