/*
 * Tests a list of events to which objects subscribe by kind and by a key made of a name and a
 * number. Firing looks up the matching event and hands each live subscriber its own copy through
 * Set("EventIn"); Receiver notes the contents and frees the copy. The tests then compare what
 * arrived, including when subscribers are doubled, deleted or removed in the middle of a delivery.
 * A receiver that is to unsubscribe someone needs its list and unsubscribe fields set before the
 * event is fired.
 */
#include "model/PVeventListT.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

struct Delivery {
    int32_t kind;
    StringC key;
    StringC data;
    PVbaseC* sender;
    int32_t uid;
};

// A subscriber that records each copy it receives and, when asked, unsubscribes itself or another
// subscriber during delivery.
class Receiver : public PVbaseC {
public:
    // The value carries a pointer to a heap copy of the event. Answering 1 means the copy has been
    // taken over, so it is freed here, and its fields are saved in a Delivery first. Other names
    // go to the base class.
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) override {
        if (name.Compare("EventIn") != 0) return PVbaseC::Set(name, value, arg, aux);
        std::unique_ptr<PVeventC> event(static_cast<PVeventC*>(value.GetPointer()));
        received.push_back({event->Kind(), event->Key(), event->Data(), event->Sender(), event->Uid()});
        if (unsubscribe) unregisterObjectEvent(list, unsubscribe, event->Kind(), "PlotResized", 12345);
        return 1;
    }

    std::vector<Delivery> received;
    PVeventListT* list = nullptr;
    PVbaseC* unsubscribe = nullptr;
};

struct EventListFixture : ::testing::Test {
    void SetUp() override { list = pvs_new_event_list(); }
    void TearDown() override { pvs_delete_event_list(list); }
    // The result tells whether an event of this kind and key exists, not whether anybody received
    // it.
    bool resize(int32_t id) {
        return fireObjectEvent(list, PVeventPlotResizedE, 0, "", &plot, 0, 0, "PlotResized", id);
    }
    PVeventListT* list = nullptr;
    PVbaseC plot;
};

} // namespace

TEST_F(EventListFixture, DoubleSubscriptionDeliversTwiceAndOneUnsubscriptionRemovesBoth) {
    Receiver r;
    ASSERT_TRUE(registerObjectEvent(list, &r, PVeventPlotResizedE, "PlotResized", 12345));
    ASSERT_TRUE(registerObjectEvent(list, &r, PVeventPlotResizedE, "PlotResized", 12345));
    // The second registration finds the event made by the first and adds another subscription to
    // it, so the list still holds one event.
    ASSERT_EQ(list->events.size(), 1u);
    EXPECT_EQ(list->events[0]->Creator(), &r);

    ASSERT_TRUE(resize(12345));
    ASSERT_EQ(r.received.size(), 2u);
    for (const auto& d : r.received) {
        EXPECT_EQ(d.kind, PVeventPlotResizedE);
        EXPECT_EQ(d.key, StringC("PlotResized:12345"));
        EXPECT_EQ(d.sender, &plot);
        // Every copy is an object with a Uid of its own, different from the listed event's and
        // from the other copy's.
        EXPECT_NE(d.uid, list->events[0]->Uid());
    }
    EXPECT_NE(r.received[0].uid, r.received[1].uid);

    EXPECT_TRUE(unregisterObjectEvent(list, &r, PVeventPlotResizedE, "PlotResized", 12345));
    EXPECT_FALSE(unregisterObjectEvent(list, &r, PVeventPlotResizedE, "PlotResized", 12345));
    EXPECT_TRUE(resize(12345)); // the event stays, without subscribers
    EXPECT_EQ(r.received.size(), 2u);
    EXPECT_EQ(list->events.size(), 1u);
}

