// Call contexts and hit records own what they carry and copy it deeply; views travel in them as copies
// made by the operations the view layer registers.
#include "model/CallContextT.h"
#include "model/HitRecordT.h"
#include "model/PVcontainerC.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

// The source is destroyed before the copy is read, so a copy that only kept the source's own
// pointers would fail here. The view and the first value are asserted because the next lines read
// through those pointers.
TEST(CallContext, CopiesItsViewAndValuesDeeply) {
    PVviewC view(PVrectT::Init(0, 0, 10, 10), PVrectT::Init(0, 0, 10, 10), 1.0, 1);
    auto src = std::make_unique<CallContextT>();
    src->SetView(&view);
    src->hitCode = 100000002;
    src->operation = 224;
    src->point = {3, 4};
    src->rect = PVrectT::Init(1, 2, 3, 4);
    int linked = 0;
    src->link = &linked;
    // The second value is left default-built, which gives it the null type; stored in slot 3 it
    // must read back as no value at all.
    const PVvalT five = PVvalT::InitInt(5), nothing;
    src->SetValue(1, &five);
    src->SetValue(3, &nothing);
    src->SetValue(7, &five); // outside 1..6: ignored
    CallContextT copy(*src);
    src.reset();
    ASSERT_NE(copy.View(), nullptr);
    EXPECT_TRUE(*copy.View() == view);
    EXPECT_NE(copy.View(), &view);
    EXPECT_EQ(copy.hitCode, 100000002);
    EXPECT_EQ(copy.operation, 224);
    EXPECT_EQ(copy.point, (PVpointT{3, 4}));
    EXPECT_EQ(copy.rect, PVrectT::Init(1, 2, 3, 4));
    EXPECT_EQ(copy.link, nullptr) << "the link is not copied";
    ASSERT_NE(copy.Value(1), nullptr);
    EXPECT_TRUE(copy.Value(1)->IsInt(5));
    EXPECT_EQ(copy.Value(3), nullptr) << "a value of the null type is not kept";
    // A null pointer empties the slot, so the value 5 held there reads back as null.
    copy.SetValue(1, nullptr);
    EXPECT_EQ(copy.Value(1), nullptr);
    CallContextT fresh;
    EXPECT_EQ(fresh.View(), nullptr);
    EXPECT_EQ(fresh.hitCode, 0);
    EXPECT_EQ(fresh.rect, PVrectT());
}

TEST(CallContext, ViewValuesAndViewListsCopyThroughTheViewLayer) {
    PVviewC view;
    PVvalT v = PVvalT::InitView(view);
    ASSERT_NE(v.GetView(), nullptr);
    EXPECT_NE(v.GetView(), &view);
    EXPECT_TRUE(*v.GetView() == view);
    PVvalT copy = v;
    EXPECT_NE(copy.GetView(), v.GetView());
    // The list and its view are handed to the value and not deleted here. The raw pointer is read
    // again at the end to compare the views, so the value must still be alive there.
    auto* list = new std::vector<PVviewC*>{new PVviewC(view)};
    PVvalT views = PVvalT::InitOwned(PVviewListE, list);
    PVvalT views2 = views;
    ASSERT_NE(views2.GetViewList(), nullptr);
    auto* copied = static_cast<std::vector<PVviewC*>*>(views2.GetViewList());
    ASSERT_EQ(copied->size(), 1u);
    EXPECT_NE((*copied)[0], (*list)[0]);
}

TEST(HitRecord, EmptinessEqualityAndDeepCopies) {
    PVcontainerC box;
    box.SetKidMaskWord(-1);
    auto* a = new PVcontainerC;
    auto* b = new PVcontainerC;
    const IterIdC onA = box.AddKid(a).Object();
    const IterIdC onB = box.AddKid(b).Object();
    HitRecordT empty;
    EXPECT_TRUE(empty.IsEmpty());
    HitRecordT r1, r2;
    r1.Object().Assign(onA);
    r2.Object().Assign(onA);
    EXPECT_FALSE(r1.IsEmpty());
    CallContextT c1, c2;
    c1.hitCode = 1;
    c2.hitCode = 2;
    r1.SetCallContext(&c1);
    r2.SetCallContext(&c2);
    EXPECT_TRUE(r1 == r2) << "contexts do not take part";
    // This key takes part in equality. It is put back to 0 afterwards so that the next mismatch
    // can come only from the object.
    r2.key1 = 9;
    EXPECT_FALSE(r1 == r2);
    r2.key1 = 0;
    r2.Object().Assign(onB);
    EXPECT_FALSE(r1 == r2);
    EXPECT_FALSE(r1 == empty);

    // The cast pointer serves only as an address to compare; the test never reads through it.
    // Setting an owner also raises SelectOwnerSetE, and setting null further down lowers it again.
    r1.SetSelectOwner(reinterpret_cast<PVgocC*>(&box));
    EXPECT_EQ(r1.flags & HitRecordT::SelectOwnerSetE, HitRecordT::SelectOwnerSetE);
    auto original = std::make_unique<HitRecordT>(r1);
    HitRecordT copy(*original);
    original.reset();
    EXPECT_TRUE(copy == r1);
    EXPECT_EQ(copy.Object().GetObject(), a);
    ASSERT_NE(copy.GetCallContext(), nullptr);
    EXPECT_NE(copy.GetCallContext(), r1.GetCallContext());
    EXPECT_EQ(copy.GetCallContext()->hitCode, 1);
    EXPECT_TRUE(copy.ContextList().IsNull());
    EXPECT_EQ(copy.SelectOwner(), r1.SelectOwner());
    copy.SetSelectOwner(nullptr);
    EXPECT_EQ(copy.flags & HitRecordT::SelectOwnerSetE, 0);
}
