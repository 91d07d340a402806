#include "model/PVeventC.h"

#include <algorithm>

PVeventC::PVeventC(PVbaseC* creator, int32_t kind, const StringC& key)
    : subscribers_(std::make_shared<SubscriberListT>()), kind_(kind), creator_(creator), key_(key) {}

void PVeventC::AddSubscriber(PVbaseC* object) {
    subscribers_->push_back(object);
}

bool PVeventC::RemoveSubscriber(PVbaseC* object) {
    const auto before = subscribers_->size();
    subscribers_->erase(std::remove(subscribers_->begin(), subscribers_->end(), object), subscribers_->end());
    return subscribers_->size() != before;
}

void PVeventC::Fire(PVbaseC* sender, const StringC& data, int32_t value1, int32_t value2, int32_t value3) {
    // Receivers may unsubscribe themselves or others while we deliver, so walk a snapshot and deliver
    // only to objects that are still subscribed when their turn comes.
    const SubscriberListT order = *subscribers_;
    for (PVbaseC* subscriber : order) {
        if (std::find(subscribers_->begin(), subscribers_->end(), subscriber) == subscribers_->end())
            continue;
        if (subscriber->IsDeleted()) continue;
        auto copy = std::make_unique<PVeventC>(creator_, kind_, key_);
        copy->subscribers_ = subscribers_;
        copy->sender_ = sender;
        copy->data_ = data;
        copy->value1_ = value1;
        copy->value2_ = value2;
        copy->value3_ = value3;
        // The receiver owns the copy once it answers; an unanswered delivery leaves it with us.
        if (subscriber->Set("EventIn", PVvalT::InitVoidPtr(copy.get()))) copy.release();
    }
}