TEST_F(EventListFixture, EventsAreFoundByKindAndKeyOnly) {
    // The first two share a key and differ in kind; the last two share a kind and differ in
    // number. Each pair would be mixed up if only half of the lookup were done.
    Receiver resized, moved, closeA, closeB;
    registerObjectEvent(list, &resized, PVeventPlotResizedE, "PlotResized", 12345);
    registerObjectEvent(list, &moved, PVeventPlotMovedE, "PlotResized", 12345);
    registerObjectEvent(list, &closeA, PVeventWindowCloseE, "WindowClose", 678);
    registerObjectEvent(list, &closeB, PVeventWindowCloseE, "WindowClose", 679);

    EXPECT_FALSE(resize(99));
    EXPECT_TRUE(fireObjectEvent(list, PVeventPlotMovedE, 0, "", &plot, 0, 0, "PlotResized", 12345));
    EXPECT_EQ(moved.received.size(), 1u);
    EXPECT_TRUE(resized.received.empty());

    EXPECT_TRUE(fireObjectEvent(list, PVeventWindowCloseE, 0, "678", &plot, 0, 0, "WindowClose", 678));
    ASSERT_EQ(closeA.received.size(), 1u);
    EXPECT_EQ(closeA.received[0].data, StringC("678"));
    EXPECT_TRUE(closeB.received.empty());
    EXPECT_FALSE(unregisterObjectEvent(list, &closeA, PVeventWindowCloseE, "WindowClose", 1));
    // This event exists, but resized is not among its subscribers, so nothing is removed and the
    // answer is false.
    EXPECT_FALSE(unregisterObjectEvent(list, &resized, PVeventWindowCloseE, "WindowClose", 678));
}

TEST_F(EventListFixture, DeletedSubscribersAreSkipped) {
    Receiver live, gone;
    // Registered first, so that the delivery has to step over the deleted one to reach live.
    registerObjectEvent(list, &gone, PVeventPlotResizedE, "PlotResized", 12345);
    registerObjectEvent(list, &live, PVeventPlotResizedE, "PlotResized", 12345);
    gone.SetFlagBits(PVbaseC::FlagDeletedE, true);
    resize(12345);
    EXPECT_TRUE(gone.received.empty());
    EXPECT_EQ(live.received.size(), 1u);
}

// A receiver that unsubscribes during delivery, subscribed twice or followed by the one it removes,
// must not be reached again nor make the loop touch a removed entry.
TEST_F(EventListFixture, ReceiverUnsubscribingDuringDeliveryIsSafe) {
    Receiver self, other;
    self.list = list;
    self.unsubscribe = &self;
    registerObjectEvent(list, &self, PVeventPlotResizedE, "PlotResized", 12345);
    registerObjectEvent(list, &self, PVeventPlotResizedE, "PlotResized", 12345);
    registerObjectEvent(list, &other, PVeventPlotResizedE, "PlotResized", 12345);
    resize(12345);
    // The first delivery removes both subscriptions of self, so the second never arrives, yet
    // other, further down the list, still gets its copy.
    EXPECT_EQ(self.received.size(), 1u);
    EXPECT_EQ(other.received.size(), 1u);

    Receiver remover, removed;
    remover.list = list;
    remover.unsubscribe = &removed;
    registerObjectEvent(list, &remover, PVeventPlotResizedE, "PlotResized", 12345);
    // Registered after remover, so its entry disappears before the loop gets to it.
    registerObjectEvent(list, &removed, PVeventPlotResizedE, "PlotResized", 12345);
    resize(12345);
    EXPECT_EQ(remover.received.size(), 1u);
    EXPECT_TRUE(removed.received.empty());
    EXPECT_EQ(other.received.size(), 2u);
}

TEST_F(EventListFixture, UnansweredDeliveryDoesNotLeakTheCopy) {
    // With no taker, the copy remains the sender's to free. The expectation only checks that the
    // event was found; a lost copy shows up under a leak checker.
    PVbaseC plain; // answers no "EventIn"
    registerObjectEvent(list, &plain, PVeventPlotResizedE, "PlotResized", 12345);
    EXPECT_TRUE(resize(12345));
}
