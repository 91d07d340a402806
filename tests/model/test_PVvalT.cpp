/*
 * Checks the tagged value type: how it reads, compares, copies and releases each kind of payload,
 * and how it converts to and from Zsl values. A read that does not fit the tag gives a default and
 * does not fail. Ownership is the main thread: texts and lists are copied, borrowed pointers are
 * shared, counted objects live until their last holder goes, and other layers register their own
 * copy and release operations. The Zsl tests free what they create and what ToZsl returns to them.
 */
#include "model/IterIdC.h"
#include "model/NumberFormatT.h"
#include "model/PVbaseC.h"
#include "model/PVvalT.h"
#include "model/XactionIDC.h"
#include "model/pvsZslIdType.h"
#include "zsl/Aval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Rounding goes to the nearest integer with halves upwards, so 2.5 gives 3 but -2.5 gives -2.
// Values above the signed range keep their unsigned bits, 1e20 stops at 4294967295, and NaN gives
// 0.
TEST(PVvalT, AsIntRoundsHalfUpAndKeepsUnsignedPattern) {
    struct Case {
        double x;
        int64_t expected; // compared as the unsigned pattern when above int32
    } cases[] = {
        {2.5, 3}, {-2.5, -2}, {2.49, 2}, {-0.5, 0}, {3000000000.0, 3000000000LL}, {1e20, 4294967295LL}};
    for (const auto& c : cases) {
        int32_t got = PVvalT::InitReal(c.x).AsInt();
        // 3000000000 comes back as the negative int32 with the same bits, so such rows are
        // compared as unsigned.
        if (c.expected > INT32_MAX)
            EXPECT_EQ(uint32_t(got), uint32_t(c.expected)) << c.x;
        else
            EXPECT_EQ(got, c.expected) << c.x;
    }
    EXPECT_EQ(PVvalT::InitReal(std::nan("")).AsInt(), 0);
}

TEST(PVvalT, AsIntIntoIgnoresUnsignedWhileAsIntReadsIt) {
    PVvalT u = PVvalT::InitUnsigned(7);
    int32_t into = 99;
    // The target is overwritten even when the tag is not accepted: 99 becomes 0, not left as it
    // was.
    u.AsIntInto(into);
    EXPECT_EQ(into, 0);
    EXPECT_EQ(u.AsInt(), 7);
    PVvalT::InitColor(4).AsIntInto(into);
    EXPECT_EQ(into, 4);
}

TEST(PVvalT, ReadsByTag) {
    EXPECT_DOUBLE_EQ(PVvalT::InitColor(5).AsReal(), 5.0);
    // Read as a signed number these bits would be -294967296; the tag keeps the value positive.
    EXPECT_DOUBLE_EQ(PVvalT::InitUnsigned(4000000000u).AsReal(), 4000000000.0);
    EXPECT_EQ(PVvalT::Null().AsString(), StringC(""));
    EXPECT_EQ(PVvalT::InitInt(3).AsString(), StringC(""));
    EXPECT_EQ(PVvalT::InitChars("ab").AsString(), StringC("ab"));
    EXPECT_EQ(PVvalT::InitInt(1).AsChars(), nullptr);
    EXPECT_EQ(PVvalT::InitInt(1).GetRect(), PVrectT{});
    EXPECT_TRUE(PVvalT::InitInt(1).GetIter().IsNull());
    EXPECT_TRUE(PVvalT::InitInt(1).GetXaction().IsEmpty());
    EXPECT_EQ(PVvalT::InitInt(1).GetGo(), nullptr);
}

TEST(PVvalT, TypeNames) {
    struct Case {
        PVvalT v;
        const char* name;
    } cases[] = {
        {PVvalT::InitNull(), "PVnullE"},
        {PVvalT::InitInt(1), "PVintE"},
        {PVvalT::InitReal(1), "PVrealE"},
        {PVvalT::InitString("x"), "PVstrE"},
        {PVvalT::InitRect({}), "PVrectE"},
        {PVvalT::InitIter(IterIdC()), "PViterE"},
        {PVvalT::InitInfo(nullptr), ""},
        {PVvalT::InitNumberFormat(NumberFormatT{}), ""},
        {PVvalT::InitXaction(XactionIDC()), "PVxactionE"},
    };
    for (const auto& c : cases)
        EXPECT_STREQ(c.v.TypeName(), c.name) << int(c.v.Type());
}

