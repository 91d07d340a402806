/*
 * Checks how an adapter hooked on a slot divides work between itself and the box behind it. The
 * fixture builds container, box, slot and adapter in that order, so a test starts with a working
 * chain. Property access, the bounding box, drawing and hit tests reach the box, while go-props,
 * the colour member and the outer box stay with the adapter.
 */
#include "GraphicTestSupport.h"

#include "model/PVadaptableGoC.h"
#include "model/PVslotC.h"

using gotest::BoxC;

namespace {

// A container holding one box whose slot carries an adapter.
class AdapterTest : public gotest::GraphicTest {
protected:
    // A failed ASSERT here keeps the test body from running, so the pointers below are set
    // whenever a test uses them.
    void SetUp() override {
        GraphicTest::SetUp();
        goc.SetKidMaskWord(-1);
        box = new BoxC(PVrectT::Init(10, 20, 110, 220), "adapted");
        ASSERT_TRUE(goc.AddKid(box).Object().Designated());
        slot = goc.Kids()->front().get();
        adapter = new PVadaptableGoC;
        ASSERT_TRUE(slot->AddAdapter(adapter));
    }
    PVgocC goc;
    BoxC* box = nullptr;
    PVslotC* slot = nullptr;
    PVadaptableGoC* adapter = nullptr;
};

} // namespace

TEST_F(AdapterTest, AttachingSetsTheAdaptedObjectTypeIdAndOwner) {
    EXPECT_EQ(adapter->Adapted(), box);
    EXPECT_EQ(adapter->GoTypeId(), 2);
    EXPECT_EQ(adapter->OwnerLink(), slot);
    EXPECT_EQ(slot->GetTarget(), adapter);

    // A second adapter stands in for the first.
    auto* outer = new PVadaptableGoC;
    slot->AddAdapter(outer);
    EXPECT_EQ(outer->ThirdObject(), adapter);
    PVvalT type;
    // Get now takes two hops, outer to adapter to box, and still ends at "Box".
    ASSERT_TRUE(outer->Get("Type", type));
    EXPECT_EQ(type.AsString(), StringC("Box"));
}

TEST_F(AdapterTest, PropertiesAreForwardedButGoPropsAreTheAdaptersOwn) {
    PVvalT type;
    ASSERT_TRUE(adapter->Get("Type", type));
    EXPECT_EQ(type.AsString(), StringC("Box"));
    PVvalT own;
    ASSERT_TRUE(adapter->GetGoProp(GoTypeE, own));
    EXPECT_EQ(own.AsString(), StringC("Default"));

    const int32_t ownColor = adapter->Color();
    ASSERT_TRUE(adapter->Set("Color", PVvalT::InitInt(5)));
    EXPECT_EQ(box->Color(), 5);
    EXPECT_EQ(adapter->Color(), ownColor);
}

TEST_F(AdapterTest, BoxesAndDrawingReachTheAdaptedObject) {
    const PVrectT ownBefore = adapter->GetOuterBbox();
    adapter->SetBbox(PVrectT::Init(0, 0, 50, 60));
    // The fourth argument of Init is right, so 60 is expected and not 50.
    EXPECT_EQ(box->GetBbox().right, 60);
    EXPECT_EQ(adapter->GetBbox().right, 60);
    EXPECT_EQ(adapter->GetOuterBbox().right, ownBefore.right);

    adapter->Draw(View(), Context());
    ASSERT_FALSE(gotest::drawLog().empty());
    EXPECT_EQ(gotest::drawLog().front(), "draw adapted");
    EXPECT_EQ(adapter->HitTestPt(PVpointT{30, 20}, View(), 0), box->HitTestPt(PVpointT{30, 20}, View(), 0));
}

TEST_F(AdapterTest, DeletingTheAdapterLeavesTheAdaptedObject) {
    PVadaptableGoC loose;
    PVvalT type;
    EXPECT_FALSE(loose.Get("Type", type)); // nothing to hand on to yet
    EXPECT_EQ(loose.GetBbox().right, 0);
    {
        BoxC held(PVrectT::Init(0, 0, 10, 10), "held");
        auto* temporary = new PVadaptableGoC;
        // Attached directly, with no slot in between. held lives on the stack, so an adapter that
        // deleted its object would destroy it twice.
        temporary->SetThirdObject(&held);
        delete temporary;
        EXPECT_TRUE(held.IsAlive());
        EXPECT_EQ(held.GetBbox().right, 10);
    }
}
