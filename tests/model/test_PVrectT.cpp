#include "model/PVrectT.h"
#include <gtest/gtest.h>
TEST(PVrectT, Placeholder) { EXPECT_TRUE(true); }