// Texts compare by content across the two text tags, but numbers with different tags are unequal
// even when both hold 1. Lists and blocks compare by identity: list1 and list2 hold equal items
// yet differ, and a copied block differs from its source. NaN is unequal even to itself.
TEST(PVvalT, Equality) {
    PVvalT nan = PVvalT::InitReal(std::numeric_limits<double>::quiet_NaN());
    PVvalT a = PVvalT::InitInt(1), b = PVvalT::InitInt(1);
    PVvalT list1 = PVvalT::InitList({&a}), list2 = PVvalT::InitList({&b});
    char bytes[4] = {1, 2, 3, 4};
    PVvalT block = PVvalT::InitVoid(bytes, 4);
    // The members are references so that a value can be compared with itself and not with a copy.
    // Brace initialisation of this aggregate keeps the temporaries alive as long as the table; a
    // constructor would not.
    struct Case {
        const PVvalT& x;
        const PVvalT& y;
        bool equal;
    } cases[] = {
        {PVvalT::InitChars("ab"), PVvalT::InitString("ab"), true},
        {PVvalT::InitString("ab"), PVvalT::InitChars("ab"), true},
        {PVvalT::InitString("ab"), PVvalT::InitChars("aB"), false},
        {list1, list2, false},
        {nan, nan, false},
        {block, PVvalT(block), false},
        {block, block, true},
        {PVvalT::InitInt(1), PVvalT::InitUnsigned(1), false},
        {PVvalT::InitRect({1, 2, 3, 4}), PVvalT::InitRect({1, 2, 3, 4}), true},
        {PVvalT::Null(), PVvalT::InitNull(), true},
        {PVvalT::InitNumberFormat({}), PVvalT::InitNumberFormat({}), false},
    };
    for (size_t i = 0; i < std::size(cases); ++i)
        EXPECT_EQ(cases[i].x.Equals(cases[i].y), cases[i].equal) << i;
}

TEST(PVvalT, BorrowedBlockIsSharedAndNeverFreed) {
    char bytes[3] = {'a', 'b', 'c'};
    PVvalT v = PVvalT::InitVoid(bytes, 3);
    // From here the value only borrows the array: its size reads -1, and a copy has the same
    // pointer. The array is on the stack, so releasing it would be an error.
    v.SetRawPointer(bytes);
    EXPECT_EQ(v.Type(), PVvoidE);
    EXPECT_EQ(v.Size(), -1);
    PVvalT copy(v);
    EXPECT_EQ(copy.GetPointer(), static_cast<void*>(bytes));
    EXPECT_TRUE(copy.Equals(v));
    PVvalT none = PVvalT::InitVoid(nullptr, 5);
    EXPECT_EQ(none.Size(), -1);
    EXPECT_EQ(none.GetPointer(), nullptr);
}

// An object made for the caller lives while some value or container holds it, and goes with the last.
TEST(PVvalT, OwnedObjectGoesWithTheLastHolder) {
    // It must be static, because a local class cannot use the automatic variables of the function
    // around it.
    static int destroyed = 0;
    struct CountedC : PVbaseC {
        ~CountedC() override { ++destroyed; }
    };
    destroyed = 0;
    auto* object = new CountedC;
    {
        PVvalT held = PVvalT::InitOwned(PVgoE, static_cast<PVbaseC*>(object));
        EXPECT_EQ(held.GetGo(), object);
        EXPECT_EQ(object->RefCount(), 1);
        PVvalT copy = held;
        PVvalT list = PVvalT::InitList({&held, &copy});
        // The four holders are held, copy and the two items of the list, which are copies of their
        // own.
        EXPECT_EQ(object->RefCount(), 4);
        held.SetNull();
        copy = PVvalT::InitInt(1);
        EXPECT_EQ(destroyed, 0);
        EXPECT_EQ((*list.GetList())[1]->GetGo(), object);
        // A borrowed value of the same object counts nothing.
        PVvalT borrowed = PVvalT::InitGo(object);
        PVvalT borrowedCopy = borrowed;
        // held and copy have let go, so the two list items are the holders left; the borrowed
        // value and its copy add nothing.
        EXPECT_EQ(object->RefCount(), 2);
    }
    EXPECT_EQ(destroyed, 1);
    // Without an object there is nothing to own, so the result is a null value and not an object
    // value holding null.
    EXPECT_TRUE(PVvalT::InitOwned(PVgoE, nullptr).IsNull());
}

TEST(PVvalT, SetRawPointerLeavesNullAndOwnedPayloadsAlone) {
    int x = 0;
    PVvalT null;
    // The pointer is taken only by a tag that holds a plain pointer. A null value stays null and a
    // text keeps its content, while the object value below accepts it.
    null.SetRawPointer(&x);
    EXPECT_TRUE(null.IsNull());
    EXPECT_EQ(null.GetPointer(), nullptr);
    PVvalT text = PVvalT::InitChars("keep");
    text.SetRawPointer(&x);
    EXPECT_EQ(text.AsString(), StringC("keep"));
    PVvalT go = PVvalT::InitGo(nullptr);
    go.SetRawPointer(&x);
    EXPECT_EQ(go.GetPointer(), static_cast<void*>(&x));
}

