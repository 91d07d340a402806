// The factory's kinds and the container's get_new: type names, kinds without a maker, the marker's
// initialisation, "PGO" passed to the owner and kids the container's mask refuses.
#include "model/GoTables.h"
#include "model/GroupC.h"
#include "model/PVgocFactoryC.h"

#include <gtest/gtest.h>

#include <memory>
#include <vector>

namespace {

// Records what the factory and the container do with it.
class ProbeC : public PVgocC {
public:
    static int initMarkerCalls;
    static int destroyed;
    ProbeC() {
        SetGoTypeId(19);
        SetTypeName("Marker");
    }
    ~ProbeC() override { ++destroyed; }
    int Set(const StringC& name, const PVvalT& value, const PVvalT& arg, PVvalT* aux) override {
        if (name == "InitMarker" && value.AsInt() == 0) {
            ++initMarkerCalls;
            return 1;
        }
        return PVgocC::Set(name, value, arg, aux);
    }
};
int ProbeC::initMarkerCalls = 0;
int ProbeC::destroyed = 0;

PVgocC* makeProbe(PVgocFactoryC&) {
    return new ProbeC;
}

// An owner that notes the kinds it is asked for.
class OwnerC : public PVgocC {
public:
    StringC asked;
    OwnerC() { SetKidMaskWord(-1); }
    int GetNew(const StringC& kind, IterIdC& it, const PVvalT& args, const PVvalT& aux) override {
        asked = kind;
        return PVgocC::GetNew(kind, it, args, aux);
    }
    using PVgocC::GetNew;
};

class Factory : public ::testing::Test {
protected:
    void TearDown() override { PVgocFactoryC::RegisterKind("Marker", nullptr); }
};

} // namespace

TEST_F(Factory, TypeNamesByRow) {
    EXPECT_STREQ(GoTypeName(22), "Group");
    EXPECT_STREQ(GoTypeName(41), "GOEND");
    EXPECT_STREQ(GoTypeName(0), "Default");
    EXPECT_EQ(GoTypeName(42), nullptr);
    EXPECT_EQ(GoTypeName(-1), nullptr);
}

// A property row is found by its upper-case word only; the word of every row finds that row.
TEST_F(Factory, PropertyRowsByWord) {
    for (int32_t row = 1; row < GoPropertyRowsE; ++row)
        EXPECT_EQ(GoPropertyRow(GoPropertyWord(row)), row) << GoPropertyWord(row);
    for (const char* other : {"Left", "left", "LEFt", "LEFTX", "LEF", "", "NOPROP", "Uid", "OWNEr"})
        EXPECT_EQ(GoPropertyRow(other), -1) << other;
}

TEST_F(Factory, KindsMakeTheirObjectsAndOtherNamesNothing) {
    PVgocFactoryC factory;
    std::unique_ptr<PVgocC> group(factory.create("Group", PVvalT::Null(), PVvalT::Null()));
    EXPECT_NE(dynamic_cast<GroupC*>(group.get()), nullptr);
    // A GO type that is no kind, a kind whose layer registered nothing, and a near miss.
    for (const char* kind : {"Axis", "Plot", "group", "Page"})
        EXPECT_EQ(factory.create(kind, PVvalT::Null(), PVvalT::Null()), nullptr) << kind;
    EXPECT_FALSE(PVgocFactoryC::RegisterKind("Axis", makeProbe));
    EXPECT_TRUE(PVgocFactoryC::IsKind("Polygon"));
    EXPECT_FALSE(PVgocFactoryC::IsKind("Axis"));
}

TEST_F(Factory, NewMarkerIsInitialisedFirst) {
    ASSERT_TRUE(PVgocFactoryC::RegisterKind("Marker", makeProbe));
    ProbeC::initMarkerCalls = 0;
    PVgocFactoryC factory;
    std::unique_ptr<PVgocC> marker(factory.create("Marker", PVvalT::Null(), PVvalT::Null()));
    ASSERT_NE(marker, nullptr);
    EXPECT_EQ(ProbeC::initMarkerCalls, 1);
}

TEST_F(Factory, GetNewAddsOnTopOrReleasesWhatTheMaskRefuses) {
    ASSERT_TRUE(PVgocFactoryC::RegisterKind("Marker", makeProbe));
    OwnerC owner;
    IterIdC h;
    ASSERT_EQ(owner.GetNew("Group", h, PVvalT::Null()), 1);
    EXPECT_EQ(owner.DrawList().back().Kid(), h.GetObject());
    auto* boxesOnly = new OwnerC;
    boxesOnly->SetKidMask(1u << 2, 0);
    owner.AddKid(boxesOnly);
    ProbeC::destroyed = 0;
    IterIdC refused;
    EXPECT_EQ(boxesOnly->GetNew("Marker", refused, PVvalT::Null()), 0);
    EXPECT_EQ(ProbeC::destroyed, 1) << "the refused object is released";
    EXPECT_TRUE(refused.IsNull());
    EXPECT_EQ(boxesOnly->CountKids(), 0);
    // "PGO" is the owner's request.
    IterIdC up;
    EXPECT_EQ(boxesOnly->GetNew("PGO", up, PVvalT::Null()), 0);
    EXPECT_EQ(owner.asked, StringC("PGO"));
    // "Template" without a path runs nothing.
    EXPECT_EQ(owner.GetNew("Template", up, PVvalT::InitInt(3)), 0);
    // Other names stay the base's relations.
    EXPECT_EQ(owner.GetNew("Property", up, PVvalT::InitChars("Colour")), 1);
}

TEST_F(Factory, KindsWithoutAMakerAreRecordedOnceUntilTaken) {
    PVgocFactoryC::TakeUnmadeKinds();
    ASSERT_TRUE(PVgocFactoryC::RegisterKind("Marker", makeProbe));
    OwnerC owner;
    IterIdC h;
    // Asked twice, a kind without a maker is recorded once; made kinds and names that are no kinds never.
    for (const char* kind : {"PolarPlot", "Group", "Marker", "SmithChart", "PolarPlot", "Axis"})
        owner.GetNew(kind, h, PVvalT::Null());
    EXPECT_EQ(PVgocFactoryC::TakeUnmadeKinds(), (std::vector<StringC>{"PolarPlot", "SmithChart"}));
    EXPECT_TRUE(PVgocFactoryC::TakeUnmadeKinds().empty());
    EXPECT_TRUE(PVgocFactoryC::CanMake("Marker"));
    for (const char* kind : {"PolarPlot", "Axis"})
        EXPECT_FALSE(PVgocFactoryC::CanMake(kind)) << kind;
}
