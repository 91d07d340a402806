#include "sys/StringC.h"
#include <gtest/gtest.h>
TEST(StringC, Placeholder) { EXPECT_TRUE(true); }