TEST(PVvalT, ValListKeepsCountAndTypeNames) {
    PVvalListT list;
    list.Append(PVvalT::InitInt(1));
    list.Append(PVvalT::InitReal(2));
    EXPECT_EQ(list.Count(), 2);
    // Each name is preceded by a comma and a space, the first one too.
    EXPECT_EQ(list.TypeNames(), StringC(", PVintE, PVrealE"));
    PVvalT v = PVvalT::InitValList(list);
    ASSERT_NE(v.GetValList(), nullptr);
    EXPECT_EQ(v.GetValList()->Count(), 2);
    list.Clear();
    EXPECT_EQ(list.Count(), 0);
    EXPECT_EQ(list.TypeNames(), StringC(""));
}

TEST(PVvalT, AssignKeepsOwnContextUnlessTheSourceHasOne) {
    // These addresses point at nothing and are only compared, so assigning must carry a context
    // along without following it.
    auto* mine = reinterpret_cast<CallContextT*>(0x10);
    auto* theirs = reinterpret_cast<CallContextT*>(0x20);
    PVvalT v = PVvalT::InitInt(1);
    v.SetContext(mine);
    v.Assign(PVvalT::InitInt(2));
    EXPECT_EQ(v.GetContext(), mine);
    EXPECT_EQ(v.AsInt(), 2);
    PVvalT src = PVvalT::InitInt(3);
    src.SetContext(theirs);
    v.Assign(src);
    EXPECT_EQ(v.GetContext(), theirs);
    v.SetString("text");
    EXPECT_EQ(v.GetContext(), theirs);
}

TEST(PVvalT, SelfAssignmentAndAssignFromOwnListItem) {
    PVvalT a = PVvalT::InitString("inner");
    PVvalT v = PVvalT::InitList({&a});
    v.Assign(v);
    ASSERT_EQ(v.GetList()->size(), 1u);
    // The source lies inside the list that the assignment replaces. It has to be copied before the
    // old list is released, or it would be read after its destruction.
    v.Assign(*(*v.GetList())[0]);
    EXPECT_EQ(v.AsString(), StringC("inner"));
}

TEST(PVvalT, ListsAreDeepCopiesAndSetListTakesOver) {
    PVvalT a = PVvalT::InitString("a");
    PVvalT list = PVvalT::InitList({&a});
    a.SetString("changed");
    EXPECT_EQ((*list.GetList())[0]->AsString(), StringC("a"));
    PVvalT copy = list;
    EXPECT_NE((*copy.GetList())[0], (*list.GetList())[0]);
    PVvalT taken;
    // SetList takes over the items it is given, so they must come from new and the caller must not
    // delete them.
    taken.SetList({new PVvalT(PVvalT::InitInt(4))});
    EXPECT_EQ((*taken.GetList())[0]->AsInt(), 4);
}

TEST(PVvalT, ZslRoundTripOfNestedList) {
    AvalT* inner = aval_create_list(1);
    AvalT* one = aval_copy_integer(1);
    aval_put_list_item(inner, 0, one);
    AvalT* outer = aval_create_list(3);
    AvalT* seven = aval_copy_integer(7);
    AvalT* text = aval_copy_string("hi");
    aval_put_list_item(outer, 0, seven);
    aval_put_list_item(outer, 1, text);
    aval_put_list_item(outer, 2, inner);

    PVvalT v = PVvalT::InitFromZsl(outer);
    ASSERT_EQ(v.Type(), PVlistE);
    const auto& items = *v.GetList();
    ASSERT_EQ(items.size(), 3u);
    EXPECT_EQ(items[0]->Type(), PVintE);
    EXPECT_EQ(items[1]->Type(), PVcharE);
    EXPECT_EQ(items[2]->Type(), PVlistE);

    AvalT* back = v.ToZsl();
    ASSERT_EQ(aval_list_length(back), 3);
    EXPECT_EQ(aval_integer_value(aval_nth_list(back, 0)), 7);
    EXPECT_STREQ(aval_string_data(aval_nth_list(back, 1)), "hi");
    EXPECT_EQ(aval_integer_value(aval_nth_list(aval_nth_list(back, 2), 0)), 1);
    // Putting an item into a list leaves the test with its own value to free, so the items are
    // released here as well as the lists.
    for (AvalT* a : {inner, one, outer, seven, text, back})
        aval_free_value(a);
}

