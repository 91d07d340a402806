// A named event bound to the uid of the object it concerns ("PlotResized" of plot 12345). Subscribers
// receive a copy of the event through their "EventIn" property whenever it is fired.
#pragma once

#include "model/PVbaseC.h"
#include "sys/StringC.h"

#include <cstdint>
#include <memory>
#include <vector>

class PVeventC : public PVbaseC {
public:
    using SubscriberListT = std::vector<PVbaseC*>;

    PVeventC(PVbaseC* creator, int32_t kind, const StringC& key);
    ~PVeventC() override = default;

    // Duplicates are kept: an object subscribed twice receives two copies.
    void AddSubscriber(PVbaseC* object);
    // Removes every occurrence; true when at least one was removed.
    bool RemoveSubscriber(PVbaseC* object);
    // Hands a copy to every subscriber still subscribed and not marked deleted, in subscription order.
    void Fire(PVbaseC* sender, const StringC& data, int32_t value1, int32_t value2, int32_t value3);

    int32_t Kind() const { return kind_; }
    const StringC& Key() const { return key_; }
    const StringC& Data() const { return data_; }
    PVbaseC* Sender() const { return sender_; }
    PVbaseC* Creator() const { return creator_; }
    int32_t Value1() const { return value1_; }
    int32_t Value2() const { return value2_; }
    int32_t Value3() const { return value3_; }
    const SubscriberListT& Subscribers() const { return *subscribers_; }

private:
    // The list is shared with the copies handed out, so a copy kept by a receiver never dangles.
    std::shared_ptr<SubscriberListT> subscribers_;
    int32_t kind_;
    StringC data_;
    PVbaseC* sender_ = nullptr;
    PVbaseC* creator_;
    StringC key_;
    int32_t value3_ = 0;
    int32_t value2_ = 0;
    int32_t value1_ = 0;
};
