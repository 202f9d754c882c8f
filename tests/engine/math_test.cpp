/*
 * Compiles the math header into the tests; its one assertion is constant.
 */
#include <gtest/gtest.h>
#include "engine/math.h"
TEST(Math, Placeholder) { EXPECT_TRUE(true); }
