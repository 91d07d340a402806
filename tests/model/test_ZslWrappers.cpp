// The value wrappers: kinds, typed reads, owned copies, list slots and window-instance handles.
#include "model/IterIdC.h"
#include "model/ZslListC.h"
#include "model/ZslListItemC.h"
#include "model/ZslValueC.h"
#include "model/ZslWinInstC.h"
#include "zsl/Arun.h"
#include "zsl/Avoc.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

namespace {

// One row: make builds a fresh value and the other fields tell what the wrapper must read from it.
// Because make is a function, the static table itself allocates nothing, and the test that calls
// it gets a value it can give away.
struct ReadCaseT {
    const char* name;
    AvalT* (*make)();
    ZslValueC::KindE kind;
    int64_t integer;
    bool truth;
    const char* text;
};

// A kind that cannot give the type asked reads as 0, false or an empty string. Reals round as
// floor(x + 0.5) does: 2.5 gives 3 and -2.5 gives -2. NaN has no integer and reads as 0, yet it
// counts as true because it is not equal to zero.
const ReadCaseT kReads[] = {
    {"null", [] { return static_cast<AvalT*>(nullptr); }, ZslValueC::OtherE, 0, false, ""},
    {"integer", [] { return aval_copy_integer(-7); }, ZslValueC::IntegerE, -7, true, ""},
    {"realUp", [] { return aval_copy_real(2.5); }, ZslValueC::RealE, 3, true, ""},
    {"realNegative", [] { return aval_copy_real(-2.5); }, ZslValueC::RealE, -2, true, ""},
    {"realNaN", [] { return aval_copy_real(std::nan("")); }, ZslValueC::RealE, 0, true, ""},
    {"realZero", [] { return aval_copy_real(0.0); }, ZslValueC::RealE, 0, false, ""},
    {"string", [] { return aval_copy_string("ab\0c", 4); }, ZslValueC::StringE, 0, false, "ab\0c"},
    {"boolean", [] { return aval_dup_value(AvalTrue); }, ZslValueC::BoolE, 1, true, ""},
    {"list", [] { return aval_create_list(2); }, ZslValueC::ListE, 0, false, ""},
    {"complex", [] { return aval_create_complex(1, 2); }, ZslValueC::OtherE, 0, false, ""},
};

class WrapReadTest : public ::testing::TestWithParam<ReadCaseT> {};

TEST_P(WrapReadTest, KindAndReads) {
    const ReadCaseT& c = GetParam();
    // With true the wrapper owns the value, so the test must not free it; with false, as for a
    // borrowed value, freeing stays with the caller.
    ZslValueC v = ZslValueC::Wrap(c.make(), true);
    EXPECT_EQ(c.kind, v.kind());
    EXPECT_EQ(c.integer, v.GetInteger());
    EXPECT_EQ(c.truth, v.GetBool());
    // The length is passed because the text holds a zero byte; built from the pointer alone the
    // string would end after "ab".
    EXPECT_EQ(std::string(c.text, c.kind == ZslValueC::StringE ? 4 : 0), v.GetString());
}

INSTANTIATE_TEST_SUITE_P(Kinds, WrapReadTest, ::testing::ValuesIn(kReads),
                         [](const ::testing::TestParamInfo<ReadCaseT>& i) {
                             return std::string(i.param.name);
                         });

TEST(ZslValueTest, HugeRealsReadAsTheNearestIntegerInRange) {
    // 1e300 is far above the int64_t range, where a plain cast is undefined, so the read has to
    // clamp.
    ZslValueC v = ZslValueC::FromReal(1e300);
    EXPECT_EQ(std::numeric_limits<int64_t>::max(), v.GetInteger());
}

TEST(ZslValueTest, CopiesAreOwnedAndHandlesDoNotSurviveAssign) {
    AvalT* raw = aval_copy_string("kept");
    ZslValueC borrowed = ZslValueC::Wrap(raw, false);
    ZslValueC copy;
    copy.CopyFrom(borrowed);
    EXPECT_TRUE(copy.owned());
    EXPECT_NE(raw, copy.value());
    EXPECT_EQ("kept", copy.GetString());

    ZslValueC handle = ZslValueC::FromIterId(IterIdC());
    EXPECT_EQ(ZslValueC::HandleE, handle.kind());
    EXPECT_TRUE(handle.GetIterId().IsNull());
    ZslValueC assigned = ZslValueC::FromInteger(3);
    // Assign does not carry a handle over: the 3 is dropped and an empty value of kind OtherE
    // remains.
    assigned.Assign(handle);
    EXPECT_EQ(ZslValueC::OtherE, assigned.kind());
    EXPECT_EQ(nullptr, assigned.value());
    assigned.Assign(borrowed);
    EXPECT_EQ("kept", assigned.GetString());
    EXPECT_TRUE(ZslValueC::FromInteger(1).GetIterId().IsNull());

    assigned.SetInteger(9);
    EXPECT_EQ(ZslValueC::IntegerE, assigned.kind());
    // Release gives the value up to the caller, who now has to free it.
    AvalT* released = assigned.Release();
    EXPECT_FALSE(assigned.owned());
    EXPECT_EQ(9, aval_integer_value(released));
    aval_free_value(released);
    // borrowed points at raw without owning it, so raw is freed only after its last use.
    aval_free_value(raw);
}

TEST(ZslListTest, ItemCreatesTheListAndSettersFillSlots) {
    ZslListC list;
    // Asking for slot 3 when there is no list creates one of 4 slots, which is why slots 0 to 2
    // can be filled afterwards.
    ZslListItemC slot = list.Item(3);
    ASSERT_EQ(4, list.Length());
    slot.SetString("three");
    list.Item(0).SetInteger(10);
    list.Item(1).SetBool(true);
    ZslListC inner = ZslListC::Create(1);
    inner.Item(0).SetInteger(5);
    list.Item(2).SetList(inner);
    EXPECT_EQ("three", list.Item(3).GetString());
    EXPECT_EQ(10, list.Item(0).GetInteger());
    EXPECT_EQ(1, list.Item(1).GetInteger());
    EXPECT_EQ(5, list.Item(2).GetList().Item(0).GetInteger());
    // An integer read as a string gives an empty text, not its digits.
    EXPECT_EQ("", list.Item(0).GetString());
    EXPECT_EQ(ZslValueC::BoolE, list.GetItem(1).kind());
}

TEST(ZslListTest, GetItemWithoutAListIsFalse) {
    ZslListC empty;
    ZslValueC v = empty.GetItem(0);
    EXPECT_EQ(ZslValueC::BoolE, v.kind());
    EXPECT_FALSE(v.GetBool());
    EXPECT_TRUE(v.owned());
}

TEST(ZslListTest, InsertingFromLastToFirstKeepsTheOrderAndReleasesTheValue) {
    ZslListC list;
    // Insert puts the value in front, so 3, 2, 1 end up as 1, 2, 3. It also takes the value out of
    // v, which is left null.
    for (int i = 3; i >= 1; --i) {
        ZslValueC v = ZslValueC::FromInteger(i);
        list.Insert(v);
        EXPECT_EQ(nullptr, v.value());
    }
    ASSERT_EQ(3, list.Length());
    for (uint32_t i = 0; i < 3; ++i)
        EXPECT_EQ(int64_t(i + 1), list.GetItem(i).GetInteger());
    ZslValueC tail = ZslValueC::FromString("tail");
    // Unlike Insert, Append leaves its argument holding its value.
    list.Append(tail);
    EXPECT_EQ("tail", list.GetItem(3).GetString());
    EXPECT_EQ("tail", tail.GetString());
    ZslListC copy;
    // The duplicate is independent: writing 99 into the first list leaves its slot 0 at 1.
    copy.DupFrom(list);
    list.Item(0).SetInteger(99);
    EXPECT_EQ(1, copy.GetItem(0).GetInteger());
    ZslListC none;
    copy.Assign(none);
    EXPECT_EQ(nullptr, copy.list());
}

// Serves as the script word api_windows_equal, which Equals calls with the two handles as
// parameters 0 and 1. A missing handle or payload makes them unequal, and the order of the checks
// keeps a null from being dereferenced.
AvalT* WindowsEqual() {
    // Two handles are the same window when their payloads name the same window.
    const AvalT* a = arun_peek_parm(0);
    const AvalT* b = arun_peek_parm(1);
    int same = a && b && aval_value_data(a) && aval_value_data(b) &&
               *static_cast<int*>(aval_value_data(a)) == *static_cast<int*>(aval_value_data(b));
    return aval_copy_boolean(same);
}

TEST(ZslWinInstTest, EqualsAsksTheScriptFunctionForDifferentPointers) {
    static const AutilWordRowT rows[] = {
        {"api_windows_equal", AutilFunctionE, {.function = WindowsEqual}, {}}};
    static const AutilVocabularyT voc{"ZSL", 0, rows, 1};
    ASSERT_EQ(1, autil_initialize(0, 0, 0, 1, &voc));
    const AvalTypeT* winInst = aval_create_typex("WinInst", sizeof(int), nullptr);
    const AvalTypeT* drawArea = aval_create_typex("DrawingArea", sizeof(int), nullptr);
    int one = 1, two = 2;
    // w1 and w1again are separate values with the same payload 1, so comparing pointers alone
    // would call them different.
    AvalT* w1 = aval_allocf_value(winInst, &one);
    AvalT* w1again = aval_allocf_value(winInst, &one);
    AvalT* w2 = aval_allocf_value(winInst, &two);
    AvalT* area = aval_allocf_value(drawArea, &two);
    ZslWinInstC a, b, c, d;
    a.Set(w1);
    b.Set(w1again);
    c.Set(w2);
    d.Copy(a);
    EXPECT_TRUE(a.Equals(d));
    EXPECT_TRUE(a.Equals(b));
    EXPECT_FALSE(a.Equals(c));
    EXPECT_FALSE(a.IsNotWinInst());
    d.Set(area);
    EXPECT_TRUE(d.IsNotWinInst());
    d.Clear();
    EXPECT_TRUE(d.IsNotWinInst());
    // Set leaves ownership with the caller, so the test frees the values itself, after the last
    // comparison.
    for (AvalT* v : {w1, w1again, w2, area})
        aval_free_value(v);
}

} // namespace
