/*
 * Holds one test that passes without running or checking anything.
 */
#include <gtest/gtest.h>

TEST(Binary, Exists) {
  SUCCEED();
}
