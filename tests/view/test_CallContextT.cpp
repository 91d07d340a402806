// Call contexts and hit records own what they carry and copy it deeply.
#include "view/CallContextT.h"
#include "view/HitRecordT.h"
#include "view/PVviewC.h"

#include <gtest/gtest.h>

namespace {

struct IntValue : CallValueT {
    int v;
    bool null;
    IntValue(int v, bool null = false) : v(v), null(null) {}
    std::unique_ptr<CallValueT> Clone() const override { return std::make_unique<IntValue>(*this); }
    bool IsNull() const override { return null; }
};

struct Handle : HitHandleT {
    const void* object;
    explicit Handle(const void* o) : object(o) {}
    std::unique_ptr<HitHandleT> Clone() const override { return std::make_unique<Handle>(*this); }
    bool IsNull() const override { return object == nullptr; }
    bool SameObject(const HitHandleT& o) const override {
        return object == static_cast<const Handle&>(o).object;
    }
};

struct Contexts : HitContextListT {
    int n;
    explicit Contexts(int n) : n(n) {}
    std::unique_ptr<HitContextListT> Clone() const override { return std::make_unique<Contexts>(*this); }
};

} // namespace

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
    const IntValue five(5), nothing(0, true);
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
    EXPECT_EQ(static_cast<const IntValue*>(copy.Value(1))->v, 5);
    EXPECT_EQ(copy.Value(3), nullptr) << "a value of the null type is not kept";
    copy.SetValue(1, nullptr);
    EXPECT_EQ(copy.Value(1), nullptr);
    CallContextT fresh;
    EXPECT_EQ(fresh.View(), nullptr);
    EXPECT_EQ(fresh.hitCode, 0);
    EXPECT_EQ(fresh.rect, PVrectT());
}

TEST(HitRecord, EmptinessEqualityAndDeepCopies) {
    HitRecordT empty;
    EXPECT_TRUE(empty.IsEmpty());
    int objectA = 0, objectB = 0;
    const Handle a(&objectA), b(&objectB);
    HitRecordT r1, r2;
    r1.SetObject(&a);
    r2.SetObject(&a);
    EXPECT_FALSE(r1.IsEmpty());
    CallContextT c1, c2;
    c1.hitCode = 1;
    c2.hitCode = 2;
    r1.SetCallContext(&c1);
    r2.SetCallContext(&c2);
    EXPECT_TRUE(r1 == r2) << "contexts do not take part";
    r2.key1 = 9;
    EXPECT_FALSE(r1 == r2);
    r2.key1 = 0;
    r2.SetObject(&b);
    EXPECT_FALSE(r1 == r2);
    EXPECT_FALSE(r1 == empty);

    const Contexts list(4);
    r1.SetContextList(&list);
    r1.SetSelectOwner(reinterpret_cast<PVgocC*>(&objectB));
    EXPECT_EQ(r1.flags & HitRecordT::SelectOwnerSetE, HitRecordT::SelectOwnerSetE);
    auto original = std::make_unique<HitRecordT>(r1);
    HitRecordT copy(*original);
    original.reset();
    EXPECT_TRUE(copy == r1);
    ASSERT_NE(copy.GetCallContext(), nullptr);
    EXPECT_NE(copy.GetCallContext(), r1.GetCallContext());
    EXPECT_EQ(copy.GetCallContext()->hitCode, 1);
    ASSERT_NE(copy.ContextList(), nullptr);
    EXPECT_EQ(static_cast<const Contexts*>(copy.ContextList())->n, 4);
    EXPECT_EQ(copy.SelectOwner(), r1.SelectOwner());
    copy.SetSelectOwner(nullptr);
    EXPECT_EQ(copy.flags & HitRecordT::SelectOwnerSetE, 0);
}
