/*
 * Subscribes objects to named events, unsubscribes them and fires the events. Each operation
 * builds the key text and searches the list from the front for an event of that kind and key. Only
 * registering creates a missing event; unregistering and firing answer false. The list owns its
 * events, so a pointer found here is borrowed.
 */
#include "model/PVeventListT.h"

#include <string>

namespace {

// A null name counts as empty, so id 7 alone gives ":7".
StringC eventKey(const char* eventName, int64_t id) {
    return StringC((std::string(eventName ? eventName : "") + ":" + std::to_string(id)).c_str());
}

} // namespace

PVeventListT* pvs_new_event_list() {
    return new PVeventListT;
}

void pvs_delete_event_list(PVeventListT* list) {
    delete list;
}

PVeventC* pvs_find_object_event(PVeventListT* list, int32_t kind, const StringC& key) {
    if (!list) return nullptr;
    for (auto& event : list->events)
        if (event->Kind() == kind && event->Key().Compare(key, StringC::CompareExactE) == 0)
            return event.get();
    return nullptr;
}

bool registerObjectEvent(PVeventListT* list, PVbaseC* subscriber, int32_t kind, const char* eventName,
                         int64_t id) {
    if (!list || !subscriber) return false;
    const StringC key = eventKey(eventName, id);
    PVeventC* event = pvs_find_object_event(list, kind, key);
    if (!event) {
        list->events.push_back(std::make_unique<PVeventC>(subscriber, kind, key));
        event = list->events.back().get();
    }
    // The event keeps a bare pointer, so a subscriber has to unregister before it is destroyed.
    event->AddSubscriber(subscriber);
    return true;
}

bool unregisterObjectEvent(PVeventListT* list, PVbaseC* subscriber, int32_t kind, const char* eventName,
                           int64_t id) {
    PVeventC* event = pvs_find_object_event(list, kind, eventKey(eventName, id));
    return event && event->RemoveSubscriber(subscriber);
}

bool fireObjectEvent(PVeventListT* list, int32_t kind, int32_t value2, const StringC& data, PVbaseC* sender,
                     int32_t value1, int32_t value3, const char* eventName, int32_t id) {
    PVeventC* event = pvs_find_object_event(list, kind, eventKey(eventName, id));
    if (!event) return false;
    event->Fire(sender, data, value1, value2, value3);
    return true;
}
