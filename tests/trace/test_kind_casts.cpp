// The type tests that stand in for dynamic_cast on the hot paths: over every object of a document with a
// plot, traces, a marker with its indicator, readout box and texts, each kind's answer is the run-time
// library's answer; and an object being torn down no longer answers as the class already gone.
#include "MarkerWorld.h"

#include "marker/PVmarkerIndicatorC.h"
#include "plot/LcsC.h"
#include "plot/PVaxisC.h"
#include "plot/PVviewBoxC.h"
#include "view/PVpageC.h"
#include "view/PolygonC.h"

#include <functional>
#include <set>
#include <typeinfo>

using markertest::MarkerWorld;

namespace {

// Every object under the root: the kids of each container, their slots, once each.
void collectObjects(PVbaseC* object, std::set<PVbaseC*>& seen) {
    if (!object || !seen.insert(object).second) return;
    auto* container = dynamic_cast<PVcontainerC*>(object);
    if (!container || !container->Kids()) return;
    for (const auto& slot : *container->Kids()) {
        seen.insert(slot.get());
        collectObjects(slot->GetTarget(), seen);
    }
}

// One kind's check over one object: the type test agrees with dynamic_cast, through a const pointer too.
template <class T>
bool agrees(PVbaseC* object) {
    const PVbaseC* constant = object;
    return pvs_kind_cast<T>(object) == dynamic_cast<T*>(object) &&
           pvs_kind_cast<T>(constant) == dynamic_cast<const T*>(constant);
}

struct KindRowT {
    const char* name;
    std::function<bool(PVbaseC*)> agrees;
    std::function<bool(PVbaseC*)> is;
};

template <class T>
KindRowT row(const char* name) {
    return {name, agrees<T>, [](PVbaseC* o) { return dynamic_cast<T*>(o) != nullptr; }};
}

class KindCastTest : public MarkerWorld {};

TEST_F(KindCastTest, EveryKindAnswersAsTheRuntimeDoesOverADocument) {
    PVtraceMarkerC* m = PlaceAt(20);
    ASSERT_NE(m, nullptr);
    DrawOnce();
    ASSERT_NE(m->Indicator(), nullptr);

    std::set<PVbaseC*> objects;
    collectObjects(doc.get(), objects);
    collectObjects(doc->PageOwner(), objects);
    collectObjects(Datasets(), objects);
    // The plot keeps its traces and axes on pages of its own, outside its kid list.
    collectObjects(plot->ActiveInnerPage(), objects);
    PVviewC view;
    objects.insert(&view);
    objects.insert(nullptr);

    const KindRowT kinds[] = {
        row<PVgocC>("PVgocC"),
        row<GraphObjC>("GraphObjC"),
        row<PVdssObjC>("PVdssObjC"),
        row<PVviewC>("PVviewC"),
        row<PVpageC>("PVpageC"),
        row<PolygonC>("PolygonC"),
        row<LcsC>("LcsC"),
        row<PVaxisC>("PVaxisC"),
        row<PVviewBoxC>("PVviewBoxC"),
        row<PVtraceC>("PVtraceC"),
        row<PVtraceMarkerC>("PVtraceMarkerC"),
        row<PVmarkerIndicatorC>("PVmarkerIndicatorC"),
    };
    for (const KindRowT& kind : kinds) {
        SCOPED_TRACE(kind.name);
        int members = 0;
        for (PVbaseC* object : objects) {
            EXPECT_TRUE(kind.agrees(object)) << (object ? typeid(*object).name() : "null");
            if (object && kind.is(object)) ++members;
        }
        // The document holds at least one object of each kind, so no row passes by finding none.
        EXPECT_GT(members, 0);
    }
}

// A class a test declares, below a class of the tree, and what its base's destructor sees.
struct TornDownTopC;
struct TornDownBaseC : GraphObjC {
    ~TornDownBaseC() override;
    // Set by the destructor: whether the object still answered as the top class, and as GraphObjC.
    bool* report = nullptr;
};
struct TornDownTopC : TornDownBaseC {
    void* AsKind(PVkindKeyT key) override {
        return key == PVkindKey<TornDownTopC>() ? this : TornDownBaseC::AsKind(key);
    }
};
TornDownBaseC::~TornDownBaseC() {
    PVbaseC* self = this;
    if (report) {
        report[0] = pvs_kind_cast<TornDownTopC>(self) != nullptr;
        report[1] = pvs_kind_cast<GraphObjC>(self) != nullptr;
    }
}

TEST(KindCast, AnObjectBeingTornDownAnswersOnlyAsTheClassesLeft) {
    bool seen[2] = {true, false};
    {
        TornDownTopC top;
        top.report = seen;
        PVbaseC* asBase = &top;
        ASSERT_EQ(pvs_kind_cast<TornDownTopC>(asBase), &top);
    }
    EXPECT_FALSE(seen[0]) << "the derived part is gone once its destructor has run";
    EXPECT_TRUE(seen[1]);
}

} // namespace
