// The one list of named events of the program, and the calls that subscribe to, unsubscribe from and
// fire them. An event is identified by its kind and its key, the event name, ":" and the id.
#pragma once

#include "model/PVeventC.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>
#include <vector>

// Event kinds in use.
enum PVeventKindE : int32_t {
    PVeventPlotMovedE = 1,
    PVeventPlotResizedE = 2,
    PVeventWindowCloseE = 4,
};

struct PVeventListT {
    std::vector<std::unique_ptr<PVeventC>> events;
};

PVeventListT* pvs_new_event_list();
void pvs_delete_event_list(PVeventListT* list);

bool registerObjectEvent(PVeventListT* list, PVbaseC* subscriber, int32_t kind, const char* eventName,
                         int64_t id);
// True when the subscriber was found in the event; the event stays even without subscribers.
bool unregisterObjectEvent(PVeventListT* list, PVbaseC* subscriber, int32_t kind, const char* eventName,
                           int64_t id);
// True when the event exists.
bool fireObjectEvent(PVeventListT* list, int32_t kind, int32_t value2, const StringC& data, PVbaseC* sender,
                     int32_t value1, int32_t value3, const char* eventName, int32_t id);
PVeventC* pvs_find_object_event(PVeventListT* list, int32_t kind, const StringC& key);
