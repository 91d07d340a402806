// The value API: creation, reading, lists, typed values and their release.
#include "zsl/Aval.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

namespace {

// Globals, because the release callback gets nothing but the payload and has no other way to
// report to the test.
int gFreed = 0;
int gLastPayload = 0;
int CountFree(void* payload) {
    ++gFreed;
    gLastPayload = *static_cast<int*>(payload);
    return 1;
}

TEST(ValuesTest, ScalarsReadBackAndWrongKindsLeaveOutputsAlone) {
    // 2^40 does not fit in 32 bits, so a narrowing anywhere on the way would show. It is still
    // exact as a double, which the later aval_real_value check relies on.
    AvalT* i = aval_copy_integer(int64_t(1) << 40);
    AvalT* r = aval_copy_real(2.5);
    AvalT* b = aval_dup_value(AvalTrue);
    // The explicit length keeps the zero byte and the "c" after it; a length found by strlen would
    // stop at 2.
    AvalT* s = aval_copy_string("ab\0c", 4);
    EXPECT_EQ(AvalInteger, aval_type(i));
    EXPECT_EQ(int64_t(1) << 40, aval_integer_value(i));
    EXPECT_EQ(2.5, aval_real_value(r));
    EXPECT_EQ(double(int64_t(1) << 40), aval_real_value(i));
    // 7 is neither truth value, so it shows whether a call wrote to the output.
    int flag = 7;
    EXPECT_EQ(1, aval_boolean_value(b, &flag));
    EXPECT_EQ(1, flag);
    flag = 7;
    EXPECT_EQ(0, aval_boolean_value(s, &flag));
    EXPECT_EQ(7, flag);
    EXPECT_EQ(AvalBoolean, aval_type(b));
    EXPECT_EQ(4u, aval_string_length(s));
    EXPECT_EQ(0, std::memcmp("ab\0c", aval_string_data(s), 4));
    // A value of the wrong kind reads as 0, just like a real integer 0; callers who must tell them
    // apart have to check aval_type.
    EXPECT_EQ(0, aval_integer_value(s));
    EXPECT_STREQ("string", aval_type_name(s));
    for (AvalT* v : {i, r, b, s})
        aval_free_value(v);
    aval_free_value(nullptr);
}

TEST(ValuesTest, StringReadNeedsRoomForTheTextAndItsEnd) {
    AvalT* s = aval_copy_string("Window");
    char buf[8] = "xxxxxxx";
    // "Window" needs 6 characters plus the terminator. Room for 6 is refused and the buffer is
    // left untouched, not filled with a cut text; room for 7 succeeds.
    EXPECT_EQ(0, aval_string_value(s, 6, buf));
    EXPECT_STREQ("xxxxxxx", buf);
    EXPECT_EQ(1, aval_string_value(s, 7, buf));
    EXPECT_STREQ("Window", buf);
    AvalT* n = aval_copy_integer(1);
    EXPECT_EQ(0, aval_string_value(n, sizeof buf, buf));
    aval_free_value(s);
    aval_free_value(n);
}

TEST(ValuesTest, ListsPutAppendInsertAndCopyOnWrite) {
    AvalT* list = aval_create_list(2);
    ASSERT_EQ(2, aval_list_length(list));
    EXPECT_EQ(AvalNull, aval_type(aval_nth_list(list, 0)));
    AvalT* one = aval_copy_integer(1);
    EXPECT_EQ(1, aval_put_list_item(list, 0, one));
    // Taken while the list is [1, NULL]; the later changes to list must not reach it.
    AvalT* copy = aval_dup_list(list);
    AvalT* two = aval_copy_integer(2);
    EXPECT_EQ(list, aval_append_list_item(list, two));
    // Insertion is at the front: [1, NULL] becomes [1, NULL, 2] after the append and [2, 1, NULL,
    // 2] after this.
    EXPECT_EQ(list, aval_insert_list_item(list, two));
    ASSERT_EQ(4, aval_list_length(list));
    EXPECT_EQ(2, aval_integer_value(aval_nth_list(list, 0)));
    EXPECT_EQ(1, aval_integer_value(aval_nth_list(list, 1)));
    EXPECT_EQ(2, aval_integer_value(aval_nth_list(list, 3)));
    EXPECT_EQ(2, aval_list_length(copy));           // the earlier duplicate is unchanged
    EXPECT_EQ(1, aval_put_list_item(list, 6, one)); // past the end: NULL slots are added
    EXPECT_EQ(7, aval_list_length(list));
    AvalT* item = nullptr;
    // The item obtained here is released at the end with the others, unlike the results of
    // aval_nth_list, which are only looked at.
    EXPECT_EQ(1, aval_get_list_item(list, 6, &item));
    EXPECT_EQ(1, aval_integer_value(item));
    EXPECT_EQ(0, aval_get_list_item(list, 7, &item));
    EXPECT_EQ(nullptr, aval_nth_list(list, -1));
    EXPECT_EQ(0, aval_put_list_item(one, 0, two)); // not a list
    // A null list is accepted and starts a new one with a single item.
    AvalT* fresh = aval_insert_list_item(nullptr, one);
    EXPECT_EQ(1, aval_list_length(fresh));
    for (AvalT* v : {list, copy, one, two, item, fresh})
        aval_free_value(v);
}

TEST(ValuesTest, ListsNestOnlyBoundedlyDeep) {
    AvalT* inner = aval_create_list(0);
    int depth = 1;
    // Wraps the list once more each time until the insert refuses with nullptr. Releasing inner is
    // fine because outer keeps its own hold on it; after the loop inner is the deepest list
    // allowed.
    while (true) {
        AvalT* outer = aval_insert_list_item(nullptr, inner);
        if (!outer) break;
        aval_free_value(inner);
        inner = outer;
        ++depth;
    }
    EXPECT_GT(depth, 100);
    AvalT* holder = aval_create_list(1);
    // Putting inner into holder would make it one level too deep, so the limit must hold for this
    // way of adding too.
    EXPECT_EQ(0, aval_put_list_item(holder, 0, inner));
    aval_free_value(holder);
    aval_free_value(inner);
}

TEST(ValuesTest, TypedValuesCopyThePayloadAndFreeItOnceWithTheLastCopy) {
    AvalTypeT* type = aval_create_typex("testCounted", sizeof(int), CountFree);
    ASSERT_NE(nullptr, type);
    // Registering the same name again with the same size gives the existing type; a different size
    // for that name is refused.
    EXPECT_EQ(type, aval_create_typex("testCounted", sizeof(int), CountFree));
    EXPECT_EQ(nullptr, aval_create_typex("testCounted", 2 * sizeof(int), CountFree));
    EXPECT_EQ(type, aval_find_type("testCounted"));
    int payload = 42;
    gFreed = 0;
    AvalT* v = aval_allocf_value(type, &payload);
    // Changing the source afterwards proves that the value holds its own copy of the 42.
    payload = 0;
    EXPECT_EQ(42, *static_cast<int*>(aval_value_data(v)));
    EXPECT_STREQ("testCounted", aval_type_name(v));
    AvalT* dup = aval_dup_value(v);
    AvalT* list = aval_create_list(0);
    aval_append_list_item(list, v);
    aval_free_value(v);
    aval_free_value(dup);
    // v and dup are gone, but the list still holds the payload, so the callback must not have run
    // yet. Freeing the list runs it exactly once.
    EXPECT_EQ(0, gFreed);
    aval_free_value(list);
    EXPECT_EQ(1, gFreed);
    EXPECT_EQ(42, gLastPayload);
}

TEST(ValuesTest, FreeValuesReleasesEachAndClearsTheArray) {
    // The null last entry checks that empty slots are tolerated.
    AvalT* values[3] = {aval_copy_integer(1), aval_copy_string("x"), nullptr};
    aval_free_values(3, values);
    EXPECT_EQ(nullptr, values[0]);
    EXPECT_EQ(nullptr, values[1]);
}

TEST(ValuesTest, ComplexAndQyvarKinds) {
    AvalT* c = aval_create_complex(1, -2);
    double re = 0, im = 0;
    EXPECT_EQ(1, aval_complex_value(c, &re, &im));
    EXPECT_EQ(-2.0, im);
    EXPECT_EQ(AvalComplex, aval_type(c));
    EXPECT_STREQ("qyvar", Avalqyvar->name);
    aval_free_value(c);
}

} // namespace
