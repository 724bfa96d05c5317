// Comparing dotted versions, and which versions can be compared at all.
#include <gtest/gtest.h>

#include "frame/services/version/version_compare.h"

namespace nightdial {
namespace {

int sign(long long n) { return (n > 0) - (n < 0); }

TEST(CompareVersions, OrdersPartByPartAsNumbers) {
  struct Case {
    const char* a;
    const char* b;
    int expected;
  } cases[] = {
      {"1.10", "1.9", 1},         // numbers, not text
      {"1.0", "1.0.0", 0},        // a missing part counts as 0
      {"1.0.0", "1.0", 0},
      {"1.2.0", "1.1.0", 1},
      {"1.1.0", "1.2.0", -1},
      {"1.0.3+5", "1.0.0", 0},    // "3+5" is not a whole number: 0
      {"1.0.3+5", "1.0.1", -1},
      {"2", "1.99.99", 1},
      {"", "0", 0},
      {"", "0.0.1", -1},
      {"a.b", "0.0", 0},          // not numbers at all
      {"1..2", "1.0.2", 0},       // an empty part counts as 0
      {"01.2", "1.2", 0},         // leading zeros are decimal
      {"1.-2", "1.0", -1},        // a signed whole number keeps its sign
      {"99999999999999999999999", "1", -1},  // too large to hold: 0
      {"0.1.0", "0.1.0", 0},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(sign(compareVersions(c.a, c.b)), c.expected) << c.a << " vs " << c.b;
    EXPECT_EQ(sign(compareVersions(c.b, c.a)), -c.expected) << c.b << " vs " << c.a;
  }
}

TEST(CompareVersions, AnswersTheDifferenceAtTheFirstUnequalPart) {
  EXPECT_EQ(compareVersions("1.7.3", "1.2.9"), 5);
  EXPECT_EQ(compareVersions("3", "10"), -7);
}

TEST(IsComparableVersion, NeedsOneDigit) {
  EXPECT_TRUE(isComparableVersion("0.1.0"));
  EXPECT_TRUE(isComparableVersion("v2"));
  EXPECT_FALSE(isComparableVersion(""));
  EXPECT_FALSE(isComparableVersion("unknown"));
  EXPECT_FALSE(isComparableVersion("..+"));
}

}  // namespace
}  // namespace nightdial