TEST(PVvalT, ZslScalarsBooleansAndUnknownKinds) {
    AvalT* t = aval_copy_boolean(1);
    // There is no separate boolean tag on this path: true arrives as the integer 1.
    EXPECT_TRUE(PVvalT::InitFromZsl(t).IsInt(1));
    PVvalT assigned;
    assigned.SetFromZsl(t);
    EXPECT_TRUE(assigned.IsInt(1));
    EXPECT_TRUE(PVvalT::InitFromZsl(nullptr).IsNull());
    AvalT* null = aval_create_null();
    EXPECT_TRUE(PVvalT::InitFromZsl(null).IsNull());
    aval_free_value(null);

    // A uid written with %u above 2^31 comes back as the same bits.
    AvalT* big = aval_copy_integer(3000000000LL);
    EXPECT_EQ(uint32_t(PVvalT::InitFromZsl(big).AsInt()), 3000000000u);

    // A kind without a tag of its own is kept as a Zsl value, so it can be handed back unchanged.
    AvalT* complex = aval_create_complex(1, 2);
    PVvalT held = PVvalT::InitFromZsl(complex);
    EXPECT_EQ(held.Type(), PVzslE);
    EXPECT_STREQ(held.TypeName(), "");
    PVvalT copy = held;
    AvalT* out = held.ToZsl();
    double re = 0, im = 0;
    EXPECT_TRUE(aval_complex_value(out, &re, &im));
    EXPECT_EQ(im, 2);
    // The answer is the caller's own: releasing the value leaves it intact.
    held.SetNull();
    EXPECT_TRUE(aval_complex_value(out, &re, &im));
    // A rectangle has no Zsl form, and the answer is a null pointer, not a Zsl null value.
    EXPECT_EQ(PVvalT::InitRect({}).ToZsl(), nullptr);
    for (AvalT* a : {t, big, complex, out})
        aval_free_value(a);
}

TEST(PVvalT, ZslHandleValueCarriesItsOwnIter) {
    PVbaseC object;
    object.EnsureProps();
    IterIdC h;
    ASSERT_TRUE(object.GetNew("Property", h, PVvalT::InitString("Color")));
    PVvalT v = PVvalT::InitIter(h);
    AvalT* z = v.ToZsl();
    IterIdC* inside = pvsZslHandleIter(z);
    ASSERT_NE(inside, nullptr);
    EXPECT_TRUE(inside->Equals(h));
    // The Zsl value holds a handle of its own, equal to the one in v but at another address, so
    // freeing one does not release the other.
    EXPECT_NE(inside, v.IterPtr());
    PVvalT back = PVvalT::InitFromZsl(z);
    ASSERT_EQ(back.Type(), PViterE);
    EXPECT_TRUE(back.IterPtr()->Equals(h));
    aval_free_value(z);
}

namespace {

// A payload type of a layer above the model, registered the way such a layer registers its own.
struct Owned {
    int value;
    // Both constructors add one and the destructor takes one away, so the count shows a missed
    // release as well as a missing copy.
    static int live;
    explicit Owned(int v) : value(v) { ++live; }
    Owned(const Owned& o) : value(o.value) { ++live; }
    ~Owned() { --live; }
};
int Owned::live = 0;

} // namespace

TEST(PVvalT, RegisteredOwnedTypesAreCopiedAndReleasedByTheirOperations) {
    // The operations work on untyped pointers, because the model does not know the payload's type;
    // each must cast back to the type that was passed in.
    PVvalT::RegisterOwnedType(
        PVviewE, {[](const void* p) -> void* { return new Owned(*static_cast<const Owned*>(p)); },
                  [](void* p) { delete static_cast<Owned*>(p); }});
    {
        PVvalT v = PVvalT::InitOwned(PVviewE, new Owned(3));
        PVvalT copy = v;
        EXPECT_EQ(Owned::live, 2);
        EXPECT_NE(copy.GetView(), v.GetView());
        EXPECT_STREQ(copy.TypeName(), "PVviewE");
        copy.SetInt(1);
        // Giving copy another payload releases its object at once, without waiting for the end of
        // the scope.
        EXPECT_EQ(Owned::live, 1);
        Owned source(8);
        PVvalT made = PVvalT::InitOwnedCopy(PVviewE, &source);
        EXPECT_EQ(static_cast<Owned*>(static_cast<void*>(made.GetView()))->value, 8);
        // The three are the payload of v, the local source, and the copy that InitOwnedCopy made
        // of it.
        EXPECT_EQ(Owned::live, 3);
        made.SetNull();
        // Tags that belong to the model itself are not taken over.
        EXPECT_TRUE(PVvalT::InitOwned(PVstrE, &v).IsNull());
    }
    EXPECT_EQ(Owned::live, 0);
    // Empty operations end the registration, so no other test sees it. Without a copy operation
    // InitOwnedCopy then gives a null value.
    PVvalT::RegisterOwnedType(PVviewE, {});
    Owned unregistered(1);
    EXPECT_TRUE(PVvalT::InitOwnedCopy(PVviewE, &unregistered).IsNull());
}
